// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class CStaticColorControl;
class QLineEdit;

// "DXF Properties": the name and colour of the object a DXF import fills.
// A name already in use asks whether to merge into that object.
class CDxfLoadDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDxfLoadDialog(QWidget* parent = nullptr);

    int DoModal();
    void OnSelectColour();
    // OK: false while the dialog stays open.
    bool OnOK();

    CStaticColorControl* m_swatch = nullptr;
    std::string m_strName;
    std::vector<std::string> m_names;
    std::uint8_t m_red = 200, m_green = 200, m_blue = 200;
    std::int32_t m_nMergeIndex = -1;

    QLineEdit* m_name = nullptr;

protected:
    void accept() override;
};

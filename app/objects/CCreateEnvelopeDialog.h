// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <cstdint>

class CStaticColorControl;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;

// "Create Envelope": after a contour has been digitized, the envelope it
// goes to, an existing one or a new one with its density and colour.
class CCreateEnvelopeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCreateEnvelopeDialog(QWidget* parent = nullptr);

    int DoModal();
    // Shows the fields in the controls (DoModal does it first).
    void OnInitDialog();

    float density = 0.0f;
    QString name;
    QStringList existingNames;
    QColor colour{0, 0, 0};
    // Output: -1 for a new envelope, else the index in existingNames of the
    // envelope the contour is added to.
    std::int32_t selectedIndex = -1;

    QComboBox* m_name = nullptr;
    QDoubleSpinBox* m_density = nullptr;
    QPushButton* m_select = nullptr;
    CStaticColorControl* m_swatch = nullptr;

protected:
    void accept() override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class CStaticColorControl;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Cone Properties": the name and colour of a cone being stored.
class CCreateConeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCreateConeDialog(QWidget* parent = nullptr);

    int DoModal();
    // The dialog on a cone's name, colour (red in the low byte, then green,
    // blue) and colour-by-table flag, checked against usedNames; they change
    // only on OK. A cone named "" is offered as "Cone".
    static bool Ask(QWidget* parent, std::string& name, std::uint32_t& colour, std::int32_t& byTable,
                    const std::vector<std::string>& usedNames);
    // Shows the values; "Select Colour..." starts enabled.
    void OnInitDialog();

    // 1: the cone takes the colours of the colour table.
    std::int32_t colourByTable = 0;
    QString name = QStringLiteral("Cone");
    QStringList existingNames;
    QColor colour{0, 0, 0};

    QPushButton* m_select = nullptr;
    CStaticColorControl* m_swatch = nullptr;
    QCheckBox* m_byTable = nullptr;
    QLineEdit* m_name = nullptr;

protected:
    void accept() override;

private:
    void ReadControls();
    void ShowValues();
};

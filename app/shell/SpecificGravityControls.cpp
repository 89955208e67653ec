// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/SpecificGravityControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>

// Checks the two specific gravities and builds the controls for them and for the recovery. The
// builders place value widgets that the caller made and hand back their own through reference
// parameters, overwriting what those held. Controls get numeric object names by which they can be
// looked up. The lists are returned empty and no signals are connected, so both are left to the
// caller.
QString SpecificGravityRefusal(double defaultSG, double overburdenSG)
{
    // Written so that a value that is not a number is refused as well.
    if (!(defaultSG > 0.0))
        return QStringLiteral("The default Specific Gravity can not be less than or equal to 0.0.\n"
                              "Please enter a valid specific gravity.");
    // Reached only once the default has passed: with both wrong, the text names the default alone.
    if (!(overburdenSG > 0.0))
        return QStringLiteral("The Overburden Specific Gravity can not be less than or equal to 0.0.\n"
                              "Please enter a valid specific gravity.");
    return {};
}

void AddSpecificGravityRows(QWidget* parent, QFormLayout* form, QWidget* defaultSG, QWidget* overburdenSG,
                            QCheckBox*& variableSG, QComboBox*& sgVariable)
{
    defaultSG->setObjectName(QStringLiteral("1151"));
    overburdenSG->setObjectName(QStringLiteral("1152"));
    form->addRow(QStringLiteral("Default Model Specific Gravity"), defaultSG);
    form->addRow(QStringLiteral("Specific Gravity of Overburden"), overburdenSG);
    variableSG = new QCheckBox(QStringLiteral("Use Variable SG In Estimation"), parent);
    variableSG->setObjectName(QStringLiteral("1304"));
    sgVariable = new QComboBox(parent);
    sgVariable->setObjectName(QStringLiteral("1093"));
    form->addRow(variableSG, sgVariable);
}

QGroupBox* MakeRecoveryGroup(QWidget* parent, QWidget* fixedRecovery, QButtonGroup*& modes, QComboBox*& variable)
{
    auto* box = new QGroupBox(QStringLiteral("Proportion of Recovery Settings"), parent);
    auto* layout = new QGridLayout(box);
    const char* texts[3] = {"Do not use (100% Recovery)", "Fixed Recovery (0.00 <-> 1.00)",
                            "Variable Recovery Proportion"};
    // In the order of the texts, not of the numbers: mode 0 is 1393, mode 1 is 1391.
    const char* ids[3] = {"1393", "1391", "1392"};
    modes = new QButtonGroup(parent);
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(QString::fromLatin1(texts[mode]), box);
        radio->setObjectName(QString::fromLatin1(ids[mode]));
        // The loop index becomes the button's id, so checkedId() gives the mode directly, or -1
        // while no radio is checked, as here.
        modes->addButton(radio, mode);
        layout->addWidget(radio, mode, 0);
    }
    fixedRecovery->setObjectName(QStringLiteral("1394"));
    variable = new QComboBox(box);
    variable->setObjectName(QStringLiteral("1095"));
    // The loop puts mode n in row n, so these rows must move along if the texts are reordered.
    layout->addWidget(fixedRecovery, 1, 1);
    layout->addWidget(variable, 2, 1);
    return box;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What the set-up wizard's "Model Parameters" and the settings' "Variables"
// share: the specific-gravity and recovery controls and their checks.
#pragma once

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QWidget;

// Why the default and overburden specific gravities cannot be kept (each
// must be above 0), or an empty text.
QString SpecificGravityRefusal(double defaultSG, double overburdenSG);

// The rows "Default Model Specific Gravity" and "Specific Gravity of
// Overburden" with the caller's value controls (named 1151 and 1152 here),
// then "Use Variable SG In Estimation" (1304) beside its list (1093).
void AddSpecificGravityRows(QWidget* parent, QFormLayout* form, QWidget* defaultSG, QWidget* overburdenSG,
                            QCheckBox*& variableSG, QComboBox*& sgVariable);

// "Proportion of Recovery Settings": the radios "Do not use (100% Recovery)",
// "Fixed Recovery (0.00 <-> 1.00)" and "Variable Recovery Proportion" (ids 0,
// 1 and 2 in the group), the caller's fixed value (named 1394) beside the
// second and the variable list (1095) beside the third.
QGroupBox* MakeRecoveryGroup(QWidget* parent, QWidget* fixedRecovery, QButtonGroup*& modes, QComboBox*& variable);

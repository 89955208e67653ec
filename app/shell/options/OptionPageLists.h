// SPDX-License-Identifier: GPL-3.0-or-later
// What the object option pages share: the render-mode list, the value text
// of their number lists and the grade edits of figures and cones.
#pragma once

#include <QString>

#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

// A push button named by its control id.
QPushButton* OptionButton(QWidget* parent, const char* text, const char* id);

// "Lines Only", "No Shading", "Flat Shading", "Gouraud Shading", "Phong
// Shading": the stored render modes 0 to 4 in list order.
void FillRenderModes(QComboBox* list);

// Selects the index, or nothing when it names no entry.
void SelectIndex(QComboBox* list, int index);

// A value as the number lists show it ("%.4lf").
QString FourDecimals(double value);

// The grades of a figure or cone typed anew: "Modify Values" once per
// loaded variable, its returned value kept whatever closed it; with
// variable specific gravity the total tonnage follows the volume; then
// every calculated variable evaluated over the new grades.
void ModifyReserveValues(QWidget* parent, std::vector<double>& grades, std::vector<double>& calculated,
                         double volume, double& totalTonnage);

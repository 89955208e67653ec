// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class CStaticColorControl;
class QPushButton;
class QWidget;

// "Select Colour..." of the naming dialogs: the standard colour dialog with
// no initial colour. True, with colour set, when the user chose one.
bool ChooseColour(QWidget* parent, QColor& colour);

// The colour controls of a naming dialog: "Select Colour..." and the swatch
// beside it, named by their control ids. A click chooses into colour (owned
// by the dialog) and shows the choice.
struct ColourControls {
    QPushButton* select = nullptr;
    CStaticColorControl* swatch = nullptr;
};
ColourControls MakeColourControls(QWidget* dialog, QColor& colour, const char* selectId, const char* swatchId);

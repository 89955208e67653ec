// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

class QWidget;

// "Select Colour..." of the naming dialogs: the standard colour dialog with
// no initial colour. True, with colour set, when the user chose one.
bool ChooseColour(QWidget* parent, QColor& colour);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDialog;
class QLabel;
class QWidget;

// The layout of the small modal prompts: the prompt text on the left, the
// entry field on its right, OK and Cancel below; OK accepts and Cancel
// rejects the dialog through its own accept() and reject().
void layOutPrompt(QDialog* dialog, QLabel* prompt, QWidget* field);

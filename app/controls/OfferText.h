// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;
class QString;

// The text a box offers as its dialog opens (a name the user may keep or
// replace): shown selected, with the cursor in its box, so that what the
// user types replaces it. Every box that offers a name opens so.
void offerText(QLineEdit* field, const QString& text);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/OfferText.h"

#include <QLineEdit>

// Fills the field before selecting, as setText would drop a selection.
void offerText(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->selectAll();
    field->setFocus();
}

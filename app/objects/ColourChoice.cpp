// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ColourChoice.h"

#include <QColorDialog>

bool ChooseColour(QWidget* parent, QColor& colour)
{
    const QColor chosen = QColorDialog::getColor(QColor(), parent);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

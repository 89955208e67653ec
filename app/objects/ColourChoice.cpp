// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ColourChoice.h"

#include "controls/CStaticColorControl.h"

#include <QColorDialog>
#include <QPushButton>

// Runs the standard colour dialog and builds the button and swatch that use it; the colour itself
// stays with the caller, and a cancelled dialog leaves it untouched.
bool ChooseColour(QWidget* parent, QColor& colour)
{
    const QColor chosen = QColorDialog::getColor(QColor(), parent);
    if (!chosen.isValid())
        return false;
    colour = chosen;
    return true;
}

ColourControls MakeColourControls(QWidget* dialog, QColor& colour, const char* selectId, const char* swatchId)
{
    ColourControls c;
    c.select = new QPushButton(QStringLiteral("Select Colour..."), dialog);
    c.select->setObjectName(QString::fromLatin1(selectId));
    c.swatch = new CStaticColorControl(dialog);
    c.swatch->setObjectName(QString::fromLatin1(swatchId));
    c.swatch->setMinimumSize(40, 20);
    CStaticColorControl* swatch = c.swatch;
    // The lambda holds colour by reference, so the variable must live as long as the button can be
    // clicked. With dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(c.select, &QPushButton::clicked, dialog, [dialog, &colour, swatch] {
        if (ChooseColour(dialog, colour))
            swatch->SetColor(colour);
    });
    return c;
}

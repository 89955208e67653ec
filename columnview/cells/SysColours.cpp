// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/GridTypes.h"

#include <QApplication>
#include <QPalette>

// Answers with a colour from the application's current palette, read afresh on each call, so a
// caller that keeps the result has to ask again after a theme change. Window and its text map to
// Base and Text, the palette roles Qt uses for entry fields and item views.
COLORREF sysColour(SysColour which)
{
    const QPalette palette = QGuiApplication::palette();
    switch (which) {
    case SysColour::WindowText:
        return fromQColor(palette.color(QPalette::Text));
    case SysColour::Window:
        return fromQColor(palette.color(QPalette::Base));
    case SysColour::Face3D:
        return fromQColor(palette.color(QPalette::Button));
    case SysColour::Shadow3D:
        return fromQColor(palette.color(QPalette::Dark));
    case SysColour::Highlight:
        return fromQColor(palette.color(QPalette::Highlight));
    case SysColour::HighlightText:
        return fromQColor(palette.color(QPalette::HighlightedText));
    case SysColour::ButtonHighlight:
        return fromQColor(palette.color(QPalette::Light));
    case SysColour::DarkShadow3D:
        return fromQColor(palette.color(QPalette::Shadow));
    case SysColour::ButtonShadow:
        return fromQColor(palette.color(QPalette::Mid));
    }
    // Reached for a value outside the cases above; 0 is black as a COLORREF.
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/SystemColours.h"

#include <QApplication>
#include <QPalette>

namespace scriptel {

namespace {

// Answers colour requests from the application's Qt palette as packed 32-bit numbers. Colour looks
// up a Windows colour number in kTable to find a palette group and role, while PaletteColour takes
// the role directly. Both read the palette on each call, so a changed palette shows at the next
// request, and both pack the result here.
uint32_t toRgb(const QColor& colour)
{
    // Red sits in the lowest byte, as in a Windows COLORREF: red 0x12, green 0x34 and blue 0x56
    // give 0x563412. Alpha is dropped.
    return static_cast<uint32_t>(colour.red()) | (static_cast<uint32_t>(colour.green()) << 8) |
           (static_cast<uint32_t>(colour.blue()) << 16);
}

// One row maps a colour number to the palette group and role that supply it; several numbers may
// share one pair.
struct Entry {
    int number;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The platform's palette roles that play the part of each Windows colour.
constexpr Entry kTable[] = {
    {SystemColours::ScrollBar, QPalette::Active, QPalette::Button},
    {SystemColours::Background, QPalette::Active, QPalette::Window},
    {SystemColours::ActiveCaption, QPalette::Active, QPalette::Highlight},
    {SystemColours::InactiveCaption, QPalette::Inactive, QPalette::Highlight},
    {SystemColours::Menu, QPalette::Active, QPalette::Window},
    {SystemColours::Window, QPalette::Active, QPalette::Base},
    {SystemColours::WindowFrame, QPalette::Active, QPalette::Shadow},
    {SystemColours::MenuText, QPalette::Active, QPalette::WindowText},
    {SystemColours::WindowText, QPalette::Active, QPalette::Text},
    {SystemColours::CaptionText, QPalette::Active, QPalette::HighlightedText},
    {SystemColours::ActiveBorder, QPalette::Active, QPalette::Button},
    {SystemColours::InactiveBorder, QPalette::Inactive, QPalette::Button},
    {SystemColours::AppWorkspace, QPalette::Active, QPalette::Dark},
    {SystemColours::Highlight, QPalette::Active, QPalette::Highlight},
    {SystemColours::HighlightText, QPalette::Active, QPalette::HighlightedText},
    {SystemColours::ButtonFace, QPalette::Active, QPalette::Button},
    {SystemColours::ButtonShadow, QPalette::Active, QPalette::Dark},
    {SystemColours::GrayText, QPalette::Disabled, QPalette::Text},
    {SystemColours::ButtonText, QPalette::Active, QPalette::ButtonText},
    {SystemColours::InactiveCaptionText, QPalette::Inactive, QPalette::HighlightedText},
    {SystemColours::ButtonHighlight, QPalette::Active, QPalette::Light},
    {SystemColours::DarkShadow3D, QPalette::Active, QPalette::Shadow},
    {SystemColours::Light3D, QPalette::Active, QPalette::Midlight},
    {SystemColours::InfoText, QPalette::Active, QPalette::ToolTipText},
    {SystemColours::InfoBackground, QPalette::Active, QPalette::ToolTipBase},
};

} // namespace

uint32_t SystemColours::Colour(int number)
{
    for (const Entry& entry : kTable) {
        if (entry.number == number)
            return toRgb(QApplication::palette().color(entry.group, entry.role));
    }
    // A number without a row gets a light grey with all three channels at 192, so callers always
    // receive a usable colour.
    return 0xC0C0C0;
}

// The role is cast without a range check, so it must already be a valid QPalette::ColorRole value.
// Enabled colours come from the Active group, never from Inactive.
uint32_t SystemColours::PaletteColour(int role, bool disabled)
{
    return toRgb(QApplication::palette().color(disabled ? QPalette::Disabled : QPalette::Active,
                                               static_cast<QPalette::ColorRole>(role)));
}

} // namespace scriptel

// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows system colours by their numbers (COLOR_WINDOW is 5 and so on),
// read from the application palette. The colour popup's system rows, the
// property grid and the HTML drawer's colour names all read this one table,
// so a colour means the same in each of them.
#pragma once

#include <cstdint>

namespace scriptel {

class SystemColours {
public:
    // Windows system colour numbers used by the script host's controls.
    enum Number : int {
        ScrollBar = 0,
        Background = 1,
        ActiveCaption = 2,
        InactiveCaption = 3,
        Menu = 4,
        Window = 5,
        WindowFrame = 6,
        MenuText = 7,
        WindowText = 8,
        CaptionText = 9,
        ActiveBorder = 10,
        InactiveBorder = 11,
        AppWorkspace = 12,
        Highlight = 13,
        HighlightText = 14,
        ButtonFace = 15,
        ButtonShadow = 16,
        GrayText = 17,
        ButtonText = 18,
        InactiveCaptionText = 19,
        ButtonHighlight = 20,
        DarkShadow3D = 21,
        Light3D = 22,
        InfoText = 23,
        InfoBackground = 24,
    };

    // The colour of a system colour number as a Windows RGB value (red in
    // the low byte); light grey for a number without a counterpart.
    static uint32_t Colour(int number);
    // A palette role (QPalette::ColorRole) of the active or disabled group.
    static uint32_t PaletteColour(int role, bool disabled = false);
};

} // namespace scriptel

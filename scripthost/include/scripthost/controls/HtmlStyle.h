// SPDX-License-Identifier: GPL-3.0-or-later
// The style state of the HTML drawer's markup: what every tag, attribute
// and style-sheet rule changes. Copies of it make the drawer's style stack.
#pragma once

#include <cstdint>
#include <string>

namespace scriptel {

struct HtmlStyle {
    enum Align { AlignLeft = 0, AlignCentre = 1, AlignRight = 2, AlignJustify = 3 };
    enum VAlign { VAlignTop = 0, VAlignMiddle = 1, VAlignBottom = 2, VAlignBaseline = 3 };
    enum Border { BorderNone = 0, BorderSolid = 1, BorderDashed = 2, BorderDotted = 3, BorderDouble = 6 };
    enum Transform { TransformNone = 0, TransformUpper = 1, TransformLower = 2, TransformCapitalise = 3 };
    enum Link { LinkNone = 0, LinkShell = 1, LinkMessage = 2 };

    std::string tagName;          // name the stack copy was pushed under
    int fontHeight = 16;          // cell height (ascent plus descent), pixels
    int fontWeight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    bool overline = false;
    std::string faceName = "Verdana";
    uint32_t textColour = 0x000000; // Windows RGB, red in the low byte
    uint32_t backColour = 0xFFFFFF;
    uint32_t borderLight = 0x000000;
    uint32_t borderDark = 0x000000;
    uint32_t backMiddle = 0xFFFFFF;
    uint32_t backEnd = 0xFFFFFF;
    bool opaque = false;          // background mode
    int backEffect = -1;          // -1 none, else a draw-manager effect code
    std::string backImage;
    int align = AlignLeft;
    int valign = VAlignBaseline;
    int borderStyle = BorderNone;
    int borderWidth = 0;
    int width = 0;                // cell size requests: cleared per cell, kept by Reset
    int height = 0;
    int transform = TransformNone;
    int cellPadding = 2;
    int cellSpacing = 0;
    int linkKind = LinkNone;
    std::string linkTarget;

    // Back to the values a pass starts from; the size requests stay.
    void Reset()
    {
        const int keepWidth = width;
        const int keepHeight = height;
        *this = HtmlStyle();
        width = keepWidth;
        height = keepHeight;
    }
};

} // namespace scriptel

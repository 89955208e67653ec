// SPDX-License-Identifier: GPL-3.0-or-later
// How the HTML drawer reads the values of attributes and style-sheet
// declarations: lengths with their units, font sizes on the HTML scale,
// weights and colours (named, system and numeric).
#pragma once

#include "scripthost/controls/HtmlStyle.h"

#include <cstdint>
#include <string>

namespace scriptel {

// What a value is read against: the current font, the device and the
// drawer's enabled state.
struct HtmlValueContext {
    int fontHeight = 16;
    int xHeight = 8;
    int dpiY = 96;
    bool enabled = true;
    uint32_t disabledColour = 0x808080;
};

namespace htmlvalues {

// Windows MulDiv: a * b / c rounded half away from zero; -1 for c == 0 and
// for a result beyond int.
int MulDiv(int a, int b, int c);

// A length read against its default; with htmlScale a plain 1 to 7 becomes
// 8, 10, 12, 14, 18, 24 or 36. Numbers that name things (images, handles,
// resources) are read this way; what the layout measures with, as Size.
int Length(const std::string& value, int defaultValue, const HtmlValueContext& context, bool htmlScale = false);

// What markup may give the layout. Every size an attribute or a declaration
// gives (borders, cell padding and spacing, widths and heights of cells,
// rules and images, font sizes, counts of breaks and tabs) lies within
// kMaxSize pixels either way, the width of a 4K screen and far more than a
// tool tip or a message box shows; a span, and the columns of a table,
// within kMaxSpan, as HTML's own colspan; and what the layout adds up from
// them (lines, cells, tables and the places they are drawn at) within
// kMaxExtent either way. Whatever a table's columns and nesting, no sum or
// product of these leaves int.
constexpr int kMaxSize = 1 << 12;
constexpr int kMaxSpan = 1000;
constexpr int kMaxExtent = 1 << 20;

// A length as Length reads it, held within kMaxSize.
int Size(const std::string& value, int defaultValue, const HtmlValueContext& context, bool htmlScale = false);
// A row or column span: 1 to kMaxSpan, 1 for an empty value.
int Span(const std::string& value, const HtmlValueContext& context);
// A sum of the layout held within kMaxExtent.
int Extent(long long value);
// A font weight, 1 to 1000.
int Weight(const std::string& value);
// A colour (Windows RGB) read against its default.
uint32_t Colour(const std::string& value, uint32_t defaultValue, const HtmlValueContext& context);
// A named colour (CSS or system name), case-sensitive; false when unknown.
bool NamedColour(const std::string& name, uint32_t& colour);
// Keywords shared by style-sheet properties and table attributes; each
// changes the value only for a word it knows ("" is the first word).
void AlignKeyword(const std::string& value, int& align);      // left, center, right
void VAlignKeyword(const std::string& value, int& valign);    // baseline, middle/vcenter, top, bottom
void BorderStyleKeyword(const std::string& value, HtmlStyle& style);
// Width 0 means no border; a width without a style is solid.
void SetBorderWidth(HtmlStyle& style, int width);

// The names of the colour table in its order (the CSS names, then the
// system ones).
int NamedColourCount();
const char* NamedColourName(int index);

} // namespace htmlvalues
} // namespace scriptel

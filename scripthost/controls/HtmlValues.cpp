// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/HtmlValues.h"

#include "scripthost/controls/SystemColours.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace scriptel::htmlvalues {

namespace {

// Turns attribute and style text into numbers, colours and border or alignment settings. Colours
// are packed with red in the low byte, so orange, rgb(255, 165, 0), is 0x00A5FF. Length does the
// unit arithmetic, and Size and Span narrow its result to the ranges their callers need. Colour
// tries the "#" form, then a number, then the name tables. Functions that take a default fall back
// to it for empty text, and the keyword functions leave their target alone when they do not know
// the word.
constexpr uint32_t rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// Names are compared exactly by NamedColour, so entries must be in lower case.
struct NamedEntry {
    const char* name;
    uint32_t colour;
};

// The CSS colour keywords (darkseagreen as the markup has always read it).
constexpr NamedEntry kNames[] = {
    {"aqua", rgb(0, 255, 255)}, {"black", rgb(0, 0, 0)}, {"blue", rgb(0, 0, 255)},
    {"brown", rgb(165, 42, 42)}, {"cyan", rgb(0, 255, 255)}, {"gold", rgb(255, 215, 0)},
    {"gray", rgb(128, 128, 128)}, {"green", rgb(0, 128, 0)}, {"magenta", rgb(255, 0, 255)},
    {"maroon", rgb(128, 0, 0)}, {"navy", rgb(0, 0, 128)}, {"olive", rgb(128, 128, 0)},
    {"orange", rgb(255, 165, 0)}, {"pink", rgb(255, 192, 203)}, {"purple", rgb(128, 0, 128)},
    {"red", rgb(255, 0, 0)}, {"silver", rgb(192, 192, 192)}, {"snow", rgb(255, 250, 250)},
    {"violet", rgb(238, 130, 238)}, {"white", rgb(255, 255, 255)}, {"yellow", rgb(255, 255, 0)},
    {"aliceblue", rgb(240, 248, 255)}, {"antiquewhite", rgb(250, 235, 215)},
    {"aquamarine", rgb(127, 255, 212)}, {"azure", rgb(240, 255, 255)}, {"beige", rgb(245, 245, 220)},
    {"bisque", rgb(255, 228, 196)}, {"blanchedalmond", rgb(255, 235, 205)},
    {"blueviolet", rgb(138, 43, 226)}, {"burlywood", rgb(222, 184, 135)},
    {"cadetblue", rgb(95, 158, 160)}, {"chartreuse", rgb(127, 255, 0)},
    {"chocolate", rgb(210, 105, 30)}, {"coral", rgb(255, 127, 80)},
    {"cornflowerblue", rgb(100, 149, 237)}, {"cornsilk", rgb(255, 248, 220)},
    {"crimson", rgb(220, 20, 60)}, {"darkblue", rgb(0, 0, 139)}, {"darkcyan", rgb(0, 139, 139)},
    {"darkgoldenrod", rgb(184, 134, 11)}, {"darkgray", rgb(169, 169, 169)},
    {"darkgreen", rgb(0, 100, 0)}, {"darkkhaki", rgb(189, 183, 107)},
    {"darkmagenta", rgb(139, 0, 139)}, {"darkolivegreen", rgb(85, 107, 47)},
    {"darkorange", rgb(255, 140, 0)}, {"darkorchid", rgb(153, 50, 204)}, {"darkred", rgb(139, 0, 0)},
    {"darksalmon", rgb(233, 150, 122)}, {"darkseagreen", rgb(143, 188, 139)},
    {"darkslateblue", rgb(72, 61, 139)}, {"darkslategray", rgb(47, 79, 79)},
    {"darkturquoise", rgb(0, 206, 209)}, {"darkviolet", rgb(148, 0, 211)},
    {"deeppink", rgb(255, 20, 147)}, {"deepskyblue", rgb(0, 191, 255)}, {"dimgray", rgb(105, 105, 105)},
    {"dodgerblue", rgb(30, 144, 255)}, {"firebrick", rgb(178, 34, 34)},
    {"floralwhite", rgb(255, 250, 240)}, {"forestgreen", rgb(34, 139, 34)},
    {"fuchsia", rgb(255, 0, 255)}, {"gainsboro", rgb(220, 220, 220)}, {"ghostwhite", rgb(248, 248, 255)},
    {"goldenrod", rgb(218, 165, 32)}, {"greenyellow", rgb(173, 255, 47)},
    {"honeydew", rgb(240, 255, 240)}, {"hotpink", rgb(255, 105, 180)}, {"indianred", rgb(205, 92, 92)},
    {"indigo", rgb(75, 0, 130)}, {"ivory", rgb(255, 255, 240)}, {"khaki", rgb(240, 230, 140)},
    {"lavender", rgb(230, 230, 250)}, {"lavenderblush", rgb(255, 240, 245)},
    {"lawngreen", rgb(124, 252, 0)}, {"lemonchiffon", rgb(255, 250, 205)},
    {"lightblue", rgb(173, 216, 230)}, {"lightcoral", rgb(240, 128, 128)},
    {"lightcyan", rgb(224, 255, 255)}, {"lightgoldenrodyellow", rgb(250, 250, 210)},
    {"lightgreen", rgb(144, 238, 144)}, {"lightgrey", rgb(211, 211, 211)},
    {"lightpink", rgb(255, 182, 193)}, {"lightsalmon", rgb(255, 160, 122)},
    {"lightseagreen", rgb(32, 178, 170)}, {"lightskyblue", rgb(135, 206, 250)},
    {"lightslategray", rgb(119, 136, 153)}, {"lightsteelblue", rgb(176, 196, 222)},
    {"lightyellow", rgb(255, 255, 224)}, {"lime", rgb(0, 255, 0)}, {"limegreen", rgb(50, 205, 50)},
    {"linen", rgb(250, 240, 230)}, {"mediumaquamarine", rgb(102, 205, 170)},
    {"mediumblue", rgb(0, 0, 205)}, {"mediumorchid", rgb(186, 85, 211)},
    {"mediumpurple", rgb(147, 112, 219)}, {"mediumseagreen", rgb(60, 179, 113)},
    {"mediumslateblue", rgb(123, 104, 238)}, {"mediumspringgreen", rgb(0, 250, 154)},
    {"mediumturquoise", rgb(72, 209, 204)}, {"mediumvioletred", rgb(199, 21, 133)},
    {"midnightblue", rgb(25, 25, 112)}, {"mintcream", rgb(245, 255, 250)},
    {"mistyrose", rgb(255, 228, 225)}, {"moccasin", rgb(255, 228, 181)},
    {"navajowhite", rgb(255, 222, 173)}, {"oldlace", rgb(253, 245, 230)},
    {"olivedrab", rgb(107, 142, 35)}, {"orangered", rgb(255, 69, 0)}, {"orchid", rgb(218, 112, 214)},
    {"palegoldenrod", rgb(238, 232, 170)}, {"palegreen", rgb(152, 251, 152)},
    {"paleturquoise", rgb(175, 238, 238)}, {"palevioletred", rgb(219, 112, 147)},
    {"papayawhip", rgb(255, 239, 213)}, {"peachpuff", rgb(255, 218, 185)}, {"peru", rgb(205, 133, 63)},
    {"plum", rgb(221, 160, 221)}, {"powderblue", rgb(176, 224, 230)}, {"rosybrown", rgb(188, 143, 143)},
    {"royalblue", rgb(65, 105, 225)}, {"saddlebrown", rgb(139, 69, 19)}, {"salmon", rgb(250, 128, 114)},
    {"sandybrown", rgb(244, 164, 96)}, {"seagreen", rgb(46, 139, 87)}, {"seashell", rgb(255, 245, 238)},
    {"sienna", rgb(160, 82, 45)}, {"skyblue", rgb(135, 206, 235)}, {"slateblue", rgb(106, 90, 205)},
    {"slategray", rgb(112, 128, 144)}, {"springgreen", rgb(0, 255, 127)},
    {"steelblue", rgb(70, 130, 180)}, {"tan", rgb(210, 180, 140)}, {"teal", rgb(0, 128, 128)},
    {"thistle", rgb(216, 191, 216)}, {"tomato", rgb(255, 99, 71)}, {"turquoise", rgb(64, 224, 208)},
    {"wheat", rgb(245, 222, 179)}, {"whitesmoke", rgb(245, 245, 245)}, {"yellowgreen", rgb(154, 205, 50)},
};

// Holds a number for SystemColours instead of a colour, so the value is fetched at each lookup and
// not frozen in the table.
struct SystemEntry {
    const char* name;
    int number;
};

// Some names are aliases: "threedface" and "buttonface" lead to the same system colour.
constexpr SystemEntry kSystemNames[] = {
    {"activeborder", SystemColours::ActiveBorder},
    {"activecaption", SystemColours::ActiveCaption},
    {"appworkspace", SystemColours::AppWorkspace},
    {"background", SystemColours::Background},
    {"buttonface", SystemColours::ButtonFace},
    {"buttonhighlight", SystemColours::ButtonHighlight},
    {"buttonshadow", SystemColours::ButtonShadow},
    {"buttontext", SystemColours::ButtonText},
    {"captiontext", SystemColours::CaptionText},
    {"graytext", SystemColours::GrayText},
    {"highlight", SystemColours::Highlight},
    {"highlighttext", SystemColours::HighlightText},
    {"inactiveborder", SystemColours::InactiveBorder},
    {"inactivecaption", SystemColours::InactiveCaption},
    {"inactivecaptiontext", SystemColours::InactiveCaptionText},
    {"infobackground", SystemColours::InfoBackground},
    {"infotext", SystemColours::InfoText},
    {"menu", SystemColours::Menu},
    {"menutext", SystemColours::MenuText},
    {"scrollbar", SystemColours::ScrollBar},
    {"threeddarkshadow", SystemColours::DarkShadow3D},
    {"threedface", SystemColours::ButtonFace},
    {"threedhighlight", SystemColours::ButtonHighlight},
    {"threedlightshadow", SystemColours::Light3D},
    {"threedshadow", SystemColours::ButtonShadow},
    {"window", SystemColours::Window},
    {"windowframe", SystemColours::WindowFrame},
    {"windowtext", SystemColours::WindowText},
};

// The counts come from the tables, so a new entry extends the index range of NamedColourName by
// itself. Adding a CSS name shifts the indexes of the entries after it, including all the system
// names.
constexpr int kNameCount = static_cast<int>(std::size(kNames));
constexpr int kSystemCount = static_cast<int>(std::size(kSystemNames));

bool endsWith(const std::string& text, const char* suffix)
{
    // The size test must come first, as the subtraction would wrap round for a text shorter than
    // the suffix.
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The leading decimal integer, held inside int whatever its digits.
int leadingInteger(const std::string& text)
{
    // Parsing stops at the first character that is not part of the number: "12px" gives 12, and
    // text without digits gives 0. The clamp matters where long is wider than int.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Expects two hex digits at the given place, which Colour has checked. In "#ff9900", position 3
// gives "99", which is 153.
int hexPair(const std::string& text, std::size_t at)
{
    const std::string pair = text.substr(at, 2);
    return static_cast<int>(std::strtoul(pair.c_str(), nullptr, 16));
}

} // namespace

// Computes a * b / c, rounded to the nearest integer with halves going away from zero: 5 * 50 /
// 100 gives 3, and -5 * 50 / 100 gives -3. A zero divisor gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product of two ints fits in 64 bits, so nothing overflows before the division. Sign and
    // magnitude are kept apart so that adding half the divisor rounds both directions alike.
    const long long product = static_cast<long long>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const long long absProduct = product < 0 ? -product : product;
    const long long absDivisor = c < 0 ? -static_cast<long long>(c) : c;
    const long long result = (absProduct + absDivisor / 2) / absDivisor;
    // As Windows has it: a result beyond int is -1.
    if (result > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(negative ? -result : result);
}

// Reads a length in the unit its suffix names and returns it in pixels, or as a plain number when
// there is no unit. The default serves both as the answer for empty text and as the base for
// percentages.
int Length(const std::string& value, int defaultValue, const HtmlValueContext& context, bool htmlScale)
{
    if (value.empty())
        return defaultValue;
    // Handled before the sign is removed, so a percentage keeps its sign. "65%" of 20 gives 13.
    if (value.back() == '%')
        return MulDiv(defaultValue, leadingInteger(value), 100);
    std::string text = value;
    // One leading sign is dropped here, so "+2" and "2" read the same.
    if (text[0] == '+' || text[0] == '-')
        text.erase(0, 1);
    // The number and its products are taken in double and the result held
    // inside int, whatever size the text gives.
    const double number = static_cast<double>(leadingInteger(text));
    // Truncates towards zero and clamps while still in double, because converting a double outside
    // the range of int is undefined.
    const auto length = [](double v) {
        return static_cast<int>(std::clamp(std::trunc(v), static_cast<double>(std::numeric_limits<int>::min()),
                                           static_cast<double>(std::numeric_limits<int>::max())));
    };
    if (endsWith(text, "px"))
        return length(number);
    // These two units depend on the font in the context, so xHeight and fontHeight must be set
    // before the call.
    if (endsWith(text, "ex"))
        return length(number * context.xHeight);
    if (endsWith(text, "em"))
        return length(number * context.fontHeight);
    if (endsWith(text, "in"))
        return length(number * context.dpiY);
    // An inch is 2.54 cm, so at 96 dpi "1cm" is 37.8 and is cut to 37.
    if (endsWith(text, "cm"))
        return length(number * (context.dpiY / 2.54));
    if (endsWith(text, "mm"))
        return length(number * (context.dpiY / 25.4));
    // There are 72 points or 6 picas to the inch: at 96 dpi "10pt" gives 13 and "1pc" gives 16.
    if (endsWith(text, "pt"))
        return length(number * context.dpiY / 72);
    if (endsWith(text, "pc"))
        return length(number * context.dpiY / 6);
    // Base 0 accepts hex and octal as well: "0x10" is 16 and "010" is 8. The minimum is taken
    // while still unsigned, so a large number cannot turn negative in the cast.
    const int result = static_cast<int>(
        std::min<unsigned long>(std::strtoul(text.c_str(), nullptr, 0), std::numeric_limits<int>::max()));
    // Bare numbers 1 to 7 are HTML font sizes and index the table, so "3" gives 12. From 8 upwards
    // the number stands for itself.
    if (htmlScale && result >= 1 && result <= 7) {
        static constexpr int kScale[] = {8, 10, 12, 14, 18, 24, 36};
        return kScale[result - 1];
    }
    return result;
}

// Length with its result held to kMaxSize in both directions. A default beyond that range is
// clamped too.
int Size(const std::string& value, int defaultValue, const HtmlValueContext& context, bool htmlScale)
{
    return std::clamp(Length(value, defaultValue, context, htmlScale), -kMaxSize, kMaxSize);
}

// Empty text and "0" both give 1, so a caller can rely on covering at least one cell.
int Span(const std::string& value, const HtmlValueContext& context)
{
    return std::clamp(Length(value, 1, context), 1, kMaxSpan);
}

// Takes a 64-bit value so that callers can add up sizes first and narrow the sum here without
// overflow in between.
int Extent(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, -kMaxExtent, kMaxExtent));
}

// The relative words map to fixed weights and ignore the current one: "bolder" is 900 whatever
// came before. Text that is neither a keyword nor a number reads as 0 and is raised to 1.
int Weight(const std::string& value)
{
    if (value.empty() || value == "normal")
        return 400;
    if (value == "bold")
        return 700;
    if (value == "bolder")
        return 900;
    if (value == "lighter")
        return 100;
    // Held to the weights a font has, so that "b" can double it.
    return std::clamp(leadingInteger(value), 1, 1000);
}

// Falls back to the default for empty text, a malformed "#" form or an unknown name. "#ff9900"
// becomes rgb(255, 153, 0), stored as 0x0099FF.
uint32_t Colour(const std::string& value, uint32_t defaultValue, const HtmlValueContext& context)
{
    if (value.empty())
        return defaultValue;
    if (value[0] == '#') {
        if (value.size() != 7)
            return defaultValue;
        // All six digits are checked first, because strtoul would quietly accept a pair that is
        // valid only in part.
        for (std::size_t i = 1; i < 7; ++i) {
            if (!std::isxdigit(static_cast<unsigned char>(value[i])))
                return defaultValue;
        }
        return rgb(hexPair(value, 1), hexPair(value, 3), hexPair(value, 5));
    }
    // A number is taken as already packed, red in the low byte, so "255" is pure red. The mask
    // drops anything above the 24 colour bits.
    if (std::isdigit(static_cast<unsigned char>(value[0])))
        return static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 0)) & 0xFFFFFFu;
    uint32_t named = 0;
    if (!NamedColour(value, named))
        return defaultValue;
    // The disabled colour replaces named colours here, while the "#" and numeric forms have
    // already returned. applyProperty tests enabled itself before it calls this function.
    return context.enabled ? named : context.disabledColour;
}

// Empty text resets to left. An unknown word keeps the alignment passed in, so an inherited
// setting survives it.
void AlignKeyword(const std::string& value, int& align)
{
    if (value.empty() || value == "left")
        align = HtmlStyle::AlignLeft;
    else if (value == "center")
        align = HtmlStyle::AlignCentre;
    else if (value == "right")
        align = HtmlStyle::AlignRight;
}

// Works like AlignKeyword, with baseline as the reset value. "vcenter" is accepted as another word
// for "middle".
void VAlignKeyword(const std::string& value, int& valign)
{
    if (value.empty() || value == "baseline")
        valign = HtmlStyle::VAlignBaseline;
    else if (value == "middle" || value == "vcenter")
        valign = HtmlStyle::VAlignMiddle;
    else if (value == "top")
        valign = HtmlStyle::VAlignTop;
    else if (value == "bottom")
        valign = HtmlStyle::VAlignBottom;
}

void BorderStyleKeyword(const std::string& value, HtmlStyle& style)
{
    if (value.empty() || value == "none")
        style.borderStyle = HtmlStyle::BorderNone;
    else if (value == "solid")
        style.borderStyle = HtmlStyle::BorderSolid;
    else if (value == "dotted")
        style.borderStyle = HtmlStyle::BorderDotted;
    else if (value == "dashed")
        style.borderStyle = HtmlStyle::BorderDashed;
    else if (value == "double")
        style.borderStyle = HtmlStyle::BorderDouble;
    // A visible style needs a width, so zero becomes 1. An unknown keyword gets here too, with the
    // old style still in place. Choosing none leaves the width as it was.
    if (style.borderStyle != HtmlStyle::BorderNone && style.borderWidth == 0)
        style.borderWidth = 1;
}

// The counterpart of BorderStyleKeyword: zero width removes the style, and a non-zero width turns
// none into solid but keeps any other style. Starting from no border, a width of 2 and "dashed"
// therefore end the same in either order.
void SetBorderWidth(HtmlStyle& style, int width)
{
    style.borderWidth = width;
    if (width == 0)
        style.borderStyle = HtmlStyle::BorderNone;
    else if (style.borderStyle == HtmlStyle::BorderNone)
        style.borderStyle = HtmlStyle::BorderSolid;
}

// Searches the CSS names first and the system names second. colour is written only when a name is
// found, so the caller must check the result.
bool NamedColour(const std::string& name, uint32_t& colour)
{
    for (const NamedEntry& entry : kNames) {
        if (name == entry.name) {
            colour = entry.colour;
            return true;
        }
    }
    for (const SystemEntry& entry : kSystemNames) {
        if (name == entry.name) {
            colour = SystemColours::Colour(entry.number);
            return true;
        }
    }
    return false;
}

int NamedColourCount()
{
    return kNameCount + kSystemCount;
}

// Indexes run through the CSS names and carry on into the system names, so kNameCount itself gives
// "activeborder". Outside the range the result is an empty string, not null.
const char* NamedColourName(int index)
{
    if (index < 0 || index >= NamedColourCount())
        return "";
    return index < kNameCount ? kNames[index].name : kSystemNames[index - kNameCount].name;
}

} // namespace scriptel::htmlvalues

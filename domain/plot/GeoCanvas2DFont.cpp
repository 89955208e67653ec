// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's stroke font. Glyphs are polylines in font units where 100 is
// the text size: x along the baseline from the character's origin, y up
// (descenders below 0). A point "U x,y" moves there with the pen up, "D x,y"
// draws to it; a glyph may begin with "D", drawing from the origin. Each
// glyph occupies a fixed range of the 680 stroke entries (entry 0 holds no
// stroke): capitals from 1, small letters from 149, digits and punctuation
// from 323, the space alone at 679. A character advances by its widest x
// (at least 0) plus 20.
#include "domain/plot/GeoCanvas2D.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns the glyph strings below into the canvas's flat stroke arrays and an index into them. The
// tables are the single source: forEachStroke parses a string, initndx uses it to work out each
// glyph's first and last entry, and fillGlyphs uses it to store pen, x and y from that first entry
// on. A glyph's strokes must therefore fit between its own first entry and that of the next glyph.
// Nothing checks this while the arrays are filled, so adding a stroke can mean renumbering the
// glyphs that follow.
struct Glyph {
    char code;
    short first; // the glyph's first stroke entry
    const char* strokes;
};

// Capitals: "A" 1-6, "B" 7-16, ..., "Z" 145-148.
constexpr Glyph kCapitals[] = {
    {'A', 1, "D0,35 D35,100 D65,35 D65,0 U65,35 D0,35"},
    {'B', 7, "D0,100 D45,100 D60,85 D60,65 D45,50 D0,50 U45,50 D65,30 D50,0 D0,0"},
    {'C', 17, "U65,100 D15,100 D0,85 D0,15 D15,0 D65,0"},
    {'D', 23, "D0,100 D40,100 D65,75 D65,25 D40,0 D0,0"},
    {'E', 29, "U65,100 D0,100 D0,0 D65,0 U0,50 D45,50"},
    {'F', 35, "D0,100 D65,100 U0,50 D45,50"},
    {'G', 39, "U65,100 D0,100 D0,0 D65,0 D65,45 D35,45"},
    {'H', 45, "D0,100 U65,100 D65,0 U0,50 D65,50"},
    {'I', 50, "U32,100 D32,0"},
    {'J', 52, "U65,100 D65,15 D50,0 D15,0 D0,15"},
    {'K', 57, "D0,100 U65,100 D0,35 U20,55 D65,0"},
    {'L', 62, "U65,0 D0,0 D0,100"},
    {'M', 65, "D0,100 D32,50 D65,100 D65,0"},
    {'N', 69, "D0,100 D65,0 D65,100"},
    {'O', 72, "U15,0 D0,15 D0,85 D15,100 D50,100 D65,85 D65,15 D50,0 D15,0"},
    {'P', 81, "D0,100 D50,100 D65,85 D65,65 D50,50 D0,50"},
    {'Q', 87, "U15,0 D0,15 D0,85 D15,100 D50,100 D65,85 D65,15 D50,0 D15,0 U40,25 D65,0"},
    {'R', 98, "D0,100 D50,100 D65,85 D65,65 D50,50 D0,50 U35,50 D65,0"},
    {'S', 106, "U65,85 D50,100 D15,100 D0,85 D0,65 D65,35 D65,15 D50,0 D15,0 D0,15"},
    {'T', 116, "U0,100 D65,100 U32,100 D32,0"},
    {'U', 120, "U0,100 D0,15 D15,0 D50,0 D65,15 D65,100"},
    {'V', 126, "U0,100 D32,0 D65,100"},
    {'W', 129, "U0,100 D15,0 D32,50 D50,0 D65,100"},
    {'X', 134, "D65,100 U0,100 D65,0"},
    {'Y', 137, "U0,100 D32,50 D65,100 U32,50 D32,0"},
    {'Z', 145, "U0,100 D65,100 D0,0 D65,0"},
};

// Small letters: "a" 149-158, ..., "z" 319-322.
constexpr Glyph kSmall[] = {
    {'a', 149, "U50,60 D50,0 U50,45 D35,60 D15,60 D0,45 D0,15 D15,0 D35,0 D50,15"},
    {'b', 159, "D0,100 U0,50 D15,60 D50,60 D65,45 D65,15 D50,0 D0,0"},
    {'c', 167, "U60,50 D50,60 D15,60 D0,45 D0,15 D15,0 D50,0 D60,10"},
    {'d', 175, "U65,100 D65,0 D15,0 D0,15 D0,45 D15,60 D65,60"},
    {'e', 182, "U0,30 D65,30 D65,45 D50,60 D15,60 D0,45 D0,15 D15,0 D55,0"},
    {'f', 191, "U55,95 D45,100 D30,100 D20,90 D20,0 U0,60 D45,60"},
    {'g', 198, "U65,60 D65,-15 D50,-30 D15,-30 U65,45 D50,60 D15,60 D0,45 D0,15 D15,0 D50,0 D65,15"},
    {'h', 210, "D0,100 U0,45 D15,60 D50,60 D65,45 D65,0"},
    {'i', 216, "U30,60 D30,0 U30,80 D30,90"},
    {'j', 220, "U40,60 D40,-15 D25,-30 D5,-30 U40,80 D40,90"},
    {'k', 226, "D0,100 U55,60 D0,25 U20,40 D60,0"},
    {'l', 231, "U30,100 D30,0"},
    {'m', 233, "D0,60 U0,50 D10,60 D32,50 D32,0 U32,50 D55,60 D65,50 D65,0"},
    {'n', 242, "D0,60 U0,45 D15,60 D50,60 D65,45 D65,0"},
    {'o', 248, "U15,0 D0,15 D0,45 D15,60 D50,60 D65,45 D65,15 D50,0 D15,0"},
    {'p', 257, "U0,-30 D0,60 D50,60 D65,45 D65,15 D50,0 D0,0"},
    {'q', 264, "U65,-30 D65,60 D15,60 D0,45 D0,15 D15,0 D65,0"},
    {'r', 271, "D0,60 U0,40 D20,60 D50,60"},
    {'s', 275, "U60,50 D50,60 D10,60 D0,50 D0,40 D60,20 D60,10 D50,0 D10,0 D0,10"},
    {'t', 285, "U25,100 D25,15 D40,0 D55,0 U5,60 D50,60"},
    {'u', 291, "U0,60 D0,15 D15,0 D50,0 D65,15 U65,60 D65,0"},
    {'v', 298, "U0,60 D32,0 D65,60"},
    {'w', 301, "U0,60 D15,0 D32,40 D50,0 D65,60"},
    {'x', 306, "D60,60 U0,60 D60,0"},
    {'y', 309, "U0,60 D32,0 U65,60 D20,-30 D5,-30"},
    {'z', 319, "U0,60 D50,60 D0,0 D50,0"},
};

// Digits and punctuation, 323-571, and the space at 679.
constexpr Glyph kSymbols[] = {
    {'!', 323, "U25,100 D25,30 U25,5 D25,0"},
    {'"', 327, "U20,100 D20,75 U45,100 D45,75"},
    {'#', 331, "U20,0 D25,100 U45,0 D50,100 U0,35 D65,35 U0,65 D65,65"},
    {'$', 339, "U65,85 D0,85 D0,50 D65,50 D65,15 D0,15 U32,100 D32,0"},
    {'%', 347, "U0,0 D65,100 U5,75 D20,75 D20,95 D5,95 D5,75 U45,5 D60,5 D60,25 D45,25 D45,5"},
    {'&', 359, "U65,0 D10,70 D10,90 D20,100 D35,100 D45,90 D45,75 D0,30 D0,10 D10,0 D30,0 D65,40"},
    {'\'', 371, "U30,100 D30,75"},
    {'(', 373, "U45,100 D25,75 D25,25 D45,0"},
    {')', 377, "U20,100 D40,75 D40,25 D20,0"},
    {'*', 381, "U32,80 D32,20 U5,65 D60,35 U5,35 D60,65"},
    {'+', 387, "U32,80 D32,20 U5,50 D60,50"},
    {',', 391, "U35,10 D25,-15"},
    {'-', 393, "U0,50 D65,50"},
    {'.', 395, "U35,0 D35,15"},
    {'/', 397, "U0,0 D65,100"},
    {'0', 401, "U15,0 D0,15 D0,85 D15,100 D50,100 D65,85 D65,15 D50,0 D15,0"},
    {'1', 410, "U15,0 D50,0 U35,0 D35,100 D15,85"},
    {'2', 415, "U0,85 D15,100 D50,100 D65,85 D65,60 D0,0 D65,0"},
    {'3', 422, "U0,85 D15,100 D50,100 D65,85 D65,65 D50,50 D25,50 U50,50 D65,35 D65,15 D50,0 D15,0 D0,15"},
    {'4', 435, "U50,0 D50,100 D0,30 D65,30"},
    {'5', 439, "U65,100 D0,100 D0,55 D45,55 D65,40 D65,15 D50,0 D15,0 D0,15"},
    {'6', 448, "U60,90 D45,100 D20,100 D0,80 D0,15 D15,0 D50,0 D65,15 D65,40 D50,55 D15,55 D0,40"},
    {'7', 460, "U0,100 D65,100 D20,0"},
    {'8', 463, "U15,50 D0,65 D0,85 D15,100 D50,100 D65,85 D65,65 D50,50 D15,50 D0,35 D0,15 D15,0 D50,0 D65,15 "
               "D65,35 D50,50"},
    {'9', 479, "U20,0 D45,0 D65,20 D65,85 D50,100 D15,100 D0,85 D0,60 D15,45 D50,45 D65,60"},
    {':', 490, "U32,55 D32,45 U32,10 D32,0"},
    {';', 494, "U32,55 D32,45 U32,10 D22,-15"},
    {'<', 498, "U60,90 D0,50 D60,10"},
    {'=', 501, "U5,35 D60,35 U5,65 D60,65"},
    {'>', 505, "U5,90 D65,50 D5,10"},
    {'@', 509, "U45,30 D30,30 D20,40 D20,55 D30,65 D45,65 D45,30 D55,30 D65,45 D65,75 D50,95 D15,95 D0,75 D0,20 "
               "D20,0"},
    {'\\', 524, "U0,100 D65,0"},
    {'^', 526, "U10,70 D35,100 D60,70"},
    {'_', 529, "U0,-20 D65,-20"},
    {'`', 531, "U20,100 D35,80"},
    {'{', 533, "U45,100 D30,90 D30,60 D15,50 D30,40 D30,10 D45,0"},
    {'}', 540, "U15,100 D30,90 D30,60 D45,50 D30,40 D30,10 D15,0"},
    {'~', 547, "U0,50 D20,65 D45,45 D65,60"},
    {'?', 551, "U0,80 D15,100 D50,100 D65,80 D65,65 D32,40 D32,25 U32,5 D32,0"},
    {'[', 560, "U45,100 D20,100 D20,0 D45,0"},
    {']', 564, "U20,100 D45,100 D45,0 D20,0"},
    {'|', 568, "U30,100 D30,55 U30,45 D30,0"},
    {' ', 679, "U70,0"},
};

// Calls f with pen, x and y for each stroke, in string order: "U65,35 D0,35" gives ('U', 65, 35)
// and then ('D', 0, 35). The strings are taken to be well formed, a pen letter followed directly
// by two whole numbers with one comma between them; malformed text is not detected.
template <typename F>
void forEachStroke(const char* strokes, F f)
{
    const char* p = strokes;
    while (*p) {
        while (*p == ' ')
            ++p;
        // Blanks at the end of a string would otherwise lead to the terminator being read as a pen
        // letter.
        if (!*p)
            break;
        const char pen = *p++;
        char* end = nullptr;
        const long x = std::strtol(p, &end, 10);
        // strtol stops at the comma and has to be carried past it, or the second number would read
        // as 0. Signs need no special care: in "D65,-15" it reads -15 by itself.
        p = end + 1; // the comma
        const long y = std::strtol(p, &end, 10);
        p = end;
        // The coordinates in the tables run from -30 to 100, so the narrowing to short loses
        // nothing.
        f(pen, static_cast<short>(x), static_cast<short>(y));
    }
}

// Counts with the same parser that fills the arrays, so the index and the stored strokes agree.
// For '!' it finds 4, which fills entries 323 to 326, just before the next glyph at 327.
int strokeCount(const char* strokes)
{
    int n = 0;
    forEachStroke(strokes, [&](char, short, short) { ++n; });
    return n;
}

// Linear search; N is deduced from the table, so adding a row needs no change here. The result
// points into a static table and stays valid, or is null when the code has no glyph. The cast
// keeps the comparison correct where plain char is signed.
template <std::size_t N>
const Glyph* findGlyph(const Glyph (&table)[N], int code)
{
    for (const Glyph& g : table)
        if (static_cast<unsigned char>(g.code) == code)
            return &g;
    return nullptr;
}

// No code appears in more than one table, so the search order affects speed but not the result.
// Null means that none of the three has the character.
const Glyph* glyphOf(int code)
{
    if (const Glyph* g = findGlyph(kCapitals, code))
        return g;
    if (const Glyph* g = findGlyph(kSmall, code))
        return g;
    return findGlyph(kSymbols, code);
}

} // namespace

void GeoCanvas2D::initndx()
{
    // Characters without a glyph, such as control codes, keep 0 for both first and last, which
    // points at the entry that holds no stroke.
    std::memset(m_fontIndex, 0, sizeof m_fontIndex);
    for (int code = 1; code < 128; ++code) {
        if (const Glyph* g = glyphOf(code)) {
            m_fontIndex[code][0] = g->first;
            // The last entry is inclusive, hence the -1: 'A' starts at 1 with 6 strokes and ends
            // at 6, while the space has one stroke and both its ends are 679. Counting the
            // strokes, rather than taking the next glyph's start less one, matters because the
            // ranges have gaps: 'Y' ends at 141 but 'Z' starts at 145.
            m_fontIndex[code][1] = static_cast<short>(g->first + strokeCount(g->strokes) - 1);
        }
    }
}

// Both ends of the range are included, and codes without a glyph are skipped.
void GeoCanvas2D::fillGlyphs(int fromCode, int toCode)
{
    for (int code = fromCode; code <= toCode; ++code) {
        const Glyph* g = glyphOf(code);
        if (!g)
            continue;
        // Strokes go into consecutive entries from the glyph's first one: 'L' starts at 62 and
        // fills 62, 63 and 64. The three arrays share this index and must stay parallel.
        int i = g->first;
        forEachStroke(g->strokes, [&](char pen, short x, short y) {
            m_fontPen[i] = pen;
            m_fontX[i] = x;
            m_fontY[i] = y;
            ++i;
        });
    }
}

// Relies on the capitals being consecutive codes, 65 to 90 in ASCII; initmin does the same for 97
// to 122.
void GeoCanvas2D::initmaj()
{
    fillGlyphs('A', 'Z');
}

void GeoCanvas2D::initmin()
{
    fillGlyphs('a', 'z');
}

// The three ranges are what the letters leave of printable ASCII: 32 to 64, which includes the
// space and the digits, 91 to 96 and 123 to 126. Together with initmaj and initmin they cover
// every glyph in the tables.
void GeoCanvas2D::initsymb()
{
    fillGlyphs(' ', '@');
    fillGlyphs('[', '`');
    fillGlyphs('{', '~');
}

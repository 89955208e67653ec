// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlDrawer.h"

#include "scripthost/DesktopPage.h"
#include "scripthost/controls/HtmlImageHandles.h"
#include "scripthost/controls/HtmlMarkup.h"
#include "scripthost/controls/HtmlValues.h"
#include "scripthost/controls/SystemColours.h"

#include <QFileInfo>
#include <QIcon>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>

namespace scriptel {

using namespace htmlmarkup;
using htmlvalues::MulDiv;

namespace {

// The lowest byte is red, the next green, the third blue: 0xFF0000 gives pure blue and 0x0000FF
// pure red. The top byte is ignored.
QColor toQColor(uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Takes the text as UTF-8 and passes its length along, so a zero byte inside the text does not end
// it.
QString toQString(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool endsWith(const std::string& text, char c)
{
    return !text.empty() && text.back() == c;
}

// The pixel size at which a face's ascent plus descent is the cell height
// the markup asks for; fonts differ in how much room they give above and
// below the em, so it is found once per face and height.
int pixelSizeFor(const QFont& base, int cellHeight)
{
    // Shared by all drawers and keyed by family and height alone. Weight and slant are not in the
    // key, so the base font has to come in before they are set.
    static std::map<std::pair<QString, int>, int> cache;
    const auto key = std::make_pair(base.family(), cellHeight);
    if (const auto it = cache.find(key); it != cache.end())
        return it->second;
    QFont font = base;
    int size = cellHeight;
    int best = cellHeight;
    int bestError = 1 << 30;
    // Each round scales the size by wanted over measured height. Say 16 is asked for and size 16
    // measures 19: (16*16 + 9) / 19 gives 13. If 13 measures 15, (13*16 + 7) / 15 gives 14, and so
    // on for at most four rounds.
    for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        const int measured = metrics.ascent() + metrics.descent();
        const int error = std::abs(measured - cellHeight);
        // The closest size so far is kept, because rounding can make the rounds swing between two
        // sizes without an exact hit.
        if (error < bestError) {
            bestError = error;
            best = size;
        }
        if (measured == cellHeight || measured <= 0)
            break;
        // In 64 bits: a cell height from the markup may be near the limit of int.
        const long long scaled =
            (static_cast<long long>(size) * cellHeight + measured / 2) / measured;
        const int next = static_cast<int>(std::clamp<long long>(scaled, 1, std::numeric_limits<int>::max()));
        if (next == size)
            break;
        size = next;
    }
    cache.emplace(key, best);
    return best;
}

// Case changes by the style's text transformation.
std::string transformed(const std::string& piece, int transform)
{
    switch (transform) {
    case HtmlStyle::TransformUpper: return toQString(piece).toUpper().toStdString();
    case HtmlStyle::TransformLower: return toQString(piece).toLower().toStdString();
    case HtmlStyle::TransformCapitalise: {
        // All letters are lowered first, then the first letter of the piece and those after a
        // blank are raised: "hELLO wORLD" becomes "Hello World". Only a to z are raised; other
        // letters stay small.
        std::string out = toQString(piece).toLower().toStdString();
        for (std::size_t i = 0; i < out.size(); ++i) {
            if ((i == 0 || out[i - 1] == ' ') && out[i] >= 'a' && out[i] <= 'z')
                out[i] = static_cast<char>(out[i] - 'a' + 'A');
        }
        return out;
    }
    default: return piece;
    }
}

// Characters behind which placeText may break a line. The character itself stays on the line it
// ends, apart from blanks, which are trimmed there.
bool isBreakCharacter(char c)
{
    static const char kBreaks[] = " -.,!:;)}]?";
    return c != '\0' && std::char_traits<char>::find(kBreaks, sizeof(kBreaks) - 1, c) != nullptr;
}

// Whether a byte starts a UTF-8 character (a word broken between
// characters never splits one).
bool startsCharacter(char c)
{
    // Continuation bytes have the form 10xxxxxx. In the pair C3 A9 the first byte masks to C0 and
    // starts a character, the second masks to 80 and does not.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

std::string trimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string trimLeadingBlanks(const std::string& text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    return text.substr(start);
}

// Turns the letters of a "style" or "hotstyle" attribute into effect flags. Letters add up,
// unknown ones are skipped, and "s" counts only when there is an offset to throw a shadow by.
int imageEffects(const std::string& letters, bool shadowPossible, bool gradient)
{
    int effects = 0;
    for (char c : letters) {
        switch (c) {
        case 'd': effects |= CDrawManager::EffectDarker; break;
        case 'g': effects |= CDrawManager::EffectGrey; break;
        case 'l': effects |= CDrawManager::EffectLighter; break;
        case 's':
            if (shadowPossible)
                effects |= gradient ? CDrawManager::EffectSoftShadow : CDrawManager::EffectHardShadow;
            break;
        default: break;
        }
    }
    return effects;
}

// Positions and sizes of the layout, held within its limits.
using htmlvalues::Extent;

constexpr int kShadowEffects = CDrawManager::EffectHardShadow | CDrawManager::EffectSoftShadow;

} // namespace

// The cursor of one inline run.
struct CHtmlDrawer::Inline {
    // Bounds of the run. The left edge is where each measured line starts, the right edge is where
    // text wraps.
    Box rect;
    int x = 0;
    int y = 0;
    int lineStartX = 0;
    // Tells layoutInline whether the last line holds anything and has to be closed, or can be
    // given up.
    bool placed = false;     // something placed since the line started
    int firstLine = 0;       // index of the run's first line record
    int width = 0;           // widest line of the run
    // A copy of the measured record, with the share of percentage rules already added to its
    // width. It is filled by startLine in the drawing pass only.
    HtmlLine line;           // the record being drawn
    // Pixels and blanks not yet used up on a justified line. drawPart lowers both as it goes,
    // across all parts of the line.
    int extraLeft = 0;       // justification still to spread
    int spacesLeft = 0;
};

CHtmlDrawer::CHtmlDrawer()
    : disabledColour(SystemColours::Colour(SystemColours::ButtonShadow)),
      m_opener(ShowOnDesktop)
{
    // The darkness is a percentage of 255 used for all three channels; 40, for example, gives 102,
    // which is 0x666666.
    const int grey = MulDiv(255, shadowDarkness, 100);
    shadowColour = static_cast<uint32_t>(grey) | (static_cast<uint32_t>(grey) << 8) |
                   (static_cast<uint32_t>(grey) << 16);
}

CHtmlDrawer::~CHtmlDrawer() = default;

// Passes ------------------------------------------------------------------

void CHtmlDrawer::Measure(QPainter& painter, const std::string& text, int& width, int& height)
{
    // Measuring fills the records that Draw relies on: the prepared text here and, during the
    // pass, the line records and animations. Draw therefore needs a Measure of the same text
    // before it.
    m_text = Preprocess(text, lineFeedsAsBreaks);
    m_lines.clear();
    m_links.clear();
    m_animations.clear();
    m_tables.clear();
    width = height = 0;
    if (m_text.empty())
        return;
    m_painter = &painter;
    m_measuring = true;
    // The box has no height of its own, and its right edge is the wrapping limit. With a maxWidth
    // of 0, placeText and placeImage do not wrap at all.
    outputPass(Box{0, 0, maxWidth, 0}, width, height);
    m_painter = nullptr;
    // Markup that takes no room is dropped, so that Draw returns at once.
    if (width == 0 && height == 0)
        m_text.clear();
    if (maxWidth != 0 && width > maxWidth)
        width = maxWidth;
    // One pixel is added to each side after the limit is applied, so the result can be maxWidth +
    // 1.
    ++width;
    ++height;
}

// Same pass with the result as a QSize; it also resets and fills the records for Draw.
QSize CHtmlDrawer::Measure(QPainter& painter, const std::string& text)
{
    int width = 0;
    int height = 0;
    Measure(painter, text, width, height);
    return {width, height};
}

void CHtmlDrawer::Draw(QPainter& painter, const QRect& rect)
{
    // Empty both before the first Measure and after one that found nothing to show.
    if (m_text.empty())
        return;
    // The areas of this drawing replace those of the last one, so that a
    // window repainting on every hover does not pile them up.
    m_links.clear();
    m_painter = &painter;
    // The same layout code now paints. Lines are matched to their measured records by index, so
    // the box has to lead to the same line breaks as the measuring did.
    m_measuring = false;
    int width = 0;
    int height = 0;
    // The right and bottom edges are added up in 64 bits, as position plus size may go beyond int
    // before Extent limits it.
    outputPass(Box{Extent(rect.x()), Extent(rect.y()), Extent(static_cast<long long>(rect.x()) + rect.width()),
                   Extent(static_cast<long long>(rect.y()) + rect.height())},
               width, height);
    m_painter = nullptr;
}

void CHtmlDrawer::outputPass(const Box& rect, int& width, int& height)
{
    // All counters start afresh in both passes. Measuring and drawing thus give the same number to
    // the same line, link and animation, which is how drawing finds what was measured.
    m_lineIndex = 0;
    m_tableIndex = -1;
    // One below the first number, since a link or animation raises the counter before using it.
    m_linkNumber = -1;
    m_animationIndex = -1;
    m_stack.clear();
    m_style.Reset();
    const QPaintDevice* device = m_painter->device();
    // Without a device, or with one that reports no resolution, sizes are worked out at 96 dots
    // per inch.
    m_dpiY = device ? device->logicalDpiY() : 96;
    if (m_dpiY <= 0)
        m_dpiY = 96;
    applyRule("body");
    // Remembered so that save and restore stay paired; they only make sense on a painter that has
    // been begun.
    const bool active = m_painter->isActive();
    if (active)
        m_painter->save();
    // Has to come after the "body" rule, which may change face, size and colour, and before any
    // layout, which needs the metrics.
    renewFont();

    layoutRuns(m_text, rect, width, height);

    if (active)
        m_painter->restore();
    m_stack.clear();
    // The metrics were made for this painter's device and must not outlive the pass. Until the
    // next one, advance returns 0.
    m_metrics.reset();
}

void CHtmlDrawer::layoutRuns(const std::string& text, const Box& rect, int& width, int& height)
{
    // Inline runs and tables in turn, each below the one before.
    std::size_t pos = 0;
    int y = rect.top;
    width = 0;
    while (pos < text.size()) {
        const std::size_t table = FindTag(text, "table", pos);
        // Text up to the next table, or to the end if there is none, forms one inline run.
        const std::size_t inlineEnd = table == std::string::npos ? text.size() : table;
        int pieceWidth = 0;
        int pieceHeight = 0;
        if (inlineEnd > pos) {
            layoutInline(text.substr(pos, inlineEnd - pos), Box{rect.left, y, rect.right, rect.bottom}, pieceWidth,
                         pieceHeight);
            // The width is that of the widest piece, while heights add up through y.
            width = std::max(width, pieceWidth);
            y = Extent(static_cast<long long>(y) + pieceHeight);
        }
        if (table == std::string::npos)
            break;
        const std::size_t end = TableEnd(text, table);
        layoutTable(text.substr(table, end - table), Box{rect.left, y, rect.right, rect.bottom}, pieceWidth,
                    pieceHeight);
        width = std::max(width, pieceWidth);
        y = Extent(static_cast<long long>(y) + pieceHeight);
        // Moves at least past "<table", which is six characters, so the loop advances even when
        // the table's end is not found further on.
        pos = std::max(end, table + 6);
    }
    height = y - rect.top;
}

// Style -------------------------------------------------------------------

HtmlValueContext CHtmlDrawer::valueContext() const
{
    // A snapshot of the style and font measures at the time of the call. Later changes to m_style
    // do not reach a context already taken.
    HtmlValueContext context;
    context.fontHeight = m_style.fontHeight;
    context.xHeight = m_xHeight;
    context.dpiY = m_dpiY;
    context.enabled = enabled;
    context.disabledColour = disabledColour;
    return context;
}

void CHtmlDrawer::applyRule(const std::string& selector)
{
    m_sheet.Apply(selector, m_style, valueContext());
}

// Saves the style as it was before the tag and marks the saved copy with the tag's name, so that
// popStyle can tell which tag it belongs to.
void CHtmlDrawer::pushStyle(const char* name)
{
    m_stack.push_back(m_style);
    m_stack.back().tagName = name;
}

void CHtmlDrawer::popStyle(const char* name)
{
    // Only the tag opened last can be closed. A closing tag whose name does not match the top
    // entry, or that finds the stack empty, leaves the style alone.
    if (!m_stack.empty() && m_stack.back().tagName == name) {
        m_style = m_stack.back();
        m_stack.pop_back();
    }
}

// Brings the font, its metrics and the values derived from them into line with m_style. It has to
// run after each style change that affects the font or text colour, else measuring and drawing go
// on with the old ones.
void CHtmlDrawer::renewFont()
{
    QFont font(toQString(m_style.faceName));
    // A height from the markup is taken up to far beyond any screen, so that
    // the font's measures stay well inside int.
    constexpr long long kMaxCellHeight = 1 << 16;
    // The sign of the height is dropped and 0 becomes 1, so a font always gets a positive pixel
    // size.
    const int cellHeight =
        static_cast<int>(std::clamp<long long>(std::llabs(m_style.fontHeight), 1, kMaxCellHeight));
    // The size is looked up before weight and slant are set, in keeping with the cache of
    // pixelSizeFor.
    font.setPixelSize(pixelSizeFor(font, cellHeight));
    // QFont takes weights from 1 to 1000 only.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(m_style.fontWeight, 1, 1000)));
    font.setItalic(m_style.italic);
    font.setUnderline(m_style.underline);
    font.setStrikeOut(m_style.strikeout);
    m_font = font;
    m_metrics.emplace(font, m_painter->device());
    m_ascent = m_metrics->ascent();
    m_descent = m_metrics->descent();
    // The height really reached by the font, which can differ a little from the one in the style.
    // Lines and link areas are sized by this one.
    m_fontHeight = m_ascent + m_descent;
    m_xHeight = m_metrics->xHeight();
    // While measuring, the painter is left as it is; m_metrics alone supplies the widths.
    if (!m_measuring) {
        m_painter->setFont(font);
        m_painter->setPen(toQColor(m_style.textColour));
    }
}

// Width of the text in the current font, or 0 outside a pass, when there are no metrics.
int CHtmlDrawer::advance(const std::string& text) const
{
    return m_metrics ? m_metrics->horizontalAdvance(toQString(text)) : 0;
}

void CHtmlDrawer::SetStyleSheet(const char* text)
{
    // A null pointer brings back the default rules; an empty string counts as a sheet of its own.
    if (text)
        m_sheet.SetText(text);
    else
        m_sheet.LoadDefault();
}

// Inline layout -----------------------------------------------------------

void CHtmlDrawer::layoutInline(const std::string& run, const Box& rect, int& width, int& height)
{
    Inline state;
    state.rect = rect;
    state.y = rect.top;
    // The index of the first record is kept because the percentage step below has to go back over
    // all lines of this run.
    state.firstLine = m_lineIndex;
    // A line must be open before the first tag is handled, since tags such as a rule or an image
    // write to the current record.
    startLine(state);
    // The run is read as if wrapped in "<body>" and "</body>".
    handleTag(state, "body");
    scanRun(state, run);
    handleTag(state, "/body");
    // The last line ends with the text and not by wrapping, so it is not justified.
    if (state.placed)
        endLine(state, 1, false);
    else if (m_measuring && !m_lines.empty() && m_lineIndex == static_cast<int>(m_lines.size()) - 1)
        m_lines.pop_back(); // the line begun after the last break holds nothing
    width = state.width;
    if (m_measuring) {
        // A rule of a percentage counts that share of the run's width.
        const int base = width;
        // The widest line is known only now. With a base of 200, a line of 81 pixels that also
        // holds a 100 percent rule asks for 81 + 200 = 281, and the run grows to that.
        for (int i = state.firstLine; i < m_lineIndex && i < static_cast<int>(m_lines.size()); ++i) {
            if (m_lines[static_cast<std::size_t>(i)].percent > 0)
                width = std::max(width, Extent(static_cast<long long>(m_lines[static_cast<std::size_t>(i)].width) +
                                               MulDiv(base, m_lines[static_cast<std::size_t>(i)].percent, 100)));
        }
    }
    height = state.y - rect.top;
}

void CHtmlDrawer::scanRun(Inline& state, const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const std::size_t lt = text.find('<', i);
        const std::size_t pieceEnd = lt == std::string::npos ? n : lt;
        if (pieceEnd > i)
            placeText(state, text.substr(i, pieceEnd - i));
        if (lt == std::string::npos)
            break;
        // "<<" stands for a literal "<", and so does a "<" at the very end. "a<<b" is placed as
        // "a", "<" and "b".
        if (lt + 1 == n || text[lt + 1] == '<') {
            placeText(state, "<");
            i = lt + 2;
            continue;
        }
        const std::size_t gt = text.find('>', lt + 1);
        if (gt == std::string::npos) {
            // Scanning goes on right behind the "<", so what follows it is shown as plain text.
            i = lt + 1; // a "<" that opens no tag is dropped
            continue;
        }
        handleTag(state, text.substr(lt + 1, gt - lt - 1));
        i = gt + 1;
    }
}

void CHtmlDrawer::startLine(Inline& state)
{
    // Sets the cursor for a new line. Drawing shifts it by the alignment, which it can do only
    // because the line's full width was measured beforehand.
    state.x = state.rect.left;
    state.placed = false;
    state.extraLeft = 0;
    state.spacesLeft = 0;
    if (m_measuring) {
        // Each measured line appends its record, and m_lineIndex points to it until endLine moves
        // on.
        HtmlLine line;
        line.align = m_style.align;
        m_lines.push_back(line);
        m_lineIndex = static_cast<int>(m_lines.size()) - 1;
    } else {
        // Works on a copy, so that the share added below does not build up in the record from one
        // drawing to the next. A line without a record gets an empty one.
        state.line = m_lineIndex >= 0 && m_lineIndex < static_cast<int>(m_lines.size())
                         ? m_lines[static_cast<std::size_t>(m_lineIndex)]
                         : HtmlLine();
        const int rectWidth = state.rect.Width();
        // Percentage rules take their share of the real box: a width of 1 with 50 percent in a box
        // of 300 becomes 151, and centring then starts the line at (300 - 151) / 2 = 74.
        state.line.width =
            Extent(static_cast<long long>(state.line.width) + MulDiv(rectWidth, state.line.percent, 100));
        if (state.line.align == HtmlStyle::AlignCentre)
            state.x = state.rect.left + (rectWidth - state.line.width) / 2;
        else if (state.line.align == HtmlStyle::AlignRight)
            state.x = state.rect.left + rectWidth - state.line.width;
        else if (state.line.align == HtmlStyle::AlignJustify && state.line.justify) {
            // A line of 270 pixels in a box of 300 has 30 left to spread; with 5 blanks each one
            // grows by 6.
            state.extraLeft = std::max(0, rectWidth - state.line.width);
            state.spacesLeft = state.line.spaces;
        }
    }
    state.lineStartX = state.x;
}

// Closes the current line, moves down by its height and steps to the next record. It opens no new
// line: a caller that goes on placing things must call startLine next.
void CHtmlDrawer::endLine(Inline& state, int count, bool justify)
{
    int lineHeight = 0;
    if (m_measuring) {
        HtmlLine& line = m_lines[static_cast<std::size_t>(m_lineIndex)];
        // Text needs the largest ascent plus the largest descent, as these may come from different
        // fonts. Images and rules only ask for a total height.
        line.height = std::max(line.ascent + line.descent, line.other);
        // A line with nothing on it is as high as the current font, so repeated breaks leave
        // visible blank lines.
        if (line.height == 0)
            line.height = m_fontHeight;
        line.width = state.x - state.rect.left;
        // True only for a line that ended by wrapping. startLine spreads blanks on those lines
        // alone; a line ended by a break tag or by the end of the run keeps its normal gaps.
        line.justify = justify;
        state.width = std::max(state.width, line.width);
        lineHeight = line.height;
    } else {
        lineHeight = state.line.height;
        state.width = std::max(state.width, state.x - state.rect.left);
    }
    // A break with a count of 3 moves down three times the height of the line it ends, and a count
    // of 0 still moves once.
    state.y = Extent(static_cast<long long>(state.y) + static_cast<long long>(lineHeight) * std::max(1, count));
    ++m_lineIndex;
}

void CHtmlDrawer::placeText(Inline& state, const std::string& original)
{
    // Done before any measuring, since capitals and small letters differ in width.
    std::string piece = transformed(original, m_style.transform);
    const int fullWidth = state.rect.Width();
    while (!piece.empty()) {
        const int extent = advance(piece);
        const int spaceLeft = state.rect.right - state.x;
        // No wrapping without a width limit or in a box without width; otherwise the rest is
        // placed whole as soon as it fits.
        if (maxWidth == 0 || fullWidth <= 0 || extent <= spaceLeft) {
            placePart(state, piece);
            return;
        }
        // Break after one of the break characters, else (on an empty line)
        // between characters.
        std::size_t take = 0;
        // Searched from the end, so the first hit is the longest part that fits. With room for
        // just "one two" in "one two three", the blank at index 7 is found, take becomes 8, and
        // "three" is left over.
        for (std::size_t i = piece.size() - 1; i >= 1; --i) {
            if (isBreakCharacter(piece[i]) && advance(piece.substr(0, i)) <= spaceLeft) {
                take = i + 1;
                break;
            }
        }
        std::string part;
        std::string rest;
        if (take > 0) {
            // Blanks on both sides of the break are dropped, so they neither widen the finished
            // line nor indent the next one.
            part = trimTrailingBlanks(piece.substr(0, take));
            rest = trimLeadingBlanks(piece.substr(take));
        } else if (state.x == state.rect.left) {
            std::size_t fit = 0;
            for (std::size_t i = 1; i <= piece.size(); ++i) {
                // Cuts are tried only where a new character starts, or at the end of the piece.
                if (i < piece.size() && !startsCharacter(piece[i]))
                    continue;
                if (advance(piece.substr(0, i)) > spaceLeft)
                    break;
                fit = i;
            }
            // Not even one character fits. One is taken all the same, with all its bytes, since
            // otherwise the piece would never get shorter and the loop would not end.
            if (fit == 0) {
                fit = 1;
                while (fit < piece.size() && !startsCharacter(piece[fit]))
                    ++fit;
            }
            part = piece.substr(0, fit);
            rest = piece.substr(fit);
        } else {
            // Nothing fits behind what is already on the line, so the whole piece is tried again
            // on the next one.
            rest = piece;
        }
        if (!part.empty())
            placePart(state, part);
        endLine(state, 1, true);
        startLine(state);
        piece = rest;
    }
}

// Top edge of a text part on the line being drawn. It relies on the measured height and descent in
// state.line, so it is of use in the drawing pass only.
int CHtmlDrawer::partTop(const Inline& state, int height, int ascent) const
{
    const int lineTop = state.y;
    const int lineHeight = state.line.height;
    switch (m_style.valign) {
    case HtmlStyle::VAlignTop: return lineTop;
    case HtmlStyle::VAlignMiddle: return lineTop + (lineHeight - height) / 2;
    case HtmlStyle::VAlignBottom: return lineTop + lineHeight - ascent;
    default: return lineTop + lineHeight - ascent - state.line.descent;
    }
}

// Takes text that is to stay on the current line as it is. Measuring adds it to the line's record;
// drawing reads that record to position and paint it.
void CHtmlDrawer::placePart(Inline& state, const std::string& original)
{
    state.placed = true;
    if (m_measuring) {
        HtmlLine& line = m_lines[static_cast<std::size_t>(m_lineIndex)];
        // The count of blanks is what a justified line later divides its spare room by.
        line.spaces += static_cast<int>(std::count(original.begin(), original.end(), ' '));
        // Alignment belongs to the whole line, so the part placed last decides it.
        line.align = m_style.align;
        line.ascent = std::max(line.ascent, m_ascent);
        line.descent = std::max(line.descent, m_descent);
        state.x = Extent(static_cast<long long>(state.x) + advance(original));
        return;
    }
    std::string part = original;
    // The last part of a line is drawn without its trailing blank.
    if (endsWith(part, ' ') && state.x - state.lineStartX + advance(part) >= state.line.width)
        part.pop_back();
    const int top = partTop(state, m_fontHeight, m_ascent);
    drawPart(state, part, top);
}

void CHtmlDrawer::drawPart(Inline& state, const std::string& part, int top)
{
    const int startX = state.x;
    const QString text = toQString(part);
    // Stops being true once the blanks or the spare pixels of the line are used up; the text is
    // then drawn in one go.
    const bool justifying = state.spacesLeft > 0 && state.extraLeft > 0;
    const int extent = m_metrics->horizontalAdvance(text);
    if (m_style.opaque)
        m_painter->fillRect(QRect(state.x, top, extent, m_fontHeight), toQColor(m_style.backColour));
    if (!justifying) {
        m_painter->drawText(QPoint(state.x, top + m_ascent), text);
        state.x = Extent(static_cast<long long>(state.x) + extent);
    } else {
        // Each blank takes its share of the room still left on the line.
        const QStringList words = text.split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            if (!words[w].isEmpty()) {
                m_painter->drawText(QPoint(state.x, top + m_ascent), words[w]);
                state.x = Extent(static_cast<long long>(state.x) + m_metrics->horizontalAdvance(words[w]));
            }
            if (w + 1 < words.size()) {
                int extra = 0;
                if (state.spacesLeft > 0) {
                    // The share is worked out anew from what is left, so no pixel is lost to
                    // rounding: 10 pixels over 3 blanks are spread as 3, 3 and 4.
                    extra = state.extraLeft / state.spacesLeft;
                    state.extraLeft -= extra;
                    --state.spacesLeft;
                }
                state.x = Extent(static_cast<long long>(state.x) + m_metrics->horizontalAdvance(QLatin1Char(' ')) +
                                 extra);
            }
        }
    }
    if (m_style.overline) {
        const int thickness = m_style.fontWeight >= 700 ? 2 : 1;
        // Drawn after the text because only then is the end known, including the extra room of
        // justified blanks.
        m_painter->fillRect(QRect(startX, top, state.x - startX, thickness), toQColor(m_style.textColour));
    }
    if (m_style.linkKind != HtmlStyle::LinkNone) {
        // One area per drawn part. A link that runs over two lines or changes font inside has
        // several areas with the same number, and they become hot together.
        m_links.push_back(HtmlLinkArea{startX, top, state.x, top + m_fontHeight, m_style.linkKind, m_linkNumber,
                                       m_style.linkTarget});
    }
}

// Carries out one tag, given without its angle brackets. An opening tag saves the style, changes
// it or places something, then renews the font; a closing tag only restores the saved style.
void CHtmlDrawer::handleTag(Inline& state, const std::string& inner)
{
    const Tag tag = SplitTag(inner);
    const TagInfo info = LookupTag(tag.name);
    // Unknown tags leave no trace, neither in the output nor on the style stack.
    if (info.code == TagUnknown)
        return;
    if (tag.closing) {
        if (info.styleName) {
            popStyle(info.styleName);
            renewFont();
        }
        return;
    }
    // Saved before any change below, so that the closing tag brings back exactly the state in
    // front of this one.
    if (info.styleName)
        pushStyle(info.styleName);
    // Taken once before the attributes are read. Relative sizes in one tag thus refer to the font
    // in force before it, even if an earlier attribute has changed the height.
    const HtmlValueContext context = valueContext();
    // Reads a count written straight after the tag's name: "=3" gives 3, no "=" gives 1, and
    // negative numbers become 0.
    const auto readCount = [&]() {
        if (tag.attributes.empty() || tag.attributes[0] != '=')
            return 1;
        return std::max(0, htmlvalues::Size(tag.attributes.substr(1), 1, context));
    };
    switch (info.code) {
    // Doubles the weight up to 900: 400 becomes 800, and 700 stops at 900.
    case TagBold: m_style.fontWeight = std::min(900, m_style.fontWeight * 2); break;
    // This tag and the next two switch the property over, so italic inside italic text comes out
    // upright.
    case TagItalic: m_style.italic = !m_style.italic; break;
    case TagUnderline: m_style.underline = !m_style.underline; break;
    case TagStrikeout: m_style.strikeout = !m_style.strikeout; break;
    case TagFont:
        for (const auto& [name, value] : ParseAttributes(tag.attributes)) {
            if (name == "face") {
                if (!value.empty())
                    m_style.faceName = value;
            } else if (name == "size") {
                m_style.fontHeight = htmlvalues::Size(value, m_style.fontHeight, context, true);
            } else if (name == "color") {
                // A disabled drawer shows one colour throughout, whatever the markup asks for.
                m_style.textColour =
                    enabled ? htmlvalues::Colour(value, m_style.textColour, context) : disabledColour;
            } else if (name == "style") {
                bool minus = false;
                for (char c : value) {
                    if (c == '-') {
                        minus = true;
                        continue;
                    }
                    if (c == '+') {
                        minus = false;
                        continue;
                    }
                    // A minus counts for the next known letter only: "-bi" turns bold off and
                    // italic on.
                    const bool on = !minus;
                    switch (c) {
                    case 'b': m_style.fontWeight = on ? 700 : 400; break;
                    case 'i': m_style.italic = on; break;
                    case 'u': m_style.underline = on; break;
                    case 's': m_style.strikeout = on; break;
                    case 'o': m_style.overline = on; break;
                    default: continue; // a pending "-" stays
                    }
                    minus = false;
                }
            } else if (name == "weight") {
                m_style.fontWeight = htmlvalues::Weight(value);
            } else if (name == "bkgnd") {
                if (!enabled || value.empty() || value == "transparent") {
                    m_style.opaque = false;
                } else {
                    m_style.opaque = true;
                    m_style.backColour = htmlvalues::Colour(value, m_style.backColour, context);
                }
            }
        }
        break;
    case TagRule: placeRule(state, tag.attributes); break;
    case TagBreak:
        // A line ended by the markup is not justified.
        endLine(state, readCount(), false);
        startLine(state);
        break;
    case TagTab: {
        const int count = readCount();
        if (tabStep > 0) {
            const int left = state.rect.left;
            // Goes to the next multiple of tabStep from the left edge, even when already on one.
            // With a step of 40 and the cursor at 50, one tab leads to 80 and a count of 3 to 160.
            state.x = Extent(static_cast<long long>(left) + ((state.x - left) / tabStep + 1) * tabStep +
                             static_cast<long long>(tabStep) * std::max(0, count - 1));
            // Makes a line with only a tab on it count as used, so its record is kept.
            state.placed = true;
        }
        break;
    }
    case TagLeft: m_style.align = HtmlStyle::AlignLeft; break;
    case TagCentre: m_style.align = HtmlStyle::AlignCentre; break;
    case TagRight: m_style.align = HtmlStyle::AlignRight; break;
    case TagJustify: m_style.align = HtmlStyle::AlignJustify; break;
    case TagBaseline: m_style.valign = HtmlStyle::VAlignBaseline; break;
    case TagTop: m_style.valign = HtmlStyle::VAlignTop; break;
    case TagMiddle: m_style.valign = HtmlStyle::VAlignMiddle; break;
    case TagBottom: m_style.valign = HtmlStyle::VAlignBottom; break;
    case TagBitmap:
    case TagIcon:
    case TagImageList: placeImage(state, info.code, tag.attributes); break;
    case TagString: {
        int number = 0;
        for (const auto& [name, value] : ParseAttributes(tag.attributes)) {
            if (name == "idres" || name == "iddll")
                number = htmlvalues::Length(value, 0, context);
        }
        const std::string text = ResourceTextPart(number, 0);
        // Placed as one part, so this text is not wrapped and keeps its case.
        if (!text.empty())
            placePart(state, text);
        break;
    }
    case TagSheetRule: applyRule(tag.name); break;
    case TagSpan:
        for (const auto& [name, value] : ParseAttributes(tag.attributes)) {
            if (name == "class")
                applyRule("." + value);
        }
        break;
    case TagLink:
        // A link without "href" or "msg" stays a message link with an empty target. It still gets
        // a number and hover style, but ActivateLink does nothing for it.
        m_style.linkKind = HtmlStyle::LinkMessage;
        m_style.linkTarget.clear();
        for (const auto& [name, value] : ParseAttributes(tag.attributes)) {
            if (name == "href") {
                m_style.linkKind = HtmlStyle::LinkShell;
                m_style.linkTarget = value;
            } else if (name == "msg") {
                m_style.linkKind = HtmlStyle::LinkMessage;
                m_style.linkTarget = value;
            }
        }
        // Counted before the rule is chosen, as the comparison with the hot link needs this link's
        // own number.
        ++m_linkNumber;
        applyRule(m_linkNumber == m_hotLink ? "a:hover" : "a:link");
        break;
    default: break;
    }
    // Comes after the switch, so that it picks up whatever the tag has changed.
    if (info.styleName)
        renewFont();
}

void CHtmlDrawer::placeRule(Inline& state, const std::string& attributes)
{
    // The "hr" rule is applied to a copy, so its settings do not spill over to the text that
    // follows.
    HtmlStyle rule = m_style;
    rule.borderWidth = 1;
    m_sheet.Apply("hr", rule, valueContext());
    HtmlValueContext context = valueContext();
    int width = 100;
    bool percent = true;
    int thickness = rule.borderWidth;
    uint32_t colour = enabled ? rule.textColour : disabledColour;
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == "width") {
            width = htmlvalues::Size(value, 100, context);
            // A width without "%" is in pixels. With no width attribute the rule keeps the
            // starting value of 100 percent.
            percent = endsWith(value, '%');
        } else if (name == "size") {
            thickness = htmlvalues::Size(value, rule.borderWidth, context);
        } else if (name == "color") {
            colour = enabled ? htmlvalues::Colour(value, rule.textColour, context) : disabledColour;
        }
    }
    state.placed = true;
    if (m_measuring) {
        HtmlLine& line = m_lines[static_cast<std::size_t>(m_lineIndex)];
        if (percent) {
            // The share cannot be turned into pixels while measuring, as the final width is still
            // open. It is noted in the record, and the cursor moves by one pixel only.
            line.percent = Extent(static_cast<long long>(line.percent) + width);
            state.x = Extent(state.x + 1LL);
        } else {
            state.x = Extent(static_cast<long long>(state.x) + width);
        }
        // Leaves about four pixels free above and below: a rule of thickness 1 asks for a line
        // height of 9.
        line.other = std::max(line.other, thickness + 8);
        return;
    }
    const int length = percent ? MulDiv(state.rect.Width(), width, 100) : width;
    const int middle = state.y + state.line.height / 2;
    // Both end points belong to the line, hence length - 1.
    if (length > 0 && thickness > 0)
        CDrawManager::PaintStraightLine(*m_painter, QPoint(state.x, middle), QPoint(state.x + length - 1, middle),
                                        colour, CDrawManager::PenSolid, thickness);
    state.x = Extent(static_cast<long long>(state.x) + length);
}

// Handles bitmaps, icons and cells of an image list. Both passes go through the same steps up to
// the size of the box, so that they wrap at the same place; only then does measuring leave and
// drawing paint.
void CHtmlDrawer::placeImage(Inline& state, int code, const std::string& attributes)
{
    const HtmlValueContext context = valueContext();
    int index = 0;
    int idres = 0;
    int iddll = 0;
    uint32_t handle = 0;
    std::string file;
    std::string srcdll;
    int cx = 0;
    int cy = 0;
    int width = 100;
    int height = 100;
    bool widthPercent = true;
    bool heightPercent = true;
    int speed = 0;
    const bool shadowPossible = shadowOffset.x() != 0 || shadowOffset.y() != 0;
    int style = 0;
    int hotStyle = 0;
    bool useMask = false;
    uint32_t maskColour = 0xFF00FF;
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == "index") index = htmlvalues::Length(value, index, context);
        else if (name == "idres") idres = htmlvalues::Length(value, idres, context);
        else if (name == "iddll") iddll = htmlvalues::Length(value, iddll, context);
        else if (name == "handle") handle = static_cast<uint32_t>(htmlvalues::Length(value, 0, context));
        else if (name == "cx") cx = htmlvalues::Size(value, cx, context);
        else if (name == "cy") cy = htmlvalues::Size(value, cy, context);
        else if (name == "speed") speed = htmlvalues::Length(value, speed, context);
        else if (name == "file") { if (!value.empty()) file = value; }
        else if (name == "srcdll") { if (!value.empty()) srcdll = value; }
        else if (name == "mask") {
            maskColour = htmlvalues::Colour(value, maskColour, context);
            useMask = true;
        } else if (name == "style") {
            // Sets both states, so an image without a "hotstyle" looks the same when its link is
            // hot.
            style = hotStyle = imageEffects(value, shadowPossible, shadowGradient);
        } else if (name == "hotstyle") {
            hotStyle = imageEffects(value, shadowPossible, shadowGradient);
        } else if (name == "width") {
            width = htmlvalues::Size(value, 100, context);
            // A bare number is in pixels; a value with "%" or an empty one scales the natural
            // size.
            widthPercent = endsWith(value, '%') || value.empty();
        } else if (name == "height") {
            height = htmlvalues::Size(value, 100, context);
            heightPercent = endsWith(value, '%') || value.empty();
        }
    }
    // Sources, first match wins; "iddll" names a module resource, which has
    // no counterpart here.
    QImage bitmap;
    QIcon icon;
    if (idres != 0) {
        const QString path = QStringLiteral(":/scriptel/%1").arg(idres);
        if (code == TagIcon)
            icon = QIcon(path);
        else
            bitmap = QImage(path);
    } else if (!file.empty()) {
        if (code == TagIcon)
            icon = QIcon(toQString(file));
        else
            bitmap = QImage(toQString(file));
    } else if (iddll != 0) {
        // Nothing to load.
    } else if (handle != 0) {
        if (code == TagIcon)
            icon = HtmlImageHandles::Icon(handle);
        else
            bitmap = HtmlImageHandles::Image(handle);
    }

    int drawWidth = 0;
    int drawHeight = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int cells = 0;
    if (code == TagBitmap) {
        // An image that cannot be loaded takes no room, in either pass.
        if (bitmap.isNull())
            return;
        // At 50 percent a bitmap 64 pixels wide is drawn 32 wide.
        drawWidth = widthPercent ? MulDiv(bitmap.width(), width, 100) : width;
        drawHeight = heightPercent ? MulDiv(bitmap.height(), height, 100) : height;
    } else if (code == TagIcon) {
        if (icon.isNull())
            return;
        constexpr int kSystemIcon = 32;
        const QSize requested(widthPercent ? MulDiv(kSystemIcon, width, 100) : width,
                              heightPercent ? MulDiv(kSystemIcon, height, 100) : height);
        // An icon may have nothing as large as requested; the size it can really supply is used
        // for the layout.
        const QSize actual = icon.actualSize(requested);
        drawWidth = actual.width();
        drawHeight = actual.height();
    } else {
        if (bitmap.isNull())
            return;
        cellWidth = cx;
        cellHeight = cy;
        // Without a cell size the cells are squares of the shorter side: an image of 64 by 16
        // holds four cells of 16 by 16. If just one side is given, it counts for both.
        if (cellWidth == 0 && cellHeight == 0)
            cellWidth = cellHeight = std::min(bitmap.width(), bitmap.height());
        else if (cellWidth == 0)
            cellWidth = cellHeight;
        else if (cellHeight == 0)
            cellHeight = cellWidth;
        if (cellWidth <= 0 || cellHeight <= 0)
            return;
        cells = (bitmap.width() / cellWidth) * (bitmap.height() / cellHeight);
        // Only measuring creates the record, starting at the given index. Drawing must not add to
        // the list, as it runs many times per measurement.
        if (speed != 0 && m_measuring)
            m_animations.push_back(HtmlAnimation{index, cells, 0, speed});
        if (speed != 0) {
            // Counted in both passes, so the n-th animated image finds the n-th record and draws
            // the frame that AdvanceAnimation has reached.
            ++m_animationIndex;
            if (!m_measuring && m_animationIndex < static_cast<int>(m_animations.size()))
                index = m_animations[static_cast<std::size_t>(m_animationIndex)].frame;
        }
        // Cells are numbered from 0, so with four cells 3 is the last valid index.
        if (index < 0 || index >= cells)
            return;
        drawWidth = widthPercent ? MulDiv(cellWidth, width, 100) : width;
        drawHeight = heightPercent ? MulDiv(cellHeight, height, 100) : height;
    }
    if (drawWidth <= 0 || drawHeight <= 0)
        return;
    // A percentage of a large bitmap is held as a size given in pixels is.
    drawWidth = std::min(drawWidth, htmlvalues::kMaxSize);
    drawHeight = std::min(drawHeight, htmlvalues::kMaxSize);

    // Room for the shadow is kept if either state has one. An image that gains its shadow only
    // when hot then does not push the rest of the line aside.
    const bool shadowBox = ((style | hotStyle) & kShadowEffects) != 0;
    const int boxWidth = drawWidth + (shadowBox ? shadowOffset.x() : 0);
    const int boxHeight = drawHeight + (shadowBox ? shadowOffset.y() : 0);
    // Too wide for the rest of the line, so it moves to the next one. At the left edge it stays,
    // since a new line would offer no more room.
    if (maxWidth != 0 && state.rect.Width() > 0 && boxWidth > state.rect.right - state.x &&
        state.x != state.rect.left) {
        endLine(state, 1, true);
        startLine(state);
    }
    state.placed = true;
    if (m_measuring) {
        HtmlLine& line = m_lines[static_cast<std::size_t>(m_lineIndex)];
        // Counts towards the line height as a whole and leaves the text's ascent and descent as
        // they are.
        line.other = std::max(line.other, boxHeight);
        state.x = Extent(static_cast<long long>(state.x) + boxWidth);
        return;
    }
    int top = state.y;
    switch (m_style.valign) {
    case HtmlStyle::VAlignTop: break;
    case HtmlStyle::VAlignMiddle: top += (state.line.height - boxHeight) / 2; break;
    case HtmlStyle::VAlignBottom: top += state.line.height - boxHeight; break;
    default: top += state.line.height - state.line.descent - boxHeight; break;
    }
    const bool linkOpen = m_style.linkKind != HtmlStyle::LinkNone;
    if (linkOpen) {
        m_links.push_back(HtmlLinkArea{state.x, top, state.x + boxWidth, top + boxHeight, m_style.linkKind,
                                       m_linkNumber, m_style.linkTarget});
    }
    // The hot look is used only inside a link, and only while that link is the one under the
    // cursor.
    int effects = linkOpen && m_linkNumber == m_hotLink ? hotStyle : style;
    uint32_t colour = shadowColour;
    if (!enabled) {
        // A disabled image keeps its shadow, but the other effects give way to a silhouette in the
        // disabled colour.
        effects = (effects & kShadowEffects) | CDrawManager::EffectSilhouette;
        colour = disabledColour;
    }
    const QPoint position(state.x, top);
    const int windowWidth = shadowSoftness.width();
    const int windowHeight = shadowSoftness.height();
    if (code == TagBitmap) {
        m_drawManager.PaintBitmapImage(*m_painter, position, drawWidth, drawHeight, bitmap, useMask, maskColour,
                                       effects, shadowBox, shadowOffset, windowWidth, windowHeight, colour);
    } else if (code == TagIcon) {
        m_drawManager.PaintIconImage(*m_painter, position, drawWidth, drawHeight, icon, effects, shadowBox,
                                     shadowOffset, windowWidth, windowHeight, colour);
    } else {
        m_drawManager.PaintListCell(*m_painter, position, drawWidth, drawHeight, bitmap, index, cellWidth,
                                    cellHeight, useMask, maskColour, effects, shadowBox, shadowOffset, windowWidth,
                                    windowHeight, colour);
    }
    state.x = Extent(static_cast<long long>(state.x) + boxWidth);
}

// Links and animation -----------------------------------------------------

void CHtmlDrawer::notifyHover()
{
    if (m_hoverNotify)
        m_hoverNotify(m_hotLink);
}

// Looks the point up in the areas left by the last Draw, updates the hot link and reports a
// change. The result is true only over a link that has a target.
bool CHtmlDrawer::HitTestCursor(QPoint point)
{
    for (const HtmlLinkArea& area : m_links) {
        if (!area.Contains(point.x(), point.y()))
            continue;
        // Reported on a change only, so moving about within one link, even across its areas,
        // raises no further calls.
        if (area.number != m_hotLink) {
            m_hotLink = area.number;
            notifyHover();
        }
        return !area.target.empty();
    }
    // -2 means that no link is hot. It differs from -1, which m_linkNumber holds before the first
    // link of a pass.
    if (m_hotLink != -2) {
        m_hotLink = -2;
        notifyHover();
    }
    return false;
}

void CHtmlDrawer::ClickAt(QPoint point)
{
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i].Contains(point.x(), point.y())) {
            ActivateLink(static_cast<int>(i));
            return;
        }
    }
}

// The position is an index into m_links, not a link number, as one link may own several areas. Out
// of range, or without a target, the result is 0.
int CHtmlDrawer::ActivateLink(int position)
{
    if (position < 0 || position >= static_cast<int>(m_links.size()))
        return 0;
    // A copy, because the opener or the message handler may bring about a new drawing, which
    // clears m_links.
    const HtmlLinkArea area = m_links[static_cast<std::size_t>(position)];
    if (area.target.empty())
        return 0;
    if (area.kind == HtmlStyle::LinkShell)
        return OpenLink(area.target);
    if (area.kind == HtmlStyle::LinkMessage && m_messageNotify)
        m_messageNotify(area.target);
    // Message links return 0 even when the handler was called; other results come from OpenLink
    // alone.
    return 0;
}

int CHtmlDrawer::OpenLink(const std::string& target, int /*showCommand*/)
{
    // Only what cannot start a program is handed on: web and mail
    // addresses, and local pages that exist.
    constexpr int kOpened = 42;
    constexpr int kRefused = 2; // file not found
    const QString text = toQString(target).trimmed();
    if (text.isEmpty())
        return kRefused;
    // Strict mode rejects malformed addresses instead of repairing them.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    QUrl toOpen;
    // The host must be present, so a bare "http:" is refused.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty()) {
        toOpen = url;
    } else if (url.isValid() && scheme == QLatin1String("mailto") && !url.path().isEmpty()) {
        toOpen = url;
    } else {
        QString path;
        if (scheme == QLatin1String("file"))
            path = url.toLocalFile();
        else if (scheme.isEmpty())
            path = text;
        const QFileInfo info(path);
        const QString suffix = info.suffix().toLower();
        // The file has to exist, and its ending is compared without regard to case. The address is
        // then built from the absolute path.
        if (!path.isEmpty() && info.isFile() && (suffix == QLatin1String("htm") || suffix == QLatin1String("html")))
            toOpen = QUrl::fromLocalFile(info.absoluteFilePath());
    }
    if (toOpen.isEmpty() || !m_opener)
        return kRefused;
    // A failure reported by the opener gives the same result as a target that was refused.
    return m_opener(toOpen) ? kOpened : kRefused;
}

// Meant to be called once per clock tick. True means that at least one image has a new frame,
// which shows up with the next Draw; no new Measure is needed.
bool CHtmlDrawer::AdvanceAnimation()
{
    bool changed = false;
    for (HtmlAnimation& animation : m_animations) {
        // Without cells the remainder below would divide by zero.
        if (animation.frames < 1)
            continue;
        // With 3 ticks per frame, the frame changes on every third call and returns to 0 after the
        // last cell.
        if (++animation.ticks >= animation.ticksPerFrame) {
            animation.frame = (animation.frame + 1) % animation.frames;
            animation.ticks = 0;
            changed = true;
        }
    }
    return changed;
}

// Gives no text for any number, so a string tag that gets this result places nothing.
std::string CHtmlDrawer::ResourceTextPart(int /*number*/, int /*part*/)
{
    return {};
}

} // namespace scriptel

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/PostScriptPlotDriver.h"

#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"

#include <cstring>

namespace {

// PostScript points per inch of the text size.
constexpr double kFontScale = 1.3618;

} // namespace

// Turns the queued drawing operations into a PostScript page, all of it when close is called. open
// only prepares the file and resets position and origin. close first settles texts, clipping and
// page extent, then empties the queue in order, translating each operation. Lines gather in one
// PostScript path, which is stroked before a change of pen, colour or font and before a text.
// Coordinates stay in inches and are scaled by the inch operator defined at the top of the output.
PostScriptPlotDriver::PostScriptPlotDriver() = default;

PostScriptPlotDriver::~PostScriptPlotDriver() = default;

GeoStream* PostScriptPlotDriver::createInstance() const
{
    return new PostScriptPlotDriver();
}

void PostScriptPlotDriver::serialize(std::iostream*, bool, bool) {}

bool PostScriptPlotDriver::open(std::string path)
{
    m_fileName = path;
    m_positionX = m_positionY = 0;
    resetOrigin();
    return m_output.open(path);
}

std::string PostScriptPlotDriver::escapeText(const std::string& text)
{
    std::string out;
    for (const char ch : platform::utf8ToCp1252(text)) {
        const auto c = static_cast<unsigned char>(ch);
        // Parentheses delimit a PostScript string and the backslash starts an escape, so all three
        // need a backslash before them.
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c > 0x7E) {
            // Always three octal digits, so that a digit following in the text is not read as part
            // of the code: é is 0xE9 in code page 1252 and becomes \351.
            out += platform::formatClassic("\\%03o", static_cast<unsigned>(c));
        } else {
            out += ch;
        }
    }
    return out;
}

std::string PostScriptPlotDriver::fontName(const std::string& font)
{
    std::string out;
    for (const char ch : font) {
        const auto c = static_cast<unsigned char>(ch);
        // Blanks and delimiters would end the PostScript name early, so they are left out:
        // "Courier New" becomes CourierNew.
        if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%", ch))
            out += ch;
    }
    return out.empty() ? std::string("Arial") : out;
}

void PostScriptPlotDriver::close()
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    // Has to run before the loop below, which has no case for spanned texts and would skip them;
    // this call replaces them with operations it can draw.
    processWriting();
    processClipping(&xmin, &xmax, &ymin, &ymax);
    processMoving(xmin, ymin);
    const double width = xmax - xmin, height = ymax - ymin;

    std::ostream& out = m_output.stream();
    out << "/inch {72 mul} def\n";
    out << "<< /PageSize [" << width << " inch " << height << " inch] >> setpagedevice\n";
    out << "0 setlinecap\n1 setlinejoin\n[ ] 0 setdash\n1 setlinewidth\n0 0 0 setrgbcolor\n";

    bool pathOpen = false;
    bool penVisible = true;
    short alignment = 1;
    double moveX = 0, moveY = 0;
    // PostScript applies colour, width and dashes when a path is stroked, not when it is built.
    // Without this call before a change, lines already queued would take on the new settings.
    auto flush = [&] {
        if (pathOpen && penVisible) {
            out << "stroke\n";
            pathOpen = false;
        }
    };
    while (!m_operations.empty()) {
        // Copied because pop_front destroys the element. The queue is empty once the page is
        // written.
        const Operation op = m_operations.front();
        m_operations.pop_front();
        const double x = op.value[0], y = op.value[1];
        switch (op.code) {
        case kClippingArea:
            flush();
            out << "initclip\n";
            // rectclip wants a corner, a width and a height, while the operation holds two
            // corners: 1, 1, 4, 3 becomes 1 1 3 2. The initclip before it is needed because a new
            // clip only narrows the current one.
            out << op.value[0] << " inch " << op.value[1] << " inch " << op.value[2] - op.value[0] << " inch "
                << op.value[3] - op.value[1] << " inch rectclip\n";
            break;
        case kClearClipping: out << "initclip\n"; break;
        case kPenThickness:
            flush();
            out << op.param << " setlinewidth\n";
            break;
        case kPenStyle:
            flush();
            // Must come after flush, which strokes only while the pen is visible. Style 0 alone
            // hides it; moves and lines are then still written but not stroked, and the next
            // newpath discards them.
            penVisible = true;
            if (op.param == 1)
                out << "[] 0 setdash\n";
            else if (op.param == 2)
                out << "[1 1] 0 setdash\n";
            else if (op.param == 3)
                out << "[3 3] 0 setdash\n";
            else if (op.param == 0)
                penVisible = false;
            break;
        case kPenColor:
            flush();
            out << op.r / 255.0 << " " << op.g / 255.0 << " " << op.b / 255.0 << " setrgbcolor\n";
            break;
        case kTextFormat:
            flush();
            out << "/" << fontName(op.text) << " findfont\n";
            // A text size of 0.1 gives a font of 0.13618 inch, about 9.8 points.
            out << op.value[6] * kFontScale << " inch scalefont\n";
            out << "setfont\n";
            // Text operations queued after this one carry no alignment of their own and use this
            // value.
            alignment = op.param;
            break;
        case kMoveTo:
            if (!pathOpen && penVisible) {
                out << "newpath\n";
                pathOpen = true;
            }
            out << x << " inch " << y << " inch moveto\n";
            moveX = x;
            moveY = y;
            break;
        case kLineTo:
            if (!pathOpen && penVisible) {
                out << "newpath\n";
                pathOpen = true;
                // stroke clears the path along with its current point, and lineto fails without
                // one.
                out << moveX << " inch " << moveY << " inch moveto\n";
            }
            out << x << " inch " << y << " inch lineto\n";
            break;
        case kText: {
            // The newpath written for the text would otherwise discard lines not yet stroked.
            flush();
            const double angle = op.value[2];
            if (angle == 0) {
                out << "newpath\n" << x << " inch " << y << " inch moveto\n";
            } else {
                out << x << " inch " << y << " inch translate\n" << angle << " rotate\n";
                out << "newpath\n0 inch 0 inch moveto\n";
            }
            const std::string text = "(" + escapeText(op.text);
            // The text's own width is measured by the interpreter and the start moved back by half
            // or all of it: a width of 40 points gives -20 for alignment 2 and -40 for 3. In
            // rotated axes this shift follows the text direction.
            if (alignment == 1)
                out << text << ") show\n";
            else if (alignment == 2)
                out << text << ") dup stringwidth pop 2 div neg 0 rmoveto show\n";
            else if (alignment == 3)
                out << text << ") dup stringwidth pop 1 div neg 0 rmoveto show\n";
            // Undoes the rotation first and the translation second, the reverse of how they were
            // applied, so that later operations find the page axes again.
            if (angle != 0)
                out << -angle << " rotate\n" << -x << " inch " << -y << " inch translate\n";
            break;
        }
        default: break;
        }
    }
    if (pathOpen)
        out << "stroke\n";
    out << "showpage\n";
    m_output.close();
}

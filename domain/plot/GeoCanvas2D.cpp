// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/GeoCanvas2D.h"

#include "domain/geometry/GeoPolyLine.h"

#include <algorithm>

namespace {

// Records drawing calls as a queue of operations and rewrites that queue before output. The style
// setters and the 2-D moves and lines build Operation values and hand them to pack, which appends
// them or overwrites an earlier one. Clipping areas are queued too, so an area affects what is
// drawn after it, and the cutting is done later, when processClipping walks the queue.
// processMoving then shifts the surviving points by an offset, usually taken from the extents that
// processClipping returns, so clipping has to run first.
GeoCanvas2D::Operation operation(short code)
{
    GeoCanvas2D::Operation op;
    op.code = code;
    return op;
}

GeoCanvas2D::Operation colourOperation(short code, short red, short green, short blue)
{
    GeoCanvas2D::Operation op = operation(code);
    op.r = red;
    op.g = green;
    op.b = blue;
    return op;
}

GeoCanvas2D::Operation styleOperation(short code, short param)
{
    GeoCanvas2D::Operation op = operation(code);
    op.param = param;
    return op;
}

GeoCanvas2D::Operation pointOperation(short code, double x, double y)
{
    GeoCanvas2D::Operation op = operation(code);
    op.value[0] = x;
    op.value[1] = y;
    return op;
}

// The components of a colour 0x00BBGGRR.
short red(long colour) { return static_cast<short>(colour & 0xFF); }
// For 0x00336699 the three functions give red 153, green 102 and blue 51; bits above the lowest 24
// are ignored.
short green(long colour) { return static_cast<short>((colour >> 8) & 0xFF); }
short blue(long colour) { return static_cast<short>((colour >> 16) & 0xFF); }

} // namespace

// The four calls build the stroke font. initndx takes its ranges from the static glyph tables, not
// from the strokes the other three store, so their order does not matter.
GeoCanvas2D::GeoCanvas2D()
{
    initndx();
    initmaj();
    initmin();
    initsymb();
}

GeoCanvas2D::~GeoCanvas2D() = default;

// Keeps the path and reports success without touching m_output; CalCompPlotDriver::open opens the
// stream itself.
bool GeoCanvas2D::open(std::string path)
{
    m_fileName = std::move(path);
    return true;
}

void GeoCanvas2D::close()
{
    m_output.close();
}

void GeoCanvas2D::reset()
{
    m_positionX = m_positionY = 0;
    m_originX = m_originY = 0;
    for (double& c : m_clip)
        c = 0;
    setBrushStyle(0);
    setPenStyle(1);
    setBrushColor(0, 0, 0);
    setPenColor(0, 0, 0);
    setPenThickness(1);
    m_operations.clear();
}

// Adds to the current origin: (1, 1) followed by (2, 0) gives (3, 1). Call resetOrigin first to
// set an absolute one.
void GeoCanvas2D::setOrigin(double x, double y)
{
    m_originX += x;
    m_originY += y;
}

void GeoCanvas2D::resetOrigin()
{
    m_originX = m_originY = 0;
}

void GeoCanvas2D::getOrigin(double* x, double* y) const
{
    *x = m_originX;
    *y = m_originY;
}

void GeoCanvas2D::getPosition(double* x, double* y) const
{
    *x = m_positionX;
    *y = m_positionY;
}

// The origin is added at the time of the call, so a later setOrigin does not move the area. m_clip
// is ordered x1, x2, y1, y2, but the operation stores two corners, x1, y1, x2, y2, and
// processClipping and processMoving rely on that layout.
void GeoCanvas2D::setClippingArea(double x1, double x2, double y1, double y2)
{
    m_clip[0] = x1 + m_originX;
    m_clip[1] = x2 + m_originX;
    m_clip[2] = y1 + m_originY;
    m_clip[3] = y2 + m_originY;
    Operation op = operation(kClippingArea);
    op.value[0] = m_clip[0];
    op.value[1] = m_clip[2];
    op.value[2] = m_clip[1];
    op.value[3] = m_clip[3];
    pack(op);
}

// m_clip is left alone, so getClippingArea still returns the last area set.
void GeoCanvas2D::clearClippingArea()
{
    pack(operation(kClearClipping));
}

void GeoCanvas2D::getClippingArea(double* x1, double* x2, double* y1, double* y2) const
{
    *x1 = m_clip[0];
    *x2 = m_clip[1];
    *y1 = m_clip[2];
    *y2 = m_clip[3];
}

void GeoCanvas2D::setBrushStyle(short style)
{
    pack(styleOperation(kBrushStyle, style));
}

void GeoCanvas2D::setBrushColor(long colour)
{
    setBrushColor(red(colour), green(colour), blue(colour));
}

void GeoCanvas2D::setBrushColor(short r, short g, short b)
{
    pack(colourOperation(kBrushColor, r, g, b));
}

void GeoCanvas2D::setPenThickness(short thickness)
{
    pack(styleOperation(kPenThickness, thickness));
}

void GeoCanvas2D::setPenStyle(short style)
{
    pack(styleOperation(kPenStyle, style));
}

void GeoCanvas2D::setPenColor(long colour)
{
    setPenColor(red(colour), green(colour), blue(colour));
}

void GeoCanvas2D::setPenColor(short r, short g, short b)
{
    pack(colourOperation(kPenColor, r, g, b));
}

void GeoCanvas2D::startPolygon()
{
    pack(operation(kStartPolygon));
}

void GeoCanvas2D::closePolygon()
{
    pack(operation(kClosePolygon));
}

void GeoCanvas2D::lineTo(double x, double y)
{
    packPoint(kLineTo, x, y);
}

void GeoCanvas2D::moveTo(double x, double y)
{
    packPoint(kMoveTo, x, y);
}

// The position is kept as given; the queued point carries the origin.
void GeoCanvas2D::packPoint(short code, double x, double y)
{
    m_positionX = x;
    m_positionY = y;
    if (m_applyOrigin) {
        x += m_originX;
        y += m_originY;
    }
    pack(pointOperation(code, x, y));
}

// Five points, the last closing the outline: (1, 2, 3, 4) runs through (1,2), (4,2), (4,6), (1,6)
// and back to (1,2), where the position stays.
void GeoCanvas2D::rectangle(double x, double y, double width, double height)
{
    moveTo(x, y);
    lineTo(x + width, y);
    lineTo(x + width, y + height);
    lineTo(x, y + height);
    lineTo(x, y);
}

// Tags -1, 5, 5, 7 give a move, colour 5, two lines, colour 7 and a line. A first point tagged 0
// or more is joined by a line to wherever the pen was before the call.
void GeoCanvas2D::draw2D(const GeoPolyLine& line, bool useColours)
{
    if (line.empty())
        return;
    long tag = 0;
    line.getPoint(0L, nullptr, nullptr, nullptr, &tag);
    // A negative tag marks a move, not a colour: the pen keeps its colour
    // until the first tag of 0 or more.
    long current = tag;
    if (useColours && tag >= 0)
        setPenColor(current);
    for (long i = 0; i < line.size(); ++i) {
        double x = 0, y = 0;
        tag = 0;
        line.getPoint(i, &x, &y, nullptr, &tag);
        if (useColours && tag >= 0 && tag != current) {
            setPenColor(tag);
            current = tag;
        }
        if (tag < 0)
            moveTo(x, y);
        else
            lineTo(x, y);
    }
}

void GeoCanvas2D::spannedTextGroupBegin()
{
    pack(operation(kSpannedGroupBegin));
}

void GeoCanvas2D::spannedTextGroupEnd()
{
    pack(operation(kSpannedGroupEnd));
}

void GeoCanvas2D::useLegacyFont(bool legacy)
{
    m_legacyFont = legacy ? 1 : 0;
}

void GeoCanvas2D::setTextSize(double size)
{
    m_textSize = size;
}

double GeoCanvas2D::getTextSize() const
{
    return m_textSize;
}

// State changes, polygon brackets and moves (codes 10 to 200) replace an
// operation of the same code found among the last entries when no drawing
// (a code above 200) lies between: a run of state changes keeps only the
// last of each kind and consecutive moves collapse. Only the last five
// entries are searched once the queue holds ten or more.
void GeoCanvas2D::pack(const Operation& op)
{
    // While a group is active its operations gather in a queue of their own, and the search for a
    // replaceable entry stays inside that queue.
    std::deque<Operation>& queue = m_groupActive ? m_temporary : m_operations;
    if (op.code >= kBrushStyle && op.code <= kMoveTo) {
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(queue.size());
        // With 12 entries the search covers indexes 11 down to 7; with 9 it may go back to index
        // 0.
        const std::ptrdiff_t lowest = n >= 10 ? n - 5 : 0;
        for (std::ptrdiff_t i = n - 1; i >= lowest; --i) {
            Operation& queued = queue[static_cast<std::size_t>(i)];
            if (queued.code > kMoveTo)
                break;
            if (queued.code == op.code) {
                // The new operation takes the old one's slot, so it also lands ahead of state
                // changes queued between the two.
                queued = op;
                return;
            }
        }
    }
    queue.push_back(op);
}

// Tests a segment against one border. p is the direction towards the outside and q the start's
// distance inside. Negative p means the segment is coming in, so t0 may rise; positive p means it
// is going out, so t1 may fall. With p of 0 it runs parallel and passes unless q is negative.
// False means that no part remains.
bool GeoCanvas2D::clipTest(double p, double q, double* t0, double* t1)
{
    if (p < 0) {
        const double r = q / p;
        if (r > *t1)
            return false;
        if (r > *t0)
            *t0 = r;
    } else if (p > 0) {
        const double r = q / p;
        if (r < *t0)
            return false;
        if (r < *t1)
            *t1 = r;
    } else if (q < 0) {
        return false;
    }
    return true;
}

// Cuts the segment to the window and reports in code which ends survived: 2 for the start plus 1
// for the end, or -1, with the ends untouched, when nothing is inside. From (-5,5) to (5,5) in a 0
// to 10 window, t0 becomes 0.5, the start moves to (0,5) and code is 1.
void GeoCanvas2D::clipLine(double* x0, double* y0, double* x1, double* y1, double xmin, double xmax, double ymin,
                           double ymax, int* code) const
{
    double t0 = 0, t1 = 1;
    const double dx = *x1 - *x0;
    const double dy = *y1 - *y0;
    if (!clipTest(-dx, *x0 - xmin, &t0, &t1) || !clipTest(dx, xmax - *x0, &t0, &t1)
        || !clipTest(-dy, *y0 - ymin, &t0, &t1) || !clipTest(dy, ymax - *y0, &t0, &t1)) {
        *code = -1;
        return;
    }
    const double sx = *x0, sy = *y0;
    if (t1 < 1) {
        *x1 = sx + t1 * dx;
        *y1 = sy + t1 * dy;
    }
    if (t0 > 0) {
        *x0 = sx + t0 * dx;
        *y0 = sy + t0 * dy;
    }
    *code = (t0 > 0 ? 0 : 2) + (t1 < 1 ? 0 : 1);
}

// Returns true when the point is outside. Only the coordinate that is out gets written, so callers
// must preset nx and ny: x = 12 in 0 to 10 sets nx to 10 and leaves ny alone when y fits.
bool GeoCanvas2D::clipPoint(double x, double y, double& xmin, double& xmax, double& ymin, double& ymax, double* nx,
                            double* ny) const
{
    const bool outsideX = x < xmin || x > xmax;
    const bool outsideY = y < ymin || y > ymax;
    if (!outsideX && !outsideY)
        return false;
    if (outsideX && nx)
        *nx = x < xmin ? xmin : xmax;
    if (outsideY && ny)
        *ny = y < ymin ? ymin : ymax;
    return true;
}

// One pass that builds the clipped queue anew (inserting into the middle
// of a long queue would cost its length each time).
void GeoCanvas2D::processClipping(double* xmin, double* xmax, double* ymin, double* ymax)
{
    bool active = false;
    double cx1 = 0, cx2 = 0, cy1 = 0, cy2 = 0;
    double currentX = 0, currentY = 0;
    std::ptrdiff_t setter = -1; // the operation that set the current point, in the new queue
    // The extents start at 0 and so always include the origin: lines between x = 3 and x = 8
    // report 0 and 8.
    double ex0 = 0, ex1 = 0, ey0 = 0, ey1 = 0;
    auto widen = [&](double x, double y) {
        ex0 = std::min(ex0, x);
        ex1 = std::max(ex1, x);
        ey0 = std::min(ey0, y);
        ey1 = std::max(ey1, y);
    };
    std::deque<Operation> clipped;
    auto last = [&] { return static_cast<std::ptrdiff_t>(clipped.size()) - 1; };

    for (Operation& op : m_operations) {
        if (op.code == kClippingArea) {
            active = true;
            cx1 = op.value[0];
            cy1 = op.value[1];
            cx2 = op.value[2];
            cy2 = op.value[3];
        } else if (op.code == kClearClipping) {
            active = false;
        } else if (op.code == kMoveTo) {
            currentX = op.value[0];
            currentY = op.value[1];
            // The index this operation will get when it is pushed at the end of the loop body.
            setter = last() + 1;
        } else if (op.code == kLineTo && !active) {
            // The start is counted here because a move alone does not widen the extents.
            widen(currentX, currentY);
            widen(op.value[0], op.value[1]);
            currentX = op.value[0];
            currentY = op.value[1];
            setter = last() + 1;
        } else if (op.code == kLineTo) {
            const double endX = op.value[0], endY = op.value[1];
            double x0 = currentX, y0 = currentY, x1 = endX, y1 = endY;
            int code = -1;
            clipLine(&x0, &y0, &x1, &y1, cx1, cx2, cy1, cy2, &code);
            // Ends that were cut do not widen the extents; only ends that survive do.
            if (code == 2 || code == 3)
                widen(x0, y0);
            if (code == 1 || code == 3)
                widen(x1, y1);
            // The next line must start from the true end. Starting from the clipped one would
            // change its slope.
            currentX = endX;
            currentY = endY;
            if (code == 0 || code == 1) {
                // The start was cut: the move that led here goes to the
                // clipped start (a line with no move before it gets one).
                if (setter >= 0) {
                    clipped[static_cast<std::size_t>(setter)].value[0] = x0;
                    clipped[static_cast<std::size_t>(setter)].value[1] = y0;
                } else {
                    clipped.push_back(pointOperation(kMoveTo, x0, y0));
                }
            }
            if (code == 0 || code == 2) {
                // The end was cut: the line stops at the border and a move
                // to its real end follows, which the next line starts from.
                op.value[0] = x1;
                op.value[1] = y1;
                clipped.push_back(std::move(op));
                clipped.push_back(pointOperation(kMoveTo, endX, endY));
                setter = last();
                // The line is already in the new queue; falling through would push it twice.
                continue;
            }
            // A line wholly outside turns into a move to its end, so the line after it still has
            // its starting point.
            if (code == -1)
                op.code = kMoveTo;
            setter = last() + 1;
        } else if (op.code >= kText && active) {
            const double x = op.value[0], y = op.value[1];
            // These operations are not cut but kept or dropped whole by their one point; a point
            // on the border stays.
            if (x < cx1 || x > cx2 || y < cy1 || y > cy2)
                continue;
        }
        clipped.push_back(std::move(op));
    }
    m_operations.swap(clipped);
    *xmin = ex0;
    *xmax = ex1;
    *ymin = ey0;
    *ymax = ey1;
}

// Subtracts the offset, so dx = -2 takes a point at x = -2 to 0 and one at 3 to 5. Clipping areas
// shift by both corners to stay in step with the points; other codes below kMoveTo are left as
// they are.
void GeoCanvas2D::processMoving(double dx, double dy)
{
    for (Operation& op : m_operations) {
        if (op.code >= kMoveTo) {
            op.value[0] -= dx;
            op.value[1] -= dy;
        } else if (op.code == kClippingArea) {
            op.value[0] -= dx;
            op.value[2] -= dx;
            op.value[1] -= dy;
            op.value[3] -= dy;
        }
    }
}

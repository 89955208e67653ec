// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapDrawing.h"

#include "objects/PlaneGeometry.h"
#include "sections/CGPlot.h"

#include <cmath>

namespace quarrix {

// Supplies the geometry and pen work that the section map layers share. Outlines go through
// MapPolyline, which hands each pair of points to ClipSegmentToMap, cutting first by depth and
// then by the map rectangle, and turns the returned code into pen moves on the one shared plotter.
// The ruler and north arrow draw directly, without clipping. Plotter and paper factors are single
// shared objects, so the factors have to be set before a layer measures its map.
CGPlot& theMapPlot()
{
    static CGPlot writer;
    return writer;
}

MapPaperFactors& theMapPaperFactors()
{
    static MapPaperFactors factors;
    return factors;
}

// p is the segment's movement outward across one border and q the room left before it, so q / p is
// the fraction where they meet. A negative p enters and raises t0, a positive one leaves and
// lowers t1.
bool ClipEdgeTest(double p, double q, double& t0, double& t1)
{
    if (p == 0.0)
        return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
        if (r > t1)
            return false;
        if (r > t0)
            t0 = r;
    } else {
        if (r < t0)
            return false;
        if (r < t1)
            t1 = r;
    }
    return true;
}

int ClipSegmentToRect(double& x1, double& y1, double& x2, double& y2, double left, double right, double bottom,
                      double top)
{
    // From (-1, 1) to (3, 1) in a rectangle from 0 to 2 both ways, the left border gives t0 = 1/4
    // and the right one t1 = 3/4, so the ends become (0, 1) and (2, 1) and the code is 0.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x2 - x1, dy = y2 - y1;
    if (!ClipEdgeTest(-dx, x1 - left, t0, t1) || !ClipEdgeTest(dx, right - x1, t0, t1)
        || !ClipEdgeTest(-dy, y1 - bottom, t0, t1) || !ClipEdgeTest(dy, top - y1, t0, t1))
        return -1;
    // Both new ends are computed from the original start, which the first block overwrites.
    const double ox = x1, oy = y1;
    int code = 3;
    if (t0 > 0.0) {
        x1 = ox + t0 * dx;
        y1 = oy + t0 * dy;
        code &= ~2;
    }
    if (t1 < 1.0) {
        x2 = ox + t1 * dx;
        y2 = oy + t1 * dy;
        code &= ~1;
    }
    return code;
}

namespace {

void moveToDepth(PaperPoint& moved, const PaperPoint& a, const PaperPoint& b, double depth)
{
    // Callers make sure the two depths differ, so the divisor is not zero. moved may be a or b
    // itself, because the new point is complete before it is assigned.
    const double t = (depth - a.depth) / (b.depth - a.depth);
    moved = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), depth};
}

} // namespace

int ClipSegmentToMap(double depthMin, double depthMax, double left, double right, double bottom, double top,
                     PaperPoint& s, PaperPoint& e)
{
    if ((s.depth <= depthMin && e.depth <= depthMin) || (s.depth >= depthMax && e.depth >= depthMax))
        return -1;
    if ((s.x <= left && e.x <= left) || (s.x >= right && e.x >= right) || (s.y <= bottom && e.y <= bottom)
        || (s.y >= top && e.y >= top))
        return -1;
    bool startMoved = false, endMoved = false;
    // An end exactly on a depth bound is moved onto itself and counts as moved, unlike an end
    // exactly on the rectangle, which counts as kept.
    if (s.depth <= depthMin && depthMin < e.depth) {
        moveToDepth(s, s, e, depthMin);
        startMoved = true;
    }
    if (e.depth <= depthMin && depthMin < s.depth) {
        moveToDepth(e, s, e, depthMin);
        endMoved = true;
    }
    // This cut works on the segment already shortened at depthMin: with depths -2 to 6 and a slab
    // from 0 to 4, the start moves by 1/4 and the end is then set 2/3 of the way along what is
    // left.
    if (s.depth < depthMax && depthMax <= e.depth) {
        moveToDepth(e, s, e, depthMax);
        endMoved = true;
    }
    if (e.depth < depthMax && depthMax <= s.depth) {
        moveToDepth(s, s, e, depthMax);
        startMoved = true;
    }
    const int code = ClipSegmentToRect(s.x, s.y, e.x, e.y, left, right, bottom, top);
    if (code < 0)
        return -1;
    return ((code & 2) && !startMoved ? 2 : 0) + ((code & 1) && !endMoved ? 1 : 0);
}

MapPolyline::MapPolyline(double depthMin, double depthMax, double width, double height)
    : m_depthMin(depthMin), m_depthMax(depthMax), m_width(width), m_height(height)
{
}

void MapPolyline::Add(const PaperPoint& p)
{
    if (!m_started) {
        m_started = true;
        m_first = m_last = p;
        return;
    }
    Segment(m_last, p);
    m_last = p;
}

void MapPolyline::Close()
{
    if (m_started)
        Segment(m_last, m_first);
}

// Takes copies, because the clip moves its arguments while m_last and m_first must stay unclipped
// for later segments.
void MapPolyline::Segment(PaperPoint a, PaperPoint b)
{
    if (a.x == b.x && a.y == b.y && a.depth == b.depth)
        return;
    CGPlot& plot = theMapPlot();
    const int code = ClipSegmentToMap(m_depthMin, m_depthMax, 0.0, m_width, 0.0, m_height, a, b);
    if (m_ends)
        m_ends->push_back(b);
    if (code > 0)
        m_keptAnEnd = true;
    switch (code) {
    case -1:
        m_penDown = false;
        return;
    case 3:
        // A pen still down already stands at a, the kept end of the previous segment.
        if (!m_penDown)
            plot.Plot(a.x, a.y, 3);
        plot.Plot(b.x, b.y, 2);
        m_penDown = true;
        return;
    case 2:
        if (!m_penDown)
            plot.Plot(a.x, a.y, 3);
        plot.Plot(b.x, b.y, 2);
        m_penDown = false;
        return;
    default: // 0 and 1: the start was moved onto the border
        plot.Plot(a.x, a.y, 3);
        plot.Plot(b.x, b.y, 2);
        m_penDown = code == 1;
        return;
    }
}

// The text is laid out to the right, starting two sizes from the point with one size per
// character, then turned about the point. Four characters of size 0.1 at (0, 0) towards 270 run
// from x -0.2 to -0.6, so the ends are swapped and the angle goes from -180 to -360.
TextBox TextBoxAtAngle(double x, double y, double angleFromNorth, double size, const std::string& text)
{
    TextBox box{x + 2.0 * size, y, 0.0, y, 0.0};
    box.x1 = box.x0 + size * static_cast<double>(text.size());
    if (angleFromNorth == 90.0)
        return box;
    box.angle = 90.0 - angleFromNorth;
    const double r = box.angle * 0.017453292519943;
    const double c = std::cos(r), s = std::sin(r);
    const auto turn = [&](double& px, double& py) {
        const double dx = px - x, dy = py - y;
        px = x + dx * c - dy * s;
        py = y + dx * s + dy * c;
    };
    turn(box.x0, box.y0);
    turn(box.x1, box.y1);
    if (box.x0 > box.x1) {
        std::swap(box.x0, box.x1);
        std::swap(box.y0, box.y1);
        box.angle -= 180.0;
    }
    return box;
}

int SegmentPlaneCrossing(const double p1[3], const double p2[3], const double plane[4], double crossing[3])
{
    const auto side = [&](const double p[3]) {
        const double s = -(plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2]) - plane[3];
        return std::abs(s) < 0.0001 ? 0.0 : s;
    };
    const double s1 = side(p1), s2 = side(p2);
    if ((s1 < 0.0 && s2 < 0.0) || (s1 > 0.0 && s2 > 0.0))
        return 0;
    if (s1 == 0.0) {
        for (int i = 0; i < 3; ++i)
            crossing[i] = p1[i];
        return 1;
    }
    if (s2 == 0.0)
        return 0;
    // The ends lie on opposite sides by at least 0.0001 each here, so the divisor cannot be zero.
    // For the plane z = 0 and z from -1 to 3, t is 1/4.
    const double t = -(plane[3] + plane[0] * p1[0] + plane[1] * p1[1] + plane[2] * p1[2])
        / (plane[0] * (p2[0] - p1[0]) + plane[1] * (p2[1] - p1[1]) + plane[2] * (p2[2] - p1[2]));
    for (int i = 0; i < 3; ++i)
        crossing[i] = p1[i] + t * (p2[i] - p1[i]);
    return 1;
}

namespace {

void line(double x1, double y1, double x2, double y2)
{
    theMapPlot().Plot(x1, y1, 3);
    theMapPlot().Plot(x2, y2, 2);
}

// Six lines 0.015 apart fill one half of a ruler cell.
void hatchCells(double x, double y, const double (*spans)[2], int n, bool upper)
{
    for (int k = 1; k <= 6; ++k) {
        const double h = upper ? y + 0.2 - k * 0.015 : y + k * 0.015;
        for (int i = 0; i < n; ++i)
            line(x + spans[i][0], h, x + spans[i][1], h);
    }
}

void outline(double x1, double x2, double y)
{
    CGPlot& plot = theMapPlot();
    plot.Plot(x1, y, 3);
    plot.Plot(x2, y, 2);
    plot.Plot(x2, y + 0.2, 2);
    plot.Plot(x1, y + 0.2, 2);
    plot.Plot(x1, y, 2);
}

} // namespace

void DrawScaleRuler(double x, double y, bool metric, double mapScale)
{
    CGPlot& plot = theMapPlot();
    constexpr double h = 0.08;
    const double ty = y + 0.25;
    if (!metric) {
        outline(x, x + 3.0, y);
        static const double lower[][2] = {{0.0, 0.2}, {0.4, 0.6}, {0.8, 1.0}, {2.0, 3.0}};
        static const double upper[][2] = {{0.2, 0.4}, {0.6, 0.8}, {1.0, 2.0}};
        hatchCells(x, y, lower, 4, false);
        hatchCells(x, y, upper, 3, true);
        // Each paper inch stands for mapScale / 12 feet, and zero sits 1 inch from the ruler's
        // left end: at mapScale 600 the labels are 50, 0, 50 and 100 ft.
        const double f = mapScale / 12.0;
        plot.Number(x - 0.2, ty, h, f, 0.0, 1);
        plot.Number(x + 1.0, ty, h, 0.0, 0.0, -1);
        plot.Number(x + 2.0 - NumberPrintWidth(f, 1) * 0.5 * h, ty, h, f, 0.0, 1);
        const int k = NumberPrintWidth(2.0 * f, 1);
        const double start = x + 3.25 - (k + 2) * h;
        plot.Number(start, ty, h, 2.0 * f, 0.0, 1);
        plot.Symbol(start + k * h, ty, h, "ft", 0, 0.0, 2);
        return;
    }
    outline(x + 0.4, x + 2.76, y);
    static const double lower[][2] = {{0.4, 0.6}, {0.8, 1.0}, {1.2, 2.0}};
    static const double upper[][2] = {{0.6, 0.8}, {1.0, 1.2}, {2.0, 2.76}};
    hatchCells(x, y, lower, 3, false);
    hatchCells(x, y, upper, 3, true);
    const double m = mapScale / 100.0;
    plot.Number(x + 0.2, ty, h, 2.0 * m, 0.0, 1);
    plot.Number(x + 1.2, ty, h, 0.0, 0.0, -1);
    plot.Number(x + 2.0 - NumberPrintWidth(2.0 * m, 1) * 0.5 * h, ty, h, 2.0 * m, 0.0, 1);
    const int n = NumberPrintWidth(4.0 * m, 1);
    const double start = x + 2.76 - n * 0.5 * h;
    plot.Number(start, ty, h, 4.0 * m, 0.0, 1);
    plot.Symbol(start + n * h, ty, h, "m", 0, 0.0, 1);
}

void DrawNorthArrow(double x, double y, double bearing)
{
    static const double points[10][2] = {{0, -0.475},     {0, 0.475},      {0.076, 0.228}, {0, 0.285},
                                         {-0.19, -0.285}, {0.19, -0.285},  {-0.076, -0.095},
                                         {-0.076, 0.095}, {0.076, -0.095}, {0.076, 0.095}};
    // bearing is the compass direction that points right on the paper: at 90 the arrow stands
    // upright, at 0 it is turned a quarter clockwise and points right.
    const double t = (90.0 - bearing) * 0.017453292519943;
    const double c = std::cos(t), s = std::sin(t);
    double px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        px[i] = x + points[i][0] * c + points[i][1] * s;
        py[i] = y - points[i][0] * s + points[i][1] * c;
    }
    CGPlot& plot = theMapPlot();
    const auto polyline = [&](int from, int to) {
        plot.Plot(px[from], py[from], 3);
        for (int i = from + 1; i <= to; ++i)
            plot.Plot(px[i], py[i], 2);
    };
    polyline(0, 3);
    polyline(4, 5);
    polyline(6, 9);
}

double FirstGraduation(double a, double origin, double interval)
{
    // Truncation goes towards zero, so the extra step is needed to get below a: with origin 0 and
    // interval 10, -3 gives -10, and -10 itself gives -20.
    if (a < origin)
        return origin - interval * (std::trunc((origin - a) / interval) + 1.0);
    if (a > origin) {
        // Removes the fraction of a step past the last graduation, so 23 gives 20 and 20 stays 20.
        const double q = (a - origin) / interval;
        return a - interval * (q - std::trunc(q));
    }
    return a;
}

} // namespace quarrix

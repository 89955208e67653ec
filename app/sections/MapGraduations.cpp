// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapGraduations.h"

#include "objects/PlaneGeometry.h"
#include "sections/CGPlot.h"
#include "sections/MapDrawing.h"
#include "sections/MapProfileDef.h"

#include <cmath>

namespace quarrix {

namespace {

// Draws the lines on which a world coordinate keeps a round value across a section map, and writes
// their values. prepare takes the first value from the map corners and the axis direction in
// section coordinates; each plotting routine then advances by the interval and leaves the axis at
// the first line without two border crossings. Crossings are found in section coordinates and only
// then scaled to paper. The outside routine solves them itself, while the inside one relies on
// LineRectangleCrossings and GraduationLabelPosition. prevX and prevY carry the last label
// position from line to line, across the axes and back to the caller.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// One axis ready to be graduated: its first value, its direction in section
// coordinates and the section coordinates of a point at value v on it.
struct AxisPrep {
    int axis = 0;
    double interval = 0.0;
    double first = 0.0;
    double dx = 0.0, dy = 0.0, dz = 0.0;
};

void onAxis(int axis, double v, double& X, double& Y, double& D)
{
    // The point has zero in the other two world coordinates. The final argument 1 converts world
    // to section; prepare passes 0 for the way back.
    double p[3] = {0.0, 0.0, 0.0};
    p[axis] = v;
    WorldToSection(p[0], p[1], p[2], X, Y, D, 1);
}

bool prepare(int axis, double xMin, double xMax, double yMin, double yMax, double rA, bool strictlyAbove,
             AxisPrep& prep)
{
    const MapGraduationsDef& g = CurrentMapProfile().graduations;
    // Written as a negation so that a NaN interval is turned away too. With a zero interval the
    // while loop below could run forever.
    if (g.graduationMode[axis] == 0 || !(g.interval[axis] > 0.0))
        return false;
    prep.axis = axis;
    prep.interval = g.interval[axis];
    double m = 0.0;
    const double corners[4][2] = {{xMin, yMin}, {xMin, yMax}, {xMax, yMin}, {xMax, yMax}};
    // A world coordinate varies linearly over the section plane, so its minimum on the map lies at
    // one of the corners, converted back to world at depth rA.
    for (int i = 0; i < 4; ++i) {
        double w[3];
        WorldToSection(corners[i][0], corners[i][1], rA, w[0], w[1], w[2], 0);
        if (i == 0 || w[axis] < m)
            m = w[axis];
    }
    // std::trunc rounds towards zero: with an interval of 50, m = 130 passes 100 and m = -130
    // passes -100. The loop can only raise the result until it reaches m. The inside routine asks
    // for a value strictly above m, because a line through m may touch the map at a single corner,
    // which gives one crossing and would end its loop before anything is drawn.
    prep.first = FirstGraduation(prep.interval * std::trunc(m / prep.interval), g.graduationValue[axis], prep.interval);
    while (strictlyAbove ? prep.first <= m : prep.first < m)
        prep.first += prep.interval;
    // The image of value 1 serves as the axis direction, and so as the normal of its graduation
    // lines. This relies on the transform sending the world origin to the section origin.
    onAxis(axis, 1.0, prep.dx, prep.dy, prep.dz);
    return true;
}

char firstChar(const std::string& s)
{
    return s.empty() ? ' ' : s[0];
}

void writeLabel(double x, double y, double angle, const GraduationText& text)
{
    CGPlot& plot = theMapPlot();
    plot.Number(x, y, 0.1, text.number, angle, -1);
    if (text.notation != ' ') {
        // The angle arrives in degrees. text.width already counts the notation character, so the
        // character starts one 0.1 cell beyond the width counted for the number.
        const double r = angle / kDegrees;
        plot.Symbol(x + std::cos(r) * text.width * 0.1, y + std::sin(r) * text.width * 0.1, 0.1,
                    std::string(1, text.notation), 0, angle, 1);
    }
}

enum Border { kBottom, kTop, kLeft, kRight };

} // namespace

bool WithinRange(double lo, double hi, double v)
{
    // The product is negative or zero between the limits whichever of them is larger. The 0.01
    // tolerance admits a crossing that rounding pushed just outside: 100.005 still counts for the
    // range 0 to 100.
    return std::abs(v - lo) <= 0.01 || std::abs(v - hi) <= 0.01 || (v - lo) * (v - hi) <= 0.0;
}

GraduationText GraduationLabelText(double value, const std::string& positive, const std::string& negative)
{
    GraduationText text;
    // The sign is dropped only when a negative notation replaces it: -1200 with "S" becomes 1200
    // and S. Without one, the number stays -1200 and takes the positive notation.
    if (value < 0.0 && firstChar(negative) != ' ') {
        text.number = -value;
        text.notation = firstChar(negative);
    } else {
        text.number = value;
        text.notation = firstChar(positive);
    }
    text.width = NumberPrintWidth(text.number, -1) + (text.notation != ' ' ? 1 : 0);
    return text;
}

int LineRectangleCrossings(double a, double b, double c, double xMin, double yMin, double xMax, double yMax,
                           double xs[2], double ys[2])
{
    int n = 0;
    // A repeated corner must not use up the second place. For x - y = 0 on a square from 0 to 10,
    // left and bottom both give (0, 0), the second is dropped, and right supplies (10, 10).
    const auto accept = [&](double x, double y) {
        if (n == 2 || (n == 1 && x == xs[0] && y == ys[0]))
            return;
        xs[n] = x;
        ys[n] = y;
        ++n;
    };
    if (b != 0.0) {
        const double y = -(a * xMin + c) / b;
        if (WithinRange(yMin, yMax, y))
            accept(xMin, y);
    }
    if (a != 0.0) {
        const double x = -(b * yMin + c) / a;
        if (WithinRange(xMin, xMax, x))
            accept(x, yMin);
    }
    if (b != 0.0) {
        const double y = -(a * xMax + c) / b;
        if (WithinRange(yMin, yMax, y))
            accept(xMax, y);
    }
    if (a != 0.0) {
        const double x = -(b * yMax + c) / a;
        if (WithinRange(xMin, xMax, x))
            accept(x, yMax);
    }
    return n;
}

GraduationLabel GraduationLabelPosition(double X, double Y, double h, double l, double xMin, double xMax,
                                        double yMin, double yMax)
{
    // The caller passes the coefficients of its line equation, so (h, l) is normal to the line and
    // (l, -h) runs along it. The label start is offset by a along the line and b across it. A
    // negative C means a line rising to the right.
    constexpr double b = 0.05;
    const MapPaperFactors& k = theMapPaperFactors();
    GraduationLabel out;
    out.paperX = (X - xMin) * k.horizontal;
    out.paperY = (Y - yMin) * k.vertical;
    const double A = std::sqrt(h * h + l * l);
    const double C = h * l;
    double a = 0.0, r = 0.0, s = 0.0;
    if (std::abs(X - xMin) < 0.001 && l != 0.0) {
        // On a rising line the letters lean towards the left border, so a grows; 0.15 equals b
        // plus the 0.1 letter height. With h = -0.6 and l = 0.8, a = 0.2125, r = 0.14 and s =
        // 0.1675, which leaves the top of the first letter 0.08 inside.
        a = C < 0.0 ? 0.1 - h * 0.15 / l : 0.1;
        r = (l * a + h * b) / A;
        s = (l * b - h * a) / A;
        // The normal may point either way, so an offset leading off the map is reversed in both
        // components.
        if (r < 0.0) {
            r = -r;
            s = -s;
        }
    } else if (std::abs(Y - yMin) < 0.001 && h != 0.0) {
        if (C <= 0.0) {
            a = 0.1;
            r = (h * b + l * a) / A;
            s = (l * b - h * a) / A;
        } else {
            // A falling line reads down towards the bottom border, so its label starts 0.7 back
            // along the line and runs to the crossing. The right border and rising lines at the
            // top work the same way.
            a = 0.7;
            r = (h * b - l * a) / A;
            s = (l * b + h * a) / A;
        }
        if (s < 0.0) {
            r = -r;
            s = -s;
        }
    } else if (std::abs(X - xMax) < 0.001 && l != 0.0) {
        a = C < 0.0 ? 0.7 : 0.7 + h * 0.15 / l;
        r = (h * b - l * a) / A;
        s = (l * b + h * a) / A;
        if (r > 0.0) {
            r = -r;
            s = -s;
        }
    } else if (std::abs(Y - yMax) < 0.001 && h != 0.0) {
        const double H0 = l * 0.15 / h;
        if (C <= 0.0) {
            a = 0.7 - H0;
            r = (h * b - l * a) / A;
            s = (l * b + h * a) / A;
        } else {
            a = H0 + 0.1;
            r = (h * b + l * a) / A;
            s = (l * b - h * a) / A;
        }
        if (s > 0.0) {
            r = -r;
            s = -s;
        }
    }
    // When no border matches, r, s and a are still zero and the label starts on the crossing
    // itself.
    out.startX = out.paperX + r;
    out.startY = out.paperY + s;
    out.allowance = a;
    return out;
}

void PlotOutsideGraduations(double xMin, double xMax, double yMin, double yMax, double* prevX, double* prevY,
                            double rA)
{
    CGPlot& plot = theMapPlot();
    const MapGraduationsDef& g = CurrentMapProfile().graduations;
    const MapPaperFactors& k = theMapPaperFactors();
    for (int axis = 0; axis < 3; ++axis) {
        AxisPrep p;
        if (!prepare(axis, xMin, xMax, yMin, yMax, rA, false, p))
            continue;
        double Px, Py, Pd, Sx, Sy, Sd;
        onAxis(axis, p.first, Px, Py, Pd);
        onAxis(axis, p.interval, Sx, Sy, Sd);
        bool vertical = false;
        double s = 0.0, theta = 0.0, J = 0.0, step = 0.0;
        // In the plane at depth rA the graduation line is y = s x + J, and step is the change of J
        // per interval. For the direction (0.6, 0.8, 0) and an interval of 100, s = -0.75 and step
        // = (36 + 64) / 0.8 = 125. A near-zero dy would blow up the division, so then J holds x
        // instead.
        if (std::abs(p.dy) >= 0.00001) {
            s = -p.dx / p.dy;
            theta = std::atan(s) * kDegrees;
            J = (p.dx * Px + p.dy * Py + p.dz * Pd - p.dz * rA) / p.dy;
            step = (p.dx * Sx + p.dy * Sy + p.dz * Sd) / p.dy;
        } else if (std::abs(p.dx) >= 0.00001) {
            vertical = true;
            s = 999999.9;
            J = (p.dx * Px + p.dz * Pd - p.dz * rA) / p.dx;
            step = (p.dx * Sx + p.dz * Sd) / p.dx;
        } else {
            continue; // the axis runs through the section plane
        }
        for (double v = p.first;; v += p.interval, J += step) {
            double ex[2], ey[2];
            Border eb[2];
            int n = 0;
            const auto add = [&](double x, double y, Border border) {
                if (n < 2) {
                    ex[n] = x;
                    ey[n] = y;
                    eb[n] = border;
                    ++n;
                }
            };
            // A nearly level line skips the bottom and top borders, since solving for x would
            // divide by a slope close to zero.
            if (vertical || std::abs(s) > 0.0001) {
                for (const Border border : {kBottom, kTop}) {
                    const double y = border == kBottom ? yMin : yMax;
                    const double x = vertical ? J : (y - J) / s;
                    if (x >= xMin - 0.005 && x <= xMax + 0.005)
                        add(x, y, border);
                }
            }
            if (!vertical) {
                for (const Border border : {kLeft, kRight}) {
                    const double x = border == kLeft ? xMin : xMax;
                    const double y = s * x + J;
                    if (y >= yMin - 0.005 && y <= yMax + 0.005)
                        add(x, y, border);
                }
            }
            if (n < 2)
                break;
            double px[2], py[2];
            for (int i = 0; i < 2; ++i) {
                px[i] = (ex[i] - xMin) * k.horizontal;
                py[i] = (ey[i] - yMin) * k.vertical;
            }
            // Start at the end nearer the last label, which shortens the pen's travel. The borders
            // must be swapped with the points, because labelAt places the text by them.
            if (std::hypot(px[1] - *prevX, py[1] - *prevY) < std::hypot(px[0] - *prevX, py[0] - *prevY)) {
                std::swap(px[0], px[1]);
                std::swap(py[0], py[1]);
                std::swap(eb[0], eb[1]);
            }
            const GraduationText text =
                GraduationLabelText(v, g.positiveNotation[axis], g.negativeNotation[axis]);
            const auto labelAt = [&](int end, bool steepOnly, double& lx, double& ly) {
                lx = px[end];
                ly = py[end];
                if (!vertical) {
                    // On the left the text moves out by its own width plus two cells, so a width
                    // of 4 shifts it 0.6 and leaves a 0.2 gap. The 0.05 drop centres the 0.1 high
                    // text on the line.
                    if (eb[end] == kLeft)
                        lx -= (text.width + 2) * 0.1;
                    else if (eb[end] == kRight)
                        lx += 0.2;
                    ly -= 0.05;
                }
                const bool offset = vertical || (steepOnly ? std::abs(s) > 1.0 : std::abs(s) > 0.0001);
                if (offset && (eb[end] == kBottom || eb[end] == kTop)) {
                    // Each axis gets its own row beyond the border, 0.2, 0.4 or 0.6 away for axes
                    // 0, 1 and 2, so their labels do not overprint. Half the text width centres it
                    // on the line.
                    ly += (eb[end] == kBottom ? -1.0 : 1.0) * (2 * axis + 2) * 0.1;
                    lx -= text.width * 0.05;
                }
            };
            double lx, ly;
            labelAt(0, true, lx, ly);
            writeLabel(lx, ly, 0.0, text);
            plot.Symbol(px[0], py[0], 0.1, "", 3, theta, -1);
            // prepare has ruled out mode 0, so the last argument is the negated nonzero mode,
            // while the first mark always gets -1.
            plot.Symbol(px[1], py[1], 0.1, "", 3, theta, static_cast<short>(-g.graduationMode[axis]));
            labelAt(1, false, lx, ly);
            writeLabel(lx, ly, 0.0, text);
            plot.Plot(lx, ly, 3);
            *prevX = lx;
            *prevY = ly;
        }
    }
}

void PlotInsideGraduations(double xMin, double xMax, double yMin, double yMax, double* prevX, double* prevY,
                           double rA)
{
    CGPlot& plot = theMapPlot();
    const MapProfileDef& profile = CurrentMapProfile();
    const MapGraduationsDef& g = profile.graduations;
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;
    for (int axis = 0; axis < 3; ++axis) {
        AxisPrep p;
        if (!prepare(axis, xMin, xMax, yMin, yMax, rA, true, p))
            continue;
        // Tiny components become exactly zero because LineRectangleCrossings and
        // GraduationLabelPosition compare with zero exactly. If both vanish, the axis is normal to
        // the plane, no crossing is found and the axis draws nothing.
        const double dx = std::abs(p.dx) < 0.0001 ? 0.0 : p.dx;
        const double dy = std::abs(p.dy) < 0.0001 ? 0.0 : p.dy;
        const double theta = dy == 0.0 ? 90.0 : std::atan(-dx / dy) * kDegrees;
        for (double v = p.first;; v += p.interval) {
            double Px, Py, Pd;
            onAxis(axis, v, Px, Py, Pd);
            const double c = p.dz * rA - (dx * Px + dy * Py + p.dz * Pd);
            double xs[2], ys[2];
            if (LineRectangleCrossings(dx, dy, c, xMin, yMin, xMax, yMax, xs, ys) < 2)
                break;
            GraduationLabel e[2] = {GraduationLabelPosition(xs[0], ys[0], dx, dy, xMin, xMax, yMin, yMax),
                                    GraduationLabelPosition(xs[1], ys[1], dx, dy, xMin, xMax, yMin, yMax)};
            const double L = std::hypot(e[1].paperX - e[0].paperX, e[1].paperY - e[0].paperY);
            // Length of an end tick as a fraction of the line: with L = 5, a 0.1 tick gives t =
            // 0.02. The two crossings differ, as an exact duplicate was dropped.
            const double t = (profile.style.unitSystem == 1 ? 0.254 : 0.1) / L;
            const double free = L - (e[0].allowance + e[1].allowance);
            if (std::hypot(e[1].paperX - *prevX, e[1].paperY - *prevY)
                < std::hypot(e[0].paperX - *prevX, e[0].paperY - *prevY))
                std::swap(e[0], e[1]);
            const GraduationText text =
                GraduationLabelText(v, g.positiveNotation[axis], g.negativeNotation[axis]);
            const auto inside = [&](const GraduationLabel& l) {
                return l.startX >= 0.0 && l.startX <= W && l.startY >= 0.0 && l.startY <= H;
            };
            // Counts the 0.1 wide characters that fit between the two allowances. With L = 2.05
            // and allowances of 0.1 and 0.7, free is 1.25 and 12 cells fit: a text of width 5 is
            // written at both ends, one of width 7 only at the first.
            const int cells = free > 0.0 ? static_cast<int>(std::trunc(free / 0.1)) : 0;
            if (free > 0.0 && cells >= text.width && inside(e[0]))
                writeLabel(e[0].startX, e[0].startY, theta, text);
            const double ax = e[0].paperX, ay = e[0].paperY, bx = e[1].paperX, by = e[1].paperY;
            // Mode 2 draws the whole line; otherwise each end gets a short tick pointing inwards.
            // Pen code 3 moves without drawing, 2 draws.
            if (g.graduationMode[axis] == 2) {
                plot.Plot(ax, ay, 3);
                plot.Plot(bx, by, 2);
            } else {
                plot.Plot(ax, ay, 3);
                plot.Plot(ax + t * (bx - ax), ay + t * (by - ay), 2);
                plot.Plot(bx, by, 3);
                plot.Plot(bx + t * (ax - bx), by + t * (ay - by), 2);
            }
            if (free > 0.0 && cells >= 2 * text.width && inside(e[1]))
                writeLabel(e[1].startX, e[1].startY, theta, text);
            *prevX = e[1].startX;
            *prevY = e[1].startY;
        }
    }
}

} // namespace quarrix

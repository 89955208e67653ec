// SPDX-License-Identifier: GPL-3.0-or-later
// The canvas's section view: 3-D points are rotated into view coordinates
// (u along the section, v up it, w the depth across it), mapped to paper
// inches, clipped to the depth corridor and the sheet, and queued as 2-D
// moves and lines.
#include "domain/plot/GeoCanvas2D.h"

#include "domain/geometry/GeoPolyLine.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps one section view as shared state: plane, rotation, depth corridor, window and sheet.
// setSectionView has to come first, since moveTo, lineTo, triangleTo, lineIsInside and draw3D do
// nothing or return false until it has run. The scale may change at any time, as each change
// recomputes the sheet. 3-D lines start from m_last3D, the last point before clipping, not from
// the 2-D position, so a path that leaves the sheet comes back in at the right place.
constexpr double kNormalDegrees = 0.017453292519943;
// The rotation's own conversion factor (not exactly pi / 180).
constexpr double kRotationDegrees = 0.017453292522222223;
// The corridor's half depth when the caller gives none.
constexpr double kOpenCorridor = 100000000;

} // namespace

// Azimuth 0 and dip 0 give, up to rounding, the normal (0, 1, 0) and the view u = x, v = z, w =
// -y, a vertical section seen along y. The plane constant is chosen so that the plane passes
// through x, y, z.
void GeoCanvas2D::setSectionView(double azimuth, double dip, double width, double height, double x, double y, double z,
                                 double front, double back)
{
    m_normal[0] = std::cos((90 - azimuth) * kNormalDegrees) * std::cos(dip * kNormalDegrees);
    m_normal[1] = std::sin((90 - azimuth) * kNormalDegrees) * std::cos(dip * kNormalDegrees);
    m_normal[2] = std::sin(dip * kNormalDegrees);
    m_planeConstant = -(m_normal[0] * x + m_normal[1] * y + m_normal[2] * z);
    m_rotationAngles[0] = -azimuth;
    m_rotationAngles[1] = 0;
    m_rotationAngles[2] = dip + 90;
    // Makes rota rebuild its matrix from the new angles, which must be in place, in degrees,
    // before the first call below.
    m_rotationReady = 0;
    m_sectionViewSet = true;

    double uc = 0, vc = 0, wc = 0;
    rota(x, y, z, &uc, &vc, &wc, 1);
    // front and back are distances from the centre's depth: with wc = 500, front 10 and back 20
    // the corridor runs from 480 to 510. Only when both are 0 is it left open.
    if (front != 0 || back != 0) {
        m_corridorBack = wc - back;
        m_corridorFront = wc + front;
    } else {
        m_corridorBack = wc - kOpenCorridor;
        m_corridorFront = wc + kOpenCorridor;
    }
    m_window[0] = uc - width / 2;
    m_window[1] = uc + width / 2;
    m_window[2] = vc - height / 2;
    m_window[3] = vc + height / 2;
    updateSheet();
}

void GeoCanvas2D::setSectionView(double azimuth, double dip, double xmin, double xmax, double ymin, double ymax,
                                 double zmin, double zmax, double x, double y, double z, double front, double back)
{
    // The plane and rotation as above, then the window that holds the box.
    setSectionView(azimuth, dip, 0, 0, x, y, z, front, back);
    const double xs[2] = {xmin, xmax}, ys[2] = {ymin, ymax}, zs[2] = {zmin, zmax};
    bool first = true;
    for (double cx : xs)
        for (double cy : ys)
            for (double cz : zs) {
                double u = 0, v = 0, w = 0;
                rota(cx, cy, cz, &u, &v, &w, 1);
                // The first corner replaces the empty window set above. Without this the centre
                // would stay in the window even when it lies outside the box.
                if (first) {
                    m_window[0] = m_window[1] = u;
                    m_window[2] = m_window[3] = v;
                    first = false;
                }
                m_window[0] = std::min(m_window[0], u);
                m_window[1] = std::max(m_window[1], u);
                m_window[2] = std::min(m_window[2], v);
                m_window[3] = std::max(m_window[3], v);
            }
    double u = 0, v = 0;
    // Only the depth of the reference point is wanted; u and v are discarded.
    rota(x, y, z, &u, &v, &m_planeDepth, 1);
    updateSheet();
}

// The sheet has its corner at 0, 0 and the window's size times the scale. It must be recomputed
// whenever the window or a scale changes, because clipping reads it.
void GeoCanvas2D::updateSheet()
{
    m_sheet[0] = 0;
    m_sheet[1] = (m_window[1] - m_window[0]) * m_scaleX;
    m_sheet[2] = 0;
    m_sheet[3] = (m_window[3] - m_window[2]) * m_scaleY;
}

void GeoCanvas2D::setPlotScale(double scaleX, double scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    updateSheet();
}

void GeoCanvas2D::setPlotScale(double scale, double exaggeration, bool metric)
{
    if (scale == 0)
        scale = 1;
    // Paper inches per world unit. Metric 1:1000 gives 100 / 2540, about 0.0394 inch per metre;
    // otherwise 1:1200 gives 12 / 1200, or 0.01 inch per foot.
    m_scaleX = metric ? 100 / (2.54 * scale) : 12 / scale;
    m_scaleY = exaggeration > 0 ? m_scaleX * exaggeration : m_scaleX;
    updateSheet();
}

void GeoCanvas2D::getPlotScale(double* scaleX, double* scaleY) const
{
    *scaleX = m_scaleX;
    *scaleY = m_scaleY;
}

void GeoCanvas2D::getPaperView(double* width, double* height) const
{
    *width = m_sheet[1];
    *height = m_sheet[3];
}

// Rotates between world and view. The matrix is orthogonal, so the way back uses its transpose
// instead of an inverse. Inputs are passed by value, so an output may point at the caller's own
// input variable.
void GeoCanvas2D::rota(double x, double y, double z, double* u, double* v, double* w, int toView) const
{
    if (!m_rotationReady) {
        // The angles are turned into radians in place. Clearing m_rotationReady without storing
        // fresh degrees would convert them a second time.
        for (double& a : m_rotationAngles)
            a *= kRotationDegrees;
        const double a1 = m_rotationAngles[0], a2 = m_rotationAngles[1], a3 = m_rotationAngles[2];
        const double c1 = std::cos(a1), s1 = std::sin(a1);
        const double c2 = std::cos(a2), s2 = std::sin(a2);
        const double c3 = std::cos(a3), s3 = std::sin(a3);
        m_rotation[0][0] = c2 * c1;
        m_rotation[0][1] = c2 * s1;
        m_rotation[0][2] = -s2;
        m_rotation[1][0] = s3 * c1 * s2 - s1 * c3;
        m_rotation[1][1] = s3 * s1 * s2 + c1 * c3;
        m_rotation[1][2] = s3 * c2;
        m_rotation[2][0] = c3 * c1 * s2 + s3 * s1;
        m_rotation[2][1] = c3 * s1 * s2 - s3 * c1;
        m_rotation[2][2] = c2 * c3;
        m_rotationReady = 1;
    }
    const double (&m)[3][3] = m_rotation;
    if (toView) {
        *u = m[0][0] * x + m[0][1] * y + m[0][2] * z;
        *v = m[1][0] * x + m[1][1] * y + m[1][2] * z;
        *w = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    } else {
        *u = m[0][0] * x + m[1][0] * y + m[2][0] * z;
        *v = m[0][1] * x + m[1][1] * y + m[2][1] * z;
        *w = m[0][2] * x + m[1][2] * y + m[2][2] * z;
    }
}

// px and py are scaled and measured from the window's lower corner; depth stays in unscaled view
// units. depth may be null.
void GeoCanvas2D::worldToPaper(double x, double y, double z, double* px, double* py, double* depth) const
{
    double u = 0, v = 0, w = 0;
    rota(x, y, z, &u, &v, &w, 1);
    *px = (u - m_window[0]) * m_scaleX;
    *py = (v - m_window[2]) * m_scaleY;
    if (depth)
        *depth = w;
}

void GeoCanvas2D::paperToWorld(double px, double py, double depth, double* x, double* y, double* z) const
{
    const double u = px / m_scaleX + m_window[0];
    const double v = py / m_scaleY + m_window[2];
    rota(u, v, depth, x, y, z, 0);
}

// Works in place: afterwards x and y hold paper positions and z holds the depth.
void GeoCanvas2D::transformToPaper(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2) const
{
    worldToPaper(*x1, *y1, *z1, x1, y1, z1);
    worldToPaper(*x2, *y2, *z2, x2, y2, z2);
}

// Cuts first by depth, then by the sheet, and reports the same codes as clipLine: 2 for an uncut
// start, 1 for an uncut end, -1 for nothing visible. A segment lying along a limit counts as
// outside.
void GeoCanvas2D::clipWithCorridorAndFrame(double* xs, double* ys, double* ws, double* xe, double* ye, double* we,
                                           int* code) const
{
    const double width = m_sheet[1], height = m_sheet[3];
    const double back = m_corridorBack, front = m_corridorFront;
    if ((*ws <= back && *we <= back) || (*ws >= front && *we >= front) || (*xs <= 0 && *xe <= 0)
        || (*xs >= width && *xe >= width) || (*ys <= 0 && *ye <= 0) || (*ys >= height && *ye >= height)) {
        *code = -1;
        return;
    }
    bool startCut = false, endCut = false;
    // Moves one end of the segment to the given depth along the segment.
    auto toDepth = [&](double depth, bool start) {
        // The callers below ensure that the two depths differ, so the division is sound. With
        // depths -5 to 15 and a corridor of 0 to 10, the start moves by t = 0.25 and the end is
        // then cut at t = 2/3 of what remains.
        const double t = (depth - *ws) / (*we - *ws);
        const double x = *xs + t * (*xe - *xs);
        const double y = *ys + t * (*ye - *ys);
        if (start) {
            *xs = x;
            *ys = y;
            *ws = depth;
            startCut = true;
        } else {
            *xe = x;
            *ye = y;
            *we = depth;
            endCut = true;
        }
    };
    if (*ws <= back && back < *we)
        toDepth(back, true);
    if (*we < back && back <= *ws)
        toDepth(back, false);
    if (*ws < front && front <= *we)
        toDepth(front, false);
    if (*we <= front && front < *ws)
        toDepth(front, true);
    int sheetCode = -1;
    clipLine(xs, ys, xe, ye, 0, width, 0, height, &sheetCode);
    if (sheetCode < 0) {
        *code = -1;
        return;
    }
    // clipLine sees only the segment already cut by depth, so an end moved by the corridor must
    // lose its bit here.
    const bool startKept = !startCut && (sheetCode & 2);
    const bool endKept = !endCut && (sheetCode & 1);
    *code = (startKept ? 2 : 0) + (endKept ? 1 : 0);
}

void GeoCanvas2D::moveTo(double x, double y, double z)
{
    if (!m_sectionViewSet)
        return;
    double px = 0, py = 0;
    worldToPaper(x, y, z, &px, &py, nullptr);
    m_last3D[0] = x;
    m_last3D[1] = y;
    m_last3D[2] = z;
    m_positionX = px;
    m_positionY = py;
    // A point off the sheet queues no move; lineTo adds one at the border if the line from there
    // becomes visible. The depth is not checked here.
    if (px >= 0 && px <= m_sheet[1] && py >= 0 && py <= m_sheet[3])
        moveTo(px, py);
}

void GeoCanvas2D::lineTo(double x, double y, double z)
{
    if (!m_sectionViewSet)
        return;
    double xs = m_last3D[0], ys = m_last3D[1], ws = m_last3D[2];
    double xe = x, ye = y, we = z;
    transformToPaper(&xs, &ys, &ws, &xe, &ye, &we);
    m_last3D[0] = x;
    m_last3D[1] = y;
    m_last3D[2] = z;
    // Stored before clipping changes xe and ye. A hidden line leaves the position at its true end,
    // while a drawn one overwrites it with the clipped end through packPoint.
    m_positionX = xe;
    m_positionY = ye;
    int code = -1;
    clipWithCorridorAndFrame(&xs, &ys, &ws, &xe, &ye, &we, &code);
    // The start was cut, so the pen has to travel to the clipped start first. With codes 2 and 3
    // the line carries on from the pen's place.
    if (code == 0 || code == 1)
        moveTo(xs, ys);
    if (code >= 0)
        lineTo(xe, ye);
}

// Draws the line in which the section plane cuts the triangle. Unless there are exactly two
// intersection points nothing is drawn.
void GeoCanvas2D::triangleTo(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                             double z3)
{
    if (!m_sectionViewSet)
        return;
    const double t[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    double p[9];
    int count = 0;
    Geometry::plane_imp_triangle_int_3d(m_normal[0], m_normal[1], m_normal[2], m_planeConstant, t, &count, p);
    if (count != 2)
        return;
    const double kept[3] = {m_last3D[0], m_last3D[1], m_last3D[2]};
    moveTo(p[0], p[1], p[2]);
    lineTo(p[3], p[4], p[5]);
    // Restores the last point, so a path in progress can continue after the triangle.
    moveTo(kept[0], kept[1], kept[2]);
}

// True when some part of the segment is visible. The coordinates are copies, so clipping them does
// not affect the caller.
bool GeoCanvas2D::lineIsInside(double x1, double y1, double z1, double x2, double y2, double z2) const
{
    if (!m_sectionViewSet)
        return false;
    transformToPaper(&x1, &y1, &z1, &x2, &y2, &z2);
    int code = -1;
    clipWithCorridorAndFrame(&x1, &y1, &z1, &x2, &y2, &z2, &code);
    return code >= 0;
}

bool GeoCanvas2D::lineIsInside(double x, double y, double z) const
{
    return lineIsInside(m_last3D[0], m_last3D[1], m_last3D[2], x, y, z);
}

// Takes paper coordinates and a depth, not world coordinates; points on a limit count as outside.
bool GeoCanvas2D::pointIsInside(double x, double y, double depth) const
{
    return x > 0 && x < m_sheet[1] && y > 0 && y < m_sheet[3] && depth > m_corridorBack && depth < m_corridorFront;
}

// The first pass looks for a visible segment. If there is none, it returns false with nothing
// queued and out untouched.
bool GeoCanvas2D::draw3D(const GeoPolyLine& line, bool useColours, GeoPolyLine* out)
{
    if (!m_sectionViewSet || line.size() < 2)
        return false;
    bool visible = false;
    double px = 0, py = 0, pz = 0;
    line.getPoint(0L, &px, &py, &pz);
    for (long i = 1; i < line.size() && !visible; ++i) {
        double x = 0, y = 0, z = 0;
        line.getPoint(i, &x, &y, &z);
        visible = lineIsInside(px, py, pz, x, y, z);
        px = x;
        py = y;
        pz = z;
    }
    if (!visible)
        return false;
    if (out)
        out->clear();
    long current = -1; // no colour chosen yet
    for (long i = 0; i < line.size(); ++i) {
        double x = 0, y = 0, z = 0;
        long tag = 0;
        line.getPoint(i, &x, &y, &z, &tag);
        if (useColours && tag >= 0 && tag != current) {
            // Runs before moveTo or lineTo changes m_last3D, so it tests the segment about to be
            // drawn. If that is hidden the colour is not queued, and resetting current makes the
            // next visible segment try again.
            if (lineIsInside(x, y, z)) {
                setPenColor(tag);
                current = tag;
            } else {
                current = -1;
            }
        }
        if (tag < 0)
            moveTo(x, y, z);
        else
            lineTo(x, y, z);
        if (out)
            out->addPoint(m_positionX, m_positionY, 0, tag);
    }
    return true;
}

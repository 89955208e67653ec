// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/PlaneGeometry.h"

#include "project/CProjectSettings.h"

#include <QFileDialog>
#include <QString>

#include <algorithm>
#include <cmath>
#include <numbers>

// Supplies a folder picker and small numeric helpers, most of which work on their arguments alone.
// The exception is the section projection, a single shared state that callers fill in and
// WorldToSection reads. Its first call after built is set to 0 turns the angles into a matrix, and
// later calls reuse that matrix in either direction until built is reset.
bool BrowseForFolder(const std::string& title, std::string& folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(nullptr, QString::fromStdString(title),
                                                             QString::fromStdString(folder),
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return false;
    folder = chosen.toStdString();
    return true;
}

int CompareDoublesAscending(const void* a, const void* b)
{
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

int CompareIntsAscending(const void* a, const void* b)
{
    const std::int32_t x = *static_cast<const std::int32_t*>(a);
    const std::int32_t y = *static_cast<const std::int32_t*>(b);
    // Compared rather than subtracted, since a difference such as -2147483648 - 1 would overflow.
    return x < y ? -1 : x > y ? 1 : 0;
}

double RoundToDecimals(double x, std::int32_t n)
{
    const double f = std::pow(10.0, n > 1 ? n : 1);
    double s = x * f;
    // Half a unit away from zero, which the truncation below then cuts: -2.346 to 2 decimals
    // becomes -234.6, then -235.1, then -2.35.
    s += x == std::abs(x) ? 0.5 : -0.5;
    // Through a 32-bit integer as the stored values always were; beyond its
    // range the truncation stays in double rather than wrapping.
    constexpr double kLimit = 2147483647.0;
    if (std::abs(s) <= kLimit)
        return static_cast<std::int32_t>(s) / f;
    return std::trunc(s) / f;
}

void PolygonPlane(const FPoint3D* points, std::int32_t n, double plane[4], FPoint3D& centre)
{
    // Cleared first so that an empty outline leaves zeros. When only the plane fails, the centre
    // still holds the mean.
    centre = FPoint3D{};
    plane[0] = plane[1] = plane[2] = plane[3] = 0.0;
    if (n <= 0)
        return;
    for (std::int32_t i = 0; i < n; ++i) {
        centre.x += points[i].x;
        centre.y += points[i].y;
        centre.z += points[i].z;
    }
    centre.x /= static_cast<float>(n);
    centre.y /= static_cast<float>(n);
    centre.z /= static_cast<float>(n);

    double nx = 0.0, ny = 0.0, nz = 0.0;
    // Each edge adds to the normal, and the modulo supplies the closing edge. The unit square
    // (0,0), (1,0), (1,1), (0,1) at z = 0 sums to nz = 2, twice its area, hence the normal (0, 0,
    // 1).
    for (std::int32_t i = 0; i < n; ++i) {
        const FPoint3D& p = points[i];
        const FPoint3D& q = points[(i + 1) % n];
        nx += (static_cast<double>(p.y) - q.y) * (static_cast<double>(p.z) + q.z);
        ny += (static_cast<double>(p.z) - q.z) * (static_cast<double>(p.x) + q.x);
        nz += (static_cast<double>(p.x) - q.x) * (static_cast<double>(p.y) + q.y);
    }
    // Narrowed to float before the test, so a length too small for a float counts as 0 and one too
    // large as infinite.
    const double length = static_cast<float>(std::sqrt(nx * nx + ny * ny + nz * nz));
    if (length == 0.0 || !std::isfinite(length))
        return; // no plane: fewer than three distinct points or a straight line
    plane[0] = nx / length;
    plane[1] = ny / length;
    plane[2] = nz / length;
    // The normal is not yet scaled here, so the whole sum is divided by the length.
    plane[3] = -(nx * centre.x + ny * centre.y + nz * centre.z) / length;
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

int ProjectPointOnSegment(double px, double py, double pz, double ax, double ay, double az, double bx, double by,
                          double bz, double& distance, double& fx, double& fy, double& fz)
{
    const double ex = px - ax, ey = py - ay, ez = pz - az;
    const double gx = bx - ax, gy = by - ay, gz = bz - az;
    const double r1 = std::sqrt(ex * ex + ey * ey + ez * ez);
    const double r2 = std::sqrt(gx * gx + gy * gy + gz * gz);
    // Tested before r1, so A, B and P all in one place give code 1. Both tests keep the division
    // by r1 * r2 below from meeting a zero.
    if (r2 == 0.0) {
        // No line: the foot is A itself.
        fx = ax;
        fy = ay;
        fz = az;
        distance = r1;
        return 1;
    }
    if (r1 == 0.0) {
        fx = ax;
        fy = ay;
        fz = az;
        distance = 0.0;
        return 0;
    }
    // Rounding can carry the cosine just past ±1, where arccos has no value.
    const double c = std::clamp((ex * gx + ey * gy + ez * gz) / (r1 * r2), -1.0, 1.0);
    const double theta = std::acos(c);
    distance = std::abs(r1 * std::sin(theta));
    // The fraction of the way from A to B, not limited to 0..1. For A (0,0,0), B (10,0,0) and P
    // (13,4,0) it is 1.3: the foot is (13,0,0), the distance 4 and the code 2.
    const double t = r1 * c / r2;
    fx = ax + gx * t;
    fy = ay + gy * t;
    fz = az + gz * t;
    // The limit is slightly under a right angle, so a foot at A itself, with P off the line, also
    // gives 1.
    if (theta > 1.570796)
        return 1;
    return r1 * c > r2 ? 2 : 0;
}

double SegmentAzimuth(double x1, double y1, double x2, double y2)
{
    const double dx = std::abs(x2 - x1);
    const double dy = std::abs(y2 - y1);
    // Due north and south are settled here, before dy / dx could divide by zero.
    if (dx == 0.0)
        return y2 >= y1 ? 0.0 : 180.0;
    if (dy == 0.0)
        return x2 > x1 ? 90.0 : 270.0;
    // The angle from the east-west axis, 0 to 90, which the quadrant then turns into an azimuth:
    // (0,0) to (1,-1) gives 45 and so 90 + 45 = 135.
    const double alpha = std::atan(dy / dx) * 180.0 / std::numbers::pi;
    double azimuth;
    if (x2 > x1)
        azimuth = y2 > y1 ? 90.0 - alpha : 90.0 + alpha;
    else
        azimuth = y2 < y1 ? 270.0 - alpha : 270.0 + alpha;
    // Brings a sum that rounding carried up to 360 back to 0.
    return std::fmod(azimuth, 360.0);
}

std::int32_t NumberPrintWidth(double value, std::int32_t decimals)
{
    // Negative decimals take away the place of the decimal point as well.
    const std::int32_t d = decimals < 0 ? -1 : decimals;
    // Whole digits less one, plus the decimals, plus 2 for the first digit and the point. For
    // -123.4 with 2 decimals that is 2 + 2 + 2, and the sign makes 7, as in -123.40.
    std::int32_t width = value == 0.0 ? d + 2 : static_cast<std::int32_t>(std::log10(std::abs(value) + 0.5)) + d + 2;
    if (value < 0.0)
        ++width;
    return width;
}

SectionProjection& theSectionProjection()
{
    static SectionProjection projection;
    return projection;
}

void WorldToSection(double x, double y, double z, double& u, double& v, double& w, std::int32_t inverse)
{
    SectionProjection& s = theSectionProjection();
    if (s.built == 0) {
        // The factor the section maps have always used, a little above pi/180.
        constexpr double kFactor = 0.017453292522222223;
        // The angles are overwritten, so a caller that sets built to 0 again must also write all
        // three in degrees again, or they are scaled twice.
        s.a1 *= kFactor;
        s.a2 *= kFactor;
        s.a3 *= kFactor;
        s.built = 1;
        const double c1 = std::cos(s.a1), s1 = std::sin(s.a1);
        const double c2 = std::cos(s.a2), s2 = std::sin(s.a2);
        const double c3 = std::cos(s.a3), s3 = std::sin(s.a3);
        // The rows are the section's axes in world coordinates. With a1 at 90 degrees and the
        // others 0, a point one unit north of the centre gets u = 1 and v = 0, to within rounding.
        s.m[0][0] = c2 * c1;
        s.m[0][1] = c2 * s1;
        s.m[0][2] = -s2;
        s.m[1][0] = s3 * s2 * c1 - c3 * s1;
        s.m[1][1] = s3 * s2 * s1 + c3 * c1;
        s.m[1][2] = s3 * c2;
        s.m[2][0] = c3 * s2 * c1 + s3 * s1;
        s.m[2][1] = c3 * s2 * s1 - s3 * c1;
        s.m[2][2] = c3 * c2;
    } else if (s.built != 1) {
        // u, v and w keep what the caller had in them, as they also do for an inverse other than 0
        // and 1.
        return;
    }
    if (inverse == 1) {
        const double p[3] = {x - s.cx, y - s.cy, z - s.cz};
        u = s.m[0][0] * p[0] + s.m[0][1] * p[1] + s.m[0][2] * p[2];
        v = s.m[1][0] * p[0] + s.m[1][1] * p[1] + s.m[1][2] * p[2];
        w = s.m[2][0] * p[0] + s.m[2][1] * p[1] + s.m[2][2] * p[2];
    } else if (inverse == 0) {
        // The matrix is a rotation, so its transpose undoes it: the indices are swapped and the
        // centre is added last.
        u = s.m[0][0] * x + s.m[1][0] * y + s.m[2][0] * z + s.cx;
        v = s.m[0][1] * x + s.m[1][1] * y + s.m[2][1] * z + s.cy;
        w = s.m[0][2] * x + s.m[1][2] * y + s.m[2][2] * z + s.cz;
    }
}

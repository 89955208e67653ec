// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CRamp.h"

#include <algorithm>
#include <cmath>

namespace {

// The program's own factors, kept so that outlines match the original's.
constexpr double kToRadians = 0.01745329;
constexpr double kToDegrees = 57.29577951;
// Build fills every slot with this mark and later compares for exact equality, which works because
// the value is stored and read back unchanged.
constexpr double kUnplaced = -999.0;

// A bearing runs clockwise from north, hence sine for x and cosine for y: bearing 90 and distance
// 5 add 5 to x. A negative distance goes the opposite way, which the inward offsets rely on.
CRamp::Point2 moved(const CRamp::Point2& p, double bearing, double distance)
{
    return {p.x + distance * std::sin(bearing * kToRadians), p.y + distance * std::cos(bearing * kToRadians)};
}

double planDistance(const CRamp::Point2& a, const CRamp::Point2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

} // namespace

// Nearly vertical and nearly horizontal segments are settled first, so theta is never a division
// by zero; two coinciding points give 270. The signs of dx and dy then pick the quadrant: (1, -1)
// gives 45, (-1, -1) 135, (-1, 1) 225 and (1, 1) 315.
double CRamp::SegmentDirection(const Point2& from, const Point2& to)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    if (std::fabs(dx) <= 0.01)
        return from.y > to.y ? 90.0 : 270.0;
    if (std::fabs(dy) <= 0.01)
        return to.x >= from.x ? 360.0 : 180.0;
    const double theta = std::atan(std::fabs(dy) / std::fabs(dx)) * kToDegrees;
    if (dx > 0.0 && dy < 0.0)
        return theta;
    if (dx < 0.0 && dy < 0.0)
        return 180.0 - theta;
    if (dx < 0.0)
        return 180.0 + theta;
    return 360.0 - theta;
}

double CRamp::LawOfSinesDistance(const Point2& start, const Point2& v, double rampBearing, double bisector,
                                 double gamma)
{
    const double length = planDistance(start, v);
    // The angle between the two bearings is folded into 0 to 180, so 350 against 10 counts as 20
    // and not 340.
    double t = std::fmod(std::fabs(rampBearing - bisector), 360.0);
    if (t > 180.0)
        t = 360.0 - t;
    // The angle at v is what t and gamma leave of 180. With a length of 10, t 90 and gamma 30 it
    // is 60, and the distance is 10 * sin 60 / sin 90 = 8.66.
    return length * std::sin((180.0 - t - gamma) * kToRadians) / std::sin(t * kToRadians);
}

std::int32_t CRamp::Wrap(std::int32_t v) const
{
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again: with 4 vertices, -1 becomes 3.
    return count > 0 ? ((v % count) + count) % count : 0;
}

// Reads perimeter, the input outline, while Place writes xs and ys. Build can therefore fill
// result slots without disturbing the vertices it still has to read.
CRamp::Point2 CRamp::Vertex(std::int32_t v) const
{
    const PERIM& p = perimeter[static_cast<std::size_t>(Wrap(v))];
    return {p.x, p.y};
}

void CRamp::Place(std::int32_t slot, const Point2& p)
{
    const auto s = static_cast<std::size_t>(Wrap(slot));
    xs[s] = p.x;
    ys[s] = p.y;
}

std::int32_t CRamp::Set(const FPoint3D* outline, std::int32_t n, double height, double slope, double face,
                        double extra, double rampGrade, std::int32_t rampSide, double width, double minimum,
                        std::int32_t cornerIndex, bool forward)
{
    count = n;
    lastIndex = n - 1;
    perimeter.assign(static_cast<std::size_t>(n) + 1, PERIM{});
    // One point more than n is stored, with i % n repeating the first as the closing point; n must
    // be at least 1.
    for (std::int32_t i = 0; i <= n; ++i) {
        const FPoint3D& p = outline[i % n];
        perimeter[static_cast<std::size_t>(i)] = {p.x, p.y, p.z, 0.0};
    }
    stepHeight = height;
    slopeAngle = slope;
    faceAngle = face;
    extraOffset = extra;
    grade = rampGrade;
    side = rampSide;
    rampWidth = width;
    minimumSegment = minimum;
    corner = cornerIndex;
    // Counts along the clockwise order that MakeClockwise sets up below, so a reversal renumbers
    // the corner but leaves the direction alone.
    direction = forward ? 1 : -1;
    xs.resize(perimeter.size());
    ys.resize(perimeter.size());
    for (std::size_t i = 0; i < perimeter.size(); ++i) {
        xs[i] = perimeter[i].x;
        ys[i] = perimeter[i].y;
    }
    // Thinning and reversal work on xs and ys and may both renumber the corner. Their result is
    // then copied into perimeter, which Build reads, and the closing point is renewed for the new
    // count.
    RemoveShortSegments(corner);
    MakeClockwise();
    for (std::int32_t i = 0; i < count; ++i) {
        perimeter[static_cast<std::size_t>(i)].x = xs[static_cast<std::size_t>(i)];
        perimeter[static_cast<std::size_t>(i)].y = ys[static_cast<std::size_t>(i)];
    }
    perimeter[static_cast<std::size_t>(count)] = perimeter[0];
    return count;
}

// Compacts xs and ys in place: i is the last slot kept, iOriginal its old index, and j the point
// under test. Distances run from the last kept point, so a chain of tiny steps is dropped until it
// adds up to more than the minimum. An edge that starts or ends at the corner is never dropped.
// The loop includes the closing point, so the last edge is measured as well.
bool CRamp::RemoveShortSegments(std::int32_t& keep)
{
    std::int32_t i = 0, iOriginal = 0, dropped = 0, run = 0, longestRun = 0;
    std::int32_t kept = keep;
    for (std::int32_t j = 1; j <= count; ++j) {
        const std::size_t si = static_cast<std::size_t>(i), sj = static_cast<std::size_t>(j);
        const double d = std::hypot(xs[sj] - xs[si], ys[sj] - ys[si]);
        if (d <= minimumSegment && iOriginal != keep && j != keep) {
            ++dropped;
            longestRun = std::max(longestRun, ++run);
            continue;
        }
        run = 0;
        ++i;
        xs[static_cast<std::size_t>(i)] = xs[sj];
        ys[static_cast<std::size_t>(i)] = ys[sj];
        iOriginal = j;
        if (j == keep)
            kept = i; // the corner keeps its vertex when points before it go
    }
    count -= dropped;
    // The remainder turns the index of the closing point back into 0.
    keep = count > 0 ? kept % count : 0;
    return longestRun <= 3 && count >= 4;
}

void CRamp::MakeClockwise()
{
    if (count < 3)
        return;
    double area = 0.0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % count);
        area += xs[a] * ys[b] - xs[b] * ys[a];
    }
    // The shoelace sum is positive for a counterclockwise outline with y pointing north. A
    // clockwise or zero area needs no change.
    if (0.5 * area <= 0.0)
        return;
    // Vertex 0 stays in place, so the closing point remains valid. Vertex i moves to count - i,
    // and so does the corner: with 5 vertices, corner 1 becomes 4.
    for (std::int32_t lo = 1, hi = count - 1; lo < hi; ++lo, --hi) {
        std::swap(xs[static_cast<std::size_t>(lo)], xs[static_cast<std::size_t>(hi)]);
        std::swap(ys[static_cast<std::size_t>(lo)], ys[static_cast<std::size_t>(hi)]);
    }
    if (corner > 0)
        corner = count - corner;
}

CRamp::Angles CRamp::RampAngles(double base, double wallAngle, double height, std::int32_t sign) const
{
    Angles a;
    // phi is the plan angle by which the ramp leaves the line of the wall. At grade 10 on a 45
    // degree wall it is asin(0.1 / 1) = 5.74 degrees. The arcsine needs a grade no steeper than
    // the wall itself.
    a.phi = std::asin((grade / 100.0) / std::tan(wallAngle * kToRadians)) * kToDegrees;
    a.bearing = (side == 1) != (sign == 1) ? base + a.phi : base - a.phi;
    // The plan length needed to climb the height: 10 up at grade 10 takes 100.
    a.run = height / grade * 100.0;
    return a;
}

CRamp::Corner CRamp::CornerGeometry(std::int32_t v, double wallAngle) const
{
    const Point2 here = Vertex(v);
    const double din = SegmentDirection(Vertex(v - 1), here);
    const double dout = SegmentDirection(here, Vertex(v + 1));
    Corner c;
    double d2 = 0.0;
    // True when the outline turns clockwise at v: in 90 and out 180 give 270, so turn is 0. Either
    // way d1 becomes the direction from which the bisector is measured.
    if (std::fmod(360.0 - dout + din, 360.0) > 180.0) {
        c.d1 = din, d2 = dout, c.turn = 0;
    } else {
        c.d1 = dout, d2 = din, c.turn = 1;
    }
    const double wall = stepHeight / std::tan(wallAngle * kToRadians);
    const double t = std::fmod(std::fabs(c.d1 - (d2 + 360.0)), 180.0);
    const double denominator = 1.0 - std::cos(t * kToRadians);
    // With both walls in line the angle formula would divide by zero. d1 read as a bearing then
    // points at right angles to the wall, away from a clockwise outline.
    if (std::fabs(denominator) < 1e-12) {
        // A vertex on a straight wall moves with the wall.
        c.bisector = c.d1;
        c.mitre = wall;
        return c;
    }
    double w = std::atan(std::sin(t * kToRadians) / denominator) * kToDegrees;
    if (w < 0.0)
        w += 180.0;
    // For d1 90 and d2 180, t is 90, w is 45 and the bisector is 135, pointing out of a south-east
    // corner. The mitre is the wall's setback divided by cos 45, so both walls move by the full
    // setback.
    c.bisector = c.d1 - w + 90.0;
    c.mitre = wall / std::cos((c.d1 - c.bisector) * kToRadians);
    return c;
}

CRamp::Point2 CRamp::OffsetVertex(std::int32_t v, double wallAngle) const
{
    const Corner c = CornerGeometry(v, wallAngle);
    const double d = c.mitre + extraOffset;
    return moved(Vertex(v), c.bisector, side == 1 ? d : -d);
}

CRamp::Point2 CRamp::OffsetVertexBy(std::int32_t v, double distance) const
{
    // Only the bisector is used, and it does not depend on the wall angle passed here.
    const Corner c = CornerGeometry(v, slopeAngle);
    return moved(Vertex(v), c.bisector, side == 1 ? distance : -distance);
}

bool CRamp::Build(std::int32_t mode)
{
    if (count < 3)
        return true;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(count); ++i)
        xs[i] = ys[i] = kUnplaced;
    const double h = stepHeight;
    double alpha = slopeAngle;
    // With a height of 10, a slope of 45 and an extra 10, alpha is atan(10 / 20) = 26.57 degrees.
    // The extra is then cleared, since OffsetVertex would add it a second time.
    if (extraOffset > 0.0) {
        // A wide bench: the wall flattens so that it moves out by the width too.
        alpha = std::atan(h / (h / std::tan(slopeAngle * kToRadians) + extraOffset)) * kToDegrees;
        extraOffset = 0.0;
    }

    std::int32_t c = corner;
    double remaining = h;
    Point2 p, q;
    std::int32_t fp = 0;
    const std::int32_t limit = 4 * count;
    for (std::int32_t step = 0; step < limit; ++step) {
        const bool first = Wrap(c) == Wrap(corner);
        const std::int32_t t = side == 1 ? c + direction : c + 2 * direction;
        const Point2 a = side == 1 ? Vertex(c) : Vertex(c + direction);
        // Adding 90 turns a direction clockwise from east into a bearing clockwise from north: a
        // wall running south is 90 and becomes 180.
        const double b = SegmentDirection(a, Vertex(t)) + 90.0;
        const Angles wallRamp = RampAngles(b, slopeAngle, remaining, direction);
        const Angles ramp = RampAngles(b, alpha, remaining, direction);
        Corner k = CornerGeometry(t, alpha);
        const bool offsetTarget = (side == 1 && k.turn == 1) || (side == -1 && k.turn == 0);
        const Point2 v = offsetTarget ? OffsetVertexBy(t, std::cos(ramp.phi * kToRadians) * rampWidth) : Vertex(t);

        Point2 s;
        double gamma = 0.0;
        if (first) {
            s = side == 1 ? Vertex(c - k.turn * direction) : Vertex(c + k.turn * direction);
            gamma = side == 1 ? ramp.phi
                              : std::fabs(b - std::fmod(SegmentDirection(s, v) + 90.0, 360.0)) - ramp.phi;
        } else {
            s = k.turn == 1 ? p : q;
            const Point2 d = k.turn == fp ? p : q;
            gamma = side == 1 ? std::fabs(b - (SegmentDirection(d, v) + 90.0)) + ramp.phi
                              : ramp.phi - std::fabs(b - std::fmod(SegmentDirection(d, v) + 90.0, 360.0));
        }
        const double available = LawOfSinesDistance(s, v, ramp.bearing, k.bisector, gamma);

        // The bisector through the next vertex lies beyond the remaining run, so the ramp reaches
        // its full height on this wall. Its top takes two slots, one for each edge of the ramp,
        // and c becomes the new corner.
        if (available > ramp.run) {
            const std::int32_t n = side == 1 ? c - direction : c + direction;
            // A quarter turn to the left for direction 1 and to the right for -1, which is the
            // outer side of a clockwise outline in both cases.
            const double across = wallRamp.bearing + 270.0 * direction;
            if (first || fp == 0) {
                const Point2 top = moved(first ? Vertex(c) : p, ramp.bearing, ramp.run);
                Place(c, top);
                Place(n, moved(top, across, rampWidth));
            } else {
                const Point2 top = moved(p, ramp.bearing, ramp.run);
                Place(n, top);
                Place(c, moved(top, across, -rampWidth));
            }
            corner = Wrap(c);
            break;
        }

        const double cosine = std::cos(std::fmod(std::fabs(k.d1 - k.bisector), 180.0) * kToRadians);
        // Near a right angle the cosine approaches zero and the quotient would run away, so the
        // plain width is used there.
        const double widthAcross = cosine >= 0.01 ? rampWidth / cosine : rampWidth;
        k.bisector = std::fmod(k.bisector, 360.0);
        // Passed vertices go into shifted slots to make room for the two top points. With side 1,
        // direction 1 and corner 2, passing vertex 3 fills slot 1, and a top reached in the next
        // step fills slots 3 and 2; the count does not change.
        if (side == 1)
            Place(c - direction, moved(Vertex(t), k.bisector, k.mitre + widthAcross));
        else
            Place(c, moved(Vertex(t), k.bisector, -(k.mitre + widthAcross)));
        // The grade is constant, so height is used up in proportion to length: 40 of a run of 100
        // with 10 to climb leaves 6.
        remaining -= available / ramp.run * remaining;
        const Point2 from = first ? s : (k.turn == fp ? p : q);
        // p and q are the two edges of the ramp where it crosses the bisector. The next step
        // starts from one of them, chosen by comparing its own turn with the one kept in fp.
        p = moved(from, ramp.bearing, available);
        const double e = (side == 1 && k.turn == 0) || (side == -1 && k.turn == 1) ? 1.0 : -1.0;
        q = moved(p, k.bisector,
                  e * std::cos(wallRamp.phi * kToRadians) * rampWidth / std::cos((b + 90.0 - k.bisector) * kToRadians));
        fp = k.turn;
        c = Wrap(c + direction);
    }

    const double wallAngle = mode == 0 ? alpha : faceAngle;
    for (std::int32_t j = 0; j < count; ++j)
        if (xs[static_cast<std::size_t>(j)] == kUnplaced && ys[static_cast<std::size_t>(j)] == kUnplaced)
            Place(j, OffsetVertex(j, wallAngle));
    // The closing point must be in place before thinning, which measures the last edge to it. The
    // new corner is passed along so that it survives and is renumbered.
    xs[static_cast<std::size_t>(count)] = xs[0];
    ys[static_cast<std::size_t>(count)] = ys[0];
    RemoveShortSegments(corner);
    return true;
}

// Narrows the coordinates to float. Called before Build, it returns the outline as Set thinned and
// ordered it.
std::vector<FPoint3D> CRamp::Result(float z) const
{
    std::vector<FPoint3D> out;
    out.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        out.push_back({static_cast<float>(xs[static_cast<std::size_t>(i)]),
                       static_cast<float>(ys[static_cast<std::size_t>(i)]), z});
    return out;
}

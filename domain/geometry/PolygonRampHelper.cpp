// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/PolygonRampHelper.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPoint2D.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Face angle of an edge outside every sector, in degrees.
constexpr double kDefaultFaceAngle = 55.0;
// Pieces at or below this share of the starting perimeter are dropped.
constexpr double kSmallestPiece = 0.05;
// The centre line is drawn until less than this of its run is left.
constexpr double kRunLeft = 0.1;

// Frees the polygons and then empties the list, so the caller's vector holds no dangling pointers
// afterwards.
void deleteAll(std::vector<GeoPolygon*>& polygons)
{
    for (GeoPolygon* polygon : polygons)
        delete polygon;
    polygons.clear();
}

double tanDegrees(double degrees)
{
    return std::tan(Geometry::degrees_to_radians(degrees));
}

} // namespace

// Folds the edge's slope into e, an angle from 0 to 90 degrees, then places it by quadrant. The
// result is above 0 and at most 360: an edge along +X has e = 0 and gives 360, one along +Y has e
// = 90 and gives 270. Two equal points count as an edge along +X.
double PolygonRampHelper::edgeAzimuth(double x1, double y1, double x2, double y2)
{
    const double e = Geometry::radians_to_degrees(std::atan2(std::fabs(y1 - y2), std::fabs(x1 - x2)));
    if (x2 >= x1)
        return y2 >= y1 ? 360.0 - e : 270.0 - e;
    return y2 >= y1 ? 90.0 - e : 90.0 + e;
}

// Gives one horizontal offset per edge, entry i belonging to the edge from point i to the next
// point, with the last edge closing back to point 0. The offset is the run of a face of
// benchHeight at the face angle: a height of 10 gives 10 at 45 degrees and about 7.0 at the
// default 55.
std::vector<double> PolygonRampHelper::edgeOffsets(const GeoPolygon& polygon) const
{
    const long n = polygon.getControlPointsCount();
    // The three sector lists are read in parallel, so only entries present in all of them count.
    const std::size_t sectors = std::min({sectorFrom.size(), sectorTo.size(), sectorFaceAngle.size()});
    std::vector<double> offsets;
    for (long i = 0; i < n; ++i) {
        const GeoPoint3D& p = polygon.point(i);
        const GeoPoint3D& q = polygon.point((i + 1) % n);
        const double azimuth = edgeAzimuth(p.getX(), p.getY(), q.getX(), q.getY());
        double offset = benchHeight / tanDegrees(kDefaultFaceAngle);
        // A later sector wins where sectors overlap.
        for (std::size_t j = 0; j < sectors; ++j)
            if (sectorFrom[j] <= azimuth && azimuth < sectorTo[j])
                offset = benchHeight / tanDegrees(sectorFaceAngle[j]);
        offsets.push_back(offset);
    }
    return offsets;
}

// Turns the edge's normal by the angle whose sine is rampGrade / t, where callers pass the tangent
// of the face angle as t. A grade of 0.1 on a 55 degree face (t about 1.43) turns it by about 4
// degrees. A grade above t makes asin return NaN, which passes into dx and dy.
void PolygonRampHelper::rampDirectionVector(double x1, double y1, double x2, double y2, double t, double* dx,
                                            double* dy, bool flag) const
{
    double theta = std::asin(rampGrade / t);
    if (flag)
        theta = -theta;
    const double p1[2] = {x1, y1};
    const double p2[2] = {x2, y2};
    double normal[2];
    Geometry::line_exp_normal_2d(p1, p2, normal);
    // walkDirection selects the side of the edge and the sense of the turn together. With it
    // false, the sign change here cancels the one made by flag.
    if (walkDirection) {
        normal[0] = -normal[0];
        normal[1] = -normal[1];
    } else {
        theta = -theta;
    }
    if (dx)
        *dx = std::cos(theta) * normal[0] - std::sin(theta) * normal[1];
    if (dy)
        *dy = std::sin(theta) * normal[0] + std::cos(theta) * normal[1];
}

// Markers are ordinary vertices whose Z holds a marker value, so they are compared exactly and Z
// must be carried unchanged through every edit. If several points hold the same marker, the last
// one wins. A missing marker is reported as -1, and the outputs are written even when the result
// is false.
bool PolygonRampHelper::findMarkers(const GeoPolygon& polygon, long* start, long* end)
{
    long s = -1;
    long e = -1;
    for (long i = 0; i < polygon.getControlPointsCount(); ++i) {
        const double z = polygon.point(i).getZ();
        if (z == kStartMarker)
            s = i;
        else if (z == kEndMarker)
            e = i;
    }
    if (start)
        *start = s;
    if (end)
        *end = e;
    return s >= 0 && e >= 0;
}

// Finds where the ramp begins, its opposite marker and the neighbour lying away from that marker.
// It also sets walkDirection, which the direction, centre line and splice code read later, so it
// must run before them.
bool PolygonRampHelper::locateRampStart(const GeoPolygon& polygon, long* start, long* end, long* neighbour)
{
    walkDirection = false;
    long s = -1;
    long e = -1;
    if (!findMarkers(polygon, &s, &e))
        return false;
    // When rampDirection is false the roles are exchanged, so the start reported here is the
    // vertex carrying the end marker.
    if (!rampDirection)
        std::swap(s, e);
    const long last = polygon.getControlPointsCount() - 1;
    // Wrapping keeps the neighbours valid across the closing edge: with 6 points and s = 5, next
    // is 0 and previous is 4.
    const long previous = Geometry::i_wrap(s - 1, 0, last);
    const long next = Geometry::i_wrap(s + 1, 0, last);
    long other = next;
    // After this choice walkDirection equals rampDirection exactly when the opposite marker
    // directly follows the start. Later code tests the two for inequality to learn which way to
    // step along the indices.
    if (next == e) {
        walkDirection = rampDirection;
        other = previous;
    } else {
        walkDirection = !rampDirection;
    }
    if (start)
        *start = s;
    if (end)
        *end = e;
    if (neighbour)
        *neighbour = other;
    return true;
}

void PolygonRampHelper::rampWidthPoint(const GeoPolygon& polygon, long a, long neighbour, double bx, double by,
                                       double* x, double* y) const
{
    const std::vector<double> offsets = edgeOffsets(polygon);
    // Dividing the height by the edge's offset gives back the tangent of its face angle.
    const double t = benchHeight / offsets[static_cast<std::size_t>(neighbour)];
    const GeoPoint3D& p = polygon.point(a);
    const GeoPoint3D& q = polygon.point(neighbour);
    double dx = 0.0, dy = 0.0;
    rampDirectionVector(p.getX(), p.getY(), q.getX(), q.getY(), t, &dx, &dy, false);
    if (x)
        *x = bx + rampWidth * dx;
    if (y)
        *y = by + rampWidth * dy;
}

// Moves the marker opposite the ramp start to a point rampWidth away from the start, so the two
// markers span the ramp's width. The Z is written back unchanged because it is what makes the
// vertex a marker.
bool PolygonRampHelper::placeRampEndMarker(GeoPolygon& polygon)
{
    long start = -1, end = -1, neighbour = -1;
    if (!locateRampStart(polygon, &start, &end, &neighbour))
        return false;
    const GeoPoint3D& base = polygon.point(start);
    double x = 0.0, y = 0.0;
    rampWidthPoint(polygon, start, neighbour, base.getX(), base.getY(), &x, &y);
    polygon.setControlPoint(end, x, y, polygon.point(end).getZ());
    return true;
}

// Adds a vertex with the start marker on the outline near the given point, for findMarkers to pick
// up later.
void PolygonRampHelper::insertMarkerAtNearest(GeoPolygon& polygon, double x, double y)
{
    double nx = x, ny = y;
    const long index = polygon.findNearestPoint(x, y, &nx, &ny);
    polygon.insertControlPoint(nx, ny, kStartMarker, index);
}

std::vector<GeoPolygon*> PolygonRampHelper::expandOnce(const GeoPolygon& polygon, const std::vector<double>& offsets,
                                                       bool clean, bool* failed) const
{
    *failed = false;
    const long n = polygon.getControlPointsCount();
    // Works on a copy padded with zeros, so edges without an offset are not moved.
    std::vector<double> h(offsets);
    h.resize(static_cast<std::size_t>(n), 0.0);
    double m = -999999999.0;
    if (n > 0) {
        // The sign of the first offset decides the direction, so m is a positive size for inward
        // offsets too: -3 and -7 give 7.
        const double sign = h[0] < 0.0 ? -1.0 : 1.0;
        for (double offset : h)
            m = std::max(m, sign * offset);
    }

    const std::vector<double> xy = polygon.getVertex();
    const std::vector<double> moved = Geometry::polygon_expand_multi_2d(n, xy.data(), h.data());
    auto expanded = std::make_unique<GeoPolygon>();
    for (long i = 0; i < n && !*failed; ++i)
        if (!expanded->addControlPoint(moved[static_cast<std::size_t>(2 * i)],
                                       moved[static_cast<std::size_t>(2 * i + 1)], polygon.point(i).getZ()))
            *failed = true;
    if (!*failed && !expanded->close())
        *failed = true;
    if (*failed)
        return {};

    std::vector<GeoPolygon*> result;
    if (clean) {
        const double c = cleaningFactor;
        // The guard keeps the divisor positive: a factor of 1 with m = 7 gives 0.7, while a factor
        // of 11 or more gives 0.
        const double useless = c < 11.0 ? m / (11.0 - c) : 0.0;
        std::unique_ptr<GeoDeque> parts(expanded->neighboursCleaning(c * m, c * m, useless));
        for (std::int32_t i = 0; i < parts->size(); ++i)
            result.push_back(static_cast<GeoPolygon*>(parts->getElementAt(i)));
        parts->clear(); // the pieces are the caller's now
    }
    // The main outline goes last, after the pieces split off it. expandInSteps and buildRamp both
    // take the back of the list as the outline to carry on with.
    result.push_back(expanded.release());
    return result;
}

// Repeatedly replaces the last outline of the list by its expansion, leaving earlier split-off
// pieces in front. Offsets are worked out afresh on each pass, since the edges may have changed.
// The polygons returned belong to the caller even when *failed is set.
std::vector<GeoPolygon*> PolygonRampHelper::expandInSteps(const GeoPolygon& polygon, long n, bool* failed,
                                                          double extra) const
{
    *failed = false;
    const double startPerimeter = polygon.perimeter();
    // The list starts with the outline itself; a copy, so that every
    // polygon handed out is the caller's to delete.
    std::vector<GeoPolygon*> list{new GeoPolygon(polygon)};
    for (long step = 1; step < n; ++step) {
        std::unique_ptr<GeoPolygon> taken(list.back());
        list.pop_back();
        std::vector<double> offsets = edgeOffsets(*taken);
        // The extra distance is shared out over the steps along with the face offset: extra 20,
        // offset 7 and n = 5 move an edge by 5.4 per pass.
        for (double& offset : offsets)
            offset = (extra + offset) / static_cast<double>(n);
        bool stepFailed = false;
        std::vector<GeoPolygon*> pieces = expandOnce(*taken, offsets, true, &stepFailed);
        *failed = *failed || stepFailed;
        long kept = 0;
        for (GeoPolygon* piece : pieces) {
            // The limit is tied to the starting perimeter, not the current one: from a start of
            // 400, pieces of 20 or less are freed.
            if (piece->perimeter() > kSmallestPiece * startPerimeter) {
                list.push_back(piece);
                ++kept;
            } else {
                delete piece;
            }
        }
        // At least one piece must survive, otherwise the next pass would take the back of an empty
        // list.
        if (kept == 0)
            *failed = true;
        if (*failed)
            break;
    }
    return list;
}

// Advances the centre line by one leg, from (cx, cy) towards the mesh line of the next vertex.
// Returns true when the leg stops at that mesh line, and false when it runs the whole remaining
// length. The outputs are filled in both cases.
bool PolygonRampHelper::nextCentreLinePoint(const GeoPolygon& polygon, const std::vector<GeoPolygon*>& lines,
                                            double cx, double cy, double remaining, long b, double* x, double* y,
                                            long* index) const
{
    const long last = polygon.getControlPointsCount() - 1;
    // Steps along the outline away from the opposite marker, using the relation set up by
    // locateRampStart.
    const long i = Geometry::i_wrap(walkDirection != rampDirection ? b + 1 : b - 1, 0, last);
    const std::vector<double> offsets = edgeOffsets(polygon);
    const double t = benchHeight / offsets[static_cast<std::size_t>(std::min(i, b))];
    const GeoPoint3D& p = polygon.point(b);
    const GeoPoint3D& q = polygon.point(i);
    double dx = 0.0, dy = 0.0;
    rampDirectionVector(p.getX(), p.getY(), q.getX(), q.getY(), t, &dx, &dy, !rampDirection);

    // Lays a segment of rampWidth across the ramp. Its normal is then the direction of travel,
    // turned round when walkDirection is false.
    const double from[2] = {cx, cy};
    const double to[2] = {cx + rampWidth * dx, cy + rampWidth * dy};
    double m[2];
    Geometry::line_exp_normal_2d(from, to, m);
    if (!walkDirection) {
        m[0] = -m[0];
        m[1] = -m[1];
    }
    const double tx = cx + remaining * m[0];
    const double ty = cy + remaining * m[1];
    *x = tx;
    *y = ty;
    *index = i;
    if (i < static_cast<long>(lines.size()) && lines[static_cast<std::size_t>(i)]) {
        std::unique_ptr<GeoPoint2D> hit(lines[static_cast<std::size_t>(i)]->segmentIntersect(cx, cy, tx, ty));
        if (hit) {
            *x = hit->getX();
            *y = hit->getY();
            return true;
        }
    }
    return false;
}

// Traces the middle of the ramp from crest to toe by walking from one mesh line to the next until
// rampRun is used up. The returned polyline belongs to the caller, and is null if the crest lacks
// a marker.
GeoPolygon* PolygonRampHelper::buildCentreLine(GeoPolygon& crest, GeoPolygon& toe)
{
    const long n = crest.getControlPointsCount();
    const std::vector<long> map = crest.meshWithTagsTo(&toe);
    std::vector<GeoPolygon*> lines;
    for (long i = 0; i < n; ++i)
        lines.push_back(crest.getInterpolatedLink(toe, map, i));

    long start = -1, end = -1, neighbour = -1;
    if (!locateRampStart(crest, &start, &end, &neighbour)) {
        deleteAll(lines);
        return nullptr;
    }
    const GeoPoint3D& s = crest.point(start);
    const GeoPoint3D& e = crest.point(end);
    // The markers stand on both sides of the ramp, so their midpoint is the start of its centre
    // line.
    double cx = 0.5 * (s.getX() + e.getX());
    double cy = 0.5 * (s.getY() + e.getY());
    std::vector<std::pair<double, double>> points{{cx, cy}};
    long index = start;
    double remaining = rampRun;
    // A walk that makes no headway for a whole turn of the outline (mesh
    // lines meeting in one point) ends the line where it stands.
    long idle = 0;
    while (remaining > kRunLeft && idle <= n) {
        double x = cx, y = cy;
        long next = index;
        nextCentreLinePoint(crest, lines, cx, cy, remaining, index, &x, &y, &next);
        // A direction that came out as NaN ends the walk here, keeping the points gathered so far.
        if (!std::isfinite(x) || !std::isfinite(y))
            break;
        const double moved = GeoPoint2D::distance(cx, cy, x, y);
        if (moved > 0.0) {
            points.emplace_back(x, y);
            idle = 0;
        } else {
            ++idle;
        }
        // Only the distance really covered is used up: with 100 left, a leg of 12.5 leaves 87.5.
        remaining -= moved;
        cx = x;
        cy = y;
        index = next;
    }
    deleteAll(lines);

    auto* line = new GeoPolygon;
    for (const auto& [x, y] : points)
        line->addControlPoint(x, y, 0.0);
    line->isPolyline(true);
    return line;
}

// Cuts the stretch between the markers out of the expanded outline and fills it with the matching
// stretch of the wider one. Both outlines are edited in place, so a false result can leave them
// half changed and the caller must discard them.
bool PolygonRampHelper::spliceRampNotch(GeoPolygon& expanded, GeoPolygon& wider) const
{
    long ps = -1, pe = -1, ws = -1, we = -1;
    if (!findMarkers(expanded, &ps, &pe) || !findMarkers(wider, &ws, &we))
        return false;
    // Kept as a pointer because the edits below shift the indices.
    const GeoStream* remembered = expanded.m_points->getElementAt(static_cast<std::int32_t>(ps));
    const bool backwards = walkDirection != rampDirection;

    // Remove the expanded outline's points between its markers.
    for (long guard = expanded.getControlPointsCount(); guard > 0; --guard) {
        if (!findMarkers(expanded, &ps, &pe))
            return false;
        const long last = expanded.getControlPointsCount() - 1;
        // Indices are looked up again on each pass as deletions shift them. Going forwards with
        // markers at 2 and 5, index 3 is deleted twice, after which the end marker itself stands
        // at 3 and the loop stops.
        const long victim = Geometry::i_wrap(backwards ? ps - 1 : ps + 1, 0, last);
        if (victim == pe)
            break;
        expanded.deleteForcedControlPoint(victim);
    }

    // Move the wider outline's points between its markers into the gap, the
    // start marker last.
    for (long guard = wider.getControlPointsCount(); guard > 0; --guard) {
        if (!findMarkers(expanded, &ps, &pe) || !findMarkers(wider, &ws, &we))
            return false;
        const long last = wider.getControlPointsCount() - 1;
        const long taken = Geometry::i_wrap(backwards ? we + 1 : we - 1, 0, last);
        if (taken == we)
            return false;
        const GeoPoint3D& p = wider.point(taken);
        // Points are taken from the end marker back towards the start and each is inserted right
        // beside the expanded outline's start marker, which keeps their order. The copy must come
        // before the deletion, since p refers to a point of the wider outline.
        expanded.insertControlPoint(p.getX(), p.getY(), p.getZ(), backwards ? ps : ps + 1);
        wider.deleteForcedControlPoint(taken);
        if (taken == ws)
            break;
    }

    // The old end marker becomes a plain vertex and the remembered point
    // the end of the notch.
    if (!findMarkers(expanded, &ps, &pe))
        return false;
    expanded.setControlPoint(pe, expanded.point(pe).getX(), expanded.point(pe).getY(), 0.0);
    for (long i = 0; i < expanded.getControlPointsCount(); ++i) {
        if (expanded.m_points->getElementAt(static_cast<std::int32_t>(i)) == remembered) {
            expanded.setControlPoint(i, expanded.point(i).getX(), expanded.point(i).getY(), kEndMarker);
            break;
        }
    }
    if (rampDirection) {
        // Ready for the next bench: the markers change roles.
        if (!findMarkers(expanded, &ps, &pe))
            return false;
        expanded.setControlPoint(pe, expanded.point(pe).getX(), expanded.point(pe).getY(), kStartMarker);
        expanded.setControlPoint(ps, expanded.point(ps).getX(), expanded.point(ps).getY(), kEndMarker);
    }
    expanded.updateBox();
    return true;
}

// Builds one bench's ramp and returns, in this order, the mesh lines, the centre line and the
// notched outline, all owned by the caller. The given polygon is changed too: one of its markers
// is moved. *failed stays true on every early return.
std::vector<GeoPolygon*> PolygonRampHelper::buildRamp(GeoPolygon& polygon, long n, bool* failed)
{
    *failed = true;
    if (!placeRampEndMarker(polygon))
        return {};
    polygon.tagsVertex();

    // The copy keeps one marker: the end marker.
    GeoPolygon copy(polygon);
    long start = -1, end = -1;
    if (!findMarkers(copy, &start, &end))
        return {};
    // Either way the vertex kept is the one placeRampEndMarker moved. With rampDirection false
    // that is the start marker, so it is relabelled first, before the deletion can shift its
    // index.
    if (rampDirection) {
        copy.deleteForcedControlPoint(start);
    } else {
        copy.setControlPoint(start, copy.point(start).getX(), copy.point(start).getY(), kEndMarker);
        copy.deleteForcedControlPoint(end);
    }
    copy.updateBox();

    // The most expanded outline of an expansion in n steps; the pieces split
    // off on the way are not kept.
    const auto mostExpanded = [&](double extra) -> std::unique_ptr<GeoPolygon> {
        bool stepFailed = false;
        std::vector<GeoPolygon*> steps = expandInSteps(copy, n, &stepFailed, extra);
        std::unique_ptr<GeoPolygon> last;
        if (!stepFailed && !steps.empty()) {
            last.reset(steps.back());
            steps.pop_back();
        }
        deleteAll(steps);
        return last;
    };
    std::unique_ptr<GeoPolygon> expanded = mostExpanded(0.0);
    if (!expanded)
        return {};
    std::unique_ptr<GeoPolygon> wider = mostExpanded(rampDirection ? rampWidth : -rampWidth);
    if (!wider)
        return {};

    // Uses the original polygon, which still has both markers, and leaves walkDirection set for
    // the splice.
    std::unique_ptr<GeoPolygon> centre(buildCentreLine(polygon, *wider));
    if (!centre || centre->getControlPointsCount() == 0)
        return {};

    std::vector<GeoPolygon*> result;
    // The mesh has to be made before the splice, which removes points from the wider outline.
    std::vector<GeoPolygon*> lines = polygon.getInterpolatedMesh(wider.get(), polygon.meshWithTagsTo(wider.get()));
    result.assign(lines.rbegin(), lines.rend());

    double lx = 0.0, ly = 0.0;
    centre->getControlPoint(centre->getControlPointsCount() - 1, &lx, &ly, nullptr);
    // Marks the far end of the centre line on both outlines, so each has the two markers that
    // bound the stretch to be exchanged.
    insertMarkerAtNearest(*expanded, lx, ly);
    insertMarkerAtNearest(*wider, lx, ly);
    if (!spliceRampNotch(*expanded, *wider)) {
        deleteAll(result);
        return {};
    }
    result.push_back(centre.release());
    result.push_back(expanded.release());
    *failed = false;
    return result;
}

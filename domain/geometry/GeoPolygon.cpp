// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolygon.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPoint2D.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Box values of a box that holds no point yet.
constexpr double kEmptyLow = 1e61;
// The low start lies above the high start, so the first point put through min and max replaces
// both. A box whose low is above its high therefore holds no point.
constexpr double kEmptyHigh = -1e61;
// A z at or below this keeps the point's elevation in modifyControlPoint.
constexpr double kKeepElevation = -1e60;
// Shift of the second try of segmentIntersectAll.
constexpr double kRetryShift = 1e-6;

// The edges in order, edge i from point i to point i + 1, the closing edge
// (index count - 1) last when asked; the first edge the test accepts, or -1.
template <class Test>
long firstEdge(long count, bool closing, Test test)
{
    // A count of 0 or 1 has no edge, so the loop does not run and the result is -1.
    for (long i = 0; i + 1 < count; ++i)
        if (test(i, i + 1))
            return i;
    // With count 4 and closing set, the tests run on (0,1), (1,2), (2,3) and then (3,0), which is
    // reported as edge 3. The count > 1 test keeps a single point from forming an edge with
    // itself.
    if (closing && count > 1 && test(count - 1, 0))
        return count - 1;
    return -1;
}

std::unique_ptr<GeoDeque> makePointDeque()
{
    return std::make_unique<GeoDeque>(static_cast<GeoStream*>(new GeoPoint3D()));
}

} // namespace

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, and holds values beyond the
// 32-bit range at its ends. The 1e61 of an empty box becomes 2147483647.
std::int32_t truncateToInt32(double v)
{
    // NaN must be caught before the clamp: its comparisons are all false, so clamp would hand it
    // on to the cast, where the conversion is undefined.
    if (std::isnan(v))
        return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
    // The clamp has to come before the cast, because converting an out-of-range double to an
    // integer is undefined behaviour. Both limits are exact as doubles.
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), low, high));
}

GeoPolygon::GeoPolygon()
    : m_points(makePointDeque())
{
}

// Each polygon owns its own GeoDeque, built here from the other's list. The box is copied along
// with the points, so it needs no recomputing.
GeoPolygon::GeoPolygon(const GeoPolygon& other)
    : GeoObject(other)
    , rampHelper(other.rampHelper)
    , m_swapXY(other.m_swapXY)
    , m_xmax(other.m_xmax)
    , m_xmin(other.m_xmin)
    , m_ymax(other.m_ymax)
    , m_ymin(other.m_ymin)
    , m_zmin(other.m_zmin)
    , m_zmax(other.m_zmax)
    , m_points(std::make_unique<GeoDeque>(*other.m_points))
    , m_polyline(other.m_polyline)
    , m_closed(other.m_closed)
{
    m_serialMode = other.m_serialMode;
    // The list carries a serial mode of its own, which has to match the polygon's, as in
    // setSerialMode.
    m_points->setSerialMode(m_serialMode);
}

// Assigns into the existing list instead of replacing it, then sets the list's serial mode again
// to the value just taken over. No event is sent.
GeoPolygon& GeoPolygon::operator=(const GeoPolygon& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    m_serialMode = other.m_serialMode;
    m_swapXY = other.m_swapXY;
    m_xmax = other.m_xmax;
    m_xmin = other.m_xmin;
    m_ymax = other.m_ymax;
    m_ymin = other.m_ymin;
    m_zmin = other.m_zmin;
    m_zmax = other.m_zmax;
    *m_points = *other.m_points;
    m_points->setSerialMode(m_serialMode);
    m_polyline = other.m_polyline;
    m_closed = other.m_closed;
    rampHelper = other.rampHelper;
    return *this;
}

// The points are still readable while the first event is sent. By the second one m_points is null,
// so code reacting to it must not call methods that read the points.
GeoPolygon::~GeoPolygon()
{
    sendEvent(GEO_EVENT_DESTROYING);
    m_points.reset();
    sendEvent(GEO_EVENT_DESTROYED);
}

void GeoPolygon::setSerialMode(std::int32_t mode)
{
    GeoObject::setSerialMode(mode);
    m_points->setSerialMode(mode);
}

GeoStream* GeoPolygon::createInstance() const
{
    return new GeoPolygon;
}

// One routine both reads and writes, with the direction given by reading. The order of the calls
// is the stream layout: base object, closed flag, polyline flag, points. Reordering them would
// make streams already written unreadable.
void GeoPolygon::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoPolygon", reading);
    GeoObject::serialize(stream, reading, framed);
    inout(stream, m_closed, "polygonIsClosed", reading);
    inout(stream, m_polyline, "polygonNotClosable", reading);
    m_points->setSerialMode(m_serialMode);
    // Swapping applies to writing only. A point (3, 7, 1) goes out as (7, 3, 1), while the polygon
    // has its own points back afterwards.
    if (m_swapXY && !reading) {
        // The points themselves do not swap (a 3-D point ignores its flag),
        // so swapped copies stand in for them while the list is written.
        std::vector<GeoStream*> originals;
        for (std::int32_t i = 0; i < m_points->size(); ++i) {
            const GeoPoint3D& p = point(i);
            auto* swapped = new GeoPoint3D(p.getY(), p.getX(), p.getZ());
            swapped->setSerialMode(m_serialMode);
            // setElementAt hands back the element it displaces. The original is kept here so that
            // the loop after the write can put it back at the same index and delete the swapped
            // copy that comes out.
            originals.push_back(m_points->setElementAt(swapped, i));
        }
        m_points->serialize(stream, reading, framed);
        for (std::int32_t i = 0; i < m_points->size(); ++i)
            delete m_points->setElementAt(originals[static_cast<std::size_t>(i)], i);
    } else {
        m_points->serialize(stream, reading, framed);
    }
    // The swap request holds for one call: it is cleared after a read as well as after a write, so
    // it must be set again before each swapped write.
    m_swapXY = false;
    XmlFooter(stream, "GeoPolygon", reading);
    // The box is not among the values handled here, so after a read it is rebuilt from the points
    // that came in.
    if (reading)
        updateBox();
    serializeEnd(stream, reading, framed, start, length);
}

// Neither the index nor the element type is checked: the caller must pass an index in range, and
// the list must hold GeoPoint3D objects. The reference is to the list's own element, so it dangles
// once replacePoint or a removal has freed that element.
const GeoPoint3D& GeoPolygon::point(long i) const
{
    return *static_cast<const GeoPoint3D*>(m_points->getElementAt(static_cast<std::int32_t>(i)));
}

long GeoPolygon::getControlPointsCount() const
{
    return m_points->size();
}

// A closed outline counts its first point twice, matching the point getCurvePoints repeats at the
// end: 4 control points give 5 curve points.
long GeoPolygon::getCurvePointsCount() const
{
    return getControlPointsCount() + (m_closed ? 1 : 0);
}

// This can only widen the box. After a change that may shrink the extent, updateBox has to start
// again from the empty values.
void GeoPolygon::updateBoxWithPoint(double x, double y, double z)
{
    m_xmin = std::min(m_xmin, x);
    m_xmax = std::max(m_xmax, x);
    m_ymin = std::min(m_ymin, y);
    m_ymax = std::max(m_ymax, y);
    m_zmin = std::min(m_zmin, z);
    m_zmax = std::max(m_zmax, z);
}

void GeoPolygon::updateBox()
{
    m_xmin = m_ymin = m_zmin = kEmptyLow;
    m_xmax = m_ymax = m_zmax = kEmptyHigh;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        const GeoPoint3D& p = point(i);
        updateBoxWithPoint(p.getX(), p.getY(), p.getZ());
    }
}

// Adds without any check on crossings, duplicates or the closed flag; the callers decide which of
// those apply. The box is kept in step, but no event is sent.
void GeoPolygon::appendPoint(double x, double y, double z)
{
    m_points->add(new GeoPoint3D(x, y, z));
    updateBoxWithPoint(x, y, z);
}

// The displaced point comes back from setElementAt and is deleted at once, so anything needed from
// the old point must be read before this call. The box is left to the caller.
void GeoPolygon::replacePoint(long i, double x, double y, double z)
{
    delete m_points->setElementAt(new GeoPoint3D(x, y, z), static_cast<std::int32_t>(i));
}

// Looks at the first count points only, so a smaller count leaves out the last edges. x and y may
// be null and are written only on a hit.
long GeoPolygon::firstEdgeHit(double x1, double y1, double x2, double y2, long count, bool closing, double* x,
                              double* y) const
{
    const auto test = [&](long a, long b) {
        const GeoPoint3D& p = point(a);
        const GeoPoint3D& q = point(b);
        std::unique_ptr<GeoPoint2D> hit(
            GeoPoint2D::segmentIntersect(x1, y1, x2, y2, p.getX(), p.getY(), q.getX(), q.getY()));
        if (hit) {
            if (x)
                *x = hit->getX();
            if (y)
                *y = hit->getY();
        }
        return hit != nullptr;
    };
    return firstEdge(count, closing, test);
}

// Keeps an outline free of self-crossings by refusing a point whose new edge would meet an earlier
// one. A polyline skips both this test and the closed test. It sends no event.
bool GeoPolygon::addControlPoint(double x, double y, double z)
{
    if (m_closed && !m_polyline)
        return false;
    const long n = getControlPointsCount();
    if (!m_polyline && n >= 2) {
        // The new edge against the edges that do not touch the last point.
        const GeoPoint3D& last = point(n - 1);
        // Passing n - 1 leaves out the edge that ends at the last point, since it shares that
        // point with the new edge. With 4 points, edges 0 and 1 are tested and edge 2 is not; with
        // 2 points nothing is tested.
        if (firstEdgeHit(x, y, last.getX(), last.getY(), n - 1, false, nullptr, nullptr) >= 0)
            return false;
    }
    appendPoint(x, y, z);
    return true;
}

// Skips the crossing test, but refuses a closed outline and a point equal to the first or last
// one. The comparison is exact and takes in z, so the same x and y at another elevation is
// accepted.
bool GeoPolygon::addForcedControlPoint(double x, double y, double z)
{
    if (m_closed)
        return false;
    const long n = getControlPointsCount();
    if (n > 0) {
        const auto equals = [&](const GeoPoint3D& p) { return p.getX() == x && p.getY() == y && p.getZ() == z; };
        if (equals(point(0)) || equals(point(n - 1)))
            return false;
    }
    appendPoint(x, y, z);
    return true;
}

// An index past the end appends and a negative one inserts at the front, so the result is true for
// every index. There is no crossing test and no event.
bool GeoPolygon::insertControlPoint(double x, double y, double z, long i)
{
    if (i >= getControlPointsCount()) {
        appendPoint(x, y, z);
        return true;
    }
    m_points->insert(new GeoPoint3D(x, y, z), static_cast<std::int32_t>(std::max(i, 0L)));
    updateBoxWithPoint(x, y, z);
    return true;
}

// Replaces the point without the crossing test and the event of modifyControlPoint; only the index
// can make it fail.
bool GeoPolygon::setControlPoint(long i, double x, double y, double z)
{
    if (i < 0 || i >= getControlPointsCount())
        return false;
    replacePoint(i, x, y, z);
    updateBoxWithPoint(x, y, z);
    return true;
}

// For an outline, the change is first replayed on a trial polygon with the new point in its place.
// If addControlPoint or close refuses it there, this polygon is still untouched and the result is
// false.
bool GeoPolygon::modifyControlPoint(long i, double x, double y, double z)
{
    const long n = getControlPointsCount();
    if (i < 0 || i >= n)
        return false;
    GeoPolygon trial;
    if (m_polyline) {
        trial.addControlPoint(x, y, z);
    } else {
        for (long k = 0; k < n; ++k) {
            const GeoPoint3D& p = point(k);
            const bool added = k == i ? trial.addControlPoint(x, y, z)
                                      : trial.addControlPoint(p.getX(), p.getY(), p.getZ());
            if (!added)
                return false;
        }
    }
    // A closed outline must also be closable with the new point. If the trial reverses its points
    // while closing, the order here is not affected.
    if (!m_polyline && m_closed && !trial.close())
        return false;
    // The old elevation has to be read before replacePoint frees the old point. A NaN z also keeps
    // the old value, as the comparison is then false.
    const double keptZ = z > kKeepElevation ? z : point(i).getZ();
    replacePoint(i, x, y, keptZ);
    updateBox();
    sendEvent(GEO_EVENT_CHANGED);
    return true;
}

// The points that remain must still form an outline that can be added point by point and then
// closed, which takes at least three. One of 4 points can go if no edges cross; with 3 points the
// call is refused. A polyline skips this trial.
bool GeoPolygon::deleteControlPoint(long i)
{
    const long n = getControlPointsCount();
    if (i < 0 || i >= n)
        return false;
    if (!m_polyline) {
        GeoPolygon trial;
        for (long k = 0; k < n; ++k) {
            if (k == i)
                continue;
            const GeoPoint3D& p = point(k);
            if (!trial.addControlPoint(p.getX(), p.getY(), p.getZ()))
                return false;
        }
        if (!trial.close())
            return false;
    }
    m_points->removeX(static_cast<std::int32_t>(i));
    updateBox();
    sendEvent(GEO_EVENT_CHANGED);
    return true;
}

// Checks the index only: there is no trial of the remaining outline, and no event is sent.
bool GeoPolygon::deleteForcedControlPoint(long i)
{
    if (i < 0 || i >= getControlPointsCount())
        return false;
    m_points->removeX(static_cast<std::int32_t>(i));
    return true;
}

void GeoPolygon::clearControlPoints()
{
    m_points->clearX();
    m_xmin = m_ymin = kEmptyLow;
    m_xmax = m_ymax = kEmptyHigh;
    // The outline is open again, so that addControlPoint and addForcedControlPoint accept new
    // points.
    m_closed = false;
}

// Shifts the points in place and rebuilds the x and y extent from their new positions. The z
// extent can stay, since the elevation shift is zero.
void GeoPolygon::move(double dx, double dy)
{
    m_xmin = m_ymin = kEmptyLow;
    m_xmax = m_ymax = kEmptyHigh;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        auto* p = static_cast<GeoPoint3D*>(m_points->getElementAt(static_cast<std::int32_t>(i)));
        p->translate(dx, dy, 0.0);
        m_xmin = std::min(m_xmin, p->getX());
        m_xmax = std::max(m_xmax, p->getX());
        m_ymin = std::min(m_ymin, p->getY());
        m_ymax = std::max(m_ymax, p->getY());
    }
    sendEvent(GEO_EVENT_MOVED);
}

// An outline already closed gives true at once, without an event, and a polyline gives false. With
// fewer than three points the outline stays open. Otherwise closing may reverse the point order,
// so an index k held from before can now mean the point at n - 1 - k.
bool GeoPolygon::close()
{
    if (m_closed)
        return true;
    if (m_polyline)
        return false;
    const long n = getControlPointsCount();
    if (n > 2) {
        // The closing edge against every edge that does not touch it.
        const GeoPoint3D& first = point(0);
        const GeoPoint3D& last = point(n - 1);
        // Edges 0 and n - 2 share a point with the closing edge and are left out. With 5 points,
        // edges 1 and 2 are tested; with 3 points there is nothing to test.
        for (long i = 1; i <= n - 3; ++i) {
            const GeoPoint3D& p = point(i);
            const GeoPoint3D& q = point(i + 1);
            std::unique_ptr<GeoPoint2D> hit(GeoPoint2D::segmentIntersect(
                first.getX(), first.getY(), last.getX(), last.getY(), p.getX(), p.getY(), q.getX(), q.getY()));
            if (hit)
                return false;
        }
        m_closed = true;
    }
    setClockWise();
    sendEvent(GEO_EVENT_CHANGED);
    return m_closed;
}

// The sign of polygon_area_2d gives the direction, a positive area being clockwise here. Reversing
// the list turns the direction round without changing the shape or the box, and an area of zero
// leaves the order alone.
void GeoPolygon::setClockWise()
{
    const std::vector<double> xy = getVertex();
    if (Geometry::polygon_area_2d(getControlPointsCount(), xy.data()) < 0.0)
        m_points->reverse();
}

void GeoPolygon::setCounterClockWise()
{
    const std::vector<double> xy = getVertex();
    if (Geometry::polygon_area_2d(getControlPointsCount(), xy.data()) > 0.0)
        m_points->reverse();
}

// Null outputs are skipped, and a bad index leaves all outputs untouched.
bool GeoPolygon::getControlPoint(long i, double* x, double* y, double* z) const
{
    if (i < 0 || i >= getControlPointsCount())
        return false;
    const GeoPoint3D& p = point(i);
    if (x)
        *x = p.getX();
    if (y)
        *y = p.getY();
    if (z)
        *z = p.getZ();
    return true;
}

// Replaces the content of the vector. Coordinates lose their fraction toward zero, so (2.9, -2.9)
// becomes (2, -2).
long GeoPolygon::getControlPoints(std::vector<tagPOINT>& points) const
{
    points.clear();
    for (long i = 0; i < getControlPointsCount(); ++i)
        points.push_back({truncateToInt32(point(i).getX()), truncateToInt32(point(i).getY())});
    return static_cast<long>(points.size());
}

// Repeats the first point at the end of a closed outline, so that drawing the points in order also
// draws the closing edge.
long GeoPolygon::getCurvePoints(std::vector<tagPOINT>& points) const
{
    getControlPoints(points);
    if (m_closed && !points.empty())
        points.push_back(points.front());
    return static_cast<long>(points.size());
}

// Clears the given list and fills it with new copies, so later changes to them do not reach this
// polygon. A null list gives 0.
long GeoPolygon::getControlPoints(GeoDeque* points) const
{
    if (!points)
        return 0;
    points->clearX();
    for (long i = 0; i < getControlPointsCount(); ++i)
        points->add(new GeoPoint3D(point(i)));
    return getControlPointsCount();
}

void GeoPolygon::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) const
{
    if (xmin)
        *xmin = m_xmin;
    if (xmax)
        *xmax = m_xmax;
    if (ymin)
        *ymin = m_ymin;
    if (ymax)
        *ymax = m_ymax;
    if (zmin)
        *zmin = m_zmin;
    if (zmax)
        *zmax = m_zmax;
}

tagRECT GeoPolygon::getBox() const
{
    // The fields are filled in the order left, top, right, bottom. Top takes the largest y because
    // y grows upward here, unlike in screen coordinates.
    return {truncateToInt32(m_xmin), truncateToInt32(m_ymax), truncateToInt32(m_xmax), truncateToInt32(m_ymin)};
}

// Compares elevations exactly, with no tolerance, and gives the index of the first match.
long GeoPolygon::findZindex(double z) const
{
    for (long i = 0; i < getControlPointsCount(); ++i)
        if (point(i).getZ() == z)
            return i;
    return -1;
}

// Gives the first point within d in list order, not the nearest one; a distance of exactly d
// counts. Index 0 is a valid hit, so the result has to be compared with -1.
long GeoPolygon::isControlPoint(double x, double y, double d) const
{
    for (long i = 0; i < getControlPointsCount(); ++i)
        if (GeoPoint2D::distance(x, y, point(i).getX(), point(i).getY()) <= d)
            return i;
    return -1;
}

// The result is an edge index, where n - 1 stands for the closing edge of a closed outline. The
// hit position is cut to whole numbers, and hit may be null.
long GeoPolygon::pointIntersect(double x, double y, double d, tagPOINT* hit) const
{
    const long n = getControlPointsCount();
    const auto test = [&](long a, long b) {
        const GeoPoint3D& p = point(a);
        const GeoPoint3D& q = point(b);
        std::unique_ptr<GeoPoint2D> at(GeoPoint2D::pointIntersect(p.getX(), p.getY(), q.getX(), q.getY(), x, y, d));
        if (at && hit)
            *hit = {truncateToInt32(at->getX()), truncateToInt32(at->getY())};
        return at != nullptr;
    };
    return firstEdge(n, m_closed, test);
}

// Gives the hit on the lowest-numbered edge, which need not be the one nearest to (x1, y1).
long GeoPolygon::segmentIntersect(double x1, double y1, double x2, double y2, double* x, double* y) const
{
    return firstEdgeHit(x1, y1, x2, y2, getControlPointsCount(), m_closed, x, y);
}

// The point is newly allocated and belongs to the caller; null means that no edge was hit.
GeoPoint2D* GeoPolygon::segmentIntersect(double x1, double y1, double x2, double y2) const
{
    double x = 0.0, y = 0.0;
    if (segmentIntersect(x1, y1, x2, y2, &x, &y) < 0)
        return nullptr;
    return new GeoPoint2D(x, y);
}

// Collects a hit from each edge that the segment meets. The result, xs and ys run in parallel, so
// entry k of each describes the same hit.
std::vector<long> GeoPolygon::segmentIntersectAllPrivate(double x1, double y1, double x2, double y2,
                                                         std::vector<double>& xs, std::vector<double>& ys,
                                                         bool* retry) const
{
    xs.clear();
    ys.clear();
    std::vector<long> edges;
    *retry = false;
    const long n = getControlPointsCount();
    // An open outline has one edge fewer than it has points. With no points the loop does not run,
    // so the modulo by n is never reached with zero.
    const long edgeCount = m_closed ? n : n - 1;
    for (long e = 0; e < edgeCount; ++e) {
        const GeoPoint3D& p = point(e);
        const GeoPoint3D& q = point((e + 1) % n);
        std::unique_ptr<GeoPoint2D> hit(
            GeoPoint2D::segmentIntersect(x1, y1, x2, y2, p.getX(), p.getY(), q.getX(), q.getY()));
        if (!hit)
            continue;
        // A hit on the edge right after the last one hit: the segment may
        // have gone through their shared vertex or along them.
        if (!edges.empty() && edges.back() == e - 1)
            *retry = true;
        edges.push_back(e);
        xs.push_back(hit->getX());
        ys.push_back(hit->getY());
    }
    // A line passing right through a closed outline goes in and out in pairs, so an odd number of
    // hits suggests a vertex was touched. It also occurs when one end of the segment lies inside.
    if (m_closed && edges.size() % 2 == 1)
        *retry = true;
    return edges;
}

// Tries the segment as given, then once more shifted by 1e-6 in x and y if the hits were doubtful
// or there were none. The second result stands whatever its own retry flag says, and its positions
// replace those of the first in xs and ys.
std::vector<long> GeoPolygon::segmentIntersectAll(double x1, double y1, double x2, double y2,
                                                  std::vector<double>& xs, std::vector<double>& ys) const
{
    bool retry = false;
    std::vector<long> edges = segmentIntersectAllPrivate(x1, y1, x2, y2, xs, ys, &retry);
    if (!retry && !edges.empty())
        return edges;
    return segmentIntersectAllPrivate(x1 + kRetryShift, y1 + kRetryShift, x2 + kRetryShift, y2 + kRetryShift, xs,
                                      ys, &retry);
}

double GeoPolygon::nearOnSegment(long a, long b, double x, double y, double* nx, double* ny) const
{
    const double p1[2] = {point(a).getX(), point(a).getY()};
    const double p2[2] = {point(b).getX(), point(b).getY()};
    const double p[2] = {x, y};
    double near[2] = {0.0, 0.0};
    double dist = 0.0;
    double t = 0.0;
    Geometry::segment_point_near_2d(p1, p2, p, near, &dist, &t);
    if (nx)
        *nx = near[0];
    if (ny)
        *ny = near[1];
    return dist;
}

// The result is the index of the edge's end point, from 1 to n, so it can go straight to
// insertControlPoint to split that edge. With 4 points, the edge from point 3 to point 0 gives 4,
// which appends. With fewer than two points it gives 0 and leaves nx and ny untouched.
long GeoPolygon::findNearestPoint(double x, double y, double* nx, double* ny) const
{
    const long n = getControlPointsCount();
    if (n < 2)
        return 0;
    // The first edge at the smallest distance wins, however far it is.
    double best = std::numeric_limits<double>::infinity();
    long result = 0;
    double bestX = 0.0, bestY = 0.0;
    const auto test = [&](long a, long b, long index) {
        double px = 0.0, py = 0.0;
        const double dist = nearOnSegment(a, b, x, y, &px, &py);
        if (dist < best) {
            best = dist;
            result = index;
            bestX = px;
            bestY = py;
        }
    };
    for (long i = 1; i < n; ++i)
        test(i - 1, i, i);
    // The edge back to the first point takes part whether or not the outline is closed.
    test(n - 1, 0, n);
    if (nx)
        *nx = bestX;
    if (ny)
        *ny = bestY;
    return result;
}

// Sums the edges walked from i to j in index order, passing the end of the list when i is not
// below j. With 4 points, going from 3 to 1 adds edges 3 and 0; i equal to j goes once round the
// whole outline. An index out of range gives 0.
double GeoPolygon::getDistance(long i, long j) const
{
    const long n = getControlPointsCount();
    if (i < 0 || j < 0 || i >= n || j >= n)
        return 0.0;
    const auto edge = [&](long k) {
        const long next = Geometry::i_wrap(k + 1, 0, n - 1);
        return GeoPoint2D::distance(point(k).getX(), point(k).getY(), point(next).getX(), point(next).getY());
    };
    double sum = 0.0;
    if (i < j) {
        for (long k = i; k + 1 <= j; ++k)
            sum += edge(k);
        return sum;
    }
    for (long k = i; k < n; ++k)
        sum += edge(k);
    for (long k = 0; k + 1 <= j; ++k)
        sum += edge(k);
    return sum;
}

// Measures n edges, including the one back to the first point even when the outline is open. With
// no points, min and max return their start values, while the mean and deviation are 0.
void GeoPolygon::makeSegmentStats(double* min, double* max, double* mean, double* deviation) const
{
    const long n = getControlPointsCount();
    double low = 999999999999999.0;
    double high = -999999999999999.0;
    double sum = 0.0;
    double squares = 0.0;
    for (long i = 0; i < n; ++i) {
        const long j = (i + 1) % n;
        const double length =
            GeoPoint2D::distance(point(i).getX(), point(i).getY(), point(j).getX(), point(j).getY());
        low = std::min(low, length);
        high = std::max(high, length);
        sum += length;
        squares += length * length;
    }
    const double average = n > 0 ? sum / static_cast<double>(n) : 0.0;
    // The mean of the squares less the square of the mean. Lengths 3, 4 and 5 give 50 / 3 - 16,
    // about 0.667, and so a deviation of about 0.816.
    const double variance = n > 0 ? squares / static_cast<double>(n) - average * average : 0.0;
    if (min)
        *min = low;
    if (max)
        *max = high;
    if (mean)
        *mean = average;
    // Rounding can leave a tiny negative variance when the lengths are nearly equal; the max keeps
    // it out of the square root.
    if (deviation)
        *deviation = std::sqrt(std::max(variance, 0.0));
}

// The index wraps, so -1 means the last point. The answer holds only for a clockwise outline. For
// the corner (0,0), (0,1), (1,1), u is (0,1) and v is (1,1), and their cross product -1 means
// convex. A straight corner gives 0 and counts as convex too.
bool GeoPolygon::isConvex(long i) const
{
    const long n = getControlPointsCount();
    if (n == 0)
        return false;
    const long at = Geometry::i_wrap(i, 0, n - 1);
    const long before = Geometry::i_wrap(at - 1, 0, n - 1);
    const long after = Geometry::i_wrap(at + 1, 0, n - 1);
    const double u[2] = {point(at).getX() - point(before).getX(), point(at).getY() - point(before).getY()};
    const double v[2] = {point(after).getX() - point(before).getX(), point(after).getY() - point(before).getY()};
    // Closing orders outlines clockwise (a positive polygon_area_2d), and
    // along a clockwise outline a convex corner turns right: its cross
    // product is not positive.
    return Geometry::dvec_cross_2d(u, v) <= 0.0;
}

// Packs the points as x, y pairs, the layout handed to the Geometry routines: point i is at 2 * i
// and 2 * i + 1. The list must not be null.
std::vector<double> GeoPolygon::toStdArray2D(const GeoDeque* points)
{
    std::vector<double> xy;
    for (std::int32_t i = 0; i < points->size(); ++i) {
        const auto* p = static_cast<const GeoPoint2D*>(points->getElementAt(i));
        xy.push_back(p->getX());
        xy.push_back(p->getY());
    }
    return xy;
}

// Packs three values for each point, with point i starting at 3 * i. The cast is unchecked, so the
// list must hold GeoPoint3D objects, not plain 2-D points.
std::vector<double> GeoPolygon::toStdArray3D(const GeoDeque* points)
{
    std::vector<double> xyz;
    for (std::int32_t i = 0; i < points->size(); ++i) {
        const auto* p = static_cast<const GeoPoint3D*>(points->getElementAt(i));
        xyz.push_back(p->getX());
        xyz.push_back(p->getY());
        xyz.push_back(p->getZ());
    }
    return xyz;
}

std::vector<double> GeoPolygon::getVertex() const
{
    return toStdArray2D(m_points.get());
}

std::vector<double> GeoPolygon::getVertex3D() const
{
    return toStdArray3D(m_points.get());
}

// The sign of the raw area only tells the direction of the points, so it is dropped. An open
// outline has no area.
double GeoPolygon::area2D() const
{
    if (!m_closed)
        return 0.0;
    const std::vector<double> xy = getVertex();
    return std::fabs(Geometry::polygon_area_2d(getControlPointsCount(), xy.data()));
}

// The first three values of the plane equation serve as the normal for the area routine. Unlike
// area2D, this does not ask for a closed outline.
double GeoPolygon::area3D() const
{
    double equation[4];
    planeEquation(equation);
    const std::vector<double> xyz = getVertex3D();
    return std::fabs(Geometry::polygon_area_3d(getControlPointsCount(), xyz.data(), equation));
}

// Works on x and y alone, so differences in elevation do not lengthen the result.
double GeoPolygon::perimeter() const
{
    const std::vector<double> xy = getVertex();
    return std::fabs(Geometry::polygon_perimeter_2d(getControlPointsCount(), xy.data()));
}

void GeoPolygon::getCentroid(double* x, double* y) const
{
    const std::vector<double> xy = getVertex();
    const std::unique_ptr<double[]> c = Geometry::polygon_centroid_2d(getControlPointsCount(), xy.data());
    if (x)
        *x = c[0];
    if (y)
        *y = c[1];
}

void GeoPolygon::getCentroid(double* x, double* y, double* z) const
{
    const std::vector<double> xyz = getVertex3D();
    double c[3] = {0.0, 0.0, 0.0};
    Geometry::polygon_centroid_3d(getControlPointsCount(), xyz.data(), c);
    if (x)
        *x = c[0];
    if (y)
        *y = c[1];
    if (z)
        *z = c[2];
}

bool GeoPolygon::isInside(double x, double y) const
{
    if (!m_closed)
        return false;
    const std::vector<double> xy = getVertex();
    const double p[2] = {x, y};
    return Geometry::polygon_contains_point_2d(getControlPointsCount(), xy.data(), p);
}

// Decides by the control points of this polygon alone; its edges are not tested against the other
// outline. Both polygons must be closed.
bool GeoPolygon::isInsideOf(const GeoPolygon& other) const
{
    if (!m_closed || !other.m_closed)
        return false;
    for (long i = 0; i < getControlPointsCount(); ++i)
        if (!other.isInside(point(i).getX(), point(i).getY()))
            return false;
    return true;
}

// Fills in a unit normal and an offset d, so that a * x + b * y + c * z + d is 0 on the plane. The
// points (0,0,5), (1,0,5), (1,1,5), (0,1,5) give c = 2 and l = 2, hence the normal (0,0,1) and d =
// -40 / 8 = -5. The reverse order flips all four signs.
void GeoPolygon::planeEquation(double* const equation) const
{
    // Newell's method.
    const long n = getControlPointsCount();
    double a = 0.0, b = 0.0, c = 0.0;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (long i = 0; i < n; ++i) {
        const GeoPoint3D& p = point(i);
        const GeoPoint3D& q = point((i + 1) % n);
        a += (p.getZ() + q.getZ()) * (p.getY() - q.getY());
        b += (p.getX() + q.getX()) * (p.getZ() - q.getZ());
        c += (p.getX() - q.getX()) * (p.getY() + q.getY());
        sx += p.getX();
        sy += p.getY();
        sz += p.getZ();
    }
    const double l = std::sqrt(a * a + b * b + c * c);
    // Points that all lie on one line, or fewer than three points, sum to a zero vector and end
    // here.
    if (l == 0.0 || n == 0) {
        // No plane: a zero normal rather than a division by zero.
        std::fill(equation, equation + 4, 0.0);
        return;
    }
    equation[0] = a / l;
    equation[1] = b / l;
    equation[2] = c / l;
    equation[3] = -(a * sx + b * sy + c * sz) / (l * static_cast<double>(n));
}

// The result is true even when the points span no plane; the normal is then (0, 0, 0), which the
// caller has to test for.
bool GeoPolygon::normal(double* a, double* b, double* c) const
{
    double equation[4];
    planeEquation(equation);
    if (a)
        *a = equation[0];
    if (b)
        *b = equation[1];
    if (c)
        *c = equation[2];
    return true;
}

// Takes the plane through the centroid along the computed normal, and does not use the offset in
// equation[3].
bool GeoPolygon::plane(double* a, double* b, double* c, double* d) const
{
    double equation[4];
    planeEquation(equation);
    double centroid[3];
    getCentroid(&centroid[0], &centroid[1], &centroid[2]);
    Geometry::plane_normal2imp_3d(centroid, equation, a, b, c, d);
    return true;
}

// Puts the origin at the centroid and takes two directions from the plane's normal. The same o, u
// and v serve create2D and create3D, so an outline can be flattened, worked on and put back. On
// failure the outputs are untouched.
bool GeoPolygon::create2Dbasis(GeoPoint3D* o, GeoPoint3D* u, GeoPoint3D* v) const
{
    if (getControlPointsCount() < 3)
        return false;
    double centroid[3];
    getCentroid(&centroid[0], &centroid[1], &centroid[2]);
    double equation[4];
    planeEquation(equation);
    double pq[3], pr[3];
    if (!Geometry::plane_normal_basis_3d(centroid, equation, pq, pr))
        return false;
    if (o)
        *o = GeoPoint3D(centroid[0], centroid[1], centroid[2]);
    if (u)
        *u = GeoPoint3D(pq[0], pq[1], pq[2]);
    if (v)
        *v = GeoPoint3D(pr[0], pr[1], pr[2]);
    return true;
}

// The coordinates along u and v become x and y, and z is 0. An outline that crosses itself in the
// plane is refused by addControlPoint or close, and gives null. With close set, the points may
// come back in reverse order. The caller owns the result.
GeoPolygon* GeoPolygon::create2D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, bool close) const
{
    auto result = std::make_unique<GeoPolygon>();
    for (long i = 0; i < getControlPointsCount(); ++i) {
        const GeoPoint3D& p = point(i);
        double s = 0.0, t = 0.0;
        GeoPoint3D::create2D(o, u, v, p.getX(), p.getY(), p.getZ(), &s, &t);
        if (!result->addControlPoint(s, t, 0.0))
            return nullptr;
    }
    if (close && !result->close())
        return nullptr;
    return result.release();
}

// Reads the x and y of each point as coordinates along u and v and ignores z. The result is left
// open and belongs to the caller. Since addForcedControlPoint drops repeats of the first or last
// point, it can hold fewer points than this polygon.
GeoPolygon* GeoPolygon::create3D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v) const
{
    auto* result = new GeoPolygon;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        GeoPoint3D::create3D(o, u, v, point(i).getX(), point(i).getY(), &x, &y, &z);
        result->addForcedControlPoint(x, y, z);
    }
    return result;
}

// Shifts the points by d along the unit normal, whose side depends on the point order: a flat
// outline at z = 5 moves to 7 for d = 2, or to 3 if its points run the other way. Without a plane
// the normal is zero and nothing shifts. The result is left open.
GeoPolygon* GeoPolygon::createMoved(double d) const
{
    double equation[4];
    planeEquation(equation);
    auto* result = new GeoPolygon;
    for (long i = 0; i < getControlPointsCount(); ++i) {
        const GeoPoint3D& p = point(i);
        result->addForcedControlPoint(p.getX() + d * equation[0], p.getY() + d * equation[1],
                                      p.getZ() + d * equation[2]);
    }
    return result;
}

// Takes over only the points and the closed and polyline flags; the serial mode, the swap flag and
// the base object stay as they are. The box is rebuilt and no event is sent.
void GeoPolygon::takeOutline(const GeoPolygon& other)
{
    if (this == &other)
        return;
    *m_points = *other.m_points;
    m_points->setSerialMode(m_serialMode);
    m_closed = other.m_closed;
    m_polyline = other.m_polyline;
    updateBox();
}

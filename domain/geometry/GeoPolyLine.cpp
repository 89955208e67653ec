// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolyLine.h"

#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoValue.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The casts back to GeoPoint3D elsewhere in this class rely on nothing but such points being put
// in the list.
std::unique_ptr<GeoDeque> makePointDeque()
{
    return std::make_unique<GeoDeque>(static_cast<GeoStream*>(new GeoPoint3D(0.0, 0.0, 0.0)));
}

// Tags are stored as 32-bit GeoValue objects although the interface passes them as long, so a
// larger tag would not survive storage.
std::unique_ptr<GeoDeque> makeTagDeque()
{
    return std::make_unique<GeoDeque>(static_cast<GeoStream*>(new GeoValue(std::int32_t{0})));
}

// Applies f to every point of the list, in order.
template <class F>
void forEachPoint(GeoDeque& points, F f)
{
    for (std::int32_t i = 0; i < points.size(); ++i)
        f(*static_cast<GeoPoint3D*>(points.getElementAt(i)));
}

// Point i of the source with its tag, appended to out.
void appendPointOf(const GeoPolyLine& source, long i, GeoPolyLine* out)
{
    double x = 0.0, y = 0.0, z = 0.0;
    long tag = 0;
    source.getPoint(i, &x, &y, &z, &tag);
    out->addPoint(x, y, z, tag);
}

} // namespace

// Two lists of equal length make up the line: entry i of m_tags belongs to point i of m_points.
// Code that adds, removes or reorders points must do the same to the tags, since a tag is fetched
// after checking the point count only. A tag of 0 means untagged.
GeoPolyLine::GeoPolyLine()
    : m_points(makePointDeque())
    , m_tags(makeTagDeque())
{
}

GeoPolyLine::GeoPolyLine(const GeoPolyLine& other)
    : GeoObject(other)
    , m_points(std::make_unique<GeoDeque>(*other.m_points))
    , m_tags(std::make_unique<GeoDeque>(*other.m_tags))
{
}

GeoPolyLine& GeoPolyLine::operator=(const GeoPolyLine& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    *m_points = *other.m_points;
    *m_tags = *other.m_tags;
    return *this;
}

GeoPolyLine::~GeoPolyLine() = default;

GeoStream* GeoPolyLine::createInstance() const
{
    return new GeoPolyLine;
}

void GeoPolyLine::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoPolyLine", reading);
    GeoObject::serialize(stream, reading, framed);
    // The lists travel in the line's own mode so that a text or tagged
    // record holds no binary part.
    m_points->setSerialMode(m_serialMode);
    m_tags->setSerialMode(m_serialMode);
    m_points->serialize(stream, reading, framed);
    m_tags->serialize(stream, reading, framed);
    if (reading) {
        // A damaged record must not leave the two lists apart.
        while (m_tags->size() > m_points->size())
            m_tags->popX();
        // Missing tags are filled with 0, so points without a stored tag read as untagged.
        while (m_tags->size() < m_points->size())
            m_tags->add(new GeoValue(std::int32_t{0}));
    }
    XmlFooter(stream, "GeoPolyLine", reading);
    serializeEnd(stream, reading, framed, start, length);
}

long GeoPolyLine::size() const
{
    return m_points->size();
}

void GeoPolyLine::clear()
{
    m_points->clearX();
    m_tags->clearX();
}

// Reads without a range check or null checks, so callers must pass an index from 0 to size() - 1
// and three valid pointers.
void GeoPolyLine::coordinates(long index, double* x, double* y, double* z) const
{
    const auto* p = static_cast<const GeoPoint3D*>(m_points->getElementAt(static_cast<std::int32_t>(index)));
    *x = p->getX();
    *y = p->getY();
    *z = p->getZ();
}

double GeoPolyLine::segmentLength(long from, long to) const
{
    double a[3], b[3];
    coordinates(from, &a[0], &a[1], &a[2]);
    coordinates(to, &b[0], &b[1], &b[2]);
    return Geometry::points_dist_3d(a, b);
}

// An index out of range leaves the outputs as they were, so a caller that needs a defined result
// sets them first, as appendPointOf does.
void GeoPolyLine::getPoint(long index, double* x, double* y, double* z, long* tag) const
{
    if (index < 0 || index >= size())
        return;
    double px, py, pz;
    coordinates(index, &px, &py, &pz);
    if (x)
        *x = px;
    if (y)
        *y = py;
    if (z)
        *z = pz;
    if (tag)
        static_cast<const GeoValue*>(m_tags->getElementAt(static_cast<std::int32_t>(index)))->getValue(tag);
}

// Finds the segment that holds arc length s by summing lengths from the first point. The last
// segment is given even when s lies past its end, so the caller must compare endLength with s. For
// segments of length 3 and 4, s = 5 gives segment 1 with endLength 7 and segmentLength 4. A line
// with fewer than two points has no segment and gives false.
bool GeoPolyLine::locate(double s, Position* position) const
{
    const long n = size();
    if (n < 2)
        return false;
    double c = 0.0;
    for (long k = 0; k + 1 < n; ++k) {
        const double length = segmentLength(k, k + 1);
        c += length;
        if (c >= s || k + 2 == n) {
            *position = {k, c, length};
            return true;
        }
    }
    return false;
}

void GeoPolyLine::pointOnSegment(const Position& position, double s, double* x, double* y, double* z) const
{
    double p[3], q[3];
    coordinates(position.segment, &p[0], &p[1], &p[2]);
    coordinates(position.segment + 1, &q[0], &q[1], &q[2]);
    // endLength minus segmentLength is the arc length at the segment's start. With 7, 4 and s = 5,
    // t is 2 and f is 0.5, the middle of the segment.
    const double t = s - (position.endLength - position.segmentLength);
    // A segment without length would divide by zero; f = 0 then gives its first point.
    const double f = position.segmentLength > 0.0 ? t / position.segmentLength : 0.0;
    if (x)
        *x = p[0] + f * (q[0] - p[0]);
    if (y)
        *y = p[1] + f * (q[1] - p[1]);
    if (z)
        *z = p[2] + f * (q[2] - p[2]);
}

void GeoPolyLine::getPoint(double s, double* x, double* y, double* z) const
{
    Position position{};
    // locate also accepts an s past the end, so the overshoot is tested here and leaves the
    // outputs untouched. The tolerance lets a sum that fell short by rounding still reach the last
    // point.
    if (!locate(s, &position) || position.endLength + kArcTolerance < s)
        return;
    pointOnSegment(position, s, x, y, z);
}

// The caller must provide room for size() records.
long GeoPolyLine::getPoints(KLMB_POINT3D* records) const
{
    const long n = size();
    for (long i = 0; i < n; ++i) {
        long tag = 0;
        getPoint(i, &records[i].x, &records[i].y, &records[i].z, &tag);
        records[i].tag = static_cast<std::int32_t>(tag);
    }
    return n;
}

bool GeoPolyLine::addPoint(double x, double y, double z, long tag)
{
    if (!empty()) {
        double lx, ly, lz;
        coordinates(size() - 1, &lx, &ly, &lz);
        // Only an exact repeat of the last point is refused, and its tag is dropped with it. The
        // mesh code depends on the false result to keep its two paired lines in step.
        if (lx == x && ly == y && lz == z)
            return false;
    }
    m_points->add(new GeoPoint3D(x, y, z));
    m_tags->add(new GeoValue(static_cast<std::int32_t>(tag)));
    return true;
}

void GeoPolyLine::setPoint(long index, double x, double y, double z, long tag)
{
    if (index < 0 || index >= size())
        return;
    // setElementAt hands back the replaced point, which is deleted here; ignoring the result would
    // leak it. Unlike addPoint, this makes no check for a neighbour with the same coordinates.
    delete m_points->setElementAt(new GeoPoint3D(x, y, z), static_cast<std::int32_t>(index));
    setTag(index, tag);
}

void GeoPolyLine::popPoint()
{
    if (empty())
        return;
    m_points->popX();
    m_tags->popX();
}

// The caller takes ownership of the polygon. Tags are not carried over.
GeoPolygon* GeoPolyLine::createPolygon() const
{
    auto* polygon = new GeoPolygon;
    for (long i = 0; i < size(); ++i) {
        double x, y, z;
        coordinates(i, &x, &y, &z);
        polygon->addForcedControlPoint(x, y, z);
    }
    return polygon;
}

void GeoPolyLine::centroid(double* x, double* y, double* z) const
{
    const long n = size();
    std::vector<double> xyz(static_cast<std::size_t>(3 * n));
    for (long i = 0; i < n; ++i)
        coordinates(i, &xyz[static_cast<std::size_t>(3 * i)], &xyz[static_cast<std::size_t>(3 * i + 1)],
                    &xyz[static_cast<std::size_t>(3 * i + 2)]);
    double c[3] = {0.0, 0.0, 0.0};
    Geometry::polygon_centroid_3d(n, xyz.data(), c);
    if (x)
        *x = c[0];
    if (y)
        *y = c[1];
    if (z)
        *z = c[2];
}

double GeoPolyLine::length(long a, long b) const
{
    const long n = size();
    if (n < 2)
        return 0.0;
    // The order of a and b does not matter and both are clamped to the line: on 5 points,
    // length(7, 2) sums from point 2 to point 4.
    const long from = std::clamp(std::min(a, b), 0L, n - 1);
    const long to = std::clamp(std::max(a, b), 0L, n - 1);
    double sum = 0.0;
    for (long k = from; k < to; ++k)
        sum += segmentLength(k, k + 1);
    return sum;
}

double GeoPolyLine::length(bool closed) const
{
    const long n = size();
    if (n < 2)
        return 0.0;
    double sum = length(0L, n - 1);
    // The segment from the last point back to the first is not stored as a point pair, so a closed
    // outline has it added here.
    if (closed)
        sum += segmentLength(n - 1, 0);
    return sum;
}

void GeoPolyLine::translate(double dx, double dy, double dz)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.translate(dx, dy, dz); });
}

void GeoPolyLine::scale(double sx, double sy, double sz)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.scale(sx, sy, sz); });
}

void GeoPolyLine::rotateX(double degrees)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.rotateX(degrees); });
}

void GeoPolyLine::rotateY(double degrees)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.rotateY(degrees); });
}

void GeoPolyLine::rotateZ(double degrees)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.rotateZ(degrees); });
}

void GeoPolyLine::rotate(double degrees, double ax, double ay, double az)
{
    forEachPoint(*m_points, [&](GeoPoint3D& p) { p.rotate(degrees, ax, ay, az); });
}

void GeoPolyLine::reverse()
{
    m_points->reverse();
    // The tags turn round with the points, so each point keeps its own.
    m_tags->reverse();
}

// Because addPoint refuses an exact repeat, a line that starts exactly where this one ends
// contributes that joint only once, and this line's tag there stays.
void GeoPolyLine::append(const GeoPolyLine& other)
{
    const GeoPolyLine copy(other); // other may be this line
    for (long i = 0; i < copy.size(); ++i)
        appendPointOf(copy, i, this);
}

void GeoPolyLine::addPoints(const GeoPolyLine& other)
{
    GeoPolyLine piece(other);
    const long t0 = empty() ? 0 : getTag(0L);
    const long t1 = empty() ? 0 : getTag(size() - 1);
    const long u0 = piece.empty() ? 0 : piece.getTag(0L);
    const long u1 = piece.empty() ? 0 : piece.getTag(piece.size() - 1);

    const auto add = [&](long i, long joint) {
        double x, y, z;
        long tag = 0;
        piece.getPoint(i, &x, &y, &z, &tag);
        // The joint is already in this line, so the piece's point with that tag is skipped even
        // when its coordinates differ a little and addPoint would accept it.
        if (t1 != 0 && tag == joint)
            return;
        addPoint(x, y, z, tag);
    };

    if (t1 == u1) {
        for (long i = piece.size() - 1; i >= 0; --i)
            add(i, t1);
        return;
    }
    long joint = t1;
    if (t0 == u0) {
        reverse();
        joint = t0;
    } else if (t0 == u1) {
        reverse();
        piece.reverse();
        joint = t0;
    }
    for (long i = 0; i < piece.size(); ++i)
        add(i, joint);
}

// Restarts the line at point start and wraps past the end: start 2 on 4 points gives points 2, 3,
// 0, 1. A start out of range leaves out empty.
void GeoPolyLine::extractSegment(long start, GeoPolyLine* out) const
{
    if (!out)
        return;
    const GeoPolyLine source(*this); // out may be this line
    out->clear();
    const long n = source.size();
    if (start < 0 || start >= n)
        return;
    for (long k = 0; k < n; ++k)
        appendPointOf(source, (start + k) % n, out);
}

// Both end points are included. An index out of range leaves out empty, and so does a greater than
// b.
void GeoPolyLine::extractSegment(long a, long b, GeoPolyLine* out) const
{
    if (!out)
        return;
    const GeoPolyLine source(*this);
    out->clear();
    if (a < 0 || b >= source.size())
        return;
    for (long i = a; i <= b; ++i)
        appendPointOf(source, i, out);
}

void GeoPolyLine::extractSegment(double s0, double s1, GeoPolyLine* out) const
{
    if (!out)
        return;
    const GeoPolyLine source(*this);
    out->clear();
    Position first{};
    if (!source.locate(s0, &first) || first.endLength + kArcTolerance < s0)
        return;
    double x, y, z;
    source.pointOnSegment(first, s0, &x, &y, &z);
    out->addPoint(x, y, z, 0);

    // arc is the arc length at vertex i, so the vertices before s1 are copied. With vertices at 0,
    // 3, 7 and 10, s0 = 1 and s1 = 8, the result holds the point at 1, the vertices at 3 and 7,
    // and the point at 8.
    double arc = first.endLength;
    for (long i = first.segment + 1; i < source.size() && arc < s1; ++i) {
        source.getPoint(i, &x, &y, &z);
        out->addPoint(x, y, z, 0);
        if (i + 1 < source.size())
            arc += source.segmentLength(i, i + 1);
    }

    Position last{};
    source.locate(s1, &last);
    // An s1 past the end rejects the whole piece instead of cutting it short at the last point.
    if (last.endLength + kArcTolerance < s1) {
        out->clear();
        return;
    }
    // A last segment shorter than the tolerance adds no useful length, so the piece ends with what
    // has been copied so far.
    if (last.segmentLength < kArcTolerance)
        return;
    source.pointOnSegment(last, s1, &x, &y, &z);
    out->addPoint(x, y, z, 0);
}

void GeoPolyLine::setTag(long index, long tag)
{
    if (index < 0 || index >= size())
        return;
    static_cast<GeoValue*>(m_tags->getElementAt(static_cast<std::int32_t>(index)))
        ->setValue(static_cast<std::int32_t>(tag));
}

// An index out of range reads as 0, the same as an untagged point, so callers cannot tell the two
// apart.
long GeoPolyLine::getTag(long index) const
{
    long tag = 0;
    if (index >= 0 && index < size())
        static_cast<const GeoValue*>(m_tags->getElementAt(static_cast<std::int32_t>(index)))->getValue(&tag);
    return tag;
}

void GeoPolyLine::clearTags()
{
    for (long i = 0; i < size(); ++i)
        setTag(i, 0);
}

void GeoPolyLine::clearTags(long tag)
{
    for (long i = 0; i < size(); ++i)
        if (getTag(i) == tag)
            setTag(i, 0);
}

// Renumbers to make room: moveTags(20, 10) turns 10, 20, 30 into 10, 30, 40. Untagged points stay
// at 0 only while from is positive.
void GeoPolyLine::moveTags(long from, long delta)
{
    for (long i = 0; i < size(); ++i) {
        const long tag = getTag(i);
        if (tag >= from)
            setTag(i, tag + delta);
    }
}

long GeoPolyLine::countTags(long* min, long* max) const
{
    long count = 0;
    // With no tagged point, min receives this start value and max receives 0, so the returned
    // count has to be looked at first.
    long lowest = 99999999;
    long highest = 0;
    for (long i = 0; i < size(); ++i) {
        const long tag = getTag(i);
        if (tag == 0)
            continue;
        ++count;
        lowest = std::min(lowest, tag);
        highest = std::max(highest, tag);
    }
    if (min)
        *min = lowest;
    if (max)
        *max = highest;
    return count;
}

long GeoPolyLine::getMaxTag() const
{
    long highest = 0;
    for (long i = 1; i < size(); ++i)
        highest = std::max(highest, getTag(i));
    return highest;
}

long GeoPolyLine::getTagIndex(long tag) const
{
    for (long i = 0; i < size(); ++i)
        if (getTag(i) == tag)
            return i;
    return -1;
}

bool GeoPolyLine::setAllTags(const std::vector<long>& tags)
{
    // A list of the wrong length changes nothing, so tags are never set for only part of the line.
    if (static_cast<long>(tags.size()) != size())
        return false;
    for (long i = 0; i < size(); ++i)
        setTag(i, tags[static_cast<std::size_t>(i)]);
    return true;
}

// Adds to the set without clearing it, which lets complexMesh gather the tags of several lines in
// one set. The 0 of untagged points goes in too.
void GeoPolyLine::getAllTags(std::set<long>& tags) const
{
    for (long i = 0; i < size(); ++i)
        tags.insert(getTag(i));
}

void GeoPolyLine::getAllTags(std::vector<long>& tags) const
{
    tags.clear();
    for (long i = 0; i < size(); ++i)
        tags.push_back(getTag(i));
}

// Searches outward from index for the nearest nonzero tag on each side, leaving out the tag at
// index itself. On a closed line a side that found none goes on from the other end. The results
// are then ordered by value and not by side: for closed tags 10, 0, 20, 30 and index 0, the search
// finds 30 behind and 20 ahead, so lower is 20 and upper is 30.
void GeoPolyLine::getNeighbourTags(long index, long* lower, long* upper, bool closed) const
{
    const long n = size();
    long below = 0;
    long above = 0;
    for (long i = std::min(index, n) - 1; i >= 0 && below == 0; --i)
        below = getTag(i);
    for (long i = std::max(index + 1, 0L); i < n && above == 0; ++i)
        above = getTag(i);
    if (closed) {
        for (long i = n - 1; i > index && below == 0; --i)
            below = getTag(i);
        for (long i = 0; i < index && i < n && above == 0; ++i)
            above = getTag(i);
    }
    if (above < below)
        std::swap(above, below);
    if (lower)
        *lower = below;
    if (upper)
        *upper = above;
}

// Untagged points are skipped; the other tags must be unique and run in one direction. A closed
// line may start anywhere in its cycle, so one step against the trend is allowed. Closed 20, 30,
// 10 has two ascents, counting the step from 10 back to 20, and one descent, so it passes; as an
// open line it has one of each and fails.
bool GeoPolyLine::checkTags(bool closed, long* max) const
{
    bool unique = true;
    std::set<long> seen;
    long ascents = 0;
    long descents = 0;
    long first = 0;
    long previous = 0;
    long highest = 0;
    for (long i = 0; i < size(); ++i) {
        const long tag = getTag(i);
        if (tag == 0)
            continue;
        if (!seen.insert(tag).second)
            unique = false;
        if (previous == 0)
            first = tag;
        else if (tag > previous)
            ++ascents;
        else if (tag < previous)
            ++descents;
        previous = tag;
        highest = std::max(highest, tag);
    }
    if (closed && previous != 0) {
        if (previous < first)
            ++ascents;
        else if (previous > first)
            ++descents;
    }
    if (max)
        *max = highest;
    const bool monotone = closed ? (ascents == 1 || descents == 1 || (ascents == 0 && descents == 0))
                                 : (ascents == 0 || descents == 0);
    return unique && monotone;
}

void GeoPolyLine::autoTags(bool closed)
{
    clearTags();
    const long n = size();
    if (n == 0)
        return;
    // For 9 points an open line gets 10, 20 and 30 at points 0, 4 and 8, a closed one at 0, 3 and
    // 6. On very short lines the positions coincide and the later tag wins, so a single point ends
    // up with 30.
    setTag(0, 10);
    setTag(closed ? n / 3 : n / 2, 20);
    setTag(closed ? 2 * n / 3 : n - 1, 30);
}

// Walks from start, across the closing segment where needed, to the first point at which the
// walked length reaches distance; it does not interpolate. On a unit square with start 3 and
// distance 1.5, the step to point 0 gives 1 and the step to point 1 gives 2, so the result is 1. A
// bad start is handed back unchanged.
long GeoPolyLine::getPointAt(long start, double distance) const
{
    const long n = size();
    if (n == 0 || start < 0 || start >= 2 * n)
        return start;
    double sum = 0.0;
    long k = start;
    // The bound ends the walk when the distance is longer than the segments up to index 2n - 1, or
    // when the outline has no length; the result is then point 0.
    for (; k <= 2 * n - 1; ++k) {
        sum += segmentLength(k % n, (k + 1) % n);
        if (sum >= distance)
            return (k + 1) % n;
    }
    return k % n;
}

// Compares each point with each point of other, so the cost is the product of the sizes. index
// receives a point of other, the first one found among equals. If either line is empty, the result
// is 1e37 and index is -1.
double GeoPolyLine::findCloserPoint(const GeoPolyLine& other, long* index) const
{
    double best = 1e37;
    if (index)
        *index = -1;
    for (long i = 0; i < size(); ++i) {
        double p[3];
        coordinates(i, &p[0], &p[1], &p[2]);
        for (long j = 0; j < other.size(); ++j) {
            double q[3];
            other.coordinates(j, &q[0], &q[1], &q[2]);
            const double d = Geometry::points_dist_3d(p, q);
            if (d < best) {
                best = d;
                if (index)
                    *index = j;
            }
        }
    }
    return best;
}

bool GeoPolyLine::tagsWithPolyline(GeoPolyLine* other, long tag, double tolerance) const
{
    if (!other)
        return false;
    long index = -1;
    if (!(findCloserPoint(*other, &index) < tolerance) || index < 0)
        return false;
    // The tag is removed wherever it stood before, so that a nonzero tag marks just one point of
    // other afterwards.
    other->clearTags(tag);
    other->setTag(index, tag);
    return true;
}

bool GeoPolyLine::tagsWithPolyline(const std::vector<GeoPolyLine*>& others, long tag, double tolerance) const
{
    bool all = true;
    // The call stands before the && so that the remaining lines are still tagged after one has
    // failed.
    for (GeoPolyLine* other : others)
        all = tagsWithPolyline(other, tag, tolerance) && all;
    return all;
}

void GeoPolyLine::findCloserTag(const std::vector<GeoPolyLine*>& others, const std::vector<bool>& closed,
                                long* lower, long* tagAtNearest, long* upper, double tolerance) const
{
    *lower = *tagAtNearest = *upper = 0;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (!others[i])
            continue;
        long index = -1;
        if (!(findCloserPoint(*others[i], &index) < tolerance) || index < 0)
            continue;
        const long tag = others[i]->getTag(index);
        long l = 0;
        long u = 0;
        others[i]->getNeighbourTags(index, &l, &u, i < closed.size() && closed[i]);
        if (tag > *tagAtNearest)
            *tagAtNearest = tag;
        // l and u are taken over together from the line with the largest upper tag, so the two
        // results remain a pair from one line.
        if (u > *upper) {
            *lower = l;
            *upper = u;
        }
    }
}

bool GeoPolyLine::tagsWithPolyline(const std::vector<GeoPolyLine*>& others, const std::vector<bool>& closed,
                                   double tolerance) const
{
    long lower = 0;
    long tagAtNearest = 0;
    long upper = 0;
    findCloserTag(others, closed, &lower, &tagAtNearest, &upper, tolerance);
    long tag = 10;
    // A tag already present at a nearest point is reused. Otherwise, with neighbours 10 and 20,
    // tags from 20 up are raised by 10 in all the lines, which frees 20 for the new points. Where
    // neither is found, numbering starts at 10.
    if (tagAtNearest != 0) {
        tag = tagAtNearest;
    } else if (upper != 0) {
        // Open a gap of 10 above the tag below the near points.
        for (GeoPolyLine* other : others)
            if (other)
                other->moveTags(upper, 10);
        tag = upper;
    }
    return tagsWithPolyline(others, tag, tolerance);
}

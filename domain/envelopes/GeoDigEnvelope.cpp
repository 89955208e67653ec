// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines, slabs, crossings, volume and the stored form of a
// digitised-section envelope.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "domain/envelopes/GeoDigEnvelopeLines.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>

namespace {

// Coordinates closer than this count as equal when finding the plane of an
// outline given in world points; a difference of 0.001 as typed (5.001 - 5
// is a little more in binary) still counts.
constexpr double kPlaneTolerance = 0.001;

} // namespace

// Slab i is spread over four parallel lists: its outline in m_polygons, its place in m_position,
// and its reach either way in m_thickback and m_thickfront. Code that adds or removes a slab must
// keep all four the same length.
GeoDigEnvelope::GeoDigEnvelope()
    : m_polygons(std::make_unique<GeoDeque>(static_cast<GeoStream*>(new GeoPolygon())))
{
    setType(GEO_TYPE_DIG_ENVELOPE);
    clear();
    // Must follow clear(), which marks the envelope as modified.
    setIsModified(false);
}

GeoDigEnvelope::GeoDigEnvelope(const GeoDigEnvelope& other)
    : GeoEnvelope(other)
    , m_polygons(std::make_unique<GeoDeque>(static_cast<GeoStream*>(new GeoPolygon())))
{
    copyDigPart(other);
}

GeoDigEnvelope& GeoDigEnvelope::operator=(const GeoDigEnvelope& other)
{
    if (this != &other) {
        GeoEnvelope::operator=(other);
        copyDigPart(other);
    }
    return *this;
}

GeoDigEnvelope::~GeoDigEnvelope()
{
    // Empties the deque of the outlines that addPolygon allocated and handed to it, while the
    // deque still exists.
    m_polygons->clearX();
}

void GeoDigEnvelope::copyDigPart(const GeoDigEnvelope& other)
{
    // The copy owns its own outlines: the two never delete each other's.
    other.m_polygons->copyTo(m_polygons.get());
    m_position = other.m_position;
    m_thickback = other.m_thickback;
    m_thickfront = other.m_thickfront;
    m_headerLayout = other.m_headerLayout;
    m_vertexLayout = other.m_vertexLayout;
    m_fileName = other.m_fileName;
    m_envelopeName = other.m_envelopeName;
    m_thicknessType = other.m_thicknessType;
    m_fixedThickness = other.m_fixedThickness;
    m_elevation = other.m_elevation;
    // An unset box is copied as unset, so the copy computes its own at the first query.
    std::copy(std::begin(other.m_box), std::end(other.m_box), std::begin(m_box));
}

// The outlines are streamed by the deque, so it must work in the same mode as the envelope around
// it.
void GeoDigEnvelope::setSerialMode(std::int32_t mode)
{
    GeoEnvelope::setSerialMode(mode);
    m_polygons->setSerialMode(mode);
}

GeoStream* GeoDigEnvelope::createInstance() const
{
    return new GeoDigEnvelope();
}

long GeoDigEnvelope::size() const
{
    return m_polygons->size();
}

GeoPolygon* GeoDigEnvelope::polygonAt(long index) const
{
    return static_cast<GeoPolygon*>(m_polygons->getElementAt(static_cast<std::int32_t>(index)));
}

// Each low bound starts at kBoxUnset and each high bound at its negative, so the first slab widens
// both. The value in m_box[0] also serves as the mark that the box has not been computed.
void GeoDigEnvelope::resetBox()
{
    for (int axis = 0; axis < 3; ++axis) {
        m_box[2 * axis] = kBoxUnset;
        m_box[2 * axis + 1] = -kBoxUnset;
    }
}

// Returns m_elevation to 0, meaning no orientation yet, which is also the way out of the refused
// state -1. The file name, the layouts and the thickness settings stay.
void GeoDigEnvelope::clear()
{
    setIsModified(true);
    m_elevation = 0;
    m_polygons->clearX();
    m_position.clear();
    m_thickback.clear();
    m_thickfront.clear();
    resetBox();
    invalidateCaches();
}

bool GeoDigEnvelope::addPolygon(GeoPolygon& polygon, double position, double thickback, double thickfront,
                                long orientation)
{
    setIsModified(true);
    // The first outline fixes the orientation for the whole envelope: 1 for constant z, 2 for
    // constant y, 3 for constant x. A later outline with another one turns m_elevation to -1, and
    // further outlines of those orientations are then refused until clear().
    if (m_elevation == 0)
        m_elevation = orientation;
    else if (m_elevation != orientation) {
        m_elevation = -1;
        return false;
    }
    // The envelope keeps a copy, so the caller's polygon remains its own and may change or go
    // afterwards.
    auto* copy = new GeoPolygon();
    polygon.copyTo(copy);
    m_polygons->add(copy);
    m_position.push_back(position);
    m_thickback.push_back(thickback);
    m_thickfront.push_back(thickfront);
    // A box computed before would leave the new slab out.
    resetBox();
    invalidateCaches();
    return true;
}

// Takes world points as a flat list x, y, z, x, y, z and so on, finds the plane they lie in and
// passes the outline on in that plane's own u and v. Apart from an envelope already at -1, each
// refusal sets m_elevation to -1, so one bad outline spoils the whole envelope until clear().
bool GeoDigEnvelope::addPolygon(std::vector<double> points, double thickback, double thickfront)
{
    setIsModified(true);
    if (m_elevation == -1)
        return false;
    // Thicknesses are distances from the section, so their signs are dropped here. The other
    // addPolygon stores them as given.
    thickback = std::fabs(thickback);
    thickfront = std::fabs(thickfront);
    // One or two numbers left over after the last whole triple are ignored.
    const std::size_t count = points.size() / 3;
    if (count == 0) {
        m_elevation = -1;
        return false;
    }

    bool constant[3] = {true, true, true};
    for (std::size_t p = 1; p < count; ++p)
        for (int axis = 0; axis < 3; ++axis)
            if (std::fabs(points[3 * p + axis] - points[axis]) > kPlaneTolerance * (1.0 + 1e-9))
                constant[axis] = false;
    // Exactly one axis may be constant. Points (0,0,5), (10,0,5) and (10,10,5) share only z and
    // pass with orientation 1. A single point has three constant axes and a line along x has two,
    // so neither defines a plane.
    if (constant[0] + constant[1] + constant[2] != 1) {
        m_elevation = -1;
        return false;
    }
    const long orientation = constant[2] ? 1 : constant[1] ? 2 : 3;
    if (m_elevation != 0 && m_elevation != orientation) {
        m_elevation = -1;
        return false;
    }

    std::size_t used = count;
    // A last point that repeats the first is left out, since close() closes the outline itself.
    // The comparison is exact, without the plane's tolerance.
    if (count > 1 && points[3 * (count - 1)] == points[0] && points[3 * (count - 1) + 1] == points[1]
        && points[3 * (count - 1) + 2] == points[2])
        --used;

    const int constantAxis = orientation == 1 ? 2 : orientation == 2 ? 1 : 0;
    // The first point gives the position; other points may differ from it by up to the tolerance.
    // They all become one flat section.
    const double position = points[constantAxis];
    GeoPolygon polygon;
    // The outline's u and v are (x, y), (x, z) or (y, z) for orientations 1, 2 and 3. computeBox,
    // crossByYZ and the face building rely on the same order.
    for (std::size_t p = 0; p < used; ++p) {
        const double x = points[3 * p], y = points[3 * p + 1], z = points[3 * p + 2];
        if (orientation == 1)
            polygon.addControlPoint(x, y, z);
        else if (orientation == 2)
            polygon.addControlPoint(x, z, y);
        else
            polygon.addControlPoint(y, z, x);
    }
    if (!polygon.close()) {
        m_elevation = -1;
        return false;
    }
    return addPolygon(polygon, position, thickback, thickfront, orientation);
}

// Any output may be null and is then skipped. With an index out of range, nothing is written.
bool GeoDigEnvelope::getPolygon(long index, GeoPolygon* polygon, double* position, double* thickback,
                                double* thickfront, long* orientation) const
{
    if (index < 0 || index >= size())
        return false;
    if (polygon)
        polygonAt(index)->copyTo(polygon);
    const auto i = static_cast<std::size_t>(index);
    if (position)
        *position = m_position[i];
    if (thickback)
        *thickback = m_thickback[i];
    if (thickfront)
        *thickfront = m_thickfront[i];
    // The refused state -1 is reported as 0, like an envelope that has no orientation yet.
    if (orientation)
        *orientation = m_elevation > 0 ? m_elevation : 0;
    return true;
}

void GeoDigEnvelope::computeBox()
{
    resetBox();
    // Without a valid orientation the box stays unset, and crossByYZ then finds nothing.
    if (m_elevation < 1 || m_elevation > 3)
        return;
    // Box slots of the polygon's u, its v and the slab axis, per orientation.
    static const int slots[4][3] = {{0, 0, 0}, {0, 1, 2}, {0, 2, 1}, {1, 2, 0}};
    // For orientation 2 the row is {0, 2, 1}: u widens x, v widens z and the thickness widens y.
    const int* s = slots[m_elevation];
    auto widen = [this](int axis, double low, double high) {
        m_box[2 * axis] = std::min(m_box[2 * axis], low);
        m_box[2 * axis + 1] = std::max(m_box[2 * axis + 1], high);
    };
    for (long i = 0; i < size(); ++i) {
        double umin = 0, umax = 0, vmin = 0, vmax = 0;
        polygonAt(i)->getBox(&umin, &umax, &vmin, &vmax);
        const auto n = static_cast<std::size_t>(i);
        widen(s[0], umin, umax);
        widen(s[1], vmin, vmax);
        // A section at 5 with 2 behind and 3 in front reaches from 3 to 8.
        widen(s[2], m_position[n] - m_thickback[n], m_position[n] + m_thickfront[n]);
    }
}

bool GeoDigEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    // The box is computed at the first query after a change. An envelope without slabs keeps the
    // unset bounds, low above high, and they are handed out as they are.
    if (m_box[0] == kBoxUnset)
        computeBox();
    double* out[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    for (int i = 0; i < 6; ++i)
        if (out[i])
            *out[i] = m_box[i];
    return true;
}

// Follows the line parallel to x through (y, z) and returns the x values where it enters and
// leaves the slabs, merged over all of them.
std::vector<double> GeoDigEnvelope::crossByYZ(double const& y, double const& z)
{
    if (m_box[0] == kBoxUnset)
        computeBox();
    std::vector<double> result;
    // Lines outside the box are dropped before any outline is cut. With an unset box this test
    // rejects the line too.
    if (y < m_box[2] || y > m_box[3] || z < m_box[4] || z > m_box[5])
        return result;
    for (long i = 0; i < size(); ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (m_thickback[n] == 0.0 && m_thickfront[n] == 0.0)
            continue;
        const GeoPolygon* polygon = polygonAt(i);
        if (m_elevation == 1 || m_elevation == 2) {
            // Here the line runs parallel to the sections, so it either lies within the slab's
            // thickness or misses it. With orientation 1, position 5, 2 behind and 3 in front, z =
            // 7 lies between 3 and 8 and passes.
            const double slab = m_elevation == 1 ? z : y;
            if (!(m_position[n] - m_thickback[n] <= slab && slab <= m_position[n] + m_thickfront[n]))
                continue;
            const double w = m_elevation == 1 ? y : z;
            std::vector<double> xs, ys;
            // The cutting segment starts and ends 1 beyond the box, so both its ends lie outside
            // the outline. For an outline from 0 to 10 in x and y, cut at y = 4, it runs from -1
            // to 11 and gives 0 and 10.
            const std::vector<long> edges = polygon->segmentIntersectAll(m_box[0] - 1.0, w, m_box[1] + 1.0, w, xs, ys);
            // An odd number of hits cannot be paired into intervals, so this slab is passed over
            // and the others still count.
            if (edges.empty() || edges.size() % 2 != 0)
                continue;
            // The hits must be in ascending order before each two are read as an interval.
            std::sort(xs.begin(), xs.end());
            result = setunion(result, xs);
        } else if (m_elevation == 3) {
            // Sections of constant x are pierced head on: the outline decides whether the line
            // hits, and the thickness alone gives the two x values.
            if (polygon->isInside(y, z))
                result = setunion(result, {m_position[n] - m_thickback[n], m_position[n] + m_thickfront[n]});
        }
    }
    if (result.size() % 2 != 0)
        result.clear();
    return result;
}

double GeoDigEnvelope::getVolume()
{
    const double volume = GeoEnvelope::getVolume();
    // A base volume of -1 means that none is cached. computeVolume then stores its result through
    // setVolume for the next call.
    return volume == -1.0 ? computeVolume() : volume;
}

double GeoDigEnvelope::computeVolume()
{
    double volume = 0.0;
    for (long i = 0; i < size(); ++i) {
        const auto n = static_cast<std::size_t>(i);
        // An outline of area 100 with 2 behind and 3 in front adds 500. Each slab adds its full
        // amount, whether or not it overlaps another.
        volume += polygonAt(i)->area2D() * (m_thickback[n] + m_thickfront[n]);
    }
    setVolume(volume);
    return volume;
}

// One routine reads and writes, so the order of the calls is the stored format. The slab numbers
// come first and the outlines after them as one deque, which is why a damaged record can hold more
// of one than of the other.
void GeoDigEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    if (reading) {
        clear();
        m_readFault.clear();
    }
    XmlHeader(stream, "GeoDigEnvelope", reading);
    GeoEnvelope::serialize(stream, reading, framed);
    inout(stream, m_elevation, "elevation", reading);
    long count = size();
    inout(stream, count, "len", reading);
    // A negative or unreadable count is taken as no slabs.
    if (reading && (count < 0 || !stream->good()))
        count = 0;
    for (long i = 0; i < count; ++i) {
        if (reading) {
            // The lists grow one entry at a time, so a false large count costs no memory beyond
            // the entries the stream really holds.
            m_position.push_back(0.0);
            m_thickback.push_back(0.0);
            m_thickfront.push_back(0.0);
        } else if (getSwapXY()) {
            // Has to reach each outline before the deque is written below.
            polygonAt(i)->setSwapXY(true);
        }
        const auto n = static_cast<std::size_t>(i);
        XmlHeader(stream, "slices", reading);
        inout(stream, m_position[n], "position", reading);
        inout(stream, m_thickback[n], "thickback", reading);
        inout(stream, m_thickfront[n], "thickfront", reading);
        XmlFooter(stream, "slices", reading);
        if (reading && !stream->good())
            break;
    }
    XmlHeader(stream, "polygons", reading);
    m_polygons->serialize(stream, reading, framed);
    XmlFooter(stream, "polygons", reading);
    XmlHeader(stream, "file", reading);
    serializeLayout(m_headerLayout, stream, reading, "header");
    serializeLayout(m_vertexLayout, stream, reading, "vertex");
    inout(stream, m_fileName, "fileName", reading);
    inout(stream, m_envelopeName, "envelopeName", reading);
    inout(stream, m_thicknessType, "thicknessType", reading);
    inout(stream, m_fixedThickness, "fixedThickness", reading);
    XmlFooter(stream, "file", reading);
    XmlFooter(stream, "GeoDigEnvelope", reading);
    if (reading) {
        // A short or damaged record keeps the slabs it holds whole, never
        // entries without an outline.
        const std::size_t kept = std::min<std::size_t>(m_position.size(), static_cast<std::size_t>(size()));
        // Removes surplus outlines from the end, so the indices of the remaining ones do not
        // shift. Three slab entries with two outlines leave two slabs.
        while (size() > static_cast<long>(kept))
            m_polygons->removeX(static_cast<std::int32_t>(size() - 1));
        m_position.resize(kept);
        m_thickback.resize(kept);
        m_thickfront.resize(kept);
        resetBox();
        setIsModified(false);
    }
    serializeEnd(stream, reading, framed, start, length);
}

void GeoDigEnvelope::serializeLayout(DataFile& layout, std::iostream* stream, bool reading, const char* kind)
{
    // Read into a blank layout, which takes the live one's place only when
    // whole: items past the count stay absent. Its text is not streamed.
    DataFile read;
    DataFile& item = reading ? read : layout;
    // The text is carried over beforehand, because the whole layout is replaced at the end and
    // would otherwise lose it.
    if (reading)
        std::memcpy(read.text, layout.text, sizeof read.text);
    // The first fault of a layout read: the stream fails with it.
    const auto refuse = [&](const std::string& why) {
        // Only the first reason is kept, since later failures merely follow from it.
        if (m_readFault.empty())
            m_readFault = std::string("the ") + kind + " layout " + why;
        stream->setstate(std::ios::failbit);
    };
    // A field the stream could not take is told as well: where the stream
    // ended, the layout is cut short; else its text is no whole number that
    // fits (a stream that failed before the field was at fault elsewhere).
    const auto take = [&](auto& value, const char* tag, const std::string& cut, const auto& notANumber) {
        // Whether the stream was good must be noted before the field is read, or a failure from an
        // earlier field would be blamed on this one.
        const bool whole = stream->good();
        inout(stream, value, tag, reading);
        if (reading && whole && stream->fail())
            refuse(stream->eof() ? cut : notANumber());
    };
    const auto count = [&] { return std::to_string(item.NbItem); };
    XmlHeader(stream, "DataFile", reading);
    take(item.NbItem, "NbItem", "is cut short before its count of items", [&] {
        return "holds a count of items that is not a whole number from 0 to " + std::to_string(kMaxItems);
    });
    if (reading && (item.NbItem < 0 || item.NbItem > kMaxItems || !stream->good())) {
        if (stream->good())
            refuse("holds " + count() + " items, where a layout has " + std::to_string(kMaxItems) + " at most");
        // The count bounds the loop over fixed arrays, so a refused count must not reach it.
        item.NbItem = 0;
    }
    XmlHeader(stream, "Item", reading);
    for (long i = 0; i < item.NbItem; ++i) {
        // The count is told with the item: a count the items do not follow
        // shows as a fault in an item past the last.
        const std::string which = "item " + std::to_string(i + 1) + " of " + count();
        const std::string cut = "is cut short in " + which;
        // The layout holds names in fixed arrays, so the stream works on a string and a name that
        // was read is copied back.
        std::string name = reading ? std::string() : std::string(item.name[i]);
        take(name, "envname", cut, [&] { return "holds " + which + " with a name too long to be read"; });
        if (reading) {
            // Longer names are cut to the 24 characters the layout holds.
            std::memset(item.name[i], 0, kItemNameSize);
            // Copying one character less than the array holds leaves the zero from memset as the
            // terminator.
            std::strncpy(item.name[i], name.c_str(), kItemNameSize - 1);
        }
        // Built after the name is known, so the messages about column, width and decimals can
        // quote it.
        const std::string what = which + " (\"" + item.name[i] + "\")";
        take(item.Pos[i], "Pos", cut, [&] {
            return "places " + what + " at a column that is not a whole number from 1 to " +
                std::to_string(GeoDigEnvelopeLines::kColumns);
        });
        take(item.Len[i], "Len", cut, [&] {
            return "gives " + what + " a width that is not a whole number from 0 to " + std::to_string(kMostWidth);
        });
        take(item.Dec[i], "Dec", cut, [&] { return "gives " + what + " decimals that are not a whole number"; });
        // The bounds apply to values that were really read. After a failure the loop still runs
        // on, but no further reason is recorded.
        if (!reading || !stream->good())
            continue;
        // A column is bounded where it is read, above and below as the
        // layout dialog gives one: none begins before the first column of a
        // line or past the columns that the dataset reader reads, and none is
        // wider than the dialog makes one (a width that reaches past the line
        // reads to the line's end, as it always did) or narrower than none. A
        // width of 0 leaves the item out.
        if (item.Pos[i] < 1)
            refuse("places " + what + " at column " + std::to_string(item.Pos[i]) +
                   ", before the first column of a line");
        else if (item.Pos[i] > GeoDigEnvelopeLines::kColumns)
            refuse("places " + what + " at column " + std::to_string(item.Pos[i]) + ", past the " +
                   std::to_string(GeoDigEnvelopeLines::kColumns) + " columns of a line that are read");
        else if (item.Len[i] < 0)
            refuse("gives " + what + " " + std::to_string(item.Len[i]) + " columns, fewer than none");
        else if (item.Len[i] > kMostWidth)
            refuse("gives " + what + " " + std::to_string(item.Len[i]) + " columns, more than the " +
                   std::to_string(kMostWidth) + " an item can take");
    }
    XmlFooter(stream, "Item", reading);
    XmlFooter(stream, "DataFile", reading);
    if (reading) {
        // Asks for fail() and not good(), so a layout that ends exactly at the end of the stream
        // is still accepted.
        if (!stream->fail())
            layout = read;
        setIsModified(false);
    }
}

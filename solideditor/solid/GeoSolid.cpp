// SPDX-License-Identifier: GPL-3.0-or-later
#include "solideditor/GeoSolid.h"

#include "domain/framework/GeoDeque.h"
#include "domain/geometry/GeoPoint3D.h"
#include "domain/geometry/GeoPolyLine.h"
#include "domain/geometry/GeoPolygon.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <set>
#include <unordered_set>

namespace {

// The box of a solid without planes.
constexpr double kDefaultMax = 1000.0;
constexpr double kDefaultMin = -1000.0;
// Start of the widening search over the planes' boxes.
constexpr double kNoBox = 999999999.0;
// Two axes closer than this are taken as the same direction.
constexpr double kSameAxis = 0.0001;

GeoPoint3D negated(const GeoPoint3D& v)
{
    return GeoPoint3D(-v.getX(), -v.getY(), -v.getZ());
}

// Any which other than 0 or 1 selects z, the slot that holds the tag.
double pointCoordinate(const GeoPolygon& polygon, std::int32_t vertex, int which)
{
    double x = 0.0, y = 0.0, z = 0.0;
    polygon.getControlPoint(vertex, &x, &y, &z);
    return which == 0 ? x : which == 1 ? y : z;
}

} // namespace

// The four sequences run in parallel: entry i of each describes plane i. Code that adds or removes
// a plane has to change all four at the same index.
GeoSolid::GeoSolid()
    : m_origins(std::make_unique<GeoDeque>(new GeoPoint3D))
    , m_vectorsA(std::make_unique<GeoDeque>(new GeoPoint3D))
    , m_vectorsB(std::make_unique<GeoDeque>(new GeoPoint3D))
    , m_planes(std::make_unique<GeoDeque>(new GeoPolygon))
{
}

// Delegating to the default constructor first gives copyTo four existing sequences to fill, and
// lets the destructor run should the copy throw.
GeoSolid::GeoSolid(const GeoSolid& other) : GeoSolid()
{
    other.copyTo(this);
}

GeoSolid& GeoSolid::operator=(const GeoSolid& other)
{
    if (this != &other)
        other.copyTo(this);
    return *this;
}

GeoSolid::~GeoSolid()
{
    // The planes' destruction events must not reach a solid half gone.
    unregisterAllEventProducer();
}

// The sequences are streamed as part of this object, so they take on its mode. serialize hands the
// mode down again just before it uses each one.
void GeoSolid::setSerialMode(std::int32_t mode)
{
    GeoObject::setSerialMode(mode);
    m_origins->setSerialMode(mode);
    m_vectorsA->setSerialMode(mode);
    m_vectorsB->setSerialMode(mode);
    m_planes->setSerialMode(mode);
}

GeoStream* GeoSolid::createInstance() const
{
    return new GeoSolid;
}

// One routine both reads and writes, so the order of its steps is the record format. Reading
// replaces the whole content; a record that fails the check on the sequence lengths leaves an
// empty solid and a stream in the failed state.
void GeoSolid::serialize(std::iostream* stream, bool reading, bool framed)
{
    // The old planes go first, together with the listening to them, so that what is read does not
    // land behind them.
    if (reading)
        clear();
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoSolid", reading);
    // The base part and the sequences are passed framed = false because the frame opened by
    // serializeStart already encloses them.
    GeoObject::serialize(stream, reading, false);
    // The outlines come first, then origins, A and B vectors. Reordering these entries would make
    // existing records unreadable, since reading walks the same table.
    const std::pair<const char*, GeoDeque*> groups[] = {{"the2Dpolygons", m_planes.get()},
                                                         {"theOrigin", m_origins.get()},
                                                         {"theVectorA", m_vectorsA.get()},
                                                         {"theVectorB", m_vectorsB.get()}};
    for (const auto& [tag, deque] : groups) {
        XmlHeader(stream, tag, reading);
        deque->setSerialMode(m_serialMode);
        deque->serialize(stream, reading, false);
        XmlFooter(stream, tag, reading);
    }
    XmlFooter(stream, "GeoSolid", reading);
    serializeEnd(stream, reading, framed, start, length);
    if (reading) {
        // A damaged record whose sequences are not parallel describes no
        // solid: the read fails and leaves nothing half made.
        const std::int32_t planes = m_planes->size();
        if (m_origins->size() != planes || m_vectorsA->size() != planes || m_vectorsB->size() != planes) {
            stream->setstate(std::ios::failbit);
            clear();
            return;
        }
        // Listening starts once the lengths are known to agree, because removing a plane on an
        // event uses one index for all four sequences. The box is not one of the groups above, so
        // it is worked out from the outlines.
        listenToPlanes();
        updateBox();
    }
}

void GeoSolid::receiveEvent(std::int32_t code, GeoEventProducer* producer, GeoEvent*)
{
    // The plane has to leave the sequences before the box is renewed, or updateBox would still ask
    // the dying outline for its extent. A change or move leaves the sequences alone and needs the
    // box only.
    if (code == GEO_EVENT_DESTROYED) {
        removeControlPolygon(producer);
        updateBox();
    } else if (code == GEO_EVENT_CHANGED || code == GEO_EVENT_MOVED) {
        updateBox();
    }
}

void GeoSolid::clear()
{
    // Unregistering comes before emptying: otherwise the end of each outline could call
    // receiveEvent, which would remove entries from the sequences while they are being cleared.
    unregisterAllEventProducer();
    m_origins->clearX();
    m_vectorsA->clearX();
    m_vectorsB->clearX();
    m_planes->clearX();
    m_maxX = kDefaultMax;
    m_minX = kDefaultMin;
    m_maxY = kDefaultMax;
    m_minY = kDefaultMin;
    updateBox();
}

// Works out a basis for the outline, aligns it with the last plane's, projects the points into it,
// scales them to hundredths and puts the tags into z. Everything is held by unique_ptr until the
// end, so an early return frees it and leaves the solid untouched.
bool GeoSolid::add3Dpolygon(const GeoPolygon* polygon, const std::vector<std::int32_t>& tags)
{
    if (!polygon)
        return false;
    auto origin = std::make_unique<GeoPoint3D>();
    auto a = std::make_unique<GeoPoint3D>();
    auto b = std::make_unique<GeoPoint3D>();
    if (!polygon->create2Dbasis(origin.get(), a.get(), b.get()))
        return false;
    if (planeCount() > 0) {
        const auto* pa = static_cast<const GeoPoint3D*>(m_vectorsA->getLast());
        const auto* pb = static_cast<const GeoPoint3D*>(m_vectorsB->getLast());
        // Signs are settled before roles, as the swap compares distances that depend on the signs.
        // With last axes (1,0,0) and (0,1,0) and new ones a = (0,-1,0), b = (1,0,0), a is first
        // flipped to (0,1,0), then the two are swapped and match the last plane. Without the flip
        // the swap would leave b as (0,-1,0) and mirror the outline against its neighbour.
        compareAndInverse(pa, pb, a.get(), b.get());
        compareAndSwap(pa, pb, a.get(), b.get());
    }
    // The projection must wait until the axes are final, since its coordinates have meaning only
    // in the basis stored with them.
    std::unique_ptr<GeoPolygon> planar(polygon->create2D(*origin, *a, *b, true));
    if (!planar)
        return false;
    planar->setName(polygon->getName());
    // A coordinate of 1.25 model units becomes 125. get3Dpolygons undoes this with its factor
    // 0.01, so the two have to change together.
    inflatePolygon(planar.get(), 100.0);
    // The loop ends at the shorter of the two lists: surplus tags are ignored.
    const std::int32_t count = static_cast<std::int32_t>(planar->getControlPointsCount());
    for (std::int32_t i = 0; i < count && i < static_cast<std::int32_t>(tags.size()); ++i)
        planar->setControlPoint(i, pointCoordinate(*planar, i, 0), pointCoordinate(*planar, i, 1),
                                tags[static_cast<std::size_t>(i)]);
    // Ownership passes to the sequences here, with the four additions side by side to keep them
    // parallel. Listening begins after scaling and tagging, so those edits do not call back into
    // this solid; the box is renewed once by hand.
    GeoPolygon* added = planar.release();
    m_planes->add(added);
    m_origins->add(origin.release());
    m_vectorsA->add(a.release());
    m_vectorsB->add(b.release());
    added->addEventListener(this);
    updateBox();
    return true;
}

GeoPolygon* GeoSolid::get3Dpolygons(std::int32_t index, std::vector<std::int32_t>& tags) const
{
    tags.clear();
    const GeoPolygon* planar = plane(index);
    if (!planar)
        return nullptr;
    // A non-null plane proves that the index is in range, and because the sequences are parallel
    // it holds for the basis as well.
    const GeoPoint3D& o = *origin(index);
    const GeoPoint3D& a = *vectorA(index);
    const GeoPoint3D& b = *vectorB(index);
    auto* result = new GeoPolygon;
    const std::int32_t count = static_cast<std::int32_t>(planar->getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        planar->getControlPoint(i, &x, &y, &z);
        // A stored point (250, -100) gives s = 2.5 and t = -1, and so lies at origin + 2.5 A - B.
        const double s = x * 0.01, t = y * 0.01;
        result->addForcedControlPoint(o.getX() + s * a.getX() + t * b.getX(), o.getY() + s * a.getY() + t * b.getY(),
                                      o.getZ() + s * a.getZ() + t * b.getZ());
        // tags[i] belongs to point i, the same form add3Dpolygon takes, so the pair can be handed
        // back to it.
        tags.push_back(truncateToInt32(z));
    }
    result->setName(planar->getName());
    return result;
}

// The pointers stay usable only as long as their planes do: clear, a new read or the destruction
// of an outline ends them.
std::vector<GeoPolygon*> GeoSolid::get2Dpolygons() const
{
    std::vector<GeoPolygon*> result;
    result.reserve(static_cast<std::size_t>(planeCount()));
    for (std::int32_t i = 0; i < planeCount(); ++i)
        result.push_back(plane(i));
    return result;
}

std::int32_t GeoSolid::planeCount() const
{
    return m_planes->size();
}

bool GeoSolid::link(std::int32_t i, std::int32_t a, std::int32_t j, std::int32_t b)
{
    GeoPolygon* p = plane(i);
    GeoPolygon* q = plane(j);
    if (!p || !q)
        return false;
    return link(p, a, q, b);
}

// Vertices tied through successive planes form a chain sharing one tag. Linking starts, extends,
// joins or cuts such a chain, depending on the tags the two vertices already have. All refusals
// come before the first write in their branch, so false means nothing was changed.
bool GeoSolid::link(GeoPolygon* p, std::int32_t a, GeoPolygon* q, std::int32_t b)
{
    if (!p || !q || findPolygon(p) < 0 || findPolygon(q) < 0)
        return false;
    if (a < 0 || a >= p->getControlPointsCount() || b < 0 || b >= q->getControlPointsCount())
        return false;
    const std::int32_t tp = getTag(*p, a);
    const std::int32_t tq = getTag(*q, b);
    // Ten above the highest tag in the whole solid, hence unused on any plane: 40 when the highest
    // is 30, and 10 when nothing is tied.
    const std::int32_t fresh = findMaxTag() + 10;
    // Two free vertices start a new chain. It lasts only between neighbouring planes, because
    // cleanOrphans below drops a tag that neither adjacent plane carries.
    if (tp == 0 && tq == 0) {
        setTag(p, a, fresh);
        setTag(q, b, fresh);
    } else if (tp == tq) {
        // The two ends of one tie: q's side of the chain goes apart.
        replaceTag(q, p, tp, fresh);
    } else if (tp == 0) {
        // p would join q's chain, so another vertex of p must not be in that chain already; the
        // branch after this one is its mirror image.
        if (findTag(*p, tq) >= 0)
            return false;
        setTag(p, a, tq);
    } else if (tq == 0) {
        if (findTag(*q, tp) >= 0)
            return false;
        setTag(q, b, tp);
    } else {
        // Joining two chains: each outline must be free of the other's tag, or it would end up
        // with two vertices in the joined chain.
        if (findTag(*q, tp) >= 0 || findTag(*p, tq) >= 0)
            return false;
        // Each call walks away from the other outline, so together they rename both chains. With
        // tag 10 on planes 0 and 1 and tag 20 on planes 2 and 3, linking 1 with 2 puts 30 on all
        // four.
        replaceTag(q, p, tq, fresh);
        replaceTag(p, q, tp, fresh);
    }
    // After a cut, an end may be left without a partner. If a tie joined just two planes, p keeps
    // the old tag and q has the fresh one; neither is found next door, and both return to 0.
    cleanOrphans(findPolygon(p));
    cleanOrphans(findPolygon(q));
    return true;
}

// Orphans go first so that they use up no numbers: the tags that remain are then numbered without
// gaps.
void GeoSolid::clean()
{
    cleanAllOrphans();
    cleanAllTagNumbers();
}

tagRECT GeoSolid::getBox() const
{
    tagRECT box;
    box.left = truncateToInt32(m_minX);
    box.top = truncateToInt32(m_maxY);
    box.right = truncateToInt32(m_maxX);
    box.bottom = truncateToInt32(m_minY);
    return box;
}

void GeoSolid::updateBox()
{
    if (planeCount() == 0) {
        m_maxX = kDefaultMax;
        m_minX = kDefaultMin;
        m_maxY = kDefaultMax;
        m_minY = kDefaultMin;
        return;
    }
    // The box starts inside out, so the first plane's extent replaces both ends.
    m_maxX = m_maxY = -kNoBox;
    m_minX = m_minY = kNoBox;
    for (std::int32_t i = 0; i < planeCount(); ++i) {
        double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
        plane(i)->getBox(&xmin, &xmax, &ymin, &ymax);
        updateBox(xmin, xmax, ymin, ymax);
    }
    // The exact comparison is sound because the value was assigned from the same constant: it
    // still holds if no plane widened the box.
    if (m_maxX == -kNoBox) {
        m_maxX = kDefaultMax;
        m_minX = kDefaultMin;
        m_maxY = kDefaultMax;
        m_minY = kDefaultMin;
    }
}

const GeoPoint3D* GeoSolid::origin(std::int32_t index) const
{
    return static_cast<const GeoPoint3D*>(m_origins->getElementAt(index));
}

const GeoPoint3D* GeoSolid::vectorA(std::int32_t index) const
{
    return static_cast<const GeoPoint3D*>(m_vectorsA->getElementAt(index));
}

const GeoPoint3D* GeoSolid::vectorB(std::int32_t index) const
{
    return static_cast<const GeoPoint3D*>(m_vectorsB->getElementAt(index));
}

void GeoSolid::updateBox(double xmin, double xmax, double ymin, double ymax)
{
    // Both ends enter both the minimum and the maximum, so a box given with its ends exchanged
    // widens correctly too.
    m_minX = std::min({m_minX, xmin, xmax});
    m_maxX = std::max({m_maxX, xmin, xmax});
    m_minY = std::min({m_minY, ymin, ymax});
    m_maxY = std::max({m_maxY, ymin, ymax});
}

void GeoSolid::inflatePolygon(GeoPolygon* polygon, double factor) const
{
    const std::int32_t count = static_cast<std::int32_t>(polygon->getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        polygon->getControlPoint(i, &x, &y, &z);
        // z goes back unscaled, because it is a tag and not a length.
        polygon->setControlPoint(i, x * factor, y * factor, z);
    }
}

// Flips a new axis that points opposite to one of the last plane's axes. Each is tested against
// both old axes, since the new basis may have the roles of A and B exchanged. On a tilted plane,
// where no axis is opposite within kSameAxis, nothing is flipped.
void GeoSolid::compareAndInverse(const GeoPoint3D* pa, const GeoPoint3D* pb, GeoPoint3D* a, GeoPoint3D* b) const
{
    for (GeoPoint3D* v : {a, b}) {
        if (pa->distance(negated(*v)) < kSameAxis)
            *v = negated(*v);
        if (pb->distance(negated(*v)) < kSameAxis)
            *v = negated(*v);
    }
}

void GeoSolid::compareAndSwap(const GeoPoint3D* pa, const GeoPoint3D* pb, GeoPoint3D* a, GeoPoint3D* b) const
{
    // Exchanges the axes when the crossed pairing is closer in total than the straight one; on
    // equal sums they stay as they are.
    if (pa->distance(*b) + pb->distance(*a) < pb->distance(*b) + pa->distance(*a))
        std::swap(*a, *b);
}

void GeoSolid::setTag(GeoPolygon* polygon, std::int32_t vertex, std::int32_t tag)
{
    // Only z changes: the outline's crossing test (quadratic in its points)
    // and the box it would send an event for stay as they were.
    double x = 0.0, y = 0.0, z = 0.0;
    // The test keeps the zeros above from being written as the position of a vertex that could not
    // be read.
    if (polygon->getControlPoint(vertex, &x, &y, &z))
        polygon->setControlPoint(vertex, x, y, tag);
}

std::int32_t GeoSolid::findTag(const GeoPolygon& polygon, std::int32_t tag)
{
    // Untied vertices hold 0, so a search for 0 would report the first free vertex as a match.
    if (tag <= 0)
        return -1;
    const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i)
        if (getTag(polygon, i) == tag)
            return i;
    return -1;
}

std::int32_t GeoSolid::findMaxTag(const GeoPolygon& polygon)
{
    // Starting from 0 makes an outline without ties answer 0 and leaves negative tags out of
    // account.
    std::int32_t result = 0;
    const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i)
        result = std::max(result, getTag(polygon, i));
    return result;
}

std::int32_t GeoSolid::findMaxTag() const
{
    std::int32_t result = 0;
    for (std::int32_t i = 0; i < planeCount(); ++i)
        result = std::max(result, findMaxTag(*plane(i)));
    return result;
}

// Compares addresses, not contents; link also relies on the -1 to turn away outlines of another
// solid.
std::int32_t GeoSolid::findPolygon(const GeoPolygon* polygon) const
{
    for (std::int32_t i = 0; i < planeCount(); ++i)
        if (plane(i) == polygon)
            return i;
    return -1;
}

// Renames one side of a chain, starting at p and moving away from q. To cut tag 10 on planes 0 to
// 3 between 1 and 2, link passes p = plane 2 and q = plane 1: planes 2 and 3 get the new tag,
// planes 0 and 1 keep 10.
void GeoSolid::replaceTag(GeoPolygon* p, GeoPolygon* q, std::int32_t oldTag, std::int32_t newTag)
{
    const std::int32_t i = findPolygon(p);
    const std::int32_t j = findPolygon(q);
    if (i < 0)
        return;
    const std::int32_t step = i < j ? -1 : 1;
    for (std::int32_t k = i; k >= 0 && k < planeCount(); k += step) {
        GeoPolygon* current = plane(k);
        const std::int32_t vertex = findTag(*current, oldTag);
        // A chain is an unbroken run of planes, so the first plane without the tag ends it. The
        // same tag beyond a gap is left alone.
        if (vertex < 0)
            break;
        setTag(current, vertex, newTag);
    }
}

void GeoSolid::cleanOrphans(std::int32_t index)
{
    GeoPolygon* current = plane(index);
    if (!current)
        return;
    // The first and last planes have one neighbour; the missing one is passed as null and offers
    // no partners.
    cleanOrphans(current, index > 0 ? plane(index - 1) : nullptr,
                 index < planeCount() - 1 ? plane(index + 1) : nullptr);
}

void GeoSolid::cleanOrphans(GeoPolygon* polygon, const GeoPolygon* previous, const GeoPolygon* next)
{
    // The neighbours' tags gathered once: a vertex keeps its tag when either
    // neighbour carries it (only positive tags can be found there).
    std::unordered_set<std::int32_t> partners;
    for (const GeoPolygon* neighbour : {previous, next}) {
        if (!neighbour)
            continue;
        const std::int32_t count = static_cast<std::int32_t>(neighbour->getControlPointsCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t tag = getTag(*neighbour, i);
            if (tag > 0)
                partners.insert(tag);
        }
    }
    const std::int32_t count = static_cast<std::int32_t>(polygon->getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        polygon->getControlPoint(i, &x, &y, &z);
        const std::int32_t tag = truncateToInt32(z);
        // Negative tags are dropped here as well, as they cannot be among the partners.
        if (tag != 0 && !partners.count(tag))
            polygon->setControlPoint(i, x, y, 0.0);
    }
}

// One pass is enough: a tag is dropped only if neither neighbour has it, so dropping it cannot
// orphan a vertex elsewhere.
void GeoSolid::cleanAllOrphans()
{
    for (std::int32_t i = 0; i < planeCount(); ++i)
        cleanOrphans(i);
}

void GeoSolid::cleanAllTagNumbers()
{
    // Moved out of the way first, so that no old tag can equal a new one.
    addNumberToAll(1000000);
    // The map has to be built from the shifted tags, as those are what renumberTags looks up. Tags
    // 30 and 10, met in that order, become 1000030 and 1000010 and end as 10 and 20.
    const std::map<std::int32_t, std::int32_t> map = makeTagsMap();
    for (std::int32_t i = 0; i < planeCount(); ++i)
        renumberTags(plane(i), map);
}

void GeoSolid::addNumberToAll(std::int32_t number)
{
    for (std::int32_t k = 0; k < planeCount(); ++k) {
        GeoPolygon* polygon = plane(k);
        const std::int32_t count = static_cast<std::int32_t>(polygon->getControlPointsCount());
        for (std::int32_t i = 0; i < count; ++i) {
            double x = 0.0, y = 0.0, z = 0.0;
            polygon->getControlPoint(i, &x, &y, &z);
            // A zero must stay zero, or each free vertex would come out carrying a tag.
            if (z != 0.0)
                polygon->setControlPoint(i, x, y, z + number);
        }
    }
}

std::map<std::int32_t, std::int32_t> GeoSolid::makeTagsMap() const
{
    std::map<std::int32_t, std::int32_t> map;
    std::int32_t next = 10;
    for (std::int32_t k = 0; k < planeCount(); ++k) {
        const GeoPolygon& polygon = *plane(k);
        const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t tag = getTag(polygon, i);
            // emplace succeeds only at the first meeting of a tag, so the number advances once per
            // distinct tag, in plane and then vertex order. Later vertices of the chain share the
            // entry.
            if (tag != 0 && map.emplace(tag, next).second)
                next += 10;
        }
    }
    return map;
}

void GeoSolid::renumberTags(GeoPolygon* polygon, const std::map<std::int32_t, std::int32_t>& map)
{
    std::set<std::int32_t> seen;
    const std::int32_t count = static_cast<std::int32_t>(polygon->getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        polygon->getControlPoint(i, &x, &y, &z);
        const std::int32_t tag = truncateToInt32(z);
        if (tag == 0)
            continue;
        const auto found = map.find(tag);
        // Only the first vertex with a given tag keeps it; a repeat in the same outline is untied,
        // which keeps the rule that an outline has a tag once. The set holds the old tags, so the
        // check does not depend on the new numbers.
        const bool first = seen.insert(tag).second;
        polygon->setControlPoint(i, x, y, first && found != map.end() ? found->second : 0);
    }
}

// Finds the plane by the producer's address and removes its entry at the same index everywhere. It
// returns at once, as the removal shifts the later indices; an unknown producer changes nothing.
bool GeoSolid::removeControlPolygon(GeoEventProducer* producer)
{
    for (std::int32_t i = 0; i < planeCount(); ++i) {
        if (static_cast<GeoEventProducer*>(plane(i)) != producer)
            continue;
        // The outline is being destroyed by its owner: take it out only.
        m_planes->remove(i);
        m_origins->removeX(i);
        m_vectorsA->removeX(i);
        m_vectorsB->removeX(i);
        return true;
    }
    return false;
}

GeoPolygon* GeoSolid::plane(std::int32_t index) const
{
    if (index < 0 || index >= m_planes->size())
        return nullptr;
    return static_cast<GeoPolygon*>(m_planes->getElementAt(index));
}

void GeoSolid::listenToPlanes()
{
    for (std::int32_t i = 0; i < planeCount(); ++i)
        plane(i)->addEventListener(this);
}

// Tags travel as the double z of a control point; this is the one place where the helpers turn
// them back into whole numbers.
std::int32_t GeoSolid::getTag(const GeoPolygon& polygon, std::int32_t vertex)
{
    return truncateToInt32(pointCoordinate(polygon, vertex, 2));
}

std::int32_t GeoSolid::countTags(const GeoPolygon& polygon)
{
    std::int32_t result = 0;
    const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
    // Counts every non-zero tag, negative ones included, whereas findTag finds positive ones only.
    for (std::int32_t i = 0; i < count; ++i)
        if (getTag(polygon, i) != 0)
            ++result;
    return result;
}

std::int32_t GeoSolid::findMinTag(const GeoPolygon& polygon)
{
    std::int32_t result = 0;
    const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t tag = getTag(polygon, i);
        // 0 doubles as "none found yet", which works because untied vertices are skipped: tags 0,
        // 30, 10 give 10, and an outline without ties gives 0.
        if (tag != 0 && (result == 0 || tag < result))
            result = tag;
    }
    return result;
}

void GeoSolid::convertPolygon(const GeoPolygon& polygon, GeoPolyLine* line)
{
    if (!line)
        return;
    line->clear();
    const std::int32_t count = static_cast<std::int32_t>(polygon.getControlPointsCount());
    for (std::int32_t i = 0; i < count; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        polygon.getControlPoint(i, &x, &y, &z);
        // The tag moves from z into the polyline's own tag field, leaving the points flat at z =
        // 0.
        line->addPoint(x, y, 0.0, truncateToInt32(z));
    }
}

void GeoSolid::convertPolyline(const GeoPolyLine& line, GeoPolygon* polygon)
{
    if (!polygon)
        return;
    polygon->clearControlPoints();
    for (long i = 0; i < line.getCount(); ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        long tag = 0;
        line.getPoint(i, &x, &y, &z, &tag);
        // The reverse of convertPolygon: the tag returns to z and the point's own z is dropped, so
        // x, y and tag survive a round trip but a height does not.
        polygon->addForcedControlPoint(x, y, static_cast<double>(tag));
    }
}

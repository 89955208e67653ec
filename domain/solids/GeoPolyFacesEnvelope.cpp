// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/GeoPolyFacesEnvelope.h"

#include <algorithm>
#include <istream>

// Keeps a solid made of several meshes and presents it as one faces envelope. Points and faces are
// numbered through the parts in order, so lookups subtract the counts of the parts before and
// answers add them back. addEnvelope unites an incoming mesh with the parts that accept a union,
// while appendPart stores it as given; the booleans work part by part and collect their results
// through addEnvelope. The parts are owned here, and the adding and clearing methods call
// markChanged before they touch them. Reading accepts both this kind's record and that of a plain
// faces envelope.
GeoPolyFacesEnvelope::GeoPolyFacesEnvelope()
{
    m_type = GEO_TYPE_POLY_FACES_ENVELOPE;
}

GeoPolyFacesEnvelope::GeoPolyFacesEnvelope(const GeoPolyFacesEnvelope& other)
    : GeoFacesEnvelope(other)
{
    copyParts(other);
}

GeoPolyFacesEnvelope& GeoPolyFacesEnvelope::operator=(const GeoPolyFacesEnvelope& other)
{
    if (this == &other)
        return *this;
    GeoFacesEnvelope::operator=(other);
    copyParts(other);
    return *this;
}

GeoPolyFacesEnvelope::~GeoPolyFacesEnvelope() = default;

// The new list is complete before it replaces the old one, so a part copy that throws leaves the
// present parts in place.
void GeoPolyFacesEnvelope::copyParts(const GeoPolyFacesEnvelope& other)
{
    // The parts are owned: a copy never shares them.
    std::vector<std::unique_ptr<GeoFacesEnvelope>> parts;
    parts.reserve(other.m_parts.size());
    for (const auto& part : other.m_parts)
        parts.push_back(std::make_unique<GeoFacesEnvelope>(*part));
    m_parts = std::move(parts);
}

GeoStream* GeoPolyFacesEnvelope::createInstance() const
{
    return new GeoPolyFacesEnvelope();
}

void GeoPolyFacesEnvelope::setSerialMode(std::int32_t mode)
{
    GeoFacesEnvelope::setSerialMode(mode);
    for (const auto& part : m_parts)
        part->setSerialMode(mode);
}

void GeoPolyFacesEnvelope::setSwapXY(bool swap)
{
    GeoFacesEnvelope::setSwapXY(swap);
    for (const auto& part : m_parts)
        part->setSwapXY(swap);
}

// Writes or reads the envelope part, the part count and then the parts one after another, in the
// same order both ways. Reading drops the present parts first and ends with the modified flag off.
void GeoPolyFacesEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoPolyFacesEnvelope", reading);
    GeoEnvelope::serialize(stream, reading, framed);
    if (!reading) {
        long count = sizeDeque();
        inout(stream, count, "sizeDeque", false);
        for (const auto& part : m_parts) {
            // Mode and swap flag are handed down just before writing, because a part added after
            // setSerialMode or setSwapXY has not received them.
            part->setSerialMode(m_serialMode);
            part->setSwapXY(getSwapXY());
            part->serialize(stream, false, framed);
        }
        XmlFooter(stream, "GeoPolyFacesEnvelope", false);
        serializeEnd(stream, false, framed, start, length);
        return;
    }

    markChanged();
    m_parts.clear();
    const auto newPart = [this] {
        auto part = std::make_unique<GeoFacesEnvelope>();
        part->setSerialMode(m_serialMode);
        part->setSwapXY(getSwapXY());
        return part;
    };
    // The envelope part has been read by now, and the type in force after it tells the two record
    // forms apart.
    if (getType() == GEO_TYPE_POLY_FACES_ENVELOPE) {
        long count = 0;
        inout(stream, count, "sizeDeque", true);
        // The count comes from the stream: parts are read while it lasts.
        for (long i = 0; i < count && !stream->fail(); ++i) {
            auto part = newPart();
            part->serialize(stream, true, framed);
            // A part during which the stream failed is incomplete and is dropped; the parts read
            // before it stay.
            if (!stream->fail())
                m_parts.push_back(std::move(part));
        }
        XmlFooter(stream, "GeoPolyFacesEnvelope", true);
    } else {
        // A record of a plain faces envelope: what follows its envelope part
        // is one mesh, which becomes the only part. That record has no
        // footer of this kind, so none is read.
        auto part = newPart();
        part->setName(getName());
        part->serialize2(stream, true);
        part->validateNormals();
        part->setIsModified(false);
        m_parts.push_back(std::move(part));
        // Writing puts a part count after the envelope part, and reading looks for that count only
        // under this type, so the type must match before the next write.
        m_type = GEO_TYPE_POLY_FACES_ENVELOPE;
    }
    serializeEnd(stream, true, framed, start, length);
    setIsModified(false);
}

// ---- parts -------------------------------------------------------------------------

void GeoPolyFacesEnvelope::addEnvelope(GeoFacesEnvelope* envelope)
{
    // Ownership passes here whatever happens next: the caller must not use or delete the pointer
    // after the call, since a union or a split frees the envelope on return.
    std::unique_ptr<GeoFacesEnvelope> owned(envelope);
    if (!owned)
        return;
    markChanged();
    if (auto* poly = dynamic_cast<GeoPolyFacesEnvelope*>(owned.get())) {
        // Parts are plain faces envelopes: a multi-part one gives its parts.
        std::vector<std::unique_ptr<GeoFacesEnvelope>> parts = std::move(poly->m_parts);
        // The parts were moved out first, so the destruction of poly, when owned goes out of
        // scope, does not delete what is being handed on.
        for (auto& part : parts)
            addEnvelope(part.release());
        return;
    }
    // A null union leaves the pair apart. Otherwise the part is taken out and the union goes
    // through the whole list again: with A and B apart and C uniting with both, A+C replaces A and
    // then unites with B, leaving one part. Each such round removes a part before adding, so the
    // recursion ends.
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        std::unique_ptr<GeoFacesEnvelope> united(m_parts[i]->surfaceUnion(*owned));
        if (!united)
            continue;
        // The union replaces the part and may merge with further parts.
        m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(i));
        addEnvelope(united.release());
        return;
    }
    m_parts.push_back(std::move(owned));
}

// Takes ownership like addEnvelope, but neither splits a multi-part envelope nor tries a union, so
// the parts stay in the order and number given, even where they overlap.
void GeoPolyFacesEnvelope::appendPart(GeoFacesEnvelope* envelope)
{
    if (!envelope)
        return;
    markChanged();
    m_parts.emplace_back(envelope);
}

long GeoPolyFacesEnvelope::sizeDeque() const
{
    return static_cast<long>(m_parts.size());
}

// The pointer is borrowed and ends with its part, which addEnvelope may replace by a union. An
// index outside 0 to sizeDeque() - 1 gives null.
GeoFacesEnvelope* GeoPolyFacesEnvelope::getEnvelope(long i) const
{
    if (i < 0 || i >= sizeDeque())
        return nullptr;
    return m_parts[static_cast<std::size_t>(i)].get();
}

// Gives addPoint and addFace a mesh to work on. With no parts there is nothing to unite with, so
// the new mesh goes straight into the list and front() exists.
GeoFacesEnvelope& GeoPolyFacesEnvelope::firstPart()
{
    if (m_parts.empty())
        addEnvelope(new GeoFacesEnvelope());
    return *m_parts.front();
}

// Lets the booleans treat both kinds of operand alike: a plain envelope is a list of itself. The
// pointers are borrowed from other, and a multi-part envelope without parts gives an empty list.
std::vector<GeoFacesEnvelope*> GeoPolyFacesEnvelope::partsOf(GeoFacesEnvelope& other)
{
    std::vector<GeoFacesEnvelope*> parts;
    if (auto* poly = dynamic_cast<GeoPolyFacesEnvelope*>(&other)) {
        for (const auto& part : poly->m_parts)
            parts.push_back(part.get());
    } else {
        parts.push_back(&other);
    }
    return parts;
}

void GeoPolyFacesEnvelope::clearFaces()
{
    markChanged();
    for (const auto& part : m_parts)
        part->clearFaces();
}

void GeoPolyFacesEnvelope::clear()
{
    markChanged();
    for (const auto& part : m_parts)
        part->clear();
    m_parts.clear();
}

long GeoPolyFacesEnvelope::addPoint(GeoPoint3D const& point)
{
    markChanged();
    return firstPart().addPoint(point);
}

// The first part's numbers are also the numbers in the whole envelope, as no part comes before it,
// so its answer needs no offset.
long GeoPolyFacesEnvelope::addPoint(double x, double y, double z)
{
    markChanged();
    return firstPart().addPoint(x, y, z);
}

// The corners must be point numbers of the first part, such as addPoint answers.
long GeoPolyFacesEnvelope::addFace(long a, long b, long c, long n)
{
    markChanged();
    return firstPart().addFace(a, b, c, n);
}

long GeoPolyFacesEnvelope::sizePoints() const
{
    long count = 0;
    for (const auto& part : m_parts)
        count += part->sizePoints();
    return count;
}

long GeoPolyFacesEnvelope::sizeFaces() const
{
    long count = 0;
    for (const auto& part : m_parts)
        count += part->sizeFaces();
    return count;
}

// With parts of 8 and 4 points, index 9 passes the first part, becomes 1 and reads point 1 of the
// second. An index below 0 or past the end leaves the outputs as they were.
void GeoPolyFacesEnvelope::getPoint(long index, double* x, double* y, double* z) const
{
    if (index < 0)
        return;
    for (const auto& part : m_parts) {
        const long count = part->sizePoints();
        if (index < count) {
            part->getPoint(index, x, y, z);
            return;
        }
        index -= count;
    }
}

// Face counts find the part and point counts renumber its corners. After a first part of 8 points
// and 12 faces, face 13 is face 1 of the second part, and its corner 0 is reported as 8. Any
// output may be null.
void GeoPolyFacesEnvelope::getFace(long index, long* a, long* b, long* c, long* n) const
{
    if (index < 0)
        return;
    long points = 0;
    for (const auto& part : m_parts) {
        const long count = part->sizeFaces();
        if (index < count) {
            long fa = 0, fb = 0, fc = 0, fn = 0;
            part->getFace(index, &fa, &fb, &fc, &fn);
            if (a)
                *a = fa + points;
            if (b)
                *b = fb + points;
            if (c)
                *c = fc + points;
            if (n)
                *n = fn;
            return;
        }
        index -= count;
        points += part->sizePoints();
    }
}

// Two parts may both store the same place; the answer is then the one in the earlier part.
long GeoPolyFacesEnvelope::findPoint(double x, double y, double z) const
{
    long points = 0;
    for (const auto& part : m_parts) {
        const long found = part->findPoint(x, y, z);
        if (found >= 0)
            return found + points;
        points += part->sizePoints();
    }
    return -1;
}

// The reverse of getFace: the corners go down by the points of the parts before, and the face
// found goes up by their faces.
long GeoPolyFacesEnvelope::findFace(long a, long b, long c) const
{
    long points = 0, faces = 0;
    for (const auto& part : m_parts) {
        const long found = part->findFace(a - points, b - points, c - points);
        if (found >= 0)
            return found + faces;
        points += part->sizePoints();
        faces += part->sizeFaces();
    }
    return -1;
}

// ---- geometry ------------------------------------------------------------------------

bool GeoPolyFacesEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    // Parts without points have no box and do not widen the others' to the
    // origin.
    double box[6] = {0, 0, 0, 0, 0, 0};
    // The first box is taken as it is and later ones widen it. With none, the outputs become 0 and
    // the answer is false.
    bool any = false;
    for (const auto& part : m_parts) {
        double b[6];
        if (!part->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]))
            continue;
        for (int k = 0; k < 6; k += 2) {
            box[k] = any ? std::min(box[k], b[k]) : b[k];
            box[k + 1] = any ? std::max(box[k + 1], b[k + 1]) : b[k + 1];
        }
        any = true;
    }
    double* out[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    for (int k = 0; k < 6; ++k)
        if (out[k])
            *out[k] = box[k];
    return any;
}

std::vector<double> GeoPolyFacesEnvelope::crossByYZ(double const& y, double const& z)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        std::vector<double> part = m_parts[i]->crossByYZ(y, z);
        result = i == 0 ? std::move(part) : setunion(std::move(result), std::move(part));
    }
    // An odd number of crossings cannot be split into pairs of entering and leaving, so it is
    // answered as no crossing.
    if (result.size() % 2 != 0)
        result.clear();
    return result;
}

// Each part is summed about its own centre. Where parts overlap, which appendPart allows, the
// shared space counts twice.
double GeoPolyFacesEnvelope::getVolume() const
{
    double volume = 0.0;
    for (const auto& part : m_parts)
        volume += static_cast<const GeoFacesEnvelope&>(*part).getVolume();
    return volume;
}

// ---- files ---------------------------------------------------------------------------

template <class Read>
bool GeoPolyFacesEnvelope::readOnePart(Read&& read)
{
    // The old parts go before reading starts, so a failed read leaves the envelope without parts.
    markChanged();
    m_parts.clear();
    auto part = std::make_unique<GeoFacesEnvelope>();
    if (!read(*part))
        return false;
    m_parts.push_back(std::move(part));
    return true;
}

bool GeoPolyFacesEnvelope::load(char const* path)
{
    return loadDXF(path);
}

bool GeoPolyFacesEnvelope::loadDXF(char const* path)
{
    return readOnePart([path](GeoFacesEnvelope& part) { return part.loadDXF(path); });
}

bool GeoPolyFacesEnvelope::loadFrom(std::string path)
{
    return readOnePart([&path](GeoFacesEnvelope& part) { return part.loadFrom(path); });
}

bool GeoPolyFacesEnvelope::saveTo(std::string path)
{
    // Equal points of different parts become one in the merged mesh, so the division into parts is
    // not stored and loadFrom brings the file back as a single part.
    GeoFacesEnvelope all;
    for (const auto& part : m_parts)
        all.mergeEnvelope(*part);
    return all.saveTo(path);
}

// ---- booleans --------------------------------------------------------------------------

GeoPolyFacesEnvelope* GeoPolyFacesEnvelope::surfaceUnion(GeoFacesEnvelope& other) const
{
    // addEnvelope takes ownership, so copies go in and both operands keep their parts. This
    // envelope's own parts are united with one another on the way. The result is a new object even
    // when it is empty.
    auto* result = new GeoPolyFacesEnvelope();
    for (const auto& part : m_parts)
        result->addEnvelope(new GeoFacesEnvelope(*part));
    for (GeoFacesEnvelope* q : partsOf(other))
        result->addEnvelope(new GeoFacesEnvelope(*q));
    return result;
}

// Tries every pair of parts: two against three makes six intersections. A pair that gives null
// adds nothing, and the pieces found are united where they can be.
GeoPolyFacesEnvelope* GeoPolyFacesEnvelope::surfaceIntersection(GeoFacesEnvelope& other) const
{
    auto* result = new GeoPolyFacesEnvelope();
    const std::vector<GeoFacesEnvelope*> others = partsOf(other);
    for (const auto& p : m_parts)
        for (GeoFacesEnvelope* q : others)
            if (GeoFacesEnvelope* common = p->surfaceIntersection(*q))
                result->addEnvelope(common);
    return result;
}

GeoPolyFacesEnvelope* GeoPolyFacesEnvelope::surfaceSubstract(GeoFacesEnvelope& other) const
{
    auto* result = new GeoPolyFacesEnvelope();
    const std::vector<GeoFacesEnvelope*> others = partsOf(other);
    for (const auto& p : m_parts) {
        auto rest = std::make_unique<GeoFacesEnvelope>(*p);
        // The other parts are taken off one after another, each from what the previous ones left.
        // A null difference keeps rest as it is, and reset frees the former rest only after the
        // new one has been computed from it.
        for (GeoFacesEnvelope* q : others)
            if (GeoFacesEnvelope* difference = rest->surfaceSubstract(*q))
                rest.reset(difference);
        result->addEnvelope(rest.release());
    }
    return result;
}

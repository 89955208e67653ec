// SPDX-License-Identifier: GPL-3.0-or-later
// The stream form of a faces envelope, its DXF 3DFACE reader and the
// triangle files of the converter.
#include "domain/solids/GeoFacesEnvelope.h"

#include "domain/geometry/MeshCleaner.h"
#include "domain/solids/DxfFaceTokenizer.h"
#include "ivcon/Ivcon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <istream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

// ---- stream form -------------------------------------------------------------

void GeoFacesEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    // Kept as it always was: the record holds the cleaned mesh, so writing
    // first replaces the envelope itself by its merged and oriented form.
    if (!reading)
        validateNormals();
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoFacesEnvelope", reading);
    GeoEnvelope::serialize(stream, reading, framed);
    if (reading && typeid(*this) == typeid(GeoFacesEnvelope)) {
        // What serialize2 and then validateNormals would build, in one pass:
        // the stored lists go straight to the mesh cleaner.
        clear();
        std::vector<POINT3D> points;
        std::vector<FACE3D> faces;
        readLists(stream, points, faces);
        cleanStoredLists(points, faces);
        sendEvent(GEO_EVENT_CHANGED);
    } else {
        serialize2(stream, reading);
        if (reading)
            validateNormals();
    }
    serializeEnd(stream, reading, framed, start, length);
    // What was just read is what the stream holds.
    if (reading)
        setIsModified(false);
}

void GeoFacesEnvelope::readLists(std::iostream* stream, std::vector<POINT3D>& points, std::vector<FACE3D>& faces)
{
    // The counts come from the stream: nothing is reserved from them, and a
    // stream that runs short ends the lists where it ends.
    const bool swap = getSwapXY();
    XmlHeader(stream, "thePoints", true);
    long count = 0;
    inout(stream, count, "len", true);
    for (long i = 0; i < count && !stream->fail(); ++i) {
        POINT3D p;
        inout(stream, swap ? p.y : p.x, "X", true);
        inout(stream, swap ? p.x : p.y, "Y", true);
        inout(stream, p.z, "Z", true);
        if (!stream->fail())
            points.push_back(p);
    }
    XmlFooter(stream, "thePoints", true);
    XmlHeader(stream, "theFaces", true);
    count = 0;
    inout(stream, count, "len", true);
    for (long i = 0; i < count && !stream->fail(); ++i) {
        FACE3D f;
        inout(stream, f.A, "A", true);
        inout(stream, f.B, "B", true);
        inout(stream, f.C, "C", true);
        inout(stream, f.N, "N", true);
        if (!stream->fail())
            faces.push_back(f);
    }
    XmlFooter(stream, "theFaces", true);
    XmlFooter(stream, "GeoFacesEnvelope", true);
}

void GeoFacesEnvelope::cleanStoredLists(const std::vector<POINT3D>& points, const std::vector<FACE3D>& faces)
{
    // The faces serialize2 keeps: indices among the points read, and no two
    // corners exactly equal (addPoint would have made them one point).
    // Repeated faces need no test: the cleaner drops them as addFace would.
    MeshCleaner cleaner;
    cleaner.reserve(static_cast<long>(points.size()), static_cast<long>(faces.size()));
    std::vector<long> merged(points.size(), -1);
    const auto stored = static_cast<std::int64_t>(points.size());
    for (const FACE3D& f : faces) {
        if (f.A < 0 || f.B < 0 || f.C < 0 || f.A >= stored || f.B >= stored || f.C >= stored)
            continue;
        const POINT3D& a = points[static_cast<std::size_t>(f.A)];
        const POINT3D& b = points[static_cast<std::size_t>(f.B)];
        const POINT3D& c = points[static_cast<std::size_t>(f.C)];
        const auto same = [](const POINT3D& p, const POINT3D& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        if (same(a, b) || same(b, c) || same(a, c))
            continue;
        long v[3] = {f.A, f.B, f.C};
        for (long& k : v) {
            long& target = merged[static_cast<std::size_t>(k)];
            if (target < 0) {
                const POINT3D& p = points[static_cast<std::size_t>(k)];
                target = cleaner.addPoint(p.x, p.y, p.z);
            }
            k = target;
        }
        cleaner.addFace(v[0], v[1], v[2], 1);
    }
    cleaner.orientFaces(true);
    fromMeshCleaner(cleaner);
}

void GeoFacesEnvelope::serialize2(std::iostream* stream, bool reading)
{
    const bool swap = getSwapXY();
    if (!reading) {
        XmlHeader(stream, "thePoints", false);
        long count = sizePoints();
        inout(stream, count, "len", false);
        for (POINT3D p : m_points) {
            // With the swap flag, y goes out first under "X".
            inout(stream, swap ? p.y : p.x, "X", false);
            inout(stream, swap ? p.x : p.y, "Y", false);
            inout(stream, p.z, "Z", false);
        }
        XmlFooter(stream, "thePoints", false);
        XmlHeader(stream, "theFaces", false);
        count = sizeFaces();
        inout(stream, count, "len", false);
        for (FACE3D f : m_faces) {
            inout(stream, f.A, "A", false);
            inout(stream, f.B, "B", false);
            inout(stream, f.C, "C", false);
            inout(stream, f.N, "N", false);
        }
        XmlFooter(stream, "theFaces", false);
        XmlFooter(stream, "GeoFacesEnvelope", false);
        return;
    }

    clear();
    std::vector<POINT3D> points;
    std::vector<FACE3D> faces;
    readLists(stream, points, faces);

    // Equal stored points become one, and the faces follow them.
    reserve(points.size(), faces.size());
    std::vector<long> index(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        index[i] = addPoint(points[i].x, points[i].y, points[i].z);
    const auto stored = static_cast<std::int64_t>(points.size());
    for (const FACE3D& f : faces) {
        if (f.A < 0 || f.B < 0 || f.C < 0 || f.A >= stored || f.B >= stored || f.C >= stored)
            continue;
        addFace(index[static_cast<std::size_t>(f.A)], index[static_cast<std::size_t>(f.B)],
                index[static_cast<std::size_t>(f.C)], f.N);
    }
    sendEvent(GEO_EVENT_CHANGED);
    setIsModified(false);
}

// ---- faces read from a file -------------------------------------------------------

namespace {

struct ReadFace
{
    long a, b, c, n;
};

// Adds the faces read from a file in their order, less the zero-thickness
// fins: where faces with the same three points face both ways, each one
// facing one way cancels one facing the other, so a fin goes whole and the
// solid around it stays closed. Of what is left of a triple the first face
// is added (addFace drops its repeats), where it first stood.
void addReadFaces(GeoFacesEnvelope& envelope, const std::vector<ReadFace>& faces)
{
    struct Tally
    {
        long net = 0;
        std::size_t firstForward = SIZE_MAX, firstBackward = SIZE_MAX;
    };
    const auto forward = [](const ReadFace& f) {
        // A cyclic turn of the ascending order faces the same way.
        return (f.a < f.b && f.b < f.c) || (f.b < f.c && f.c < f.a) || (f.c < f.a && f.a < f.b);
    };
    const auto key = [](const ReadFace& f) {
        std::array<long, 3> k{f.a, f.b, f.c};
        std::sort(k.begin(), k.end());
        return k;
    };
    struct KeyHash
    {
        std::size_t operator()(const std::array<long, 3>& k) const
        {
            std::size_t h = std::hash<long>()(k[0]);
            h = h * 1000003u ^ std::hash<long>()(k[1]);
            return h * 1000003u ^ std::hash<long>()(k[2]);
        }
    };
    std::unordered_map<std::array<long, 3>, Tally, KeyHash> tallies;
    tallies.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const ReadFace& f = faces[i];
        // Repeated points: addFace refuses the face, nothing to tally.
        if (f.a == f.b || f.b == f.c || f.a == f.c)
            continue;
        Tally& t = tallies[key(f)];
        if (forward(f)) {
            ++t.net;
            t.firstForward = std::min(t.firstForward, i);
        } else {
            --t.net;
            t.firstBackward = std::min(t.firstBackward, i);
        }
    }
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const ReadFace& f = faces[i];
        if (f.a != f.b && f.b != f.c && f.a != f.c) {
            const Tally& t = tallies.find(key(f))->second;
            if (i != (t.net > 0 ? t.firstForward : t.net < 0 ? t.firstBackward : SIZE_MAX))
                continue;
        }
        envelope.addFace(f.a, f.b, f.c, f.n);
    }
}

} // namespace

// ---- DXF 3DFACE entities ---------------------------------------------------------

bool GeoFacesEnvelope::load(char const* path)
{
    markChanged();
    return loadDXF(path);
}

bool GeoFacesEnvelope::loadDXF(char const* path)
{
    return loadDXF(path, nullptr, nullptr);
}

bool GeoFacesEnvelope::loadDXF(char const* path, std::string* reason, std::string* notice)
{
    if (notice)
        notice->clear();
    markChanged();
    // A folder opens as a stream that reads nothing: it is no DXF file.
    std::error_code error;
    if (!path || std::filesystem::is_directory(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const auto refuse = [reason](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const std::string file(path);

    // Every entity is read before the envelope changes: a file refused
    // leaves it as it was.
    using Corner = DxfFaceTokenizer::Corner;
    std::vector<std::array<Corner, 4>> entities;
    long notRead = 0;
    DxfFaceTokenizer faces(in);
    // A code line that is no number puts the pairs after it out of step:
    // their values would be read for other codes, one face into another.
    while (faces.damageLine() == 0 && faces.nextFace()) {
        DxfFaceTokenizer::Entity entity = faces.readEntity();
        std::array<Corner, 4>& p = entity.corners;
        // All four corners, or the first three with the fourth repeating
        // the first; a face short of that is passed over and counted.
        if (entity.badValues != 0 || !(entity.firstThreeCorners() || entity.allFourCorners())) {
            ++notRead;
            continue;
        }
        if (entity.firstThreeCorners())
            p[3] = p[0];
        entities.push_back(p);
    }
    if (const std::string refused = faces.refusal(file); !refused.empty())
        return refuse(refused);
    // The entities passed over are not lost in silence.
    const std::string passedOver =
        notRead == 0 ? std::string()
                     : std::to_string(notRead) + " of the " +
                           std::to_string(notRead + static_cast<long>(entities.size())) + " 3DFACE entities of " +
                           std::filesystem::path(path).filename().string() +
                           " were not read: a face is read with three or four corners of three numbers each.";
    // Nothing read replaces nothing.
    if (entities.empty())
        return refuse(passedOver);

    clear();
    const auto add = [this](const Corner& c) { return addPoint(c[0], c[1], c[2]); };
    std::vector<ReadFace> read;
    for (const std::array<Corner, 4>& p : entities) {
        if (p[0] != p[1] && p[1] != p[2] && p[2] != p[3] && p[3] != p[0]) {
            const long a = add(p[0]), b = add(p[1]), c = add(p[2]), d = add(p[3]);
            read.push_back({a, b, c, -1});
            read.push_back({a, c, d, -1});
            continue;
        }
        // A repeated corner: the others in order, each corner equal to the
        // one just before it skipped, the first three make the triangle.
        std::vector<const Corner*> taken{&p[0]};
        for (std::size_t k = 1; k < 4 && taken.size() < 3; ++k)
            if (p[k] != p[k - 1])
                taken.push_back(&p[k]);
        if (taken.size() == 3) {
            const long a = add(*taken[0]), b = add(*taken[1]), c = add(*taken[2]);
            read.push_back({a, b, c, -1});
        }
    }
    addReadFaces(*this, read);
    if (notice)
        *notice = passedOver;
    return true;
}

// ---- triangle files ----------------------------------------------------------------

namespace {

// Hands every face's nine coordinates to the converter, in index order.
void fillConverter(const GeoFacesEnvelope& envelope, Ivcon& converter)
{
    converter.clear();
    const long faces = envelope.sizeFaces();
    for (long f = 0; f < faces; ++f) {
        long v[3] = {0, 0, 0};
        envelope.getFace(f, &v[0], &v[1], &v[2], nullptr);
        double corners[9] = {};
        for (int k = 0; k < 3; ++k)
            envelope.getPoint(v[k], &corners[3 * k], &corners[3 * k + 1], &corners[3 * k + 2]);
        converter.addFace(corners);
    }
}

// Adds the converter's first count triangles to the envelope; a file's
// triangles lose their fins.
void takeTriangles(GeoFacesEnvelope& envelope, const Ivcon& converter, long count, long tag, bool dropFins)
{
    std::vector<ReadFace> faces;
    faces.reserve(static_cast<std::size_t>(std::max(0L, count)));
    for (long i = 0; i < count; ++i) {
        double c[9] = {};
        converter.getFace(c, i);
        const long a = envelope.addPoint(c[0], c[1], c[2]);
        const long b = envelope.addPoint(c[3], c[4], c[5]);
        const long d = envelope.addPoint(c[6], c[7], c[8]);
        if (dropFins)
            faces.push_back({a, b, d, tag});
        else
            envelope.addFace(a, b, d, tag);
    }
    addReadFaces(envelope, faces);
}

} // namespace

bool GeoFacesEnvelope::loadFrom(std::string path)
{
    return loadFrom(path, nullptr);
}

bool GeoFacesEnvelope::loadFrom(const std::string& path, std::string* reason)
{
    markChanged();
    Ivcon converter;
    // A file the converter cannot read leaves the envelope as it was.
    if (!converter.loadFrom(path)) {
        if (reason)
            *reason = converter.lastError();
        return false;
    }
    clear();
    takeTriangles(*this, converter, converter.size(), -1, true);
    return true;
}

bool GeoFacesEnvelope::saveTo(std::string path)
{
    Ivcon converter;
    fillConverter(*this, converter);
    return converter.saveTo(path);
}

void GeoFacesEnvelope::updateAll()
{
    Ivcon converter;
    fillConverter(*this, converter);
    converter.update_all();
    clear();
    takeTriangles(*this, converter, converter.getFace_Num(), 1, false);
}

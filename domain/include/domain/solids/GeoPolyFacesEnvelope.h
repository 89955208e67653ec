// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/solids/GeoFacesEnvelope.h"

#include <memory>
#include <vector>

// Several triangulated solids (parts) acting as one envelope (type 105): a
// solid built from digitised sections can come out as several closed
// pieces. Points, faces, crossings, boxes, volumes, booleans and files are
// answered from the parts; the faces envelope's own lists stay empty. A
// part's point and face indices become global by adding the counts of the
// parts before it.
class GeoPolyFacesEnvelope : public GeoFacesEnvelope {
public:
    GeoPolyFacesEnvelope();
    // A copy holds copies of the parts.
    GeoPolyFacesEnvelope(const GeoPolyFacesEnvelope& other);
    GeoPolyFacesEnvelope& operator=(const GeoPolyFacesEnvelope& other);
    ~GeoPolyFacesEnvelope() override;

    GeoStream* createInstance() const override;
    using GeoFacesEnvelope::createInstance;
    void setSerialMode(std::int32_t mode) override;
    // The parts take the flag too.
    void setSwapXY(bool swap) override;
    // The count of parts and each part's own record; a record written by a
    // plain faces envelope reads as one part.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    // The union of the parts' crossings; empty when its count is odd.
    std::vector<double> crossByYZ(double const& y, double const& z) override;
    bool load(char const* path) override;

    // New multi-part envelopes owned by the caller.
    GeoPolyFacesEnvelope* surfaceUnion(GeoFacesEnvelope& other) const override;
    GeoPolyFacesEnvelope* surfaceIntersection(GeoFacesEnvelope& other) const override;
    GeoPolyFacesEnvelope* surfaceSubstract(GeoFacesEnvelope& other) const override;
    // The sum of the parts' volumes.
    double getVolume() const override;
    using GeoFacesEnvelope::getVolume;

    void clearFaces() override;
    // Removes and frees every part.
    void clear() override;
    // With no part yet an empty one is added first; the call goes to the
    // first part.
    long addPoint(GeoPoint3D const& point) override;
    long addPoint(double x, double y, double z) override;
    long addFace(long a, long b, long c, long n) override;
    long sizePoints() const override;
    long sizeFaces() const override;
    void getPoint(long index, double* x, double* y, double* z) const override;
    void getFace(long index, long* a, long* b, long* c, long* n) const override;
    long findPoint(double x, double y, double z) const override;
    long findFace(long a, long b, long c) const override;
    // All parts written as one mesh.
    bool saveTo(std::string path) override;
    // The file read into one new part, which replaces every part; false, and
    // no part left, when it cannot be read.
    bool loadFrom(std::string path) override;
    bool loadDXF(char const* path) override;

    // Takes the envelope: it is merged into the first part whose surface
    // union with it exists (and then freed), else kept as a new part.
    void addEnvelope(GeoFacesEnvelope* envelope);
    // Takes the envelope as a part of its own, never merged with another.
    void appendPart(GeoFacesEnvelope* envelope);
    long sizeDeque() const;
    // Part i, null out of range; the envelope keeps it.
    GeoFacesEnvelope* getEnvelope(long i) const;

private:
    void copyParts(const GeoPolyFacesEnvelope& other);
    GeoFacesEnvelope& firstPart();
    // Replaces the parts by one new part read by the reader; false, with no
    // part, when the reader fails.
    template <class Read>
    bool readOnePart(Read&& read);
    // The parts of the other envelope: its own when it is a multi-part one,
    // else the envelope itself.
    static std::vector<GeoFacesEnvelope*> partsOf(GeoFacesEnvelope& other);

    std::vector<std::unique_ptr<GeoFacesEnvelope>> m_parts;
};

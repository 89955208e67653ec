// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class GeoUserFlatFile;

// A triangulated surface of scattered points read as a solid (type 102): the
// region below the surface and inside its outline in plan, unbounded
// downwards. It closes itself into a true solid down (or up) to a level,
// measures the volume under it, combines with solids and reads and writes
// point files, DXF faces and triangle files.
//
// The outline is the boundary of the triangulation in plan, walked from its
// points (with their elevations) and recomputed whenever the triangles
// change. Faces made here carry the tag 1.
class GeoSurfaceEnvelope : public GeoEnvelope {
public:
    // A line within this height of the outline is crossed this much higher.
    static constexpr double kOutlineClearance = 0.1;

    GeoSurfaceEnvelope();
    // A copy has its own faces, outline and point-file descriptions.
    GeoSurfaceEnvelope(const GeoSurfaceEnvelope& other);
    GeoSurfaceEnvelope& operator=(const GeoSurfaceEnvelope& other);
    ~GeoSurfaceEnvelope() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoEnvelope::createInstance;
    // Points are stored with X and Y exchanged, as stored surfaces always
    // were.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    std::vector<double> crossByYZ(double const& y, double const& z) override;
    // DXF 3DFACE entities; true when they are read and the outline walks.
    bool load(char const* path) override;

    // The Delaunay triangles of the points in plan; a point repeating an
    // earlier one's x and y is dropped. False with fewer than three points
    // or when the outline does not walk.
    virtual bool triangulate();
    virtual void clearFaces();
    virtual void clear();
    virtual void addPoint(const GeoPoint3D& point);
    virtual void addPoint(double x, double y, double z);

    long sizePoints() const;
    long sizeFaces() const;
    void getPoint(long i, double* x, double* y, double* z) const;
    void getFace(long i, long* a, long* b, long* c) const;
    const GeoPolygon& getOutline() const { return theGeoPolygon; }

    bool setFaces(GeoFacesEnvelope& faces);
    bool loadFrom(std::string path);
    bool saveTo(std::string path);
    bool loadDXF(char const* path);
    // Points from a column file ("x", "y", "z"), the columns chosen by the
    // user when asked; blank rows and a title line add no point. The result
    // is the triangulation's; false when the choice is cancelled, and when
    // the file is refused (a row without three numbers, a table that ends
    // before its file, a cut last line), the reason in *error.
    bool loadXYZ(std::string path, bool askColumns, long fileType, std::string* error = nullptr);
    // The points as rows of a column file; false when the choice is
    // cancelled or the file is not written whole.
    bool saveXYZ(std::string path, long fileType);

    // New closed solids between the surface and the plane at the level,
    // below or above it, owned by the caller. The collector, when given,
    // receives the points the closing adds.
    GeoFacesEnvelope* createFaces(double level, GeoFacesEnvelope* collector);
    GeoFacesEnvelope* createFacesUp(double level, GeoFacesEnvelope* collector);
    // The volume between the surface and the level below it, cached per
    // level until the surface changes.
    double computeVolume(double level);
    double getVolume(double level);
    using GeoEnvelope::computeVolume;
    using GeoEnvelope::getVolume;

    // The upper surface of the surface closed down to the lowest level of
    // the master set's grid model, united with the solid (or with its
    // inverse), into result. A false answer deletes result: the caller hands
    // it over.
    bool unionFaces(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result);
    bool substractFaces(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result);

    // The flat triangulated cap of a planar outline at the level: plane 1
    // (u, v, level), 2 (u, level, v), 3 (level, u, v); no point for any
    // other plane. Owned by the caller.
    static GeoFacesEnvelope* createFloor(GeoPolygon* polygon, double level, long plane);
    // Every face of the source into the target (turned round when asked),
    // its points found there by their exact coordinates or added; points
    // added are also added to the collector when one is given.
    static void addFacesOf(const GeoFacesEnvelope& source, GeoFacesEnvelope* target, bool reversed,
                           GeoFacesEnvelope* collector);

protected:
    // Walks the one boundary loop of the triangles through the start point
    // into the outline; false when it breaks off or does not close.
    bool computePolygon();
    // The faces of the closed solid whose three points are not in the
    // collector, as a new envelope.
    GeoFacesEnvelope* getSurface(GeoFacesEnvelope& closed, GeoFacesEnvelope& collector);

private:
    void createDescriptions();
    void copySurfacePart(const GeoSurfaceEnvelope& other);
    // Points or faces changed: the modified flag, the caches.
    void changed();
    bool combine(GeoFacesEnvelope& solid, GeoSurfaceEnvelope* result, bool difference);
    // The surface's points projected to the level and triangulated, each
    // triangle then added to target turned round.
    void addProjectedCap(double level, const char* switches, GeoFacesEnvelope* target,
                         GeoFacesEnvelope* collector) const;
    // The two wall triangles of every outline edge down (or up) to the level.
    void addWalls(double level, GeoFacesEnvelope* target, GeoFacesEnvelope* collector) const;

    GeoFacesEnvelope theGeoFacesEnvelope;
    GeoPolygon theGeoPolygon;
    std::unique_ptr<GeoUserFlatFile> importGeoUserFlatFile;
    std::unique_ptr<GeoUserFlatFile> exportGeoUserFlatFile;
    // Volumes under the surface by level, dropped when it changes.
    std::map<double, double> m_levelVolumes;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/geometry/TriangleCrossing.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class FaceIndexTree;
class FacesMergeGrid;
class GeoPolygon;
class MeshCleaner;

namespace gtsadapter {
class Surface;
enum class SurfaceBoolean;
}

// The triangulated solid: a list of points and a list of triangular faces
// that index them (type 100). Every other envelope kind can turn itself into
// one, so it is the common currency of the envelope set.
//
// Invariants: a face has three different point indices below the number of
// points; no two faces have the same three points in any order; no two
// points added through addPoint are exactly equal. Each face carries a tag
// that the envelope stores and hands on but never interprets.
//
// Indices are 0-based. The operations that read another envelope's geometry
// (GTS surfaces, inversion, merging, slicing, validation) go through the
// virtual accessors sizePoints, sizeFaces, getPoint and getFace and build
// through clear, addPoint and addFace, so that the multi-part kind, which
// overrides them, reuses them.
class GeoFacesEnvelope : public GeoEnvelope {
public:
    struct POINT3D
    {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
    };
    struct BOX3D
    {
        double xmin = 0.0;
        double xmax = 0.0;
        double ymin = 0.0;
        double ymax = 0.0;
        double zmin = 0.0;
        double zmax = 0.0;
    };
    struct FACE3D
    {
        std::int32_t A = 0;
        std::int32_t B = 0;
        std::int32_t C = 0;
        std::int32_t N = 0;
    };

    // Points closer than this are one point, and a point closer than this to
    // an edge splits the faces along it.
    static constexpr double kMergeDistance = 1e-6;
    // Offset in Y and in Z of the second line that crossByYZ tries.
    static constexpr double kShiftedLine = 0.1;

    GeoFacesEnvelope();
    // Copies points, faces and their lookups; the copy builds its own face
    // index when it needs one.
    GeoFacesEnvelope(const GeoFacesEnvelope& other);
    GeoFacesEnvelope& operator=(const GeoFacesEnvelope& other);
    ~GeoFacesEnvelope() override;

    GeoStream* createInstance() const override;
    using GeoEnvelope::createInstance;
    // The record of a faces envelope; writing cleans and orients the mesh
    // first (validateNormals) and reading does the same after it.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override;
    std::vector<double> crossByYZ(double const& y, double const& z) override;
    // Reads a DXF file of 3DFACE entities (loadDXF).
    bool load(char const* path) override;
    using GeoEnvelope::getVolume;

    // The closed polygons where the plane of constant Z (orientation 1,
    // polygon points x, y, z), Y (2: x, z, y) or X (3: y, z, x) at the
    // position cuts the solid; new polygons owned by the caller. The other
    // arguments do not change the result; other orientations give none.
    std::vector<GeoPolygon*> slice(double position, long orientation, double step, long* count, double xmin,
                                   double xmax, double ymin, double ymax, double zmin, double zmax) override;

    // The points and faces of the record (everything after the envelope
    // part).
    virtual void serialize2(std::iostream* stream, bool reading);

    // New envelopes owned by the caller, null when the result has no point.
    virtual GeoFacesEnvelope* surfaceUnion(GeoFacesEnvelope& other) const;
    virtual GeoFacesEnvelope* surfaceIntersection(GeoFacesEnvelope& other) const;
    // The part of this surface outside the other: an open surface, the
    // other's surface inside this one is not added. Subtracting a solid is
    // done by uniting with its inverted faces.
    virtual GeoFacesEnvelope* surfaceSubstract(GeoFacesEnvelope& other) const;
    // The signed volume enclosed by the faces, summed about the centre of
    // their box: positive when the faces turn their (B - A) x (C - A)
    // normals outwards, as validateNormals orders a closed solid.
    virtual double getVolume() const;
    // The GTS surface of the given envelope.
    virtual std::unique_ptr<gtsadapter::Surface> faceEnvelopeToGtsFace(GeoFacesEnvelope const& envelope) const;

    virtual void clearFaces();
    virtual void clear();
    // The index of a point within kMergeDistance, else of the new point,
    // which then splits every face whose edge passes within kMergeDistance.
    virtual long addMergedPoint(double x, double y, double z);
    virtual long addPoint(GeoPoint3D const& point);
    // The index of the exactly equal point, else of the new point.
    virtual long addPoint(double x, double y, double z);
    // Like addFace, but a point lying on an edge of the face splits it.
    virtual long addMergedFace(long a, long b, long c, long n);
    // -1 for repeated or out-of-range indices; the index of the face with
    // the same three points in any order; else the new face's index.
    virtual long addFace(long a, long b, long c, long n);
    virtual long sizePoints() const;
    virtual long sizeFaces() const;
    virtual void getPoint(long index, double* x, double* y, double* z) const;
    virtual void getFace(long index, long* a, long* b, long* c, long* n) const;
    // The first point, in index order, closer than kMergeDistance; -1 when none.
    virtual long findNearestPoint(double x, double y, double z) const;
    // The point exactly equal to (x, y, z); -1 when none.
    virtual long findPoint(double x, double y, double z) const;
    // The face with the points a, b and c in any order; -1 when none.
    virtual long findFace(long a, long b, long c) const;
    // Writes or reads a triangle file whose format follows from the
    // extension (the formats of Ivcon); false, with the envelope unchanged,
    // when the file cannot be read.
    virtual bool saveTo(std::string path);
    virtual bool loadFrom(std::string path);
    // The same, with the reason of a refusal when one is known (the mesh
    // helper's: a crash, the time or memory the file may take).
    bool loadFrom(const std::string& path, std::string* reason);
    // Replaces the points and faces by the 3DFACE entities of a text DXF
    // file; false, with the envelope unchanged, when it cannot be opened or
    // read to its end, and when it is refused: a blank line or a text where
    // a group code belongs (the codes and values after it out of step), a
    // file cut short (ending inside a face, or before both the end of its
    // ENTITIES section and its "EOF"), a file of no face, a file none of
    // whose faces could be read.
    virtual bool loadDXF(char const* path);
    // The same, with the reason of a refusal; notice says how many of the
    // file's 3DFACE entities were passed over (a corner missing, a
    // coordinate that is not a number), and is left empty when none was.
    bool loadDXF(char const* path, std::string* reason, std::string* notice);

    // Rebuilds the mesh with points closer than kMergeDistance merged,
    // repeated faces dropped and faces split where a point lies on their
    // edge, then cleaned and oriented as validateNormals does.
    void validateFaces();
    // validateFaces, then whether no edge is shared by more than two faces.
    bool validate();
    // Whether no edge of the faces as they are is shared by more than two.
    bool isValidFaces();
    // Replaces points and faces by the mesh cleaner's merged points and
    // consistently oriented triangles, the topmost facing up.
    void validateNormals();
    // Bytes held by the face index and the crossing tables built with it;
    // 0 before the first crossing builds them.
    std::size_t indexMemoryBytes() const;
    const FaceIndexTree* faceIndex() const { return m_index.get(); }
    // Whether the face holding the highest point faces up; its index (in
    // the cleaner's count) goes to the output when given.
    bool getNormal(long* index);
    // Passes the faces through the converter's update (which drops triangles
    // of no area) and rebuilds the envelope from its triangles.
    void updateAll();

    // Adds every face of the other envelope, with its points, to this one.
    void mergeEnvelope(GeoFacesEnvelope const& other);
    // A new envelope with the same points and every face (A, B, C, N) turned
    // into (C, B, A, N).
    GeoFacesEnvelope* invertFaces() const;
    // Empties out, then cuts the solid by the plane through (x, y, z) with
    // the azimuth and dip (degrees) into polygons owned by the caller. True
    // when nothing was cut or some chain of cut segments stayed open, false
    // when every chain closed.
    bool makeAslice(double azimuth, double dip, double x, double y, double z, std::vector<GeoPolygon*>& out) const;

    // The face lookup key: the product of the three indices in 32-bit
    // wrapping arithmetic.
    static std::uint32_t faceKey(long a, long b, long c);

protected:
    // Called whenever points or faces change: sets the modified flag and
    // drops the face index and the envelope's caches.
    void markChanged();

private:
    struct ExactKey
    {
        double x, y, z;
        bool operator==(const ExactKey& other) const
        {
            return x == other.x && y == other.y && z == other.z;
        }
    };
    struct ExactHash
    {
        std::size_t operator()(const ExactKey& key) const;
    };

    // Room for this many points and faces without growing.
    void reserve(std::size_t points, std::size_t faces);
    static void addPointToBox(BOX3D* box, POINT3D point);
    bool pointIsInsideEdge(long a, long b, long c) const;
    bool faceMatches(long face, long a, long b, long c) const;
    BOX3D faceBox(const FACE3D& face) const;
    // Replaces face i by (a, b, c), keeping its tag and the lookups in step.
    void setFace(long i, std::int32_t a, std::int32_t b, std::int32_t c);
    void createIndex();
    // The merge grid, built or rebuilt for the current points and faces.
    FacesMergeGrid& mergeGrid() const;
    // Files face f under the grid's cells along its edges.
    void fileFace(FacesMergeGrid& grid, long f) const;
    void dropMergeGrid();
    // The stored point and face lists of a record, as they are.
    void readLists(std::iostream* stream, std::vector<POINT3D>& points, std::vector<FACE3D>& faces);
    // Takes stored lists through the mesh cleaner into this envelope, as
    // adding them and then validateNormals would.
    void cleanStoredLists(const std::vector<POINT3D>& points, const std::vector<FACE3D>& faces);
    void toMeshCleaner(MeshCleaner* cleaner) const;
    void fromMeshCleaner(MeshCleaner& cleaner);
    // validateNormals; valid, when given, tells whether no edge of the
    // cleaned mesh is shared by more than two faces.
    void cleanAndOrient(bool* valid);
    // validateFaces, with the validity of the result as cleanAndOrient gives it.
    void rebuildMerged(bool* valid);
    void copyGeometry(const GeoFacesEnvelope& other);
    void takeGeometry(GeoFacesEnvelope& other);
    // The cut of the plane a x + b y + c z + d = 0 through every face, six
    // values (two end points) per face it crosses.
    void sliceFaces(double a, double b, double c, double d, std::vector<double>& cut) const;
    bool sliceTriangle(long i, double a, double b, double c, double d, double* x1, double* y1, double* z1,
                       double* x2, double* y2, double* z2) const;
    // A new envelope from a boolean's triangle list; null when it has no point.
    static GeoFacesEnvelope* fromTriangles(const std::vector<double>& points, const std::vector<long>& triangles);
    GeoFacesEnvelope* booleanWith(GeoFacesEnvelope& other, gtsadapter::SurfaceBoolean operation) const;

    std::vector<POINT3D> m_points;
    std::vector<FACE3D> m_faces;
    std::vector<BOX3D> m_faceBoxes;
    // Exact coordinates to the index of the point.
    std::unordered_map<ExactKey, long, ExactHash> m_pointLookup;
    // faceKey to the faces with that key; findFace tests only these.
    std::unordered_multimap<std::uint32_t, long> m_faceLookup;
    BOX3D m_box;
    bool m_boxValid = false;
    std::unique_ptr<FaceIndexTree> m_index;
    bool m_indexValid = false;
    // What crossByYZ reads of a face that a leaf of the index lists, in one
    // place, worked out once with the index: its box in Y and Z widened by kShiftedLine, its corners, the
    // normal of its plane with its squared length, and which of its Y-Z
    // edges start at their lower end.
    struct CrossFace
    {
        double ymin, ymax, zmin, zmax;
        double corners[9];
        TriangleCrossing::Plane plane;
        unsigned lowerFirst;
    };
    std::vector<CrossFace> m_crossFaces;
    CrossFace crossFace(const FACE3D& face, const BOX3D& box) const;
    // A face listed in a leaf: its place in m_crossFaces, and its widened
    // box measured from the index's lower corner in the nearest floats, so
    // that the faces whose boxes may hold the line are found without reading
    // the others' CrossFace. The box is (ymin, -ymax, zmin, -zmax): it holds
    // a point (y, z) when each value is at most (y, -y, z, -z).
    struct LeafFace
    {
        float box[4];
        std::int32_t crossFace;
    };
    // The face sets of the index's leaves copied into one array, so that a
    // query reads its candidates in a row: leaf set to offset and count.
    std::unordered_map<const void*, std::pair<std::uint32_t, std::uint32_t>> m_leafRanges;
    std::vector<LeafFace> m_leafFaces;
    double m_leafOrigin[2] = {0, 0};
    // The leaf of every cell of the index's deepest level, which splits the
    // Y-Z rectangle into a regular grid: a query finds its leaf without
    // walking the tree. Cell (i, j) is at i * m_gridRows + j; empty when the
    // rectangle is flat.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_leafGrid;
    long m_gridColumns = 0;
    long m_gridRows = 0;
    double m_gridBox[4] = {0, 0, 0, 0};
    double m_gridCell[2] = {0, 0};
    // The faces of the leaf that holds (y, z): a range of m_leafFaces.
    std::pair<const LeafFace*, const LeafFace*> leafAt(double y, double z) const;
    // The crossings of the exact line and of the shifted one, kept to spare
    // allocations.
    std::vector<double> m_crossings[2];
    mutable std::unique_ptr<FacesMergeGrid> m_mergeGrid;
    mutable long m_mergeGridPoints = 0;
    // Scratch lists of the merging operations, kept to spare allocations.
    mutable std::vector<long> m_scratch;
    mutable std::vector<long> m_scratchNear;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoBlocksGrid.h"
#include "domain/envelopes/GeoElement.h"

#include <cstdint>
#include <memory>
#include <vector>

class GeoDigEnvelope;
class GeoGridValues;
class GeoFacesEnvelope;
class GeoPolygon;
class GeoL3d;
class GeoPoint3D;

// The abstract solid. Every kind answers crossByYZ: the X values, ascending
// and in entry/exit pairs, where the line parallel to X through (y, z) enters
// and leaves the solid (-1e61 and +1e61 stand for the infinities). Point
// containment, block runs, fractions and volumes are built on it alone.
class GeoEnvelope : public GeoElement {
public:
    static constexpr double kInfinity = 1e61;
    static constexpr double kUnboundedLimit = 1e51;
    // Sub-blocks per block side used for volumes.
    static constexpr std::int32_t kVolumeDiscretization = 20;

    GeoEnvelope();
    GeoEnvelope(const GeoEnvelope& other);
    GeoEnvelope& operator=(const GeoEnvelope& other);
    ~GeoEnvelope() override;

    GeoStream* createInstance() const override;
    // Stores what GeoObject stores; reading drops the caches, since the
    // geometry the kind reads next is new.
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    // Builds the kind of a stored type code; unknown codes give a plain envelope.
    GeoStream* createInstance(std::int32_t code) const override;

    virtual bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax);
    virtual std::vector<double> crossByYZ(double const& y, double const& z);
    virtual bool load(char const* path);
    virtual bool isInside(GeoPoint3D const& point);
    virtual bool isInside(double const& x, double const& y, double const& z);
    virtual bool getL3d(GeoL3d* runs);
    // The closed blocky solid around the envelope's blocks on the grid, from
    // the runs given (its own when null), as a new object the caller owns;
    // null when none can be built.
    virtual GeoFacesEnvelope* getBlockLimitsEnvelope(GeoBlocksGrid grid, GeoL3d* runs);
    // The closed section polygons where the plane at the position cuts the
    // solid, rows step apart: axis 1 the plane of constant Z (points x, y),
    // 2 of constant Y (x, z), 3 of constant X (y, z). An empty range of the
    // box takes the envelope's own box. The count is not used. New polygons
    // owned by the caller.
    virtual std::vector<GeoPolygon*> slice(double position, long axis, double step, long* count, double xmin,
                                           double xmax, double ymin, double ymax, double zmin, double zmax);
    // Slices spacing apart from the minimum of the axis's range towards its
    // maximum (downward when the maximum is below it), each a slab of the
    // spacing, as a new digitised-section envelope owned by the caller; null
    // when broken off or for an axis other than 1, 2 or 3.
    virtual GeoDigEnvelope* sliceAll(double spacing, long axis, double step, long* count, double xmin, double xmax,
                                     double ymin, double ymax, double zmin, double zmax);
    virtual double getVolume();

    // The mirror image across x = y, as a new object owned by the caller.
    virtual GeoEnvelope* invertXY();
    virtual void setSwapXY(bool swap);
    bool getSwapXY() const { return m_swapXY; }

    void setRelativeDensity(double density) { m_relativeDensity = density; }
    double getRelativeDensity() const { return m_relativeDensity; }

    // Interval algebra on crossing lists.
    static std::vector<double> setnegate(std::vector<double> a);
    static std::vector<double> setintersect(std::vector<double> a, std::vector<double> b);
    static std::vector<double> setunion(std::vector<double> a, std::vector<double> b);
    static std::vector<double> setdifference(std::vector<double> a, std::vector<double> b);

    // Rasterisation on the runs object's grid; false when broken off, in
    // which case nothing is cached.
    bool computeL3d(GeoL3d* runs);
    // The runs get the blocks wholly inside; the store gets, for every block
    // the surface passes through, the percentage inside (100 when n < 1).
    // Each row of blocks is sampled along n x n lines parallel to X.
    bool computeL3dFraction(GeoL3d* runs, GeoGridValues* values, std::int32_t n);
    bool getL3dFraction(GeoL3d* runs, GeoGridValues* values, std::int32_t n);
    // -1.0 when broken off.
    double computeVolume(GeoBlocksGrid grid);
    double getVolume(GeoBlocksGrid grid);

    std::int32_t getFractionDiscretization() const { return m_fractionDiscretization; }

    // Kinds call this whenever their geometry changes: cached runs,
    // fractions and the volume no longer hold.
    void invalidateCaches();

    // One interval of one row of a slice, linked to the intervals of the
    // neighbouring rows that its ends continue into.
    struct SEGMENT
    {
        double start = 0.0;
        double end = 0.0;
        double position = 0.0;
        long row = 0;
        bool startUsed = false;
        bool endUsed = false;
        SEGMENT* previous = nullptr;
        SEGMENT* next = nullptr;
        SEGMENT* belowStart = nullptr;
        SEGMENT* aboveEnd = nullptr;
    };
    using SegmentList = std::vector<std::unique_ptr<SEGMENT>>;

protected:
    // The segments of the rows' crossing lists (row r at origin + r x step),
    // chained in creation order and linked across rows.
    static SegmentList makeSliceDB(const std::vector<std::vector<double>>& rows, double origin, double step);
    // Walks one outline through unused segment ends; null when every segment
    // has a used end.
    static GeoPolygon* makeAslice(SegmentList& segments);
    // The boxes of the block-limit solid on row (j, k): X values in pairs and
    // the mask of the sides each pair shows (1 +X, 2 -X, 4 +Y, 8 -Y, 16 +Z,
    // 32 -Z).
    static void getAllFaces(long j, long k, GeoL3d* runs, std::vector<unsigned char>& masks,
                            std::vector<double>& xs);
    // Adds the box's eight corners and the two triangles of every side in
    // the mask; the X margin is not applied.
    static void insertBox(double x1, double y1, double z1, double x2, double y2, double z2, double mx, double my,
                          double mz, unsigned char mask, GeoFacesEnvelope* target);

    // The volume that getVolume() answers.
    void setVolume(double volume) { m_volume = volume; }

    // Whether the block's eight corners are neither all inside nor all
    // outside. The fractions do not rely on it: a surface can pass through
    // a block whose corners all agree.
    bool blockIsOnSide(double x, double y, double z, double* const sides);
    // Runs of the blocks marked inside (-1.0) in the store.
    void getL3dFromGrid(GeoL3d* runs, GeoGridValues* values);
    // Classifies one block by sampling it: -1.0 wholly inside, -2.0 wholly
    // outside, else the percentage inside (100 without a discretisation).
    void addBlockOnSide(GeoGridValues* values, double* const sides, std::int32_t i, std::int32_t j, std::int32_t k);
    double getPourcentageBlock(double* const sides, double* const centre);

    // Lets the kinds store a row of runs (GeoL3d keeps its writer private).
    static void addL3dRow(GeoL3d* runs, std::int32_t y, std::int32_t z, const std::vector<std::int32_t>& xRuns,
                          const std::vector<double>& crossings);

private:
    // Percentages inside the solid of a row of count blocks along X, the
    // first with its lower X face at low: n x n lines parallel to X through
    // the centres of the sub-rows of the row, each interval clipped to the
    // blocks it passes.
    std::vector<double> sampleRowFractions(double low, std::int32_t count, double sx, double y, double z, double sy,
                                           double sz, std::int32_t n);
    // Everything of the envelope part but its caches.
    void copyEnvelopePart(const GeoEnvelope& other);
    bool breakRequested() const;
    void setProgressPerMille(std::int32_t value);

    bool m_swapXY = false;
    GeoBlocksGrid m_blockLimitGrid;
    double m_volume = -1.0;
    std::int32_t m_fractionDiscretization = 0;
    std::unique_ptr<GeoL3d> m_runCache;
    std::unique_ptr<GeoL3d> m_fractionRunCache;
    std::unique_ptr<GeoGridValues> m_fractionValueCache;
    // The last block-limit solid, built on m_blockLimitGrid.
    std::unique_ptr<GeoFacesEnvelope> m_blockLimitSolid;
    // The grid the volume was computed on; the volume is recomputed for another.
    std::unique_ptr<GeoBlocksGrid> m_volumeGrid;
    std::int32_t m_fractionCacheDiscretization = -1;
    double m_relativeDensity = 2.7;
};

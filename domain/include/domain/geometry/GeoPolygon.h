// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"
#include "domain/geometry/BoolEngine.h"
#include "domain/geometry/PolygonRampHelper.h"
#include "domain/geometry/WinRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class GeoDeque;
class GeoPoint2D;
class GeoPoint3D;

// The framework's planar outline: an ordered list of 3-D control points that
// is either a polygon, which can be closed and must then not cross itself, or
// a polyline, which stays open and is never tested for crossings. Most
// measures work in the X-Y plane; Z is carried along and, for the meshing
// operations, also holds a vertex tag. A Z of -99999 or less means that the
// point has no elevation.
//
// Closing orders the outline clockwise, which here means a positive
// Geometry::polygon_area_2d (x to the right, y up).
//
// Operations never throw: a refusal is false, -1, null or an empty list and
// leaves the outline unchanged. Polygons and points returned by pointer, in
// lists or in deques are new and owned by the caller.
//
// Events: GEO_EVENT_CHANGED after close and a successful modify or delete,
// GEO_EVENT_MOVED after move, GEO_EVENT_DESTROYING and GEO_EVENT_DESTROYED
// around destruction.
class GeoPolygon : public GeoObject
{
public:
    // Z at or below which a control point has no elevation.
    static constexpr double kNoElevation = -99999.0;

    GeoPolygon();
    // Copies the object part, the flags, the box and the ramp state; the copy
    // owns its own control points.
    GeoPolygon(const GeoPolygon& other);
    GeoPolygon& operator=(const GeoPolygon& other);
    ~GeoPolygon() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // One-shot: the next serialisation written exchanges x and y of every
    // control point; the flag is cleared by any serialisation.
    void setSwapXY(bool swap) { m_swapXY = swap; }
    void isPolyline(bool polyline) { m_polyline = polyline; }
    bool isPolyline() const { return m_polyline; }
    bool isClosed() const { return m_closed; }
    long getControlPointsCount() const;
    // The control points, and the first again when closed.
    long getCurvePointsCount() const;

    // --- Editing (indices from 0) -------------------------------------
    // Refused on a closed polygon, and for a polygon (not a polyline) when
    // the edge from the last point to the new one would cross the outline.
    bool addControlPoint(double x, double y, double z);
    // Without the crossing test; refused on a closed polygon and for a
    // point equal to the first or the last one.
    bool addForcedControlPoint(double x, double y, double z);
    // Before index i, or at the end; no test. Always true.
    bool insertControlPoint(double x, double y, double z, long i);
    // Overwrites point i without any test or event.
    bool setControlPoint(long i, double x, double y, double z);
    // Moves point i when the outline stays valid; a z of -1e60 or less keeps
    // the point's elevation.
    bool modifyControlPoint(long i, double x, double y, double z);
    // Removes point i when the rest can still be closed (any point of a
    // polyline).
    bool deleteControlPoint(long i);
    // Removes point i without any test; the box is not recomputed.
    bool deleteForcedControlPoint(long i);
    // Removes every point and reopens the polygon; the polyline flag stays.
    void clearControlPoints();
    void move(double dx, double dy);
    // Closes the polygon unless its closing edge crosses another edge, and
    // orders it clockwise; the closed flag.
    bool close();

    // --- Queries --------------------------------------------------------
    bool getControlPoint(long i, double* x, double* y, double* z) const;
    // The control points as whole numbers; the count.
    long getControlPoints(std::vector<tagPOINT>& points) const;
    // The same, followed by the first point again when closed.
    long getCurvePoints(std::vector<tagPOINT>& points) const;
    // Empties the deque (deleting its elements) and appends a copy of every
    // control point; the count.
    long getControlPoints(GeoDeque* points) const;
    void getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin = nullptr,
                double* zmax = nullptr) const;
    // The box as whole numbers: left xmin, top ymax, right xmax, bottom ymin.
    tagRECT getBox() const;
    long findZindex(double z) const;
    // Index of the first control point within d of (x, y) in plan, or -1.
    long isControlPoint(double x, double y, double d) const;
    // Pick test: the first edge that passes within the diagonals of length d
    // around (x, y), and the hit; -1 when none.
    long pointIntersect(double x, double y, double d, tagPOINT* hit) const;
    // The first edge the segment crosses and the crossing; -1 when none.
    long segmentIntersect(double x1, double y1, double x2, double y2, double* x, double* y) const;
    GeoPoint2D* segmentIntersect(double x1, double y1, double x2, double y2) const;
    // Every edge the segment crosses, with the crossings; computed once more
    // with the segment moved by 1e-6 when it hits two edges that follow each
    // other (it may have passed through their vertex), meets a closed outline
    // an odd number of times, or meets nothing.
    std::vector<long> segmentIntersectAll(double x1, double y1, double x2, double y2, std::vector<double>& xs,
                                          std::vector<double>& ys) const;
    // The nearest point on the outline (the segment from the last point back
    // to the first counts, closed or not) and the index at which a point there
    // is inserted; 0 and nothing written for fewer than two points.
    long findNearestPoint(double x, double y, double* nx, double* ny) const;
    // Length along the outline from point i forward to point j, round the
    // closing edge when j is not after i; 0 for an index outside the list.
    double getDistance(long i, long j) const;
    void makeSegmentStats(double* min, double* max, double* mean, double* deviation) const;
    // True when the outline, in the clockwise order closing gives it, turns
    // right or runs straight at point i.
    bool isConvex(long i) const;

    // --- Measures ---------------------------------------------------------
    double area2D() const;
    double area3D() const;
    double perimeter() const;
    void getCentroid(double* x, double* y) const;
    void getCentroid(double* x, double* y, double* z) const;
    bool isInside(double x, double y) const;
    bool isInsideOf(const GeoPolygon& other) const;
    bool normal(double* a, double* b, double* c) const;
    bool plane(double* a, double* b, double* c, double* d) const;
    bool create2Dbasis(GeoPoint3D* o, GeoPoint3D* u, GeoPoint3D* v) const;
    GeoPolygon* create2D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, bool close) const;
    GeoPolygon* create3D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v) const;
    GeoPolygon* createMoved(double d) const;
    // x, y (or x, y, z) of every control point in order.
    std::vector<double> getVertex() const;
    std::vector<double> getVertex3D() const;

    // --- Splines, links, cleaning, hull and triangulation ----------------
    // A smoothed outline through a cubic spline of the control points taken
    // to whole numbers (small outlines collapse); a copy of the outline when
    // fewer than two distinct knots remain.
    GeoPolygon* makeSplinedPolygon(double step) const;
    // Numbers the points that have an elevation 0, 1, 2 ... in their Z.
    void tagsVertex();
    // For every control point the indices of the other's points with the same
    // tag, or -1; longer than the control points when a tag repeats there.
    std::vector<long> meshWithTagsTo(const GeoPolygon* other) const;
    // One two-point polyline per control point to its partner on the other
    // outline; empty when the map links no point.
    std::vector<GeoPolygon*> getInterpolatedMesh(const GeoPolygon* other, std::vector<long> map) const;
    // The link of control point i as getInterpolatedMesh makes it, or null.
    GeoPolygon* getInterpolatedLink(const GeoPolygon& other, const std::vector<long>& map, long i) const;
    std::vector<GeoPolygon*> getFixedMesh(const GeoPolygon* other, std::vector<long> map) const;
    // Computes the centroid and makes no link.
    std::vector<GeoPolygon*> autoMesh(const GeoPolygon* other, long mode) const;
    long neighboursJoining(double d);
    GeoPolygon* neighboursSplitting(double d);
    long neighboursUseless(double d);
    // Joining, splitting and removal until nothing changes (at most ten
    // passes); a new deque of the parts split off.
    GeoDeque* neighboursCleaning(double dJoin, double dSplit, double dUseless);
    // Indices of the control points on the convex hull; out, when given,
    // receives the hull closed.
    std::vector<long> makeConvexHull(GeoPolygon* out) const;
    // Index triples of the triangles of the outline.
    void triangulate(std::vector<long>& indices) const;
    // Triangles of a list of plane points (x, y first in each inner vector):
    // their indices and their corners. A point of fewer than two values leaves
    // both outputs empty.
    static void triangulate(std::vector<double>& xy, std::vector<long>& indices,
                            std::vector<std::vector<double>> points);

    // --- Booleans, ramps and expansion ------------------------------------
    std::vector<GeoPolygon*> operationAND(const GeoPolygon& other) const;
    // The union when the two overlap in exactly one region, else empty.
    std::vector<GeoPolygon*> operationOR(const GeoPolygon& other) const;
    // Empty when the other lies wholly inside this polygon.
    std::vector<GeoPolygon*> operationSUB(const GeoPolygon& other) const;
    // Sectors, bench height, ramp width, ramp run and ramp direction.
    std::vector<GeoPolygon*> operationRAMP(std::vector<double> sectorFrom, std::vector<double> sectorTo,
                                           std::vector<double> sectorFaceAngle, double benchHeight,
                                           double rampWidth, double rampRun, bool rampDirection);
    std::vector<GeoPolygon*> operationEXPAND(std::vector<double> sectorFrom, std::vector<double> sectorTo,
                                             std::vector<double> sectorFaceAngle, double benchHeight);

    PolygonRampHelper rampHelper;

protected:
    // The point at the distance along the outline from control point start
    // (on past the last point back to the first, then once more round), with
    // Z 0; null when the outline is too short.
    GeoPoint3D* getInterpolated(long start, double distance) const;
    // The nearest linked points before and after i (-1 when none).
    static void getSegment(const std::vector<long>& map, long i, long* lo, long* hi);

private:
    // The ramp state works on the outline's points directly.
    friend class PolygonRampHelper;

    const GeoPoint3D& point(long i) const;
    // Appends without any test, widening the box.
    void appendPoint(double x, double y, double z);
    void replacePoint(long i, double x, double y, double z);
    void updateBox();
    // Distance in plan from (x, y) to the segment between points a and b, and
    // the nearest point of the segment.
    double nearOnSegment(long a, long b, double x, double y, double* nx, double* ny) const;
    void updateBoxWithPoint(double x, double y, double z);
    // First edge among the first count points (and the closing edge when
    // closing is set) that the segment crosses.
    long firstEdgeHit(double x1, double y1, double x2, double y2, long count, bool closing, double* x,
                      double* y) const;
    std::vector<long> segmentIntersectAllPrivate(double x1, double y1, double x2, double y2,
                                                 std::vector<double>& xs, std::vector<double>& ys,
                                                 bool* retry) const;
    void planeEquation(double* const equation) const;
    void setClockWise();
    void setCounterClockWise();
    static std::vector<double> toStdArray2D(const GeoDeque* points);
    static std::vector<double> toStdArray3D(const GeoDeque* points);
    // Takes the other's points and flags; this polygon keeps its object part,
    // mode, listeners and ramp state.
    void takeOutline(const GeoPolygon& other);

    static std::vector<GeoPolygon*> operationBOOL(const GeoPolygon& a, const GeoPolygon& b, BOOL_OP op);
    static void armBoolEng(Bool_Engine& engine);
    static void addPolygonsToBoolEng(Bool_Engine& engine, const GeoPolygon& polygon, GroupType group);
    static std::vector<GeoPolygon*> getPolygonsFromBoolEng(Bool_Engine& engine);

    bool m_swapXY = false;
    double m_xmax = -999999999.0;
    double m_xmin = 999999999.0;
    double m_ymax = -999999999.0;
    double m_ymin = 999999999.0;
    double m_zmin = 999999999.0;
    double m_zmax = -999999999.0;
    std::unique_ptr<GeoDeque> m_points;
    bool m_polyline = false;
    bool m_closed = false;
};

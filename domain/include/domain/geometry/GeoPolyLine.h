// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class GeoDeque;
class GeoFacesEnvelope;
class GeoPolygon;

// A polyline point as the polyline hands its points out.
struct KLMB_POINT3D
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    std::int32_t tag = 0;
};

// An ordered list of 3-D points, each carrying an integer tag. Tag 0 means no
// tag; a non-zero tag names a point so that the point with the same tag on
// another outline is its partner when two section outlines are meshed. The
// polyline does not know whether it is closed: operations that need it take
// a flag from the caller.
//
// Points and tags live in two owned containers of equal length; every
// operation that adds, replaces or removes a point does the same to its tag.
class GeoPolyLine : public GeoObject
{
public:
    GeoPolyLine();
    // Copies the object part and gives the copy its own points and tags.
    GeoPolyLine(const GeoPolyLine& other);
    GeoPolyLine& operator=(const GeoPolyLine& other);
    ~GeoPolyLine() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    long size() const;
    long getCount() const { return size(); }
    bool empty() const { return size() == 0; }
    void clear();

    // Point i and its tag; null outputs are skipped and nothing is written
    // for an index outside the line.
    void getPoint(long index, double* x, double* y, double* z, long* tag = nullptr) const;
    void getPoint(int index, double* x, double* y, double* z, long* tag = nullptr) const
    {
        getPoint(static_cast<long>(index), x, y, z, tag);
    }
    // The point at arc length s along the line; nothing is written for fewer
    // than two points or beyond the end. A negative s lies before the first
    // point, on the line of the first segment.
    void getPoint(double s, double* x, double* y, double* z) const;
    // Fills one record per point; returns the number written.
    long getPoints(KLMB_POINT3D* records) const;
    // False, and nothing added, when the point equals the last one.
    bool addPoint(double x, double y, double z, long tag);
    void setPoint(long index, double x, double y, double z, long tag);

    // A new polygon of all points in order, added with
    // GeoPolygon::addForcedControlPoint.
    GeoPolygon* createPolygon() const;

    void centroid(double* x, double* y, double* z) const;
    // Length between two indices (either order).
    double length(long a, long b) const;
    // Length of the outline, with the closing segment when closed.
    double length(bool closed) const;

    void translate(double dx, double dy, double dz);
    void scale(double sx, double sy, double sz);
    // Angles in degrees.
    void rotateX(double degrees);
    void rotateY(double degrees);
    void rotateZ(double degrees);
    // The angle in degrees about the axis (ax, ay, az) through the origin.
    void rotate(double degrees, double ax, double ay, double az);
    void reverse();

    void append(const GeoPolyLine& other);
    // Joins other at a shared end tag: the result runs from the free end of
    // one piece to the free end of the other, the shared point once.
    void addPoints(const GeoPolyLine& other);
    // out becomes this line rotated to begin at start.
    void extractSegment(long start, GeoPolyLine* out) const;
    // out becomes points a to b.
    void extractSegment(long a, long b, GeoPolyLine* out) const;
    void extractSegment(int a, int b, GeoPolyLine* out) const
    {
        extractSegment(static_cast<long>(a), static_cast<long>(b), out);
    }
    // out becomes the part between arc lengths s0 and s1 (s0 <= s1), untagged.
    void extractSegment(double s0, double s1, GeoPolyLine* out) const;

    void setTag(long index, long tag);
    // 0 for an index outside the line.
    long getTag(long index) const;
    void clearTags();
    // Every tag equal to tag becomes 0.
    void clearTags(long tag);
    // Every tag of at least from is moved by delta.
    void moveTags(long from, long delta);
    // Number of tagged points; min the smallest non-zero tag (99999999 when
    // none), max the largest (0 when none).
    long countTags(long* min = nullptr, long* max = nullptr) const;
    // The largest tag of points 1 to n - 1 (point 0 is left out); 0 when none
    // is above 0.
    long getMaxTag() const;
    long getTagIndex(long tag) const;
    bool setAllTags(const std::vector<long>& tags);
    void getAllTags(std::set<long>& tags) const;
    void getAllTags(std::vector<long>& tags) const;
    // The nearest non-zero tags before and after point i (around the outline
    // when closed), lower never above upper.
    void getNeighbourTags(long index, long* lower, long* upper, bool closed) const;
    // True when the non-zero tags are unique and run in one direction.
    bool checkTags(bool closed, long* max = nullptr) const;
    // Tags 10, 20 and 30 spread over the outline, every other tag cleared.
    void autoTags(bool closed);

    // Tags the point of other nearest to this line; false when it is not
    // nearer than the tolerance.
    bool tagsWithPolyline(GeoPolyLine* other, long tag, double tolerance) const;
    // The same for every line; true only when each one was tagged.
    bool tagsWithPolyline(const std::vector<GeoPolyLine*>& others, long tag, double tolerance) const;
    // Chooses the tag of the link between this outline and the others
    // (an existing tag at the near point, else a gap opened above the tag
    // below it, else 10) and tags their near points with it.
    bool tagsWithPolyline(const std::vector<GeoPolyLine*>& others, const std::vector<bool>& closed,
                          double tolerance) const;

    // --- Meshing between outlines -----------------------------------------
    // Two outlines on neighbouring sections are joined by pairing their
    // points: the mesh is two new polylines of equal length, point k of one
    // paired with point k of the other.

    // A candidate pairing point: a local extremum of the distance from the
    // chord between the outline's end points.
    struct POS
    {
        long index = 0;
        bool isMaximum = false;
        double chordPosition = 0.0; // carried, not scored
        double chordDistance = 0.0; // the key of addToMax
    };

    // Pairs the points by equal relative arc length; at equal positions B's
    // vertex goes first. Both outputs carry A's end tags, other tags 0.
    static void linearMesh(const GeoPolyLine& a, const GeoPolyLine& b, GeoPolyLine* outA, GeoPolyLine* outB);
    // Pairs the most salient bends of the two outlines first and meshes
    // linearly between paired bends.
    static void optimalMesh(const GeoPolyLine& a, const GeoPolyLine& b, GeoPolyLine* outA, GeoPolyLine* outB);
    // Meshes this outline against the others piece by piece between shared
    // tags; true when every piece of this outline found a partner.
    bool complexMesh(bool closed, const std::vector<GeoPolyLine*>& others, const std::vector<bool>& othersClosed,
                     GeoPolyLine* outA, GeoPolyLine* outB) const;
    // The pieces between consecutive cut tags (every non-zero tag, or those
    // in keep), each running from its smaller end tag to its larger one; new
    // polylines owned by the caller.
    std::vector<GeoPolyLine*> splitByTag(bool closed, const std::set<long>* keep = nullptr) const;
    // Meshes every piece of A with the first piece of B with the same end
    // tags; matched pieces of A are deleted and removed from piecesA.
    void taggedMesh(std::vector<GeoPolyLine*>& piecesA, const std::vector<GeoPolyLine*>& piecesB,
                    std::vector<GeoPolyLine*>& meshA, std::vector<GeoPolyLine*>& meshB) const;
    // The relative arc length of every point of this line; out receives the
    // other line sampled at the same relative lengths.
    std::vector<double> simpleMerge(const GeoPolyLine& other, GeoPolyLine* out) const;
    // Weighted mean distance of paired points, the start weighing most; 0
    // when the weights sum to 0.
    static double evalMesh(const GeoPolyLine& a, const GeoPolyLine& b);
    // Distance of P from the segment A-B.
    static double metric1(double ax, double ay, double az, double bx, double by, double bz, double px, double py,
                          double pz);
    // Score of pairing bend C of the outline A-B with bend F of the outline
    // D-E: 0 unless the bends lean as their kinds ask, else large for two
    // pronounced bends close together. The chord positions and the last
    // value are not used.
    static double metric2(double ax, double ay, double az, double bx, double by, double bz, double cx, double cy,
                          double cz, bool cIsMaximum, double cChordPosition, double dx, double dy, double dz,
                          double ex, double ey, double ez, double fx, double fy, double fz, bool fIsMaximum,
                          double fChordPosition, double unused);
    static double maxMetric(const GeoPolyLine& a, const GeoPolyLine& b, const std::vector<POS>& listA,
                            const std::vector<POS>& listB);
    // Keeps the limit candidates with the largest keys, in the order added.
    static void addToMax(long index, double key, bool isMaximum, double chordPosition, std::vector<POS>& list,
                         long limit);
    static void split(const std::vector<POS>& list, long k, std::vector<POS>& first, std::vector<POS>& rest);
    // The best order-preserving pairing of the candidates (exhaustive).
    static void optimalSplit(const GeoPolyLine& a, const GeoPolyLine& b, std::vector<POS> listA,
                             std::vector<POS> listB, std::vector<POS>& selA, std::vector<POS>& selB);
    // For closed outlines: the index of the untagged point of line that best
    // corresponds to point a of this outline, or -1.
    long findBestMatch(const GeoPolyLine& line, long a) const;
    // Carries this outline's tags to line (whose tags are cleared first);
    // false when a tag found no free point. Not const, so that a pointer
    // never falls to autoTags(bool) on a line that may be changed.
    bool autoTags(GeoPolyLine* line);

    // --- Solid from a stack of outlines -------------------------------------
    // Meshes every pair of neighbouring outlines (k - 1, k) into a strip and
    // closes both ends with the triangulated first and last outlines, adding
    // the triangles to the envelope through its merging point and face
    // operations (the envelope is not emptied first). False when fewer than
    // two outlines are given (nothing added), when a pair leaves pieces
    // without a partner, or when an end outline's triangles do not cover
    // it; what could be built stays in the envelope.
    static bool createFacesEnvelope(const std::vector<GeoPolyLine*>& outlines, std::vector<bool> closedFlags,
                                    GeoFacesEnvelope* envelope);

protected:
    // Index reached by walking a closed outline from start for distance.
    long getPointAt(long start, double distance) const;

private:
    // Arc lengths closer than this to the end of the line still lie on it.
    static constexpr double kArcTolerance = 0.00001;

    struct Position
    {
        long segment;       // index of the segment's first point
        double endLength;   // arc length at the segment's end
        double segmentLength;
    };

    double findCloserPoint(const GeoPolyLine& other, long* index) const;
    void findCloserTag(const std::vector<GeoPolyLine*>& others, const std::vector<bool>& closed, long* lower,
                       long* tagAtNearest, long* upper, double tolerance) const;
    // The segment that holds arc length s; false for fewer than two points.
    bool locate(double s, Position* position) const;
    void pointOnSegment(const Position& position, double s, double* x, double* y, double* z) const;
    void coordinates(long index, double* x, double* y, double* z) const;
    double segmentLength(long from, long to) const;
    // Removes the last point and its tag.
    void popPoint();
    // The relative arc length of every point and the other line sampled
    // there (empty samples when the other line is empty).
    void sampleAt(const GeoPolyLine& other, std::vector<double>& positions,
                  std::vector<KLMB_POINT3D>& samples) const;
    // Adds a point to both lines, or to neither.
    static bool addPair(GeoPolyLine* outA, const KLMB_POINT3D& a, GeoPolyLine* outB, const KLMB_POINT3D& b);
    static std::vector<POS> candidates(const GeoPolyLine& line);
    KLMB_POINT3D record(long index) const;

    std::unique_ptr<GeoDeque> m_points;
    std::unique_ptr<GeoDeque> m_tags;
};

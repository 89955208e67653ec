// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"
#include "domain/geometry/WinRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class GeoDeque;
class GeoPoint3D;
class GeoPolygon;
class GeoPolyLine;
class GeoSolidEditor;

// A solid given as a stack of outlines, one per plane, from the first plane to
// the last. Each outline is kept in the two-dimensional coordinates of its own
// plane (x and y in hundredths of the model unit) with the plane's origin and
// two in-plane unit vectors; a point (x, y) lies at
// origin + (x / 100) A + (y / 100) B. The z of a control point holds its tag:
// two vertices on neighbouring planes with the same non-zero tag are tied.
//
// The solid listens to its own outlines: an outline that is destroyed takes
// its plane with it, and every change keeps the box current.
//
// Callers build it plane by plane with add3Dpolygon, edit it through
// GeoSolidPeer and read it back with get3Dpolygons.
class GeoSolid : public GeoObject {
public:
    GeoSolid();
    // Deep copies, through the binary stream of the other solid.
    GeoSolid(const GeoSolid& other);
    GeoSolid& operator=(const GeoSolid& other);
    ~GeoSolid() override;

    void setSerialMode(std::int32_t mode) override;
    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;
    void receiveEvent(std::int32_t code, GeoEventProducer* producer, GeoEvent* event) override;

    // Drops every plane and resets the box.
    void clear();
    // Appends the plane of a 3-D outline of at least three points, tagging its
    // vertices in order from tags (vertices past the end of tags stay untied).
    // False, with nothing added, when the outline spans no plane or its
    // projection cannot be closed. The caller keeps both arguments.
    bool add3Dpolygon(const GeoPolygon* polygon, const std::vector<std::int32_t>& tags);
    // The 3-D outline of plane index (new, the caller's, not closed) and one
    // tag per control point; null, tags emptied, for an index outside the solid.
    GeoPolygon* get3Dpolygons(std::int32_t index, std::vector<std::int32_t>& tags) const;
    // The solid's own plane outlines in plane order; the solid keeps them.
    std::vector<GeoPolygon*> get2Dpolygons() const;
    std::int32_t planeCount() const;
    // Ties vertex a of plane i with vertex b of plane j, or cuts their tie when
    // they are already tied. False, with nothing changed, when the tie would
    // give an outline a tag twice or a plane or vertex is not of this solid.
    bool link(std::int32_t i, std::int32_t a, std::int32_t j, std::int32_t b);
    bool link(GeoPolygon* p, std::int32_t a, GeoPolygon* q, std::int32_t b);
    // Drops tags without a partner and renumbers the rest 10, 20, 30 ...
    void clean();
    // left = minimum X, top = maximum Y, right = maximum X, bottom = minimum Y.
    tagRECT getBox() const;
    void updateBox();

    // The plane's basis, as stored.
    const GeoPoint3D* origin(std::int32_t index) const;
    const GeoPoint3D* vectorA(std::int32_t index) const;
    const GeoPoint3D* vectorB(std::int32_t index) const;

private:
    // The editor cleans the tags when it starts and after a load.
    friend class GeoSolidEditor;

    void updateBox(double xmin, double xmax, double ymin, double ymax);
    void inflatePolygon(GeoPolygon* polygon, double factor) const;
    // The orientation rules that keep a new plane's axes as the last plane's.
    void compareAndInverse(const GeoPoint3D* pa, const GeoPoint3D* pb, GeoPoint3D* a, GeoPoint3D* b) const;
    void compareAndSwap(const GeoPoint3D* pa, const GeoPoint3D* pb, GeoPoint3D* a, GeoPoint3D* b) const;
    void setTag(GeoPolygon* polygon, std::int32_t vertex, std::int32_t tag);
    static std::int32_t findTag(const GeoPolygon& polygon, std::int32_t tag);
    static std::int32_t findMaxTag(const GeoPolygon& polygon);
    std::int32_t findMaxTag() const;
    std::int32_t findPolygon(const GeoPolygon* polygon) const;
    void replaceTag(GeoPolygon* p, GeoPolygon* q, std::int32_t oldTag, std::int32_t newTag);
    void cleanOrphans(std::int32_t index);
    void cleanOrphans(GeoPolygon* polygon, const GeoPolygon* previous, const GeoPolygon* next);
    void cleanAllOrphans();
    void cleanAllTagNumbers();
    void addNumberToAll(std::int32_t number);
    std::map<std::int32_t, std::int32_t> makeTagsMap() const;
    static void renumberTags(GeoPolygon* polygon, const std::map<std::int32_t, std::int32_t>& map);
    bool removeControlPolygon(GeoEventProducer* producer);
    GeoPolygon* plane(std::int32_t index) const;
    void listenToPlanes();

public:
    // Small helpers over an outline's tags, kept for callers of the library.
    static std::int32_t getTag(const GeoPolygon& polygon, std::int32_t vertex);
    static std::int32_t countTags(const GeoPolygon& polygon);
    static std::int32_t findMinTag(const GeoPolygon& polygon);
    static void convertPolygon(const GeoPolygon& polygon, GeoPolyLine* line);
    static void convertPolyline(const GeoPolyLine& line, GeoPolygon* polygon);

private:
    std::unique_ptr<GeoDeque> m_origins;
    std::unique_ptr<GeoDeque> m_vectorsA;
    std::unique_ptr<GeoDeque> m_vectorsB;
    std::unique_ptr<GeoDeque> m_planes;
    double m_maxX = 1000.0;
    double m_minX = -1000.0;
    double m_maxY = 1000.0;
    double m_minY = -1000.0;
};

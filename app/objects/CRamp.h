// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/FPoint3D.h"

#include <cstdint>
#include <vector>

// Turns one bench outline into the next one (a bench further, or a crest or
// a toe) with a haul ramp cut into it: the ramp climbs along the walls from
// its corner at the given grade until it has risen the step height; the
// vertices it passes move out by the ramp's width, the others by the wall.
// Coordinates are the scene's. Directions of segments are measured clockwise
// from east; bearings clockwise from north.
class CRamp {
public:
    struct PERIM {
        double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
    };
    struct Point2 {
        double x = 0.0, y = 0.0;
    };

    virtual ~CRamp() = default;

    // Loads the outline and the settings, drops edges not longer than the
    // minimum segment (the corner stays, renumbered) and makes the outline
    // run clockwise. Returns the number of vertices kept.
    std::int32_t Set(const FPoint3D* outline, std::int32_t n, double stepHeight, double slopeAngle, double faceAngle,
                     double extraOffset, double grade, std::int32_t side, double rampWidth, double minimumSegment,
                     std::int32_t cornerIndex, bool forward);
    // Computes the result outline (xs, ys; count points and a closing one)
    // and the new corner. Mode 0 offsets the vertices off the ramp by the
    // wall angle (a bench), 1 and 2 by the face angle (toe and crest). The
    // walk passes at most four times the vertices; the slots it leaves are
    // offset as walls.
    bool Build(std::int32_t mode);

    // The result as points at elevation z (count points, no closing one).
    std::vector<FPoint3D> Result(float z) const;

    // Direction from one point to another, clockwise from east (east 360).
    static double SegmentDirection(const Point2& from, const Point2& to);
    // Distance from start along the ramp bearing to the line through v along
    // the bisector bearing, gamma being the angle at start between sv and
    // the ramp.
    static double LawOfSinesDistance(const Point2& start, const Point2& v, double rampBearing, double bisector,
                                     double gamma);

    std::vector<PERIM> perimeter;
    std::int32_t corner = 0;
    std::int32_t direction = 1;
    std::int32_t count = 0;
    std::int32_t lastIndex = 0;
    std::int32_t side = 1;
    double stepHeight = 0.0;
    double extraOffset = 0.0;
    double grade = 0.0;
    double rampWidth = 0.0;
    double minimumSegment = 1.0;
    double slopeAngle = 0.0;
    double faceAngle = 0.0;
    std::vector<double> xs, ys;

private:
    struct Angles {
        double phi = 0.0, bearing = 0.0, run = 0.0;
    };
    struct Corner {
        double bisector = 0.0, mitre = 0.0, d1 = 0.0;
        std::int32_t turn = 0;
    };
    Angles RampAngles(double base, double wallAngle, double height, std::int32_t sign) const;
    Corner CornerGeometry(std::int32_t v, double wallAngle) const;
    Point2 OffsetVertex(std::int32_t v, double wallAngle) const;
    Point2 OffsetVertexBy(std::int32_t v, double distance) const;
    bool RemoveShortSegments(std::int32_t& keep);
    void MakeClockwise();
    Point2 Vertex(std::int32_t v) const;
    std::int32_t Wrap(std::int32_t v) const;
    void Place(std::int32_t slot, const Point2& p);
};

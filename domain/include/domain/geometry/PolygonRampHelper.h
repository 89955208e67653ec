// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

class GeoPolygon;

// Pit design on a closed outline in plan, held by every polygon:
// - expansion pushes the outline of a bench outward by the horizontal reach
//   of a face of benchHeight, the face angle chosen by the direction the edge
//   faces (sectors of azimuth, 55 degrees outside every sector);
// - a ramp does the same and cuts a ramp of rampWidth and rampRun into the
//   face between two marked points, giving the ramp's centre line and the
//   expanded outline with the ramp notch.
//
// Marker points: a control point whose z is exactly -99999 is the ramp's
// start marker, one whose z is exactly -100000 its end marker.
//
// Polygons handed out in lists are new and owned by the caller.
class PolygonRampHelper
{
public:
    static constexpr double kStartMarker = -99999.0;
    static constexpr double kEndMarker = -100000.0;

    // Sector j covers azimuths from sectorFrom[j] (inclusive) to sectorTo[j]
    // (exclusive) and has the face angle sectorFaceAngle[j], in degrees.
    std::vector<double> sectorFrom;
    std::vector<double> sectorTo;
    std::vector<double> sectorFaceAngle;
    // Which marker the ramp starts from and to which side it runs.
    bool rampDirection = true;
    // Scale of the neck cleaning after each expansion step.
    double cleaningFactor = 5.0;
    double benchHeight = 10.0;
    // Horizontal length of the ramp's centre line.
    double rampRun = 1.0;
    double rampWidth = 15.0;
    double rampGrade = 0.1;
    // On which side of the start marker the end marker lies, relative to
    // rampDirection; set by locateRampStart.
    bool walkDirection = false;

    // Direction value of the edge in degrees: 360 along +x, 270 along +y, 90
    // along -x, 180 along -y.
    static double edgeAzimuth(double x1, double y1, double x2, double y2);
    // One horizontal offset per edge (the last edge back to point 0).
    std::vector<double> edgeOffsets(const GeoPolygon& polygon) const;
    // Unit direction of the ramp across the face of the edge, for the tangent
    // t of the face angle.
    void rampDirectionVector(double x1, double y1, double x2, double y2, double t, double* dx, double* dy,
                             bool flag) const;
    // The last start marker and the last end marker; true when both exist.
    static bool findMarkers(const GeoPolygon& polygon, long* start, long* end);
    // Orders the markers by rampDirection, sets walkDirection and gives the
    // start marker's neighbour away from the end marker; false without both
    // markers.
    bool locateRampStart(const GeoPolygon& polygon, long* start, long* end, long* neighbour);
    // The point rampWidth away from (bx, by) across the face of edge a-neighbour.
    void rampWidthPoint(const GeoPolygon& polygon, long a, long neighbour, double bx, double by, double* x,
                        double* y) const;
    // Moves the end marker to rampWidth from the start marker; false without
    // both markers.
    bool placeRampEndMarker(GeoPolygon& polygon);
    // Inserts a start marker at the point of the outline nearest (x, y).
    static void insertMarkerAtNearest(GeoPolygon& polygon, double x, double y);

    // The outline expanded once by the offsets: pieces split off by the neck
    // cleaning (when clean is set), then the expanded outline. Empty, with
    // failed set, when the expanded outline crosses itself.
    std::vector<GeoPolygon*> expandOnce(const GeoPolygon& polygon, const std::vector<double>& offsets, bool clean,
                                        bool* failed) const;
    // The outline expanded in n - 1 steps of 1/n of (extra + offset); the
    // last polygon is the most expanded outline, pieces split off stay before
    // it. failed is set when a step crosses, cannot close or leaves nothing
    // above 5% of the starting perimeter.
    std::vector<GeoPolygon*> expandInSteps(const GeoPolygon& polygon, long n, bool* failed,
                                           double extra = 0.0) const;
    // Next point of the ramp's centre line from (cx, cy) at vertex b; true
    // when it stops on mesh line index (the next vertex). lines holds one
    // mesh line per control point (null where a point has none).
    bool nextCentreLinePoint(const GeoPolygon& polygon, const std::vector<GeoPolygon*>& lines, double cx,
                             double cy, double remaining, long b, double* x, double* y, long* index) const;
    // The ramp's centre line from the crest towards the toe, as a new open
    // polyline; null without both markers on the crest.
    GeoPolygon* buildCentreLine(GeoPolygon& crest, GeoPolygon& toe);
    // Cuts the ramp notch of the wider outline W into the expanded outline P,
    // both carrying a start and an end marker; false when a marker is missing.
    bool spliceRampNotch(GeoPolygon& expanded, GeoPolygon& wider) const;
    // Mesh lines, centre line and the expanded outline with the ramp; empty
    // with failed set when the ramp cannot be built with n steps.
    std::vector<GeoPolygon*> buildRamp(GeoPolygon& polygon, long n, bool* failed);
};

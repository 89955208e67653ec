// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quarrix {
class CGPlot;

// The writer every section map is drawn through, one map at a time.
CGPlot& theMapPlot();

// Paper inches per world unit of the map being drawn; the layers read them.
struct MapPaperFactors {
    double horizontal = 1.0;
    double vertical = 1.0;
};
MapPaperFactors& theMapPaperFactors();

// A point on paper that keeps its depth in world units beside it.
struct PaperPoint {
    double x = 0.0, y = 0.0, depth = 0.0;
};

// Liang-Barsky edge test: false rejects the segment, else t0 or t1 narrows.
bool ClipEdgeTest(double p, double q, double& t0, double& t1);

// -1: nothing remains; else 2 when the start stays plus 1 when the end stays.
int ClipSegmentToRect(double& x1, double& y1, double& x2, double& y2, double left, double right, double bottom,
                      double top);

// The clip against the corridor slab and then the map rectangle; a segment
// lying on the border is rejected.
int ClipSegmentToMap(double depthMin, double depthMax, double left, double right, double bottom, double top,
                     PaperPoint& start, PaperPoint& end);

// Draws an outline one segment at a time, clipped to the map, without
// lifting the pen where consecutive kept segments join.
class MapPolyline {
public:
    MapPolyline(double depthMin, double depthMax, double width, double height);
    void Add(const PaperPoint& p);
    // The closing segment back to the first point.
    void Close();
    // Keeps, for every segment handed to the clip, its end as the clip left
    // it (also of rejected segments).
    void RecordEnds(std::vector<PaperPoint>* ends) { m_ends = ends; }
    // Whether a segment kept an end of its own (clip code 1, 2 or 3).
    bool KeptAnEnd() const { return m_keptAnEnd; }

private:
    void Segment(PaperPoint a, PaperPoint b);

    double m_depthMin, m_depthMax, m_width, m_height;
    bool m_started = false;
    bool m_penDown = false;
    bool m_keptAnEnd = false;
    std::vector<PaperPoint>* m_ends = nullptr;
    PaperPoint m_first;
    PaperPoint m_last;
};

// Where a text of n characters along a compass direction starts and ends,
// and its angle, so that it never reads right to left.
struct TextBox {
    double x0, y0, x1, y1, angle;
};
TextBox TextBoxAtAngle(double x, double y, double angleFromNorth, double size, const std::string& text);

// 1 with the crossing of P1-P2 and the plane a x + b y + c z + d = 0; a
// vertex on the plane is reported only by the edge that starts there.
int SegmentPlaneCrossing(const double p1[3], const double p2[3], const double plane[4], double crossing[3]);

void DrawScaleRuler(double x, double y, bool metric, double mapScale);
void DrawNorthArrow(double x, double y, double bearing);

// The graduation origin + k·interval nearest below a (a itself on the origin).
double FirstGraduation(double a, double origin, double interval);

} // namespace quarrix

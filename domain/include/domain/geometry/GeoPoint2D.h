// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoLightWeightObject.h"

#include <cstdint>

// A light-weight 2-D point, and the home of the small 2-D point and segment
// helpers. Points returned by pointer are new objects owned by the caller.
class GeoPoint2D : public GeoLightWeightObject {
public:
    GeoPoint2D();
    GeoPoint2D(double x, double y);
    // A copy starts in mode 0 with the swap flag off: only x and y are taken.
    GeoPoint2D(const GeoPoint2D& other);
    // Assignment copies every field, the serial mode and the swap flag included.
    GeoPoint2D& operator=(const GeoPoint2D& other);
    ~GeoPoint2D() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    double getX() const { return m_x; }
    double getY() const { return m_y; }
    // One-shot: the next serialize exchanges x and y, then clears the flag.
    void setSwapXY(bool swap) { m_swapXY = swap; }
    bool getSwapXY() const { return m_swapXY; }

    double distance(const GeoPoint2D& other) const;
    static double distance(double x1, double y1, double x2, double y2);
    static double distance(const GeoPoint2D& a, const GeoPoint2D& b);
    // Intersection of segment (x1, y1)-(x2, y2) with (x3, y3)-(x4, y4), or null.
    static GeoPoint2D* segmentIntersect(double x1, double y1, double x2, double y2, double x3, double y3,
                                        double x4, double y4);
    // First hit of the segment with the four diagonals of length d around
    // (px, py): the pick test of a segment near a point. Null when none hits.
    static GeoPoint2D* pointIntersect(double x1, double y1, double x2, double y2, double px, double py,
                                      double d);
    static double segmentDistance(double x1, double y1, double x2, double y2, double px, double py);

protected:
    bool m_swapXY = false;
    double m_x = 0.0;
    double m_y = 0.0;
};

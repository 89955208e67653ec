// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/geometry/GeoPoint2D.h"

// A light-weight 3-D point with the 3-D distance, segment and plane-basis
// helpers. The inherited swap flag is not used by its serialisation.
class GeoPoint3D : public GeoPoint2D {
public:
    GeoPoint3D();
    GeoPoint3D(double x, double y, double z);
    GeoPoint3D(const GeoPoint3D& other);
    GeoPoint3D& operator=(const GeoPoint3D& other);
    ~GeoPoint3D() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    double getZ() const { return m_z; }

    void translate(double dx, double dy, double dz);
    void scale(double sx, double sy, double sz);
    // Rotations about the axes through the origin; angles in degrees.
    void rotateX(double degrees);
    void rotateY(double degrees);
    void rotateZ(double degrees);
    // Rotates the point by angle degrees about the axis through the origin
    // with direction (ax, ay, az), counter-clockwise when looking down the
    // axis towards the origin. A null axis leaves the point unchanged.
    void rotate(double degrees, double ax, double ay, double az);

    double distance(const GeoPoint3D& other) const;
    static double distance(double x1, double y1, double z1, double x2, double y2, double z2);
    static double distance(const GeoPoint3D& a, const GeoPoint3D& b);
    static void segmentPointNear(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                                 double py, double pz, double* nx, double* ny, double* nz);
    static double segmentDistance(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                                  double py, double pz);
    // Distance between segment (1)-(2) and segment (3)-(4).
    static double segmentDistance(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                  double y3, double z3, double x4, double y4, double z4);
    // Distance of (px, py) from the line through (x1, y1) and (x2, y2); the
    // Z values are not used.
    static double lineDistance(double x1, double y1, double z1, double x2, double y2, double z2, double px,
                               double py, double pz);
    static double triangleArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                               double y3, double z3);
    // Coordinates of (x, y, z) in the plane basis (o; u, v), u and v unit vectors.
    static void create2D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, double x, double y,
                         double z, double* s, double* t);
    static void create3D(const GeoPoint3D& o, const GeoPoint3D& u, const GeoPoint3D& v, double s, double t,
                         double* x, double* y, double* z);

protected:
    double m_z = 0.0;
};

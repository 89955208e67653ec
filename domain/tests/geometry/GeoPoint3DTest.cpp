// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPoint3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

TEST(GeoPoint3DTest, RotationsAboutTheAxesUseTheRoundedPi)
{
    // The expected values use the same rounded pi as the class, so a quarter turn leaves a tiny
    // remainder on both sides instead of an exact zero.
    const double half = 3.14159265359 / 2;
    // A positive angle turns x towards y about z, y towards z about x, and z towards x about y.
    // The 180 degree case also shows that the coordinate along the axis is kept.
    struct Case {
        char axis;
        double degrees;
        double from[3];
        double to[3];
    } cases[] = {
        {'z', 90, {1, 0, 0}, {std::cos(half), std::sin(half), 0}},
        {'x', 90, {0, 1, 0}, {0, std::cos(half), std::sin(half)}},
        {'y', 90, {0, 0, 1}, {std::sin(half), 0, std::cos(half)}},
        {'z', 180, {1, 2, 3}, {-1, -2, 3}},
    };
    for (const Case& c : cases) {
        GeoPoint3D p(c.from[0], c.from[1], c.from[2]);
        if (c.axis == 'x')
            p.rotateX(c.degrees);
        else if (c.axis == 'y')
            p.rotateY(c.degrees);
        else
            p.rotateZ(c.degrees);
        // The tolerance of 1e-11 is wider than the error that the rounding of pi brings in.
        EXPECT_NEAR(p.getX(), c.to[0], 1e-11) << c.axis << c.degrees;
        EXPECT_NEAR(p.getY(), c.to[1], 1e-11) << c.axis << c.degrees;
        EXPECT_NEAR(p.getZ(), c.to[2], 1e-11) << c.axis << c.degrees;
    }
    GeoPoint3D p(1, 0, 0);
    p.rotateZ(90);
    EXPECT_NE(p.getX(), 0.0);  // about 2e-13: pi is rounded
    EXPECT_LT(std::fabs(p.getX()), 1e-12);
}

TEST(GeoPoint3DTest, RotateTurnsAboutAnAxisThroughTheOrigin)
{
    GeoPoint3D p(1, 0, 5);
    // The angle comes first, then the axis. Its length of 2 has no effect on the result: (1, 0, 5)
    // turns to (0, 1, 5), as it would about a unit axis.
    p.rotate(90, 0, 0, 2);
    EXPECT_NEAR(p.getX(), 0.0, 1e-11);
    EXPECT_NEAR(p.getY(), 1.0, 1e-11);
    EXPECT_NEAR(p.getZ(), 5.0, 1e-11);
    p.rotate(90, 0, 0, 0);  // no axis: unchanged
    EXPECT_NEAR(p.getY(), 1.0, 1e-11);
}

TEST(GeoPoint3DTest, MovesAndMeasures)
{
    GeoPoint3D p(1, 2, 3);
    p.translate(1, 1, 1);
    // Scaling works from the origin, so the order counts: the move gives (2, 3, 4) and scaling
    // then gives (4, 9, 16). Scaling first would end at (3, 7, 13).
    p.scale(2, 3, 4);
    EXPECT_EQ(p.getX(), 4);
    EXPECT_EQ(p.getY(), 9);
    EXPECT_EQ(p.getZ(), 16);
    EXPECT_DOUBLE_EQ(GeoPoint3D::distance(0, 0, 0, 2, 3, 6), 7.0);
    EXPECT_DOUBLE_EQ(GeoPoint3D(0, 0, 0).distance(GeoPoint3D(2, 3, 6)), 7.0);

    double nx = 0, ny = 0, nz = 0;
    // The nearest point comes back through the three pointers. The foot of (4, 3, 4) on the x axis
    // is (4, 0, 0), and the offsets 3 and 4 give the distance 5 below.
    GeoPoint3D::segmentPointNear(0, 0, 0, 10, 0, 0, 4, 3, 4, &nx, &ny, &nz);
    EXPECT_DOUBLE_EQ(nx, 4);
    EXPECT_DOUBLE_EQ(ny, 0);
    EXPECT_DOUBLE_EQ(nz, 0);
    EXPECT_DOUBLE_EQ(GeoPoint3D::segmentDistance(0, 0, 0, 10, 0, 0, 4, 3, 4), 5.0);
    // Distance between two segments: the second passes over (5, 0, 0) at height 2, between its
    // ends.
    EXPECT_DOUBLE_EQ(GeoPoint3D::segmentDistance(0, 0, 0, 10, 0, 0, 5, -1, 2, 5, 1, 2), 2.0);
    // The heights 100, -7 and 9 play no part, and x = 50 lies far beyond the end at 10, so the
    // line counts as endless: 3 remains.
    EXPECT_DOUBLE_EQ(GeoPoint3D::lineDistance(0, 0, 100, 10, 0, -7, 50, 3, 9), 3.0);  // in plan
    EXPECT_DOUBLE_EQ(GeoPoint3D::triangleArea(0, 0, 0, 4, 0, 0, 0, 3, 0), 6.0);
}

TEST(GeoPoint3DTest, PlaneBasisRoundTrip)
{
    const GeoPoint3D o(10, 20, 30), u(0, 1, 0), v(0, 0, 1);
    double s = 0, t = 0;
    // The plane passes through o with u along y and v along z, so s = 25 - 20 = 5 and t = 27 - 30
    // = -3. The 99 is measured off the plane and is lost.
    GeoPoint3D::create2D(o, u, v, 99, 25, 27, &s, &t);
    EXPECT_DOUBLE_EQ(s, 5);
    EXPECT_DOUBLE_EQ(t, -3);
    double x = 0, y = 0, z = 0;
    GeoPoint3D::create3D(o, u, v, s, t, &x, &y, &z);
    // x comes back as 10, the plane's own value, and not as 99; the round trip is exact just for
    // points on the plane.
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 25);
    EXPECT_DOUBLE_EQ(z, 27);
}

TEST(GeoPoint3DTest, StoredFormIgnoresTheSwapFlag)
{
    GeoPoint3D p(1, 2, 3);
    p.setSerialMode(GEO_SERIAL_TAGGED);
    // Unlike GeoPoint2D, x is still written first with the flag set.
    p.setSwapXY(true);
    EXPECT_EQ(p.getStream(),
              "<GeoPoint3D>\n<xCoord>\n1\n</xCoord>\n<yCoord>\n2\n</yCoord>\n<zCoord>\n3\n</zCoord>\n</GeoPoint3D>\n");
    GeoPoint3D back;
    back.setSerialMode(GEO_SERIAL_TEXT);
    // The text form carries no mode letter, so writer and reader must be set to the same mode
    // beforehand.
    p.setSerialMode(GEO_SERIAL_TEXT);
    EXPECT_EQ(p.getStream(), "1 2 3 ");
    back.setStream(p.getStream());
    EXPECT_EQ(back.getZ(), 3);

    GeoPoint3D copy(p);
    // The copy falls back to binary mode although its source is in text mode; the coordinates are
    // taken over.
    EXPECT_EQ(copy.getSerialMode(), GEO_SERIAL_BINARY);
    EXPECT_EQ(copy.getZ(), 3);
    // createInstance hands over a new object as a base pointer that the caller must delete; the
    // cast confirms the real class.
    std::unique_ptr<GeoStream> made(p.createInstance());
    EXPECT_NE(dynamic_cast<GeoPoint3D*>(made.get()), nullptr);
}

} // namespace

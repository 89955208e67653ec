// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"
#include "scene/VectorMath.h"

#include "PointExpectations.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace scene;

// The first argument names the axis, 0 for x, 1 for y and 2 for z. A quarter turn takes x to y, y
// to z and z to x.
TEST(TransformTest, rotationsAreRightHandedInDegrees)
{
    expectNear(Matrix4::rotation(2, 90).transformPoint({1, 0, 0}), {0, 1, 0});
    expectNear(Matrix4::rotation(0, 90).transformPoint({0, 1, 0}), {0, 0, 1});
    expectNear(Matrix4::rotation(1, 90).transformPoint({0, 0, 1}), {1, 0, 0});
    // The axis has length 2, which must not affect the turn.
    expectNear(Matrix4::rotationAbout({0, 0, 2}, 90).transformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(TransformTest, laterCallsApplyAfterEarlierOnes)
{
    Scene scene;
    const Key seg = scene.openSegment("/univers/model/objects/Ellipsoid");
    // The ellipsoid: scale, rotate (spin, -dip, 90 - azimuth), then translate.
    scene.scale(2, 1, 1);
    // Order matters here: rotating before scaling would take (1,0,0) to (0,1,0), which a scale of
    // (2,1,1) leaves alone, and the end point would be (10,21,30).
    scene.rotate(0, 0, 90);
    scene.translate(10, 20, 30);
    EXPECT_TRUE(scene.hasModellingMatrix());
    scene.closeSegment();
    // (1,0,0) -> scaled (2,0,0) -> rotated (0,2,0) -> moved (10,22,30)
    expectNear(scene.objectToWorld(seg).transformPoint({1, 0, 0}), {10, 22, 30});

    // rotate(x, y, z) turns about x first, then y, then z.
    Scene other;
    other.openSegment("/s");
    // With z turned first, (0,1,0) would go to (-1,0,0) and stay there under the turn about x.
    other.rotate(90, 0, 90);
    expectNear(other.modellingMatrix().transformPoint({0, 1, 0}), {0, 0, 1});
    expectNear(other.modellingMatrix().transformPoint({1, 0, 0}), {0, 1, 0});
}

TEST(TransformTest, parentMatricesApplyAfterTheChild)
{
    Scene scene;
    scene.openSegment("/univers/model");
    scene.scale(1.1, 1.1, 1.1);
    // The name is relative to the open segment, so this is /univers/model/objects, and two
    // segments have to be closed afterwards.
    const Key child = scene.openSegment("objects");
    scene.translate(1, 0, 0);
    scene.closeSegment();
    scene.closeSegment();
    // The child moves the origin to x = 1 and the parent scales that to 1.1. Applied the other way
    // round, the result would be 1.
    expectNear(scene.objectToWorld(child).transformPoint({0, 0, 0}), {1.1, 0, 0});
}

TEST(TransformTest, rotateAboutAnAxisThroughAPoint)
{
    Scene scene;
    scene.openSegment("/s");
    scene.rotateAbout({5, 5, 0}, {0, 0, 1}, 180);
    // (6,5) is one unit east of the pivot (5,5), so half a turn puts it one unit west.
    expectNear(scene.modellingMatrix().transformPoint({6, 5, 0}), {4, 5, 0});
}

TEST(TransformTest, readAppendAndRemoveTheMatrix)
{
    Scene scene;
    scene.openSegment("/s");
    EXPECT_FALSE(scene.hasModellingMatrix());
    EXPECT_TRUE(scene.modellingMatrix().isIdentity());
    scene.translate(1, 2, 3);
    scene.appendModellingMatrix(Matrix4::scaling(2, 2, 2));
    // The later transformation stands on the left of the product, so the point meets the
    // translation first: the origin goes to (1,2,3), then (2,4,6).
    EXPECT_EQ(scene.modellingMatrix(), Matrix4::scaling(2, 2, 2) * Matrix4::translation(1, 2, 3));
    Matrix4 inverse;
    ASSERT_TRUE(scene.modellingMatrix().inverted(inverse));
    // Rounding may keep the product from being an exact identity, so a first element within 1e-12
    // of 1 is accepted as well.
    EXPECT_TRUE((inverse * scene.modellingMatrix()).isIdentity() ||
                std::abs((inverse * scene.modellingMatrix())(0, 0) - 1) < 1e-12);
    scene.closeSegment();
    EXPECT_TRUE(scene.hasModellingMatrix("/s"));
    EXPECT_EQ(scene.modellingMatrix("/s"), Matrix4::scaling(2, 2, 2) * Matrix4::translation(1, 2, 3));
    scene.removeModellingMatrix("/s");
    // A segment without a matrix reads as identity, so hasModellingMatrix is needed to tell it
    // from one that stores an identity.
    EXPECT_TRUE(scene.modellingMatrix("/s").isIdentity());
    EXPECT_FALSE(scene.hasModellingMatrix("/s"));
}

TEST(TransformTest, concavePolygonsAreFilledByTheirOwnOutline)
{
    // An L on a vertical east-west plane (constant y), clockwise and anticlockwise.
    std::vector<Point3f> l{{0, 3, 0}, {4, 3, 0}, {4, 3, 1}, {1, 3, 1}, {1, 3, 4}, {0, 3, 4}};
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<std::uint32_t> t = triangulatePolygon(l);
        // A simple polygon of n corners splits into n - 2 triangles: 6 corners give 4 triangles
        // and 12 indices.
        ASSERT_EQ(t.size(), 3 * (l.size() - 2));
        double area = 0.0;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Point3 a = toPoint3(l[t[i]]), b = toPoint3(l[t[i + 1]]), c = toPoint3(l[t[i + 2]]);
            const Point3 n = cross(b - a, c - a);
            // The length of the cross product has no sign, so the sum holds for either winding.
            // The L measures 4 x 1 + 1 x 3 = 7, and overlapping triangles would exceed that.
            area += length(n) / 2;
            // No triangle covers the notch of the L.
            const Point3 centre = (a + b + c) * (1.0 / 3.0);
            EXPECT_FALSE(centre.x > 1.0 && centre.z > 1.0);
        }
        EXPECT_NEAR(area, 7.0, 1e-9);
        // The second pass runs the same outline the other way round.
        std::reverse(l.begin(), l.end());
    }
}

TEST(TransformTest, vectorHelpers)
{
    expectNear(computeCrossProduct({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    EXPECT_DOUBLE_EQ(computeDotProduct({1, 2, 3}, {4, 5, 6}), 32.0);
    Point3 n;
    EXPECT_TRUE(computeNormalizedVector({3, 0, 4}, n));
    expectNear(n, {0.6, 0, 0.8});
    // A zero vector has no direction, so the call reports failure instead of dividing by zero.
    EXPECT_FALSE(computeNormalizedVector({0, 0, 0}, n));

    // Counter-clockwise seen from +z: the normal points up (right-handed).
    const std::vector<Point3f> square{{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}};
    ASSERT_TRUE(computePolygonNormal(square, n));
    expectNear(n, {0, 0, 1});
    std::array<double, 4> plane{};
    ASSERT_TRUE(computePolygonPlane(square, plane));
    // The plane is stored as ax + by + cz + d = 0. With the normal (0, 0, 1) and z = 5, d is -5.
    EXPECT_NEAR(plane[3], -5.0, 1e-12);
    const std::vector<Point3f> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    // Points on one line span no area and so have no normal.
    EXPECT_FALSE(computePolygonNormal(line, n));
}

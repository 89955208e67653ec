// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Scene.h"

#include "PointExpectations.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scene;

namespace {

// A section camera as the view sets it: looking along n at target t from 5 field heights.
void sectionCamera(Scene& scene, Projection projection)
{
    // n has unit length (0.36 + 0.64 = 1), so 500 is the true distance to the target and the eye
    // stands at (-200, -200, 30).
    scene.openSegment("?Picture");
    const Point3 n{0.6, 0.8, 0.0};
    const Point3 t{100, 200, 30};
    scene.setCameraPosition(t - n * 500.0);
    scene.setCameraTarget(t);
    scene.setCameraUpVector({0, 0, 1});
    scene.setCameraField(120, 100);
    scene.setCameraProjection(projection == Projection::Orthographic ? "Orthographic" : "perspective");
    scene.closeSegment();
}

const CoordinateSpace kSpaces[] = {CoordinateSpace::OuterPixels, CoordinateSpace::LocalPixels,
                                   CoordinateSpace::OuterWindow, CoordinateSpace::LocalWindow,
                                   CoordinateSpace::World,       CoordinateSpace::Viewpoint,
                                   CoordinateSpace::Object};

} // namespace

// Takes one world point into each space, from there into each space and back again, under both
// projections: 7 x 7 pairs for each.
TEST(ConversionTest, everyPairOfSpacesRoundTrips)
{
    for (Projection projection : {Projection::Orthographic, Projection::Perspective}) {
        Scene scene;
        scene.setWindowPixels(640, 480);
        sectionCamera(scene, projection);
        // Object space depends on this segment's modelling matrix. The rotation and the shift keep
        // it from coinciding with world space, where a matrix left out would go unnoticed.
        const Key object = scene.openSegment("/univers/model");
        scene.rotate(10, 20, 30);
        scene.translate(5, -7, 2);
        scene.closeSegment();
        // This point lies 498 units in front of the eye, 2 short of the target plane. A point
        // behind the eye could not be converted in perspective.
        const Point3 world{110, 190, 45};
        for (CoordinateSpace from : kSpaces) {
            Point3 in;
            ASSERT_TRUE(scene.convert(object, CoordinateSpace::World, world, from, in));
            for (CoordinateSpace to : kSpaces) {
                // Packs projection, source and destination into one number, so that a failure
                // names its pair.
                SCOPED_TRACE(static_cast<int>(projection) * 100 + static_cast<int>(from) * 10 + static_cast<int>(to));
                Point3 out, back;
                ASSERT_TRUE(scene.convert(object, from, in, to, out));
                ASSERT_TRUE(scene.convert(object, to, out, from, back));
                // The tolerance grows with the coordinates, since pixel values run into the
                // hundreds while window values stay near 1.
                expectNear(back, in, 1e-6 * (1 + std::abs(in.x) + std::abs(in.y) + std::abs(in.z)));
                // The way there and back could hide two errors that cancel out; going on to world
                // space checks the middle point by itself.
                Point3 w;
                ASSERT_TRUE(scene.convert(object, to, out, CoordinateSpace::World, w));
                expectNear(w, world, 1e-6);
            }
        }
    }
}

TEST(ConversionTest, windowZeroLiesOnTheTargetPlaneAndNegativeZTowardTheCamera)
{
    for (Projection projection : {Projection::Orthographic, Projection::Perspective}) {
        Scene scene;
        scene.setWindowPixels(800, 600);
        sectionCamera(scene, projection);
        const Camera c = scene.cameraOf("?Picture");
        const Point3 n = (c.target - c.position) * (1.0 / length(c.target - c.position));
        // The top left corner, the centre and a point near the right edge: in perspective their
        // rays differ in direction, yet with z = 0 each must end on the plane through the target.
        for (const Point3 pixel : {Point3{0, 0, 0}, Point3{400, 300, 0}, Point3{799, 17, 0}}) {
            Point3 world;
            ASSERT_TRUE(scene.computeCoordinates("?Picture", "outer pixels", pixel, "world", world));
            EXPECT_NEAR(dot(world - c.target, n), 0.0, 1e-9);
        }
        Point3 centre;
        ASSERT_TRUE(scene.computeCoordinates("?Picture", "local window", {0, 0, 0}, "world", centre));
        expectNear(centre, c.target, 1e-7);
        // z = -5 is five scene units nearer the camera along the line of sight.
        Point3 near;
        ASSERT_TRUE(scene.computeCoordinates("?Picture", "local window", {0, 0, -5}, "world", near));
        expectNear(near, c.target - n * 5.0, 1e-7);
        Point3 viewpoint;
        // Viewpoint coordinates start at the target, not at the eye, and their z grows away from
        // the camera: 3 units beyond the target reads as z = 3.
        ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", c.target + n * 3.0, "viewpoint", viewpoint));
        expectNear(viewpoint, {0, 0, 3}, 1e-7);
    }
}

TEST(ConversionTest, theFieldFitsTheWindowAndPixelsRunDown)
{
    Scene scene;
    scene.setWindowPixels(800, 400); // wider than the field: the width grows
    scene.openSegment("?Picture");
    // The window is twice as wide as high, so the 100 x 100 field shows 200 x 100 units at 4
    // pixels a unit.
    scene.setCamera(Camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 100, 100, Projection::Orthographic});
    scene.closeSegment();
    Point3 p;
    // y = 50 is half the field height, the top edge, and that is pixel row 0.
    ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", {0, 50, 0}, "outer pixels", p));
    expectNear(p, {400, 0, 0}, 1e-7);
    // Window coordinates run from -1 to 1 with y up, so the lower right corner is (1, -1).
    ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", {100, -50, 0}, "outer window", p));
    expectNear(p, {1, -1, 0}, 1e-7);
    // Looking down -z with y up: +x is to the right (right-handed).
    ASSERT_TRUE(scene.computeCoordinates("?Picture", "world", {100, 0, 0}, "outer pixels", p));
    expectNear(p, {800, 200, 0}, 1e-7);
    EXPECT_EQ(scene.deviceInfo("pixels"), "800,400");
}

// The camera looks down -z, so a dolly of 20 along its third axis lowers z from 100 to 80.
// Position and target move by the same amount, which keeps the direction and the distance; the two
// calls add up.
TEST(ConversionTest, dollyMovesPositionAndTargetInCameraAxes)
{
    Scene scene;
    scene.openSegment("?Picture");
    scene.setCamera(Camera{{0, 0, 100}, {0, 0, 0}, {0, 1, 0}, 100, 100, Projection::Orthographic});
    scene.dollyCamera(10, 0, 0);
    scene.dollyCamera(0, 5, 20);
    const Camera c = scene.camera();
    scene.closeSegment();
    expectNear(c.position, {10, 5, 80}, 1e-7);
    expectNear(c.target, {10, 5, -20}, 1e-7);
    EXPECT_EQ(scene.cameraOf("?Picture").projection, Projection::Orthographic);
}

TEST(ConversionTest, degenerateUpVectorAndBadSpacesAreHandled)
{
    Scene scene;
    std::vector<std::string> errors;
    scene.setErrorHandler([&](const std::string& m) { errors.push_back(m); });
    scene.openSegment("?Picture");
    // The reset camera: position (0,0,0), target (0,0,1), up (1,1,1).
    scene.setCamera(Camera{{0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 10, 10, Projection::Perspective});
    scene.closeSegment();
    Point3 p;
    // Up and line of sight are parallel here, so their cross product is zero and gives no sideways
    // axis. The conversion must still succeed with finite numbers.
    EXPECT_TRUE(scene.computeCoordinates("?Picture", "local window", {0.5, 0.5, 0}, "world", p));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_FALSE(scene.computeCoordinates("?Picture", "world", {0, 0, -1}, "local window", p)); // behind the eye
    EXPECT_FALSE(scene.computeCoordinates("?Picture", "pixels please", {0, 0, 0}, "world", p));
    // Two errors for the two refused conversions; the parallel up vector is not reported.
    EXPECT_EQ(errors.size(), 2u);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/GeoFacesEnvelope.h"

#include "envelopes/TestFacesEnvelopes.h"
#include "domain/geometry/GeoPolygon.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The point is the cube's lowest corner: cubeAt(0.5, 0.5, 0.5) spans 0.5 to 1.5 on each axis.
GeoFacesEnvelope cubeAt(double x, double y, double z, double size = 1.0)
{
    GeoFacesEnvelope e;
    addCube(e, x, y, z, size);
    return e;
}

// The slicing calls fill vectors with raw pointers that the caller must delete. Clearing the
// vector as well leaves no dangling pointers and lets the tests reuse it for the next slice.
void freeAll(std::vector<GeoPolygon*>& polygons)
{
    for (GeoPolygon* p : polygons)
        delete p;
    polygons.clear();
}

// A closed, consistently oriented solid enclosing the volume.
void expectSolid(const GeoFacesEnvelope* e, double volume, double tolerance, const char* what)
{
    // A fatal assertion returns from this helper only: it keeps the dereferences below from
    // meeting null, while the calling test runs on.
    ASSERT_NE(e, nullptr) << what;
    // Checked along with orientation because a volume is well defined only for a closed surface
    // whose faces all turn the same way.
    EXPECT_EQ(boundaryAndOverusedEdges(*e), (std::pair<long, long>{0, 0})) << what;
    EXPECT_TRUE(consistentlyOriented(*e)) << what;
    EXPECT_NEAR(enclosedVolume(*e), volume, tolerance) << what;
    EXPECT_NEAR(e->getVolume(), volume, tolerance) << what;
}

} // namespace

TEST(GeoFacesEnvelopeOperationsTest, BooleansOfOverlappingCubes)
{
    GeoFacesEnvelope a = cubeAt(0, 0, 0);
    GeoFacesEnvelope b = cubeAt(0.5, 0.5, 0.5);
    // Through a const reference only const members can be chosen, so this calls the const
    // getVolume.
    EXPECT_NEAR(static_cast<const GeoFacesEnvelope&>(a).getVolume(), 1.0, 1e-12);

    const std::unique_ptr<GeoFacesEnvelope> united(a.surfaceUnion(b));
    // The overlap is a cube of side 0.5, so the union holds 1 + 1 - 0.5^3 = 1.875 and the
    // intersection 0.125.
    expectSolid(united.get(), 1.875, 1e-9, "union");
    const std::unique_ptr<GeoFacesEnvelope> common(a.surfaceIntersection(b));
    expectSolid(common.get(), 0.125, 1e-9, "intersection");
    // The common cube runs from 0.5 to 1 in X. Both ends are exact in binary, so they are compared
    // without a tolerance.
    EXPECT_EQ(common->crossByYZ(0.75, 0.75), (std::vector<double>{0.5, 1.0}));

    // The difference is the first surface outside the second, left open
    // where the second cuts it.
    const std::unique_ptr<GeoFacesEnvelope> rest(a.surfaceSubstract(b));
    ASSERT_NE(rest, nullptr);
    EXPECT_GT(boundaryAndOverusedEdges(*rest).first, 0);
    for (long i = 0; i < rest->sizePoints(); ++i) {
        double x, y, z;
        rest->getPoint(i, &x, &y, &z);
        // A point of the first cube beyond 0.5 on all three axes lies inside the second, as the
        // corner (1, 1, 1) does, and must be gone. Points on the cut have a coordinate at 0.5 and
        // pass.
        EXPECT_FALSE(x > 0.5 + 1e-12 && y > 0.5 + 1e-12 && z > 0.5 + 1e-12) << i;
    }
    // Uniting with the other's inverted faces subtracts the solid (turned
    // inside out, until its normals are validated).
    const std::unique_ptr<GeoFacesEnvelope> hole(b.invertFaces());
    const std::unique_ptr<GeoFacesEnvelope> carved(a.surfaceUnion(*hole));
    ASSERT_NE(carved, nullptr);
    // Only the size, 1 - 0.125 = 0.875, is compared here, since the sign depends on which way the
    // faces turn; expectSolid below requires it positive.
    EXPECT_NEAR(std::fabs(enclosedVolume(*carved)), 0.875, 1e-9);
    carved->validateNormals();
    expectSolid(carved.get(), 0.875, 1e-9, "carved");

    // The operands are unchanged.
    EXPECT_EQ(a.sizeFaces(), 12);
    EXPECT_EQ(b.sizeFaces(), 12);
}

TEST(GeoFacesEnvelopeOperationsTest, BooleansOfACubeAndASphere)
{
    // A sphere centred on the cube's face x = 1, symmetric across it: the
    // cube holds exactly half of its faceted volume.
    GeoFacesEnvelope cube = cubeAt(0, 0, 0);
    GeoFacesEnvelope sphere;
    addSphere(sphere, 1, 0.5, 0.5, 0.3, 32, 17);
    // The measured volume of the facets, not the formula's, is the reference below: the booleans
    // work on the facets, and only so can the tolerance be 1e-9.
    const double ball = enclosedVolume(sphere);
    EXPECT_NEAR(ball, 4.0 / 3 * M_PI * 0.027, 0.02 * ball);  // within its faceting

    const std::unique_ptr<GeoFacesEnvelope> united(cube.surfaceUnion(sphere));
    expectSolid(united.get(), 1 + ball / 2, 1e-9, "union");
    const std::unique_ptr<GeoFacesEnvelope> common(cube.surfaceIntersection(sphere));
    expectSolid(common.get(), ball / 2, 1e-9, "intersection");

    // Wholly inside: the surfaces do not cross.
    GeoFacesEnvelope small;
    addSphere(small, 0.5, 0.5, 0.5, 0.2, 16, 9);
    const double inner = enclosedVolume(small);
    const std::unique_ptr<GeoFacesEnvelope> whole(cube.surfaceUnion(small));
    expectSolid(whole.get(), 1.0, 1e-12, "union around");
    const std::unique_ptr<GeoFacesEnvelope> part(cube.surfaceIntersection(small));
    expectSolid(part.get(), inner, 1e-12, "intersection inside");
    // Nothing of the small sphere lies outside the cube, and an empty result is a null pointer,
    // not an envelope without faces. The unique_ptr frees the result if there is one after all.
    EXPECT_EQ(std::unique_ptr<GeoFacesEnvelope>(small.surfaceSubstract(cube)), nullptr);
}

TEST(GeoFacesEnvelopeOperationsTest, DisjointCubesUniteIntoBothAndIntersectToNothing)
{
    GeoFacesEnvelope a = cubeAt(0, 0, 0);
    GeoFacesEnvelope b = cubeAt(3, 0, 0);
    const std::unique_ptr<GeoFacesEnvelope> united(a.surfaceUnion(b));
    expectSolid(united.get(), 2.0, 1e-12, "union");
    // Nothing is merged between the two: 2 x 12 faces and 2 x 8 points.
    EXPECT_EQ(united->sizeFaces(), 24);
    EXPECT_EQ(united->sizePoints(), 16);
    const std::vector<double> through = united->crossByYZ(0.3, 0.6);
    ASSERT_EQ(through.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(through[k], (std::array<double, 4>{0, 1, 3, 4})[k], 1e-12);
    EXPECT_EQ(std::unique_ptr<GeoFacesEnvelope>(a.surfaceIntersection(b)), nullptr);
    const std::unique_ptr<GeoFacesEnvelope> rest(a.surfaceSubstract(b));
    // With no overlap nothing is cut away, so here the difference stays closed and can pass as a
    // solid.
    expectSolid(rest.get(), 1.0, 1e-12, "difference");

    GeoFacesEnvelope empty;
    EXPECT_EQ(std::unique_ptr<GeoFacesEnvelope>(empty.surfaceIntersection(a)), nullptr);
    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer
    // stays valid throughout the call.
    expectSolid(std::unique_ptr<GeoFacesEnvelope>(empty.surfaceUnion(a)).get(), 1.0, 1e-12, "union with nothing");
    EXPECT_DOUBLE_EQ(static_cast<const GeoFacesEnvelope&>(empty).getVolume(), 0.0);
}

TEST(GeoFacesEnvelopeOperationsTest, VolumeDoesNotDependOnWhereTheSolidLies)
{
    // A cube of side 10 closed, and open by its last face; each at the
    // origin, moved 3 km and in mine coordinates.
    const auto volumeAt = [](double x, double y, double z, bool open) {
        GeoFacesEnvelope cube;
        addCube(cube, x, y, z, 10);
        if (!open)
            return static_cast<const GeoFacesEnvelope&>(cube).getVolume();
        GeoFacesEnvelope less;
        // The points are copied in index order, all distinct, so the cube's corner indices also
        // fit the copy.
        for (long i = 0; i < cube.sizePoints(); ++i) {
            double p[3];
            cube.getPoint(i, &p[0], &p[1], &p[2]);
            less.addPoint(p[0], p[1], p[2]);
        }
        // Stops one short to leave out the last face. Its corners stay, so the open copy has the
        // same points and box as the cube.
        for (long f = 0; f + 1 < cube.sizeFaces(); ++f) {
            long v[3];
            cube.getFace(f, &v[0], &v[1], &v[2], nullptr);
            less.addFace(v[0], v[1], v[2], 1);
        }
        return static_cast<const GeoFacesEnvelope&>(less).getVolume();
    };
    for (const bool open : {false, true}) {
        const double here = volumeAt(0, 0, 0, open);
        // Seen from the cube's centre, each of the 12 triangles closes a pyramid of 50 * 5 / 3 =
        // 83.33, so 11 of them give 916.67. An open surface's sum depends on the reference point,
        // so this also fixes that point relative to the solid.
        EXPECT_NEAR(here, open ? 1000.0 * 11 / 12 : 1000.0, 1e-9);
        EXPECT_NEAR(volumeAt(3000, 3000, 3000, open), here, 1e-9) << open;
        // The fractions .125, .5 and .25 are exact in binary, so the corners carry no rounding and
        // the tolerance covers the volume sum alone.
        EXPECT_NEAR(volumeAt(512000.125, 7012000.5, 2300.25, open), here, 1e-9) << open;
    }
}

TEST(GeoFacesEnvelopeOperationsTest, InvertingTwiceRestoresEveryFace)
{
    GeoFacesEnvelope cube = cubeAt(0, 0, 0);
    cube.validateNormals();
    const double volume = static_cast<const GeoFacesEnvelope&>(cube).getVolume();
    EXPECT_GT(volume, 0.0);
    const std::unique_ptr<GeoFacesEnvelope> once(cube.invertFaces());
    EXPECT_NEAR(once->getVolume(), -volume, 1e-12);
    const std::unique_ptr<GeoFacesEnvelope> twice(once->invertFaces());
    ASSERT_EQ(twice->sizeFaces(), cube.sizeFaces());
    for (long f = 0; f < cube.sizeFaces(); ++f) {
        long a[4], b[4];
        cube.getFace(f, &a[0], &a[1], &a[2], &a[3]);
        twice->getFace(f, &b[0], &b[1], &b[2], &b[3]);
        // Compares corner order as well as the tag: a result with the same corners rotated would
        // fail.
        EXPECT_EQ(std::vector<long>(a, a + 4), std::vector<long>(b, b + 4)) << f;
    }
    long c[3];
    once->getFace(0, &c[0], &c[1], &c[2], nullptr);
    long o[3];
    cube.getFace(0, &o[0], &o[1], &o[2], nullptr);
    // Inverting reverses the corner order and keeps the point indices, so (0, 1, 2) would become
    // (2, 1, 0).
    EXPECT_EQ(std::vector<long>(c, c + 3), (std::vector<long>{o[2], o[1], o[0]}));
}

TEST(GeoFacesEnvelopeOperationsTest, MergingTakesTheOthersFacesWithTheirTags)
{
    GeoFacesEnvelope a = cubeAt(0, 0, 0);
    GeoFacesEnvelope b;
    addCube(b, 1, 0, 0);  // shares a side, split along the same diagonal, with a
    GeoFacesEnvelope tagged;
    const long p = tagged.addPoint(0, 0, 5), q = tagged.addPoint(1, 0, 5), r = tagged.addPoint(0, 1, 5);
    tagged.addFace(p, q, r, 42);
    a.mergeEnvelope(b);
    // 8 + 8 points less the 4 corners of the shared side.
    EXPECT_EQ(a.sizePoints(), 12);
    EXPECT_EQ(a.sizeFaces(), 22);  // the shared side's two faces once
    a.mergeEnvelope(a);            // nothing new
    EXPECT_EQ(a.sizeFaces(), 22);
    a.mergeEnvelope(tagged);
    long n = 0;
    // Faces 0 to 21 were there before, so the merged one is appended as 22. Null skips the corners
    // that are not wanted.
    a.getFace(22, nullptr, nullptr, nullptr, &n);
    EXPECT_EQ(n, 42);
}

TEST(GeoFacesEnvelopeOperationsTest, SlicesAreClosedPolygonsInTheSectionsCoordinates)
{
    GeoFacesEnvelope cube = cubeAt(0, 0, 0);
    // The first argument is the position of the cut and the second its axis: 1 cuts across Z, 2
    // across Y and 3 across X.
    std::vector<GeoPolygon*> polygons = cube.slice(0.5, 1, 1.0, nullptr, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(polygons.size(), 1u);
    GeoPolygon* level = polygons[0];
    EXPECT_TRUE(level->isClosed());
    EXPECT_NEAR(level->area2D(), 1.0, 1e-9);
    // The area alone would also fit another shape of area 1, so each corner is looked up; a result
    // of 0 or more means it was found.
    for (const auto& corner : std::vector<std::array<double, 2>>{{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        EXPECT_GE(level->isControlPoint(corner[0], corner[1], 1e-9), 0) << corner[0] << " " << corner[1];
    for (long i = 0; i < level->getControlPointsCount(); ++i) {
        double x, y, z;
        level->getControlPoint(i, &x, &y, &z);
        EXPECT_NEAR(z, 0.5, 1e-12);
    }
    freeAll(polygons);

    polygons = cube.slice(2.0, 1, 1.0, nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(polygons.empty());

    // Across Y: the second coordinate is the elevation, the third the position.
    GeoFacesEnvelope tall = cubeAt(0, 0, 0);
    tall.clear();
    addCube(tall, 10, 20, 100, 4);
    polygons = tall.slice(21.0, 2, 1.0, nullptr, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(polygons.size(), 1u);
    double box[6];
    // The box comes as a minimum and maximum per coordinate. The cube spans 10 to 14, 20 to 24 and
    // 100 to 104, so each axis can be told from its numbers.
    polygons[0]->getBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    EXPECT_NEAR(box[0], 10, 1e-9);
    EXPECT_NEAR(box[1], 14, 1e-9);
    EXPECT_NEAR(box[2], 100, 1e-9);
    EXPECT_NEAR(box[3], 104, 1e-9);
    EXPECT_NEAR(box[4], 21, 1e-9);
    EXPECT_NEAR(box[5], 21, 1e-9);
    freeAll(polygons);
    // Across X: Y, Z, then X.
    polygons = tall.slice(12.0, 3, 1.0, nullptr, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(polygons.size(), 1u);
    polygons[0]->getBox(&box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
    EXPECT_NEAR(box[0], 20, 1e-9);
    EXPECT_NEAR(box[3], 104, 1e-9);
    EXPECT_NEAR(box[4], 12, 1e-9);
    freeAll(polygons);
    // X = 12 does cut the cube, so the empty result comes from the axis number 4, not from a miss.
    EXPECT_TRUE(tall.slice(12.0, 4, 1.0, nullptr, 0, 0, 0, 0, 0, 0).empty());

    // Two separate rings.
    GeoFacesEnvelope two = cubeAt(0, 0, 0);
    addCube(two, 3, 0, 0);
    std::vector<GeoPolygon*> rings;
    EXPECT_FALSE(two.makeAslice(0, 90, 0, 0, 0.25, rings));  // every chain closed
    EXPECT_EQ(rings.size(), 2u);
    freeAll(rings);
    EXPECT_TRUE(two.makeAslice(0, 90, 0, 0, 5, rings));  // nothing cut
    EXPECT_TRUE(rings.empty());

    // An open sheet leaves its chain open.
    GeoFacesEnvelope sheet;
    const long a = sheet.addPoint(0, 0, 0), b = sheet.addPoint(1, 0, 1), c = sheet.addPoint(0, 1, 1);
    sheet.addFace(a, b, c, 1);
    // True is also the answer when nothing is cut, so the ring count below tells the two apart. A
    // plane cuts one triangle in a single segment, which cannot close.
    EXPECT_TRUE(sheet.makeAslice(0, 90, 0, 0, 0.5, rings));
    EXPECT_EQ(rings.size(), 1u);
    freeAll(rings);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/MeshCleaner.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using Tri = std::array<long, 3>;

// A cube of side 2 with the corner (ox, oy, oz); faces given with mixed
// orientations on purpose.
void addCube(MeshCleaner& cleaner, double ox, double oy, double oz)
{
    // Holds the indices returned by the cleaner, because a second cube does not start at point 0.
    // The bits of i choose the corner: 5 is binary 101, so x and z are raised and y is not.
    // Corners 4 to 7 form the top.
    std::vector<long> p;
    for (int i = 0; i < 8; ++i)
        p.push_back(cleaner.addPoint(ox + 2.0 * (i & 1), oy + 2.0 * ((i >> 1) & 1), oz + 2.0 * ((i >> 2) & 1)));
    // The order of the faces matters to the callers: entries 2 and 3 are the top triangles, and
    // each cube adds twelve faces in a row.
    const Tri faces[] = {{0, 1, 3}, {0, 3, 2}, {4, 5, 7}, {4, 6, 7}, {0, 1, 5}, {0, 4, 5},
                         {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {6, 4, 0}, {1, 3, 7}, {1, 5, 7}};
    for (const Tri& f : faces)
        cleaner.addFace(p[static_cast<std::size_t>(f[0])], p[static_cast<std::size_t>(f[1])],
                        p[static_cast<std::size_t>(f[2])], 1);
}

// Six times the signed volume enclosed by the triangles first..last-1.
double signedVolume6(const MeshCleaner& cleaner, long first, long last)
{
    // Each determinant is six times the signed volume of the tetrahedron between a triangle and
    // the origin. Over a closed, evenly oriented shell the parts outside cancel, so the position
    // of the shell does not matter. A cube of side 2 gives 6 * 8 = 48, positive when the normals
    // point outwards.
    double sum = 0.0;
    for (long i = first; i < last; ++i) {
        long a, b, c;
        cleaner.getFace(i, &a, &b, &c);
        double p[3][3];
        cleaner.getPoint(a, &p[0][0], &p[0][1], &p[0][2]);
        cleaner.getPoint(b, &p[1][0], &p[1][1], &p[1][2]);
        cleaner.getPoint(c, &p[2][0], &p[2][1], &p[2][2]);
        sum += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
               p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
    }
    return sum;
}

} // namespace

TEST(MeshCleanerTest, mergesNearPointsAndDropsRepeatedOrFlatTriangles)
{
    MeshCleaner cleaner;
    EXPECT_EQ(cleaner.addPoint(0, 0, 0), 0);
    EXPECT_EQ(cleaner.addPoint(0.0003, 0, 0), 0);
    // This is 0.0001 from the point just given, but that one was merged and not stored. The
    // distance to the stored origin counts, and 0.0004 exceeds the radius, so a new index is
    // handed out.
    EXPECT_EQ(cleaner.addPoint(0.0004, 0, 0), 1);
    // The distance is sqrt(2) * 0.0002, about 0.00028, which is still within the radius.
    EXPECT_EQ(cleaner.findPoint(0, 0.0002, 0.0002), 0);
    EXPECT_EQ(cleaner.findPoint(5, 5, 5), -1);
    const long a = cleaner.addPoint(1, 0, 0);
    const long b = cleaner.addPoint(0, 1, 0);
    EXPECT_EQ(cleaner.addFace(0, a, b, 1), 0);
    EXPECT_EQ(cleaner.addFace(b, 0, a, 1), 0); // same points, other order
    EXPECT_EQ(cleaner.sizeFaces(), 1);
    // A triangle whose corners merge into two points, and bad indices.
    const long merged = cleaner.addPoint(1.0001, 0, 0);
    // The third corner was merged into a, leaving two distinct points. A refused face returns -1,
    // as do the indices 99 and -1, which name no point.
    EXPECT_EQ(cleaner.addFace(0, a, merged, 1), -1);
    EXPECT_EQ(cleaner.addFace(0, a, 99, 1), -1);
    EXPECT_EQ(cleaner.addFace(-1, a, b, 1), -1);
    EXPECT_EQ(cleaner.findFace(a, a, b), -1);
    // An edge has no direction: both orders of its ends find the same one.
    EXPECT_EQ(cleaner.findEdge(0, a), cleaner.findEdge(a, 0));
    EXPECT_EQ(cleaner.findEdge(a, a), -1);

    long x, y, z;
    cleaner.getFace(0, &x, &y, &z);
    // The face keeps the order in which it was first added; the repeat as (b, 0, a) did not turn
    // it.
    EXPECT_EQ((Tri{x, y, z}), (Tri{0, a, b}));
    cleaner.clearFaces();
    EXPECT_EQ(cleaner.sizeFaces(), 0);
    // Clearing the faces leaves the points and their indices in place. Four remain, as the point
    // near a was never stored.
    EXPECT_EQ(cleaner.sizePoints(), 4);
    cleaner.clear();
    EXPECT_EQ(cleaner.sizePoints(), 0);
}

// Points are merged by distance alone: a point within the radius of a stored
// point takes the index of the first such point, however the points lie
// along the axes, and mine coordinates merge as small ones do.
TEST(MeshCleanerTest, mergeIsByDistanceToTheFirstStoredPoint)
{
    // The radius lies between the diagonals 0.00028, which merges across zero, and 0.00035, which
    // does not. In the mine case the third point is 0.0004 from the second but about 0.0006 from
    // the stored first, so it becomes a new point.
    const struct {
        const char* name;
        std::vector<std::array<double, 3>> points;
        std::vector<long> indices;
    } cases[] = {
        {"points off one axis", {{0.00015, 100, 0}, {0.0002, 0, 0}, {0.0001, 0, 0}}, {0, 1, 1}},
        {"two stored points within the radius: the first wins",
         {{0, 0, 0}, {0.0005, 0, 0}, {0.00025, 0, 0}}, {0, 1, 0}},
        {"mine coordinates", {{512000.1234, 7012000.5, 310}, {512000.1236, 7012000.5001, 310}, {512000.1240, 7012000.5, 310}},
         {0, 0, 1}},
        {"across a cell corner", {{-0.00008, -0.00008, -0.00008}, {0.00008, 0.00008, 0.00008}}, {0, 0}},
        {"beyond the radius on the diagonal", {{0, 0, 0}, {0.0002, 0.0002, 0.0002}}, {0, 1}},
    };
    for (const auto& c : cases) {
        // Indices count from 0 in a new cleaner, so each case needs its own.
        MeshCleaner cleaner;
        std::vector<long> indices;
        for (const auto& [x, y, z] : c.points)
            indices.push_back(cleaner.addPoint(x, y, z));
        EXPECT_EQ(indices, c.indices) << c.name;
    }
}

TEST(MeshCleanerTest, edgeOfThreeTrianglesIsInvalidAndTheThirdKeepsItsOrder)
{
    MeshCleaner cleaner;
    for (const auto& [x, y, z] : {std::array{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.5, 1.0, 1.0}, {0.5, -1.0, 1.0},
                                   {0.5, 0.0, -1.0}})
        cleaner.addPoint(x, y, z);
    // A cleaner with points but no faces counts as valid.
    EXPECT_TRUE(cleaner.isValid());
    cleaner.addFace(0, 1, 2, 1);
    cleaner.addFace(0, 1, 3, 1);
    EXPECT_TRUE(cleaner.isValid());
    // Edge 0-1 already has a triangle on either side; a third makes the mesh invalid, though the
    // face is still stored as number 2.
    cleaner.addFace(0, 1, 4, 1);
    EXPECT_FALSE(cleaner.isValid());
    cleaner.orientFaces(true);
    long a, b, c;
    cleaner.getFace(2, &a, &b, &c);
    EXPECT_EQ((Tri{a, b, c}), (Tri{0, 1, 4}));
}

TEST(MeshCleanerTest, orientsAClosedShellFromItsTopTriangle)
{
    for (bool up : {true, false}) {
        MeshCleaner cleaner;
        addCube(cleaner, 0, 0, 0);
        ASSERT_TRUE(cleaner.isValid());
        // The flag sets which way the top triangle faces, and the rest of the shell has to follow.
        // As the cube was built with mixed orientations, the volume reaches 48 in size only if all
        // twelve triangles agree.
        cleaner.orientFaces(up);
        long seed = -1;
        EXPECT_EQ(cleaner.getTopNormal(&seed), up);
        EXPECT_GE(seed, 2); // one of the two top triangles
        EXPECT_LE(seed, 3);
        EXPECT_DOUBLE_EQ(signedVolume6(cleaner, 0, 12), up ? 48.0 : -48.0);
    }
}

TEST(MeshCleanerTest, onlyTheShellWithTheHighestPointIsOriented)
{
    MeshCleaner cleaner;
    addCube(cleaner, 0, 0, 0);
    addCube(cleaner, 10, 0, 5);
    // The lower cube's mixed faces add up to some volume of their own. It is kept to show that
    // orienting the upper cube, whose top is at z = 7 against 2, leaves them alone.
    const double lowBefore = signedVolume6(cleaner, 0, 12);
    cleaner.orientFaces(true);
    EXPECT_DOUBLE_EQ(signedVolume6(cleaner, 12, 24), 48.0);
    EXPECT_DOUBLE_EQ(signedVolume6(cleaner, 0, 12), lowBefore);
}

TEST(MeshCleanerTest, seedPrefersAWholeNormalZOnEqualHeights)
{
    MeshCleaner cleaner;
    // Both triangles reach z = 1. The first is nearly vertical (|n.z| < 1),
    // the second is flat on top with |n.z| = 1 facing down.
    const long p0 = cleaner.addPoint(0, 0, 1), p1 = cleaner.addPoint(0, 5, 0), p2 = cleaner.addPoint(0.1, 5, 1);
    // The edges (0, 1, 0) and (1, 0, 0) have the cross product (0, 0, -1), so this order faces
    // down.
    const long q0 = cleaner.addPoint(10, 0, 1), q1 = cleaner.addPoint(10, 1, 1), q2 = cleaner.addPoint(11, 0, 1);
    cleaner.addFace(p0, p1, p2, 1);
    cleaner.addFace(q0, q1, q2, 1);
    long seed = -1;
    EXPECT_FALSE(cleaner.getTopNormal(&seed));
    EXPECT_EQ(seed, 1);

    MeshCleaner empty;
    EXPECT_FALSE(empty.getTopNormal(&seed));
    // The earlier call left 1 in seed; with no faces it has to be overwritten with -1.
    EXPECT_EQ(seed, -1);
    // With no seed triangle there is nothing to orient, and the call must simply return.
    empty.orientFaces(true);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/GeoFacesEnvelope.h"

#include "envelopes/TestFacesEnvelopes.h"
#include "domain/geometry/Geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using List = std::vector<double>;

std::vector<std::array<long, 4>> facesOf(const GeoFacesEnvelope& e)
{
    std::vector<std::array<long, 4>> faces;
    for (long f = 0; f < e.sizeFaces(); ++f) {
        std::array<long, 4> face{};
        e.getFace(f, &face[0], &face[1], &face[2], &face[3]);
        faces.push_back(face);
    }
    return faces;
}

// The nine coordinates of face f's corners.
void faceCorners(const GeoFacesEnvelope& e, long f, double* t)
{
    long v[3];
    e.getFace(f, &v[0], &v[1], &v[2], nullptr);
    for (int k = 0; k < 3; ++k)
        e.getPoint(v[k], &t[3 * k], &t[3 * k + 1], &t[3 * k + 2]);
}

// What crossByYZ answers when it tests every face: the crossings of the
// line and of the line shifted by 0.1 in Y and Z, each kept only when even,
// the shifted line's where it crosses more often.
List scanEveryFace(GeoFacesEnvelope& e, double y, double z)
{
    double b[6];
    e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    List x0, x1;
    const double m = (b[1] - b[0]) / 10;
    for (long f = 0; f < e.sizeFaces(); ++f) {
        double t[9];
        faceCorners(e, f, t);
        const double flat[6] = {t[1], t[2], t[4], t[5], t[7], t[8]};
        for (int line = 0; line < 2; ++line) {
            const double p[2] = {y + 0.1 * line, z + 0.1 * line};
            const double a[3] = {b[0] - m, p[0], p[1]}, end[3] = {b[1] + m, p[0], p[1]};
            bool inside = false;
            double at[3];
            if (Geometry::triangle_contains_point_2d_2(flat, p)) {
                Geometry::triangle_contains_line_exp_3d(t, a, end, &inside, at);
                if (inside)
                    (line == 0 ? x0 : x1).push_back(at[0]);
            }
        }
    }
    std::sort(x0.begin(), x0.end());
    std::sort(x1.begin(), x1.end());
    if (x0.size() % 2)
        x0.clear();
    if (x1.size() % 2)
        x1.clear();
    return x1.size() > x0.size() ? x1 : x0;
}

} // namespace

TEST(GeoFacesEnvelopeTest, PointsAndFacesFollowTheMergingRules)
{
    GeoFacesEnvelope e;
    EXPECT_EQ(e.getType(), GEO_TYPE_FACES_ENVELOPE);
    EXPECT_DOUBLE_EQ(e.getVersion(), 1.0);

    // Repeated and permuted points: the key x*y*z is shared, the points are not.
    EXPECT_EQ(e.addPoint(3, 2, 1), 0);
    EXPECT_EQ(e.addPoint(1, 2, 3), 1);
    EXPECT_EQ(e.addPoint(3, 2, 1), 0);
    EXPECT_EQ(e.findPoint(1, 2, 3), 1);
    EXPECT_EQ(e.findPoint(3, 2, 1), 0);
    // Points with a zero coordinate all share one product key.
    EXPECT_EQ(e.addPoint(0, 5, 7), 2);
    EXPECT_EQ(e.addPoint(0, 6, 7), 3);
    EXPECT_EQ(e.findPoint(0, 5, 7), 2);
    EXPECT_EQ(e.findPoint(-0.0, 5, 7), 2);  // -0 equals 0
    EXPECT_EQ(e.findPoint(0, 5, 8), -1);
    EXPECT_EQ(e.sizePoints(), 4);

    struct FaceCase {
        long a, b, c, n;
        long expected;
    } cases[] = {
        {0, 1, 2, 7, 0},   // new
        {0, 1, 1, 7, -1},  // repeated index
        {0, 1, 4, 7, -1},  // index equal to the point count
        {-1, 1, 2, 7, -1}, // negative index
        {2, 1, 0, 9, 0},   // the same points in another order: the first face
        {1, 2, 0, 9, 0},
        {1, 2, 3, 5, 1},   // new
        {3, 2, 1, 5, 1},
    };
    for (const FaceCase& c : cases)
        EXPECT_EQ(e.addFace(c.a, c.b, c.c, c.n), c.expected) << c.a << c.b << c.c;
    ASSERT_EQ(e.sizeFaces(), 2);
    EXPECT_EQ(facesOf(e)[0], (std::array<long, 4>{0, 1, 2, 7}));  // the first tag stays
    EXPECT_EQ(e.findFace(2, 0, 1), 0);
    EXPECT_EQ(e.findFace(0, 1, 3), -1);

    // The face key is the product of the indices modulo 2^32.
    const std::uint64_t big = 70001;
    EXPECT_EQ(GeoFacesEnvelope::faceKey(70001, 70001, 70001),
              static_cast<std::uint32_t>((big * big % (1ULL << 32)) * big % (1ULL << 32)));
    EXPECT_EQ(GeoFacesEnvelope::faceKey(2, 3, 4), 24u);

    e.clearFaces();
    EXPECT_EQ(e.sizeFaces(), 0);
    EXPECT_EQ(e.sizePoints(), 4);
    EXPECT_EQ(e.addFace(2, 1, 0, 1), 0);
    e.clear();
    EXPECT_EQ(e.sizePoints(), 0);
    EXPECT_EQ(e.findPoint(3, 2, 1), -1);
}

TEST(GeoFacesEnvelopeTest, FacesAreFoundAmongManyWithTheSameKey)
{
    // Faces through point 0 all have the key 0; their lookup must not mix
    // them up.
    GeoFacesEnvelope fan;
    const long n = 400;
    for (long i = 0; i <= n; ++i)
        fan.addPoint(std::cos(i * 0.01), std::sin(i * 0.01), i == 0 ? 5.0 : 0.0);
    for (long i = 1; i < n; ++i)
        ASSERT_EQ(fan.addFace(0, i, i + 1, 1), i - 1);
    for (long i = 1; i < n; ++i)
        ASSERT_EQ(fan.findFace(i + 1, 0, i), i - 1);
    EXPECT_EQ(fan.findFace(0, 1, 3), -1);
}

TEST(GeoFacesEnvelopeTest, MergedPointsAndFacesSplitAtEdges)
{
    // Two faces sharing the edge (1, 0, 0)-(0, 1, 0).
    GeoFacesEnvelope e;
    e.addPoint(0, 0, 0);
    e.addPoint(1, 0, 0);
    e.addPoint(0, 1, 0);
    e.addPoint(1, 1, 0);
    e.addFace(0, 1, 2, 3);
    e.addFace(1, 3, 2, 3);

    // Within the merge distance of a point: that point, nothing changes.
    EXPECT_EQ(e.addMergedPoint(1 + 4e-7, 0, 0), 1);
    EXPECT_EQ(e.sizePoints(), 4);
    // Away from every edge: a new point, no split.
    EXPECT_EQ(e.addMergedPoint(0.2, 0.2, 1), 4);
    EXPECT_EQ(e.sizeFaces(), 2);
    // On the shared edge: both faces split in two.
    const long mid = e.addMergedPoint(0.5, 0.5, 0);
    EXPECT_EQ(mid, 5);
    ASSERT_EQ(e.sizeFaces(), 4);
    for (const auto& face : facesOf(e))
        EXPECT_TRUE(face[0] == mid || face[1] == mid || face[2] == mid);
    EXPECT_NEAR(std::fabs(enclosedVolume(e)), 0.0, 1e-12);  // flat, covering the same square
    double area = 0;
    for (const auto& face : facesOf(e)) {
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            e.getPoint(face[static_cast<std::size_t>(k)], &p[k][0], &p[k][1], &p[k][2]);
        area += std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1])) / 2;
    }
    EXPECT_NEAR(area, 1.0, 1e-12);

    // A face whose edge passes through an existing point is split there.
    GeoFacesEnvelope f;
    f.addPoint(0, 0, 0);
    f.addPoint(2, 0, 0);
    f.addPoint(0, 2, 0);
    f.addPoint(1, 0, 0);  // on the edge 0-1
    EXPECT_GE(f.addMergedFace(0, 1, 2, 4), 0);
    ASSERT_EQ(f.sizeFaces(), 2);
    for (const auto& face : facesOf(f)) {
        EXPECT_TRUE(face[0] == 3 || face[1] == 3 || face[2] == 3);
        EXPECT_EQ(face[3], 4);
    }
    EXPECT_EQ(f.addMergedFace(0, 1, 1, 4), -1);
    // The same triangle again adds nothing.
    const long faces = f.sizeFaces();
    f.addMergedFace(2, 0, 1, 4);
    EXPECT_EQ(f.sizeFaces(), faces);
}

TEST(GeoFacesEnvelopeTest, BoxIsEmptyUntilThereArePoints)
{
    GeoFacesEnvelope e;
    double b[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    for (double v : b)
        EXPECT_EQ(v, 0.0);
    addCube(e, 1, 2, 3, 2);
    EXPECT_TRUE(e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    EXPECT_EQ(List(b, b + 6), (List{1, 3, 2, 4, 3, 5}));
    e.addPoint(-1, 0, 10);  // a new point widens the cached box
    EXPECT_TRUE(e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    EXPECT_EQ(List(b, b + 6), (List{-1, 3, 0, 4, 3, 10}));
}

TEST(GeoFacesEnvelopeTest, CrossingsOfLinesParallelToX)
{
    GeoFacesEnvelope cube;
    addCube(cube, 0, 0, 0);
    struct Case {
        const char* name;
        double y, z;
        List expected;
    } cases[] = {
        {"through the split sides", 0.3, 0.6, {0, 1}},
        {"on a diagonal of both split sides", 0.5, 0.5, {0, 1}},
        {"outside the Y-Z rectangle", 2, 0.5, {}},
        {"beside the cube, below the shift", -0.15, -0.15, {}},
        // Kept as it always was: the line 0.1 beside it crosses twice where
        // this one misses, and its values answer.
        {"beside the cube, within the shift", -0.05, -0.05, {0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cube.crossByYZ(c.y, c.z), c.expected) << c.name;
    EXPECT_TRUE(cube.isInside(0.5, 0.3, 0.6));
    EXPECT_FALSE(cube.isInside(1.5, 0.3, 0.6));

    // The octahedron's vertices (+-1, 0, 0) lie on the line y = z = 0, each
    // shared by four faces: the line still enters once and leaves once.
    GeoFacesEnvelope octahedron;
    const long px = octahedron.addPoint(1, 0, 0), nx = octahedron.addPoint(-1, 0, 0);
    const long py = octahedron.addPoint(0, 1, 0), ny = octahedron.addPoint(0, -1, 0);
    const long pz = octahedron.addPoint(0, 0, 1), nz = octahedron.addPoint(0, 0, -1);
    for (long x : {px, nx})
        for (auto [a, b] : {std::pair{py, pz}, std::pair{pz, ny}, std::pair{ny, nz}, std::pair{nz, py}})
            octahedron.addFace(x, a, b, 1);
    const List hit = octahedron.crossByYZ(0.0, 0.0);
    ASSERT_EQ(hit.size(), 2u);
    EXPECT_DOUBLE_EQ(hit[0], -1.0);
    EXPECT_DOUBLE_EQ(hit[1], 1.0);
}

TEST(GeoFacesEnvelopeTest, IndexedCrossingsMatchAScanOfEveryFace)
{
    // The face index only narrows the faces tested: at random lines, and on
    // the split lines of the index, it must find what a scan of every face
    // finds.
    GeoFacesEnvelope sphere;
    addSphere(sphere, 512000, 7012000, 300, 50, 48, 25);
    double b[6];
    sphere.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    const auto scan = [&](double y, double z) { return scanEveryFace(sphere, y, z); };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    for (int k = 0; k < 400; ++k) {
        const double y = b[2] + u(random) * (b[3] - b[2]);
        const double z = b[4] + u(random) * (b[5] - b[4]);
        EXPECT_EQ(sphere.crossByYZ(y, z), scan(y, z)) << y << " " << z;
    }
    // The index splits the rectangle in halves, quarters and so on.
    for (int k = 0; k <= 16; ++k) {
        const double y = b[2] + (b[3] - b[2]) * k / 16, z = b[4] + (b[5] - b[4]) * (16 - k) / 16;
        EXPECT_EQ(sphere.crossByYZ(y, (b[4] + b[5]) / 2), scan(y, (b[4] + b[5]) / 2)) << k;
        EXPECT_EQ(sphere.crossByYZ((b[2] + b[3]) / 2, z), scan((b[2] + b[3]) / 2, z)) << k;
    }

    // A solid flat in Y has no Y-Z area to index: no line crosses it.
    GeoFacesEnvelope sheet;
    const long p = sheet.addPoint(0, 0, 0), q = sheet.addPoint(1, 0, 0), r = sheet.addPoint(0, 0, 1);
    sheet.addFace(p, q, r, 1);
    EXPECT_EQ(sheet.crossByYZ(0.0, 0.5), List{});
}

TEST(GeoFacesEnvelopeTest, CrossingsThroughEdgesAndVerticesMatchAScanOfEveryFace)
{
    // Lines through the corners and edge midpoints of faces, beside them by
    // the shift, on a grid over the box and at random: wherever two faces
    // meet, the index must hand over the faces a scan of every face counts,
    // also where faces repeat or have no area.
    const auto cube = [](GeoFacesEnvelope& e) { addCube(e, 0, 0, 0); };
    const auto sphere = [](GeoFacesEnvelope& e) { addSphere(e, 512345.6, 7012345.6, 310.3, 250, 40, 21); };
    const auto degenerate = [](GeoFacesEnvelope& e) {
        addCube(e, 0, 0, 0);
        // A side given again a hair away, both ways round.
        const long a = e.addPoint(1e-12, 0, 0), b = e.addPoint(1e-12, 1, 0), c = e.addPoint(1e-12, 1, 1);
        e.addFace(a, b, c, 1);
        e.addFace(a, c, b, 2);
        // Three points on the cube's diagonal, and a face with two corners
        // 1e-13 apart.
        const long m = e.addPoint(0.5, 0.5, 0.5), q = e.addPoint(1, 1, 1), r = e.addPoint(0.75, 0.75, 0.75);
        e.addFace(m, q, r, 1);
        const long s = e.addPoint(0.2, 0.3, 0.4), t = e.addPoint(0.2, 0.3, 0.4 + 1e-13);
        e.addFace(s, t, e.addPoint(0.9, 0.1, 0.2), 1);
    };
    const auto cubes = [](GeoFacesEnvelope& e) {
        // Apart in Y and Z, so that the line beside a cube's lowest corner
        // meets nothing and the shifted line's crossings at that corner
        // answer.
        std::mt19937 random(17);
        std::uniform_real_distribution<double> u(0, 1);
        for (int k = 0; k < 16; ++k)
            addCube(e, 512000 + 100 * u(random), 7012000 + 50 * k + u(random), 300 + 50 * (k % 4) + u(random), 10);
    };
    const auto soup = [](GeoFacesEnvelope& e) {
        // Open, crossing triangles: odd counts and the shifted line's values.
        std::mt19937 random(5);
        std::uniform_real_distribution<double> u(0, 100);
        for (int k = 0; k < 300; ++k) {
            const long p = e.addPoint(u(random), u(random), u(random));
            const long q = e.addPoint(u(random), u(random), u(random));
            e.addFace(p, q, e.addPoint(u(random), u(random), u(random)), 1);
        }
    };
    struct Case {
        const char* name;
        std::function<void(GeoFacesEnvelope&)> build;
    } cases[] = {
        {"unit cube", cube},
        {"sphere in mine coordinates", sphere},
        {"cube with a repeated side and faces of no area", degenerate},
        {"cubes in mine coordinates", cubes},
        {"open triangles crossing each other", soup},
    };
    for (const Case& c : cases) {
        GeoFacesEnvelope e;
        c.build(e);
        std::vector<std::array<double, 2>> lines;
        for (long f = 0; f < e.sizeFaces(); ++f) {
            double t[9];
            faceCorners(e, f, t);
            for (int k = 0; k < 3; ++k) {
                const double* p = t + 3 * k;
                const double* q = t + 3 * ((k + 1) % 3);
                lines.push_back({p[1], p[2]});
                lines.push_back({(p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
                lines.push_back({p[1] - GeoFacesEnvelope::kShiftedLine, p[2] - GeoFacesEnvelope::kShiftedLine});
            }
        }
        double b[6];
        e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; j <= 12; ++j)
                lines.push_back({b[2] + (b[3] - b[2]) * (i - 1) / 10, b[4] + (b[5] - b[4]) * (j - 1) / 10});
        std::mt19937 random(3);
        std::uniform_real_distribution<double> u(-0.1, 1.1);
        for (int k = 0; k < 200; ++k)
            lines.push_back({b[2] + u(random) * (b[3] - b[2]), b[4] + u(random) * (b[5] - b[4])});

        std::size_t crossings = 0;
        for (const auto& [y, z] : lines) {
            const List expected = scanEveryFace(e, y, z);
            const List got = e.crossByYZ(y, z);
            crossings += expected.size();
            if (got != expected) {
                ADD_FAILURE() << c.name << ": the line y = " << y << ", z = " << z << " crosses at "
                              << ::testing::PrintToString(got) << ", every face gives "
                              << ::testing::PrintToString(expected);
                break;
            }
        }
        EXPECT_GT(crossings, lines.size() / 4) << c.name;  // the lines do meet the faces
    }
}

TEST(GeoFacesEnvelopeTest, AnOddCountFallsBackToTheShiftedLineOrToNothing)
{
    // An open sheet at x = 0 that both lines cross, and a small one at x = 5
    // under the shifted line only: the exact line counts one crossing.
    GeoFacesEnvelope e;
    const long a = e.addPoint(0, -10, -10), b = e.addPoint(0, 10, -10), c = e.addPoint(0, 0, 10);
    e.addFace(a, b, c, 1);
    EXPECT_EQ(e.crossByYZ(0.0, 0.0), List{});  // both counts odd

    const long d = e.addPoint(5, 0.05, 0.05), f = e.addPoint(5, 0.2, 0.05), g = e.addPoint(5, 0.05, 0.2);
    e.addFace(d, f, g, 1);
    EXPECT_EQ(e.crossByYZ(0.0, 0.0), (List{0, 5}));  // the shifted line's values
}

TEST(GeoFacesEnvelopeTest, ValidationMergesSplitsAndOrients)
{
    // A cube whose faces each own their corners, a hair apart, with one face
    // given twice and one turned the wrong way.
    GeoFacesEnvelope e;
    e.setName("stope 12");
    GeoFacesEnvelope cube;
    addCube(cube, 0, 0, 0);
    for (long f = 0; f < cube.sizeFaces(); ++f) {
        long v[3];
        cube.getFace(f, &v[0], &v[1], &v[2], nullptr);
        long w[3];
        for (int k = 0; k < 3; ++k) {
            double x, y, z;
            cube.getPoint(v[k], &x, &y, &z);
            w[k] = e.addPoint(x + 1e-7 * f, y, z);
        }
        if (f == 3)
            std::swap(w[0], w[1]);
        e.addFace(w[0], w[1], w[2], 5);
        if (f == 5)
            e.addFace(w[2], w[1], w[0], 5);
    }
    EXPECT_EQ(e.sizePoints(), 36);
    const std::int32_t id = e.getId();
    e.setIsModified(false);

    EXPECT_TRUE(e.validate());
    EXPECT_EQ(e.sizePoints(), 8);
    EXPECT_EQ(e.sizeFaces(), 12);
    EXPECT_TRUE(consistentlyOriented(e));
    EXPECT_NEAR(enclosedVolume(e), 1.0, 1e-6);
    long top = -1;
    EXPECT_TRUE(e.getNormal(&top));
    EXPECT_GE(top, 0);
    EXPECT_TRUE(e.getIsModified());
    // Validation replaces the geometry only.
    EXPECT_EQ(e.getId(), id);
    EXPECT_STREQ(e.getName(), "stope 12");
    EXPECT_EQ(e.crossByYZ(0.3, 0.6).size(), 2u);

    // A face hanging on an edge of the closed cube makes it invalid.
    const long extra = e.addPoint(0.5, -1, -1);
    long v0 = e.findPoint(0, 0, 0), v1 = e.findPoint(1, 0, 0);
    ASSERT_GE(v0, 0);
    ASSERT_GE(v1, 0);
    e.addFace(v0, v1, extra, 1);
    EXPECT_FALSE(e.isValidFaces());
    EXPECT_FALSE(e.validate());

    // validateNormals turns a whole cube given inside out.
    GeoFacesEnvelope inverted;
    addCube(inverted, 0, 0, 0);
    std::unique_ptr<GeoFacesEnvelope> outside(inverted.invertFaces());
    EXPECT_NEAR(enclosedVolume(*outside), -1.0, 1e-12);
    EXPECT_FALSE(outside->getNormal(nullptr));
    outside->validateNormals();
    EXPECT_NEAR(enclosedVolume(*outside), 1.0, 1e-12);
    EXPECT_TRUE(outside->getNormal(nullptr));
}

TEST(GeoFacesEnvelopeTest, ValidationSplitsTJunctionsOfALargeMesh)
{
    // Every second ring of a sphere's faces meets a neighbour whose edge
    // runs past its corner; validation splits them and keeps the volume.
    GeoFacesEnvelope sphere;
    addSphere(sphere, 100000, 200000, 300, 10, 64, 33);
    const double volume = enclosedVolume(sphere);
    GeoFacesEnvelope doubled;
    // Every face also split at the midpoint of its first edge, for the
    // neighbour to meet: T-junctions on every face.
    for (long f = 0; f < sphere.sizeFaces(); ++f) {
        long v[3];
        sphere.getFace(f, &v[0], &v[1], &v[2], nullptr);
        double p[3][3];
        for (int k = 0; k < 3; ++k)
            sphere.getPoint(v[k], &p[k][0], &p[k][1], &p[k][2]);
        long w[3];
        for (int k = 0; k < 3; ++k)
            w[k] = doubled.addPoint(p[k][0], p[k][1], p[k][2]);
        const long m = doubled.addPoint((p[0][0] + p[1][0]) / 2, (p[0][1] + p[1][1]) / 2, (p[0][2] + p[1][2]) / 2);
        doubled.addFace(w[0], m, w[2], 1);
        doubled.addFace(m, w[1], w[2], 1);
    }
    EXPECT_GT(boundaryAndOverusedEdges(doubled).first, 0);
    EXPECT_TRUE(doubled.validate());
    EXPECT_EQ(boundaryAndOverusedEdges(doubled), (std::pair<long, long>{0, 0}));
    EXPECT_TRUE(consistentlyOriented(doubled));
    EXPECT_NEAR(enclosedVolume(doubled), volume, 1e-6 * volume);
}

TEST(GeoFacesEnvelopeTest, CopiesOwnTheirGeometryAndBuildTheirOwnIndex)
{
    GeoFacesEnvelope cube;
    addCube(cube, 0, 0, 0);
    EXPECT_EQ(cube.crossByYZ(0.3, 0.6), (List{0, 1}));  // the source's index is built
    GeoFacesEnvelope copy(cube);
    EXPECT_EQ(copy.crossByYZ(0.3, 0.6), (List{0, 1}));
    copy.clear();
    addCube(copy, 5, 0, 0);
    EXPECT_EQ(copy.crossByYZ(0.3, 0.6), (List{5, 6}));
    EXPECT_EQ(cube.crossByYZ(0.3, 0.6), (List{0, 1}));
    GeoFacesEnvelope assigned;
    assigned = copy;
    EXPECT_EQ(assigned.crossByYZ(0.3, 0.6), (List{5, 6}));
    EXPECT_EQ(assigned.findFace(0, 1, 2), copy.findFace(0, 1, 2));
    std::unique_ptr<GeoStream> made(cube.createInstance());
    EXPECT_NE(dynamic_cast<GeoFacesEnvelope*>(made.get()), nullptr);
}

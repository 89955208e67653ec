// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines, slabs, crossings, volume, stored form and faces of
// digitised-section envelopes.
#include "domain/envelopes/GeoDigEnvelope.h"

#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoPolyFacesEnvelope.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <cmath>
#include <cstring>

namespace {

// A square of side 10 at the given plane coordinates: (0,0) (10,0) (10,10)
// (0,10) placed in the plan (Z), the section of constant Y or of constant X.
std::vector<double> square(int orientation, double position, double size = 10.0, double offset = 0.0)
{
    // Corners run round the square in order, and offset shifts both plane coordinates alike: size
    // 10 with offset 5 covers 5 to 15 on each axis.
    const double uv[4][2] = {{0, 0}, {size, 0}, {size, size}, {0, size}};
    std::vector<double> points;
    for (const auto& p : uv) {
        const double u = p[0] + offset, v = p[1] + offset;
        // Orientation names the constant axis: 1 holds Z, 2 holds Y and any other value holds X.
        // The result is a flat run of x, y, z triples, so square(1, 5) starts 0, 0, 5, 10, 0, 5.
        if (orientation == 1)
            points.insert(points.end(), {u, v, position});
        else if (orientation == 2)
            points.insert(points.end(), {u, position, v});
        else
            points.insert(points.end(), {position, u, v});
    }
    return points;
}

} // namespace

TEST(GeoDigEnvelopeTest, aPlanSquareMakesOneSlab)
{
    GeoDigEnvelope dig;
    // The back thickness is given as -2 yet read back below as 2, so its sign is dropped. The slab
    // then runs from Z 5 - 2 = 3 to 5 + 3 = 8.
    ASSERT_TRUE(dig.addPolygon(square(1, 5), -2, 3));
    EXPECT_EQ(dig.getElevation(), 1);
    GeoPolygon polygon;
    double position = 0, back = 0, front = 0;
    long orientation = 0;
    ASSERT_TRUE(dig.getPolygon(0, &polygon, &position, &back, &front, &orientation));
    EXPECT_EQ(position, 5.0);
    EXPECT_EQ(back, 2.0);
    EXPECT_EQ(front, 3.0);
    EXPECT_EQ(orientation, 1);
    EXPECT_EQ(polygon.getControlPointsCount(), 4);
    EXPECT_TRUE(polygon.isClosed());

    // The answer is a flat list of X values, an entry followed by an exit, for the line at the
    // given Y and Z.
    EXPECT_EQ(dig.crossByYZ(5, 4), (std::vector<double>{0, 10}));
    EXPECT_TRUE(dig.crossByYZ(5, 8.5).empty());  // above the slab: outside the box
    EXPECT_TRUE(dig.crossByYZ(11, 4).empty());
    // The outline's area times both thicknesses: 10 * 10 * (2 + 3) = 500.
    EXPECT_DOUBLE_EQ(dig.getVolume(), 500.0);
    // Z 3 is exactly the bottom of the slab, so the lower boundary counts as inside.
    EXPECT_TRUE(dig.isInside(5, 5, 3));
    EXPECT_FALSE(dig.isInside(5, 5, 2.9));
    // Index 1 is one past the only slab; getPolygon must answer false there.
    EXPECT_FALSE(dig.getPolygon(1, &polygon, &position, &back, &front, &orientation));

    // A repeated closing point gives the same four control points.
    GeoDigEnvelope closed;
    std::vector<double> points = square(1, 5);
    points.insert(points.end(), {0, 0, 5});
    ASSERT_TRUE(closed.addPolygon(points, 2, 3));
    // Outputs the caller does not want may be passed as null.
    ASSERT_TRUE(closed.getPolygon(0, &polygon, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(polygon.getControlPointsCount(), 4);
}

TEST(GeoDigEnvelopeTest, thePlaneOfAnOutlineIsFoundWithinAThousandth)
{
    struct Case {
        double dz;
        bool accepted;
    };
    for (const Case c : {Case{0.001, true}, Case{0.0011, false}}) {
        GeoDigEnvelope dig;
        std::vector<double> points = square(1, 5);
        // Index 5 is the Z of the second corner (3 * 1 + 2), so one corner leaves the plane Z = 5
        // while the other three stay on it.
        points[5] += c.dz;
        EXPECT_EQ(dig.addPolygon(points, 1, 1), c.accepted) << c.dz;
        // A refused first outline must leave the elevation at -1, the value for no common
        // orientation.
        EXPECT_EQ(dig.getElevation(), c.accepted ? 1 : -1);
    }
}

TEST(GeoDigEnvelopeTest, mixedOrientationsMakeTheEnvelopeInvalidUntilCleared)
{
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon(square(1, 5), 1, 1));
    // A section of constant X after a plan is refused, and the refusal also changes the envelope:
    // its elevation drops to -1.
    EXPECT_FALSE(dig.addPolygon(square(3, 5), 1, 1));
    EXPECT_EQ(dig.getElevation(), -1);
    // Matching the first slab no longer helps. Once mixed, the envelope refuses further outlines,
    // including this plan, until clear() is called.
    EXPECT_FALSE(dig.addPolygon(square(1, 8), 1, 1));
    GeoPolygon polygon;
    // Starts at 9, so the 0 expected below can only come from getPolygon writing it. The slab
    // added before the mix can still be read.
    long orientation = 9;
    ASSERT_TRUE(dig.getPolygon(0, &polygon, nullptr, nullptr, nullptr, &orientation));
    EXPECT_EQ(orientation, 0);
    GeoPolygon section;
    section.addControlPoint(0, 0, 0);
    section.addControlPoint(4, 0, 0);
    section.addControlPoint(4, 4, 0);
    // The overload taking a ready polygon must obey the same refusal as the one taking loose
    // points.
    EXPECT_FALSE(dig.addPolygon(section, 0, 1, 1, 1));

    dig.clear();
    EXPECT_EQ(dig.size(), 0);
    // Orientation 2 differs from the plan added first, so success shows that clear() forgets the
    // old orientation as well as the slabs.
    EXPECT_TRUE(dig.addPolygon(square(2, 5), 1, 1));
    EXPECT_EQ(dig.getElevation(), 2);
    // Points with two constant coordinates lie on a line.
    GeoDigEnvelope line;
    // Y and Z are both 0 throughout while X goes 0, 5, 9, so no single constant axis can be
    // chosen.
    EXPECT_FALSE(line.addPolygon({0, 0, 0, 5, 0, 0, 9, 0, 0}, 1, 1));
    EXPECT_EQ(line.getElevation(), -1);
}

TEST(GeoDigEnvelopeTest, sectionsCrossAlongTheirOwnAxes)
{
    // A section of constant Y at 20 (thickness 1 and 2): X 0..10, Z 0..10.
    GeoDigEnvelope northing;
    ASSERT_TRUE(northing.addPolygon(square(2, 20), 1, 2));
    // The front thickness of 2 carries the slab to Y 22: 21.5 still crosses it, 22.5 does not. The
    // X interval comes from the outline.
    EXPECT_EQ(northing.crossByYZ(21.5, 5), (std::vector<double>{0, 10}));
    EXPECT_TRUE(northing.crossByYZ(22.5, 5).empty());
    // A section of constant X at 30: the slab is the X interval.
    GeoDigEnvelope easting;
    ASSERT_TRUE(easting.addPolygon(square(3, 30), 1, 2));
    // Here the interval comes from the thicknesses, 30 - 1 = 29 to 30 + 2 = 32, and the outline
    // only decides whether Y and Z hit at all.
    EXPECT_EQ(easting.crossByYZ(5, 5), (std::vector<double>{29, 32}));
    EXPECT_TRUE(easting.crossByYZ(5, 11).empty());
    // Two overlapping plans unite.
    GeoDigEnvelope plans;
    ASSERT_TRUE(plans.addPolygon(square(1, 0), 1, 1));
    // The second square covers 5 to 15 in X and Y. At Y 7 the intervals 0 to 10 and 5 to 15
    // overlap and must come back as one.
    ASSERT_TRUE(plans.addPolygon(square(1, 0, 10, 5), 1, 1));
    EXPECT_EQ(plans.crossByYZ(7, 0), (std::vector<double>{0, 15}));
    // A slab of no thickness crosses nothing and weighs nothing.
    GeoDigEnvelope flat;
    ASSERT_TRUE(flat.addPolygon(square(1, 0), 0, 0));
    EXPECT_TRUE(flat.crossByYZ(5, 0).empty());
    EXPECT_EQ(flat.getVolume(), 0.0);
}

TEST(GeoDigEnvelopeTest, anEmptyEnvelopeHasTheUnsetBoxAndCrossesNothing)
{
    GeoDigEnvelope dig;
    double b[6];
    // getBox succeeds even with no slabs. Even entries are minima and odd ones maxima, so the
    // unset box has its minima above its maxima.
    ASSERT_TRUE(dig.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[i], i % 2 == 0 ? 999999999999.0 : -999999999999.0);
    EXPECT_TRUE(dig.crossByYZ(0, 0).empty());
    // Adding drops a box computed before.
    ASSERT_TRUE(dig.addPolygon(square(1, 5), 1, 1));
    // The earlier getBox call matters: a box kept from then would still show the unset values. The
    // new maximum Z is 5 + 1 = 6.
    ASSERT_TRUE(dig.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    EXPECT_EQ(b[1], 10.0);
    EXPECT_EQ(b[5], 6.0);
}

TEST(GeoDigEnvelopeTest, theStreamKeepsEverythingInEveryMode)
{
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon(square(2, 5), 1.5, 2.5));
    // A smaller square, 1 to 5 in X and Z at Y 9, with different thicknesses, so that swapped
    // slabs or swapped back and front values would show.
    ASSERT_TRUE(dig.addPolygon(square(2, 9, 4, 1), 0.5, 0.25));
    GeoDigEnvelope::DataFile header;
    header.NbItem = 2;
    std::strcpy(header.name[0], "Record ID");
    std::strcpy(header.name[1], "Name");
    header.Pos[0] = 1, header.Len[0] = 1, header.Pos[1] = 2, header.Len[1] = 20;
    GeoDigEnvelope::DataFile vertex;
    vertex.NbItem = 1;
    std::strcpy(vertex.name[0], "Record ID");
    vertex.Pos[0] = 3, vertex.Len[0] = 2, vertex.Dec[0] = 4;
    dig.setDigFormat("ore body", header, vertex, 1, 0.75);
    dig.setFilePath("/data/ore.dig");

    for (std::int32_t mode : {0, 1, 2}) {
        dig.setSerialMode(mode);
        GeoDigEnvelope read;
        // The reader must be in the writer's mode before setStream, since the mode selects the
        // form in which the stream is read.
        read.setSerialMode(mode);
        read.setStream(dig.getStream());
        // Filling an envelope from a stream must not mark it as modified.
        EXPECT_FALSE(read.getIsModified()) << mode;
        ASSERT_EQ(read.size(), 2) << mode;
        EXPECT_EQ(read.getElevation(), 2);
        // Y 6 lies in the first slab, which reaches 5 + 2.5 = 7.5, so a real interval is compared
        // rather than two empty lists.
        EXPECT_EQ(read.crossByYZ(6, 5), dig.crossByYZ(6, 5));
        EXPECT_DOUBLE_EQ(read.getVolume(), dig.getVolume());
        double position = 0, back = 0, front = 0;
        ASSERT_TRUE(read.getPolygon(1, nullptr, &position, &back, &front, nullptr));
        EXPECT_EQ(position, 9.0);
        EXPECT_EQ(back, 0.5);
        EXPECT_EQ(front, 0.25);
        EXPECT_EQ(read.getFilePath(), "/data/ore.dig");
        EXPECT_EQ(read.getEnvelopeName(), "ore body");
        EXPECT_EQ(read.getThicknessType(), 1);
        EXPECT_EQ(read.getFixedThickness(), 0.75);
        EXPECT_EQ(read.getHeaderLayout().NbItem, 2);
        EXPECT_STREQ(read.getHeaderLayout().name[1], "Name");
        EXPECT_EQ(read.getHeaderLayout().Len[1], 20);
        EXPECT_EQ(read.getVertexLayout().Dec[0], 4);
        // Writing the envelope again must give an identical stream, which also covers stored
        // values not compared one by one above.
        EXPECT_EQ(read.getStream(), dig.getStream()) << mode;
    }

    // A stream cut short keeps whole slabs only.
    dig.setSerialMode(1);
    const std::string text = dig.getStream();
    GeoDigEnvelope cut;
    cut.setSerialMode(1);
    // Half the text may end in the middle of a slab. How many slabs survive is left open, but each
    // one counted must be readable.
    cut.setStream(text.substr(0, text.size() / 2));
    EXPECT_LE(cut.size(), 2);
    double position = 0;
    for (long i = 0; i < cut.size(); ++i)
        EXPECT_TRUE(cut.getPolygon(i, nullptr, &position, nullptr, nullptr, nullptr));
}

TEST(GeoDigEnvelopeTest, theMirrorImageExchangesTheOutlinesAxes)
{
    GeoDigEnvelope dig;
    // The outline is oblong, X 0 to 10 and Y 0 to 4, because a square at the origin would look the
    // same after exchanging X and Y.
    ASSERT_TRUE(dig.addPolygon({0, 0, 5, 10, 0, 5, 10, 4, 5, 0, 4, 5}, 1, 1));
    // invertXY hands back a new envelope that the caller must delete, hence the unique_ptr.
    std::unique_ptr<GeoEnvelope> mirror(dig.invertXY());
    ASSERT_NE(mirror, nullptr);
    // Y 8 lies outside the original but inside the mirror image, which covers X 0 to 4 and Y 0 to
    // 10. The next check shows the original keeps its shape.
    EXPECT_EQ(mirror->crossByYZ(8, 5), (std::vector<double>{0, 4}));
    EXPECT_EQ(dig.crossByYZ(2, 5), (std::vector<double>{0, 10}));
    EXPECT_FALSE(dig.getSwapXY());
}

TEST(GeoDigEnvelopeTest, copiesOwnTheirOutlines)
{
    auto source = std::make_unique<GeoDigEnvelope>();
    ASSERT_TRUE(source->addPolygon(square(1, 5), 1, 1));
    GeoDigEnvelope copy(*source);
    GeoDigEnvelope assigned;
    assigned = *source;
    // The source is destroyed before either copy is queried, so an outline shared by pointer would
    // be left dangling.
    source.reset();
    EXPECT_EQ(copy.crossByYZ(5, 5), (std::vector<double>{0, 10}));
    EXPECT_EQ(assigned.size(), 1);
    EXPECT_EQ(assigned.crossByYZ(5, 5), (std::vector<double>{0, 10}));
}

// ---- faces ----

namespace {

struct MeshCount {
    long points = 0;
    long faces = 0;
    // Counts mesh points whose coordinate on the axis (0 for X, 1 for Y, 2 for Z) equals the level
    // exactly. This suits levels such as 8 and 13, which doubles hold without rounding.
    long at(const GeoFacesEnvelope& mesh, int axis, double level) const
    {
        long n = 0;
        for (long i = 0; i < mesh.sizePoints(); ++i) {
            double p[3];
            mesh.getPoint(i, &p[0], &p[1], &p[2]);
            n += p[axis] == level;
        }
        return n;
    }
};

// The normals' Z components of the faces whose three points lie at Z.
std::vector<double> normalZ(const GeoFacesEnvelope& mesh, double z)
{
    std::vector<double> normals;
    for (long f = 0; f < mesh.sizeFaces(); ++f) {
        long a = 0, b = 0, c = 0, n = 0;
        mesh.getFace(f, &a, &b, &c, &n);
        double p[3][3];
        mesh.getPoint(a, &p[0][0], &p[0][1], &p[0][2]);
        mesh.getPoint(b, &p[1][0], &p[1][1], &p[1][2]);
        mesh.getPoint(c, &p[2][0], &p[2][1], &p[2][2]);
        // Wall triangles have points on both levels and drop out here, leaving only the cap or the
        // floor.
        if (p[0][2] != z || p[1][2] != z || p[2][2] != z)
            continue;
        const double ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1];
        const double vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1];
        // Z component of the cross product of two edges: its sign gives the winding and its size
        // is twice the area, so half of a 10 by 10 square gives 100 or -100.
        normals.push_back(ux * vy - uy * vx);
    }
    return normals;
}

} // namespace

TEST(GeoDigEnvelopeTest, aSlabBecomesAClosedPart)
{
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon(square(1, 10), 2, 3));
    std::unique_ptr<GeoPolyFacesEnvelope> faces(dig.createFaces());
    ASSERT_NE(faces, nullptr);
    ASSERT_EQ(faces->sizeDeque(), 1);
    const GeoFacesEnvelope& part = *faces->getEnvelope(0);
    // Four corners on top and four below: walls, cap and floor share their points instead of
    // repeating them.
    EXPECT_EQ(part.sizePoints(), 8);
    EXPECT_EQ(MeshCount().at(part, 2, 13), 4);
    EXPECT_EQ(MeshCount().at(part, 2, 8), 4);
    // Two cap triangles, eight wall triangles and the two floor triangles
    // turned the other way.
    EXPECT_EQ(part.sizeFaces(), 12);
    const std::vector<double> cap = normalZ(part, 13), floor = normalZ(part, 8);
    ASSERT_EQ(cap.size(), 2u);
    ASSERT_EQ(floor.size(), 2u);
    EXPECT_GT(cap[0] * floor[0], -1e300);
    // Opposite windings give opposite signs, so the product must be negative, here 100 * -100.
    EXPECT_LT(cap[0] * floor[0], 0.0);
    EXPECT_LT(cap[1] * floor[1], 0.0);
    // The sign of a mesh volume depends on the winding, so only its size is compared with 10 * 10
    // * 5.
    EXPECT_NEAR(std::fabs(part.getVolume()), 500.0, 1e-9);

    GeoDigEnvelope empty;
    std::unique_ptr<GeoPolyFacesEnvelope> none(empty.createFaces());
    // With no slabs the result is still an object, one without parts, not null.
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->sizeDeque(), 0);
}

TEST(GeoDigEnvelopeTest, everySlabIsAPartOfItsOwn)
{
    GeoDigEnvelope dig;
    ASSERT_TRUE(dig.addPolygon(square(1, 10), 1, 1));
    // The first slab spans Z 9 to 11 and the second 11 to 13, so they meet at Z 11 and must still
    // stay two parts.
    ASSERT_TRUE(dig.addPolygon(square(1, 12), 1, 1));  // touching the first
    std::unique_ptr<GeoPolyFacesEnvelope> faces(dig.createFaces());
    ASSERT_EQ(faces->sizeDeque(), 2);
    // The shared corner lies once in each part.
    EXPECT_GE(faces->getEnvelope(0)->findPoint(0, 0, 11), 0);
    EXPECT_GE(faces->getEnvelope(1)->findPoint(0, 0, 11), 0);
}

TEST(GeoDigEnvelopeTest, sectionsOfConstantNorthingAreReversed)
{
    // The same outline in the three frames: the faces of the section of
    // constant Y turn the other way round relative to the frame.
    auto signedVolume = [](int orientation) {
        GeoDigEnvelope dig;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
        // lambda returns a double.
        EXPECT_TRUE(dig.addPolygon(square(orientation, 10), 2, 3));
        std::unique_ptr<GeoPolyFacesEnvelope> faces(dig.createFaces());
        EXPECT_EQ(faces->sizeDeque(), 1);
        return static_cast<const GeoFacesEnvelope*>(faces->getEnvelope(0))->getVolume();
    };
    const double plan = signedVolume(1), northing = signedVolume(2), easting = signedVolume(3);
    EXPECT_NEAR(std::fabs(plan), 500.0, 1e-9);
    EXPECT_NEAR(std::fabs(northing), 500.0, 1e-9);
    // Placing (u, v, h) as (u, h, v) mirrors the frame; the reversal turns
    // it back, so all three agree.
    EXPECT_GT(plan * northing, 0.0);
    // A positive product means equal signs, so both sections are wound the same way as the plan.
    EXPECT_GT(plan * easting, 0.0);
}

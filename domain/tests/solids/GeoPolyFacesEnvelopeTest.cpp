// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/GeoPolyFacesEnvelope.h"

#include "envelopes/TestFacesEnvelopes.h"
#include "domain/framework/GeoDeque.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using List = std::vector<double>;

// Writes the value least significant byte first, so 2 becomes the bytes 2, 0, 0, 0. The cast to
// unsigned makes the shift fill with zeros for negative values too.
std::string le32(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[static_cast<std::size_t>(k)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * k)) & 0xFF);
    return bytes;
}

// A triangular prism of six points and eight faces.
void addPrism(GeoFacesEnvelope& e, double x0)
{
    long v[6];
    const double corners[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    // Points 0 to 2 lie in the plane x0 and points 3 to 5 in x0 + 1. Since k % 3 picks the corner,
    // point k + 3 stands opposite point k.
    for (int k = 0; k < 6; ++k)
        v[k] = e.addPoint(x0 + (k >= 3 ? 1 : 0), corners[k % 3][0], corners[k % 3][1]);
    // The two end triangles come first, wound in opposite senses so that both face outwards; each
    // of the three sides then takes two triangles. The enclosed volume is 0.5.
    const int faces[8][3] = {{0, 2, 1}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}};
    for (const auto& f : faces)
        e.addFace(v[f[0]], v[f[1]], v[f[2]], 1);
}

// A multi-part envelope of a cube (8 points) and a prism (6 points), built
// from its record: adding parts would unite them into one.
std::unique_ptr<GeoPolyFacesEnvelope> twoParts()
{
    GeoPolyFacesEnvelope empty;
    std::string bytes = empty.getStream();
    GeoFacesEnvelope cube, prism;
    addCube(cube, 0, 0, 0);
    addPrism(prism, 5);
    // The last four bytes of the empty record hold its part count. They give way to a count of 2
    // followed by both part records. The order matters to the tests: the cube takes points 0 to 7
    // and faces 0 to 11, the prism points 8 to 13 and faces 12 to 19.
    bytes.replace(bytes.size() - 4, 4, le32(2) + cube.getStream() + prism.getStream());
    auto poly = std::make_unique<GeoPolyFacesEnvelope>();
    poly->setStream(bytes);
    return poly;
}

} // namespace

TEST(GeoPolyFacesEnvelopeTest, TheFirstPointMakesTheFirstPart)
{
    GeoPolyFacesEnvelope e;
    EXPECT_EQ(e.getType(), GEO_TYPE_POLY_FACES_ENVELOPE);
    EXPECT_EQ(e.sizeDeque(), 0);
    // Starts at ones so that the zeros expected below prove getBox writes its outputs even when it
    // returns false.
    double b[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(e.getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    EXPECT_EQ(List(b, b + 6), List(6, 0.0));
    EXPECT_EQ(e.getEnvelope(0), nullptr);
    EXPECT_EQ(e.findPoint(0, 0, 0), -1);

    EXPECT_EQ(e.addPoint(1, 2, 3), 0);
    EXPECT_EQ(e.sizeDeque(), 1);
    addCube(e, 0, 0, 0);
    EXPECT_EQ(e.sizeDeque(), 1);
    // The lone point (1, 2, 3) is no corner of the cube, so it stays beside the eight corners in
    // the same part.
    EXPECT_EQ(e.sizePoints(), 9);
    EXPECT_EQ(e.sizeFaces(), 12);
    EXPECT_EQ(e.getEnvelope(0)->sizeFaces(), 12);
    EXPECT_EQ(e.crossByYZ(0.3, 0.6), (List{0, 1}));
    e.clear();
    EXPECT_EQ(e.sizeDeque(), 0);
}

TEST(GeoPolyFacesEnvelopeTest, PartIndicesBecomeGlobal)
{
    const auto e = twoParts();
    ASSERT_EQ(e->sizeDeque(), 2);
    EXPECT_EQ(e->sizePoints(), 14);
    EXPECT_EQ(e->sizeFaces(), 20);
    const GeoFacesEnvelope* prism = e->getEnvelope(1);
    for (long f = 0; f < prism->sizeFaces(); ++f) {
        long local[4], global[4];
        prism->getFace(f, &local[0], &local[1], &local[2], &local[3]);
        e->getFace(12 + f, &global[0], &global[1], &global[2], &global[3]);
        EXPECT_EQ(global[0], local[0] + 8);
        EXPECT_EQ(global[1], local[1] + 8);
        EXPECT_EQ(global[2], local[2] + 8);
        // Only the three point indices shift by the cube's eight points; the fourth value is the
        // face's own and stays as it was.
        EXPECT_EQ(global[3], local[3]);
        // The corners are passed starting from the third, in the same cyclic order, so the search
        // must not depend on which corner comes first.
        EXPECT_EQ(e->findFace(global[2], global[0], global[1]), 12 + f);
    }
    double x, y, z;
    prism->getPoint(3, &x, &y, &z);
    EXPECT_EQ(e->findPoint(x, y, z), 8 + 3);
    double gx = 0, gy = 0, gz = 0;
    e->getPoint(11, &gx, &gy, &gz);
    EXPECT_EQ((std::array<double, 3>{gx, gy, gz}), (std::array<double, 3>{x, y, z}));
    double untouched = -7;
    // Index 14 is one past the last point: the call must leave its output alone and must not write
    // through the null pointers.
    e->getPoint(14, &untouched, nullptr, nullptr);
    EXPECT_EQ(untouched, -7);

    // The box spans both parts, crossings unite theirs, volumes add up.
    double b[6];
    EXPECT_TRUE(e->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    EXPECT_EQ(List(b, b + 6), (List{0, 6, 0, 1, 0, 1}));
    // The line at y = 0.2, z = 0.3 meets the prism's triangle because 0.2 + 0.3 is below 1. It
    // crosses the cube at x = 0 and 1 and the prism at 5 and 6.
    const List through = e->crossByYZ(0.2, 0.3);
    ASSERT_EQ(through.size(), 4u);
    EXPECT_NEAR(through[0], 0, 1e-12);
    EXPECT_NEAR(through[3], 6, 1e-12);
    EXPECT_NEAR(static_cast<const GeoFacesEnvelope&>(*e).getVolume(), 1.5, 1e-12);

    // An empty part does not widen the box to the origin.
    GeoPolyFacesEnvelope far;
    addCube(far, 100, 100, 100);
    GeoPolyFacesEnvelope* copy = new GeoPolyFacesEnvelope(far);
    EXPECT_EQ(copy->sizeDeque(), 1);
    copy->getEnvelope(0)->clear();
    EXPECT_FALSE(copy->getBox(&b[0], &b[1], &b[2], &b[3], &b[4], &b[5]));
    delete copy;
    EXPECT_EQ(far.sizeFaces(), 12);  // the copy had its own parts
}

TEST(GeoPolyFacesEnvelopeTest, APlainFacesRecordReadsAsOnePart)
{
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoFacesEnvelope cube;
        addCube(cube, 0, 0, 0);
        cube.setName("lens");
        cube.setSerialMode(mode);
        // Another object after it must still be read whole.
        GeoFacesEnvelope next;
        addCube(next, 7, 0, 0);
        next.setSerialMode(mode);
        // The two records stand back to back, so reading one byte too many or too few from the
        // first would spoil the second.
        const std::string text = cube.getStream() + next.getStream();

        std::stringstream in(text, std::ios::in | std::ios::out | std::ios::binary);
        GeoPolyFacesEnvelope poly;
        poly.setSerialMode(mode);
        poly.serialize(&in, true, false);
        EXPECT_EQ(poly.getType(), GEO_TYPE_POLY_FACES_ENVELOPE) << mode;
        ASSERT_EQ(poly.sizeDeque(), 1) << mode;
        EXPECT_EQ(poly.sizeFaces(), 12) << mode;
        EXPECT_STREQ(poly.getEnvelope(0)->getName(), "lens") << mode;
        GeoFacesEnvelope after;
        after.setSerialMode(mode);
        after.serialize(&in, true, false);
        EXPECT_FALSE(in.fail()) << mode;
        EXPECT_GE(after.findPoint(7, 0, 0), 0) << mode;
    }
}

TEST(GeoPolyFacesEnvelopeTest, ADequeHoldingOneReadsBackWithWhatFollows)
{
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        GeoDeque source(static_cast<GeoObject*>(new GeoEnvelope()));
        source.add(twoParts().release());
        auto* plain = new GeoFacesEnvelope();
        addCube(*plain, 7, 0, 0);
        plain->setName("after");
        source.add(plain);
        source.setSerialMode(mode);

        GeoDeque back(static_cast<GeoObject*>(new GeoEnvelope()));
        back.setSerialMode(mode);
        back.setStream(source.getStream());
        ASSERT_EQ(back.size(), 2) << mode;
        // The cast succeeds only if the record restored the element's real class, not just a faces
        // envelope.
        auto* poly = dynamic_cast<GeoPolyFacesEnvelope*>(back.getElementAt(0));
        ASSERT_NE(poly, nullptr) << mode;
        EXPECT_EQ(poly->sizeDeque(), 2) << mode;
        EXPECT_EQ(poly->sizePoints(), 14) << mode;
        auto* faces = dynamic_cast<GeoFacesEnvelope*>(back.getElementAt(1));
        ASSERT_NE(faces, nullptr) << mode;
        EXPECT_STREQ(faces->getName(), "after") << mode;
        EXPECT_EQ(faces->sizeFaces(), 12) << mode;
    }
}

TEST(GeoPolyFacesEnvelopeTest, BooleansWorkPartByPart)
{
    const auto e = twoParts();
    GeoFacesEnvelope slab;
    addCube(slab, -1, 0.25, 0.25, 10);  // covers the cube's and the prism's upper parts

    const std::unique_ptr<GeoPolyFacesEnvelope> common(e->surfaceIntersection(slab));
    ASSERT_NE(common, nullptr);
    EXPECT_GE(common->sizeDeque(), 1);
    // The cube leaves 1 by 0.75 by 0.75. In the prism, y and z from 0.25 with y + z up to 1 leave
    // a triangle with legs of 0.5. Together that is 0.6875; fabs drops the sign.
    EXPECT_NEAR(std::fabs(enclosedVolume(*common)), 0.75 * 0.75 + 0.5 * 0.5 / 2, 1e-9);

    // Disjoint parts intersect to no part at all.
    GeoPolyFacesEnvelope far;
    addCube(far, 50, 50, 50);
    const std::unique_ptr<GeoPolyFacesEnvelope> none(e->surfaceIntersection(far));
    // No overlap gives an envelope without parts, not a null pointer.
    EXPECT_EQ(none->sizeDeque(), 0);

    const std::unique_ptr<GeoPolyFacesEnvelope> all(e->surfaceUnion(far));
    // The volumes are 1 for the cube, 0.5 for the prism and 1 for the far cube.
    EXPECT_NEAR(std::fabs(enclosedVolume(*all)), 2.5, 1e-9);
    const std::unique_ptr<GeoPolyFacesEnvelope> rest(e->surfaceSubstract(far));
    // Nothing is cut away, so the 12 and 8 faces remain.
    EXPECT_EQ(rest->sizeFaces(), 20);

    // The operands are not changed.
    EXPECT_EQ(e->sizeDeque(), 2);
    EXPECT_EQ(far.sizeDeque(), 1);
}

TEST(GeoPolyFacesEnvelopeTest, FilesReplaceTheParts)
{
    tabulix_test::TempFolder folder;
    const auto e = twoParts();
    const std::string path = folder.file("parts.off");
    ASSERT_TRUE(e->saveTo(path));
    GeoPolyFacesEnvelope back;
    addCube(back, 9, 9, 9);
    ASSERT_TRUE(back.loadFrom(path));
    // The file keeps no division into parts: both come back as one with 12 + 8 faces. The cube
    // added before loading is gone, or there would be 32.
    EXPECT_EQ(back.sizeDeque(), 1);
    EXPECT_EQ(back.sizeFaces(), 20);
    EXPECT_FALSE(back.loadFrom(folder.file("missing.off")));
    // A failed load also empties the envelope, so the earlier contents cannot be relied on
    // afterwards.
    EXPECT_EQ(back.sizeDeque(), 0);

    const std::string dxf = folder.file("face.dxf");
    // One 3DFACE with three corners, (0, 0, 0), (1, 0, 0) and (0, 1, 0), and no fourth: it must
    // load as a single triangle.
    tabulix_test::writeAll(dxf, "  0\n3DFACE\n 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n0\n 31\n0\n 12\n0\n 22\n1\n 32\n0\n  0\nEOF\n");
    ASSERT_TRUE(back.load(dxf.c_str()));
    EXPECT_EQ(back.sizeDeque(), 1);
    EXPECT_EQ(back.sizeFaces(), 1);
}

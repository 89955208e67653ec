// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/geometry/GeoPolyLine.h"

#include "domain/solids/GeoFacesEnvelope.h"
#include "envelopes/TestFacesEnvelopes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A square outline of the given side at elevation z, its corners tagged
// 10, 20, 30 and 40.
GeoPolyLine square(double z, double side = 10, std::vector<long> tags = {10, 20, 30, 40})
{
    GeoPolyLine line;
    const double corners[4][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    for (int k = 0; k < 4; ++k)
        line.addPoint(corners[k][0], corners[k][1], z, tags[static_cast<std::size_t>(k)]);
    return line;
}

} // namespace

TEST(GeoPolyLineFacesEnvelopeTest, TwoTaggedSquaresMakeAClosedBox)
{
    GeoPolyLine lower = square(0), upper = square(10);
    GeoFacesEnvelope box;
    ASSERT_TRUE(GeoPolyLine::createFacesEnvelope({&lower, &upper}, {true, true}, &box));
    EXPECT_EQ(box.sizePoints(), 8);
    EXPECT_EQ(box.sizeFaces(), 8 + 2 + 2);
    EXPECT_EQ(boundaryAndOverusedEdges(box), (std::pair<long, long>{0, 0}));
    // The faces keep the strips' and the clipper's orders: the volume holds
    // once they are oriented.
    GeoFacesEnvelope oriented(box);
    oriented.validateNormals();
    EXPECT_NEAR(enclosedVolume(oriented), 1000.0, 1e-9);
    EXPECT_EQ(box.crossByYZ(3.0, 6.0), (std::vector<double>{0, 10}));

    // A second run finds every point and face in place.
    ASSERT_TRUE(GeoPolyLine::createFacesEnvelope({&lower, &upper}, {true, true}, &box));
    EXPECT_EQ(box.sizePoints(), 8);
    EXPECT_EQ(box.sizeFaces(), 12);

    // The middle outline of three is shared by both strips.
    GeoPolyLine top = square(25);
    GeoFacesEnvelope tall;
    ASSERT_TRUE(GeoPolyLine::createFacesEnvelope({&lower, &upper, &top}, {true, true, true}, &tall));
    EXPECT_EQ(tall.sizePoints(), 12);
    EXPECT_EQ(tall.sizeFaces(), 8 + 8 + 2 + 2);
    EXPECT_EQ(boundaryAndOverusedEdges(tall), (std::pair<long, long>{0, 0}));
    tall.validateNormals();
    EXPECT_NEAR(enclosedVolume(tall), 2500.0, 1e-9);
}

TEST(GeoPolyLineFacesEnvelopeTest, GapsAndUncoveredCapsAnswerFalse)
{
    GeoPolyLine lower = square(0);
    GeoFacesEnvelope e;
    EXPECT_FALSE(GeoPolyLine::createFacesEnvelope({&lower}, {true}, &e));
    EXPECT_EQ(e.sizePoints(), 0);
    EXPECT_FALSE(GeoPolyLine::createFacesEnvelope({}, {}, &e));

    // Outlines without a shared tag leave a gap: the caps are still built.
    GeoPolyLine foreign = square(10, 10, {50, 60, 70, 80});
    EXPECT_FALSE(GeoPolyLine::createFacesEnvelope({&lower, &foreign}, {true, true}, &e));
    EXPECT_EQ(e.sizeFaces(), 4);

    // An open upper line leaves the piece from 30 round to 10 unmatched.
    GeoPolyLine partial;
    partial.addPoint(0, 0, 10, 10);
    partial.addPoint(10, 0, 10, 20);
    partial.addPoint(10, 10, 10, 30);
    GeoFacesEnvelope strip;
    EXPECT_FALSE(GeoPolyLine::createFacesEnvelope({&lower, &partial}, {true, false}, &strip));
    EXPECT_GT(strip.sizeFaces(), 0);

    // An end outline that crosses itself cannot be covered by its cap.
    GeoPolyLine bowTie;
    const double corners[4][2] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const long tags[4] = {10, 20, 30, 40};
    for (int k = 0; k < 4; ++k)
        bowTie.addPoint(corners[k][0], corners[k][1], 10, tags[k]);
    GeoFacesEnvelope twisted;
    EXPECT_FALSE(GeoPolyLine::createFacesEnvelope({&lower, &bowTie}, {true, true}, &twisted));
    EXPECT_GE(twisted.sizeFaces(), 8);
}

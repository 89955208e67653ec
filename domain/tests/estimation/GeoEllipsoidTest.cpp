// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEllipsoid.h"

#include "StoredForm.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Rebuilds the matrix from the angles with Rotmaf at flag 1 and compares it term by term.
// EXPECT_DOUBLE_EQ allows a difference of only a few units in the last place, so the ellipsoid has
// to compute its matrix by the same arithmetic, not merely by an equivalent rotation.
void expectMatrixOf(const GeoEllipsoid& ellipsoid, double azimuth, double dip, double spin)
{
    double m[3][3];
    GeoEstimationAlgorithm::Rotmaf(azimuth, dip, spin, 1, m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(ellipsoid.getRotMat()[r][c], m[r][c]) << r << "," << c;
}

} // namespace

TEST(GeoEllipsoid, defaultIsAUnitSphereTurnedAQuarterAboutZ)
{
    GeoEllipsoid ellipsoid;
    EXPECT_EQ(ellipsoid.getType(), 3);
    EXPECT_EQ(ellipsoid.getVersion(), 1.0);
    EXPECT_EQ(ellipsoid.getMajorAxis(), 1);
    EXPECT_EQ(ellipsoid.getMedianAxis(), 1);
    EXPECT_EQ(ellipsoid.getMinorAxis(), 1);
    EXPECT_EQ(ellipsoid.getAzimuth(), 0);
    // Row 0 is the major axis in world terms, so (0, 1, 0) puts it on +Y. The comparison has a
    // tolerance because the cosine of a quarter turn is not exactly zero in doubles.
    const double expected[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(ellipsoid.getRotMat()[r][c], expected[r][c], 1e-12);

    // Reset leaves the extents alone.
    ellipsoid.setxExtent(5);
    // Axes and angles are moved off their defaults first, so that the checks after reset cannot
    // pass on values that were never changed.
    ellipsoid.setEllipsoid(10, 20, 30);
    ellipsoid.setOrientation(45, 10, 5);
    ellipsoid.reset();
    EXPECT_EQ(ellipsoid.getMajorAxis(), 1);
    EXPECT_EQ(ellipsoid.getDip(), 0);
    EXPECT_EQ(ellipsoid.getxExtent(), 5);
    expectMatrixOf(ellipsoid, 0, 0, 0);
}

TEST(GeoEllipsoid, gettersTruncateTowardZero)
{
    // The values tell truncation from its neighbours: floor would turn -2.5 into -3 and rounding
    // would turn 100.6 into 101. 1e12 does not fit in 32 bits and is held at the largest int32.
    const struct {
        double value;
        std::int32_t whole;
    } cases[] = {{99.9, 99}, {-2.5, -2}, {100.6, 100}, {0.99, 0}, {1e12, 2147483647}};
    for (const auto& c : cases) {
        GeoEllipsoid ellipsoid;
        ellipsoid.setEllipsoid(c.value, c.value, c.value);
        ellipsoid.setOrientation(c.value, 1.5, 2.5);
        EXPECT_EQ(ellipsoid.getMajorAxis(), c.whole) << c.value;
        EXPECT_EQ(ellipsoid.getMedianAxis(), c.whole) << c.value;
        EXPECT_EQ(ellipsoid.getMinorAxis(), c.whole) << c.value;
        EXPECT_EQ(ellipsoid.getAzimuth(), c.whole) << c.value;
        // Dip and spin come back whole.
        EXPECT_EQ(ellipsoid.getDip(), 1.5);
        EXPECT_EQ(ellipsoid.getSpin(), 2.5);
        double major = 0;
        // The stored axis keeps its fraction; the whole number is made by the getter alone.
        // Outputs that are not wanted may be null.
        ellipsoid.getAxes(&major, nullptr, nullptr);
        EXPECT_EQ(major, c.value);
    }
}

TEST(GeoEllipsoid, distancesAreScaledToTheMajorAxis)
{
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(100, 50, 20);
    // The expected distance is squared: dx² + (100/50)² dy² + (100/20)² dz², and a point is inside
    // up to and including 100² = 10000. So (60, 30, 0) gives 3600 + 4 * 900 = 7200, inside, while
    // (-70, 0, -15) gives 4900 + 25 * 225 = 10525, outside.
    const struct {
        double dx, dy, dz;
        bool inside;
        double distance;
    } cases[] = {
        {100, 0, 0, true, 10000},
        {0, 50, 0, true, 10000},
        {0, 0, 20, true, 10000},
        {0, 0, 20.001, false, 10000 * 20.001 * 20.001 / 400},
        {60, 30, 0, true, 3600 + 4 * 900},
        {-70, 0, -15, false, 4900 + 25 * 225},
    };
    for (const auto& c : cases) {
        // No squared distance can be -1, so a call that leaves the output unwritten shows up, for
        // points outside as well.
        double d = -1;
        EXPECT_EQ(ellipsoid.isInRoted(c.dx, c.dy, c.dz, &d), c.inside) << c.dx << " " << c.dy << " " << c.dz;
        EXPECT_NEAR(d, c.distance, 1e-9);
        EXPECT_EQ(ellipsoid.isInRoted(c.dx, c.dy, c.dz, nullptr), c.inside);
    }

    // isIn rotates world offsets first: at azimuth 0 the major axis runs
    // along +Y.
    EXPECT_TRUE(ellipsoid.isIn(0, 95, 0));
    // At azimuth 0 an offset along X falls on the median axis: 95² * 4 = 36100, well over 10000.
    EXPECT_FALSE(ellipsoid.isIn(95, 0, 0));
    // At azimuth 90 the matrix is the identity, so the two answers swap. This holds only if
    // setOrientation refreshes the matrix at once.
    ellipsoid.setOrientation(90, 0, 0);
    EXPECT_TRUE(ellipsoid.isIn(95, 0, 0));
    EXPECT_FALSE(ellipsoid.isIn(0, 95, 0));
}

TEST(GeoEllipsoid, rotatedBoxHoldsTheTurnedEllipsoid)
{
    // Each half extent is the root of the summed squares of the axes' shares in that direction. At
    // azimuth 30, hx = sqrt((100 * 0.5)² + (50 * 0.866)²) = sqrt(4375) = 66.14. The box touches
    // the ellipsoid itself; a box around its turned corners would be wider, at 93.3.
    const struct {
        double azimuth, dip, spin;
        double hx, hy, hz;
    } cases[] = {
        {90, 0, 0, 100, 50, 20},
        {0, 0, 0, 50, 100, 20},
        {30, 0, 0, 66.143783, 90.138782, 20},
        // A quarter dip stands the major axis upright.
        {90, 90, 0, 20, 50, 100},
    };
    for (const auto& c : cases) {
        GeoEllipsoid ellipsoid;
        ellipsoid.setEllipsoid(100, 50, 20);
        ellipsoid.setOrientation(c.azimuth, c.dip, c.spin);
        double hx = 0, hy = 0, hz = 0;
        ellipsoid.getRotBox(&hx, &hy, &hz);
        EXPECT_NEAR(hx, c.hx, 1e-6) << c.azimuth << " " << c.dip;
        EXPECT_NEAR(hy, c.hy, 1e-6) << c.azimuth << " " << c.dip;
        EXPECT_NEAR(hz, c.hz, 1e-6) << c.azimuth << " " << c.dip;
    }
}

TEST(GeoEllipsoid, storedFormInEachModeAndTheMatrixFollowsTheAngles)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        GeoEllipsoid ellipsoid;
        ellipsoid.setName("search");
        ellipsoid.setEllipsoid(100.6, 50, 20);
        ellipsoid.setOrientation(30, -15, 5);
        ellipsoid.setSerialMode(mode);
        // The expected text is put together field by field, apart from the ellipsoid's own writer,
        // so a change in field order or format fails here. The id is taken from the object because
        // the test does not choose it.
        const std::string expected = StoredForm(mode)
                                         .header("GeoEllipsoid")
                                         .object(ellipsoid.getId(), 3, 1.0, "search")
                                         .f64("majorAxis", 100.6)
                                         .f64("interAxis", 50)
                                         .f64("minorAxis", 20)
                                         .f64("azimuth", 30)
                                         .f64("dip", -15)
                                         .f64("spin", 5)
                                         .footer("GeoEllipsoid")
                                         .text();
        EXPECT_EQ(ellipsoid.getStream(), expected);

        // A stored ellipsoid carries angles only: reading computes their
        // matrix, whatever matrix the object held.
        GeoEllipsoid read;
        read.setSerialMode(mode);
        read.setStream(expected);
        EXPECT_EQ(read.getId(), ellipsoid.getId());
        EXPECT_EQ(std::string(read.getName()), "search");
        double major = 0, inter = 0, minor = 0;
        read.getAxes(&major, &inter, &minor);
        EXPECT_EQ(major, 100.6);
        EXPECT_EQ(inter, 50);
        EXPECT_EQ(minor, 20);
        EXPECT_EQ(read.getAzimuth(), 30);
        EXPECT_EQ(read.getDip(), -15);
        expectMatrixOf(read, 30, -15, 5);
        double d = 0;
        // The point lies on the end of the median axis, where the squared distance equals 100.6².
        // It comes out right only if the scaling also follows the axes that were read.
        EXPECT_TRUE(read.isInRoted(0, 50, 0, &d));
        EXPECT_NEAR(d, 100.6 * 100.6, 1e-9);
    }
}

TEST(GeoEllipsoid, aShortOrDamagedStreamLeavesTheEllipsoidAsItWas)
{
    GeoEllipsoid source;
    source.setEllipsoid(80, 40, 10);
    source.setOrientation(120, 20, 0);
    for (int mode : {0, 1, 2}) {
        source.setSerialMode(mode);
        const std::string whole = source.getStream();
        // The azimuth made unreadable (mode 0 has no text: cut inside the last number).
        std::string damaged = whole;
        // The offsets step over what was searched for: 4 characters for " 10 " and 10 for the
        // azimuth tag with its line break. "1x0" begins with a digit, so a reader that accepts the
        // leading 1 and carries on is caught too.
        if (mode == 0)
            damaged.resize(whole.size() - 3);
        else if (mode == 1)
            damaged.replace(damaged.find(" 10 120 ") + 4, 3, "1x0");
        else
            damaged.replace(damaged.find("<azimuth>\n120") + 10, 3, "1x0");
        // The half text ends early, while the damaged one still yields its axes before the fault.
        // Neither may leave some fields new and others old.
        for (const std::string& text : {whole.substr(0, whole.size() / 2), damaged}) {
            GeoEllipsoid target;
            target.setEllipsoid(7, 6, 5);
            target.setOrientation(45, 0, 0);
            target.setSerialMode(mode);
            std::stringstream stream(text, std::ios::in | std::ios::out | std::ios::binary);
            // Calling serialize directly keeps the stream in the test's hands, so its fail state
            // can be checked afterwards.
            target.serialize(&stream, true, false);
            EXPECT_TRUE(stream.fail()) << mode;
            EXPECT_EQ(target.getMajorAxis(), 7) << mode;
            EXPECT_EQ(target.getAzimuth(), 45) << mode;
            EXPECT_EQ(target.getSerialMode(), mode);
            expectMatrixOf(target, 45, 0, 0);
        }
    }
}

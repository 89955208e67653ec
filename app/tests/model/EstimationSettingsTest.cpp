// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"

#include "../ByteFixture.h"
#include "RecordChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// One ellipsoid's record from the layout: name, nine shape and extent
// values, the matrix row by row, the rotated flag.
ByteFixture& ellipsoidBytes(ByteFixture& f, const std::string& name, const double shape[9], const double m[3][3],
                            std::int32_t rotated)
{
    f.str(name);
    for (int i = 0; i < 9; ++i)
        f.f64(shape[i]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            f.f64(m[r][c]);
    return f.i32(rotated);
}

const double kDefaultShape[9] = {100, 100, 100, 0, 0, 0, -1e38, -1e38, -1e38};

std::string defaultEllipsoidBytes()
{
    ByteFixture f;
    return ellipsoidBytes(f, "default", kDefaultShape, kIdentity, 0).bytes();
}

// The estimation settings' record from the layout, with given assays, extents
// and current ellipsoid, and the default ellipsoid count times.
std::string settingsBytes(const std::vector<std::int32_t>& assays, int ellipsoids, std::int32_t index,
                          std::array<std::int32_t, 3> first, std::array<std::int32_t, 3> last)
{
    ByteFixture f;
    f.i32(25).i32(1).f64(1.0).i32(0).i32(1).i32(0).i32(0).i32(-1).i32(-1).i32(-1);
    f.i32(static_cast<std::int32_t>(assays.size()));
    for (std::int32_t a : assays)
        f.i32(a);
    f.i32(ellipsoids);
    for (int i = 0; i < ellipsoids; ++i)
        f.raw(defaultEllipsoidBytes());
    f.i32(0);
    f.i32(last[0]).i32(last[1]).i32(last[2]);
    f.i32(first[0]).i32(first[1]).i32(first[2]);
    f.i32(0).i32(10).i32(index).i32(0).i32(0).i32(0).i32(0).i32(1);
    return f.bytes();
}

} // namespace

TEST(EllipsoidTest, orientationAndHalfExtents)
{
    Ellipsoid e;
    EXPECT_EQ(e.name, "default");
    // Azimuth 0 is not the neutral 90: the default ellipsoid is rotated.
    EXPECT_TRUE(e.IsRotated());
    EXPECT_EQ(std::memcmp(e.rotation, kIdentity, sizeof kIdentity), 0);

    struct Case {
        double radii[3], azimuth, dip, spin;
        bool rotated;
        double half[3];
    };
    const Case cases[] = {
        {{300, 100, 50}, 90, 0, 0, false, {300, 100, 50}},
        {{300, 100, 50}, 0, 0, 0, true, {100, 300, 50}},
        {{300, 100, 50}, 90, 90, 0, true, {50, 100, 300}},
        {{100, 100, 100}, 37, -12, 150, true, {100, 100, 100}}, // a sphere stays a sphere
        {{200, 100, 100}, 90, 0, 45, true, {200, 100, 100}},    // a spin turns about the major axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << " " << c.dip << " " << c.spin);
        e.azimuth = c.azimuth;
        e.dip = c.dip;
        e.spin = c.spin;
        e.ComputeRotation();
        EXPECT_EQ(e.IsRotated(), c.rotated);
        double h[3];
        Ellipsoid::ComputeSearchExtents(c.radii[0], c.radii[1], c.radii[2], e.rotation, h[0], h[1], h[2]);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(h[j], c.half[j], 1e-9);
    }
}

TEST(EllipsoidTest, equalityComparesTheNameAndTheShapeOnly)
{
    Ellipsoid a;
    a.name = "Ore";
    a.majorAxis = 200;
    Ellipsoid b = a;
    // Derived fields never count.
    b.halfExtentX = 5;
    b.rotation[0][1] = 0.5;
    b.rotated = 1;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    const struct {
        const char* what;
        void (*change)(Ellipsoid&);
    } changes[] = {
        {"name", [](Ellipsoid& e) { e.name = "ore"; }},
        {"major", [](Ellipsoid& e) { e.majorAxis = 201; }},
        {"median", [](Ellipsoid& e) { e.medianAxis = 99; }},
        {"minor", [](Ellipsoid& e) { e.minorAxis = 99; }},
        {"azimuth", [](Ellipsoid& e) { e.azimuth = 1; }},
        {"dip", [](Ellipsoid& e) { e.dip = -1; }},
        {"spin", [](Ellipsoid& e) { e.spin = 1; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        Ellipsoid d = a;
        c.change(d);
        EXPECT_FALSE(a == d);
        EXPECT_TRUE(a != d);
    }
}

TEST(EllipsoidTest, twoDimensionalExtentsOfAWorkedEllipse)
{
    // x^2/9 + y^2/4 = 1, and the same moved to (1, -2): half-widths 3 and 2.
    EXPECT_NEAR(Ellipsoid::ConicHalfExtent(1.0 / 9, 0, 0.25, 0, 0, -1), 3.0, 1e-12);
    EXPECT_NEAR(Ellipsoid::ConicHalfExtent(0.25, 0, 1.0 / 9, 0, 0, -1), 2.0, 1e-12);
    // (x-1)^2/9 + (y+2)^2/4 = 1 expanded.
    EXPECT_NEAR(Ellipsoid::ConicHalfExtent(1.0 / 9, 0, 0.25, -2.0 / 9, 1.0, 1.0 / 9 + 1.0 - 1.0), 3.0, 1e-12);
    // A hyperbola and an empty conic have no extent.
    EXPECT_EQ(Ellipsoid::ConicHalfExtent(1, 0, -1, 0, 0, -1), 0.0);
    EXPECT_EQ(Ellipsoid::ConicHalfExtent(1, 0, 1, 0, 0, 1), 0.0);

    // Radii 3 and 2, the major axis 30 degrees from X (azimuth 60): worked by
    // hand, sqrt(9 cos^2 30 + 4 sin^2 30) and sqrt(9 sin^2 30 + 4 cos^2 30).
    struct Case {
        double azimuth, halfX, halfY;
    } cases[] = {{90, 3, 2}, {0, 2, 3}, {60, std::sqrt(7.75), std::sqrt(5.25)}, {120, std::sqrt(7.75), std::sqrt(5.25)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.azimuth);
        Ellipsoid e;
        e.azimuth = c.azimuth;
        e.ComputeRotation();
        double hx = 0, hy = 0;
        Ellipsoid::ComputeSearchExtents2D(3, 2, e.rotation, hx, hy);
        EXPECT_NEAR(hx, c.halfX, 1e-12);
        EXPECT_NEAR(hy, c.halfY, 1e-12);
        // The three-dimensional form agrees in plan.
        double x3, y3, z3;
        Ellipsoid::ComputeSearchExtents(3, 2, 1, e.rotation, x3, y3, z3);
        EXPECT_NEAR(hx, x3, 1e-12);
        EXPECT_NEAR(hy, y3, 1e-12);
    }
}

TEST(EllipsoidTest, recordMatchesTheLayoutAndRoundTripsBitForBit)
{
    Ellipsoid fresh;
    const std::string fixture = defaultEllipsoidBytes();
    ASSERT_EQ(fixture.size(), 156u);
    EXPECT_EQ(storedBytes(fresh), fixture);

    // Values whose bits a conversion would change: an unprepared ellipsoid
    // with odd angles, a negative zero and a quiet NaN in the matrix.
    Ellipsoid odd;
    odd.name = "Ore \u00e9";
    odd.majorAxis = 0.1;
    odd.azimuth = 1.0 / 3.0;
    odd.dip = -0.0;
    odd.rotation[1][2] = std::nan("1");
    odd.rotated = 1;
    const std::string bytes = storedBytes(odd);
    Ellipsoid back;
    readRecord(back, bytes);
    EXPECT_EQ(storedBytes(back), bytes);
    EXPECT_EQ(back.name, odd.name);
    EXPECT_TRUE(std::signbit(back.dip));
    EXPECT_EQ(back.halfExtentZ, Ellipsoid::kNotComputed);

    expectEveryCutRefused(back, fixture);
}

TEST(CEstimationSettingsTest, defaultRecordMatchesTheLayout)
{
    CEstimationSettings settings;
    const std::string fixture = settingsBytes({}, 1, 0, {0, 0, 0}, {0, 0, 0});
    ASSERT_EQ(fixture.size(), 268u);
    EXPECT_EQ(storedBytes(settings), fixture);

    // Assays in their order, two ellipsoids, the last extents before the first.
    settings.m_assays = {2, 0, 5};
    settings.m_ellipsoids.push_back(Ellipsoid());
    settings.m_ellipsoidIndex = 1;
    settings.m_firstX = 0, settings.m_firstY = 1, settings.m_firstZ = 2;
    settings.m_lastX = 9, settings.m_lastY = 8, settings.m_lastZ = 7;
    const std::string changed = settingsBytes({2, 0, 5}, 2, 1, {0, 1, 2}, {9, 8, 7});
    EXPECT_EQ(storedBytes(settings), changed);

    CEstimationSettings back;
    readRecord(back, changed);
    EXPECT_EQ(back.m_assays, (std::vector<std::int32_t>{2, 0, 5}));
    EXPECT_EQ(back.m_ellipsoids.size(), 2u);
    EXPECT_EQ(back.m_ellipsoidIndex, 1);
    EXPECT_EQ(back.m_lastX, 9);
    EXPECT_EQ(back.m_firstZ, 2);
    EXPECT_EQ(storedBytes(back), changed);
}

TEST(CEstimationSettingsTest, aStoredEllipsoidIndexOrListThatCannotBeUsedIsMended)
{
    struct Case {
        int ellipsoids;
        std::int32_t storedIndex, index;
    };
    // Below the list is none, which a removed ellipsoid leaves: the
    // estimation tells it rather than search in another one.
    const Case cases[] = {{2, 5, 1}, {2, -1, -1}, {2, -3, -1}, {0, 0, 0}, {0, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ellipsoids << " ellipsoids, index " << c.storedIndex);
        CEstimationSettings settings;
        settings.m_ellipsoids.clear();
        readRecord(settings, settingsBytes({}, c.ellipsoids, c.storedIndex, {0, 0, 0}, {0, 0, 0}));
        ASSERT_EQ(settings.m_ellipsoids.size(), static_cast<std::size_t>(std::max(c.ellipsoids, 1)));
        EXPECT_EQ(settings.m_ellipsoids[0].name, "default");
        EXPECT_EQ(settings.m_ellipsoidIndex, c.index);
    }
}

TEST(CEstimationSettingsTest, resetKeepsTheDefaultSwitchAndTheWorkingValues)
{
    CEstimationSettings settings;
    settings.m_useDefaults = 1;
    settings.m_maxSamples = 3;
    settings.m_spareValue = 9.0;
    settings.m_topSurface = 2;
    settings.m_lastY = 4;
    settings.m_assays = {1};
    settings.m_ellipsoids[0].name = "wide";
    settings.m_ellipsoids.push_back(Ellipsoid());
    settings.m_ellipsoidIndex = 1;
    settings.m_ellipsoidRotated = 1;
    settings.m_maxDistance2 = 7.0;
    settings.m_assayCount = 1;
    settings.m_stepX = 2.5;
    settings.Reset();

    CEstimationSettings expected;
    expected.m_useDefaults = 1;
    EXPECT_EQ(storedBytes(settings), storedBytes(expected));
    EXPECT_EQ(settings.m_maxDistance2, 7.0);
    EXPECT_EQ(settings.m_assayCount, 1);
    EXPECT_EQ(settings.m_stepX, 2.5);
}

TEST(CEstimationSettingsTest, damagedRecordsLeaveTheSettingsAsTheyWere)
{
    CEstimationSettings live;
    live.m_assays = {4};
    live.m_maxSamples = 12;
    const std::string record = settingsBytes({2, 0}, 2, 1, {0, 1, 2}, {9, 8, 7});
    expectEveryCutRefused(live, record);
    // The assay count sits after ten values (nine int32 and a double), the
    // ellipsoid count after the two assays.
    expectHugeCountRefused(live, record, 44);
    expectHugeCountRefused(live, record, 56);
    EXPECT_EQ(live.m_maxSamples, 12);
}

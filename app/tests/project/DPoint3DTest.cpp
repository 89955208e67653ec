// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CPoint3D.h"
#include "project/DPoint3D.h"
#include "project/FPoint3D.h"

#include "../ByteFixture.h"
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using platform::CArchive;
using platform::CArchiveException;

// Checks the point types: nearness, default values, comparison and archive records. A double point
// takes 24 bytes and a float point 12, written as x, y, z in little-endian order. The records are
// compared with literal bytes first and then read back, so an error made alike in writing and
// reading would still be noticed.
TEST(DPoint3DTest, isNearUsesAStrictManhattanDistance)
{
    // A NaN coordinate makes the distance NaN, and a less-than test on NaN is false, so even a
    // tolerance of 1e300 does not count as near.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { DPoint3D a, b; double tol; bool near; };
    const std::vector<Case> cases{
        {{1, 2, 3}, {1, 2, 3}, 0.0, false},          // strictly less than
        {{0, 0, 0}, {0.3, 0.3, 0.3}, 1.0, true},     // sum 0.9, not the 0.52 straight line
        {{0, 0, 0}, {0.5, 0.5, 0.0}, 1.0, false},    // sum equal to the tolerance
        {{0, 0, 0}, {0.6, 0.0, 0.0}, 0.5, false},
        {{0, 0, 0}, {nan, 0, 0}, 1e300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.IsNear(c.b, c.tol), c.near) << c.b.x << " " << c.b.y << " " << c.b.z << " tol " << c.tol;
}

TEST(DPoint3DTest, defaultsAndComparison)
{
    EXPECT_FALSE(DPoint3D() != DPoint3D(0, 0, 0));
    EXPECT_TRUE(DPoint3D(0, 0, 1) != DPoint3D(0, 0, 0));
    EXPECT_TRUE(CPoint3D() == CPoint3D(0, 0, 0));
    // The vector value-initialises its elements, so the coordinates have to start at zero without
    // being set.
    const std::vector<FPoint3D> outline(3);
    for (const FPoint3D& p : outline)
        EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f);
}

TEST(DPoint3DTest, recordMatchesTheFixtureAndReadsBackBitIdentical)
{
    DPoint3D p(1.0, -2.0, 0.5);
    CArchive out;
    p.Serialize(out);
    EXPECT_EQ(out.buffer(), fromHex("00 00 00 00 00 00 f0 3f  00 00 00 00 00 00 00 c0  00 00 00 00 00 00 e0 3f"));

    const double inf = std::numeric_limits<double>::infinity();
    DPoint3D special(-0.0, inf, -inf);
    CArchive out2;
    special.Serialize(out2);
    ASSERT_EQ(out2.buffer().size(), 24u);
    CArchive in(out2.buffer());
    DPoint3D back(7, 7, 7);
    EXPECT_EQ(back.Serialize(in), 1);
    // Compares bytes because -0.0 == 0.0 is true and an ordinary comparison would miss a lost
    // sign.
    EXPECT_EQ(std::memcmp(&back.x, &special.x, 8), 0);
    EXPECT_TRUE(std::signbit(back.x));
    EXPECT_EQ(back.y, inf);
    EXPECT_EQ(back.z, -inf);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(DPoint3DTest, floatPointRecordIsTwelveBytes)
{
    CPoint3D p(1.0f, -2.0f, 0.5f);
    CArchive out;
    p.Serialize(out);
    EXPECT_EQ(out.buffer(), fromHex("00 00 80 3f  00 00 00 c0  00 00 00 3f"));
    CArchive in(out.buffer());
    CPoint3D back;
    back.Serialize(in);
    EXPECT_TRUE(back == p);
}

TEST(DPoint3DTest, shortRecordRaisesTheArchiveErrorAndKeepsWhatWasRead)
{
    // Twelve bytes hold x and half of y. The read of y fails before anything is assigned, so x
    // becomes 1.0 and y keeps 6.
    CArchive in(fromHex("00 00 00 00 00 00 f0 3f  00 00 00 00"));
    DPoint3D p(5, 6, 7);
    try {
        p.Serialize(in);
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 6.0);

    // Four bytes are enough for the float x, and reading y then fails.
    CArchive in2(fromHex("00 00 80 3f"));
    CPoint3D c;
    EXPECT_THROW(c.Serialize(in2), CArchiveException);
}

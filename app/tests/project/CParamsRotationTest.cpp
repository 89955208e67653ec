// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CParamsRotation.h"

#include "../ByteFixture.h"
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <vector>

using platform::CArchive;

namespace {

// Checks a rotation that takes angles in degrees, a centre and a direction flag, and caches the
// matrix it builds from them. The helpers run a point through Transform, requiring it to succeed,
// and compare the result per axis. The tests cover known rotations, forward followed by inverse,
// setters called after the matrix has been built, and the archive record, where reading has to
// replace both the stored values and any matrix already cached.
DPoint3D transformed(CParamsRotation& r, const DPoint3D& p)
{
    DPoint3D out;
    EXPECT_TRUE(r.Transform(p.x, p.y, p.z, out));
    return out;
}

void expectNear(const DPoint3D& a, const DPoint3D& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(CParamsRotationTest, transformsTheWorkedExamples)
{
    struct Case { double theta, phi, psi; DPoint3D centre; int inverse; DPoint3D in, out; };
    const std::vector<Case> cases{
        {0, 0, 0, {100, 200, 300}, 0, {110, 220, 330}, {10, 20, 30}},
        {0, 0, 0, {100, 200, 300}, 1, {10, 20, 30}, {110, 220, 330}},
        {90, 0, 0, {}, 0, {1, 0, 0}, {0, -1, 0}},
        {90, 0, 0, {}, 0, {0, 1, 0}, {1, 0, 0}},
        {90, 0, 0, {}, 1, {1, 0, 0}, {0, 1, 0}},
        {0, 90, 0, {}, 0, {0, 0, 1}, {-1, 0, 0}},
        {0, 0, 90, {}, 0, {0, 1, 0}, {0, 0, -1}},
    };
    // Forward subtracts the centre before rotating: (110, 220, 330) about (100, 200, 300) gives
    // (10, 20, 30) at zero angles. Inverse adds the centre back last.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.theta << "/" << c.phi << "/" << c.psi << " inverse " << c.inverse);
        CParamsRotation r;
        r.SetInverse(c.inverse);
        r.SetAngles(c.theta, c.phi, c.psi);
        r.SetCentre(c.centre);
        expectNear(transformed(r, c.in), c.out);
    }
}

TEST(CParamsRotationTest, inverseUndoesForwardAndChangesDropTheCachedMatrix)
{
    CParamsRotation r;
    r.SetAngles(30, -15, 5);
    r.SetCentre({1000, 2000, 50});
    const DPoint3D start(1234.5, 2345.25, 80.0);
    const DPoint3D rotated = transformed(r, start);
    r.SetInverse(1);
    expectNear(transformed(r, rotated), start, 1e-7);

    CParamsRotation s;
    // This first call builds the matrix for zero angles. If SetAngles kept it, y would stay 0
    // instead of becoming -1.
    const DPoint3D before = transformed(s, {1, 0, 0});
    s.SetAngles(90, 0, 0);
    const DPoint3D after = transformed(s, {1, 0, 0});
    EXPECT_NE(before.y, after.y);

    CParamsRotation full, none;
    full.SetAngles(360, 360, 360);
    expectNear(transformed(full, {3, 4, 5}), transformed(none, {3, 4, 5}), 1e-9);
}

TEST(CParamsRotationTest, recordMatchesTheFixtureAndReadsBack)
{
    CParamsRotation r;
    r.SetInverse(1);
    r.SetAngles(30, -15, 5);
    r.SetCentre({1000, 2000, 50});
    const DPoint3D beforeWrite = transformed(r, {10, 20, 30});

    CArchive out;
    EXPECT_EQ(r.Serialize(out), 1);
    const std::string expected =
        ByteFixture().f64(30).f64(-15).f64(5).i32(1).f64(1000).f64(2000).f64(50).bytes();
    // Six doubles and one 32-bit flag: 6 * 8 + 4 = 52 bytes. The flag sits between the angles and
    // the centre.
    ASSERT_EQ(expected.size(), 52u);
    EXPECT_EQ(out.buffer(), expected);

    CParamsRotation back;
    transformed(back, {1, 2, 3}); // a valid identity matrix that reading must drop
    CArchive in(expected);
    back.Serialize(in);
    EXPECT_EQ(back.GetTheta(), 30);
    EXPECT_EQ(back.GetPhi(), -15);
    EXPECT_EQ(back.GetPsi(), 5);
    EXPECT_EQ(back.IsInverse(), 1);
    EXPECT_FALSE(back.GetCentre() != DPoint3D(1000, 2000, 50));
    // Zero tolerance demands identical results, since the doubles are stored without rounding.
    expectNear(transformed(back, {10, 20, 30}), beforeWrite, 0.0);

    CParamsRotation copy(back);
    expectNear(transformed(copy, {10, 20, 30}), beforeWrite, 0.0);
}

TEST(CParamsRotationTest, shortRecordRaisesTheArchiveError)
{
    // Stops after the first centre coordinate, 36 of the 52 bytes.
    CArchive in(ByteFixture().f64(30).f64(-15).f64(5).i32(1).f64(1000).bytes());
    CParamsRotation r;
    EXPECT_THROW(r.Serialize(in), platform::CArchiveException);
}

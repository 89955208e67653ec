// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/PlaneGeometry.h"

#include "../ModalHelper.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

// Decimals below 1 are treated as 1: 2.36 gives 2.4 for 0 as well as for -3. Halves move away from
// zero on both sides, 2.25 to 2.3 and -2.25 to -2.3.
TEST(PlaneGeometryTest, RoundToDecimalsRoundsHalfAwayFromZeroToAtLeastOneDecimal)
{
    struct Case {
        double x;
        std::int32_t n;
        double expected;
    } cases[] = {
        {2.25, 1, 2.3},      {-2.25, 1, -2.3},       {2.36, 0, 2.4},      {2.36, -3, 2.4},
        {0.123456, 4, 0.1235}, {-7.77777, 2, -7.78}, {12.3456784, 6, 12.345678}, {0.0, 4, 0.0},
        {-123456789.25, 1, -123456789.3},
        // Beyond the 32-bit range the value is still rounded, not wrapped.
        {5e9, 1, 5e9},       {-3e12, 2, -3e12},
    };
    // The tolerance grows with the value: about 1.2e-7 for -123456789.3, but hardly more than
    // 1e-12 for 2.3.
    for (const Case& c : cases)
        EXPECT_NEAR(RoundToDecimals(c.x, c.n), c.expected, std::abs(c.expected) * 1e-15 + 1e-12)
            << c.x << " to " << c.n;
}

// x points east and y north, so (3, 4) gives the arc tangent of 3/4, 36.87 degrees. Results run
// from 0 up to 360, and a segment without length gives 0.
TEST(PlaneGeometryTest, SegmentAzimuthIsClockwiseFromNorth)
{
    struct Case {
        double x2, y2, azimuth;
    } cases[] = {{1, 1, 45},   {1, -1, 135}, {-1, -1, 225}, {-1, 1, 315}, {0, 5, 0},
                 {0, -5, 180}, {5, 0, 90},   {-5, 0, 270},  {0, 0, 0},    {3, 4, 36.869897645844}};
    for (const Case& c : cases)
        EXPECT_NEAR(SegmentAzimuth(0, 0, c.x2, c.y2), c.azimuth, 1e-9) << c.x2 << ", " << c.y2;
    // The same directions from elsewhere.
    EXPECT_NEAR(SegmentAzimuth(100, 200, 99, 199), 225.0, 1e-9);
    // The tolerance of 0 asks for exactly 0 here.
    EXPECT_NEAR(SegmentAzimuth(-7, 3, -7, 3), 0.0, 0.0);
}

TEST(PlaneGeometryTest, ProjectPointOnSegmentGivesDistanceFootAndSide)
{
    // The code is 0 for a foot on the segment, 1 at the A end and 2 past B. The foot is not held
    // to the segment: (-2, 1) gives foot x -2 and distance 1, not the distance to A. Straight
    // above A, (0, 4) gives 1, while the point B itself gives 0.
    struct Case {
        double px, py;
        int code;
        double distance, fx;
    } cases[] = {{5, 3, 0, 3, 5}, {-2, 1, 1, 1, -2}, {12, 1, 2, 1, 12}, {10, 0, 0, 0, 10}, {0, 4, 1, 4, 0}};
    for (const Case& c : cases) {
        // Starting values that no expected result equals, except the foot's own fields where the
        // case says so, reveal an output left unwritten.
        double d = -1, fx = -1, fy = -1, fz = -1;
        EXPECT_EQ(ProjectPointOnSegment(c.px, c.py, 0, 0, 0, 0, 10, 0, 0, d, fx, fy, fz), c.code) << c.px;
        EXPECT_NEAR(d, c.distance, 1e-9) << c.px;
        EXPECT_NEAR(fx, c.fx, 1e-9) << c.px;
        EXPECT_NEAR(fy, 0.0, 1e-9);
        EXPECT_NEAR(fz, 0.0, 1e-9);
    }
    // No angle: P on A, and A on B.
    double d = -1, fx = -1, fy = -1, fz = -1;
    EXPECT_EQ(ProjectPointOnSegment(1, 2, 3, 1, 2, 3, 5, 5, 5, d, fx, fy, fz), 0);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(fx, 1.0);
    // A and B coincide, so the distance is that to the point itself: differences of 3 and 4 give
    // 5, with code 1.
    EXPECT_EQ(ProjectPointOnSegment(4, 6, 3, 1, 2, 3, 1, 2, 3, d, fx, fy, fz), 1);
    EXPECT_DOUBLE_EQ(d, 5.0);
    EXPECT_EQ(fy, 2.0);
    EXPECT_FALSE(std::isnan(d));
    // On the line, far along: rounding must not make the angle undefined.
    EXPECT_EQ(ProjectPointOnSegment(0.3, 0.3, 0.3, 0, 0, 0, 0.1, 0.1, 0.1, d, fx, fy, fz), 2);
    EXPECT_FALSE(std::isnan(d));
    // The foot lies on the line's extension at 0.3, well past B at 0.1, hence code 2.
    EXPECT_NEAR(fx, 0.3, 1e-12);
}

TEST(PlaneGeometryTest, PolygonPlaneFollowsTheOutlinesTurn)
{
    const std::vector<FPoint3D> square{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
    double plane[4];
    FPoint3D centre;
    PolygonPlane(square.data(), 4, plane, centre);
    // The four numbers are a, b, c, d of ax + by + cz + d = 0. The square runs anticlockwise seen
    // from above, so its normal points up, and z = 5 gives 5 - 5 = 0.
    EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{0, 0, 1, -5}));
    EXPECT_EQ(centre.x, 0.5f);
    EXPECT_EQ(centre.y, 0.5f);
    EXPECT_EQ(centre.z, 5.0f);

    const std::vector<FPoint3D> reversed(square.rbegin(), square.rend());
    PolygonPlane(reversed.data(), 4, plane, centre);
    // Turning the outline round flips all signs: the same plane with its normal pointing down.
    EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{0, 0, -1, 5}));

    // A vertical outline on x = 2.
    const std::vector<FPoint3D> wall{{2, 0, 0}, {2, 3, 0}, {2, 3, 4}, {2, 0, 4}};
    PolygonPlane(wall.data(), 4, plane, centre);
    // The sign is left open here; the next check ties it to the offset so that x = 2 still lies on
    // the plane.
    EXPECT_NEAR(std::abs(plane[0]), 1.0, 1e-12);
    EXPECT_NEAR(plane[0] * 2 + plane[3], 0.0, 1e-12);

    // A straight line and a lone point have no plane: zeros, never NaN.
    const std::vector<FPoint3D> line{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    PolygonPlane(line.data(), 3, plane, centre);
    EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{0, 0, 0, 0}));
    // The centre is the mean of the points and is found even without a plane: 0, 1 and 2 give 1.
    // With no points at all it is zero.
    EXPECT_EQ(centre.x, 1.0f);
    PolygonPlane(line.data(), 0, plane, centre);
    EXPECT_EQ(centre.z, 0.0f);
}

TEST(PlaneGeometryTest, WorldToSectionRotatesIntoTheSectionAndBack)
{
    // One projection is shared by the whole process. Assigning {} makes the next call build it
    // from the angles and centre; later calls use what was built.
    SectionProjection& p = theSectionProjection();
    p = {};
    double u, v, w;
    WorldToSection(3, 4, 5, u, v, w, 1);
    EXPECT_EQ(p.built, 1);
    EXPECT_EQ(u, 3.0);
    EXPECT_EQ(v, 4.0);
    EXPECT_EQ(w, 5.0);

    p = {};
    p.a3 = 90.0; // a vertical section looking north
    WorldToSection(3, 4, 5, u, v, w, 1);
    // The factor is a little above pi/180: 90 degrees is not quite a right angle.
    EXPECT_NEAR(u, 3.0, 1e-8);
    // Looking north, height becomes v and the northing goes into w with its sign turned: (3, 4, 5)
    // gives (3, 5, -4).
    EXPECT_NEAR(v, 5.0, 1e-8);
    EXPECT_NEAR(w, -4.0, 1e-8);
    // Building overwrites the angle in degrees with radians, so a new set-up must assign its
    // angles again after the reset.
    EXPECT_NEAR(p.a3, 90.0 * 0.017453292522222223, 1e-15); // converted in place

    // The section maps' set-up, and back again with the inverse.
    p = {};
    p.a1 = -30.0;
    p.a3 = -45.0 + 90.0;
    p.cx = 100.0;
    p.cy = 200.0;
    p.cz = 50.0;
    WorldToSection(130.0, 210.0, 40.0, u, v, w, 1);
    double x, y, z;
    // The last argument 0 asks for the way back, using the projection built by the call before.
    WorldToSection(u, v, w, x, y, z, 0);
    EXPECT_NEAR(x, 130.0, 1e-9);
    EXPECT_NEAR(y, 210.0, 1e-9);
    EXPECT_NEAR(z, 40.0, 1e-9);

    // A state that is neither to build nor built writes nothing.
    p.built = 7;
    // Marker values: finding them unchanged shows that the call wrote nothing.
    u = v = w = -1.0;
    WorldToSection(1, 2, 3, u, v, w, 1);
    EXPECT_EQ(u, -1.0);
    EXPECT_EQ(w, -1.0);
    // Leaves the shared projection unbuilt for whichever test comes next.
    p = {};
}

// 123.4 with 2 decimals needs 3 digits, the point and 2 decimals, 6 in all. With 0 decimals the
// point still counts, so -5 takes 3; with negative decimals it does not, and -5 takes 2.
TEST(PlaneGeometryTest, NumberPrintWidthCountsSignDigitsPointAndDecimals)
{
    struct Case {
        double value;
        std::int32_t decimals, width;
    } cases[] = {{123.4, 2, 6}, {0.3, 2, 4}, {-5, 0, 3},  {0, 3, 5},     {0.2, 0, 2},
                 {-5, -4, 2},   {9.6, 1, 4}, {99999, 0, 6}, {-0.001, 3, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(NumberPrintWidth(c.value, c.decimals), c.width) << c.value << " / " << c.decimals;
}

TEST(PlaneGeometryTest, ComparisonsSortAscendingForQsort)
{
    std::vector<double> d{3.5, -1.0, 2.0, -1.0, 1e9, 0.0};
    std::qsort(d.data(), d.size(), sizeof(double), CompareDoublesAscending);
    EXPECT_EQ(d, (std::vector<double>{-1.0, -1.0, 0.0, 2.0, 3.5, 1e9}));
    // The extremes matter: a comparison by subtraction would overflow on them. The smallest value
    // is written as a difference because 2147483648 does not fit a 32-bit int.
    std::vector<std::int32_t> i{5, -2147483647 - 1, 2147483647, 0, -3};
    std::qsort(i.data(), i.size(), sizeof(std::int32_t), CompareIntsAscending);
    EXPECT_EQ(i, (std::vector<std::int32_t>{-2147483647 - 1, -3, 0, 5, 2147483647}));
    const double nan = std::numeric_limits<double>::quiet_NaN(), one = 1.0;
    // NaN is neither less nor greater than a number, so both orders report equal.
    EXPECT_EQ(CompareDoublesAscending(&nan, &one), 0);
    EXPECT_EQ(CompareDoublesAscending(&one, &nan), 0);
}

TEST(PlaneGeometryTest, Distance3D)
{
    // Differences of 3, 4 and 12 give the square root of 169, which is 13.
    EXPECT_DOUBLE_EQ(Distance3D(1, 2, 3, 4, 6, 15), 13.0);
    EXPECT_DOUBLE_EQ(Distance3D(-1, -1, -1, -1, -1, -1), 0.0);
}

} // namespace

namespace {

TEST(BrowseForFolderTest, ChoosingSetsTheFolderAndCancelKeepsIt)
{
    const std::filesystem::path chosen = std::filesystem::temp_directory_path() / "quarrix-browse-folder";
    // The folder must exist, since the dialog is to accept it as a directory.
    std::filesystem::create_directories(chosen);
    std::string folder = "/nowhere/kept";
    {
        // Must be in place before BrowseForFolder, which returns only once its dialog is closed.
        ModalAnswerer cancel([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        EXPECT_FALSE(BrowseForFolder("Select Destination Directory", folder));
    }
    EXPECT_EQ(folder, "/nowhere/kept");
    QString title;
    {
        ModalAnswerer choose([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // A failed ASSERT leaves only this lambda, not the test around it.
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
            dialog->setDirectory(QString::fromStdString(chosen.string()));
            dialog->selectFile(QString::fromStdString(chosen.string()));
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        EXPECT_TRUE(BrowseForFolder("Select Destination Directory", folder));
    }
    EXPECT_EQ(title, QStringLiteral("Select Destination Directory"));
    EXPECT_EQ(std::filesystem::path(folder), chosen);
    std::filesystem::remove(chosen);
}

} // namespace

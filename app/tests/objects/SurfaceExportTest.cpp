// SPDX-License-Identifier: GPL-3.0-or-later
// Surface point and grid files against hand-written lines.
#include "../loaders/LoaderFixture.h"

#include "objects/DatasetFile.h"
#include "objects/SurfaceExport.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "project/CParamsRotation.h"
#include "shell/loaders/LoadResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace {

ColumnLayout Layout(std::vector<std::string> names)
{
    ColumnLayout layout(names, 0, 10, 2);
    layout.starts = {1, 11, 21};
    return layout;
}

} // namespace

TEST(SurfaceExport, PointAndGridLines)
{
    SurfaceStd surface;
    surface.points = {CPoint3D(1234.5f, 6789.25f, 100.0f)};
    surface.pointCount = 1;
    const ColumnLayout points = Layout({"X Coordinate", "Y Coordinate", "Elevation"});
    EXPECT_EQ(SurfacePointText(surface, points, nullptr), "   1234.50   6789.25    100.00\n");

    // Rotated point files: the offset from the centre.
    CParamsRotation rotation;
    rotation.SetCentre(DPoint3D(1000.0, 6000.0, 0.0));
    EXPECT_EQ(SurfacePointText(surface, points, &rotation), "    234.50    789.25    100.00\n");

    // Cells without an elevation are left out; indices from the model's
    // smallest index plus one, rows outer.
    surface.grid = {{10.5f, SurfaceStd::kNoElevation}, {SurfaceStd::kNoElevation, 12.0f}};
    ColumnLayout grid = Layout({"IX (Column)", "IY (Row)", "Elevation"});
    grid.widths = {4, 4, 8};
    grid.starts = {1, 5, 9};
    EXPECT_EQ(SurfaceGridText(surface, grid, 3, 7), "   4   8   10.50\n   5   9   12.00\n");

    surface.points[0].x = 1.0e12f;
    EXPECT_THROW(SurfacePointText(surface, points, nullptr), dataset::FieldError);

    // A field as far and as wide as a number holds is past the line: the
    // length of a line does not wrap round into it.
    ColumnLayout far = points;
    far.starts[2] = far.widths[2] = std::numeric_limits<std::int32_t>::max();
    surface.points[0].x = 1.0f;
    EXPECT_THROW(SurfacePointText(surface, far, nullptr), dataset::FieldError);
}

// A large surface is written in parts on threads: the same lines in the
// same order, the progress told, and a value that does not fit fails the
// file with the first such value, as one line after another would.
TEST(SurfaceExport, ManyPointsGiveTheLinesOfOneAfterAnother)
{
    SurfaceStd surface;
    const int n = 200000;
    for (int i = 0; i < n; ++i)
        surface.points.push_back(CPoint3D(1000.0f + static_cast<float>(i % 977), 2000.0f + 0.25f * static_cast<float>(i % 13),
                                          static_cast<float>(i % 101) - 50.0f));
    surface.pointCount = n;
    const ColumnLayout points = Layout({"X Coordinate", "Y Coordinate", "Elevation"});
    std::uint64_t lastDone = 0, total = 0;
    const std::string text = SurfacePointText(surface, points, nullptr, [&](std::uint64_t done, std::uint64_t all) {
        lastDone = std::max(lastDone, done);
        total = all;
    });
    std::string expected;
    for (int i = 0; i < n; ++i) {
        SurfaceStd one;
        one.points = {surface.points[static_cast<std::size_t>(i)]};
        one.pointCount = 1;
        expected += SurfacePointText(one, points, nullptr);
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(total, static_cast<std::uint64_t>(n));
    EXPECT_LE(lastDone, total);

    surface.points[150000].z = 1.0e12f;
    surface.points[190000].y = 2.0e12f;
    try {
        SurfacePointText(surface, points, nullptr);
        ADD_FAILURE() << "a value wider than its field was written";
    } catch (const dataset::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Elevation\""), std::string::npos) << e.what();
    }
}

class SurfaceExportCommandTest : public LoaderTest {
protected:
    // One surface of one point and one grid cell.
    static void OneSurface()
    {
        SurfaceStd surface;
        surface.name = "Topo";
        surface.points = {CPoint3D(1234.5f, 6789.25f, 100.0f)};
        surface.pointCount = 1;
        surface.grid = {{5.0f}};
        theSurfaceSet().surfaces = {surface};
    }
};

TEST_F(SurfaceExportCommandTest, TheGridIsNeverRotatedAndAFailureKeepsTheFile)
{
    OneSurface();
    const std::string target = File("topo.dat", "old\n");
    const auto read = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    SurfaceExportChoice choice;
    choice.gridded = true;
    choice.rotate = true;
    m_ui.surfaceExport = choice;
    m_ui.savePaths = {target};
    ASSERT_EQ(ExportSurfaceDataset(), LoadResult::Loaded);
    EXPECT_EQ(m_ui.rotationDialogs, 0);
    EXPECT_EQ(read().substr(0, 20), "         1         1");
    EXPECT_EQ(theProjectSettings().m_strSurfaceFile, target);

    // A rotation cancelled on a point file: nothing written, nothing said.
    choice.gridded = false;
    m_ui.surfaceExport = choice;
    m_ui.savePaths = {target};
    const std::string before = read();
    EXPECT_EQ(ExportSurfaceDataset(), LoadResult::Cancelled);
    EXPECT_EQ(m_ui.rotationDialogs, 1);
    EXPECT_EQ(read(), before);
    EXPECT_TRUE(m_ui.messages.empty());
}

// An export refused for a field past the line (a surface line ends at
// column 510) leaves the layout as it was, for the next load and export.
TEST_F(SurfaceExportCommandTest, ARefusedExportKeepsTheLayoutAsItWas)
{
    OneSurface();
    const SurfaceSet& set = theSurfaceSet();
    const ColumnLayout points = set.xyzColumns, grid = set.gridColumns;
    const std::string target = File("topo.dat", "old\n");
    for (const bool gridded : {false, true}) {
        SCOPED_TRACE(gridded ? "grid" : "points");
        m_ui.messages.clear();
        SurfaceExportChoice choice;
        choice.gridded = gridded;
        m_ui.surfaceExport = choice;
        ColumnLayout page = gridded ? grid : points;
        page.starts[2] = 506;
        page.widths[2] = 6;
        m_ui.exportPage = page;
        m_ui.savePaths = {target};
        EXPECT_EQ(ExportSurfaceDataset(), LoadResult::Failed);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first,
                  "Error in exporting Surfaces\nField \"Elevation\" (column 506, width 6) reaches past column 510.");
        EXPECT_EQ(set.xyzColumns, points);
        EXPECT_EQ(set.gridColumns, grid);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Surface point and grid files against hand-written lines.
#include "../loaders/LoaderFixture.h"

#include "objects/DatasetFile.h"
#include "objects/SurfaceExport.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "shell/CParamsRotation.h"
#include "shell/loaders/LoadResult.h"

#include <gtest/gtest.h>

#include <fstream>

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
}

class SurfaceExportCommandTest : public LoaderTest {};

TEST_F(SurfaceExportCommandTest, TheGridIsNeverRotatedAndAFailureKeepsTheFile)
{
    SurfaceSet& set = theSurfaceSet();
    SurfaceStd surface;
    surface.name = "Topo";
    surface.points = {CPoint3D(1234.5f, 6789.25f, 100.0f)};
    surface.pointCount = 1;
    surface.grid = {{5.0f}};
    set.surfaces = {surface};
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

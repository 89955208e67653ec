// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "../ModalHelper.h"

#include "view/SliceBarActions.h"

#include "shell/CBinVisDialog.h"

#include <QListWidget>

namespace {

// Blocks of 10 x 20 x 5 whose first centre is (100, 200, 300); zoom extents
// 100 by 200 by 25.
class SliceBarActionsTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        // The last indexes 9, 9 and 4 give 10 columns, 10 rows and 5 benches.
        ASSERT_TRUE(model.SetUpGrid(10, 20, 5, 100, 200, 300, 0, 0, 0, 9, 9, 4));
        CProjectSettings& ps = theProjectSettings();
        ps.m_ptOrigin = {150.0, 250.0, 310.0};
        // The outer faces of the grid, half a block beyond the first and last centres. In X that
        // is 100 - 5 = 95 and 190 + 5 = 195.
        ps.m_ptZoomMin = {95.0, 190.0, 297.5};
        ps.m_ptZoomMax = {195.0, 390.0, 322.5};
    }
    ProcessBlockModelGuard modelGuard;
    BlockModel& model = theBlockModel();
};

} // namespace

TEST_F(SliceBarActionsTest, PlaneButtonPutsTheSectionThroughTheBlockCentresOfTheSlice)
{
    struct Case {
        int plane, number;
        const char* planeText;
        // Slice numbers count from 1: number 3 in plan is 300 + 2 * 5 = 310 and number 2 in XZ is
        // 200 + 1 * 20 = 220. The other two anchor coordinates come from the project origin. The
        // corridor is half a block to each side, and the view size is the zoom extents along the
        // plane, without a margin.
        float x, y, z, azimuth, dip, corridor, width, height;
    } cases[] = {
        {0, 3, "XY Plane [Plan]", 150, 250, 310, 0, -90, 2.5f, 100, 200},
        {1, 2, "XZ Plane [E-W]", 150, 220, 310, 0, 0, 10, 100, 25},
        {2, 1, "YZ Plane [N-S]", 100, 250, 310, 270, 0, 5, 200, 25},
    };
    for (const Case& c : cases) {
        CSection s;
        ASSERT_TRUE(PlaneSection(c.plane, c.number, c.planeText, std::to_string(c.number), s));
        EXPECT_EQ(s.name, std::string(c.planeText) + "-level-" + std::to_string(c.number));
        EXPECT_EQ(s.anchorX, c.x) << c.plane;
        EXPECT_EQ(s.anchorY, c.y) << c.plane;
        EXPECT_EQ(s.anchorZ, c.z) << c.plane;
        EXPECT_EQ(s.viewCentreZ, c.z) << c.plane;
        EXPECT_EQ(s.azimuth, c.azimuth) << c.plane;
        EXPECT_EQ(s.dip, c.dip) << c.plane;
        EXPECT_EQ(s.corridorMinus, c.corridor) << c.plane;
        EXPECT_EQ(s.corridorPlus, c.corridor) << c.plane;
        EXPECT_EQ(s.viewWidth, c.width) << c.plane;
        EXPECT_EQ(s.viewHeight, c.height) << c.plane;
    }
    // Benches counting down keep a slab of positive thickness.
    model.blockSizeZ = -5.0;
    CSection s;
    ASSERT_TRUE(PlaneSection(0, 2, "XY", "2", s));
    // 300 + (2 - 1) * -5 = 295, so the slice goes down with the benches, while the corridor takes
    // half the size without its sign.
    EXPECT_EQ(s.anchorZ, 295.0f);
    EXPECT_EQ(s.corridorPlus, 2.5f);

    // The button: the section kept for undo, the camera on the new plane.
    theSectionSet().currentSection.name = "before";
    // Unlike PlaneSection, which only fills the section handed to it, this makes the section
    // current and moves the camera.
    ShowPlaneSection(1, "XZ Plane [E-W]", "2");
    EXPECT_EQ(theSectionSet().currentSection.name, "XZ Plane [E-W]-level-2");
    ASSERT_EQ(theSectionSet().undoTop, 0);
    EXPECT_EQ(theSectionSet().undoStack.back().name, "before");
    // The camera works relative to the project origin: 220 - 250 = -30.
    EXPECT_NEAR(scene().cameraOf("?Picture").target.y, -30.0, 1e-4);

    // Without a block model there is no slice.
    model.gridDefined = 0;
    EXPECT_FALSE(PlaneSection(0, 1, "XY", "1", s));
    ShowPlaneSection(0, "XY", "1");
    // The failed request must leave the current section as the last successful one set it.
    EXPECT_EQ(theSectionSet().currentSection.name, "XZ Plane [E-W]-level-2");
}

TEST_F(SliceBarActionsTest, ChosenSectionIsShownFittedToTheVisibleExtents)
{
    CSectionSet& sections = theSectionSet();
    CSection plan;
    plan.name = "PLAN";
    plan.anchorX = 150.0f;
    plan.anchorY = 250.0f;
    plan.anchorZ = 310.0f;
    sections.AddSection(plan);
    sections.currentSection.name = "before";
    EXPECT_FALSE(ShowNamedSection("plan")); // names match exactly
    EXPECT_EQ(sections.currentSection.name, "before");
    ASSERT_TRUE(ShowNamedSection("PLAN"));
    EXPECT_EQ(sections.currentSection.name, "PLAN");
    EXPECT_EQ(sections.undoStack.back().name, "before");
    // The extents of 100 by 200 get a margin of 5 percent: 105 by 210.
    EXPECT_NEAR(sections.currentSection.viewWidth, 105.0, 1e-3);
    EXPECT_NEAR(sections.currentSection.viewHeight, 210.0, 1e-3);
    // The view is centred on the extents, (95 + 195) / 2 = 145 and (190 + 390) / 2 = 290, not on
    // the section's anchor at (150, 250).
    EXPECT_NEAR(sections.currentSection.viewCentreX, 145.0, 1e-3);
    EXPECT_NEAR(sections.currentSection.viewCentreY, 290.0, 1e-3);
}

TEST_F(SliceBarActionsTest, BinVisibilityChangesTheSceneOnlyOnOk)
{
    ViewSettings& v = view();
    // Looks at the scene and not at the settings, so the test can tell whether a change really
    // reached the segments.
    auto markersShown = [this](int bin) {
        const scene::DrawEntry* e = entry(view().compositeBinKeys[static_cast<std::size_t>(bin)]);
        return e && e->attributes.visible(scene::GeometryClass::Markers);
    };
    v.ApplyBinVisibility();
    ASSERT_TRUE(markersShown(0));
    // Cancel: nothing changes, though every bin was moved to the hidden list.
    {
        // The answerer must exist before the dialog opens, because RunBinVisibility does not
        // return until the dialog is closed. Its scope ends before the next dialog needs another
        // answer.
        ModalAnswerer answer([](QWidget* w) {
            auto* dialog = dynamic_cast<CBinVisDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->OnHideAll();
            dialog->reject();
        });
        EXPECT_FALSE(RunBinVisibility(nullptr));
    }
    EXPECT_EQ(v.binVisibility[0][0], 1);
    EXPECT_TRUE(markersShown(0));
    // OK with the first bin hidden.
    {
        ModalAnswerer answer([](QWidget* w) {
            auto* dialog = dynamic_cast<CBinVisDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // OnHide works on the selected row, so the row is chosen first. Row 0 is bin 0.
            dialog->visibleList()->setCurrentRow(0);
            dialog->OnHide();
            dialog->accept();
        });
        EXPECT_TRUE(RunBinVisibility(nullptr));
    }
    EXPECT_EQ(v.binVisibility[0][0], 0);
    // The neighbouring bin shows that only the selected row was moved.
    EXPECT_EQ(v.binVisibility[0][1], 1);
    EXPECT_FALSE(markersShown(0));
    EXPECT_TRUE(markersShown(1));
}

TEST_F(SliceBarActionsTest, SliceNumbersSpanTheVisibleExtentsOnThePlanesAxis)
{
    // Visible columns 2..7, rows 1..9, benches 0..3 of the 10 x 10 x 5 grid.
    model.visibleMinIndexX = 2;
    model.visibleMaxIndexX = 7;
    model.visibleMinIndexY = 1;
    model.visibleMaxIndexY = 9;
    model.visibleMinIndexZ = 0;
    model.visibleMaxIndexZ = 3;
    struct Case {
        int plane;
        bool offered;
        // The range comes back as the model's own indexes, counted from 0: benches for plane 0,
        // rows for plane 1 and columns for plane 2.
        int low, high;
    } cases[] = {{0, true, 0, 3}, {1, true, 1, 9}, {2, true, 2, 7}, {-1, false, -5, -5}, {3, false, -5, -5}};
    for (const Case& c : cases) {
        // -5 is no possible index, so finding it afterwards proves that a refused plane leaves
        // both outputs untouched.
        int low = -5, high = -5;
        EXPECT_EQ(SliceIndexRange(c.plane, low, high), c.offered) << c.plane;
        EXPECT_EQ(low, c.low) << c.plane;
        EXPECT_EQ(high, c.high) << c.plane;
    }
    model.gridDefined = 0;
    int low = -5, high = -5;
    // Without a grid even a valid plane offers no range.
    EXPECT_FALSE(SliceIndexRange(0, low, high));
}

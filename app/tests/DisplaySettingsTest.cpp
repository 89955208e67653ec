// SPDX-License-Identifier: GPL-3.0-or-later
// "Display Settings" and its pages: the colour tables, what the view shows,
// the project and block extents and the reference grid; with the reference
// grid toggle of the View menu.
#include "ModalHelper.h"
#include "model/RecordChecks.h"
#include "view/ViewSceneFixture.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CReferenceGridPage.h"
#include "shell/CommandIds.h"
#include "shell/options/COptionsDisplayPage.h"
#include "shell/options/COptionsModelExtents.h"
#include "shell/options/COptionsProjectExtentsPage.h"
#include "shell/options/COptionsSearchTable.h"
#include "shell/options/CReferenceGridSheetPage.h"

#include "model/ModelSources.h"
#include "platform/ClassicFormat.h"
#include "propsheet/CPropertySheet.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace CommandIds;

namespace {

// A project of the loaded variable "Au" over a block grid of 50 columns, 4
// rows and 2 benches with every block stored, the scene built, table 0 bin 0
// colouring Au from 0 to 100.
class DisplaySettingsTest : public ViewSceneTest {
protected:
    // The assertions in here are fatal ones, so googletest skips the test body when the grid or
    // one of its blocks cannot be set up, and no test goes on with half a model.
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        InstallModelSources();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_nColourTable = 0;
        ps.m_ptMin = {0.0, 0.0, 0.0};
        ps.m_ptMax = {1000.0, 600.0, 100.0};
        ps.m_ptZoomMin = {100.0, 100.0, 10.0};
        ps.m_ptZoomMax = {900.0, 500.0, 90.0};
        BlockModel& blocks = theBlockModel();
        defineVariables(blocks, {{"Au"}, {0.0}, {-1.0}, {}, {}});
        // Columns 0 to 49, rows 0 to 3 and benches 0 to 1 make 400 blocks. The first column is
        // centred at 5 and the step is 10, so the last one is centred at 5 + 49 * 10 = 495, which
        // the "Block Extents" test reads back from the page.
        ASSERT_TRUE(blocks.SetUpGrid(10, 10, 5, 5, 5, 2.5, 0, 0, 0, 49, 3, 1));
        // The values n % 50 run from 0 to 49 and so lie inside bin 0's range of 0 to 100. That
        // lets a test expect the number of drawn blocks to equal the number of stored ones.
        for (std::int64_t n = 0; n < blocks.BlockCount(); ++n)
            ASSERT_TRUE(blocks.PutBlock(n, numberedBlock(blocks, static_cast<float>(n % 50))));
        ps.m_bBlocksLoaded = 1;
        ColorBin& bin = theColorTable().Bin(0, 0);
        bin.SetVariableName("Au");
        bin.m_dLow = 0.0;
        bin.m_dHigh = 100.0;
        bin.m_red = 255;
        // Cleared last, after the records are filled, so that a later IsModified() speaks of what
        // the sheet did and not of this preparation.
        doc.SetModifiedFlag(false);
    }

    // Runs the command; the action answers the shown sheet.
    void Run(const std::function<bool(propsheet::CPropertySheet&)>& action)
    {
        // The hook takes the place of a user at the sheet: its result tells the document whether
        // the sheet was left with OK. Actions return what pressOk() gave, or false after
        // pressCancel(). The lambda refers to this call's action, so each Run installs its own
        // hook before issuing the command.
        doc.m_runDisplaySettings = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            EXPECT_EQ(sheet.GetTitle(), "Display Settings");
            return action(sheet);
        };
        doc.OnDisplaySettings();
    }
    // Finds the page by its type and not by its index, because the indexes shift when "Block
    // Extents" is absent. The page is also made the active one, as if the user had clicked its
    // tab.
    template <typename Page>
    static Page& Show(propsheet::CPropertySheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* p = dynamic_cast<Page*>(sheet.GetPage(i))) {
                EXPECT_TRUE(sheet.SetActivePage(i));
                return *p;
            }
        // The function returns a reference and so has no null to hand back. The exception ends the
        // test at once instead of letting it run on without a page.
        throw std::logic_error("no such page");
    }
    // Every record the sheet may change, in one text.
    static std::string Records()
    {
        // A test takes this text before and after a sheet and compares the two, so a change in one
        // of the four records shows up without naming its fields. A new record that the sheet can
        // write must be added here, or the cancel test will not notice it.
        return storedBytes(theColorTable()) + "|" + storedBytes(theViewSettings()) + "|"
               + storedBytes(theProjectSettings()) + "|" + storedBytes(theBlockModel());
    }
    // Block items drawn in the bins.
    static std::size_t DrawnBlocks() { return BlockBins().size(); }
    // Empties the bin segments so that DrawnBlocks() starts from zero. Blocks found there
    // afterwards must have been drawn by the command that ran in between; without the flush, old
    // items would pass for new ones.
    static void FlushBlockBins()
    {
        for (const std::int32_t key : view().blockBinKeys)
            view().FlushSegment(key);
    }

    // Members are constructed in this order and destroyed in reverse, so the guard is in place
    // before the document exists and outlives it.
    ProcessBlockModelGuard blockGuard;
    CQuarrixDoc doc;
};

// Keeps the captions in page order, so comparing the result checks the order of the tabs as well
// as their presence.
std::vector<std::string> Captions(const propsheet::CPropertySheet& sheet)
{
    std::vector<std::string> out;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        out.push_back(sheet.GetPage(i)->caption());
    return out;
}

} // namespace

TEST_F(DisplaySettingsTest, PagesFollowTheBlockGrid)
{
    const std::vector<std::string> all{"Search Table", "Display", "Project Extents", "Block Extents", "Reference Grid"};
    Run([&](propsheet::CPropertySheet& sheet) {
        EXPECT_EQ(Captions(sheet), all);
        sheet.pressCancel();
        return false;
    });
    // Without a defined grid there are no block ranges to show, so one page drops out and the
    // other four keep their order.
    theBlockModel().gridDefined = 0;
    Run([&](propsheet::CPropertySheet& sheet) {
        EXPECT_EQ(Captions(sheet),
                  (std::vector<std::string>{"Search Table", "Display", "Project Extents", "Reference Grid"}));
        sheet.pressCancel();
        return false;
    });
}

// Each of the five pages gets at least one edit it would accept, so it is the cancel that keeps
// the records unchanged and not a refused value. The "Use Current Extents" button is left out on
// purpose of this rule: it writes at once, as the zoom extents test shows.
TEST_F(DisplaySettingsTest, CancelAfterEditsOnEveryPageChangesNoRecord)
{
    const std::string before = Records();
    Run([](propsheet::CPropertySheet& sheet) {
        auto& search = Show<COptionsSearchTable>(sheet);
        search.m_bins->setCurrentRow(0);
        search.OnExpand();
        search.OnNextTable();
        search.m_name->setText("Gold");
        // QLineEdit::setText() does not emit editingFinished or textEdited, which come from user
        // input. The tests therefore call the page's edit handler themselves after setting a text,
        // here and on the extents pages.
        search.OnTableNameEdited();
        auto& display = Show<COptionsDisplayPage>(sheet);
        display.m_checkBoxes[COptionsDisplayPage::Blocks]->setChecked(false);
        display.m_modeButtons[COptionsDisplayPage::PolygonXZ]->setChecked(true);
        auto& project = Show<COptionsProjectExtentsPage>(sheet);
        // 950 lies above the stored zoom minimum of 100 and below the project's maximum of 1000,
        // so the page takes it.
        project.m_zoomMax[0]->setText("950");
        project.OnZoomEdited(0, true);
        auto& model = Show<COptionsModelExtents>(sheet);
        model.m_visibleMax[0]->setText("20");
        model.OnVisibleEdited(0, true);
        auto& grid = Show<CReferenceGridSheetPage>(sheet);
        grid.grid()->axisCheck(1)->setChecked(true);
        sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc.IsModified());
}

// For each mode the test picks the button, presses OK and then checks three things: the stored
// number, the visibility options of the blocks segment, and that all blocks were drawn again.
TEST_F(DisplaySettingsTest, ANewBlockDisplayModeGivesTheBlocksItsShapeAndDrawsThemAnew)
{
    const struct {
        int button;
        std::int32_t mode;
        const char* options;
    } cases[] = {
        {COptionsDisplayPage::Marker, 1, "polygons=off, markers=on"},
        {COptionsDisplayPage::Shaded, 2, "cutting planes=on, polygons=on, markers=off"},
        {COptionsDisplayPage::Wireframe, 3, "cutting planes=on, polygons=on, faces=off, markers=off"},
        {COptionsDisplayPage::PolygonXY, 4, "polygons=on, markers=off"},
        {COptionsDisplayPage::PolygonXZ, 5, "polygons=on, markers=off"},
        {COptionsDisplayPage::PolygonYZ, 6, "polygons=on, markers=off"},
    };
    for (const auto& c : cases) {
        // Starts from another mode than the one under test, since choosing the mode already stored
        // would be no change. Mode 1 starts from 2, the others start from 1.
        view().blockDisplayMode = c.mode == 1 ? 2 : 1;
        FlushBlockBins();
        Run([&c](propsheet::CPropertySheet& sheet) {
            Show<COptionsDisplayPage>(sheet).m_modeButtons[static_cast<std::size_t>(c.button)]->setChecked(true);
            return sheet.pressOk();
        });
        EXPECT_EQ(view().blockDisplayMode, c.mode);
        const Visibility shown = ownVisibility(view().blocksSegmentKey);
        // Laying the expected options over the segment's own visibility must leave it as it was,
        // which means they are already in force. Options not named in the case are not judged.
        EXPECT_EQ(withOptions(shown, c.options), shown) << c.mode;
        EXPECT_EQ(DrawnBlocks(), static_cast<std::size_t>(theBlockModel().BlockCount())) << c.mode;
        EXPECT_TRUE(doc.IsModified());
    }
}

// OK does two costly things only when asked for: drawing the blocks again and fitting the view.
// Each case makes one kind of edit and states which of the two must follow; looking at pages
// without editing causes neither.
TEST_F(DisplaySettingsTest, OnlyChangedMarksReprocessAndRefit)
{
    const struct {
        const char* name;
        std::function<void(propsheet::CPropertySheet&)> edit;
        bool reprocessed, refitted;
    } cases[] = {
        {"nothing", [](propsheet::CPropertySheet&) {}, false, false},
        {"pages only looked at",
         [](propsheet::CPropertySheet& sheet) {
             Show<COptionsDisplayPage>(sheet);
             Show<COptionsProjectExtentsPage>(sheet);
             Show<COptionsModelExtents>(sheet);
         },
         false, false},
        {"a bin selected",
         [](propsheet::CPropertySheet& sheet) { Show<COptionsSearchTable>(sheet).m_bins->setCurrentRow(3); }, true,
         false},
        {"a visible range",
         [](propsheet::CPropertySheet& sheet) {
             auto& model = Show<COptionsModelExtents>(sheet);
             model.m_visibleMin[1]->setText("2");
             model.OnVisibleEdited(1, false);
         },
         true, false},
        {"a zoom extent",
         [](propsheet::CPropertySheet& sheet) {
             auto& project = Show<COptionsProjectExtentsPage>(sheet);
             project.m_zoomMin[1]->setText("50");
             project.OnZoomEdited(1, false);
         },
         false, true},
    };
    for (const auto& c : cases) {
        // Both traces are wiped before each case: empty bins show whether the blocks were drawn
        // again, and a default section shows whether the view was fitted. The project records are
        // not reset, so the edits of earlier cases remain in place for the later ones.
        FlushBlockBins();
        theSectionSet().currentSection = CSection{};
        Run([&c](propsheet::CPropertySheet& sheet) {
            c.edit(sheet);
            return sheet.pressOk();
        });
        EXPECT_EQ(DrawnBlocks() > 0, c.reprocessed) << c.name;
        // Fitted to what the project shows: the view's field is set.
        EXPECT_EQ(theSectionSet().currentSection.viewWidth != CSection{}.viewWidth, c.refitted) << c.name;
    }
    // The page counts rows from 1 and the model from 0, so the typed "2" is stored as index 1.
    EXPECT_EQ(theBlockModel().visibleMinIndexY, 1);
    EXPECT_DOUBLE_EQ(theProjectSettings().m_ptZoomMin[1], 50.0);
}

TEST_F(DisplaySettingsTest, ReferenceGridValuesGoBackAfterOkAndTheGridIsDrawn)
{
    Run([](propsheet::CPropertySheet& sheet) {
        auto& grid = Show<CReferenceGridSheetPage>(sheet);
        grid.grid()->sizeEdit(0)->setText("25");
        grid.grid()->axisCheck(2)->setChecked(true);
        return sheet.pressOk();
    });
    EXPECT_EQ(theProjectSettings().m_fGridSize[0], 25.0f);
    EXPECT_EQ(theProjectSettings().m_bGridAxis[2], 1);
    // A refused size keeps the page.
    ModalAnswerer answers;
    Run([](propsheet::CPropertySheet& sheet) {
        Show<CReferenceGridSheetPage>(sheet).grid()->sizeEdit(1)->setText("0");
        // A grid size of 0 makes pressOk() return false and leaves the sheet open, so the action
        // still has to cancel it.
        EXPECT_FALSE(sheet.pressOk());
        sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(answers.messages.size(), 1);
}

TEST_F(DisplaySettingsTest, DisplayGridTogglesTheReferenceGrid)
{
    CProjectSettings& ps = theProjectSettings();
    // The command is enabled only while the origin is set, as the end of this test shows by
    // clearing the flag.
    ps.m_bOriginSet = 1;
    ps.m_fGridSize = {100.0f, 100.0f, 50.0f};
    view().FitViewToProjectExtents();
    CMainFrame frame(&doc);
    QAction* command = frame.action(ID_DISPLAY_GRID);
    ASSERT_NE(command, nullptr);
    // Looks the segment up anew at each call, so the count is taken from the scene as it stands
    // after the toggle.
    auto lines = [] { return SceneItems(theScene().findSegment("?Univers/grid")).size(); };
    const struct {
        std::int32_t shown;
        std::array<std::int32_t, 3> axes;
        std::int32_t shownAfter;
        // Hiding the grid leaves the chosen axes alone, as the first case shows. Showing it with
        // no axis chosen turns all three on, since otherwise nothing would be drawn; with some
        // chosen, as in {1, 1, 0}, the choice is kept.
        std::array<std::int32_t, 3> axesAfter;
    } cases[] = {
        {1, {1, 0, 0}, 0, {1, 0, 0}},
        {0, {0, 0, 0}, 1, {1, 1, 1}},
        {0, {1, 1, 0}, 1, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        ps.m_bGridShown = c.shown;
        ps.m_bGridAxis = c.axes;
        // The settings were written directly, so the scene and the menu mark are brought into line
        // with them before the command is tried.
        view().UpdateReferenceGrid();
        frame.UpdateCommandUI();
        ASSERT_TRUE(command->isEnabled());
        EXPECT_EQ(command->isChecked(), c.shown == 1);
        command->trigger();
        EXPECT_EQ(ps.m_bGridShown, c.shownAfter);
        EXPECT_EQ(ps.m_bGridAxis, c.axesAfter);
        EXPECT_EQ(lines() > 0, c.shownAfter == 1);
        // Triggering a checkable QAction flips its mark by itself. Updating the command state
        // first makes the check below compare the mark with the stored setting.
        frame.UpdateCommandUI();
        EXPECT_EQ(command->isChecked(), c.shownAfter == 1);
    }
    ps.m_bOriginSet = 0;
    frame.UpdateCommandUI();
    EXPECT_FALSE(command->isEnabled());
}

// ---- "Display" ----------------------------------------------------------------

TEST_F(DisplaySettingsTest, DisplayPageShowsTheStoredModeAndHidesWhatATwoDimensionalModelLacks)
{
    // The page reads from two records: the mode and the surfaces switch from the view settings,
    // the full block query from the project settings. OK must write each one back to its own
    // record.
    view().blockDisplayMode = 3;
    view().surfacesVisible = 0;
    theProjectSettings().m_bFullBlockQuery = 1;
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsDisplayPage>(sheet);
        EXPECT_EQ(page.m_modes->checkedButton()->text(), QStringLiteral("Wireframe Block"));
        EXPECT_EQ(page.m_modes->checkedButton()->objectName(), QStringLiteral("1178"));
        EXPECT_FALSE(page.m_checkBoxes[COptionsDisplayPage::Surfaces]->isChecked());
        EXPECT_TRUE(page.m_checkBoxes[COptionsDisplayPage::FullBlockQuery]->isChecked());
        page.m_checkBoxes[COptionsDisplayPage::Figures]->setChecked(false);
        page.m_checkBoxes[COptionsDisplayPage::FullBlockQuery]->setChecked(false);
        return sheet.pressOk();
    });
    EXPECT_EQ(view().figuresVisible, 0);
    EXPECT_EQ(theProjectSettings().m_bFullBlockQuery, 0);
    EXPECT_EQ(view().blockDisplayMode, 3);

    theProjectSettings().m_nModelType = 1;
    // Mode 5 belongs to a button that a two-dimensional model hides. OK must still leave the
    // stored 5 alone and not replace it with a mode whose button can be seen.
    view().blockDisplayMode = 5;
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsDisplayPage>(sheet);
        for (int hidden : {COptionsDisplayPage::Shaded, COptionsDisplayPage::Wireframe,
                           COptionsDisplayPage::PolygonXZ, COptionsDisplayPage::PolygonYZ})
            EXPECT_TRUE(page.m_modeButtons[static_cast<std::size_t>(hidden)]->isHidden()) << hidden;
        EXPECT_TRUE(page.m_checkBoxes[COptionsDisplayPage::Surfaces]->isHidden());
        EXPECT_FALSE(page.m_modeButtons[COptionsDisplayPage::PolygonXY]->isHidden());
        return sheet.pressOk();
    });
    EXPECT_EQ(view().blockDisplayMode, 5);
    EXPECT_EQ(view().surfacesVisible, 0);
}

// ---- "Block Extents" and "Project Extents" -------------------------------------

TEST_F(DisplaySettingsTest, VisibleRangesStayInsideTheModel)
{
    const struct {
        bool maximum;
        const char* typed;
        const char* shown;
    } cases[] = {{false, "0", "1"}, {true, "60", "50"}, {false, "7", "7"}, {true, "-3", "1"}};
    for (const auto& c : cases) {
        Run([&c](propsheet::CPropertySheet& sheet) {
            auto& page = Show<COptionsModelExtents>(sheet);
            // The field shows the coordinate of the block's centre followed by its number counted
            // from 1.
            EXPECT_EQ(page.m_minimum[0]->text(), QStringLiteral("5.00 (1)"));
            EXPECT_EQ(page.m_maximum[0]->text(), QStringLiteral("495.00 (50)"));
            QLineEdit* edit = c.maximum ? page.m_visibleMax[0] : page.m_visibleMin[0];
            edit->setText(QString::fromLatin1(c.typed));
            page.OnVisibleEdited(0, c.maximum);
            EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
            EXPECT_TRUE(page.m_bChanged);
            return sheet.pressOk();
        });
        const BlockModel& m = theBlockModel();
        // The stored index counts from 0, hence the + 1; a shown "50" stands for index 49.
        EXPECT_EQ((c.maximum ? m.visibleMaxIndexX : m.visibleMinIndexX) + 1, std::atoi(c.shown)) << c.typed;
    }
}

// A zoom minimum must stay below its maximum. An entry that breaks this puts the stored value of
// that end back and leaves the other end as it was.
TEST_F(DisplaySettingsTest, ZoomExtentsKeepARangeAndUseCurrentExtentsStandsAtOnce)
{
    const struct {
        bool maximum;
        const char* typed;
        double zoomMin, zoomMax;
    } cases[] = {
        {false, "900", 100.0, 900.0}, // minimum equal to the maximum: back to the stored minimum
        {true, "100", 100.0, 900.0},
        {false, "950", 100.0, 900.0},
        {false, "200", 200.0, 900.0},
        {true, "800", 100.0, 800.0},
    };
    for (const auto& c : cases) {
        Run([&c](propsheet::CPropertySheet& sheet) {
            auto& page = Show<COptionsProjectExtentsPage>(sheet);
            QLineEdit* edit = c.maximum ? page.m_zoomMax[0] : page.m_zoomMin[0];
            edit->setText(QString::fromLatin1(c.typed));
            page.OnZoomEdited(0, c.maximum);
            EXPECT_DOUBLE_EQ(page.m_dZoomMin[0], c.zoomMin) << c.typed;
            EXPECT_DOUBLE_EQ(page.m_dZoomMax[0], c.zoomMax) << c.typed;
            // Cancelling keeps the edit out of the project settings, so each case starts again
            // from 100 to 900.
            sheet.pressCancel();
            return false;
        });
    }
    // Here the sheet is cancelled after the button was clicked, yet the zoom extents below equal
    // the project's full extents: the button writes to the settings straight away.
    Run([](propsheet::CPropertySheet& sheet) {
        Show<COptionsProjectExtentsPage>(sheet).m_useCurrent->click();
        sheet.pressCancel();
        return false;
    });
    const CProjectSettings& ps = theProjectSettings();
    EXPECT_EQ(ps.m_ptZoomMin, ps.m_ptMin);
    EXPECT_EQ(ps.m_ptZoomMax, ps.m_ptMax);
}

// Only the third coordinate goes: its five fields and its labels are hidden on both extents pages.
// The check of index 1 on each page makes sure that the second coordinate stays.
TEST_F(DisplaySettingsTest, ATwoDimensionalModelShowsNoElevation)
{
    theProjectSettings().m_nModelType = 1;
    Run([](propsheet::CPropertySheet& sheet) {
        auto& project = Show<COptionsProjectExtentsPage>(sheet);
        for (QLineEdit* e : {project.m_origin[2], project.m_min[2], project.m_max[2], project.m_zoomMin[2],
                             project.m_zoomMax[2]})
            EXPECT_TRUE(e->isHidden());
        for (QLabel* l : project.m_elevationLabels)
            EXPECT_TRUE(l->isHidden());
        EXPECT_FALSE(project.m_zoomMin[1]->isHidden());
        auto& model = Show<COptionsModelExtents>(sheet);
        for (QLineEdit* e : {model.m_origin[2], model.m_minimum[2], model.m_maximum[2], model.m_visibleMin[2],
                             model.m_visibleMax[2]})
            EXPECT_TRUE(e->isHidden());
        for (QLabel* l : model.m_benchLabels)
            EXPECT_TRUE(l->isHidden());
        EXPECT_FALSE(model.m_visibleMin[1]->isHidden());
        sheet.pressCancel();
        return false;
    });
}

// ---- "Search Table" -------------------------------------------------------------

TEST_F(DisplaySettingsTest, ExpandSpreadsABinOverTheTableWithTheColourRamp)
{
    ColorBin& first = theColorTable().Bin(0, 0);
    first.m_dHigh = 25.0;
    first.m_strDescription = "x";
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        EXPECT_EQ(page.m_bins->item(0)->text(), QStringLiteral(" 0.000 <= Au < 25.000"));
        // Bin 0 runs from 0 to 25, so its range is split into 25 steps of (25 - 0) / 25 = 1. Bin k
        // gets k to k + 1, and the last bin gets 24 to 25.001.
        page.OnExpand();
        EXPECT_EQ(page.m_bins->item(24)->text(), QStringLiteral(" 24.000 <= Au < 25.001"));
        return sheet.pressOk();
    });
    // Entry k holds the red, green and blue expected in bin k after the expansion.
    const std::uint8_t ramp[25][3] = {
        {0, 0, 250},   {0, 50, 250},   {0, 100, 250},  {0, 150, 250},  {0, 200, 250},
        {0, 230, 250}, {0, 230, 200},  {0, 230, 150},  {0, 230, 100},  {0, 230, 50},
        {0, 255, 0},   {50, 255, 0},   {100, 255, 0},  {150, 255, 0},  {200, 255, 0},
        {250, 250, 0}, {250, 200, 0},  {250, 150, 0},  {250, 100, 0},  {250, 50, 0},
        {250, 0, 0},   {250, 0, 50},   {250, 0, 100},  {250, 0, 150},  {250, 0, 200},
    };
    for (int k = 0; k < 25; ++k) {
        const ColorBin& b = theColorTable().Bin(0, k);
        EXPECT_DOUBLE_EQ(b.m_dLow, k) << k;
        // A bin excludes its upper limit, so a value of exactly 25 would match no bin if the last
        // one ended there. The extra 0.001 takes it in.
        EXPECT_NEAR(b.m_dHigh, k == 24 ? 25.001 : k + 1, 1e-12) << k;
        EXPECT_EQ(b.GetVariableName(), "Au") << k;
        // The description "x" of the bin that was expanded is cleared too, while its variable is
        // copied to all 25 bins.
        EXPECT_EQ(b.m_strDescription, "") << k;
        EXPECT_EQ((std::array<int, 3>{b.m_red, b.m_green, b.m_blue}),
                  (std::array<int, 3>{ramp[k][0], ramp[k][1], ramp[k][2]}))
            << k;
    }
    // Equal limits: only the mark.
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        page.m_bins->setCurrentRow(5);
        page.m_minimum->setText("4");
        page.m_maximum->setText("4");
        // Moves the typed limits into the page's table. It has to come before the copy is taken,
        // or the comparison would not hold the equal limits.
        page.StoreBin();
        const CColorTable before = page.m_table;
        page.OnExpand();
        EXPECT_EQ(storedBytes(page.m_table), storedBytes(const_cast<CColorTable&>(before)));
        EXPECT_TRUE(page.m_bChanged);
        sheet.pressCancel();
        return false;
    });
}

// Follows one bin through the page: stepping between tables, a variable the model does not have,
// the choice of a known one and a new colour. After OK the bin, the current table and the scene's
// colours must agree.
TEST_F(DisplaySettingsTest, TablesStepRoundAndABinTakesTheChosenVariable)
{
    // Table 9 is the last one: the next after it is 0 and the one before 0 is 9.
    theProjectSettings().m_nColourTable = 9;
    theColorTable().m_strTableNames[0] = "First";
    theColorTable().m_strTableNames[9] = "Last";
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        EXPECT_EQ(page.m_name->text(), QStringLiteral("Last"));
        page.OnNextTable();
        EXPECT_EQ(page.m_nTable, 0);
        EXPECT_EQ(page.m_name->text(), QStringLiteral("First"));
        page.OnPreviousTable();
        EXPECT_EQ(page.m_nTable, 9);
        page.OnNextTable();
        // "Au" is the only variable; a bin of no known variable shows none
        // and keeps its name when stored.
        EXPECT_EQ(page.m_applyOn->count(), 1);
        // Row 3 is left unselected while its variable is changed behind the page's back. Moving to
        // it afterwards is a real change of row, which makes the page load the new name.
        page.m_bins->setCurrentRow(2);
        page.m_table.Bin(0, 3).SetVariableName("Cu");
        page.m_bins->setCurrentRow(3);
        EXPECT_EQ(page.m_applyOn->currentIndex(), -1);
        page.m_minimum->setText("1.5");
        page.m_maximum->setText("2.5");
        page.m_symbol->setText("*");
        page.StoreBin();
        EXPECT_EQ(page.m_bins->item(3)->text(), QStringLiteral(" 1.500 <= Cu < 2.500"));
        // Choosing a variable changes the bin at once; the row's text follows without a call of
        // StoreBin().
        page.m_applyOn->setCurrentIndex(0);
        EXPECT_EQ(page.m_bins->item(3)->text(), QStringLiteral(" 1.500 <= Au < 2.500"));
        // Stands in for the colour dialog: it fills in the colour and returns true for a choice
        // that was accepted.
        page.m_chooseColour = [](QColor& c) {
            c = QColor(10, 20, 30);
            return true;
        };
        page.OnSelectColour();
        return sheet.pressOk();
    });
    const CProjectSettings& ps = theProjectSettings();
    // The table shown when OK was pressed becomes the current one, so the stored 9 has turned into
    // 0.
    EXPECT_EQ(ps.m_nColourTable, 0);
    const ColorBin& b = theColorTable().Bin(0, 3);
    EXPECT_EQ(b.GetVariableName(), "Au");
    EXPECT_DOUBLE_EQ(b.m_dLow, 1.5);
    EXPECT_DOUBLE_EQ(b.m_dHigh, 2.5);
    EXPECT_EQ(b.m_strDescription, "*");
    EXPECT_EQ((std::array<int, 3>{b.m_red, b.m_green, b.m_blue}), (std::array<int, 3>{10, 20, 30}));
    // The scene's bin colours follow the new current table.
    const std::string rgb = platform::formatClassic("R=%.3f G=%.3f B=%.3f", 10 / 255.0, 20 / 255.0, 30 / 255.0);
    EXPECT_EQ(OwnColours(view().compositeBinKeys[3]), ColoursOf("Markers = " + rgb));
    EXPECT_EQ(OwnColours(view().blockBinKeys[3]), ColoursOf("markers=polygons= " + rgb));
}

// A row with limits but no variable would colour nothing. The page avoids this by offering the
// variable of an earlier row, and where there is none, OK is refused until the user picks one.
TEST_F(DisplaySettingsTest, ARowTypedAfterAnotherTakesItsVariableAndOneWithoutIsToldAtOk)
{
    // Limits typed into the row the user clicked.
    const auto type = [](COptionsSearchTable& page, int row, const char* low, const char* high) {
        page.m_bins->setCurrentRow(row);
        page.m_minimum->setText(QString::fromLatin1(low));
        page.m_maximum->setText(QString::fromLatin1(high));
        page.StoreBin();
    };
    QStringList told;
    Run([&](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        page.findChild<QPushButton*>(QStringLiteral("1062"))->click(); // "Clear All"
        // Rows 1 and 2 typed one after the other: the second offers the
        // first's variable.
        type(page, 0, "0", "10");
        // Row 1 is selected before anything is typed into it, to see that the variable is offered
        // on selection and not only once the row is stored.
        page.m_bins->setCurrentRow(1);
        EXPECT_EQ(page.m_applyOn->currentText(), QStringLiteral("Au"));
        type(page, 1, "10", "20");
        // Row 5 typed on a table whose rows before it test nothing.
        page.OnNextTable();
        type(page, 4, "1", "2");
        EXPECT_EQ(page.m_table.Bin(1, 4).GetVariableName(), "");
        {
            // The answerer lives just for the refused OK. Its messages are copied out before it
            // goes, so they can be compared after the sheet is closed.
            ModalAnswerer answers;
            EXPECT_FALSE(sheet.pressOk());
            told = answers.messages;
        }
        // The row is shown; given its variable, OK goes through.
        EXPECT_EQ(page.m_nTable, 1);
        EXPECT_EQ(page.m_bins->currentRow(), 4);
        page.m_applyOn->setCurrentIndex(page.m_applyOn->findText(QStringLiteral("Au")));
        return sheet.pressOk();
    });
    EXPECT_EQ(told, QStringList{QStringLiteral("Row 5 of Table#2 has no variable in \"Apply Colour On\": it would "
                                               "colour nothing.\nChoose the variable it colours, or clear the row.")});
    for (const auto& [table, row] : {std::pair{0, 0}, {0, 1}, {1, 4}})
        EXPECT_EQ(theColorTable().Bin(table, row).GetVariableName(), "Au") << table << " " << row;
    EXPECT_DOUBLE_EQ(theColorTable().Bin(0, 1).m_dLow, 10.0);
}

TEST_F(DisplaySettingsTest, ARenamedTableAloneStoresOnlyTheName)
{
    theProjectSettings().m_nColourTable = 2;
    theColorTable().Bin(2, 0).SetVariableName("Au");
    const std::string binsBefore = storedBytes(theColorTable());
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        // A mark planted in the page's own copy of the table. If OK writes the bins, 77 turns up
        // in the record; if it stores just the name, the record keeps 0.
        page.m_table.Bin(2, 0).m_dHigh = 77.0; // what a store would have done
        page.m_name->setText("Grade");
        // Cleared last, so that the new name is the one thing left for OK to store.
        page.m_bChanged = false;
        return sheet.pressOk();
    });
    EXPECT_EQ(theColorTable().m_strTableNames[2], "Grade");
    EXPECT_EQ(theColorTable().Bin(2, 0).m_dHigh, 0.0);
    EXPECT_EQ(theProjectSettings().m_nColourTable, 2);
    // Selecting a bin counts as a change: the bins are written.
    theColorTable().m_strTableNames[2] = "Table#3";
    EXPECT_EQ(storedBytes(theColorTable()), binsBefore);
    Run([](propsheet::CPropertySheet& sheet) {
        auto& page = Show<COptionsSearchTable>(sheet);
        page.m_table.Bin(2, 0).m_dHigh = 77.0;
        // The same planted value as before, but now a row is selected, which sets m_bChanged and
        // makes OK write the bins.
        page.m_bins->setCurrentRow(1);
        EXPECT_TRUE(page.m_bChanged);
        return sheet.pressOk();
    });
    EXPECT_EQ(theColorTable().Bin(2, 0).m_dHigh, 77.0);
}

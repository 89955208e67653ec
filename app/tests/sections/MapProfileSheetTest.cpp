// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ModalHelper.h"
#include "../exchange/ExchangeCollections.h"
#include "../model/BlockFixture.h"

#include "sections/CGenMapProfiles.h"
#include "sections/profilesheet/CMapProfileSheet.h"

#include "project/CProjectSettings.h"
#include "shell/CPromptDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// An entry with a name and a plot flag; its other fields keep the record defaults.
MapVariablesDef variable(const char* name, std::int32_t plot = 0)
{
    MapVariablesDef v;
    v.name = name;
    v.plot = plot;
    return v;
}

// A profile unlike the record defaults in every field the pages show.
MapProfileDef unusualProfile()
{
    MapProfileDef p;
    p.name = "Pit";
    // The braces fill the frame's fields in their declared order, so reordering that struct would
    // change the meaning of these values.
    p.frame = {2, "Main", 0, 45.5f, 0, 0, {"a", "b", "c", "d"}, "DWG-7"};
    p.blockVariables = {variable("Cu", 1), variable("Au"), variable("Specific Gravity")};
    p.blockVariables[1].variableType = 2;
    p.figureVariables = {variable("Figure Name"), variable("Cu")};
    p.coneVariables = {variable("Cu")};
    p.compositeVariables = {variable("Cu", 1), variable("Au")};
    p.compositeVariables[0].textAngle = 30.0;
    MapStyleDef& s = p.style;
    s.charHeight = 0.2;
    s.plotBlocks = 0;
    s.plotComposites = 1;
    s.plotLegend = 1;
    s.mapScale = 2500.0;
    s.unitSystem = 0;
    s.blockFill = 1;
    s.blockPlotScale = 0.58;
    s.blockHatchSpacing = 0.5;
    s.figureTextSize = 0.07;
    s.coneTextSize = 0.08;
    // The page shows table 3 at index 4 of its list, one up, which leaves index 0 for the -1 used
    // below.
    s.blockOutlineTable = 3;
    s.blockTextAlignment = 1;
    s.figureFill = 1;
    // A fraction on purpose of the round trip: the sheet stores only the whole part, so 0.25 comes
    // back as 0.
    s.figureHatchPattern = 0.25;
    s.figureOutlineTable = -1;
    s.coneHatchPattern = 4.0;
    s.coneOutlineTable = 9;
    s.patternFile = "corvane.sty";
    s.compositeNameTable = 2;
    s.compositeNameAngle = 45.0;
    s.plotCompositeName = 1;
    s.plotFigures = 0;
    s.plotEnvelopes = 0;
    s.coneFill = 1;
    s.coneTextAlignment = 1;
    s.figureTextAlignment = 1;
    s.compositeTextSize = 0.06;
    p.graduations.graduationMode = {2, 1, 0};
    p.graduations.interval = {50.0, 25.0, 10.0};
    p.graduations.graduationValue = {1.0, 2.0, 3.0};
    p.graduations.positiveNotation = {"Ea", "No", "El"};
    p.graduations.negativeNotation = {"We", "So", "Dn"};
    p.extent.extentMode = 1;
    p.extent.boxMin = {1.0, 2.0, 3.0};
    p.extent.boxMax = {4.0, 5.0, 6.0};
    p.extent.noBlockEnvelopeLimit = 0;
    p.extent.noCompositeEnvelopeLimit = 1;
    // One flag for each of the fixture's two envelopes, in their order: Ore limits the blocks and
    // Waste the composites.
    p.extent.envelopePlotBlocks = {1, 0};
    p.extent.envelopePlotComposites = {0, 1};
    return p;
}

// Controls carry their numeric id as object name, so the lookup goes by the id in decimal. It
// returns null if no child has that name and type, and callers use the result unchecked.
template <typename T = QWidget>
T* pageControl(propsheet::CPropertyPage* page, int id)
{
    return page->findChild<T*>(QString::number(id));
}

// Gives each test a model type of 0, with which the elevation controls show, and two envelopes,
// Ore and Waste. The guard and the collections are members, so they are in place before SetUp and
// before a test builds its sheet.
class MapProfileSheetTest : public ::testing::Test {
protected:
    void SetUp() override { theProjectSettings().m_nModelType = 0; }
    // The sheet shown over a profile, with every page opened once.
    void showAll(CMapProfileSheet& sheet)
    {
        sheet.show();
        // Going from the last page to the first leaves the sheet on page 0. A failed assertion
        // here leaves only this helper, not the calling test.
        for (int i = sheet.GetPageCount() - 1; i >= 0; --i)
            ASSERT_TRUE(sheet.SetActivePage(i));
    }

    ProcessWideGuard guard;
    NamedCollections named{{"Ore", "Waste"}, {}};
};

} // namespace

// The other tests address pages by these positions, such as 2 for Blocks and 7 for Plot Limits, so
// a new order would break them too.
TEST_F(MapProfileSheetTest, ThePagesInTheirOrder)
{
    CMapProfileSheet sheet;
    EXPECT_EQ(sheet.GetTitle(), "Section Map Profile");
    const std::vector<std::string> tabs{"Map Frame", "Map Presentation", "Blocks", "Composites",
                                        "Figures", "Cones", "Graduations", "Plot Limits"};
    ASSERT_EQ(sheet.GetPageCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(sheet.GetPage(i)->caption(), tabs[static_cast<std::size_t>(i)]);
}

// Seeds a sheet, stores it into a fresh profile and compares the two whole, once straight after
// seeding and once after opening every page and pressing OK.
TEST_F(MapProfileSheetTest, EditAndOkKeepsTheMeaningOfEverySetting)
{
    const MapProfileDef original = unusualProfile();
    // Pages never opened store their seeds; pages opened store what they
    // show. Either way only the pattern's whole part and the composite
    // entries' unused fields change.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "every page opened" : "no page opened");
        CMapProfileSheet sheet;
        sheet.Seed(original);
        if (open) {
            showAll(sheet);
            // The page shows the scale as a percentage, 0.58 as "58"; the pattern 0.25 is cut to
            // 0, which is "Brick"; outline table 3 sits at index 4.
            EXPECT_EQ(pageControl<QLineEdit>(sheet.m_blocks, CMapBlocks::IDC_PLOT_SCALE)->text(), "58");
            EXPECT_EQ(pageControl<QComboBox>(sheet.m_figures, CMapHatchLayerPage::IDC_PATTERN)->currentText(), "Brick");
            EXPECT_EQ(pageControl<QComboBox>(sheet.m_blocks, CMapLayerPage::IDC_OUTLINE_TABLE)->currentIndex(), 4);
            ASSERT_TRUE(sheet.pressOk());
        }
        // Stored into a profile of the record defaults: a field the sheet
        // forgot would keep its default. The name is not on the sheet.
        MapProfileDef stored;
        sheet.Store(stored);
        stored.name = original.name;
        MapProfileDef expected = original;
        expected.style.figureHatchPattern = 0.0;
        // Opening the composites page stores its first entry at once.
        if (open) {
            // Only the entry selected on opening is written back by the page, so the second
            // composite entry keeps its row, column and type.
            MapVariablesDef& first = expected.compositeVariables.front();
            first.row = first.column = first.variableType = -1;
        }
        EXPECT_EQ(stored, expected);
        EXPECT_DOUBLE_EQ(stored.style.blockPlotScale, 0.58);
    }
}

// Puts one text into an otherwise acceptable sheet and presses OK, so the outcome depends on that
// text alone.
TEST_F(MapProfileSheetTest, ARefusedEntryKeepsThePageOpen)
{
    struct Case {
        const char* what;
        int page;
        int control;
        const char* text;
        bool refused;
    };
    // Limits are tried from both sides: a plot scale of 50 to 100 passes with both ends included,
    // and a main title may have 30 characters but not 31. The page number must be that of the page
    // holding the control.
    const Case cases[] = {
        {"plot scale 49", 2, CMapBlocks::IDC_PLOT_SCALE, "49", true},
        {"plot scale 101", 2, CMapBlocks::IDC_PLOT_SCALE, "101", true},
        {"plot scale 50", 2, CMapBlocks::IDC_PLOT_SCALE, "50", false},
        {"plot scale 100", 2, CMapBlocks::IDC_PLOT_SCALE, "100", false},
        {"row 51", 2, CMapLayerPage::IDC_ROW, "51", true},
        {"map scale 0", 1, CMapPresentation::IDC_MAP_SCALE, "0", true},
        {"bearing -181", 0, CMapFrame::IDC_BEARING, "-181", true},
        {"main title of 31", 0, CMapFrame::IDC_MAIN_TITLE, "1234567890123456789012345678901", true},
        {"main title of 30", 0, CMapFrame::IDC_MAIN_TITLE, "123456789012345678901234567890", false},
        {"notation of 4", 6, CMapGraduations::kPositive[0], "East", true},
        {"composite angle 361", 3, CMapComposites::IDC_ANGLE, "361", true},
        {"figure text size 0", 4, CMapHatchLayerPage::IDC_TEXT_SIZE, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new sheet, so a refused text cannot spoil the next one.
        CMapProfileSheet sheet;
        sheet.Seed(unusualProfile());
        showAll(sheet);
        ASSERT_TRUE(sheet.SetActivePage(c.page));
        pageControl<QLineEdit>(sheet.GetPage(c.page), c.control)->setText(QString::fromLatin1(c.text));
        // Must exist before OK is pressed: a refusal brings up a message that waits for an answer,
        // and this object gives it and records the text.
        ModalAnswerer answer;
        const bool closed = sheet.pressOk();
        EXPECT_EQ(closed, !c.refused);
        EXPECT_EQ(answer.messages.size(), c.refused ? 1 : 0);
        if (c.refused) {
            // The sheet stays open on the page with the refused entry, ready for correction.
            EXPECT_EQ(sheet.GetActiveIndex(), c.page);
        }
    }
}

// Walks through the Blocks list to show that leaving an entry stores the page's controls into it
// and selecting one loads them, including values whose controls are hidden.
TEST_F(MapProfileSheetTest, TheVariableListKeepsEachEntrysSettings)
{
    CMapProfileSheet sheet;
    MapProfileDef p = unusualProfile();
    // Au is given a value unlike the 2 that the page shows without an entry, so a lost setting
    // would be noticed at the end.
    p.blockVariables[1].decimals = 4;
    sheet.Seed(p);
    sheet.SetActivePage(2);
    sheet.show();
    CMapBlocks* page = sheet.m_blocks;
    QListWidget* list = page->variableList();
    ASSERT_EQ(list->count(), 3);
    // Opening the page selects the first entry, Cu, whose plot flag is 1.
    EXPECT_EQ(list->currentRow(), 0);
    auto* plot = pageControl<QCheckBox>(page, CMapVariablePage::IDC_PLOT_VARIABLE);
    EXPECT_TRUE(plot->isChecked());

    list->setCurrentRow(2);
    EXPECT_FALSE(plot->isChecked());
    plot->setChecked(true);
    // Leaving row 2 and coming back is what proves the check was stored; without the detour the
    // control would merely still show it.
    list->setCurrentRow(0);
    list->setCurrentRow(2);
    EXPECT_TRUE(plot->isChecked());

    // "Character" hides "#Decimals" and its label; the entry keeps them.
    auto* decimals = pageControl(page, CMapVariablePage::IDC_DECIMALS);
    auto* decimalsLabel = pageControl(page, 1379);
    // isHidden tells whether the widget itself was hidden, whatever its parents do, so it does not
    // depend on the page being on screen.
    EXPECT_FALSE(decimals->isHidden());
    // Au starts with type 2, which already hides the decimals. Index 0 then shows them again and
    // index 1 hides them once more.
    list->setCurrentRow(1);
    EXPECT_TRUE(decimals->isHidden());
    EXPECT_TRUE(decimalsLabel->isHidden());
    pageControl<QComboBox>(page, CMapLayerPage::IDC_VARIABLE_TYPE)->setCurrentIndex(0);
    EXPECT_FALSE(decimals->isHidden());
    pageControl<QComboBox>(page, CMapLayerPage::IDC_VARIABLE_TYPE)->setCurrentIndex(1);
    EXPECT_TRUE(decimals->isHidden());

    // A refused entry keeps the selection where it was.
    pageControl<QLineEdit>(page, CMapLayerPage::IDC_COLUMN)->setText("99");
    {
        ModalAnswerer answer;
        // Selecting another row first checks the page. Column 99 is refused, so one message
        // appears and the selection goes back to row 1.
        list->setCurrentRow(0);
        EXPECT_EQ(answer.messages.size(), 1);
    }
    EXPECT_EQ(list->currentRow(), 1);
    // The column needs an acceptable value again, or OK would be refused as well.
    pageControl<QLineEdit>(page, CMapLayerPage::IDC_COLUMN)->setText("3");
    ASSERT_TRUE(sheet.pressOk());

    MapProfileDef stored = p;
    sheet.Store(stored);
    EXPECT_EQ(stored.blockVariables[2].plot, 1);
    // The type went from 2 to 1 by the last choice in the list, while the decimals hidden by it
    // stay at 4.
    EXPECT_EQ(stored.blockVariables[1].variableType, 1);
    EXPECT_EQ(stored.blockVariables[1].decimals, 4);
    EXPECT_EQ(stored.blockVariables[1].column, 3);
    EXPECT_EQ(stored.blockVariables[1].textAngle, p.blockVariables[1].textAngle);
}

TEST_F(MapProfileSheetTest, PlotLimitsFollowTheEnvelopeChoices)
{
    CMapProfileSheet sheet;
    MapProfileDef p = unusualProfile();
    // With both limits left to the envelopes, every control on the page starts enabled; the
    // profile helper alone would set the composite one to 1.
    p.extent.noBlockEnvelopeLimit = 0;
    p.extent.noCompositeEnvelopeLimit = 0;
    sheet.Seed(p);
    sheet.SetActivePage(7);
    sheet.show();
    CMapExtent* page = sheet.m_extent;
    QTreeWidget* list = page->list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // Reads a row as envelope name, blocks flag and composites flag.
    const auto row = [list](int r) {
        QStringList cells;
        for (int c = 0; c < 3; ++c)
            cells << list->topLevelItem(r)->text(c);
        return cells;
    };
    // The flags {1, 0} for blocks and {0, 1} for composites are read down the list, so Ore has
    // TRUE, FALSE and Waste FALSE, TRUE.
    EXPECT_EQ(row(0), (QStringList{"Ore", "TRUE", "FALSE"}));
    EXPECT_EQ(row(1), (QStringList{"Waste", "FALSE", "TRUE"}));
    EXPECT_EQ(list->columnWidth(1), 115);
    auto* blocks = pageControl<QCheckBox>(page, CMapExtent::IDC_PLOT_BLOCKS);
    auto* composites = pageControl<QCheckBox>(page, CMapExtent::IDC_PLOT_COMPOSITES);
    EXPECT_TRUE(blocks->isChecked());
    EXPECT_FALSE(composites->isChecked());

    // The checks follow the chosen envelope: they showed Ore's flags and now show Waste's.
    pageControl<QComboBox>(page, CMapExtent::IDC_ENVELOPE)->setCurrentIndex(1);
    EXPECT_FALSE(blocks->isChecked());
    EXPECT_TRUE(composites->isChecked());
    // click acts like a user and sends the clicked signal, which setChecked does not. The change
    // must reach the list row at once.
    blocks->click();
    EXPECT_EQ(row(1), (QStringList{"Waste", "TRUE", "TRUE"}));

    // The do-not-limit checks: one disables its own envelope check, both
    // the envelope choice.
    struct Rule {
        bool noBlocks, noComposites, blocksEnabled, compositesEnabled, listEnabled;
    };
    // The four rules run on the same page one after another, each starting from the state the last
    // one left. The final one clears both checks again.
    for (const Rule& r : {Rule{true, false, false, true, true}, Rule{false, true, true, false, true},
                          Rule{true, true, false, false, false}, Rule{false, false, true, true, true}}) {
        auto* noBlocks = pageControl<QCheckBox>(page, CMapExtent::IDC_NO_BLOCK_LIMIT);
        auto* noComposites = pageControl<QCheckBox>(page, CMapExtent::IDC_NO_COMPOSITE_LIMIT);
        // A click toggles, so it is sent only where the check differs from the rule.
        if (noBlocks->isChecked() != r.noBlocks)
            noBlocks->click();
        if (noComposites->isChecked() != r.noComposites)
            noComposites->click();
        EXPECT_EQ(blocks->isEnabled(), r.blocksEnabled);
        EXPECT_EQ(composites->isEnabled(), r.compositesEnabled);
        EXPECT_EQ(list->isEnabled(), r.listEnabled);
        EXPECT_EQ(pageControl(page, CMapExtent::IDC_ENVELOPE)->isEnabled(), r.listEnabled);
    }
    ASSERT_TRUE(sheet.pressOk());
    MapProfileDef stored;
    sheet.Store(stored);
    // Ore kept {1, 0} and Waste became {1, 1}, so the blocks read {1, 1} and the composites {0,
    // 1}. Disabling the controls in between changed no flag.
    EXPECT_EQ(stored.extent.envelopePlotBlocks, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(stored.extent.envelopePlotComposites, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(MapProfileSheetTest, APatternFileThatCannotBeOpenedIsEmptied)
{
    QTemporaryDir dir;
    const std::string there = dir.filePath("corvane.sty").toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the page tries to open it.
    std::ofstream(there) << "pattern\n";
    const std::string missing = dir.filePath("missing.sty").toStdString();
    CMapProfileSheet sheet;
    sheet.Seed(unusualProfile());
    sheet.SetActivePage(1);
    sheet.show();
    CMapPresentation* page = sheet.m_presentation;
    auto* field = pageControl<QLineEdit>(page, CMapPresentation::IDC_PATTERN_FILE);
    std::string chosen;
    // Replaces the file dialog. The string is captured by reference, so each later assignment sets
    // the answer of the next OnBrowse, and it must live as long as the page may call this.
    page->m_chooseFile = [&chosen](QWidget*) { return chosen; };

    chosen = there;
    page->OnBrowse();
    EXPECT_EQ(field->text().toStdString(), there);
    chosen.clear(); // Cancel
    page->OnBrowse();
    EXPECT_EQ(field->text().toStdString(), there);
    chosen = missing;
    // Placed before the call that fails, since the error message waits for an answer.
    ModalAnswerer answer;
    page->OnBrowse();
    EXPECT_EQ(answer.messages, QStringList{QString::fromStdString("Error opening file " + missing)});
    // The field is cleared and does not fall back to the path chosen earlier.
    EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(MapProfileSheetTest, ATwoDimensionalModelHidesTheElevationControls)
{
    // Set before the sheet is built and shown, so that its pages see a two-dimensional model.
    theProjectSettings().m_nModelType = 1;
    CMapProfileSheet sheet;
    MapProfileDef p = unusualProfile();
    // Turned on so that the last checks can tell a kept value from the default of a hidden
    // control.
    p.style.plotTopography = 1;
    sheet.Seed(p);
    showAll(sheet);
    EXPECT_TRUE(pageControl(sheet.m_presentation, CMapPresentation::IDC_PLOT_TOPOGRAPHY)->isHidden());
    // Index 2 is the elevation among the three axes; index 1 is checked below to stay visible.
    for (int id : {CMapGraduations::kMode[2], CMapGraduations::kInterval[2], CMapGraduations::kElevationHeading})
        EXPECT_TRUE(pageControl(sheet.m_graduations, id)->isHidden()) << id;
    EXPECT_FALSE(pageControl(sheet.m_graduations, CMapGraduations::kMode[1])->isHidden());
    EXPECT_TRUE(pageControl(sheet.m_extent, CMapExtent::IDC_MIN_EAST + 2)->isHidden());
    ASSERT_TRUE(sheet.pressOk());
    MapProfileDef stored;
    sheet.Store(stored);
    // Hidden controls still hand back what they were seeded with: topography 1 and an elevation
    // interval of 10.
    EXPECT_EQ(stored.style.plotTopography, 1);
    EXPECT_EQ(stored.graduations.interval[2], 10.0);
}

// "Map Profiles" opens the sheet for "Add" and "Edit" and writes back on OK
// only.
class MapProfilesWithSheet : public MapProfileSheetTest {
protected:
    void SetUp() override
    {
        // The base call sets the model type the pages need. The list may be cleared afterwards
        // because its copy was made when the fixture was constructed.
        MapProfileSheetTest::SetUp();
        MapProfiles().clear();
    }
    void TearDown() override
    {
        // Both are restored, since OK in the dialog changes the list and the current profile.
        MapProfiles() = m_saved;
        CurrentMapProfile() = m_current;
    }

private:
    std::list<MapProfileDef> m_saved = MapProfiles();
    MapProfileDef m_current = CurrentMapProfile();
};

TEST_F(MapProfilesWithSheet, AddAndOkGivesThePageDefaults)
{
    CGenMapProfiles dialog;
    // Stands in for the name prompt: it supplies "New" and reports that the prompt was accepted.
    dialog.m_prompt = [](QWidget*, std::string& name) {
        name = "New";
        return true;
    };
    dialog.OnInitDialog();
    // Marks the template, so the 0 found in the new profile further down shows that "Add" starts
    // from it.
    dialog.m_template.extent.noBlockEnvelopeLimit = 0;
    bool sheetShown = false;
    {
        // OnAdd does not return until its sheet is closed, so the sheet is driven from this
        // callback. The cast picks it out from other windows that may be passed in.
        ModalAnswerer answer([&sheetShown](QWidget* w) {
            if (auto* sheet = qobject_cast<CMapProfileSheet*>(w)) {
                sheetShown = true;
                // A page that was not opened would store its seed; visiting each one makes it
                // store what its controls show.
                for (int i = 0; i < sheet->GetPageCount(); ++i)
                    sheet->SetActivePage(i);
                sheet->pressOk();
            }
        });
        dialog.OnAdd();
    }
    // Without this, a run in which the sheet did not appear could go unnoticed.
    ASSERT_TRUE(sheetShown);
    ASSERT_EQ(MapProfiles().size(), 1u);
    const MapProfileDef& p = MapProfiles().front();
    EXPECT_EQ(p.name, "New");
    EXPECT_DOUBLE_EQ(p.style.charHeight, 0.15);
    // The array lists the layers in the order blocks, composites, figures, envelopes, topography,
    // legend, cones; only the blocks are on.
    const std::array<std::int32_t, 7> layers{p.style.plotBlocks,     p.style.plotComposites, p.style.plotFigures,
                                             p.style.plotEnvelopes,  p.style.plotTopography, p.style.plotLegend,
                                             p.style.plotCones};
    EXPECT_EQ(layers, (std::array<std::int32_t, 7>{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(p.style.patternFile.empty());
    EXPECT_EQ(p.graduations.graduationMode, (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(p.graduations.interval, (std::array<double, 3>{100.0, 100.0, 100.0}));
    EXPECT_EQ(p.style.blockOutlineTable, -1);
    EXPECT_EQ(p.style.figureOutlineTable, -1);
    EXPECT_EQ(p.style.coneOutlineTable, -1);
    EXPECT_EQ(p.style.compositeNameTable, -1);
    EXPECT_DOUBLE_EQ(p.style.blockPlotScale, 0.9);
    // Here -1 is not the same as 0, since 0 is a real pattern, "Brick".
    EXPECT_EQ(p.style.figureHatchPattern, -1.0);
    EXPECT_EQ(p.style.coneHatchPattern, -1.0);
    EXPECT_EQ(p.extent.noBlockEnvelopeLimit, 0);
    // One zero for each of the fixture's two envelopes, Ore and Waste.
    EXPECT_EQ(p.extent.envelopePlotBlocks, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(p.blockVariables, dialog.m_template.blockVariables);
}

TEST_F(MapProfilesWithSheet, EditWritesBackOnOkOnly)
{
    MapProfiles().push_back(unusualProfile());
    CGenMapProfiles dialog;
    dialog.OnInitDialog();
    // OnEdit works on the selected row, so one must be chosen first.
    dialog.listBox()->setCurrentRow(0);
    // Copied after OnInitDialog, so whatever that call changes in the list is already part of the
    // comparison.
    const MapProfileDef synced = MapProfiles().front();
    // Cancel has to come first: it expects the title to be still "Main", which OK then replaces
    // with "Changed".
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ModalAnswerer answer([ok](QWidget* w) {
            if (auto* sheet = qobject_cast<CMapProfileSheet*>(w)) {
                sheet->SetActivePage(0);
                pageControl<QLineEdit>(sheet->m_frame, CMapFrame::IDC_MAIN_TITLE)->setText("Changed");
                if (ok)
                    sheet->pressOk();
                else
                    sheet->pressCancel();
            }
        });
        dialog.OnEdit();
        EXPECT_EQ(MapProfiles().front().frame.mainTitle, ok ? "Changed" : "Main");
        EXPECT_EQ(MapProfiles().front().style.blockPlotScale, synced.style.blockPlotScale);
    }
    // OK also makes the edited profile the current one.
    EXPECT_EQ(CurrentMapProfile().frame.mainTitle, "Changed");
    // The pattern lost its fraction, 0.25 to 0, although only the frame page was activated here:
    // OK stores the seeds of the other pages too.
    EXPECT_EQ(MapProfiles().front().style.figureHatchPattern, 0.0);
}

TEST_F(MapProfileSheetTest, NoEnvelopesAndNoCompositeVariables)
{
    // Takes the place of the fixture's two envelopes until the test ends, and must stand before
    // the sheet is built.
    NamedCollections none{{}, {}};
    MapProfileDef p = unusualProfile();
    p.compositeVariables.clear();
    // The flag lists are emptied too, to match a project without envelopes.
    p.extent.envelopePlotBlocks.clear();
    p.extent.envelopePlotComposites.clear();
    CMapProfileSheet sheet;
    sheet.Seed(p);
    showAll(sheet);

    // The composites page opens empty, its entry controls at their values
    // before any entry.
    CMapComposites* composites = sheet.m_composites;
    EXPECT_EQ(composites->variableList()->count(), 0);
    // With no entry to load, the controls must still hold usable numbers, because OK is expected
    // to pass below.
    const std::pair<int, const char*> shown[] = {{CMapVariablePage::IDC_MIN, "0"},
                                                 {CMapVariablePage::IDC_MAX, "100"},
                                                 {CMapVariablePage::IDC_FIELD_WIDTH, "5"},
                                                 {CMapVariablePage::IDC_DECIMALS, "2"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(pageControl<QLineEdit>(composites, id)->text(), text) << id;
    EXPECT_FALSE(pageControl<QCheckBox>(composites, CMapVariablePage::IDC_PLOT_VARIABLE)->isChecked());

    // The envelope checks change nothing.
    CMapExtent* extent = sheet.m_extent;
    EXPECT_EQ(extent->list()->topLevelItemCount(), 0);
    EXPECT_EQ(pageControl<QComboBox>(extent, CMapExtent::IDC_ENVELOPE)->count(), 0);
    // There is no envelope for a check to belong to, so a click must neither fail nor add a flag;
    // the empty lists after Store confirm it.
    pageControl<QCheckBox>(extent, CMapExtent::IDC_PLOT_BLOCKS)->click();
    pageControl<QCheckBox>(extent, CMapExtent::IDC_PLOT_COMPOSITES)->click();
    ASSERT_TRUE(sheet.pressOk());
    MapProfileDef stored;
    sheet.Store(stored);
    EXPECT_TRUE(stored.compositeVariables.empty());
    EXPECT_TRUE(stored.extent.envelopePlotBlocks.empty());
    EXPECT_TRUE(stored.extent.envelopePlotComposites.empty());
}

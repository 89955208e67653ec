// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "../ModalHelper.h"

#include "view/ViewCommands.h"

#include "exchange/DxfSet.h"
#include "model/CalculatedField.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "shell/CMainFrame.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "project/ProjectScript.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include <QAction>

#include <angelscript.h>

#include <filesystem>

using namespace CommandIds;
using scene::GeometryClass;

namespace {

// A segment's own selectability of every class that "everything" names
// (cutting planes are no geometry to select).
std::vector<scene::Selectability> selectability(std::int32_t key)
{
    // Reads the attributes of whichever segment is open, so the segment is opened first and closed
    // before returning; left open, it would receive whatever a test adds next. A class without a
    // setting of its own counts as On, which keeps it distinct from both Off and Forced.
    std::vector<scene::Selectability> out;
    scene::Scene& s = theScene();
    s.openSegmentByKey(key);
    for (int c = 0; c < scene::kGeometryClassCount; ++c)
        if (c != static_cast<int>(GeometryClass::CuttingPlanes))
            out.push_back(s.attributes().selectability[static_cast<std::size_t>(c)].value_or(scene::Selectability::On));
    s.closeSegment();
    return out;
}

// The scene built, two envelopes, surfaces and figures, one cone of two
// levels and one DXF object; the collections the fixture does not keep are
// put back afterwards.
class ViewCommandsTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it builds the scene and the view that the rest
        // relies on.
        ViewSceneTest::SetUp();
        theEnvelopeSet().envelopes.assign(2, Envelope{});
        theSurfaceSet().surfaces.assign(2, SurfaceStd{});
        theFigureSet().figures.assign(2, Figure{});
        // Keys and figures go by the same index, so each of the two figures needs its own segment
        // here before visibility can be applied to it.
        view().figureKeys = {scene().createSegment("?Model/figures/fig0"),
                             scene().createSegment("?Model/figures/fig1")};
        theConeSet().cones.assign(1, FigureCone{});
        theConeSet().cones[0].levels.resize(2);
        theDxfSet().objects.assign(1, DxfObject{});
        theDxfSet().objects[0].renderMode = 0; // drawn as lines, as the cones
        // The second of each kind is hidden by its own flag.
        theEnvelopeSet().envelopes[1].visible = 0;
        theSurfaceSet().surfaces[1].visible = 0;
        theFigureSet().figures[1].visible = 0;
        // Registered last, so that the set-up's own drawing isn't counted. The listener captures
        // this and must be removed before the fixture goes away.
        updates = scene().addUpdateListener([this] { ++updateCount; });
    }
    void TearDown() override
    {
        scene().removeUpdateListener(updates);
        ViewSceneTest::TearDown();
        theFigureSet() = figures;
        theConeSet() = cones;
        theDxfSet() = dxf;
    }

    std::int32_t key(const std::string& path) { return scene().findSegment(path); }

    int updateCount = 0;
    // The listener's id, needed to remove it; the number of redraws is in updateCount.
    int updates = 0;

private:
    // These copies are made while the fixture is constructed, which is before SetUp replaces the
    // collections, so they hold the state to return to.
    FigureSet figures = theFigureSet();
    ConeSet cones = theConeSet();
    DxfSet dxf = theDxfSet();
};

} // namespace

// Each case starts from shown and toggles twice, first hiding and then showing. The expected state
// is the one before the toggle with the option string laid over it, so an attribute that the
// string doesn't name must keep its value. Bins hidden in the current table must not change at
// all.
TEST_F(ViewCommandsTest, BlocksAndCompositesToggleTheirSegmentAndOnlyTheBinsShownInTheCurrentTable)
{
    // Table 0 hides bins 3 and 25, table 2 hides bin 7; a table number
    // outside 0 to 9 reads as table 0.
    for (auto& table : view().binVisibility)
        table.fill(1);
    view().binVisibility[0][3] = 0;
    view().binVisibility[0][25] = 0;
    view().binVisibility[2][7] = 0;
    struct Case {
        bool blocks;
        std::int32_t mode, table;
        const char* shown;
        std::vector<std::size_t> hiddenBins;
    } cases[] = {
        {true, 1, 0, "cutting planes=on, markers=on, polygons=off", {3, 25}},
        {true, 3, 2, "cutting planes=on, edges=on, faces=off, markers=off", {7}},
        {true, 5, 12, "cutting planes=on, polygons=on, markers=off", {3, 25}},
        {true, 2, -1, "cutting planes=on, polygons=on, markers=off", {3, 25}},
        {false, 1, 0, "cutting planes=on, markers=on", {3, 25}},
        {false, 4, 2, "cutting planes=on, markers=on", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blocks ? "blocks" : "composites") + " mode " + std::to_string(c.mode) +
                     " table " + std::to_string(c.table));
        theProjectSettings().m_nColourTable = c.table;
        view().blockDisplayMode = c.mode;
        // A reference to the view's own flag, so it can be set before the toggle and read after
        // it.
        std::int32_t& flag = c.blocks ? view().blocksVisible : view().compositesVisible;
        const std::int32_t kindKey = c.blocks ? view().blocksSegmentKey : view().compositesSegmentKey;
        const auto& binKeys = c.blocks ? view().blockBinKeys : view().compositeBinKeys;
        const char* hide = c.blocks ? "polygons=off, markers=off" : "markers=off";
        auto toggle = c.blocks ? &ViewCommands::OnDisplayBlocks : &ViewCommands::OnDisplayComposites;
        auto isHidden = [&](std::size_t b) {
            return std::find(c.hiddenBins.begin(), c.hiddenBins.end(), b) != c.hiddenBins.end();
        };

        // The loop's order depends on this: from 1 the first toggle hides and the second shows.
        flag = 1;
        for (const char* options : {hide, c.shown}) {
            // Taken anew on every pass, since the second toggle works on the attributes that the
            // first one left behind.
            const Visibility kindBefore = ownVisibility(kindKey);
            std::array<Visibility, ViewSettings::kBins> binsBefore;
            for (std::size_t b = 0; b < ViewSettings::kBins; ++b)
                binsBefore[b] = ownVisibility(binKeys[b]);
            const int updatesBefore = updateCount;
            toggle();
            // Compares pointers, not text. It works because the list holds the very pointer stored
            // in hide.
            EXPECT_EQ(flag, options == hide ? 0 : 1);
            EXPECT_EQ(ownVisibility(kindKey), withOptions(kindBefore, options)) << options;
            // A bin hidden by the table is compared with its earlier state as a whole, so a change
            // that leaves it invisible fails as well.
            for (std::size_t b = 0; b < ViewSettings::kBins; ++b)
                EXPECT_EQ(ownVisibility(binKeys[b]), isHidden(b) ? binsBefore[b] : withOptions(binsBefore[b], options))
                    << "bin " << b << ": " << options;
            EXPECT_GT(updateCount, updatesBefore) << "the window is redrawn";
        }
    }
}

TEST_F(ViewCommandsTest, HidingBlocksLeavesHiddenBinsHidden)
{
    view().binVisibility[0].fill(1);
    view().binVisibility[0][5] = 0;
    theProjectSettings().m_nColourTable = 0;
    // Changing the table alone doesn't touch the scene; this call carries it over to the bin
    // segments, and the ASSERT below makes sure that bin 5 really starts hidden.
    view().ApplyBinVisibility();
    const std::int32_t hiddenBin = view().blockBinKeys[5];
    ASSERT_FALSE(entry(hiddenBin)->attributes.visible(GeometryClass::Markers));
    for (int pass = 0; pass < 2; ++pass) {
        // Checked after both toggles of a round trip, because showing the kind again is the step
        // that could bring the hidden bin back. A second pass repeats it from the state the first
        // one left.
        ViewCommands::OnDisplayBlocks(); // hidden, then shown again
        EXPECT_FALSE(entry(hiddenBin)->attributes.visible(GeometryClass::Markers)) << pass;
        EXPECT_FALSE(entry(hiddenBin)->attributes.visible(GeometryClass::Faces)) << pass;
    }
    // The counterpart: an ordinary bin is visible after the same toggles, so the checks above
    // don't pass merely because everything is hidden.
    EXPECT_TRUE(entry(view().blockBinKeys[4])->attributes.visible(GeometryClass::Markers));
}

// The two directions work differently. Hiding lays one fixed option string over every segment of
// the kind, including one that is already invisible, while showing works out each segment anew
// from its object, so the second object of each kind stays hidden.
TEST_F(ViewCommandsTest, EnvelopesSurfacesAndFiguresHideEverySegmentAndShowInTheirObjectsStyle)
{
    // Envelopes and figures draw outlines by default, surfaces shaded faces.
    struct Kind {
        const char* prefix;
        std::int32_t& flag;
        void (*toggle)();
        // The string for surfaces has no markers entry, so hiding them must leave the marker
        // setting as it was.
        const char* hide;
        GeometryClass drawn;
    } kinds[] = {
        {"?Model/envelopes/env", view().envelopesVisible, &ViewCommands::OnDisplayEnvelopes,
         "markers=off, polygons=off, faces=off, lines=off, lights=off", GeometryClass::Lines},
        {"?Model/surfaces/surface", view().surfacesVisible, &ViewCommands::OnDisplaySurfaces,
         "polygons=off, faces=off, lines=off, lights=off", GeometryClass::Faces},
        {"?Model/figures/fig", view().figuresVisible, &ViewCommands::OnDisplayFigures,
         "markers=off, polygons=off, faces=off, lines=off, lights=off", GeometryClass::Lines},
    };
    // Carries the objects' own visible flags from the set-up over to the segments; without it the
    // two starting conditions in the loop wouldn't hold.
    view().UpdateVisibility();
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.prefix);
        const std::string first = std::string(k.prefix) + "0", second = std::string(k.prefix) + "1";
        ASSERT_TRUE(visible(first, k.drawn));
        ASSERT_FALSE(visible(second, k.drawn));
        // Hiding sets the kind's options on each segment and nothing more:
        // no restyling from the objects.
        const Visibility before[2] = {ownVisibility(key(first)), ownVisibility(key(second))};
        k.toggle();
        EXPECT_EQ(k.flag, 0);
        EXPECT_EQ(ownVisibility(key(first)), withOptions(before[0], k.hide));
        EXPECT_EQ(ownVisibility(key(second)), withOptions(before[1], k.hide));
        EXPECT_FALSE(visible(first, k.drawn));
        // Showing restyles from the objects: the second keeps its own flag.
        k.toggle();
        EXPECT_EQ(k.flag, 1);
        EXPECT_TRUE(visible(first, k.drawn));
        EXPECT_FALSE(visible(second, k.drawn));
    }
}

// Unlike envelopes, surfaces and figures, these kinds have no separate option string for hiding
// that could be compared, so the test looks at the lines drawn in a single segment.
TEST_F(ViewCommandsTest, ConesAndDxfObjectsAreRestyledBothWays)
{
    struct Kind {
        const char* segment;
        std::int32_t& flag;
        void (*toggle)();
    } kinds[] = {
        {"?Model/cones/cone1/level1", view().conesVisible, &ViewCommands::OnDisplayCones},
        {"?Model/dxf_tree/dxf0", view().dxfVisible, &ViewCommands::OnDisplayDxf},
    };
    for (Kind& k : kinds) {
        SCOPED_TRACE(k.segment);
        // Any flag but 1 counts as hidden and becomes 1.
        for (const std::int32_t start : {1, 2}) {
            // Starting at 1 the toggle gives 0 and the lines vanish. Starting at 2 it gives 1 and
            // they appear.
            k.flag = start;
            k.toggle();
            EXPECT_EQ(k.flag, start == 1 ? 0 : 1);
            // Restyled from the objects whichever way it goes.
            ASSERT_NE(entry(k.segment), nullptr);
            EXPECT_EQ(visible(k.segment, GeometryClass::Lines), start != 1);
        }
        // The loop ends with the flag at 1, so this toggle checks hiding once more, now from a
        // state reached by showing.
        k.toggle();
        EXPECT_EQ(k.flag, 0);
        EXPECT_FALSE(visible(k.segment, GeometryClass::Lines));
    }
}

TEST_F(ViewCommandsTest, AChosenBlockModeRebuildsTheBlocksAndTheCurrentOneDoesNothing)
{
    ProcessBlockModelGuard modelGuard;
    ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 5, 100, 200, 300, 0, 0, 0, 2, 2, 2));
    theProjectSettings().m_bBlocksLoaded = 1;
    // A stray item in a bin shows whether the blocks were drawn again.
    auto plantStray = [] {
        scene().openSegmentByKey(view().blockBinKeys[0]);
        scene().insertMarker({1, 2, 3});
        scene().closeSegment();
    };
    struct Case {
        std::int32_t mode;
        const char* options;
    } cases[] = {
        {3, "cutting planes=on, edges=on, faces=off, markers=off"}, {2, "cutting planes=on, polygons=on, markers=off"},
        {1, "polygons=off, markers=on"},                            {4, "polygons=on, markers=off"},
        {5, "polygons=on, markers=off"},                            {6, "polygons=on, markers=off"},
    };
    // The first case chooses 3 and every later one differs from its predecessor, so the first call
    // in each case is a real change, even the last one, which returns to 6 from 5.
    view().blockDisplayMode = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        plantStray();
        const Visibility before = ownVisibility(view().blocksSegmentKey);
        EXPECT_TRUE(ViewCommands::SetBlockDisplayMode(c.mode));
        EXPECT_EQ(view().blockDisplayMode, c.mode);
        EXPECT_TRUE(SceneItems(view().blockBinKeys[0]).empty()) << "drawn again";
        EXPECT_EQ(ownVisibility(view().blocksSegmentKey), withOptions(before, c.options));

        plantStray();
        const Visibility now = ownVisibility(view().blocksSegmentKey);
        // The same mode once more: the result is false, the marker stays and the attributes don't
        // move. Callers use this result to decide whether anything was modified.
        EXPECT_FALSE(ViewCommands::SetBlockDisplayMode(c.mode));
        EXPECT_EQ(SceneItems(view().blockBinKeys[0]).size(), 1u) << "not drawn again";
        EXPECT_EQ(ownVisibility(view().blocksSegmentKey), now);
        // Takes the probe away, so that the count of one holds again in the next case and nothing
        // stays behind after the last.
        scene().flushContentsByKey(view().blockBinKeys[0], "geometry");
    }
}

TEST_F(ViewCommandsTest, OneSelectableKindTurnsEveryOtherOffConesToo)
{
    using ViewCommands::Selectable;
    // Even a kind without objects loses its selectability.
    theConeSet().cones.clear();
    // This array and the two after it run in the same order, and one index stands for the same
    // kind in all three. A new kind has to be added at the same place in each.
    const std::int32_t keys[] = {view().blocksSegmentKey,   view().compositesSegmentKey, view().envelopesSegmentKey,
                                 view().surfacesSegmentKey, view().figuresSegmentKey,    view().conesSegmentKey};
    std::int32_t* flags[] = {&view().blocksSelectable,   &view().compositesSelectable, &view().envelopesSelectable,
                             &view().surfacesSelectable, &view().figuresSelectable,    &view().conesSelectable};
    const Selectable kinds[] = {Selectable::Blocks,   Selectable::Composites, Selectable::Envelopes,
                                Selectable::Surfaces, Selectable::Figures,    Selectable::Cones};
    // With every flag on at the start, the first round has to switch five of them off. Later
    // rounds begin where the one before ended, so the kind chosen last must also lose its setting.
    for (std::int32_t* f : flags)
        *f = 1;
    for (std::size_t chosen = 0; chosen < 6; ++chosen) {
        const int updatesBefore = updateCount;
        ViewCommands::MakeOnlySelectable(kinds[chosen]);
        EXPECT_EQ(updateCount, updatesBefore) << "no redraw";
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_EQ(*flags[k], k == chosen ? 1 : 0) << chosen << " " << k;
            // The chosen kind is Forced and not merely On, and the others are Off explicitly. An
            // attribute left unset would read as On here and fail in both cases.
            const auto expected = k == chosen ? scene::Selectability::Forced : scene::Selectability::Off;
            for (scene::Selectability s : selectability(keys[k]))
                EXPECT_EQ(s, expected) << chosen << " " << k;
        }
    }
}

namespace {

// A frame with the view's commands on a document.
class ViewCommandFrameTest : public ViewCommandsTest {
protected:
    void SetUp() override
    {
        ViewCommandsTest::SetUp();
        frame = std::make_unique<CMainFrame>(&doc);
        // The frame knows nothing of the view's commands until they are installed; the tests below
        // trigger them through its actions.
        ViewCommands::InstallDisplayCommands(*frame);
        // Every kind of data is present, so a command disabled in one of the states below is
        // disabled by that state and not by missing data.
        data.project = data.composites = data.compositeExists = data.blocksLoaded = data.envelopeExists = true;
        data.surfaces = data.figures = data.cones = data.dxfObjects = true;
        // Each of the three copies differs from data in one flag only, so a table row shows the
        // effect of that flag alone.
        busy = data;
        busy.idle = false;
        creating = data;
        creating.creating = true;
        twoD = data;
        twoD.twoD = true;
    }
    void TearDown() override
    {
        // The frame goes first, while the document and the scene its commands work on still exist.
        frame.reset();
        ViewCommandsTest::TearDown();
    }

    // Declared before the frame, which keeps a pointer to it; members are destroyed in reverse
    // order, so the document outlives the frame in any case.
    CQuarrixDoc doc;
    std::unique_ptr<CMainFrame> frame;
    CommandState none, data, busy, creating, twoD;
};

} // namespace

// Enabling depends on the command state, marks on the view's flags, and selection marks on both.
// Mode 5 is current, so ID_BLOCKS_XZ is the one block mode marked, and a cone flag of 2 counts as
// not marked although cones have data.
TEST_F(ViewCommandFrameTest, EnablingAndMarksFollowTheDataTheViewAndTheDigitizingRun)
{
    view().compositesVisible = 1;
    view().blocksVisible = 0;
    view().envelopesVisible = 1;
    view().surfacesVisible = 0;
    view().figuresVisible = 1;
    view().conesVisible = 2; // marked only at 1
    view().dxfVisible = 1;
    view().blockDisplayMode = 5;
    view().envelopesSelectable = 1; // the menu shows one radio of a group

    struct Row {
        int id;
        bool data, busy, creating, twoD; // enabled
        bool marked;                     // with the data state
    } rows[] = {
        {ID_DISPLAY_COMPOSITES, true, true, true, true, true},
        {ID_DISPLAY_BLOCKS, true, true, true, true, false},
        {ID_DISPLAY_ENVELOPES, true, true, true, true, true},
        {ID_DISPLAY_SURFACES, true, true, true, false, false},
        {ID_DISPLAY_FIGURES, true, true, true, true, true},
        {ID_DISPLAY_CONES, true, true, true, false, false},
        {ID_DISPLAY_DXF, true, false, true, true, true},
        {ID_BLOCKS_WIREFRAME, true, true, true, true, false},
        {ID_BLOCKS_SHADED, true, true, true, false, false},
        {ID_BLOCKS_XY, true, true, true, true, false},
        {ID_BLOCKS_XZ, true, true, true, false, true},
        {ID_BLOCKS_YZ, true, true, true, false, false},
        {ID_BLOCKS_MARKER, true, false, true, true, false},
        {ID_SELECT_COMPOSITES, true, false, false, true, false},
        {ID_SELECT_BLOCKS, true, false, false, true, false},
        {ID_SELECT_ENVELOPES, true, false, false, true, true},
        {ID_SELECT_SURFACES, true, false, false, false, false},
        {ID_SELECT_FIGURES, true, false, false, true, false},
        {ID_SELECT_CONES, true, false, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        // Without data no command in the table is enabled, whatever the view's flags say.
        EXPECT_FALSE(CommandRules::IsEnabled(r.id, none));
        EXPECT_EQ(CommandRules::IsEnabled(r.id, data), r.data);
        EXPECT_EQ(CommandRules::IsEnabled(r.id, busy), r.busy);
        EXPECT_EQ(CommandRules::IsEnabled(r.id, creating), r.creating);
        EXPECT_EQ(CommandRules::IsEnabled(r.id, twoD), r.twoD);
        EXPECT_EQ(ViewCommands::IsMarked(r.id, data), r.marked);
        // The same on the menu, where the command has an item.
        if (QAction* act = frame->action(r.id)) {
            // The actions don't follow the state by themselves; enabling and check marks are
            // refreshed by this call only, so it has to come before they are read.
            frame->UpdateCommandUI(data);
            EXPECT_EQ(act->isEnabled(), r.data);
            EXPECT_EQ(act->isChecked(), r.marked);
        }
    }
    // A selection command that is disabled loses its radio mark; a block
    // mode keeps its radio and a toggle its check.
    frame->UpdateCommandUI(busy);
    EXPECT_FALSE(frame->action(ID_SELECT_ENVELOPES)->isChecked());
    // Cone selection is disabled in the 2D state, so the same flag gives a mark with data and none
    // with twoD.
    view().conesSelectable = 1;
    EXPECT_TRUE(ViewCommands::IsMarked(ID_SELECT_CONES, data));
    EXPECT_FALSE(ViewCommands::IsMarked(ID_SELECT_CONES, twoD));
    frame->UpdateCommandUI(twoD);
    EXPECT_FALSE(frame->action(ID_BLOCKS_XZ)->isEnabled());
    EXPECT_TRUE(frame->action(ID_BLOCKS_XZ)->isChecked());
    EXPECT_TRUE(frame->action(ID_DISPLAY_FIGURES)->isChecked());
}

// The order of the cases matters. The mode starts at 4, which ID_BLOCKS_XY chooses again, so
// nothing is modified. The first ID_BLOCKS_WIREFRAME changes it to 3 and modifies the document,
// the second finds 3 already set.
TEST_F(ViewCommandFrameTest, CommandsMarkTheDocumentModifiedExceptTheCurrentBlockMode)
{
    struct Case {
        int id;
        bool modifies;
    } cases[] = {
        {ID_DISPLAY_BLOCKS, true},    {ID_DISPLAY_CONES, true},   {ID_SELECT_FIGURES, true},
        {ID_BLOCKS_XY, false},        {ID_BLOCKS_WIREFRAME, true}, {ID_BLOCKS_WIREFRAME, false},
        {ID_DISPLAY_COMPOSITES, true},
    };
    view().blockDisplayMode = 4;
    for (const Case& c : cases) {
        // A disabled action ignores trigger(), so the commands are enabled with the data state
        // first.
        frame->UpdateCommandUI(data);
        // Clears what the previous command left, so the flag tells about this one only.
        doc.SetModifiedFlag(false);
        frame->action(c.id)->trigger();
        EXPECT_EQ(doc.IsModified(), c.modifies) << c.id;
    }
    EXPECT_EQ(view().figuresSelectable, 1);
    EXPECT_EQ(view().blockDisplayMode, 3);
}

TEST_F(ViewCommandFrameTest, NewAsksFirstWhenAProjectIsLoadedAndCancelKeepsIt)
{
    const QString question = QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One.");
    int setUps = 0;
    // Takes the place of the wizard's dialog: it counts the runs and returns true, as if the user
    // had finished it.
    doc.m_runWizard = [&setUps](CProjectSetupWizard&) {
        ++setUps;
        return true;
    };
    theProjectSettings().m_bProjectInitialised = 1;
    // Serves as a trace of the old project: still 1 after Cancel, 0 once a new project has been
    // started.
    theProjectSettings().m_bCompositesLoaded = 1;
    {
        // The answer is meant for one box and lives in a block of its own, so it is gone before
        // the next one is set up.
        BoxAnswer cancel(QMessageBox::Cancel);
        frame->action(ID_FILE_NEW)->trigger();
        ASSERT_TRUE(cancel.seen);
        EXPECT_EQ(cancel.text, question);
        EXPECT_EQ(cancel.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    EXPECT_EQ(setUps, 0);
    EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 1) << "the project stays";

    {
        BoxAnswer ok(QMessageBox::Ok);
        frame->action(ID_FILE_NEW)->trigger();
        EXPECT_TRUE(ok.seen);
    }
    EXPECT_EQ(setUps, 1);
    EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 0) << "a new project";
    // The new project counts as loaded again, which is why the flag has to be cleared by hand for
    // the next part.
    EXPECT_EQ(theProjectSettings().m_bProjectInitialised, 1);

    // Without a project, and nothing changed, nothing is asked.
    theProjectSettings().m_bProjectInitialised = 0;
    doc.SetModifiedFlag(false);
    {
        // Cancel is chosen on purpose: if a question did come up, New would stop and the count
        // below would stay at 1. The name hides the fixture's empty command state within this
        // block.
        BoxAnswer none(QMessageBox::Cancel);
        frame->action(ID_FILE_NEW)->trigger();
        EXPECT_FALSE(none.seen);
    }
    EXPECT_EQ(setUps, 2);
}

// The editor is replaced by a function that hands back a prepared text. An unchanged text must end
// without a question, a changed one is stored, compiled and marked as modified only after Yes, and
// No leaves the old script in place.
TEST_F(ViewCommandFrameTest, ScriptEditsAreKeptOnlyWhenChangedAndConfirmed)
{
    ASSERT_NE(doc.ScriptEngine(), nullptr);
    // The script, this flag and the current folder are shared by the whole process, so they are
    // remembered here and put back after the loop.
    const bool trusted = projectScriptTrusted;
    projectScriptTrusted = true;
    const std::string script = theProjectScript();
    const std::filesystem::path folder = std::filesystem::current_path();
    // The two scripts define functions of different names, so asking the module for each shows
    // which text was compiled last.
    const std::string original = "double First() { return 1; }\n";
    const std::string edited = "double Second() { return 2; }\n";

    struct Case {
        std::string returned;
        QMessageBox::StandardButton answer;
        bool asked, kept;
    } cases[] = {
        {original, QMessageBox::Yes, false, false},
        {edited, QMessageBox::No, true, false},
        {edited, QMessageBox::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returned + (c.answer == QMessageBox::Yes ? " yes" : " no"));
        theProjectScript() = original;
        // Puts First() into the module before the edit. Without this the module would still hold
        // what the previous case compiled.
        ASSERT_TRUE(doc.CompileProjectScript());
        doc.SetModifiedFlag(false);
        // The title starts as a value the command doesn't pass, so the check for an empty title
        // also proves that the editor was called.
        std::string seenText, seenTitle = "unset";
        std::filesystem::path seenFolder;
        // Has to exist before the command runs, because the box opens and waits for its answer
        // inside OnEditScript.
        BoxAnswer answer(c.answer);
        const bool changed = ViewCommands::OnEditScript(
            doc, frame.get(),
            [&](AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context, std::string* text,
                std::string title) {
                EXPECT_EQ(engine, doc.ScriptEngine());
                EXPECT_EQ(context, doc.ScriptContext());
                seenText = *text;
                seenTitle = title;
                // Taken while the editor is open, since the folder at that moment is what counts
                // and not the one after the command returns.
                seenFolder = std::filesystem::current_path();
                *text = c.returned;
            });
        EXPECT_EQ(seenText, original);
        EXPECT_EQ(seenTitle, "");
        EXPECT_EQ(seenFolder, std::filesystem::path(CQuarrixDoc::ProgramFolder()));
        EXPECT_EQ(answer.seen, c.asked);
        if (c.asked) {
            EXPECT_EQ(answer.text, QStringLiteral("The script has changed.\nDo you want to keep it?"));
        }
        EXPECT_EQ(changed, c.kept);
        EXPECT_EQ(theProjectScript(), c.kept ? edited : original);
        EXPECT_EQ(doc.IsModified(), c.kept);
        // Compiled again only when kept.
        EXPECT_EQ(doc.ScriptModule()->GetFunctionByDecl("double Second()") != nullptr, c.kept);
        EXPECT_EQ(doc.ScriptModule()->GetFunctionByDecl("double First()") != nullptr, !c.kept);
    }
    std::filesystem::current_path(folder);
    theProjectScript() = script;
    projectScriptTrusted = trusted;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the main window's menus and tool bars, walked in the four
// states a geologist passes through on the way to a kriged model: enabled
// exactly when its rule holds, and run with every window answered by Cancel
// without a crash. Commands not built yet are listed in PendingCommands.h.
#include "PendingCommands.h"
#include "RuleWords.h"

#include "ModalHelper.h"
#include "GeologistProject.h"

#include "shell/CMainFrame.h"
#include "shell/CProjectSettings.h"
#include "shell/CQuarrixApp.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/ProjectSnapshot.h"
#include "shell/options/CGridSettingsDialog.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ModelSources.h"
#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "sections/CSectionSet.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QWhatsThis>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace CommandIds;

// What the walk's states hold. Figures, cones, envelopes, surfaces and
// digitizing never occur in them, and the view stays idle.
struct World {
    bool P = false, B = false, C = false, Q = false, K = false;
    bool scene = false, undo = false, redo = false, debugLog = false, sections = false, report = false;
    bool origin = false;
};

// The rules of the commands that run, in the symbols of their tables: each
// word must hold. "blocks": loaded from a file or stored by a run; "any":
// something the view shows.
const std::map<int, const char*>& Rules()
{
    static const std::map<int, const char*> rules{
        {ID_FILE_NEW, "always"}, {ID_FILE_OPEN, "always"}, {ID_APP_ABOUT, "always"}, {ID_APP_EXIT, "always"},
        {ID_CHECK_FOR_UPDATE, "always"}, {ID_FULL_SCREEN, "always"}, {ID_VIEW_TOOLBAR, "always"},
        {ID_VIEW_STATUS_BAR, "always"}, {ID_VIEW_QUARRA_BAR, "always"}, {ID_VIEW_SLICE_BAR, "always"},
        {ID_VIEW_INFO_BAR, "always"}, {ID_VIEW_MODIFY_BAR, "always"}, {ID_VIEW_DIGITIZE_BAR, "always"},
        {ID_VIEW_COLOUR_BAR, "always"}, {ID_HELP_FINDER, "always"}, {ID_CONTEXT_HELP, "always"},
        {ID_FILE_SAVE, "I P E"}, {ID_FILE_SAVE_AS, "I P E"}, {ID_LOAD_COMPOSITES, "I P E"},
        {ID_SETUP_BLOCK_MODEL, "I P E"}, {ID_PROJECT_STATUS, "I P E"}, {ID_CALCULATION_SETTINGS, "I P E"},
        {ID_OPEN_PROJECT_LOG, "I P E"},
        // Nothing to open until a debug log is named.
        {ID_OPEN_DEBUG_LOG, "I P E debugLog"},
        {ID_VIEW_EXTERNAL_ENVELOPE, "I P E"}, {ID_EXPORT_EXTERNAL_ENVELOPE, "I P E"},
        {ID_IMPORT_EXTERNAL_ENVELOPE, "I P E"},
        {ID_LOAD_BLOCKS, "I B E"}, {ID_VISIBLE_EXTENTS, "I B"}, {ID_LOAD_SURFACES, "I P E notD"},
        {ID_ESTIMATE_BLOCKS, "I C B E"}, {ID_CLASSIFY_BLOCKS, "I K B"}, {ID_CLEAR_BLOCK_MODEL, "I K"},
        {ID_KRIGE_SETTINGS, "I P"}, {ID_KRIGE, "I P"}, {ID_SCRIPT_ESTIMATION_SETTINGS, "I P"},
        {ID_ESTIMATE_BY_SCRIPT, "I P"}, {ID_SCRIPT_CLASSIFICATION_SETTINGS, "I K P"},
        {ID_CLASSIFY_BY_SCRIPT, "I K P"},
        {ID_FILE_PRINT, "P scene"}, {ID_FILE_PRINT_PREVIEW, "P scene"}, {ID_FILE_PRINT_SETUP, "P scene"},
        {ID_EDIT_COPY, "CorLoaded"}, {ID_EDIT_SCRIPT, "I CorLoaded"},
        {ID_ZOOM, "I any"}, {ID_SPIN, "I any"}, {ID_MEASURE, "I any"}, {ID_PAN, "any"}, {ID_ZOOM_ALL, "any"},
        {ID_ZOOM_FULL_EXTENTS, "any"}, {ID_ZOOM_SCALE, "any"}, {ID_FLOATING_LEGEND, "any"},
        {ID_PAN_LEFT, "I any"}, {ID_PAN_RIGHT, "I any"}, {ID_PAN_UP, "I any"}, {ID_PAN_DOWN, "I any"},
        {ID_UNDO_ZOOM, "I undo"}, {ID_REDO_ZOOM, "I redo"},
        {ID_DISPLAY_COMPOSITES, "Q"}, {ID_DISPLAY_BLOCKS, "blocks"}, {ID_DISPLAY_ENVELOPES, "V"},
        {ID_DISPLAY_SURFACES, "S notD"}, {ID_DISPLAY_FIGURES, "F"}, {ID_DISPLAY_CONES, "N notD"},
        {ID_BLOCKS_WIREFRAME, "blocks"}, {ID_BLOCKS_XY, "blocks"}, {ID_BLOCKS_SHADED, "blocks notD"},
        {ID_BLOCKS_XZ, "blocks notD"}, {ID_BLOCKS_YZ, "blocks notD"}, {ID_BLOCKS_MARKER, "I blocks"},
        {ID_SELECT_COMPOSITES, "I C"}, {ID_SELECT_BLOCKS, "I blocks"}, {ID_SELECT_ENVELOPES, "I V"},
        {ID_SELECT_FIGURES, "I F"}, {ID_SELECT_CONES, "I N notD"},
        {ID_VIEW_SECTIONS, "anyData"}, {ID_EXPORT_BLOCK_LIMITS, "I V B E"}, {ID_ESTIMATION_SETTINGS, "I C B E"},
        {ID_RECALCULATE_ALL_FIGURES, "I F E"}, {ID_FIGURE_REPORT, "I F E"}, {ID_MAP_PROFILES, "I P"},
        {ID_GENERATE_MAPS, "I scene P sections"}, {ID_LOAD_DXF, "never"},
        {ID_CLASSIFICATION_SETUP, "I K B"}, {ID_SEARCH_ELLIPSOIDS, "I B E"}, {ID_DEFINE_LOADED_ASSAYS, "I P"},
        {ID_DEFINE_CALCULATED, "I P"},
        {ID_WHITTLE_SETTINGS, "I P B"}, {ID_WHITTLE_3D_SURFACE, "I P B"}, {ID_WHITTLE_4X_SURFACE, "I P B"},
        {ID_WHITTLE_4X_BLOCKS, "I P B"}, {ID_EXPORT_WHITTLE, "I P B"},
        {ID_EXPORT_BLOCKS, "I B E"}, {ID_VIEW_BLOCKS, "I B E"}, {ID_REPORT_SETTINGS, "I B E"},
        {ID_EXPORT_COMPOSITES, "I C E"}, {ID_VIEW_COMPOSITES, "I C E"}, {ID_RESOURCE_REPORT, "I report E"},
        {ID_COMPOSITES_HANDLING, "I P E Q"},
        // Drawing and editing on the section: the walk never opens a line
        // (its section asks first) nor an edit.
        {ID_CREATE_FIGURE, "I scene P B"}, {ID_CREATE_ENVELOPE, "I scene P"}, {ID_START_LINE, "I scene P B"},
        {ID_FINISH_LINE, "I digitizing"}, {ID_UNDO_POINT, "I digitizing"}, {ID_SNAP_BLOCK, "I digitizing"},
        {ID_SNAP_FIGURE, "I digitizing"}, {ID_SNAP_ENVELOPE, "I digitizing"}, {ID_SNAP_GRID, "I digitizing"},
        {ID_SNAP_SIDE, "I digitizing"}, {ID_SNAP_COORDINATE, "I digitizing"}, {ID_SNAP_MIDDLE, "I digitizing"},
        {ID_SNAP_DISTANCE, "I digitizing"}, {ID_SNAP_EDIT_PLACE, "I P"},
        {ID_SELECT_ANCHOR, "I scene P editing"}, {ID_NEXT_POINT, "scene P editing"},
        {ID_PREVIOUS_POINT, "scene P editing"}, {ID_ERASE_POINT, "I scene P editing"},
        {ID_ADD_POINT, "I scene P editing"}, {ID_MOVE_POINT, "I scene P editing"},
        {ID_ACCEPT_CHANGES, "I scene P editing"}, {ID_CANCEL_CHANGES, "I scene P editing"},
        {ID_MODIFY_FIGURE, "I scene F B"}, {ID_MODIFY_ENVELOPE, "I scene V"},
        {ID_DELETE_CONTOUR, "I scene P editing"}, {ID_MODIFY_CONTOUR, "I scene P editing"}, {ID_RETAG_CONTOUR, "I scene P editing V"}, {ID_DELETE_ONE_FIGURE, "I F"}, {ID_RECALCULATE_ONE_FIGURE, "I F"}, {ID_DELETE_ALL_FIGURES, "I F"},
        {ID_FIGURE_BLENDING, "I F"},
        {ID_LOAD_ENVELOPES, "I P E"}, {ID_EXPORT_ENVELOPES, "I V E"}, {ID_LOAD_FIGURES, "I B E"},
        {ID_EXPORT_FIGURES, "I F E"}, {ID_EXPORT_SURFACES, "I S E notD"},
        {ID_LOAD_CONES, "I B"}, {ID_EXPORT_CONES, "I N"},
        {ID_GENERATE_CONE, "I P notD F"}, {ID_MODIFY_CONE, "I P notD N"}, {ID_CONE_REPORT, "I N notD E"},
        {ID_DISPLAY_PROPERTIES, "I P E"}, {ID_SEAM_DIALOG, "I surfaces E notD"}, {ID_DISPLAY_GRID, "P origin"},
        {ID_CLEAR_CLASSIFICATIONS, "I B"}, {ID_FIGURE_SETTINGS, "I F E"}, {ID_OBJECT_PROPERTIES, "I P E"},
    };
    return rules;
}

bool Holds(const char* rule, const World& w)
{
    const bool blocks = w.K; // no block file is read in the walk
    const std::map<std::string, bool> value{
        {"always", true}, {"I", true}, {"E", true}, {"notD", true}, {"P", w.P}, {"B", w.B}, {"C", w.C},
        {"Q", w.Q}, {"K", w.K}, {"V", false}, {"S", false}, {"F", false}, {"N", false}, {"scene", w.scene},
        {"undo", w.undo}, {"redo", w.redo}, {"debugLog", w.debugLog}, {"blocks", blocks},
        {"CorLoaded", w.C}, {"any", w.C || blocks}, {"anyData", w.C || blocks},
        {"sections", w.sections}, {"report", w.report}, {"never", false}, {"digitizing", false},
        {"editing", false}, {"surfaces", false}, {"origin", w.origin}};
    return RuleHolds(rule, value);
}

class CommandWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
        CQuarrixApp::closeAllWindows();
        ASSERT_TRUE(app->InitInstance(QStringList{"quarrix"}, CMainFrame::StartUpOptions{false, false, 0}));
        frame = app->mainFrame();
        doc = app->document();
        InstallModelSources();
    }
    void TearDown() override
    {
        if (frame)
            frame->hide();
        saved.Restore();
    }

    World Now() const
    {
        World w;
        const CProjectSettings& ps = theProjectSettings();
        w.P = ps.m_bProjectInitialised == 1;
        w.B = theBlockModel().gridDefined != 0;
        w.C = ps.m_bCompositesLoaded == 1;
        w.Q = !theCompositeModel().composites.empty();
        w.K = w.B && theBlockModel().storedBlockCount > 0;
        w.scene = theViewSettings().sceneInitialised > 0;
        w.undo = theSectionSet().undoTop >= 0;
        w.redo = theSectionSet().redoTop >= 0;
        w.debugLog = !ps.m_strDebugLogFile.empty();
        w.sections = !theSectionSet().sections.empty();
        w.report = theResourceReport().settingsConfirmed != 0;
        w.origin = ps.m_bOriginSet == 1;
        return w;
    }

    // The commands of the menus and bars, with their actions.
    std::map<int, QAction*> Commands() const
    {
        std::map<int, QAction*> out;
        for (QAction* a : frame->findChildren<QAction*>())
            if (a->objectName().startsWith(QStringLiteral("ID_")))
                out[a->data().toInt()] = a;
        return out;
    }

    // Each command enabled exactly when its rule holds; a command without a
    // handler is pending and disabled.
    void CheckEnabling(const char* state)
    {
        frame->UpdateCommandUI();
        const World w = Now();
        std::set<int> pending;
        for (const PendingCommand& p : kPendingCommands)
            pending.insert(p.id);
        for (const auto& [id, action] : Commands()) {
            if (!frame->HasCommandHandler(id)) {
                EXPECT_TRUE(pending.count(id)) << state << ": " << id << " has no handler and no pending row";
                EXPECT_FALSE(action->isEnabled()) << state << ": " << id;
                continue;
            }
            EXPECT_FALSE(pending.count(id)) << state << ": " << id << " is built: remove its pending row";
            const auto rule = Rules().find(id);
            if (rule == Rules().end()) {
                ADD_FAILURE() << state << ": no rule for " << id;
                continue;
            }
            EXPECT_EQ(action->isEnabled(), Holds(rule->second, w))
                << state << ": " << id << " " << action->text().toStdString() << " (" << rule->second << ")";
        }
    }

    // Runs every enabled command, every window answered by Cancel. The
    // commands that leave the program or reach outside it are not run.
    void RunEnabled(const char* state)
    {
        static const std::set<int> outside{ID_APP_EXIT, ID_CHECK_FOR_UPDATE, ID_OPEN_PROJECT_LOG,
                                           ID_OPEN_DEBUG_LOG, ID_FULL_SCREEN, ID_FILE_PRINT};
        for (const auto& [id, action] : Commands()) {
            frame->UpdateCommandUI();
            if (!action->isEnabled() || outside.count(id))
                continue;
            // Closing a window is its Cancel (the script editor has no other).
            ModalAnswerer cancel([](QWidget* w) { w->close(); });
            SCOPED_TRACE(std::string(state) + ": running " + std::to_string(id));
            action->trigger();
            // A mode the command entered ends, as Escape would.
            theViewInteraction().InteractionMode = InteractionModes::kIdle;
            QWhatsThis::leaveWhatsThisMode();
        }
    }

    ProjectSnapshot saved;
    CQuarrixApp* app = nullptr;
    CMainFrame* frame = nullptr;
    CQuarrixDoc* doc = nullptr;
};

} // namespace

TEST_F(CommandWalkTest, EveryCommandInFourStates)
{
    // 1. No project: a cancelled set-up starts from nothing.
    doc->SetModifiedFlag(false);
    doc->m_runWizard = [](CProjectSetupWizard&) { return false; };
    {
        ModalAnswerer answers;
        doc->NewProject();
    }
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 0);
    CheckEnabling("no project");
    RunEnabled("no project");

    // 2. A project set up.
    doc->SetModifiedFlag(false);
    doc->m_runWizard = [](CProjectSetupWizard&) { return true; };
    {
        ModalAnswerer answers;
        frame->action(ID_FILE_NEW)->trigger();
    }
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
    CheckEnabling("project set up");
    RunEnabled("project set up");
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1) << "Cancel everywhere keeps the project";

    // 3. Composites loaded and a block grid over them.
    BlockModel& blocks = theBlockModel();
    geologist::LoadComposites(4, {0, 0, 0}, {10, 5, 2});
    doc->m_runGridSettings = geologist::GridAnswer({10, 10, 5}, {0, 0, 0}, {4, 3, 2});
    {
        ModalAnswerer answers;
        frame->action(ID_SETUP_BLOCK_MODEL)->trigger();
    }
    ASSERT_EQ(blocks.gridDefined, 1);
    doc->m_runGridSettings = [](CGridSettingsDialog&) { return false; };
    CheckEnabling("composites and a block grid");
    RunEnabled("composites and a block grid");
    ASSERT_EQ(blocks.gridDefined, 1);

    // 4. Blocks estimated.
    geologist::StoreEstimatedBlocks(1);
    blocks.ProcessBlocks();
    CheckEnabling("blocks estimated");
    RunEnabled("blocks estimated");
    EXPECT_EQ(blocks.storedBlockCount, blocks.BlockCount()) << "Cancel everywhere keeps the blocks";
}

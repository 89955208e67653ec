// SPDX-License-Identifier: GPL-3.0-or-later
// Every command of the main window's menus and tool bars, walked in the
// states a geologist passes through on the way to an estimated model, each
// state built through the commands as a user builds it: enabled exactly when
// its rule holds over the project as it stands, and run with every window
// answered by Cancel without a crash. Commands not built yet are listed in
// PendingCommands.h.
#include "PendingCommands.h"
#include "RecordingBrowser.h"
#include "RuleWords.h"

#include "FirstModelAnswers.h"
#include "FirstModelRoad.h"
#include "GeologistProject.h"
#include "ModalHelper.h"

#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "shell/loaders/SurfaceLoader.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"
#include "objects/CSeamDefineDialog.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "sections/CSectionSet.h"
#include "view/ShownExtents.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace CommandIds;

// The rules of the commands that run, in the symbols of their tables: each
// word must hold. "blocks": loaded from a file or stored by a run; "any":
// something the view shows; "seams": a seam besides "Outside All Seams";
// "surfaces": two surfaces or more; "envelopes": an envelope in the list.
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
        {ID_DISPLAY_COMPOSITES, "Q"}, {ID_DISPLAY_BLOCKS, "blocks"}, {ID_DISPLAY_ENVELOPES, "envelopes"},
        {ID_DISPLAY_SURFACES, "S notD"}, {ID_DISPLAY_FIGURES, "F"}, {ID_DISPLAY_CONES, "N notD"},
        {ID_BLOCKS_WIREFRAME, "blocks"}, {ID_BLOCKS_XY, "blocks"}, {ID_BLOCKS_SHADED, "blocks notD"},
        {ID_BLOCKS_XZ, "blocks notD"}, {ID_BLOCKS_YZ, "blocks notD"}, {ID_BLOCKS_MARKER, "I blocks"},
        {ID_SELECT_COMPOSITES, "I C"}, {ID_SELECT_BLOCKS, "I blocks"}, {ID_SELECT_ENVELOPES, "I envelopes"},
        {ID_SELECT_FIGURES, "I F"}, {ID_SELECT_CONES, "I N notD"},
        {ID_VIEW_SECTIONS, "any notDigitizing"}, {ID_EXPORT_BLOCK_LIMITS, "I V B E"}, {ID_ESTIMATION_SETTINGS, "I C B E"},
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
        {ID_DISPLAY_PROPERTIES, "I P E"}, {ID_SEAM_DIALOG, "I surfaces E notD"},
        {ID_SELECT_SURFACES, "I S notD"}, {ID_SELECT_SEAM, "I seams E notD"}, {ID_VISIBLE_SEAMS, "I seams notD"}, {ID_DISPLAY_GRID, "P origin"},
        {ID_CLEAR_CLASSIFICATIONS, "I B"}, {ID_FIGURE_SETTINGS, "I F E"}, {ID_OBJECT_PROPERTIES, "I P E"},
    };
    return rules;
}

// The words of the rules, each read from the project as it stands.
std::map<std::string, bool> Words()
{
    const CProjectSettings& ps = theProjectSettings();
    const BlockModel& m = theBlockModel();
    const ViewInteraction& view = theViewInteraction();
    const DigitizeState& d = view.digitize;
    std::map<std::string, bool> w;
    w["always"] = true;
    w["never"] = false;
    w["I"] = view.InteractionMode == InteractionModes::kIdle;
    w["digitizing"] = d.digitizing != 0;
    w["editing"] = d.editing();
    w["E"] = !d.runOpen() && !d.editing() && d.digitizing == 0 && d.vertexEditActive == 0;
    w["notDigitizing"] = !d.runOpen();
    w["P"] = ps.m_bProjectInitialised == 1;
    w["B"] = m.gridDefined != 0;
    w["K"] = w["B"] && m.storedBlockCount > 0;
    w["C"] = ps.m_bCompositesLoaded == 1;
    w["Q"] = !theCompositeModel().composites.empty();
    w["V"] = ps.m_bEnvelopesLoaded == 1;
    w["envelopes"] = !theEnvelopeSet().envelopes.empty();
    w["S"] = ps.m_bSurfacesLoaded == 1;
    w["notD"] = ps.m_nModelType != 1;
    w["seams"] = theSeamSet().seams.size() > 1;
    w["surfaces"] = theSurfaceSet().surfaces.size() > 1;
    w["F"] = theFigureSet().figureCount > 0;
    w["N"] = theConeSet().count > 0;
    w["report"] = theResourceReport().settingsConfirmed != 0;
    w["scene"] = theViewSettings().sceneInitialised > 0;
    w["undo"] = theSectionSet().undoTop >= 0;
    w["redo"] = theSectionSet().redoTop >= 0;
    w["debugLog"] = !ps.m_strDebugLogFile.empty();
    w["sections"] = !theSectionSet().sections.empty();
    w["origin"] = ps.m_bOriginSet == 1;
    w["blocks"] = w["K"] || ps.m_bBlocksLoaded == 1;
    w["CorLoaded"] = w["C"] || ps.m_bBlocksLoaded == 1;
    w["any"] = w["C"] || w["blocks"] || w["envelopes"] || AnyExternalEnvelopeShown() || w["S"];
    return w;
}

// A small project's files: eight composites of Au over three by three
// columns of blocks, and two surfaces, one above them and one below.
struct Files {
    Files()
    {
        std::ofstream(path("composites.csv")) << "Name,X Coordinate,Y Coordinate,Z Coordinate,Au\n"
                                                 "A1,104,104,4,0.5\nA2,114,106,12,1.5\nA3,126,108,22,2.5\n"
                                                 "A4,105,117,6,0.8\nA5,116,118,16,1.9\nA6,127,125,26,3.1\n"
                                                 "A7,108,126,8,1.1\nA8,122,122,14,2.2\n";
        for (const auto& [name, z] : {std::pair{"top.xyz", 40.0}, std::pair{"bottom.xyz", -10.0}}) {
            std::ofstream out(path(name));
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    char line[40];
                    std::snprintf(line, sizeof line, "%10.1f%10.1f%10.2f\n", 100.0 + 10 * i, 100.0 + 10 * j, z);
                    out << line;
                }
        }
    }
    std::string path(const char* name) const { return (std::filesystem::path(dir.path().toStdString()) / name).string(); }
    QTemporaryDir dir;
};

class CommandWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.started);
        frame = first_model::Program::frame();
        doc = first_model::Program::doc();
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
        const std::map<std::string, bool> words = Words();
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
            EXPECT_EQ(action->isEnabled(), RuleHolds(rule->second, words))
                << state << ": " << id << " " << action->text().toStdString() << " (" << rule->second << ")";
        }
        // The commands with a rule that no menu or bar shows, judged by the
        // frame over the project as it stands.
        const CommandState now = CommandState::current();
        for (int id : {ID_SELECT_SEAM, ID_VISIBLE_SEAMS, ID_SELECT_SURFACES})
            EXPECT_EQ(frame->IsCommandEnabled(id, now), RuleHolds(Rules().at(id), words))
                << state << ": " << id << " (" << Rules().at(id) << ")";
    }

    // Runs every enabled command, every window answered by Cancel. The
    // commands that leave the program or reach outside it are not run.
    void RunEnabled(const char* state)
    {
        static const std::set<int> outside{ID_APP_EXIT, ID_CHECK_FOR_UPDATE, ID_OPEN_PROJECT_LOG,
                                           ID_OPEN_DEBUG_LOG, ID_FULL_SCREEN, ID_FILE_PRINT};
        // Help shows its page here, never in the desktop's own browser.
        RecordingBrowser browser;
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
            // Modeless windows go as the user closes them.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog*>(w) && w->isVisible())
                    w->close();
        }
    }

    // "Surface Data Set": the points ten wide from columns 1, 11 and 21,
    // under the name given; a second set is added to the first.
    void LoadSurface(const std::string& file, const char* name)
    {
        ScriptedLoaderUi& ui = *program.loader;
        ui.surfacePath = file;
        SurfaceLoadChoice choice;
        choice.name = name;
        choice.points = DefaultSurfaceLayout(false);
        choice.points.starts = {1, 11, 21};
        choice.points.widths = {10, 10, 10};
        ui.surface = choice;
        ui.answers = {true};
        doc->m_askLoadOptions = [](const QString&) { return 1; };
        {
            ModalAnswerer unexpected;
            ASSERT_TRUE(first_model::Run(*frame, ID_LOAD_SURFACES));
            EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
        }
        // From here a load is cancelled at its first question.
        doc->m_askLoadOptions = [](const QString&) { return 2; };
        ui.surface.reset();
        ui.surfacePath.clear();
    }

    first_model::Program program;
    Files files;
    CMainFrame* frame = nullptr;
    CQuarrixDoc* doc = nullptr;
};

// "Define Seams" as the user fills it: the seam's name typed, the surfaces
// above and below chosen, "Add", then OK.
void DefineSeam(QWidget* window, const QString& name, int top, int bottom)
{
    auto* dialog = qobject_cast<CSeamDefineDialog*>(window);
    if (!dialog) {
        ADD_FAILURE() << "not the seam dialog: " << window->windowTitle().toStdString();
        window->close();
        return;
    }
    QTest::keyClicks(dialog->m_name, name);
    dialog->m_top->setCurrentIndex(top);
    dialog->m_bottom->setCurrentIndex(bottom);
    {
        // The block model has no room for a seam yet: Ok to make it.
        BoxAnswer ok(QMessageBox::Ok);
        QTest::mouseClick(dialog->m_add, Qt::LeftButton);
        EXPECT_TRUE(ok.seen);
    }
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

// "Define Seams": the seam's row clicked, "Remove", then OK.
void RemoveSeam(QWidget* window, const QString& name)
{
    auto* dialog = qobject_cast<CSeamDefineDialog*>(window);
    if (!dialog) {
        ADD_FAILURE() << "not the seam dialog: " << window->windowTitle().toStdString();
        window->close();
        return;
    }
    QListWidget* names = dialog->m_lists[0];
    const QList<QListWidgetItem*> rows = names->findItems(name, Qt::MatchExactly);
    if (rows.size() != 1) {
        ADD_FAILURE() << "no row " << name.toStdString();
        dialog->close();
        return;
    }
    QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(rows.front()).center());
    QTest::mouseClick(dialog->m_remove, Qt::LeftButton);
    auto* box = dialog->findChild<QDialogButtonBox*>();
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

} // namespace

TEST_F(CommandWalkTest, EveryCommandInTheStatesOfTheRoadBuiltThroughTheCommands)
{
    // 1. No project: a cancelled set-up starts from nothing.
    doc->SetModifiedFlag(false);
    doc->m_runWizard = [](CProjectSetupWizard&) { return false; };
    {
        ModalAnswerer answers;
        ASSERT_TRUE(first_model::Run(*frame, ID_FILE_NEW));
    }
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 0);
    CheckEnabling("no project");
    RunEnabled("no project");

    // 2. A project set up.
    doc->m_runWizard = first_model::ProjectSetup;
    {
        ModalAnswerer answers;
        ASSERT_TRUE(first_model::Run(*frame, ID_FILE_NEW));
    }
    doc->m_runWizard = [](CProjectSetupWizard&) { return false; };
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
    CheckEnabling("project set up");
    RunEnabled("project set up");
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1) << "Cancel everywhere keeps the project";

    // 3. Composites imported and a block grid of three by three by three
    // blocks over them.
    first_model::Composites(*program.loader, files.path("composites.csv"));
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(first_model::Run(*frame, ID_LOAD_COMPOSITES));
    }
    ASSERT_EQ(theCompositeModel().composites.size(), 8u);
    program.loader->composites.reset();
    program.loader->importPath.clear();
    doc->m_runGridSettings = geologist::GridAnswer({10, 10, 10}, {105, 105, 5}, {3, 3, 3});
    {
        ModalAnswerer answers;
        ASSERT_TRUE(first_model::Run(*frame, ID_SETUP_BLOCK_MODEL));
    }
    doc->m_runGridSettings = [](CGridSettingsDialog&) { return false; };
    ASSERT_EQ(theBlockModel().gridDefined, 1);
    CheckEnabling("composites and a block grid");
    RunEnabled("composites and a block grid");
    ASSERT_EQ(theBlockModel().gridDefined, 1);

    // 4. Blocks estimated by inverse distance within a search sphere, and
    // the resource report set up.
    ASSERT_TRUE(first_model::SearchSphere(*frame, 50.0));
    doc->m_runEstimationSettings = [](EstimationSettingsSheet& s) { return first_model::InverseDistance(s, 3); };
    doc->m_runReportSettings = [](ResourceReportSheet& s) { return first_model::ReportByClass(s); };
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(first_model::Run(*frame, ID_ESTIMATION_SETTINGS));
        ASSERT_TRUE(first_model::Run(*frame, ID_ESTIMATE_BLOCKS));
        ASSERT_TRUE(first_model::Run(*frame, ID_REPORT_SETTINGS));
    }
    doc->m_runEstimationSettings = [](EstimationSettingsSheet&) { return false; };
    doc->m_runReportSettings = [](ResourceReportSheet&) { return false; };
    const std::int32_t stored = theBlockModel().storedBlockCount;
    ASSERT_GT(stored, 0);
    ASSERT_NE(theResourceReport().settingsConfirmed, 0);
    CheckEnabling("blocks estimated");
    RunEnabled("blocks estimated");
    EXPECT_EQ(theBlockModel().storedBlockCount, stored) << "Cancel everywhere keeps the blocks";

    // 5. One surface: no seam can be defined between surfaces yet.
    LoadSurface(files.path("top.xyz"), "top");
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
    CheckEnabling("one surface");
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->action(ID_SEAM_DIALOG)->isEnabled());

    // 6. A second surface, and a seam between the two defined in "Define
    // Seams" as the user fills it; the blocks, which have no room for a
    // seam, are cleared when asked.
    LoadSurface(files.path("bottom.xyz"), "bottom");
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 2u);
    CheckEnabling("two surfaces");
    doc->m_askClearBlocks = [] { return true; };
    {
        ModalAnswerer seam([](QWidget* w) { DefineSeam(w, QStringLiteral("Ore"), 0, 1); });
        ASSERT_TRUE(first_model::Run(*frame, ID_SEAM_DIALOG));
        EXPECT_TRUE(seam.messages.isEmpty()) << seam.messages.join("|").toStdString();
    }
    doc->m_askClearBlocks = [] { return false; };
    ASSERT_EQ(theSeamSet().seams.size(), 2u);
    EXPECT_EQ(theSeamSet().seams.back().name, "Ore");
    EXPECT_EQ(theBlockModel().storedBlockCount, 0);
    CheckEnabling("two surfaces and a seam");
    RunEnabled("two surfaces and a seam");
    ASSERT_EQ(theSeamSet().seams.size(), 2u) << "Cancel everywhere keeps the seam";

    // The project saved with its surfaces and its seam.
    const QString saved = QString::fromStdString(files.path("seams.qrd"));
    doc->m_askFileName = [saved](bool, const QString&) { return saved; };
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(first_model::Run(*frame, ID_FILE_SAVE_AS));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }

    // 7. A new project: the surfaces and the seam are gone, and with them
    // the seam commands.
    doc->SetModifiedFlag(false);
    doc->m_runWizard = first_model::ProjectSetup;
    {
        BoxAnswers answers({{QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One."),
                             QMessageBox::Ok}});
        ASSERT_TRUE(first_model::Run(*frame, ID_FILE_NEW));
    }
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 0u);
    ASSERT_EQ(theSeamSet().seams.size(), 1u);
    CheckEnabling("a new project");
    EXPECT_FALSE(frame->action(ID_SEAM_DIALOG)->isEnabled());

    // 8. The saved project opened: its surfaces and its seam come back, and
    // the seam commands with them.
    doc->SetModifiedFlag(false);
    {
        ModalAnswerer unexpected;
        ASSERT_TRUE(first_model::Run(*frame, ID_FILE_OPEN));
        EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    }
    doc->m_askFileName = {};
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 2u);
    ASSERT_EQ(theSeamSet().seams.size(), 2u);
    CheckEnabling("the project opened");
    EXPECT_TRUE(frame->IsCommandEnabled(ID_SELECT_SEAM, CommandState::current()));

    // 9. The seam removed in "Define Seams": the seam commands go; the two
    // surfaces still take a seam.
    {
        ModalAnswerer seam([](QWidget* w) { RemoveSeam(w, QStringLiteral("Ore")); });
        ASSERT_TRUE(first_model::Run(*frame, ID_SEAM_DIALOG));
        EXPECT_TRUE(seam.messages.isEmpty()) << seam.messages.join("|").toStdString();
    }
    ASSERT_EQ(theSeamSet().seams.size(), 1u);
    CheckEnabling("the seam removed");
    EXPECT_FALSE(frame->IsCommandEnabled(ID_SELECT_SEAM, CommandState::current()));
    EXPECT_TRUE(frame->action(ID_SEAM_DIALOG)->isEnabled());
}

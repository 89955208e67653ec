// SPDX-License-Identifier: GPL-3.0-or-later
// The document's command table as a whole: every row enabled exactly under
// its rule over every combination of the conditions the rules test, with
// the handlers the program registers; rows whose work is not built yet stay
// off whatever the data.
#include "PendingCommands.h"
#include "RuleWords.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixApp.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "WholeProjectSnapshot.h"

#include <gtest/gtest.h>

#include <QAction>

#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace CommandIds;

// Every row of the document's command table with the rule it follows (where
// the frame's commands give a row a stricter rule, that one). "seams" is
// more than one seam, "surfaces" more than one surface.
const std::map<int, const char*>& DocumentRows()
{
    // Each rule is a list of words parted by spaces, and the row is on only when all of them hold.
    // A new word needs an entry in Holds and a value from StateOf, which should take both values
    // over the combinations.
    static const std::map<int, const char*> rows{
        {ID_LOAD_COMPOSITES, "I P E"}, {ID_SETUP_BLOCK_MODEL, "I P E"}, {ID_LOAD_ENVELOPES, "I P E"},
        {ID_LOAD_BLOCKS, "I B E"}, {ID_VISIBLE_EXTENTS, "I B"}, {ID_BIN_VISIBILITY, "I P"},
        {ID_SELECT_ENVELOPE, "I V E"}, {ID_VISIBLE_ENVELOPES, "I V"}, {ID_SELECT_SEAM, "I seams E notD"},
        {ID_VISIBLE_SEAMS, "I seams notD"}, {ID_FILE_SAVE, "I P E"}, {ID_FILE_SAVE_AS, "I P E"},
        {ID_FILE_NEW, "always"}, {ID_EXPORT_BLOCKS, "I B E"}, {ID_EXPORT_COMPOSITES, "I C E"},
        {ID_EXPORT_ENVELOPES, "I V E"}, {ID_EXPORT_BLOCK_LIMITS, "I V B E"}, {ID_SEARCH_ELLIPSOIDS, "I B E"},
        {ID_ESTIMATE_BLOCKS, "I C B E"}, {ID_CHANGE_SETTINGS, "I P E"}, {ID_EXPORT_SURFACES, "I S E notD"},
        {ID_LOAD_SURFACES, "I P E notD"}, {ID_ESTIMATION_SETTINGS, "I C B E"}, {ID_PROJECT_STATUS_BAR, "I P E"},
        {ID_EXPORT_FIGURES, "I F E"}, {ID_LOAD_FIGURES, "I B E"}, {ID_DISPLAY_GRID, "P origin"},
        {ID_CLASSIFY_BLOCKS, "I K B"}, {ID_CLASSIFICATION_SETUP, "I K B"}, {ID_FIGURE_SETTINGS, "I F E"},
        {ID_RECALCULATE_ALL_FIGURES, "I F E"}, {ID_FIGURE_REPORT, "I F E"},
        {ID_SEAM_DIALOG, "I surfaces E notD"}, {ID_CALCULATION_SETTINGS, "I P E"},
        {ID_DISPLAY_PROPERTIES, "I P E"}, {ID_OBJECT_PROPERTIES, "I P E"}, {ID_PROJECT_STATUS, "I P E"},
        {ID_REPORT_SETTINGS, "I B E"}, {ID_RESOURCE_REPORT, "I R E"}, {ID_OPEN_PROJECT_LOG, "I P E"},
        {ID_OPEN_DEBUG_LOG, "I P E debugLog"}, {ID_DEFINE_LOADED_ASSAYS, "I P"}, {ID_DEFINE_CALCULATED, "I P"},
        {ID_MAP_PROFILES, "I P"}, {ID_GENERATE_MAPS, "I scene P sections"},
        {ID_EXPORT_WHITTLE, "I P B gridBlocks"}, {ID_WHITTLE_SETTINGS, "I P B"},
        {ID_WHITTLE_3D_SURFACE, "I P B"}, {ID_WHITTLE_4X_SURFACE, "I P B"}, {ID_WHITTLE_4X_BLOCKS, "I P B"},
        {ID_CONE_REPORT, "I N notD E"}, {ID_LOAD_DXF, "never"}, {ID_EXPORT_CONES, "I N"},
        {ID_LOAD_CONES, "I B"}, {ID_COMPOSITES_HANDLING, "I P E Q"}, {ID_CLEAR_CLASSIFICATIONS, "I B"},
        {ID_VIEW_EXTERNAL_ENVELOPE, "I P E"}, {ID_EXPORT_EXTERNAL_ENVELOPE, "I P E"},
        {ID_IMPORT_EXTERNAL_ENVELOPE, "I P E"}, {ID_VIEW_COMPOSITES, "I C E"}, {ID_VIEW_BLOCKS, "I B E"},
        {ID_KRIGE_SETTINGS, "I P kriging"}, {ID_KRIGE, "I P"}, {ID_SCRIPT_ESTIMATION_SETTINGS, "I P estimation"},
        {ID_ESTIMATE_BY_SCRIPT, "I P"}, {ID_SCRIPT_CLASSIFICATION_SETTINGS, "I K P classification"},
        {ID_CLASSIFY_BY_SCRIPT, "I K P"},
    };
    return rows;
}

// The conditions of the rules, in the order of the combination's bits.
enum Bit { I, E, P, B, K, C, V, S, D, Seams, F, N, Surfaces, R, Q, kBits };

CommandState StateOf(unsigned bits)
{
    auto on = [bits](int b) { return (bits >> b & 1U) != 0; };
    CommandState s;
    s.idle = on(I);
    // A figure being digitised stands for every edit.
    s.creating = !on(E);
    s.project = on(P);
    s.blockGrid = on(B);
    s.blockStore = on(K);
    s.composites = on(C);
    s.envelopes = on(V);
    s.surfaces = on(S);
    s.twoD = on(D);
    s.seamsAboveOne = on(Seams);
    s.figures = on(F);
    s.cones = on(N);
    s.surfacesAboveOne = on(Surfaces);
    s.reportComplete = on(R);
    s.compositeExists = on(Q);
    // The conditions only a few rows test follow the combination in turns
    // of their own, so that each meets both values of the others.
    const unsigned mix = bits * 2654435761U;
    // mix is an unsigned product that wraps at 32 bits, which is well defined, and each condition
    // reads a different bit of it. Combination 0 gives 0 and so turns all eight off.
    s.originSet = (mix >> 3 & 1U) != 0;
    s.debugLog = (mix >> 7 & 1U) != 0;
    s.scene = (mix >> 11 & 1U) != 0;
    s.sections = (mix >> 13 & 1U) != 0;
    s.gridHasBlocks = (mix >> 17 & 1U) != 0;
    s.krigingSheet = (mix >> 19 & 1U) != 0;
    s.estimationSheet = (mix >> 23 & 1U) != 0;
    s.classificationSheet = (mix >> 29 & 1U) != 0;
    return s;
}

// The expected answer, worked out from the rule's words and the state's fields without asking the
// frame, so the test has something independent to compare the frame with.
bool Holds(const char* rule, const CommandState& s)
{
    const std::map<std::string, bool> value{
        {"always", true},
        {"never", false},
        {"I", s.idle},
        {"E", s.notEditing()},
        {"P", s.project},
        {"B", s.blockGrid},
        {"K", s.blockStore},
        {"C", s.composites},
        {"V", s.envelopes},
        {"S", s.surfaces},
        {"notD", !s.twoD},
        {"seams", s.seamsAboveOne},
        {"F", s.figures},
        {"N", s.cones},
        {"surfaces", s.surfacesAboveOne},
        {"R", s.reportComplete},
        {"Q", s.compositeExists},
        {"origin", s.originSet},
        {"debugLog", s.debugLog},
        {"scene", s.scene},
        {"sections", s.sections},
        {"gridBlocks", s.gridHasBlocks},
        {"kriging", s.krigingSheet},
        {"estimation", s.estimationSheet},
        {"classification", s.classificationSheet},
    };
    return RuleHolds(rule, value);
}

class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = static_cast<CQuarrixApp*>(QCoreApplication::instance());
        CQuarrixApp::closeAllWindows();
        // A failed start leaves SetUp here with frame still null. TearDown runs all the same,
        // which is why it tests frame before hiding it.
        ASSERT_TRUE(app->InitInstance(QStringList{"quarrix"}, CMainFrame::StartUpOptions{false, false, 0}));
        frame = app->mainFrame();
    }
    void TearDown() override
    {
        if (frame)
            frame->hide();
        saved.Restore();
    }

    static std::set<int> Pending()
    {
        std::set<int> ids;
        for (const PendingCommand& p : kPendingCommands)
            ids.insert(p.id);
        return ids;
    }

    WholeProjectSnapshot saved;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(CommandTableTest, EveryRowFollowsItsRuleInEveryCombinationOfTheConditions)
{
    // A row must have a handler or a place in this set, but not both: the EXPECT_NE below fails
    // for a built command still listed as pending and for an unbuilt one that is not listed.
    const std::set<int> pending = Pending();
    int failures = 0;
    for (const auto& [id, rule] : DocumentRows()) {
        const bool built = frame->HasCommandHandler(id);
        // A row without a handler waits for its issue.
        EXPECT_NE(built, pending.count(id) == 1) << id;
        // The failures are counted over all rows, so one wrong rule stops the output after 20
        // instead of flooding it; the rows after that still get the handler check but no
        // combinations.
        for (unsigned bits = 0; bits < (1U << kBits) && failures < 20; ++bits) {
            const CommandState s = StateOf(bits);
            // Without a handler the row must be off in all combinations, whatever its rule gives.
            const bool expected = built && Holds(rule, s);
            if (frame->IsCommandEnabled(id, s) != expected) {
                ++failures;
                // The last value printed is the frame's answer: the two differ here, so it is the
                // opposite of the expected one.
                ADD_FAILURE() << id << " (" << rule << ") in combination " << bits << ": " << !expected;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(CommandTableTest, MenuItemsAndButtonsShowTheSameEnabling)
{
    const auto actions = frame->actions();
    // A spread of combinations; the rows above cover them all.
    for (unsigned bits = 0; bits < (1U << kBits); bits += 997) {
        // The step of 997 gives 33 states, from 0 to 31904, and being odd it turns idle on and off
        // from one state to the next.
        const CommandState s = StateOf(bits);
        frame->UpdateCommandUI(s);
        for (const auto& [id, rule] : DocumentRows()) {
            // Rows without a menu item or button have no action and are passed over. The action is
            // compared with IsCommandEnabled, not with the rule, which the test above already ties
            // to it.
            if (QAction* a = actions.value(id, nullptr)) {
                EXPECT_EQ(a->isEnabled(), frame->IsCommandEnabled(id, s)) << id << " in combination " << bits;
            }
        }
    }
}

TEST_F(CommandTableTest, WithoutAProjectOnlyTheAlwaysAvailableCommandsAreOn)
{
    // Idle, nothing being drawn, nothing loaded.
    const CommandState s = StateOf(1U << I | 1U << E);
    // Collected from all the frame's actions, not from DocumentRows, so a command outside that
    // table is caught too if it is on without a project.
    std::set<int> enabled;
    for (const auto [id, action] : frame->actions().asKeyValueRange())
        if (frame->IsCommandEnabled(id, s))
            enabled.insert(id);
    // The sets must be equal: a missing command fails as well as an extra one, so a new command
    // that is always available has to be added here.
    const std::set<int> always{ID_FILE_NEW,        ID_FILE_OPEN,        ID_APP_ABOUT,       ID_APP_EXIT,
                               ID_CHECK_FOR_UPDATE, ID_VIEW_TOOLBAR,     ID_VIEW_STATUS_BAR, ID_VIEW_QUARRA_BAR,
                               ID_VIEW_SLICE_BAR,   ID_VIEW_INFO_BAR,    ID_VIEW_MODIFY_BAR, ID_VIEW_DIGITIZE_BAR,
                               ID_VIEW_COLOUR_BAR,  ID_FULL_SCREEN,      ID_HELP_FINDER,     ID_CONTEXT_HELP};
    EXPECT_EQ(enabled, always);
}

TEST_F(CommandTableTest, SaveAndSaveAsAreOffWhileAFigureIsDigitised)
{
    CommandState s = StateOf(1U << I | 1U << E | 1U << P | 1U << B | 1U << F);
    // The starting point must be on, or the two checks for off below would pass without proving
    // anything.
    ASSERT_TRUE(frame->IsCommandEnabled(ID_FILE_SAVE, s));
    s.creating = true;
    s.digitizing = true;
    frame->UpdateCommandUI(s);
    EXPECT_FALSE(frame->action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(frame->action(ID_FILE_SAVE_AS)->isEnabled());
    // Only the two flags go back, so the commands' return shows that digitising alone had turned
    // them off.
    s.creating = false;
    s.digitizing = false;
    frame->UpdateCommandUI(s);
    EXPECT_TRUE(frame->action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->action(ID_FILE_SAVE_AS)->isEnabled());
}

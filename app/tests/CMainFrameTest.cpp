// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AppSettings.h"
#include "project/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include "platform/SettingsStore.h"

#include "ModalHelper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>

#include <initializer_list>
#include <memory>
#include <set>

using namespace CommandIds;

namespace {

// Drives the main frame without a user and compares its menus, command states, bars, panes and
// drop-down lists with fixed expectations. The frame works on process-wide project settings and a
// shared colour table, so each fixture test starts from fresh settings and puts both back
// afterwards. Tests change those globals or trigger actions, then call UpdateCommandUI or
// OnIdleUpdatePanes themselves instead of waiting for idle processing. Callbacks set on the frame
// and the document take the place of the view and the set-up wizard, and helper objects answer the
// message boxes that would otherwise block the run.
class CMainFrameTest : public ::testing::Test {
protected:
    // The copies must be taken before the settings are reset. The colour table is only saved, not
    // reset. Removing BarState makes a new frame lay out its bars by default instead of by a
    // layout stored in an earlier run.
    void SetUp() override
    {
        saved = theProjectSettings();
        savedTables = theColorTable();
        theProjectSettings() = CProjectSettings();
        OpenAppSettings()->remove("Settings", "BarState");
    }
    // Runs even when a test body stops at a failed ASSERT, so a half-finished test does not leak
    // its settings into the next one. BarState is removed again because closing a frame stores it.
    void TearDown() override
    {
        theProjectSettings() = saved;
        theColorTable() = savedTables;
        OpenAppSettings()->remove("Settings", "BarState");
    }
    CProjectSettings saved;
    CColorTable savedTables;
};

// The texts keep their '&' marks, so a comparison also covers the mnemonic letter: "E&xport" and
// "&Export" count as different titles.
QStringList menuTitles(const QMenuBar* bar)
{
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    return titles;
}

// The title must match exactly, '&' included. The result is null when nothing matches, and
// itemTexts dereferences what it is given, so callers have to pass a title that exists.
QMenu* topMenu(const CMainFrame& frame, const QString& title)
{
    for (QAction* a : frame.menuBar()->actions())
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// Separators are turned into "-", so the grouping of a menu is compared along with its items. Any
// shortcut after a tab stays part of the text.
QStringList itemTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Relies on each action of the frame carrying its command id as data; an action without a number
// would count as 0. As a set, the result ignores the order of the actions.
std::set<int> enabledCommands(const CMainFrame& frame)
{
    std::set<int> ids;
    for (QAction* a : frame.actions())
        if (a->isEnabled())
            ids.insert(a->data().toInt());
    return ids;
}

} // namespace

// Whole lists are compared, so an added, missing or moved item fails the test just as a changed
// text does.
TEST_F(CMainFrameTest, menuBarHoldsThePopUpsWithTheirCommandsInOrder)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    EXPECT_EQ(menuTitles(frame.menuBar()),
              (QStringList{"&File", "&Edit", "&View", "&Import", "E&xport", "E&stimation", "Fi&gures", "&Options",
                           "&Help"}));
    EXPECT_EQ(itemTexts(topMenu(frame, "&File")),
              (QStringList{"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save", "Save &As", "-", "&Print\tCtrl+P",
                           "Print Pre&view", "P&rint Setup...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_EQ(itemTexts(topMenu(frame, "&Import")),
              (QStringList{"&Composite Data Set", "&Block Data Set", "&Envelope Data Set", "&Surface Data Set",
                           "&Figure Data Set", "C&one Data Set", "&DXF Objects", "E&xternal Envelope", "-",
                           "Whittle &3D Surface", "Whittle &4X Surface", "Whittle 4&X Block Data"}));
    EXPECT_EQ(itemTexts(topMenu(frame, "&Help")),
              (QStringList{"&Help Topics", "Check For Update", "-", "&About Quarrix..."}));

    // Every command of the document, frame and view tables has its action.
    for (int id : {32777, 32812, 32781, 32780, 32823, 57603, 57604, 57600, 32785, 32784, 32786, 32842, 32847, 32849,
                   32852, 32853, 32859, 32891, 32890, 32901, 32903, 32904, 32905, 32906, 32907, 32912, 32922, 32919,
                   32920, 32921, 32923, 32924, 32925, 32926, 32929, 32930, 32932, 32933, 32937, 32936, 32938, 32939,
                   32940, 32948, 32950, 32953, 32952, 32956, 32957, 32972, 32970, 32968, 33026, 33027, 33029, 33030,
                   33032, 33033, 33034, 33035, 32885, 32886, 32894, 32895, 32910, 32964, 32965, 32927, 32943, 32945,
                   32911, 33022, 32807, 32822, 32835, 32887, 32888, 32955, 32973, 59392, 59393, 32963, 57664})
        EXPECT_NE(frame.action(id), nullptr) << id;
    // A doubled '&' is how Qt writes a literal ampersand in an action text: the menu shows "Figure
    // & Cone Settings" with S as the mnemonic.
    EXPECT_EQ(frame.action(ID_FIGURE_SETTINGS)->text(), QStringLiteral("Figure && Cone &Settings"));
    EXPECT_EQ(frame.action(ID_FULL_SCREEN)->text(), QStringLiteral("Full Screen\t(F11)"));
}

// The full set of enabled ids is compared, so a command that is wrongly enabled is caught as well
// as one that is wrongly off.
TEST_F(CMainFrameTest, withoutAProjectOnlyTheCommandsThatNeedNoDataAreEnabled)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // Brings the actions in line with the current settings. The test repeats the call after each
    // settings change before it reads isEnabled again.
    frame.UpdateCommandUI();
    const std::set<int> expected{ID_FILE_NEW,        ID_APP_ABOUT,         ID_APP_EXIT,        ID_CHECK_FOR_UPDATE,
                                 ID_VIEW_TOOLBAR,    ID_VIEW_STATUS_BAR,   ID_VIEW_QUARRA_BAR, ID_VIEW_SLICE_BAR,
                                 ID_VIEW_INFO_BAR,   ID_VIEW_MODIFY_BAR,   ID_VIEW_DIGITIZE_BAR,
                                 ID_VIEW_COLOUR_BAR, ID_FULL_SCREEN};
    std::set<int> enabled = enabledCommands(frame);
    enabled.erase(ID_APP_ABOUT); // the application connects About; a bare frame leaves it off
    // About is erased from both sets, so it takes no part in the comparison whichever state it
    // has.
    std::set<int> withoutAbout = expected;
    withoutAbout.erase(ID_APP_ABOUT);
    EXPECT_EQ(enabled, withoutAbout);

    // A project set up enables the project log command, the debug log's
    // once one is named, saving and loading composites; commands that need
    // a block grid, and those whose work comes with the view, stay off.
    theProjectSettings().m_bProjectInitialised = 1;
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.action(ID_OPEN_PROJECT_LOG)->isEnabled());
    EXPECT_FALSE(frame.action(ID_OPEN_DEBUG_LOG)->isEnabled());
    EXPECT_TRUE(frame.action(ID_LOAD_COMPOSITES)->isEnabled());
    EXPECT_FALSE(frame.action(ID_LOAD_BLOCKS)->isEnabled());
    EXPECT_TRUE(frame.action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame.action(ID_FILE_SAVE_AS)->isEnabled());
    // A name is enough to enable the command; the test creates no file called debug.txt.
    theProjectSettings().m_strDebugLogFile = "debug.txt";
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.action(ID_OPEN_DEBUG_LOG)->isEnabled());
}

// The rules depend on nothing but the id and the state passed in, so this test needs no frame and
// no fixture.
TEST(CommandRulesTest, updateRulesFollowTheDataEachCommandNeeds)
{
    CommandState none;
    CommandState project;
    project.project = true;
    // Each state is copied from a simpler one and then changed, which ties a differing result to
    // the added flags. For example, busy is grid with idle cleared, so a command enabled in grid
    // and disabled in busy depends on idle.
    CommandState digitizing = project;
    digitizing.creating = true;
    digitizing.digitizing = true;
    CommandState grid = project;
    grid.blockGrid = true;
    CommandState busy = grid;
    busy.idle = false;
    CommandState twoD = project;
    twoD.twoD = true;

    struct Case {
        int id;
        // Refers to one of the local states above, which therefore have to be declared before the
        // table and outlive it.
        const CommandState& state;
        bool enabled;
    };
    // Many ids appear twice, once on each side of their rule: ID_LOAD_SURFACES is enabled for
    // project but not for twoD, which adds only the twoD flag. ID_CHECK_FOR_UPDATE stays enabled
    // even in the busy state.
    const Case cases[] = {
        {ID_LOAD_COMPOSITES, none, false},      {ID_LOAD_COMPOSITES, project, true},
        {ID_FILE_SAVE, project, true},          {ID_FILE_SAVE, digitizing, false},
        {ID_FILE_SAVE_AS, digitizing, false},   {ID_EXPORT_BLOCK_LIMITS, project, false},
        {ID_SEARCH_ELLIPSOIDS, project, false}, {ID_SEARCH_ELLIPSOIDS, grid, true},
        {ID_VISIBLE_EXTENTS, grid, true},       {ID_VISIBLE_EXTENTS, busy, false},
        {ID_LOAD_SURFACES, twoD, false},        {ID_LOAD_SURFACES, project, true},
        {ID_LOAD_DXF, grid, false},             {ID_FILE_NEW, none, true},
        {ID_MAP_PROFILES, none, false},         {ID_MAP_PROFILES, project, true},
        {ID_WHITTLE_SETTINGS, project, false},  {ID_WHITTLE_SETTINGS, grid, true},
        {ID_CLEAR_CLASSIFICATIONS, grid, true}, {ID_CLEAR_CLASSIFICATIONS, busy, false},
        {ID_FINISH_LINE, digitizing, true},     {ID_FINISH_LINE, project, false},
        {ID_DISPLAY_GRID, project, false},      {ID_CHECK_FOR_UPDATE, busy, true},
    };
    // The id goes into the message because every failing case reports the same source position.
    for (const Case& c : cases)
        EXPECT_EQ(CommandRules::IsEnabled(c.id, c.state), c.enabled) << c.id;
}

// The first frame lives in its own block, so it is closed and destroyed before the second one is
// built. What the second frame knows of the changed bars has to come from the stored layout.
TEST_F(CMainFrameTest, firstStartShowsTheDefaultBarsAndTheLayoutComesBackNextTime)
{
    {
        CQuarrixDoc doc;
        CMainFrame frame(&doc);
        frame.show();
        for (QToolBar* bar : {frame.standardBar(), frame.viewSettingsBar(), frame.sliceBar(), frame.colourBar(),
                              frame.infoBar()})
            EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        EXPECT_FALSE(frame.digitizeBar()->isVisible());
        EXPECT_FALSE(frame.modifyBar()->isVisible());
        EXPECT_TRUE(frame.statusBar()->isVisible());
        EXPECT_EQ(frame.toolBarArea(frame.infoBar()), Qt::BottomToolBarArea);
        // An exact match, not just a test that the bottom is included: the information bar may be
        // docked nowhere else.
        EXPECT_EQ(frame.infoBar()->allowedAreas(), Qt::BottomToolBarArea);
        EXPECT_EQ(frame.digitizeBar()->windowTitle(), QStringLiteral("Digitize"));
        EXPECT_EQ(frame.modifyBar()->windowTitle(), QStringLiteral("Modify"));
        EXPECT_EQ(frame.viewSettingsBar()->windowTitle(), QStringLiteral("View Settings"));

        // The two triggers move one bar each way from its default: the digitize bar starts hidden
        // and gets shown, the colour bar starts visible and gets hidden. A second frame with
        // default bars would fail on both.
        frame.action(ID_VIEW_DIGITIZE_BAR)->trigger();
        frame.action(ID_VIEW_COLOUR_BAR)->trigger();
        frame.UpdateCommandUI();
        EXPECT_TRUE(frame.action(ID_VIEW_DIGITIZE_BAR)->isChecked());
        EXPECT_FALSE(frame.action(ID_VIEW_COLOUR_BAR)->isChecked());
        frame.close(); // shutdown stores the layout
    }
    // Checked before the second frame is built, so that a layout which was not stored can be told
    // from one which was not read back.
    EXPECT_FALSE(OpenAppSettings()->getProfileBinary("Settings", "BarState").empty());
    CQuarrixDoc doc;
    CMainFrame again(&doc);
    again.show();
    EXPECT_TRUE(again.digitizeBar()->isVisible());
    EXPECT_FALSE(again.colourBar()->isVisible());
    // This bar was not touched, so it shows that bars left alone keep their state too.
    EXPECT_TRUE(again.sliceBar()->isVisible());
}

// Restoring must follow the state just before full screen, not the default layout.
TEST_F(CMainFrameTest, fullScreenHidesTheBarsAndRestoresExactlyThoseThatWereVisible)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    frame.show();
    // Shows the modify bar, hidden by default, and the next line hides the slice bar, visible by
    // default. Going back to the defaults after full screen would therefore get both wrong.
    frame.action(ID_VIEW_MODIFY_BAR)->trigger();
    frame.action(ID_VIEW_SLICE_BAR)->trigger();
    frame.action(ID_FULL_SCREEN)->trigger();
    EXPECT_TRUE(frame.IsFullScreenMode());
    for (QToolBar* bar : {frame.standardBar(), frame.viewSettingsBar(), frame.sliceBar(), frame.colourBar(),
                          frame.infoBar(), frame.modifyBar(), frame.digitizeBar()})
        EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(frame.statusBar()->isVisible());
    // The menu bar stays, unlike the tool bars and the status bar.
    EXPECT_TRUE(frame.menuBar()->isVisible());
    // The same command both enters and leaves the mode.
    frame.action(ID_FULL_SCREEN)->trigger();
    EXPECT_FALSE(frame.IsFullScreenMode());
    EXPECT_TRUE(frame.modifyBar()->isVisible());
    EXPECT_FALSE(frame.sliceBar()->isVisible());
    // Hidden before full screen, so it has to stay hidden: restoring does not simply show every
    // bar.
    EXPECT_FALSE(frame.digitizeBar()->isVisible());
    EXPECT_TRUE(frame.standardBar()->isVisible());
    EXPECT_TRUE(frame.statusBar()->isVisible());
}

TEST_F(CMainFrameTest, barsHoldTheirControlsAndTheStatusBarItsPanes)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // Controls are looked up by object name, which is a number written as text. findChild returns
    // null when the name or the widget type does not match, hence the ASSERT before the items are
    // read.
    auto* plane = frame.sliceBar()->findChild<QComboBox*>(QStringLiteral("1068"));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->itemText(0), QStringLiteral("XY Plane [Plan]"));
    EXPECT_EQ(plane->itemText(1), QStringLiteral("XZ Plane [E-W]"));
    EXPECT_EQ(plane->itemText(2), QStringLiteral("YZ Plane [N-S]"));
    EXPECT_EQ(plane->currentIndex(), 0); // the first idle pass chose the XY plane
    EXPECT_NE(frame.digitizeBar()->findChild<QWidget*>(QStringLiteral("32869")), nullptr);
    for (const char* pane : {"59142", "59137", "59138", "59139"})
        EXPECT_NE(frame.statusBar()->findChild<QLabel*>(QString::fromLatin1(pane)), nullptr) << pane;
    EXPECT_TRUE(frame.coordinatePane()->text().isEmpty()); // nothing loaded

    // With only surfaces loaded the pane follows the cursor; 2D omits Z.
    frame.m_cursorPosition = [](double& x, double& y, double& z) {
        x = 1250.5;
        y = -30.0;
        z = 412.25;
        return true;
    };
    // The callback above already supplies a position, but the pane stays empty until some data
    // counts as loaded.
    theProjectSettings().m_bSurfacesLoaded = 1;
    frame.OnIdleUpdatePanes();
    // Coordinates are written with two decimals, so 1250.5 appears as 1250.50 and -30.0 as -30.00.
    // The comparison is exact, which makes the runs of spaces part of the expected text.
    EXPECT_EQ(frame.coordinatePane()->text().toStdString(),
              "X: 1250.50       Y: -30.00        Z: 412.25                     Colour Table: Table#1");
    theProjectSettings().m_nModelType = 1;
    frame.OnIdleUpdatePanes();
    // With model type 1 only the Z part drops out; X, Y and the colour table remain.
    EXPECT_EQ(frame.coordinatePane()->text().toStdString(),
              "X: 1250.50       Y: -30.00                     Colour Table: Table#1");
    // With no loaded flag left the pane is emptied, although the callback still returns a
    // position.
    theProjectSettings().m_bSurfacesLoaded = 0;
    theProjectSettings().m_nModelType = 0;
    frame.OnIdleUpdatePanes();
    EXPECT_TRUE(frame.coordinatePane()->text().isEmpty());
    // The loaded flag of the envelopes counts as data too.
    theProjectSettings().m_bEnvelopesLoaded = 1;
    frame.OnIdleUpdatePanes();
    EXPECT_FALSE(frame.coordinatePane()->text().isEmpty());
    theProjectSettings().m_bEnvelopesLoaded = 0;
    frame.OnIdleUpdatePanes();

    // The information bar shows a waiting pick prompt.
    frame.ShowPrompt(QStringLiteral("Select A Figure"));
    frame.OnIdleUpdatePanes();
    EXPECT_EQ(frame.infoEdit()->toPlainText(), QStringLiteral("Select A Figure"));
    // Clearing the flag is enough: the next idle pass empties the box without a further ShowPrompt
    // call.
    theProjectSettings().m_bPickPromptShown = 0;
    frame.OnIdleUpdatePanes();
    EXPECT_TRUE(frame.infoEdit()->toPlainText().isEmpty());

    // Sections are listed sorted.
    frame.AddSectionToList(QStringLiteral("North 200"));
    frame.AddSectionToList(QStringLiteral("East 100"));
    EXPECT_EQ(frame.sectionCombo()->itemText(0), QStringLiteral("East 100"));
    frame.ResetSectionList();
    EXPECT_EQ(frame.sectionCombo()->count(), 0);
}

TEST_F(CMainFrameTest, colourTableListFollowsTheTablesAndAnInvalidChoiceFallsBackToTheFirst)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // Index 3 is the fourth table. Renaming it alters the shared colour table, which TearDown
    // restores.
    theColorTable().m_strTableNames[3] = "Gold grades";
    theProjectSettings().m_nColourTable = 3;
    // Returns 1 when the list was filled. List positions equal table indexes, so setting 3 selects
    // "Gold grades", while entry 0 still has the name "Table#1".
    EXPECT_EQ(frame.FillColourTableList(), 1);
    ASSERT_EQ(frame.colourTableCombo()->count(), 10);
    EXPECT_EQ(frame.colourTableCombo()->itemText(0), QStringLiteral("Table#1"));
    EXPECT_EQ(frame.colourTableCombo()->currentText(), QStringLiteral("Gold grades"));

    // Without a project a choice changes nothing.
    frame.OnColourTableChanged(5);
    EXPECT_EQ(theProjectSettings().m_nColourTable, 3);
    // The list still shows the table in use, so list and settings agree after the refused choice.
    EXPECT_EQ(frame.colourTableCombo()->currentIndex(), 3);
    EXPECT_FALSE(doc.IsModified());

    theProjectSettings().m_bProjectInitialised = 1;
    frame.OnColourTableChanged(5);
    EXPECT_EQ(theProjectSettings().m_nColourTable, 5);
    EXPECT_TRUE(doc.IsModified());
    // Cleared so that the next check can tell whether choosing table 5 a second time marks the
    // document again.
    doc.SetModifiedFlag(false);
    frame.OnColourTableChanged(5); // the current table again
    EXPECT_FALSE(doc.IsModified());
    // -1 is Qt's index for no selection. Only the list moves to its first entry; the setting stays
    // at 5 and the document is not marked as changed.
    frame.OnColourTableChanged(-1);
    EXPECT_EQ(theProjectSettings().m_nColourTable, 5);
    EXPECT_EQ(frame.colourTableCombo()->currentIndex(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CMainFrameTest, sectionListIsRefilledOnlyWhenItsCountChangesOrWhenForced)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    QStringList sections{QStringLiteral("North 200"), QStringLiteral("East 100"), QStringLiteral("Pit Level 5")};
    QString current = QStringLiteral("pit");
    // Both callbacks capture by reference, so editing the local variables is enough to change what
    // the frame is told on its next refresh.
    frame.m_sectionNames = [&sections] { return sections; };
    frame.m_viewSectionName = [&current] { return current; };

    // The argument forces a refill when it is 1, and the result says whether one took place. Here
    // the list goes from no entries to three, so it is filled without force.
    EXPECT_EQ(frame.RefreshSectionList(0), 1);
    ASSERT_EQ(frame.sectionCombo()->count(), 3);
    EXPECT_EQ(frame.sectionCombo()->itemText(0), QStringLiteral("East 100"));
    EXPECT_EQ(frame.sectionCombo()->currentText(), QStringLiteral("Pit Level 5")); // prefix, any case

    // Same count, not forced: the list stays as it is, even with new names.
    sections[0] = QStringLiteral("West 300");
    // There are three names before and after the edit, and the count is all that an unforced
    // refresh reacts to. The old sorted list therefore stays, with "Pit Level 5" last.
    EXPECT_EQ(frame.RefreshSectionList(0), 0);
    EXPECT_EQ(frame.sectionCombo()->itemText(2), QStringLiteral("Pit Level 5"));
    EXPECT_EQ(frame.sectionCombo()->findText(QStringLiteral("West 300")), -1);

    // Forced: refilled; a view section that begins no entry selects none.
    current = QStringLiteral("South");
    EXPECT_EQ(frame.RefreshSectionList(1), 1);
    EXPECT_NE(frame.sectionCombo()->findText(QStringLiteral("West 300")), -1);
    // No entry begins with "South", so the selection is cleared instead of staying on an earlier
    // section.
    EXPECT_EQ(frame.sectionCombo()->currentIndex(), -1);

    // A changed count refills without force.
    sections.removeLast();
    // Two names remain against three list entries, and that difference alone triggers the refill.
    EXPECT_EQ(frame.RefreshSectionList(0), 1);
    EXPECT_EQ(frame.sectionCombo()->count(), 2);
}

// The callback speaks in 0-based indexes and the spin box in 1-based numbers, so benches 3 to 9
// are offered as 4 to 10.
TEST_F(CMainFrameTest, sliceNumberKeepsInsideTheVisibleIndexRangeOfTheChosenPlane)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // 0-based visible index ranges: benches 3..9, rows 0..4, columns 2..20.
    frame.m_sliceIndexRange = [](int plane, int& low, int& high) {
        // The array is indexed by plane without a check, so the frame may ask only for planes 0, 1
        // and 2.
        const int ranges[3][2] = {{3, 9}, {0, 4}, {2, 20}};
        low = ranges[plane][0];
        high = ranges[plane][1];
        return true;
    };
    QSpinBox* number = frame.sliceNumber();
    // The editor inside the spin box is needed to enter text that setValue would clamp before it
    // could be tested.
    auto* edit = number->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Puts text straight into the editor, past the check made on each key press. interpretText
    // then makes the spin box take the text as its value at once, as it would when the user leaves
    // the field, and a number outside the range is corrected at that point.
    auto typeAndLeave = [&](const QString& text) {
        edit->setText(text);
        number->interpretText();
        return number->value();
    };

    // low and high are the limits the user sees, each one above the callback's values. Typing 1
    // for the columns, whose indexes run from 2 to 20, must end at 3, the lower end of 3 to 21.
    const struct {
        int plane;
        int low, high;
        QString typed;
        int shown;
    } cases[] = {
        {0, 4, 10, QStringLiteral("0"), 4},  // below the lowest bench
        {0, 4, 10, QStringLiteral("7"), 7},
        {1, 1, 5, QStringLiteral("0"), 1},   // rows
        {2, 3, 21, QStringLiteral("1"), 3},  // columns
        {2, 3, 21, QStringLiteral("21"), 21},
    };
    for (const auto& c : cases) {
        frame.planeCombo()->setCurrentIndex(c.plane);
        // Called directly because a combo box signals only a real change of index: plane 0 may
        // already be current, and planes 0 and 2 each come up twice in a row.
        frame.OnPlaneChosen(c.plane);
        EXPECT_TRUE(number->isEnabled());
        EXPECT_EQ(number->minimum(), c.low) << c.plane;
        EXPECT_EQ(number->maximum(), c.high) << c.plane;
        EXPECT_EQ(typeAndLeave(c.typed), c.shown) << c.plane << " " << c.typed.toStdString();
    }

    // Choosing a plane clamps the number already there; no choice is XY.
    frame.planeCombo()->setCurrentIndex(2);
    // 20 is valid for the columns (3 to 21) but lies above the highest bench, 10, which is what
    // the fall-back to the XY plane has to correct.
    number->setValue(20);
    // Here the handler is not called directly, so the combo box's own signal has to bring about
    // both the return to index 0 and the new range.
    frame.planeCombo()->setCurrentIndex(-1);
    EXPECT_EQ(frame.planeCombo()->currentIndex(), 0);
    EXPECT_EQ(number->value(), 10);
}

namespace {

// The picture of a widget as it is drawn once its layout has settled.
QImage picture(QWidget* widget)
{
    // Handles pending layout and paint events first; otherwise two pictures could differ for
    // reasons other than the text under test.
    QApplication::processEvents();
    return widget->grab().toImage();
}

} // namespace

TEST_F(CMainFrameTest, statusBarShowsReadyAndTheCommandHintsInItsFirstPane)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // A fixed size gives the panes a known amount of room, which the width and position checks and
    // the pictures depend on.
    frame.resize(1024, 768);
    frame.show();
    QStatusBar* bar = frame.statusBar();
    QLabel* message = frame.messagePane();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QStringLiteral("Ready"));
    ASSERT_TRUE(message->isVisible());
    // A label can hold the right text and still be too narrow to show it, so the width is checked
    // against the drawn length of the word.
    EXPECT_GE(message->width(), message->fontMetrics().horizontalAdvance(QStringLiteral("Ready")));
    EXPECT_LT(message->geometry().right(), frame.coordinatePane()->geometry().left()) << "the first pane";

    // What the bar draws: "Ready" is there, and so is a command's hint while
    // the mouse is on it.
    const QImage ready = picture(bar);
    // The bar with an empty pane is the reference for "nothing drawn". The text is put back
    // straight afterwards because the last check compares with the "Ready" picture again.
    message->setText(QString());
    const QImage blank = picture(bar);
    message->setText(QStringLiteral("Ready"));
    EXPECT_NE(ready, blank) << "Ready is drawn";

    QAction* zoom = frame.action(ID_ZOOM_FULL_EXTENTS);
    // With no status tip there would be no hint to show, and the checks below would prove nothing
    // about it.
    ASSERT_FALSE(zoom->statusTip().isEmpty());
    // Sends the frame the same kind of status tip event that hovering over the command's item
    // does.
    zoom->showStatusText(&frame);
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Zoom to project full extents"));
    const QImage hint = picture(bar);
    EXPECT_NE(hint, blank) << "the hint is drawn";
    // Differing from the blank bar shows that something is drawn; differing from this picture
    // shows that it is not still "Ready".
    EXPECT_NE(hint, ready);
    // Leaving the command brings "Ready" back.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(&frame, &leave);
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    // The bar must match its first picture exactly, so no trace of the hint may remain.
    EXPECT_EQ(picture(bar), ready);
}

// The pop-up that holds a command's item, searched through the sub-menus.
QMenu* menuHolding(QMenu* menu, const QAction* action)
{
    for (QAction* a : menu->actions()) {
        if (a == action)
            return menu;
        // Searches depth first. A sub-menu's result is returned only when it is not null, so an
        // unsuccessful branch does not end the search among the later items.
        if (a->menu())
            if (QMenu* found = menuHolding(a->menu(), action))
                return found;
    }
    // Null tells the caller, which may be this function one level up, to carry on with the next
    // menu.
    return nullptr;
}

TEST_F(CMainFrameTest, aMenuItemShowsItsPromptInTheStatusBarWhileHighlighted)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    frame.resize(1024, 768);
    frame.show();
    const struct {
        int id;
        const char* prompt;
    } cases[] = {
        {ID_EXPORT_COMPOSITES, "Save composite data to an ascii file"},
        {ID_COMPOSITES_HANDLING, "Open the composite handling dialog"},
        {ID_SEARCH_ELLIPSOIDS, "Define the search ellipsoid parameters"},
        {ID_ESTIMATION_SETTINGS, "Set the estimation settings and choose the estimation method"},
        {ID_ESTIMATE_BLOCKS, "Estimate the blocks in the model"},
        {ID_DEFINE_LOADED_ASSAYS, "Opens the Update Assays dialog for assays that are loaded (ie Not Calculated)"},
        {ID_DEFINE_CALCULATED, "Opens the Update Variables Dialog for calculated variables"},
        {ID_CLASSIFY_BLOCKS, "Start the block clasification process"},
        {ID_CLASSIFICATION_SETUP, "Opens the block classification settings dialog"},
        {ID_GENERATE_CONE, "Generate a new figure cone from a selected figure"},
        {ID_MODIFY_CONE, "Modify an existing Figure Cone"},
        {ID_WHITTLE_SETTINGS, "Define the settings for export to the Whittle Program"},
        {ID_EXPORT_WHITTLE, "Export the block data to a Whittle File"},
    };
    for (const auto& c : cases) {
        QAction* action = frame.action(c.id);
        ASSERT_NE(action, nullptr) << c.id;
        // Assigned inside the loop's condition, which stops at the first top menu that holds the
        // action. After the loop it is either that pop-up, possibly a nested one, or null.
        QMenu* menu = nullptr;
        for (QAction* top : frame.menuBar()->actions())
            if (top->menu() && (menu = menuHolding(top->menu(), action)))
                break;
        ASSERT_NE(menu, nullptr) << c.id << " has a menu item";
        // Highlighted as the mouse or the arrow keys highlight it, whether
        // or not the command is enabled now.
        menu->popup(QPoint(10, 10));
        // popup returns at once instead of waiting for a choice, so the item can be highlighted
        // while the menu is open.
        menu->setActiveAction(action);
        EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8(c.prompt)) << c.id;
        menu->hide();
        // Clears the hint before the next case, so a message left over from one command cannot
        // pass for that of another.
        QStatusTipEvent leave{QString()};
        QApplication::sendEvent(&frame, &leave);
    }
}

TEST_F(CMainFrameTest, placeholderFollowsTheProjectUntilTheViewReplacesIt)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    ASSERT_NE(frame.placeholder(), nullptr);
    EXPECT_TRUE(frame.placeholder()->text().startsWith(QStringLiteral("No project is set up.")));

    // Takes the place of the wizard dialog; returning true counts as finishing it, so the New
    // command sets up a project without a window.
    doc.m_runWizard = [](CProjectSetupWizard&) { return true; };
    frame.action(ID_FILE_NEW)->trigger();
    ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
    EXPECT_TRUE(frame.placeholder()->text().startsWith(QStringLiteral("The project is set up.")))
        << frame.placeholder()->text().toStdString();

    // A cancelled set-up leaves no project again.
    doc.m_runWizard = [](CProjectSetupWizard&) { return false; };
    {
        // The set-up changed the project: the save question comes too.
        BoxAnswers answer({{QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One."),
                            QMessageBox::Ok},
                           {QStringLiteral("Save changes to [Untitled]?"), QMessageBox::No}});
        // Both boxes open inside this call, so their answers have to be in place before it.
        frame.action(ID_FILE_NEW)->trigger();
    }
    EXPECT_TRUE(frame.placeholder()->text().startsWith(QStringLiteral("No project is set up.")));

    // Once the view takes the centre the frame leaves it alone.
    frame.setCentralWidget(new QWidget);
    // setCentralWidget hands the old central widget over for deletion, so the frame must report
    // null rather than keep the old pointer.
    EXPECT_EQ(frame.placeholder(), nullptr);
    // Gives the next update a changed state, one that would have altered the placeholder's text if
    // it were still there.
    theProjectSettings().m_bProjectInitialised = 1;
    frame.UpdateCommandUI(); // no placeholder to update
}

TEST_F(CMainFrameTest, withoutAProjectTheBarsChangeNothingAndExitEnds)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    frame.show();
    frame.UpdateCommandUI();
    for (QWidget* control : std::initializer_list<QWidget*>{frame.colourTableCombo(), frame.planeCombo(),
                                                              frame.sliceNumber(), frame.sectionCombo()})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();

    // Even reached some other way, the choices do not mark the document.
    frame.OnColourTableChanged(4);
    // Disabling a control only stops user input. setCurrentIndex and setValue still work on it and
    // emit their signals, so the handlers themselves have to leave the document unmarked.
    frame.planeCombo()->setCurrentIndex(2);
    frame.sliceNumber()->setValue(frame.sliceNumber()->maximum());
    EXPECT_FALSE(doc.IsModified());
    {
        // No box is expected. If one came up it would be answered with Cancel, and the test would
        // fail on the seen flag instead of hanging.
        BoxAnswer box(QMessageBox::Cancel);
        frame.action(ID_APP_EXIT)->trigger();
        EXPECT_FALSE(box.seen) << box.text.toStdString();
        EXPECT_FALSE(frame.isVisible());
    }

    // With a changed project the question comes; Cancel stays, and not
    // saving the changes ends.
    theProjectSettings().m_bProjectInitialised = 1;
    // The exit above closed the frame; it has to be visible again before its visibility can show
    // whether the next exit was refused.
    frame.show();
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.colourTableCombo()->isEnabled());
    EXPECT_TRUE(frame.planeCombo()->isEnabled());
    doc.SetModifiedFlag(true);
    {
        BoxAnswer box(QMessageBox::Cancel);
        frame.action(ID_APP_EXIT)->trigger();
        ASSERT_TRUE(box.seen);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Save changes to ")));
        // Exactly these three buttons are expected, so an extra one fails as well.
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_TRUE(frame.isVisible());
    }
    {
        // Cancel left the document marked as changed, so the second exit asks again. The new
        // helper object starts with its own seen flag.
        BoxAnswer box(QMessageBox::No);
        frame.action(ID_APP_EXIT)->trigger();
        EXPECT_TRUE(box.seen);
        EXPECT_FALSE(frame.isVisible());
    }
}

TEST_F(CMainFrameTest, openDebugLogWithoutALogSaysThereIsNone)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    theProjectSettings().m_bProjectInitialised = 1;
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.action(ID_OPEN_DEBUG_LOG)->isEnabled());
    ModalAnswerer answer;
    // The handler is called directly because triggering a disabled action does nothing. The
    // answerer is created first, since the message box opens inside this call.
    doc.OnOpenDebugLog();
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral("No debug log file is named.")});
}

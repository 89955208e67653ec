// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "controls/CStaticColorControl.h"

#include "ModalHelper.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <map>

namespace {

// Checks what the floating legend lists, how its height follows the bins, and how the main frame
// shows, hides and clears it. The legend reads the program-wide project settings and colour table,
// so the fixture saves both before each test and puts them back afterwards. A test changes those
// globals, calls UpdateLegend or triggers a frame command, and then inspects the widgets. The
// menu's check mark follows only after UpdateCommandUI, which is why the frame tests call it
// before reading the mark.
class CFloatingLegendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = theProjectSettings();
        savedTables = theColorTable();
        // Reset comes after the copy is taken, so that each test starts from a fresh table without
        // losing the previous one.
        theColorTable().Reset();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion, so a broken test does not leak its settings
        // into the next.
        theProjectSettings() = saved;
        theColorTable() = savedTables;
    }
    CProjectSettings saved;
    CColorTable savedTables;
};

QColor stripColour(const CStaticColorControl* strip)
{
    return strip->color();
}

} // namespace

TEST_F(CFloatingLegendTest, showsTheCurrentTablesBinsWithAVariableAndTheirRanges)
{
    theColorTable().m_strTableNames[2] = "Copper";
    ColorBin& first = theColorTable().Bin(2, 0);
    first.SetVariableName("Cu");
    first.m_dLow = 0.25;
    first.m_dHigh = 1.0;
    first.m_red = 200;
    first.m_green = 30;
    first.m_blue = 40;
    // The two strips whose ids run backwards, listed.
    for (int k : {18, 19})
        theColorTable().Bin(2, k).SetVariableName("Cu");
    ColorBin& last = theColorTable().Bin(2, 24);
    last.SetVariableName("Cu");
    last.m_dLow = -1.5;
    // Has more decimals than the strip shows, so the expected 12345.679 also checks the rounding
    // to three.
    last.m_dHigh = 12345.6789;
    theProjectSettings().m_nColourTable = 2;

    // Declared before the legend and so destroyed after it; the other way round the owner would
    // delete a child that lives on the stack.
    QWidget owner;
    CFloatingLegend legend(&owner);
    EXPECT_EQ(legend.windowTitle(), QStringLiteral("Legend"));
    legend.UpdateLegend();
    EXPECT_TRUE(legend.isVisible());
    EXPECT_EQ(legend.windowTitle(), QStringLiteral("Copper"));
    EXPECT_EQ(legend.strip(0)->text(), QStringLiteral("0.250<=Cu<1.000"));
    EXPECT_EQ(stripColour(legend.strip(0)), QColor(200, 30, 40));
    EXPECT_EQ(legend.strip(24)->text(), QStringLiteral("-1.500<=Cu<12345.679"));
    // A bin without a variable is not listed.
    for (int k = 0; k < CFloatingLegend::kStrips; ++k)
        EXPECT_EQ(legend.strip(k)->isVisibleTo(&legend), k == 0 || k == 18 || k == 19 || k == 24) << k;

    // The strips run top to bottom with 1611 above 1610.
    const QList<CStaticColorControl*> strips = legend.findChildren<CStaticColorControl*>();
    // Confirms that the legend has no strips beyond those reached by index.
    ASSERT_EQ(strips.size(), CFloatingLegend::kStrips);
    for (int k = 0; k < CFloatingLegend::kStrips; ++k)
        EXPECT_EQ(legend.strip(k)->objectName().toInt(), CFloatingLegend::kStripIds[static_cast<std::size_t>(k)]);
    EXPECT_EQ(legend.strip(18)->objectName(), QStringLiteral("1611"));
    EXPECT_EQ(legend.strip(19)->objectName(), QStringLiteral("1610"));
    // Bins 18 and 19 were given a variable above so that both strips are shown and the layout
    // gives them real positions.
    EXPECT_LT(legend.strip(18)->geometry().top(), legend.strip(19)->geometry().top());
}

TEST_F(CFloatingLegendTest, toggleCloseBoxAndTableChangesFollowTheShownFlag)
{
    theProjectSettings() = CProjectSettings();
    theProjectSettings().m_bProjectInitialised = 1;
    theProjectSettings().m_bCompositesLoaded = 1; // the legend needs data
    CMainFrame frame;
    // Brings the command's enabled state in line with the settings made above; a disabled action
    // would ignore trigger().
    frame.UpdateCommandUI();
    QAction* toggle = frame.action(CommandIds::ID_FLOATING_LEGEND);
    ASSERT_TRUE(toggle->isEnabled());

    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());
    // The frame has its legend only after this first toggle, hence the null check that follows.
    toggle->trigger(); // created and shown
    ASSERT_NE(frame.floatingLegend(), nullptr);
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger(); // hidden
    EXPECT_FALSE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());

    // A table change refills a hidden legend and shows it; the shown flag
    // stays clear, so the next toggle leaves it shown.
    theColorTable().m_strTableNames[4] = "Zinc";
    // The legend was hidden by the toggle just before, so being visible afterwards is the work of
    // this call alone.
    frame.OnColourTableChanged(4);
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
    EXPECT_EQ(frame.floatingLegend()->windowTitle(), QStringLiteral("Zinc"));
    // The toggle goes by the flag and not by the window: the clear flag is set and the legend,
    // already on screen, stays there.
    toggle->trigger();
    EXPECT_TRUE(frame.floatingLegend()->isVisible());

    // The close box hides it and clears the flag: the next toggle shows it.
    frame.floatingLegend()->close();
    EXPECT_FALSE(frame.floatingLegend()->isVisible());
    frame.UpdateCommandUI();
    EXPECT_FALSE(toggle->isChecked());
    // Had closing left the flag set, this toggle would hide the legend instead of bringing it
    // back.
    toggle->trigger();
    EXPECT_TRUE(frame.floatingLegend()->isVisible());
}

TEST_F(CFloatingLegendTest, theWindowFitsTheBinsItLists)
{
    // The three bins of the first model, then a table with every bin in use
    // and one with none.
    QWidget owner;
    // One legend serves all the cases, so it has to shrink as well as grow from one table to the
    // next.
    CFloatingLegend legend(&owner);
    struct Case {
        // Three bins come first and last, so the final case shows that the height does not depend
        // on what was listed before.
        int used;
    } cases[] = {{3}, {CFloatingLegend::kStrips}, {0}, {3}};
    std::map<int, int> heights;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used);
        // Clears the bins of the previous case; otherwise the step from a full table to none would
        // still list them all.
        theColorTable().Reset();
        for (int k = 0; k < c.used; ++k) {
            ColorBin& bin = theColorTable().Bin(0, k);
            bin.SetVariableName("Au");
            bin.m_dLow = k;
            bin.m_dHigh = k + 1;
        }
        theProjectSettings().m_nColourTable = 0;
        legend.UpdateLegend();
        // Lets pending layout and resize events run before heights are measured.
        QApplication::processEvents();
        int shown = 0, rows = 0;
        for (int k = 0; k < CFloatingLegend::kStrips; ++k)
            if (legend.strip(k)->isVisibleTo(&legend)) {
                ++shown;
                // Sums the heights of the listed strips only, as the least height the window
                // needs.
                rows += legend.strip(k)->height();
            }
        EXPECT_EQ(shown, c.used);
        // With no row the window says why instead of shrinking to nothing.
        const QLabel* none = legend.findChild<QLabel*>(QStringLiteral("noBins"));
        ASSERT_NE(none, nullptr);
        EXPECT_EQ(none->isVisibleTo(&legend), c.used == 0);
        EXPECT_GE(legend.width(), 160);
        EXPECT_GT(legend.height(), 0);
        // No room for rows that are not there, and every row listed whole.
        EXPECT_GE(legend.height(), rows);
        // Together with the check above this brackets the height: at least the sum of the rows, at
        // most what the layout asks for.
        EXPECT_LE(legend.height(), legend.sizeHint().height());
        // Only the second case with three bins finds an entry here, and it must match the first.
        if (const auto known = heights.find(c.used); known != heights.end()) {
            EXPECT_EQ(legend.height(), known->second);
        }
        heights[c.used] = legend.height();
    }
    // Guards against a fixed window height, which would pass the comparison of equal cases.
    EXPECT_LT(heights[3], heights[CFloatingLegend::kStrips]);
    EXPECT_LT(heights[0], heights[3]);
}

TEST_F(CFloatingLegendTest, aProjectClosedByNewLeavesNothingOfItOnTheScreen)
{
    // A project with data, its legend shown and a description in the
    // information bar; File New, OK, No to saving, Cancel in the set-up.
    theProjectSettings() = CProjectSettings();
    theProjectSettings().m_bProjectInitialised = 1;
    theProjectSettings().m_bCompositesLoaded = 1;
    theColorTable().Bin(0, 0).SetVariableName("Au");
    // The document is declared first because the frame is given a pointer to it and is destroyed
    // before it.
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    frame.UpdateCommandUI();
    frame.action(CommandIds::ID_FLOATING_LEGEND)->trigger();
    ASSERT_TRUE(frame.floatingLegend()->isVisible());
    // This text and the next are set by hand, so that their disappearance can be seen without
    // loading data or running an estimation.
    frame.infoEdit()->setPlainText(QStringLiteral("Composite: \"DH01\"  Envelope: \"No Envelope\""));
    frame.messagePane()->setText(QStringLiteral("Estimation ended: 1000 blocks estimated, 0 not estimated."));
    // Marks the document as changed, so that New asks about saving.
    doc.SetModifiedFlag(true);
    // Stands in for the set-up wizard and returns false, as if the user had cancelled it.
    doc.m_runWizard = [](CProjectSetupWizard&) { return false; };
    {
        BoxAnswers answers({{QStringLiteral("A Project Is Already Loaded.\nPress OK to Start a New One."), QMessageBox::Ok},
                            {QStringLiteral("Save changes to [Untitled]?"), QMessageBox::No}});
        frame.action(CommandIds::ID_FILE_NEW)->trigger();
        // On a mismatch the collected messages are printed, which shows which box was missing or
        // unexpected.
        EXPECT_EQ(answers.messages.size(), 3) << answers.messages.join("|").toStdString();
    }
    // The old project is gone even though the set-up of a new one was cancelled.
    EXPECT_EQ(theProjectSettings().m_bProjectInitialised, 0);
    frame.UpdateCommandUI();
    // Called directly because the test runs no idle loop that would refresh the panes.
    frame.OnIdleUpdatePanes();
    EXPECT_FALSE(frame.floatingLegend()->isVisible());
    EXPECT_FALSE(frame.action(CommandIds::ID_FLOATING_LEGEND)->isChecked());
    EXPECT_TRUE(frame.infoEdit()->toPlainText().isEmpty());
    // The idle text has replaced the estimation result of the closed project.
    EXPECT_EQ(frame.messagePane()->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(frame.coordinatePane()->text().isEmpty());
}

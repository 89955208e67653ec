// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include <QAction>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Drives the two figure commands through the main frame's actions, with one square figure over a
// block graded 4.0. Enabling follows the state handed to the frame; recalculation then fills the
// figure's grades and marks the document modified, and the report is read back from disk.
TEST_F(FigureTest, CommandsRecalculateAndReportUnderTheirRule)
{
    put(0, 0, 0, 4.0f);
    theFigureSet().AddFigure(figure("N", square(0, 10, 0, 10)));
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    QAction* recalculate = frame.action(CommandIds::ID_RECALCULATE_ALL_FIGURES);
    QAction* report = frame.action(CommandIds::ID_FIGURE_REPORT);
    ASSERT_NE(recalculate, nullptr);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(recalculate->text(), QStringLiteral("Recalculate &All Figures"));
    EXPECT_EQ(report->text(), QStringLiteral("&Figure Report"));
    CommandState state;
    state.idle = state.project = true;
    frame.UpdateCommandUI(state);
    EXPECT_FALSE(recalculate->isEnabled()); // no figures
    state.figures = true;
    frame.UpdateCommandUI(state);
    // A disabled QAction ignores trigger(), so the checks below would fail misleadingly without
    // this stop.
    ASSERT_TRUE(recalculate->isEnabled());
    ASSERT_TRUE(report->isEnabled());

    recalculate->trigger();
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Recalculate Normal Figure : N"});
    EXPECT_NEAR(theFigureSet().figures[0].grades[0], 4.0, 1e-6);
    EXPECT_TRUE(doc.IsModified());

    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quarrix-figure-command.txt";
    prompts.reportPath = path.string();
    report->trigger();
    std::stringstream written;
    // The temporary stream closes at the end of this statement, before the file is removed; an
    // unopened or empty file leaves the text empty, failing the search.
    written << std::ifstream(path).rdbuf();
    EXPECT_NE(written.str().find("      4.0000       8.0000 "), std::string::npos);
    std::filesystem::remove(path);
}

} // namespace

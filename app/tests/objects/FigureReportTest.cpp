// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

#include "FileSizeLimit.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace {

// Checks the figure report both as text and as a file. ReportText builds the report from the
// figure set, and the tests compare it whole or split it into lines and check chosen ones.
// WriteReport takes its path from prompts.reportPath, returns 1 when the file is written or the
// user cancels, and returns 0 with a message in prompts.messages when writing fails. The file
// tests write one good report first, then make later writes fail and check that the old bytes
// remain.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

const std::string kHeading3D =
    "  Figure                           Group            Zone Level Plane           Area  Thickness         Volume"
    "        Total Tonnage  Tonnage Ore   Ton. Waste    Ton. Overburden  %Tot Area";

TEST_F(FigureTest, ReportWithoutFigures)
{
    // One loaded (Cu) and one calculated (Eq) variable.
    const std::string text = theFigureSet().ReportText("Pit", "01/02/2026, 10h05");
    // Each variable column is 13 characters wide, so Cu and Eq add 26 to the two lower rules,
    // while the top rule grows by a single 13.
    const std::string expected = std::string(143 + 13, '=') + "\n  Pit - FIGURE REPORT \n  01/02/2026, 10h05\n\n" +
                                 "         Specific Gravity Fixed :       2.5000\n" +
                                 "         Dilution of Figure is Not Activated\n" + std::string(192 + 26, '=') +
                                 "\n" + kHeading3D + "           Cu           Eq\n" + std::string(190 + 26, '=');
    EXPECT_EQ(text, expected);
}

TEST_F(FigureTest, ReportRowsAndCutoffs)
{
    FigureSet& set = theFigureSet();
    set.useDilution = 1;
    set.lowCutoffs = {0.25f};
    set.highCutoffs = {3.5f};
    // Name and group are longer than their columns: 40 letters must be cut to 32 and 20 to 16, or
    // the numbers after them would shift.
    Figure f = figure(std::string(40, 'N'), square(0, 20, 0, 20));
    f.group = std::string(20, 'G');
    f.level = 0;
    f.orientation = -1;
    f.area = 400;
    f.thickness = 10;
    f.volume = 4000;
    f.totalTonnage = 10000;
    f.oreTonnage = 9000;
    f.wasteTonnage = 1000;
    f.overburdenTonnage = 0;
    f.coverage = 90;
    f.grades = {2.75};
    f.calculatedValues = {5.5};
    set.AddFigure(f);
    Figure plan = f;
    plan.name = "P";
    plan.group = "";
    plan.orientation = 0;
    plan.level = 3;
    plan.zoneFlag = 1;
    set.AddFigure(plan);
    const std::string text = set.ReportText("Pit", "now");
    const auto l = lines(text);
    ASSERT_EQ(l.size(), 12u);
    EXPECT_EQ(l[5], "         Dilution of Figure is Activated");
    EXPECT_EQ(l[6], "         Cutoffs For       Cu (high/low) : 3.5000 / 0.2500");
    // Levels are stored from 0 and printed from 1, so level 0 reads 1 here and the plan figure's
    // level 3 reads 4. Orientation -1 prints as N-S.
    EXPECT_EQ(l[10], "  " + std::string(32, 'N') + " " + std::string(16, 'G') +
                         "    0     1   N-S         400.00      10.00        4000.00       10000.00        9000.00"
                         "        1000.00           0.00       90.00       2.7500       5.5000 ");
    EXPECT_EQ(l[11].substr(0, 68), "  P" + std::string(31 + 1 + 16, ' ') + "    1     4  PLAN");
    // The line count is the same with or without a final newline, so its absence is checked on the
    // text itself.
    EXPECT_NE(text.back(), '\n');
}

TEST_F(FigureTest, FiguresNeverCalculatedAreReportedAsARecalculationLeavesThem)
{
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            put(i, j, 0, 2.0f);
    // As a figure file without reserve fields leaves it: area, thickness and
    // volume completed by the load, every other reserve -1.
    FigureSet& set = theFigureSet();
    Figure f = figure("Loaded", square(0, 20, 0, 20));
    f.orientation = 0;
    f.level = 0;
    f.area = 400;
    f.thickness = 10;
    f.volume = 4000;
    f.totalTonnage = f.wasteTonnage = f.overburdenTonnage = f.coverage = -1.0;
    f.oreTonnage = 0.0;
    f.grades = {0.0};
    set.AddFigure(f);
    // Built while the reserves are still -1. To match the later report, ReportText must work out
    // the missing values for its output without storing them.
    const std::string before = set.ReportText("Pit", "now");
    EXPECT_EQ(before.find("-1.00"), std::string::npos) << before;
    // The figure keeps what it holds.
    EXPECT_EQ(set.figures[0].totalTonnage, -1.0);
    EXPECT_EQ(set.figures[0].coverage, -1.0);

    // The same report as after "Recalculate All Figures".
    prompts.answer = true;
    set.RecalculateAllFigures();
    // Guards the comparison below: had the recalculation done nothing, both reports would come
    // from the same unchanged figure and match without proving anything.
    ASSERT_GT(set.figures[0].totalTonnage, 0.0);
    EXPECT_EQ(before, set.ReportText("Pit", "now"));
}

TEST_F(FigureTest, TwoDimensionalReportRules)
{
    theProjectSettings().m_nModelType = 1;
    theFigureSet().AddFigure(figure("F", square(0, 20, 0, 20)));
    const auto l = lines(theFigureSet().ReportText("Pit", "now"));
    ASSERT_EQ(l.size(), 10u);
    // Both rules are 29 shorter than in the 3D report: 163 against 192 here and 161 against 190
    // below, each plus 26 for the two variables.
    EXPECT_EQ(l[6].size(), 163u + 26);
    EXPECT_EQ(l[8], std::string(161 + 26, '='));
    EXPECT_EQ(l[9].substr(0, 57), "  F" + std::string(31 + 1 + 16, ' ') + "    0 ");
}

TEST_F(FigureTest, ReportFileKeepsTheOldOneWhenItCannotBeWritten)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quarrix-figure-report";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "report.txt";
    prompts.reportPath = path.string();
    EXPECT_EQ(theFigureSet().WriteReport(""), 1);
    std::stringstream written;
    written << std::ifstream(path).rdbuf();
    // The empty title becomes Unnamed Project. Its line starts at 157, after a top rule of 143 +
    // 13 characters and a newline.
    EXPECT_EQ(written.str().find("  Unnamed Project - FIGURE REPORT"), 157u);

    // Cancel writes nothing; a folder that cannot take the file is told.
    prompts.reportPath.clear();
    EXPECT_EQ(theFigureSet().WriteReport("T"), 1);
    EXPECT_TRUE(prompts.messages.empty());
    // Takes write permission from the folder but not from report.txt. Overwriting the old file in
    // place would still work, so the 0 expected below needs a writer that first creates a file in
    // the folder.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    prompts.reportPath = path.string();
    const bool rootIgnoresPermissions = ::access(dir.c_str(), W_OK) == 0;
    if (!rootIgnoresPermissions) {
        EXPECT_EQ(theFigureSet().WriteReport("T"), 0);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].rfind("The figure report could not be written.\n", 0), 0u);
        std::stringstream kept;
        kept << std::ifstream(path).rdbuf();
        EXPECT_EQ(kept.str(), written.str());
    }
    // A folder that is not there fails for every user.
    prompts.messages.clear();
    prompts.reportPath = (dir / "missing" / "report.txt").string();
    EXPECT_EQ(theFigureSet().WriteReport("T"), 0);
    EXPECT_EQ(prompts.messages.size(), 1u);
    // Write permission must come back first, because removing report.txt changes the folder.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
}

TEST_F(FigureTest, AFullDiskKeepsTheOldReportWhole)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quarrix-figure-full-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "report.txt";
    theFigureSet().figures.push_back(figure("F", square(0, 10, 0, 10)));
    prompts.reportPath = path.string();
    ASSERT_EQ(theFigureSet().WriteReport("Old"), 1);
    std::stringstream old;
    old << std::ifstream(path).rdbuf();
    // New has as many letters as Old, so the title does not alter the length and a limit of size -
    // 1 stops the write at its last byte.
    const auto size = static_cast<rlim_t>(old.str().size());

    // Full early, full at the last byte (a write or the close fails), and a
    // device that takes nothing.
    struct Case {
        rlim_t limit;
        std::string path;
    } cases[] = {{4, path.string()}, {size - 1, path.string()}, {0, "/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        prompts.messages.clear();
        prompts.reportPath = c.path;
        {
            // Stays empty when the limit is 0, since /dev/full refuses data by itself. Any limit
            // ends with these braces, before the checks run.
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            EXPECT_EQ(theFigureSet().WriteReport("New"), 0);
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].rfind("The figure report could not be written.\n", 0), 0u) << prompts.messages[0];
        EXPECT_GT(prompts.messages[0].size(), std::string("The figure report could not be written.\n").size());
        std::stringstream kept;
        kept << std::ifstream(path).rdbuf();
        EXPECT_EQ(kept.str(), old.str());
    }
    // The one entry is report.txt; a temporary file left behind by a failed write would raise the
    // count.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no leftovers
    fs::remove_all(dir);
}

} // namespace

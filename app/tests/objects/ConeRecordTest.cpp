// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConeFixture.h"
#include "../view/SceneItems.h"

#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"

#include "model/CompositeModel.h"
#include "model/ModelSources.h"
#include "project/CColorTable.h"
#include "view/PickFilter.h"
#include "view/SliceBarActions.h"

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

// Levels over the 3 x 3 x 2 model.
class ConeRecordTest : public ConeSceneTest {
protected:
    // A level over the whole 30 x 30 plan at the bench's centre.
    static Figure level(std::int32_t bench)
    {
        Figure f = figure("Level " + std::to_string(bench + 1), square(0, 30, 0, 30, 5.0 + 10.0 * bench));
        f.level = bench;
        f.orientation = 0;
        return f;
    }
};

TEST_F(ConeRecordTest, ReservesSumTheLevelsAndAMissingGradeWeighsNothing)
{
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j) {
            put(i, j, 0, 2.0f);
            put(i, j, 1, -1.0f); // the missing value
        }
    // A level without a measured block takes the default, here the missing value.
    theFigureSet().defaultGrades = {-1.0f};
    FigureCone cone;
    cone.levels = {level(0), level(1)};
    ASSERT_EQ(cone.CalculateReserves(), 1);
    ASSERT_EQ(cone.loadedGrades.size(), 1u);
    EXPECT_DOUBLE_EQ(cone.levels[1].grades[0], -1.0);
    EXPECT_DOUBLE_EQ(cone.loadedGrades[0], 2.0); // not 1.0
    ASSERT_EQ(cone.calculatedGrades.size(), 1u);
    EXPECT_DOUBLE_EQ(cone.calculatedGrades[0], 4.0);
    EXPECT_NEAR(cone.volume, 2 * 900.0 * 10.0, 1e-6);
    EXPECT_NEAR(cone.totalTonnage, cone.levels[0].totalTonnage + cone.levels[1].totalTonnage, 1e-6);
    EXPECT_GT(cone.totalTonnage, 0.0);
    EXPECT_NEAR(cone.specificGravity, cone.totalTonnage / cone.volume, 1e-9);

    // No levels: nothing measured, the variables' defaults, ratios 0.
    FigureCone empty;
    empty.coverage = empty.specificGravity = 7.0;
    ASSERT_EQ(empty.CalculateReserves(), 1);
    EXPECT_EQ(empty.totalTonnage, 0.0);
    EXPECT_EQ(empty.volume, 0.0);
    EXPECT_EQ(empty.coverage, 0.0);
    EXPECT_EQ(empty.specificGravity, 0.0);
    EXPECT_EQ(empty.loadedGrades, std::vector<double>{theCompositeModel().defaultValues.at(0)});
}

// A cone's grade is its metal over the ore it is a grade of. Blocks of
// 2,500 t; a block not stored is waste. Level 1 holds 6 ore blocks at Cu 2
// and 3 of waste, level 2 3 ore blocks at Cu 4 and 6 of waste.
TEST_F(ConeRecordTest, AConesGradeIsItsMetalOverItsOre)
{
    const struct {
        const char* what;
        bool missing; // one ore block of level 2 without a grade
        bool cutoff;  // Cu cutoffs [1, 5)
        double ore, total, grade;
        std::vector<std::int32_t> uncut, ungraded;
        const char* told;
    } cases[] = {
        // (15,000 x 2 + 7,500 x 4) / 22,500; by the levels' whole tonnage
        // it would be 3.
        {"levels of different waste shares", false, false, 22500.0, 45000.0, 60000.0 / 22500.0, {0}, {0}, nullptr},
        // The block without a grade adds no metal and weighs nothing:
        // (15,000 x 2 + 5,000 x 4) / 20,000.
        {"a missing grade", true, false, 22500.0, 45000.0, 2.5, {0}, {1},
         "Cone Pit : 1 block of ore without a grade of Cu, none of it counted\n"},
        // Under a cutoff it is neither ore nor waste: 2,500 t less of each.
        {"a missing grade under a cutoff", true, true, 20000.0, 42500.0, 2.5, {1}, {0},
         "Cone Pit : 1 block without a grade of Cu under its cutoffs, no tonnage counted\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theFigureSet().lowCutoffs = {c.cutoff ? 1.0f : 0.0f};
        theFigureSet().highCutoffs = {c.cutoff ? 5.0f : 0.0f};
        theBlockModel().ClearBlocks();
        for (std::int32_t k = 0; k < 6; ++k)
            put(k % 3, k / 3, 0, 2.0f);
        for (std::int32_t k = 0; k < 3; ++k)
            put(k, 0, 1, c.missing && k == 2 ? -1.0f : 4.0f);
        FigureCone cone;
        cone.name = "Pit";
        cone.levels = {level(0), level(1)};
        ASSERT_EQ(cone.CalculateReserves(), 1);
        EXPECT_NEAR(cone.oreTonnage, c.ore, 1e-2);
        EXPECT_NEAR(cone.totalTonnage, c.total, 1e-2);
        EXPECT_NEAR(cone.loadedGrades[0], c.grade, 1e-9);
        EXPECT_NEAR(cone.calculatedGrades[0], 2 * c.grade, 1e-9);
        EXPECT_EQ(cone.uncutBlocks, c.uncut);
        EXPECT_EQ(cone.ungradedBlocks, c.ungraded);
        theConeSet().cones = {cone};
        theConeSet().count = 1;
        const std::string report = theConeSet().ReportText("Quarry", "now");
        EXPECT_EQ(report.find("Cone Pit :") != std::string::npos, c.told != nullptr) << report;
        if (c.told) {
            EXPECT_NE(report.find(c.told), std::string::npos) << report;
        }
    }
}

TEST_F(ConeRecordTest, AReadDrawsEveryLevelUnderItsConeAndLevelNumber)
{
    theProjectSettings().m_nFileVersion = 1095;
    ConeSet& set = theConeSet();
    for (int c = 0; c < 2; ++c) {
        FigureCone cone;
        cone.name = "Pit" + std::to_string(c);
        for (std::int32_t b = 0; b < 4; ++b)
            cone.levels.push_back(level(b % 2));
        set.cones.push_back(cone);
    }
    set.count = 2;
    platform::CArchive out;
    set.Serialize(out);
    ASSERT_EQ(theScene().findSegment("?Model/cones/cone2"), 0);
    platform::CArchive in(out.buffer());
    set.Serialize(in);
    ASSERT_EQ(set.cones.size(), 2u);
    EXPECT_EQ(set.cones[1].levels[3].segmentPath, "?Model/cones/cone2/level3");
    const auto key = static_cast<std::int32_t>(theScene().findSegment("?Model/cones/cone2/level3"));
    ASSERT_NE(key, 0);
    std::vector<std::int32_t> numbers;
    for (const SceneItem& item : SceneItems(key))
        numbers.push_back(item.number);
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), 302), numbers.end());
    // The level's outline, whose slab took the number, answers a pick alike.
    EXPECT_EQ(PickedItemNumber("level3", -9, "/model/cones/cone2/level3"), 302);
    EXPECT_EQ(PickedItemNumber("level3", 302, "/model/cones/cone2/level3"), 302);
    // Drawing left the records as read: saved again, the same bytes.
    platform::CArchive again;
    set.Serialize(again);
    EXPECT_EQ(again.buffer(), out.buffer());
    // A damaged record leaves the cones and their drawing as they were.
    platform::CArchive damaged(out.buffer().substr(0, out.buffer().size() / 2));
    EXPECT_ANY_THROW(set.Serialize(damaged));
    EXPECT_EQ(set.cones.size(), 2u);
}

TEST_F(ConeRecordTest, ConesColouredByTheTableTakeTheirBinAlsoFromTheColourTableBox)
{
    ColorBin& bin = theColorTable().Bin(1, 0);
    const ColorBin saved = bin;
    std::strcpy(bin.m_szVariable, "Cu");
    bin.m_dLow = 1.5;
    bin.m_dHigh = 2.5;
    bin.m_red = 0, bin.m_green = 255, bin.m_blue = 0;
    const std::int32_t table = theProjectSettings().m_nColourTable;
    theProjectSettings().m_nColourTable = 1;
    InstallModelSources();
    ConeSet& set = theConeSet();
    struct Case {
        std::int32_t byTable;
        double grade;
        std::uint32_t colour;
    };
    for (const Case& c : {Case{1, 2.0, 0x00FF00u}, Case{1, 9.0, 0x123456u}, Case{0, 2.0, 0x123456u}}) {
        FigureCone cone;
        cone.colour = 0x123456u;
        cone.colourByTable = c.byTable;
        cone.loadedGrades = {c.grade};
        cone.calculatedGrades = {2 * c.grade};
        cone.levels = {level(0)};
        set.cones = {cone};
        set.count = 1;
        set.DrawCones();
        ApplyColourTable(); // the colour-table box
        EXPECT_EQ(set.cones[0].colour, c.colour) << c.byTable << " " << c.grade;
    }
    bin = saved;
    theProjectSettings().m_nColourTable = table;
}

// The report with a fixed time, as golden text.
class ConeReportTest : public ConeRecordTest {
protected:
    static std::string rule(std::size_t variables) { return std::string(134, '=') + std::string(13 * variables, '='); }
    static const char* header()
    {
        return "\n  Cone                                    Volume     Total Tonnage  Tonnage Ore     Ton. Waste  "
               "Ton. Overburden  %Tot Area";
    }
};

TEST_F(ConeReportTest, GoldenReports)
{
    FigureCone cone;
    cone.name = "A pit whose name runs past thirty-two characters";
    cone.volume = 1000, cone.totalTonnage = 2500, cone.oreTonnage = 625, cone.wasteTonnage = 1875;
    cone.coverage = 0.25;
    cone.loadedGrades = {1.23456};
    cone.calculatedGrades = {2.5};
    ConeSet& set = theConeSet();
    set.cones = {cone};
    set.count = 1;
    const std::string line = "\n  A pit whose name runs past thirt        1000.00        2500.00         625.00        "
                             "1875.00           0.00       25.00 ";
    const std::string when = "01/02/2026, 10h30";
    const std::string head = "\n  Quarry - CONE REPORT \n  01/02/2026, 10h30\n\n";

    // One loaded variable with a long name, one calculated.
    theCompositeModel().fieldNames.at(5) = "CopperEquivalentGrade";
    EXPECT_EQ(set.ReportText("Quarry", when),
              rule(1) + head + rule(2) + header() + " CopperEquiva           Eq\n" + rule(2) + line + "       1.2346" +
                  "       2.5000");

    // A cone holding fewer grades than there are variables prints their defaults.
    set.cones[0].calculatedGrades.clear();
    EXPECT_EQ(set.ReportText("Quarry", when).substr(set.ReportText("Quarry", when).size() - 13), "       0.0000");

    // No variables: the rules alone and a header ending at "%Tot Area".
    CompositeModel& m = theCompositeModel();
    const auto loaded = m.loadedCount, calculated = m.calculatedCount;
    m.loadedCount = 0, m.calculatedCount = 0;
    EXPECT_EQ(set.ReportText("Quarry", when), rule(0) + head + rule(0) + header() + "\n" + rule(0) + line);
    // No cones: the header part only.
    set.cones.clear();
    set.count = 0;
    EXPECT_EQ(set.ReportText("Quarry", when), rule(0) + head + rule(0) + header() + "\n" + rule(0));
    m.loadedCount = loaded, m.calculatedCount = calculated;
}

TEST_F(ConeReportTest, AConeNeverMeasuredIsReportedAsMeasured)
{
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            for (std::int32_t k = 0; k < 2; ++k)
                put(i, j, k, 2.0f);
    // As a cone dataset load leaves it: levels, totals and grades 0.
    FigureCone loaded;
    loaded.name = "Loaded";
    loaded.levels = {level(0), level(1)};
    ConeSet& set = theConeSet();
    set.cones = {loaded};
    set.count = 1;
    const std::string report = set.ReportText("Quarry", "now");
    EXPECT_EQ(set.cones[0].volume, 0.0) << "the cone keeps what it holds";
    EXPECT_EQ(set.cones[0].totalTonnage, 0.0);

    FigureCone measured = loaded;
    ASSERT_EQ(measured.CalculateReserves(), 1);
    ASSERT_GT(measured.totalTonnage, 0.0);
    set.cones = {measured};
    EXPECT_EQ(report, set.ReportText("Quarry", "now"));
}

TEST_F(ConeReportTest, AFailedWriteIsToldAndKeepsTheOldFile)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quarrix-cone-report";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "cones.txt";
    {
        std::ofstream old(file);
        old << std::string(20000, 'x');
    }
    FigureCone cone;
    cone.name = std::string(200, 'c');
    theConeSet().cones.assign(100, cone);
    theConeSet().count = 100;
    conePrompts.reportPath = file.string();
    // A file-size limit below the report: the write fails.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 4096;
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const std::int32_t result = theConeSet().WriteReport("Quarry");
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(conePrompts.messages.size(), 1u);
    EXPECT_EQ(conePrompts.messages[0].rfind("The cone report could not be written.\n", 0), 0u);
    EXPECT_EQ(std::filesystem::file_size(file), 20000u);
    // Cancel writes nothing and answers 1; a good write replaces the file.
    conePrompts.reportPath.clear();
    EXPECT_EQ(theConeSet().WriteReport(""), 1);
    conePrompts.reportPath = file.string();
    EXPECT_EQ(theConeSet().WriteReport(""), 1);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Unnamed Project - CONE REPORT"), std::string::npos);
    std::filesystem::remove_all(dir);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

namespace {

// Four blocks of bench 0 under a 20 x 20 plan square, Cu 1, 2, 3, 5; each
// face overlaps 100 m², each slab part is 1000 m³ of 2.5 t/m³.
class FigureReservesTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        put(0, 0, 0, 1.0f);
        put(1, 0, 0, 2.0f);
        put(0, 1, 0, 3.0f);
        put(1, 1, 0, 5.0f);
    }
    // The four blocks again, each with two loaded values.
    static void putTwo(const float (&first)[4], const float (&second)[4])
    {
        BlockModel& m = theBlockModel();
        for (std::int32_t k = 0; k < 4; ++k) {
            Block b(2, 1, m.seamEntryCount);
            b.status = Block::kEstimated;
            b.values[0] = {first[k], second[k]};
            ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(k % 2, k / 2, 0), b));
        }
    }
};

TEST_F(FigureReservesTest, PlanFigureOnBlockBoundaries)
{
    Figure f = figure("F", square(0, 20, 0, 20));
    measure(f);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.level, 0);
    EXPECT_NEAR(f.area, 400.0, 1e-3);
    EXPECT_NEAR(f.volume, 4000.0, 1e-2);
    EXPECT_NEAR(f.oreTonnage, 10000.0, 1e-1);
    EXPECT_NEAR(f.totalTonnage, 10000.0, 1e-1);
    EXPECT_NEAR(f.wasteTonnage, 0.0, 1e-6);
    EXPECT_NEAR(f.coverage, 100.0, 1e-6);
    EXPECT_NEAR(f.specificGravity, 2.5, 1e-6);
    EXPECT_NEAR(f.grades[0], 11.0 / 4, 1e-6);
    EXPECT_NEAR(f.calculatedValues[0], 11.0 / 2, 1e-5);
}

TEST_F(FigureReservesTest, FiguresBeyondTheModelOrOverBlocksNotStored)
{
    // Column and row 2 hold no blocks: all waste at the default grade.
    Figure waste = figure("W", square(20, 30, 20, 30));
    measure(waste);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_NEAR(waste.wasteTonnage, 2500.0, 1e-2);
    EXPECT_EQ(waste.oreTonnage, 0.0);
    EXPECT_NEAR(waste.grades[0], 0.5, 1e-6);
    EXPECT_EQ(waste.coverage, 0.0);

    // Wholly east of the model: the walk clamps to the last column, whose
    // faces miss the outline.
    Figure beyond = figure("Beyond", square(40, 50, 0, 10));
    measure(beyond);
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{"Error during calculation of figure Beyond, results are likely to be "
                                       "incorrect\nThe intersection volume is out by 100.00%"});
}

TEST_F(FigureReservesTest, Cutoffs)
{
    struct Case {
        float low, high;
        double grade, ore, waste;
    };
    // A value at the upper cutoff fails; equal cutoffs test nothing.
    const Case cases[] = {{2.0f, 5.0f, 2.5, 5000.0, 5000.0}, {3.0f, 3.0f, 11.0 / 4, 10000.0, 0.0}};
    for (const Case& c : cases) {
        theFigureSet().lowCutoffs = {c.low};
        theFigureSet().highCutoffs = {c.high};
        Figure f = figure("F", square(0, 20, 0, 20));
        measure(f);
        EXPECT_NEAR(f.grades[0], c.grade, 1e-6) << c.low;
        EXPECT_NEAR(f.oreTonnage, c.ore, 1e-1) << c.low;
        EXPECT_NEAR(f.wasteTonnage, c.waste, 1e-1) << c.low;
    }
}

TEST_F(FigureReservesTest, DilutionWithoutAndWithCutoffs)
{
    theFigureSet().useDilution = 1;
    // Without cutoffs nothing is waste; the volume stays as set.
    Figure f = figure("F", square(0, 20, 0, 20));
    f.CalculateArea();
    f.volume = 1234.0;
    f.Calculate();
    EXPECT_EQ(f.wasteTonnage, 0.0);
    EXPECT_NEAR(f.oreTonnage, 10000.0, 1e-1);
    EXPECT_NEAR(f.coverage, 100.0, 1e-6);
    EXPECT_EQ(f.volume, 1234.0);
    // With cutoffs [2, 5) two blocks dilute at the default grade 0.5, each
    // weighing its waste tonnage: (2 + 3 + 0.5 + 0.5) / 4.
    theFigureSet().lowCutoffs = {2.0f};
    theFigureSet().highCutoffs = {5.0f};
    Figure g = figure("G", square(0, 20, 0, 20));
    measure(g);
    EXPECT_NEAR(g.grades[0], 6.0 / 4, 1e-6);
    EXPECT_NEAR(g.oreTonnage, 10000.0, 1e-1);
    EXPECT_NEAR(g.coverage, 50.0, 1e-6);
    EXPECT_NEAR(g.volume, 4000.0, 1e-2);
}

TEST_F(FigureReservesTest, MissingGradeWeighsNothing)
{
    put(1, 1, 0, -1.0f);
    Figure f = figure("F", square(0, 20, 0, 20));
    measure(f);
    EXPECT_NEAR(f.grades[0], 6.0 / 3, 1e-6);
    EXPECT_NEAR(f.oreTonnage, 10000.0, 1e-1);
    EXPECT_NEAR(f.gradeWeights[0], 7500.0, 1e-1);
    EXPECT_EQ(f.ungradedBlocks, std::vector<std::int32_t>{1});
    EXPECT_EQ(f.unweighedBlocks, 0);
}

// Each missing value is counted under its variable's name. Where a
// variable's cutoffs sort ore from waste, a block without its value is
// neither: it adds no tonnage and is told, as a block without a thickness
// is. Four blocks of 2,500 t: Cu 1, 2, 3, -1 and Ag 10, -1, -1, 20, counted
// by hand.
TEST_F(FigureReservesTest, MissingValuesAreCountedByVariableAndAreNoWasteUnderACutoff)
{
    BlockModel& m = theBlockModel();
    defineVariables(m, {{"Cu", "Ag"}, {0.0, 0.0}, {-1.0, -1.0}, {{"Eq", "cu * 2"}}, {0.0}});
    putTwo({1.0f, 2.0f, 3.0f, -1.0f}, {10.0f, -1.0f, -1.0f, 20.0f});
    FigureSet& set = theFigureSet();
    set.defaultGrades = {0.5f, 0.5f};
    const struct {
        const char* what;
        std::vector<float> low, high;
        double ore, waste, cu, ag;
        std::vector<std::int32_t> uncut, ungraded;
        const char* told;
    } cases[] = {
        {"no cutoffs", {0, 0}, {0, 0}, 10000.0, 0.0, 2.0, 15.0, {0, 0}, {1, 2},
         "Figure F : 1 block of ore without a grade of Cu, 2 blocks of ore without a grade of Ag, none of it "
         "counted\n"},
        // Cu 1 is waste, Cu 2 and 3 are ore; the block without Cu is neither
        // (not 2,500 t more waste). No ore holds Ag: its default.
        {"a Cu cutoff", {2, 0}, {5, 0}, 5000.0, 2500.0, 2.5, 0.5, {1, 0}, {0, 2},
         "Figure F : 1 block without a grade of Cu under its cutoffs, no tonnage counted; 2 blocks of ore without "
         "a grade of Ag, none of it counted\n"},
        {"an Ag cutoff", {0, 0}, {0, 100}, 5000.0, 0.0, 1.0, 15.0, {0, 2}, {1, 0},
         "Figure F : 2 blocks without a grade of Ag under its cutoffs, no tonnage counted; 1 block of ore without "
         "a grade of Cu, none of it counted\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set.lowCutoffs = c.low;
        set.highCutoffs = c.high;
        set.figures.clear();
        set.AddFigure(figure("F", square(0, 20, 0, 20)));
        Figure& f = set.figures[0];
        measure(f);
        EXPECT_TRUE(prompts.messages.empty()) << "the faces cover the figure";
        EXPECT_NEAR(f.oreTonnage, c.ore, 1e-2);
        EXPECT_NEAR(f.wasteTonnage, c.waste, 1e-2);
        EXPECT_NEAR(f.totalTonnage, c.ore + c.waste, 1e-2);
        EXPECT_NEAR(f.grades[0], c.cu, 1e-6);
        EXPECT_NEAR(f.grades[1], c.ag, 1e-6);
        EXPECT_EQ(f.uncutBlocks, c.uncut);
        EXPECT_EQ(f.ungradedBlocks, c.ungraded);
        const std::string report = set.ReportText("Pit", "now");
        EXPECT_NE(report.find(std::string("\n         ") + c.told), std::string::npos) << report;
    }
}

// A block without its recovery or its seam thickness adds no tonnage, no
// volume and no metal; the figure and its report count it. Counted by hand
// over the four blocks of 100 m2 under the figure, at 2.5 t/m3.
TEST_F(FigureReservesTest, ABlockWithoutRecoveryOrThicknessIsNotWeighed)
{
    BlockModel& m = theBlockModel();
    defineVariables(m, {{"Cu", "Rec"}, {0.0, 0.0}, {-1.0, -99.0}, {{"Eq", "cu * 2"}}, {0.0}});
    theFigureSet().defaultGrades = {0.5f, 0.0f};
    putTwo({1.0f, 2.0f, 3.0f, 5.0f}, {0.9f, 0.8f, 0.5f, -99.0f}); // the last one missing
    CProjectSettings& ps = theProjectSettings();
    const struct {
        const char* what;
        bool twoD;
        double volume, ore, cu, thickness;
    } cases[] = {
        // Recovered slabs of 1,000 m3: 900 + 800 + 500; Cu (0.9 + 1.6 + 1.5) / 2.2.
        {"recovery", false, 2200.0, 5500.0, 4.0 / 2.2, 10.0},
        // Slabs of 100 m2 by Rec m: 90 + 80 + 50; Cu (0.9 + 1.6 + 1.5) / 2.2.
        {"thickness", true, 220.0, 550.0, 4.0 / 2.2, 2.2 / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ps.m_nModelType = c.twoD ? 1 : 0;
        ps.m_nThicknessVariable = c.twoD ? 1 : -1;
        ps.m_nRecoveryMode = c.twoD ? 0 : 2;
        ps.m_nRecoveryVariable = c.twoD ? -1 : 1;
        FigureSet& set = theFigureSet();
        set.figures.clear();
        set.AddFigure(figure("F", square(0, 20, 0, 20), c.twoD ? 0.0 : 10.0));
        Figure& f = set.figures[0];
        measure(f);
        EXPECT_TRUE(prompts.messages.empty()) << "the faces cover the figure";
        EXPECT_NEAR(f.volume, c.volume, 1e-3);
        EXPECT_NEAR(f.oreTonnage, c.ore, 1e-2);
        EXPECT_NEAR(f.totalTonnage, c.ore, 1e-2);
        EXPECT_NEAR(f.specificGravity, 2.5, 1e-6);
        EXPECT_NEAR(f.grades[0], c.cu, 1e-6);
        EXPECT_NEAR(f.thickness, c.thickness, 1e-6);
        EXPECT_EQ(f.unweighedBlocks, 1);
        EXPECT_NE(set.ReportText("Pit", "now").find(
                      "\n         Figure F : 1 block without a thickness or recovery, no tonnage counted\n"),
                  std::string::npos);
    }
}

TEST_F(FigureReservesTest, RecoveryFromTheFirstCalculatedVariable)
{
    // Eq = 2 Cu is the recovery (variable index 1 = first calculated): the
    // blocks weigh 2, 4, 6, 10.
    theProjectSettings().m_nRecoveryMode = 2;
    theProjectSettings().m_nRecoveryVariable = 1;
    Figure f = figure("F", square(0, 20, 0, 20));
    measure(f);
    EXPECT_NEAR(f.oreTonnage, 2500.0 * 22, 1);
    EXPECT_NEAR(f.grades[0], (1 * 2 + 2 * 4 + 3 * 6 + 5 * 10) / 22.0, 1e-5);
}

TEST_F(FigureReservesTest, VerticalFigures)
{
    // East-west through row 0 over columns 0-1, both benches; north-south
    // through column 1 over rows 0-1. Bench 1 is not stored: waste.
    Figure ew = figure("EW", {{0, 5, 0}, {20, 5, 0}, {20, 5, 20}, {0, 5, 20}}, 10.0);
    measure(ew);
    EXPECT_EQ(ew.orientation, 2);
    EXPECT_EQ(ew.level, 0);
    EXPECT_NEAR(ew.area, 400.0, 1e-3);
    EXPECT_NEAR(ew.oreTonnage, 5000.0, 1e-1);
    EXPECT_NEAR(ew.wasteTonnage, 5000.0, 1e-1);
    EXPECT_NEAR(ew.grades[0], 1.5, 1e-6);
    Figure ns = figure("NS", {{15, 0, 0}, {15, 20, 0}, {15, 20, 20}, {15, 0, 20}}, 10.0);
    measure(ns);
    EXPECT_EQ(ns.orientation, 1);
    EXPECT_EQ(ns.level, 1);
    EXPECT_NEAR(ns.oreTonnage, 5000.0, 1e-1);
    EXPECT_NEAR(ns.grades[0], 3.5, 1e-6);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FigureReservesTest, TwoDimensionalThickness)
{
    // Cu is the seam thickness: each block's slab is Cu deep; the figure's
    // thickness is the area-weighted Cu.
    theProjectSettings().m_nModelType = 1;
    theProjectSettings().m_nThicknessVariable = 0;
    Figure f = figure("F", square(0, 20, 0, 20), 0.0);
    measure(f);
    EXPECT_NEAR(f.thickness, 11.0 / 4, 1e-6);
    EXPECT_NEAR(f.volume, 400.0 * 11.0 / 4, 1e-2);
    EXPECT_NEAR(f.oreTonnage, 2.5 * 100 * 11, 1e-1);
}

TEST_F(FigureReservesTest, NoStoredBlocksGivesDefaultsAllWaste)
{
    theBlockModel().InitializeBlocks();
    theBlockModel().storedBlockCount = 0;
    Figure f = figure("F", square(0, 20, 0, 20));
    measure(f);
    EXPECT_EQ(f.grades[0], 0.5);
    EXPECT_EQ(f.oreTonnage, 0.0);
    EXPECT_NEAR(f.wasteTonnage, 4000.0 * 2.5, 1e-1);
    EXPECT_EQ(f.totalTonnage, f.wasteTonnage);
}

// A zone figure's material replaces the part of the normal figure it
// covers, each grade weighed by what it is a grade of: its metal over its
// ore. With cutoffs [2, 5) the normal figure over the four blocks holds
// 5,000 t of ore at Cu 2.5 (blocks Cu 2 and 3) and 5,000 t of waste.
TEST_F(FigureReservesTest, ZoneMerge)
{
    theFigureSet().lowCutoffs = {2.0f};
    theFigureSet().highCutoffs = {5.0f};
    struct Case {
        std::string what;
        std::vector<DPoint3D> zone;
        double zoneVolume, total, grade;
    };
    // The zone's 3,000 t of ore at Cu 10 (measured with 3,000 t of ore)
    // over one block, 1,000 m3 of its 1,000 m3.
    const Case cases[] = {
        // Over the ore block of Cu 2: (12,500 - 5,000 + 30,000) / (5,000 -
        // 2,500 + 3,000); by the whole tonnage it would be 4.7619.
        {"over ore", square(10, 20, 0, 10), 1000.0, 10500.0, 37500.0 / 5500.0},
        // Over the waste block of Cu 1: (12,500 + 30,000) / (5,000 + 3,000).
        {"over waste", square(0, 10, 0, 10), 1000.0, 10500.0, 42500.0 / 8000.0},
        // Half of the zone's 2,000 m3 over the ore block: half its material.
        {"half of it", square(10, 20, 0, 10), 2000.0, 9000.0, 22500.0 / 4000.0},
        {"another level", square(0, 10, 0, 10, 15.0), 1000.0, 10000.0, 2.5},
        {"apart", square(20, 30, 20, 30), 1000.0, 10000.0, 2.5},
        {"no volume", square(0, 10, 0, 10), 0.0, 10000.0, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigureSet& set = theFigureSet();
        set.figures.clear();
        set.AddFigure(figure("N", square(0, 20, 0, 20)));
        Figure z = figure("Z", c.zone, 10.0, 1);
        z.orientation = 0;
        z.level = c.zone[0].z > 10 ? 1 : 0;
        z.volume = c.zoneVolume;
        z.totalTonnage = 3000.0;
        z.oreTonnage = 3000.0;
        z.grades = {10.0};
        z.gradeWeights = {3000.0};
        set.AddFigure(z);
        prompts.questions.clear();
        ASSERT_EQ(set.RecalculateFigure("N"), 1);
        EXPECT_EQ(prompts.questions, std::vector<std::string>{"Recalculate Normal Figure : N"});
        const Figure& n = set.figures[0];
        EXPECT_NEAR(n.totalTonnage, c.total, 1e-1);
        EXPECT_NEAR(n.grades[0], c.grade, 1e-6);
        EXPECT_NEAR(n.calculatedValues[0], 2 * c.grade, 1e-5);
        EXPECT_NEAR(n.oreTonnage, 5000.0, 1e-1);
    }
}

// A zone read from a project has no measure of what its grades weigh: a
// measure of it gives it. The zone over block Cu 2 (2,500 t of ore) holds
// Cu 8 after a read; its material replaces the block's: (12,500 - 5,000 +
// 8 x 2,500) / 5,000 (by the whole tonnage 4, without a weight 3).
TEST_F(FigureReservesTest, AZoneReadFromAProjectWeighsWhatItsBlocksWeigh)
{
    theFigureSet().lowCutoffs = {2.0f};
    theFigureSet().highCutoffs = {5.0f};
    FigureSet& set = theFigureSet();
    set.AddFigure(figure("N", square(0, 20, 0, 20)));
    set.AddFigure(figure("Z", square(10, 20, 0, 10), 10.0, 1));
    ASSERT_EQ(set.RecalculateFigure("Z"), 1);
    Figure& z = set.figures[1];
    z.grades = {8.0};
    z.gradeWeights.clear();
    ASSERT_EQ(set.RecalculateFigure("N"), 1);
    EXPECT_NEAR(set.figures[0].grades[0], 27500.0 / 5000.0, 1e-6);
    EXPECT_TRUE(z.gradeWeights.empty()) << "the zone itself is left as it was";
}

TEST_F(FigureReservesTest, RecalculateAsksAndKeepsDeclinedFigures)
{
    FigureSet& set = theFigureSet();
    set.AddFigure(figure("N", square(0, 20, 0, 20)));
    set.AddFigure(figure("Z", square(0, 10, 0, 10), 10.0, 1));
    set.AddFigure(figure("M", square(0, 10, 0, 10)));
    prompts.answer = false;
    EXPECT_EQ(set.RecalculateFigure("N"), 0);
    EXPECT_EQ(set.RecalculateFigure("Z"), 1);
    EXPECT_EQ(set.figures[0].totalTonnage, 0.0);
    EXPECT_EQ(set.RecalculateFigure("nothing"), 0);
    prompts.answer = true;
    prompts.questions.clear();
    EXPECT_EQ(set.RecalculateAllFigures(), 1);
    EXPECT_EQ(prompts.questions,
              (std::vector<std::string>{"Recalculate Normal Figure : N", "Recalculate Normal Figure : M"}));
    EXPECT_NEAR(set.figures[2].totalTonnage, 2500.0, 1e-2);
    EXPECT_EQ(set.figures[1].totalTonnage, 0.0);
}

TEST_F(FigureReservesTest, RecalculateAllAsksYesToAllNoOrCancel)
{
    using Answer = FigurePrompts::Answer;
    struct Case {
        const char* what;
        std::vector<Answer> answers;
        std::size_t questions;
        std::vector<bool> recalculated; // of A, B, C
    } cases[] = {
        {"yes to all: one question", {Answer::YesToAll}, 1, {true, true, true}},
        {"no, then yes to all", {Answer::No, Answer::YesToAll}, 2, {false, true, true}},
        {"cancel at once", {Answer::Cancel}, 1, {false, false, false}},
        {"yes, then cancel: the first stays done", {Answer::Yes, Answer::Cancel}, 2, {true, false, false}},
        {"yes, no, yes", {Answer::Yes, Answer::No, Answer::Yes}, 3, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigureSet& set = theFigureSet();
        set = FigureSet();
        for (const char* name : {"A", "B", "C"})
            set.AddFigure(figure(name, square(0, 10, 0, 10)));
        prompts.runAnswers = c.answers;
        prompts.questions.clear();
        EXPECT_EQ(set.RecalculateAllFigures(), 1);
        EXPECT_EQ(prompts.questions.size(), c.questions);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(set.figures[i].totalTonnage > 0.0, c.recalculated[i]) << set.figures[i].name;
    }
}

} // namespace

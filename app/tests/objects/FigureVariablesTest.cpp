// SPDX-License-Identifier: GPL-3.0-or-later
#include "FigureFixture.h"

namespace {

// Checks that per-variable data stays in step when the list of loaded or calculated variables
// changes. Column names, cutoffs, default grades and the values in each figure are matched by
// variable name, so an update must add or drop the same entry in all of them.
TEST_F(FigureTest, LoadedVariablesFollowTheNewList)
{
    FigureSet& set = theFigureSet();
    set.reserveColumns.names.back() = "Cu";
    set.highCutoffs = {4.0f};
    set.lowCutoffs = {1.0f};
    set.defaultGrades = {0.5f};
    Figure f = figure("F", square(0, 10, 0, 10));
    f.grades = {2.0};
    set.AddFigure(f);
    // Cu keeps its place and its values although the new list puts Au first. Au is appended with
    // grade -1 and with 0 for its cutoffs and default.
    set.UpdateLoadedAssays({"Au", "Cu"});
    EXPECT_EQ(set.reserveColumns.names.size(), FigureSet::kReserveFixedFields + 2);
    EXPECT_EQ(set.reserveColumns.names.back(), "Au");
    EXPECT_EQ(set.figures[0].grades, (std::vector<double>{2.0, -1.0}));
    EXPECT_EQ(set.highCutoffs, (std::vector<float>{4.0f, 0.0f}));
    EXPECT_EQ(set.lowCutoffs, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(set.defaultGrades, (std::vector<float>{0.5f, 0.0f}));
    set.UpdateLoadedAssays({"Au"});
    EXPECT_EQ(set.figures[0].grades, std::vector<double>{-1.0});
    EXPECT_EQ(set.reserveColumns.names.back(), "Au");
    EXPECT_EQ(set.defaultGrades, std::vector<float>{0.0f});
}

TEST_F(FigureTest, DroppingTheMiddleCalculatedVariableKeepsTheOthers)
{
    FigureSet& set = theFigureSet();
    set.calculatedColumns.names = {"A"};
    set.calculatedColumns.starts = {0};
    set.calculatedColumns.widths = {0};
    set.calculatedColumns.decimals = {2};
    set.calculatedHighCutoffs = {1.0f};
    set.calculatedLowCutoffs = {0.0f};
    Figure f = figure("F", square(0, 10, 0, 10));
    f.calculatedValues = {1.0};
    set.AddFigure(f);
    set.UpdateCalculatedVariables({"A", "B", "C"});
    EXPECT_EQ(set.figures[0].calculatedValues, (std::vector<double>{1.0, 0.0, 0.0}));
    set.figures[0].calculatedValues = {1.0, 2.0, 3.0};
    // Matching by name gives {1, 3}; merely cutting the list to two entries would give {1, 2} and
    // hand B's value to C.
    set.UpdateCalculatedVariables({"A", "C"});
    EXPECT_EQ(set.figures[0].calculatedValues, (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(set.calculatedColumns.names, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(set.calculatedHighCutoffs, (std::vector<float>{1.0f, 0.0f}));
}

} // namespace

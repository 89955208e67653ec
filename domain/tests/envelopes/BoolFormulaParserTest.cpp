// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestText.h"
#include "domain/envelopes/BoolFormulaParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Crossings = std::vector<double>;

BoolFormulaParser parserOverThreeSolids()
{
    BoolFormulaParser parser;
    parser.addVariable("a", {0, 10});
    parser.addVariable("B", {5, 15});
    parser.addVariable("c", {8, 20});
    return parser;
}

} // namespace

TEST(BoolFormulaParserTest, combinesCrossingListsWithItsPrecedence)
{
    const struct
    {
        const char* formula;
        Crossings expected;
    } cases[] = {
        {"a\\/b/\\c", {8, 15}},        // (a union b) intersected with c
        {"a/\\b\\/c", {5, 10}},        // a intersected with (b union c)
        {"a-b\\/c", {0, 5, 8, 20}},    // (a minus b) union c
        {"a-b-c", {0, 5, 8, 10}},      // a minus (b minus c)
        {"A /\\ (B)", {5, 10}},        // blanks, case and parentheses
        {"((a))", {0, 10}},
        {"!a", {-1e61, 0, 10, 1e61}},  // unbounded at both ends
        {"!a/\\b", {10, 15}},          // b without a
        {"~b-c", {-1e61, 5, 20, 1e61}},
    };
    for (const auto& c : cases) {
        BoolFormulaParser parser = parserOverThreeSolids();
        std::string error = "stale";
        EXPECT_EQ(parser.computeEx(c.formula, &error), c.expected) << c.formula;
        EXPECT_EQ(error, "") << c.formula;
    }
}

TEST(BoolFormulaParserTest, reportsErrors)
{
    const struct
    {
        const char* formula;
        const char* message;
    } cases[] = {
        {"", "Empty expression."},
        {"a/\\", "Unknow expression: \"a/\\\""},
        {"(a", "Bad parenthesed expression: \"(a\""},
        {"a/\\zz", "Unknow expression: \"zz\""},
        {"!(a/\\b)", "Unknow expression: \"(a/\\b)\""},
        {"!!a", "Unknow expression: \"!a\""},
    };
    for (const auto& c : cases) {
        BoolFormulaParser parser = parserOverThreeSolids();
        std::string error;
        EXPECT_TRUE(parser.computeEx(c.formula, &error).empty()) << c.formula;
        EXPECT_EQ(error, c.message) << c.formula;
    }
}

// Texts beyond the length or depth limits answer an error text instead of
// exhausting the stack or the processor; long and deep texts within them
// evaluate.
TEST(BoolFormulaParserTest, longAndDeepFormulasAnswerAnErrorText)
{
    const std::string tooLong = "Expression too long: more than 20000 characters.";
    const std::string tooDeep = "Expression nested too deeply: more than 500 levels.";
    const struct
    {
        const char* name;
        std::string text;
        Crossings expected;
        std::string message;
    } cases[] = {
        {"30,000 terms", repeated("a\\/", 29999) + "b", {}, tooLong},
        {"2,000 terms", repeated("a\\/", 1999) + "b", {}, tooDeep},
        {"450 terms", repeated("a\\/", 449) + "b", {0, 15}, ""},
        {"3,000 left-nested brackets", repeated("(", 3000) + "a" + repeated(")\\/b", 3000), {}, tooDeep},
        {"450 left-nested brackets", repeated("(", 450) + "a" + repeated(")/\\b", 450), {5, 10}, ""},
        {"9,000 enclosing brackets", repeated("(", 9000) + "c" + repeated(")", 9000), {8, 20}, ""},
    };
    for (const auto& c : cases) {
        BoolFormulaParser parser = parserOverThreeSolids();
        std::string error;
        EXPECT_EQ(parser.computeEx(c.text, &error), c.expected) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST(BoolFormulaParserTest, memoReplaysTheSplitsForTheNextRow)
{
    BoolFormulaParser parser = parserOverThreeSolids();
    std::string error;
    parser.setExpression("a-b-c");
    EXPECT_EQ(parser.compute(&error), (Crossings{0, 5, 8, 10}));
    // The next row binds new lists to the same names.
    parser.clearAll();
    parser.addVariable("a", {0, 100});
    parser.addVariable("b", {10, 50});
    parser.addVariable("c", {20, 30});
    EXPECT_EQ(parser.computeEx("a-b-c", &error), (Crossings{0, 10, 20, 30, 50, 100}));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(parser.compute(&error).empty()); // the stored expression went with clearAll
    EXPECT_EQ(error, "Empty expression.");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestText.h"
#include "lineparser/LineParser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct ValueCase
{
    const char* expression;
    double expected;
};

// The values serve the edge cases: x is 0 for divisions and false conditions, y is 4 for an exact
// root, "B" is defined in upper case but used in lower case, and "sin" shares its name with a
// function.
LineParser parserWithVariables()
{
    LineParser parser;
    parser.addVariable("a", 7);
    parser.addVariable("B", 2);
    parser.addVariable("c", 3);
    parser.addVariable("x", 0);
    parser.addVariable("y", 4);
    parser.addVariable("sin", 0.25);
    return parser;
}

} // namespace

TEST(LineParserTest, evaluatesOperatorsWithTheirPrecedenceAndGrouping)
{
    // The expected values fix the parser's own grouping, which differs from usual arithmetic:
    // 10-2-3 is 11, not 5. The cat rows show values paired with conditions and a last value as
    // default: in cat(1;0;2;1;3) the 0 rejects 1 and the 1 accepts 2, while cat(1;0;2;0;3) falls
    // through to 3.
    const ValueCase cases[] = {
        {"10-2-3", 11},      // leftmost split: 10-(2-3)
        {"8/4/2", 4},        // 8/(4/2)
        {"2^3^2", 512},      // 2^(3^2)
        {"1+5%4", 2},        // % binds more loosely than +
        {"a-b+c", 8},        // (a-b)+c: + is looked for before -
        {"a/b*c", 10.5},     // (a/b)*c
        {"2*(-3)", -6},
        {"5--3", 8},
        {"-3", -3},
        {"0-a", -7},
        {"1-", 1},           // leading numeric part
        {"1.2.3", 1.2},
        {"A + B", 9},        // blanks and case ignored
        {"((a))", 7},
        {"(a)+(b)", 9},
        {"-7%3", -1},        // remainder has the sign of the left side
        {"7.9%3.2", 1},      // truncated to integers first
        {"a>=7", 1},  {"a<=6", 0}, {"a==7", 1}, {"a=7", 1},  {"a>b", 1},   {"a<b", 0},
        {"a<>b", 1},  {"a!=a", 0}, {"a\\/x", 1}, {"x||x", 0}, {"a/\\x", 0}, {"a&&b", 1},
        {"!x", 1},    {"!a", 0},   {"~x", 1},    {"!!(a)", 1}, {"!!(x)", 0}, {"not(x)", 1},
        {"max(1;2)", 2},     {"min(4;-1;3)", -1},  {"!max(0;0)", 0}, // no negation of min/max
        {"ind(5;10;3;20;7;30)", 10}, {"ind(1;10;3;20;7;30)", 30},
        {"cat(1;0;2;1;3)", 2},  {"cat(1;0;2;0;3)", 3},
        {"if(x;1;2)", 2},    {"?(a;1;2)", 1},
        {"sin", 0.25},       // a variable may be named like a function
        {"sqrt(y)", 2},      {"abs(0-3)", 3}, {"floor(2.7)", 2}, {"ceil(2.1)", 3}, {"log10(100)", 2},
        {"exp(0)", 1},       {"log(1)", 0},   {"!sqrt(x)", 1},
        {"max(min(1;2);if(a>b;5;6))", 5},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so nothing remembered from one expression can influence the
        // next.
        LineParser parser = parserWithVariables();
        // A leftover text, to prove that a successful call clears the error.
        std::string error = "stale";
        const double value = parser.computeEx(c.expression, &error);
        EXPECT_EQ(error, "") << c.expression;
        EXPECT_NEAR(value, c.expected, 1e-12) << c.expression;
    }
}

TEST(LineParserTest, reportsErrorsWithTheirTexts)
{
    struct ErrorCase
    {
        const char* expression;
        double expected;
        const char* message;
    };
    // The value tells the kinds of failure apart: 0 for an empty text or unbalanced parentheses,
    // -999 for the others. Since 1e10 is read as a name, the overflow rows build their large
    // number as 10^10. In 5%0.5 the right side is cut to 0 first, hence the division by zero.
    const ErrorCase cases[] = {
        {"", 0, "Empty expression."},
        {"(a", 0, "Bad parenthesed expression: \"(a\""},
        {"a)(", 0, "Bad parenthesed expression: \"a)(\""},
        {"2*-3", -999, "Syntax error in expression: \"2*\""},
        {"-y", -999, "Syntax error in expression: \"-y\""},
        {"1e5", -999, "Unknow identifier: \"1e5\""},
        {"Zeta + 1", -999, "Unknow identifier: \"zeta\""},
        {"!(x)", -999, "Unknow function \"\" with 1 parameter"},
        {"max(1,2)", -999, "Syntax error in function \"max\" parameters \"1,2\":\n\tSyntax error in expression: \"1,2\""},
        {"max()", -999, "Syntax error in function \"max\" parameters"},
        {"ind(1;2;3)", -999, "Odd number of parameters in function \"ind\""},
        {"cat(1;2)", -999, "Even number of parameters in function \"cat\""},
        {"sin(1;2;3)", -999, "Unknow function \"sin\" with 3 parameters"},
        {"foo(1;2)", -999, "Unknow function \"foo\" with 2 parameters"},
        {"foo(1)", -999, "Unknow function \"foo\" with 1 parameter"},
        {"if(1;2;3;4)", -999, "Unknow function \"if\" with 1 parameter"},
        {"a+", -999, "Syntax error in expression: \"a+\""},
        // The remainder of a division by zero or of a value beyond 32 bits
        // is reported instead of trapping.
        {"5%x", -999, "Division by zero in expression: \"5%x\""},
        {"5%0.5", -999, "Division by zero in expression: \"5%0.5\""},
        {"1e10%3", -999, "Unknow identifier: \"1e10\""},
        {"(10^10)%3", -999, "Integer overflow in expression: \"(10^10)%3\""},
        {"3%(10^10)", -999, "Integer overflow in expression: \"3%(10^10)\""},
    };
    for (const auto& c : cases) {
        LineParser parser = parserWithVariables();
        std::string error;
        const double value = parser.computeEx(c.expression, &error);
        EXPECT_EQ(error, c.message) << c.expression;
        // Compared exactly, since these are fixed codes and not computed results.
        EXPECT_EQ(value, c.expected) << c.expression;
    }
}

// Texts beyond the length or depth limits answer an error text instead of
// exhausting the stack or the processor; long and deep texts within them
// evaluate.
TEST(LineParserTest, longAndDeepTextsAnswerAnErrorText)
{
    const std::string tooLong = "Expression too long: more than 20000 characters.";
    const std::string tooDeep = "Expression nested too deeply: more than 500 levels.";
    // The rows separate the two limits. 2,000 terms take only 3,999 characters but nest too
    // deeply, as each + adds a level; 30,000 terms take 59,999 characters and fail on length. The
    // 9,000 enclosing brackets, 18,001 characters, pass because enclosing pairs do not count as
    // levels.
    const struct
    {
        const char* name;
        std::string text;
        double expected;
        std::string message;
    } cases[] = {
        {"30,000 terms", repeated("1+", 29999) + "1", -999, tooLong},
        {"2,000 terms", repeated("1+", 1999) + "1", -999, tooDeep},
        {"450 terms", repeated("1+", 449) + "1", 450, ""},
        {"50,000 nested calls", repeated("abs(", 50000) + "1" + repeated(")", 50000), -999, tooLong},
        {"3,000 nested calls", repeated("abs(", 3000) + "1" + repeated(")", 3000), -999, tooDeep},
        {"450 nested calls", repeated("abs(", 450) + "0-1" + repeated(")", 450), 1, ""},
        {"4,000 left-nested brackets", repeated("(", 4000) + "1" + repeated(")+1", 4000), -999, tooDeep},
        {"450 left-nested brackets", repeated("(", 450) + "1" + repeated(")+1", 450), 451, ""},
        {"9,000 enclosing brackets", repeated("(", 9000) + "7" + repeated(")", 9000), 7, ""},
    };
    for (const auto& c : cases) {
        LineParser parser;
        std::string error;
        EXPECT_EQ(parser.computeEx(c.text, &error), c.expected) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
    // An error deep inside nested calls is wrapped by each call while it is
    // short, and then passed on as it stands.
    LineParser parser;
    std::string error;
    EXPECT_EQ(parser.computeEx(repeated("abs(", 450) + "zz" + repeated(")", 450), &error), -999);
    // rfind with position 0 tests that the text starts with this prefix, so the outermost call has
    // wrapped the error.
    EXPECT_EQ(error.rfind("Syntax error in function \"abs\" parameters \"", 0), 0u);
    EXPECT_NE(error.find("Unknow identifier: \"zz\""), std::string::npos);
    // If all 450 calls quoted their parameters, the quotes alone would come to 506,025 characters.
    // The bound shows that the wrapping stops.
    EXPECT_LT(error.size(), 30000u);
}

TEST(LineParserTest, givesIeeeResultsWithoutDomainErrors)
{
    LineParser parser = parserWithVariables();
    std::string error;
    // Not-a-number and infinity are results here, not errors: the error text must stay empty.
    EXPECT_TRUE(std::isnan(parser.computeEx("sqrt(0-1)", &error)));
    EXPECT_EQ(error, "");
    EXPECT_TRUE(std::isinf(parser.computeEx("1/x", &error)));
    EXPECT_EQ(error, "");
    // The smallest 32-bit integer divided by -1 overflows, and its remainder can trap on the
    // processor; 0 is expected. The inner parentheses are needed because 0-2147483647-1 would
    // group as 0-(2147483647-1).
    EXPECT_EQ(parser.computeEx("((0-2147483647)-1)%(0-1)", &error), 0.0);
    EXPECT_EQ(error, "");
}

TEST(LineParserTest, memoReplaysTheSplitsWithNewVariableValues)
{
    // With a and b both 3, the last text gives max(0;6)+0 = 6; with 5 and 1 it gives max(4;2)+1 =
    // 5. A replayed result instead of replayed splits would show.
    const char* texts[] = {"a==b", "a!=b", "a\\/b", "a/\\b", "max(a-b;b*2)+if(a>b;1;0)"};
    for (const char* text : texts) {
        LineParser parser;
        parser.addVariable("a", 3);
        parser.addVariable("b", 3);
        std::string error;
        const double first = parser.computeEx(text, &error);
        // Stops the test here, as comparing the values of a failed text would prove nothing.
        ASSERT_EQ(error, "") << text;
        EXPECT_EQ(parser.computeEx(text, &error), first) << text;

        // A hit with other values evaluates the new values.
        LineParser fresh;
        fresh.addVariable("a", 5);
        fresh.addVariable("b", 1);
        parser.clearAll();
        parser.addVariable("a", 5);
        parser.addVariable("b", 1);
        EXPECT_EQ(parser.computeEx(text, &error), fresh.computeEx(text, &error)) << text;
    }
}

TEST(LineParserTest, failedTextsAreNotRememberedAndCapacityBoundsTheMemo)
{
    // With room for one text, q*3 has to displace q+1, and the last q+1 must still come out right
    // after that.
    LineParser parser(1);
    std::string error;
    // Fails because q is not defined yet; only the error matters, so the value is dropped.
    parser.computeEx("q+1", &error);
    ASSERT_NE(error, "");
    // After q is defined the same text must be searched again, not replayed
    // from a failed record.
    parser.addVariable("q", 2);
    EXPECT_EQ(parser.computeEx("q+1", &error), 3);
    EXPECT_EQ(parser.computeEx("q*3", &error), 6);
    EXPECT_EQ(parser.computeEx("q+1", &error), 3);
    EXPECT_EQ(error, "");
}

TEST(LineParserTest, laterVariableOfTheSameNameWinsAndBadNamesAreRefused)
{
    LineParser parser;
    EXPECT_TRUE(parser.addVariable("Grade", 1));
    EXPECT_TRUE(parser.addVariable("grade", 5));
    // Refused names are a leading digit, the empty name and one containing an operator.
    EXPECT_FALSE(parser.addVariable("1x", 1));
    EXPECT_FALSE(parser.addVariable("", 1));
    EXPECT_FALSE(parser.addVariable("a-b", 1));
    std::string error;
    // Both spellings are one name, and the value added last counts.
    EXPECT_EQ(parser.computeEx("grade", &error), 5);

    parser.setExpression("GRADE*2");
    EXPECT_EQ(parser.compute(&error), 10);
    parser.clearAll();
    // clearAll has removed the expression as well as the variables, so compute finds nothing to
    // evaluate.
    EXPECT_EQ(parser.compute(&error), 0);
    EXPECT_EQ(error, "Empty expression.");
}

TEST(LineParserTest, namesAreCheckedAndNormalized)
{
    EXPECT_TRUE(LineParser::isValidName("_a1"));
    EXPECT_TRUE(LineParser::isValidName("Au_PPM"));
    EXPECT_FALSE(LineParser::isValidName("9a"));
    EXPECT_FALSE(LineParser::isValidName("a b"));
    EXPECT_EQ(LineParser::normalizeName(""), "_");
    // Each character that is not allowed becomes one underscore, including a digit in first place:
    // "9" and the blank give the first two, "-" and "%" the last two. In "Au_1" the digit is not
    // first and stays.
    EXPECT_EQ(LineParser::normalizeName("9 grade-%"), "__grade__");
    EXPECT_EQ(LineParser::normalizeName("Au_1"), "Au_1");
}

TEST(LineParserTest, textHelpers)
{
    EXPECT_TRUE(LineParser::isPar(""));
    EXPECT_TRUE(LineParser::isPar("(a)(b)"));
    // The counts match, but a parenthesis closes before one is open, so counting alone would not
    // do.
    EXPECT_FALSE(LineParser::isPar(")a("));
    // Blanks, the tab, the control character and the two bytes above 0x7F all go. The blank after
    // \x01 also ends the escape, which would otherwise take in the b as a hexadecimal digit.
    EXPECT_EQ(LineParser::fullTrim(" a\t+\x01 b\xc3\xa9"), "a+b");
    std::string text = "(a)+(b)";
    // The text starts and ends with a parenthesis, but the two are not a pair; removing them would
    // leave "a)+(b".
    EXPECT_FALSE(LineParser::unPar(text));
    text = "((a)+(b))";
    EXPECT_TRUE(LineParser::unPar(text));
    EXPECT_EQ(text, "(a)+(b)");
    text = "()";
    // An empty pair is kept, since nothing would be left inside it.
    EXPECT_FALSE(LineParser::unPar(text));
}

// Removing every enclosing pair at once gives what unPar repeated gives.
TEST(LineParserTest, enclosingParenthesesGoInOnePass)
{
    // The list mixes full nesting, pairs that only look enclosing, such as ((a))+(b), empty pairs
    // and the unbalanced ((a)+b)).
    for (std::string text : {"", "a", "()", "(())", "((()))", "(a)", "((a))", "(((a)+(b)))", "((a)+(b))", "((a))+(b)",
                             "(((a))+((b)))", "((((a)+b)))", "(a+(b))", "((a)+b)"}) {
        std::string once = text;
        expressionsplit::unParAll(once);
        std::string repeatedly = text;
        // Ends when unPar returns false, the sign that it found no further pair to remove.
        while (LineParser::unPar(repeatedly)) {
        }
        EXPECT_EQ(once, repeatedly) << text;
    }
}

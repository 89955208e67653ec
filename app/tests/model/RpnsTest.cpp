// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/Rpns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

Rpns compiled(const std::string& formula)
{
    Rpns r{};
    EXPECT_EQ(CompileFormula(formula.c_str(), r), 0) << formula;
    EXPECT_EQ(r.status, 0);
    return r;
}

} // namespace

TEST(RpnsTest, evaluatesCompiledFormulas)
{
    struct Case {
        std::string formula;
        std::vector<double> values;
        double expected;
        int error;
    };
    const double nan = std::nan("");
    const std::vector<double> oneToEleven{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const Case cases[] = {
        {"a#b+c*", {1, 2, 3}, 9, 0},
        {"a#2^", {3}, 9, 0},
        {"a#b%_", {2, 7}, 5, 0},
        {"a#", {4.5}, 4.5, 0},
        {"1 2#", {}, 12, 0},               // blanks do not end a number
        {"", {}, 0, 0},
        {"   ", {}, 0, 0},
        {"5#0/", {}, 0, 1},                // division by zero
        {"a#b+", {-999, 1}, -1, 0},        // a missing value, b never looked at
        {"a#b+", {nan, 1}, -1, 0},
        {"a#c+", {1, 2}, -1, 0},           // a letter beyond the values
        {"a$b+", {5, 3}, 3, 0},            // after $ the lift stays off: b replaces T0
        {"5$#", {}, -5, 0},
        {"5-#", {}, 5, 0},                 // a minus sign stops the conversion
        {"1.2.3#", {}, 1.2, 0},
        {".5#", {}, 0.5, 0},
        {"1234567890123456789#", {}, 1234567890123456789.0, 0},
        {"a#@#b+", {6, 1}, 6, 0},          // an unknown token ends the evaluation
        {"a#b<", {2, 3}, 1, 0},
        {"a#b[", {3, 3}, 1, 0},
        {"a#b>", {2, 3}, 0, 0},
        {"a#b]", {3, 3}, 1, 0},
        {"a#b=", {3, 3}, 1, 0},
        {"a#b!", {3, 3}, 0, 0},
        // The square root of -1 is not a number: comparisons give 0, "!" 1.
        {"1$#.5^#1=", {}, 0, 0},
        {"1$#.5^#1<", {}, 0, 0},
        {"1$#.5^#1!", {}, 1, 0},
        // Ten values fit; the eleventh push loses a, and every drop copies
        // T9 on, so a tenth "+" adds b twice.
        {"a#b#c#d#e#f#g#h#i#j+++++++++", oneToEleven, 55, 0},
        {"a#b#c#d#e#f#g#h#i#j#k+++++++++", oneToEleven, 65, 0},
        {"a#b#c#d#e#f#g#h#i#j#k++++++++++", oneToEleven, 67, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const Rpns r = compiled(c.formula);
        int error = -7;
        const double value = EvaluateFormula(c.values.data(), c.values.size(), r, error);
        EXPECT_DOUBLE_EQ(value, c.expected);
        EXPECT_EQ(error, c.error);
    }
}

TEST(RpnsTest, compilationFailsAtTheOffendingPosition)
{
    struct Case {
        std::string formula;
        int position;
    };
    const std::string longest = "a" + std::string(125, ' ') + "#"; // 127 characters
    const Case cases[] = {
        {"a", 1},           // does not end with an operator
        {"ab", 1},
        {"a b#+", 2},       // blanks count in positions but do not separate
        {"a5", 1},
        {"5a", 1},
        {"a#-5+", 3},       // a minus sign cannot stand before a number
        {"a#@", 3},
        // What the record cannot hold: an eleventh constant, a constant of
        // 20 characters, a text of 128.
        {"1#1#1#1#1#1#1#1#1#1#1#", 20},
        {"12345678901234567890#", 19},
        {"1234567890123456789-#", 19},
        {"a" + std::string(126, ' ') + "#", 127},
        {longest + " ", 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        Rpns r{};
        EXPECT_EQ(CompileFormula(c.formula.c_str(), r), c.position);
        EXPECT_EQ(r.status, -1);
    }
    // Ten constants and 127 characters fit; a new compilation clears the
    // failure and the text and constants of the last one.
    Rpns r{};
    ASSERT_EQ(CompileFormula("1#1#1#1#1#1#1#1#1#1#1#", r), 20);
    EXPECT_EQ(CompileFormula("1#2#3#4#5#6#7#8#9#10#", r), 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_STREQ(r.text, "0#1#2#3#4#5#6#7#8#9#");
    EXPECT_EQ(r.constants[9], 10.0);
    EXPECT_EQ(CompileFormula(longest.c_str(), r), 0);
    EXPECT_STREQ(r.text, "a#");
    EXPECT_EQ(r.constants[0], 0.0);
}

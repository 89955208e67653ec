// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/HtmlValues.h"

#include <gtest/gtest.h>

#include <limits>

using scriptel::HtmlValueContext;
namespace htmlvalues = scriptel::htmlvalues;

// Lengths in every unit against the current font and device; a number too
// large for any screen comes out as the largest length, whatever its unit,
// never a product that overran int.
TEST(HtmlValues, LengthsInEveryUnitStayInsideInt)
{
    HtmlValueContext context;
    context.fontHeight = 16;
    context.xHeight = 8;
    context.dpiY = 96;
    constexpr int kMost = std::numeric_limits<int>::max();
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"12px", 12},
        {"-12px", 12},
        {"2em", 32},
        {"3ex", 24},
        {"1in", 96},
        {"2cm", 75},
        {"10mm", 37},
        {"72pt", 96},
        {"6pc", 96},
        {"50%", 20},
        {"99999999999999px", kMost},
        {"99999999999em", kMost},
        {"-99999999999ex", kMost},
        {"9999999999in", kMost},
        {"9223372036854775807pt", kMost},
        {"99999999999999999999pc", kMost},
        {"99999999999999cm", kMost},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlvalues::Length(c.text, 40, context), c.expected) << c.text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using flatfile_detail::readLeadingLong;

// An integer field is read as a double only when it holds an exponent
// ("1e+03", as C's %e and spreadsheets write a whole number): its value, cut
// toward zero. Any other text keeps to the integer's digits: a decimal is cut
// at its dot, never rounded as a double would round it, and digits beyond a
// double's precision are not read as one.
TEST(NumberText, AnIntegerIsReadAsADoubleOnlyWithAnExponent)
{
    const struct {
        const char* text;
        std::optional<long> value; // none: no integer
    } cases[] = {
        // With an exponent: its value.
        {"1e+03", 1000},
        {"2.5E+02", 250},
        {"-2E+02", -200},
        {" 1.9e0 ", 1},
        {"1e-3", 0},
        {"2.147483647e9", 2147483647},
        {"3e9", std::nullopt}, // beyond 32 bits
        {"1e999", std::nullopt},
        // No exponent: the digits, whatever follows them.
        {"12", 12},
        {"+5", 5},
        {"  -7", -7},
        {"12.5", 12},
        {"12.99999999999999999", 12}, // 13 as a double
        {"2147483647.99999999999", 2147483647},
        {"-2147483648", -2147483648L},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // An "e" that begins no exponent is other text.
        {"12e", 12},
        {"5e+", 5},
        {"7E-x", 7},
        {"12east", 12},
        {"12.99999999999999999east", 12},
        {"3,5", 3},
        {"0x1A", 0},
        // No leading digit: no integer.
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".5", std::nullopt},
        {"-", std::nullopt},
        {"e5", std::nullopt},
        {"abc", std::nullopt},
        {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        long value = -99;
        const bool read = readLeadingLong(c.text, value);
        EXPECT_EQ(read, c.value.has_value());
        if (c.value) {
            EXPECT_EQ(value, *c.value);
        } else {
            EXPECT_EQ(value, -99); // left as it was
        }
    }
}

// A blank field holds nothing however it is written: empty, blanks, or two
// double quotes around nothing or blanks. A quote inside, or anything else,
// is not blank.
TEST(NumberText, ABlankFieldIsBlankQuotedOrNot)
{
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true},        {"   ", true},     {"\t\r", true},   {"\"\"", true},    {"\"  \"", true},
        {" \"\t\" ", true}, {"\"", false},    {"\"\"\"\"", false}, {"\" x \"", false}, {"\"0\"", false},
        {"0", false},      {"''", false},    {"\"\" \"\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatfile_detail::isBlankField(c.text), c.blank) << "[" << c.text << "]";
}

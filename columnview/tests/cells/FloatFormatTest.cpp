// SPDX-License-Identifier: GPL-3.0-or-later
// A float cell's text is its number read from the given text and written
// correctly rounded at the module's decimals, at least 15 wide; texts in the
// column table's "%lf" shape are rounded by their digits, which must give
// the very same bytes.
#include "columnview/CTableCellFloat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// What reading the text as a double and writing it gives.
std::string readAndWritten(const std::string& text, int decimals)
{
    return CTableCellFloat::fixedWidth(std::strtod(text.c_str(), nullptr), decimals);
}

std::string formatted(const std::string& text, int decimals)
{
    std::int32_t places = decimals;
    CTableCellFloat::Decimals(places, true);
    char out[CTableCellFloat::kFormatCapacity];
    return std::string(out, CTableCellFloat::formatUtf8(text, out));
}

std::string sixDecimals(double value)
{
    char buffer[512];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6).ptr;
    return std::string(buffer, end);
}

struct Restore {
    std::int32_t decimals = 0;
    Restore() { CTableCellFloat::Decimals(decimals, false); }
    ~Restore() { CTableCellFloat::Decimals(decimals, true); }
};

} // namespace

TEST(FloatFormat, SixDecimalTextsGiveWhatReadingThemGives)
{
    Restore restore;
    struct Case {
        const char* text;
        int decimals;
        const char* expected;
    };
    const Case cases[] = {
        {"12.500000", 2, "          12.50"},
        {"0.125000", 2, "           0.12"},   // halfway: the double 0.125 rounds to even
        {"0.135000", 2, "           0.14"},   // halfway in digits, the double lies above
        {"2.500000", 0, "              2"},
        {"-2.500000", 0, "             -2"},
        {"0.700000", 0, "              1"},
        {"-0.400000", 0, "             -0"},
        {"-0.000000", 2, "          -0.00"},
        {"-0.004000", 2, "          -0.00"},
        {"9.999999", 2, "          10.00"},
        {"999999999.999999", 3, " 1000000000.000"},
        {"999999999.999999", 6, "999999999.999999"},
        {"1000000000.000000", 2, "  1000000000.00"},
        {"123456.123456", 7, " 123456.1234560"},
        {"007.500000", 2, "           7.50"},
        {"+1.505000", 2, "           1.50"},
        {" 1.505001", 2, "           1.51"},
        {"1.505001", 2, "           1.51"},
        {"-1.504999", 2, "          -1.50"},
        {"1.50000", 2, "           1.50"},
        {"1.5000000", 2, "           1.50"},
        {"1.500000x", 2, "           1.50"},
        {"inf", 2, "            inf"},
        {"-nan", 2, "           -nan"},
        {"", 2, "           0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.decimals));
        EXPECT_EQ(c.expected, formatted(c.text, c.decimals));
        EXPECT_EQ(readAndWritten(c.text, c.decimals), formatted(c.text, c.decimals));
    }
}

TEST(FloatFormat, RandomNumbersWrittenAsTheTableWritesThemRoundAsTheirDoublesDo)
{
    Restore restore;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double scales[] = {1e-7, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e10};
    int compared = 0;
    for (int k = 0; k < 200000; ++k) {
        const double scale = scales[k % std::size(scales)];
        // Values on a grid of halves and thousandths too, where ties live.
        double value = unit(random) * scale;
        if (k % 3 == 1)
            value = std::round(value * 2000.0) / 2000.0;
        const std::string text = sixDecimals(value);
        const int decimals = static_cast<int>(random() % 9);
        ASSERT_EQ(readAndWritten(text, decimals), formatted(text, decimals)) << text << " at " << decimals;
        ++compared;
    }
    EXPECT_EQ(200000, compared);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using flatfile_detail::Reading;
using flatfile_detail::readNumber;
using flatfile_detail::Rest;

namespace {

// What a text reads as: a value, no number or a number beyond the range.
struct Read {
    Reading reading;
    double value = 0;
};
const Read kNo{Reading::NotNumber};
const Read kBeyond{Reading::BeyondRange};

template <typename T>
void expectRead(const char* text, Rest rest, const Read& expected)
{
    SCOPED_TRACE(std::string("[") + text + "]" + (rest == Rest::Blanks ? " whole" : " in a column"));
    T value = -99;
    EXPECT_EQ(readNumber(text, value, rest), expected.reading);
    // The value is left as it was unless the text is a number.
    EXPECT_EQ(value, expected.reading == Reading::Number ? static_cast<T>(expected.value) : -99);
}

} // namespace

// An integer field is a whole value however it is written: its digits, a
// dot with no fraction ("5.", "12.000"), an exponent ("1e+03", as C's %e and
// spreadsheets write a whole number). A fraction is no integer, never cut to
// one: whether it is whole is read from the digits, so that
// "12.99999999999999999" (13 as a double) is a fraction. A field is one
// number or none: a delimited field (whole) holds nothing after it but
// blanks; a fixed-width column may hold a word after it ("12x", "5 m"), but
// nothing that goes on as a number would, nor a second number after blanks
// ("1.5 2.5", "12 345"), nor a Fortran exponent ("1.5D+02"). Beyond 32 bits
// is beyond the range, not no number.
TEST(NumberText, AnIntegerIsOneWholeNumberHoweverWritten)
{
    const struct {
        const char* text;
        Read whole;  // Rest::Blanks
        Read column; // Rest::OtherText
    } cases[] = {
        // With an exponent: its value, when whole.
        {"1e+03", {Reading::Number, 1000}, {Reading::Number, 1000}},
        {"2.5E+02", {Reading::Number, 250}, {Reading::Number, 250}},
        {"-2E+02", {Reading::Number, -200}, {Reading::Number, -200}},
        {"1.2e+01", {Reading::Number, 12}, {Reading::Number, 12}},
        {"0e-999", {Reading::Number, 0}, {Reading::Number, 0}},
        {"2.147483647e9", {Reading::Number, 2147483647}, {Reading::Number, 2147483647}},
        {" 1.9e0 ", kNo, kNo},
        {"1e-3", kNo, kNo},
        {"1.25e+01", kNo, kNo},
        {"1e-999", kNo, kNo},
        {"3e9", kBeyond, kBeyond},
        {"1e+10", kBeyond, kBeyond},
        {"1e999", kBeyond, kBeyond},
        // No exponent: the digits, and a dot with no fraction after it.
        {"12", {Reading::Number, 12}, {Reading::Number, 12}},
        {"+5", {Reading::Number, 5}, {Reading::Number, 5}},
        {"  -7\t", {Reading::Number, -7}, {Reading::Number, -7}},
        {"12.", {Reading::Number, 12}, {Reading::Number, 12}},
        {"5.", {Reading::Number, 5}, {Reading::Number, 5}},
        {"12.000", {Reading::Number, 12}, {Reading::Number, 12}},
        {"-0.0", {Reading::Number, 0}, {Reading::Number, 0}},
        {".0", {Reading::Number, 0}, {Reading::Number, 0}},
        {"2147483647.000", {Reading::Number, 2147483647}, {Reading::Number, 2147483647}},
        {"2147483647", {Reading::Number, 2147483647}, {Reading::Number, 2147483647}},
        {"-2147483648", {Reading::Number, -2147483648.0}, {Reading::Number, -2147483648.0}},
        {"2147483648", kBeyond, kBeyond},
        {"3000000000", kBeyond, kBeyond},
        {"-2147483649", kBeyond, kBeyond},
        {"99999999999999999999", kBeyond, kBeyond},
        // A fraction: no whole number.
        {"12.5", kNo, kNo},
        {"2.5", kNo, kNo},
        {".5", kNo, kNo},
        {"0001.5", kNo, kNo},
        {"-0.5", kNo, kNo},
        {"12.99999999999999999", kNo, kNo}, // 13 as a double
        {"2147483647.99999999999", kNo, kNo},
        // A word after the number: its number in a column only.
        {"12x", kNo, {Reading::Number, 12}},
        {"5 m", kNo, {Reading::Number, 5}},
        {"12 x 5", kNo, {Reading::Number, 12}},
        {"7 -", kNo, {Reading::Number, 7}},
        {"0x1A", kNo, {Reading::Number, 0}},
        {"3000000000x", kNo, kBeyond},
        {"12.5x", kNo, kNo},
        // Text that goes on as a number would: no one number.
        {"12east", kNo, kNo}, // an "e" that begins no exponent
        {"12e", kNo, kNo},
        {"5e+", kNo, kNo},
        {"7E-x", kNo, kNo},
        {"1.5e+", kNo, kNo},
        {"1e+0.5", kNo, kNo},
        {"1e++3", kNo, kNo},
        {"1.2.3", kNo, kNo},
        {"1-2", kNo, kNo},
        {"3,5", kNo, kNo},
        {"1e999.5", kNo, kNo},
        {"12d", kNo, kNo},
        {"15D+01", kNo, kNo},
        // A second number after blanks.
        {"0    1", kNo, kNo},
        {"12 345", kNo, kNo},
        {"20 3", kNo, kNo},
        {"12 -3", kNo, kNo},
        {"12 .5", kNo, kNo},
        {"1e+03 4", kNo, kNo},
        // No leading digit: no integer.
        {"", kNo, kNo},
        {"   ", kNo, kNo},
        {"-", kNo, kNo},
        {"--5", kNo, kNo},
        {"e5", kNo, kNo},
        {"abc", kNo, kNo},
        {"inf", kNo, kNo},
    };
    for (const auto& c : cases) {
        expectRead<long>(c.text, Rest::Blanks, c.whole);
        expectRead<long>(c.text, Rest::OtherText, c.column);
    }
}

// A double is the same: one number, or none; beyond the largest magnitude a
// field may hold (FlatFileReader::kNumberLimit) is beyond the range. A
// column may hold a word after its number, but neither a second number nor
// a Fortran exponent.
TEST(NumberText, ADoubleIsOneNumber)
{
    const struct {
        const char* text;
        Read whole;  // Rest::Blanks
        Read column; // Rest::OtherText
    } cases[] = {
        {"12.5", {Reading::Number, 12.5}, {Reading::Number, 12.5}},
        {" -2.29E+06 ", {Reading::Number, -2.29e6}, {Reading::Number, -2.29e6}},
        {".5", {Reading::Number, 0.5}, {Reading::Number, 0.5}},
        {"3000000000", {Reading::Number, 3e9}, {Reading::Number, 3e9}},
        {"-1e51", {Reading::Number, -1e51}, {Reading::Number, -1e51}},
        // Beyond the largest magnitude a field may hold, or a double.
        {"2e51", kBeyond, kBeyond},
        {"1e+300", kBeyond, kBeyond},
        {"1e999", kBeyond, kBeyond},
        {"-1e999", kBeyond, kBeyond},
        {"12.5x", kNo, {Reading::Number, 12.5}},
        {"2e+1x", kNo, {Reading::Number, 20}},
        {"5 m", kNo, {Reading::Number, 5}},
        {"1.5 x 2", kNo, {Reading::Number, 1.5}},
        // A second number after blanks: two numbers, or digits grouped by
        // blanks, or the head of the next column.
        {"1.5 2.5", kNo, kNo},
        {"0    1", kNo, kNo},
        {"2 296 021.09", kNo, kNo},
        {"414 095.85", kNo, kNo},
        {"12 345", kNo, kNo},
        {"1.5 -2", kNo, kNo},
        {"1.5\t.5", kNo, kNo},
        // A Fortran exponent.
        {"1.5D+02", kNo, kNo},
        {"-8.5D+01", kNo, kNo},
        {"1.5d2", kNo, kNo},
        {"1e+", kNo, kNo},
        {"1e", kNo, kNo},
        {"1.5e+", kNo, kNo},
        {"1e+0.5", kNo, kNo},
        {"1e++3", kNo, kNo},
        {"1.2.3", kNo, kNo},
        {"1-2", kNo, kNo},
        {"12,5", kNo, kNo},
        {"-", kNo, kNo},
        {".", kNo, kNo},
        {"nan", kNo, kNo},
        {"0x10", kNo, {Reading::Number, 0}},
    };
    for (const auto& c : cases) {
        expectRead<double>(c.text, Rest::Blanks, c.whole);
        expectRead<double>(c.text, Rest::OtherText, c.column);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number reading shared by the text readers (not installed).

#include "flatfile/FlatFileReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace flatfile_detail {

inline bool isBlankChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

inline bool isBlank(std::string_view text)
{
    for (char c : text)
        if (!isBlankChar(c))
            return false;
    return true;
}

// A number field that holds nothing: empty, only blanks, or a pair of double
// quotes around nothing or blanks (as a program that quotes every field
// writes an empty one). A blank is a blank, quoted or not.
inline bool isBlankField(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && isBlankChar(text[b]))
        ++b;
    std::size_t e = text.size();
    while (e > b && isBlankChar(text[e - 1]))
        --e;
    if (b == e)
        return true;
    return e - b >= 2 && text[b] == '"' && text[e - 1] == '"' && isBlank(text.substr(b + 1, e - b - 2));
}

// Leading blanks and one sign, as the C library's scanf takes them. Leaves
// the text at the first digit; false when no digit or "." follows.
inline bool skipToNumber(std::string_view& text, bool& negative)
{
    std::size_t i = 0;
    while (i < text.size() && isBlankChar(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    text.remove_prefix(i);
    if (text.empty())
        return false;
    const char c = text[0];
    if (c >= '0' && c <= '9')
        return true;
    return c == '.' && text.size() > 1 && text[1] >= '0' && text[1] <= '9';
}

// What a number field holds, read as a number of the type asked for.
enum class Reading {
    Number,
    NotNumber,
    // A number, but one the type cannot hold: beyond the largest magnitude
    // a field may hold ("1e60", "1e999"), or beyond 32 bits for an integer
    // ("3000000000", "1e+10").
    BeyondRange,
};

// What may follow the number in its field. Blanks: nothing else, as in a
// delimited field or a cell, so that "1e+", "1.2.3" and "1-2" are no
// number rather than their leading part. OtherText: a word too, as a
// fixed-width column has always been read ("12x" and "5 m" are 12 and 5),
// but nothing that goes on as a number would: right after the number a
// digit, a dot, a comma, a sign or an exponent marker, C's "e" or
// Fortran's "D" ("1.2.3", "1-2", "3,5", "1.5e+", "1.5D+02"), and after
// blanks another number ("1.5 2.5", digits grouped by blanks as in
// "2 296 021.09", or the head of the next column when the columns are set
// off). Such a column is no one number, not its leading part.
enum class Rest { Blanks, OtherText };

// Whether the text begins as a number would: a sign, a dot, a digit.
inline bool beginsNumber(std::string_view text)
{
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    if (i < text.size() && text[i] == '.')
        ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

inline bool endsThere(std::string_view rest, Rest allowed)
{
    if (rest.empty())
        return true;
    if (allowed == Rest::Blanks)
        return isBlank(rest);
    const char c = rest.front();
    if ((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == 'd' ||
        c == 'D')
        return false;
    std::size_t i = 0;
    while (i < rest.size() && isBlankChar(rest[i]))
        ++i;
    return i == 0 || !beginsNumber(rest.substr(i));
}

// The number of the field as a double, within FlatFileReader::kNumberLimit:
// one beyond it is beyond the range, so that the number test and the read
// agree. Always the C locale; "inf", "nan" and hexadecimal are not numbers
// here.
inline Reading readNumber(std::string_view text, double& value, Rest rest)
{
    bool negative = false;
    if (!skipToNumber(text, negative))
        return Reading::NotNumber;
    const char* const end = text.data() + text.size();
    double v = 0;
    const auto result = std::from_chars(text.data(), end, v, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument || !endsThere(std::string_view(result.ptr, end - result.ptr), rest))
        return Reading::NotNumber;
    if (result.ec != std::errc() || !(std::fabs(v) <= FlatFileReader::kNumberLimit))
        return Reading::BeyondRange;
    value = negative ? -v : v;
    return Reading::Number;
}

// The number of the field as a 32-bit integer: a whole value, however it
// is written: its digits ("12"), with a dot and no fraction ("5.",
// "12.000", as programs that write every number with decimals write a whole
// one) or with an exponent ("1e+03", "1.2E+01", as C's %e and spreadsheets
// write it). A fraction ("2.5", ".5", "0001.5", "1e-3") is no whole number:
// it is told, never cut to one. Whether the value is whole is read from its
// digits, not from a double, which would take "12.99999999999999999" for 13.
inline Reading readNumber(std::string_view text, long& value, Rest rest)
{
    bool negative = false;
    if (!skipToNumber(text, negative))
        return Reading::NotNumber;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The number's extent: digits, a fraction, an exponent.
    const char* p = begin;
    while (p < end && isDigit(*p))
        ++p;
    const char* const integerEnd = p;
    const char* fractionEnd = p;
    if (p < end && *p == '.') {
        while (++p < end && isDigit(*p)) {
        }
        fractionEnd = p;
    }
    // An "e" that begins no exponent ("12east", "5e+") is what follows the
    // number, told below. The exponent is held within a bound that no field
    // reaches, beyond which the value is beyond the range anyway.
    std::int64_t exponent = 0;
    const char* numberEnd = p;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        const bool down = q < end && *q == '-';
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && isDigit(*q)) {
            for (; q < end && isDigit(*q); ++q)
                if (exponent < 1000000000000)
                    exponent = exponent * 10 + (*q - '0');
            exponent = down ? -exponent : exponent;
            numberEnd = q;
        }
    }
    if (!endsThere(std::string_view(numberEnd, static_cast<std::size_t>(end - numberEnd)), rest))
        return Reading::NotNumber;
    // The digits that fall after the point, once the exponent has moved it,
    // are all 0 in a whole value.
    const std::int64_t integerDigits = integerEnd - begin;
    const std::int64_t point = integerDigits + exponent;
    const char* const fraction = integerEnd < fractionEnd ? integerEnd + 1 : integerEnd;
    const std::int64_t digits = integerDigits + (fractionEnd - fraction);
    for (std::int64_t k = point < 0 ? 0 : point; k < digits; ++k)
        if ((k < integerDigits ? begin[k] : fraction[k - integerDigits]) != '0')
            return Reading::NotNumber;
    if (numberEnd == integerEnd) {
        // Digits alone: integers are read by the million.
        std::int64_t v = 0;
        if (std::from_chars(begin, integerEnd, v).ec != std::errc())
            return Reading::BeyondRange; // beyond 64 bits
        if (negative)
            v = -v;
        if (v < low || v > high)
            return Reading::BeyondRange;
        value = static_cast<long>(v);
        return Reading::Number;
    }
    // A whole value: its double is exact within 32 bits.
    double number = 0;
    const auto whole = std::from_chars(begin, numberEnd, number, std::chars_format::general);
    if (whole.ec != std::errc())
        return Reading::BeyondRange; // beyond what a double holds
    if (negative)
        number = -number;
    if (number < static_cast<double>(low) || number > static_cast<double>(high))
        return Reading::BeyondRange;
    value = static_cast<long>(number);
    return Reading::Number;
}

} // namespace flatfile_detail

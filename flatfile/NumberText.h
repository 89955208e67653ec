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

// The text without the blanks around it.
inline std::string_view withoutBlanks(std::string_view text)
{
    std::size_t b = 0;
    while (b < text.size() && isBlankChar(text[b]))
        ++b;
    std::size_t e = text.size();
    while (e > b && isBlankChar(text[e - 1]))
        --e;
    return text.substr(b, e - b);
}

// A number field that holds nothing: empty, only blanks, or a pair of double
// quotes around nothing or blanks (as a program that quotes every field
// writes an empty one). A blank is a blank, quoted or not.
inline bool isBlankField(std::string_view text)
{
    text = withoutBlanks(text);
    if (text.empty())
        return true;
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' && isBlank(text.substr(1, text.size() - 2));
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

// The number of the field as a whole number within low .. high: a whole
// value, however it is written: its digits ("12"), with a dot and no
// fraction ("5.", "12.000", as programs that write every number with
// decimals write a whole one) or with an exponent ("1e+03", "1.2E+01", as
// C's %e and spreadsheets write it). A fraction ("2.5", ".5", "0001.5",
// "1e-3") is no whole number: it is told, never cut to one. The value is
// read from its digits, not from a double, which would take
// "12.99999999999999999" for 13 and holds no 64-bit value exactly.
inline Reading readWhole(std::string_view text, std::int64_t& value, Rest rest, std::int64_t low, std::int64_t high)
{
    bool negative = false;
    if (!skipToNumber(text, negative))
        return Reading::NotNumber;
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
    const auto digit = [&](std::int64_t k) {
        return k >= digits ? 0 : (k < integerDigits ? begin[k] : fraction[k - integerDigits]) - '0';
    };
    for (std::int64_t k = point < 0 ? 0 : point; k < digits; ++k)
        if (digit(k) != 0)
            return Reading::NotNumber;
    // The digits before the point, from the first that is not 0 (none: the
    // value is 0): each one more multiplies the value by ten, so that the
    // bound ends the walk within twenty digits.
    std::int64_t first = 0;
    while (first < digits && first < point && digit(first) == 0)
        ++first;
    const std::uint64_t bound = negative ? static_cast<std::uint64_t>(-(low + 1)) + 1 : static_cast<std::uint64_t>(high);
    std::uint64_t magnitude = 0;
    for (std::int64_t k = first; first < digits && k < point; ++k) {
        const auto d = static_cast<std::uint64_t>(digit(k));
        if (magnitude > (bound - d) / 10)
            return Reading::BeyondRange;
        magnitude = magnitude * 10 + d;
    }
    value = negative && magnitude > 0 ? -static_cast<std::int64_t>(magnitude - 1) - 1
                                      : static_cast<std::int64_t>(magnitude);
    return Reading::Number;
}

// The number of the field as a 32-bit integer, by readWhole's rule.
inline Reading readNumber(std::string_view text, long& value, Rest rest)
{
    std::int64_t whole = 0;
    const Reading reading = readWhole(text, whole, rest, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
    if (reading == Reading::Number)
        value = static_cast<long>(whole);
    return reading;
}

} // namespace flatfile_detail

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
// number rather than their leading part. OtherText: other text too, as a
// fixed-width column has always been read ("12x" is 12), but not text
// that goes on as a number would (a digit, a dot, a comma, a sign or an
// exponent marker): "1.2.3", "1-2", "3,5" and "1.5e+" are no one number,
// and a column cut inside an exponent is not read as its mantissa.
enum class Rest { Blanks, OtherText };

inline bool endsThere(std::string_view rest, Rest allowed)
{
    if (rest.empty())
        return true;
    if (allowed == Rest::Blanks)
        return isBlank(rest);
    const char c = rest.front();
    return !((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '+' || c == '-' || c == 'e' || c == 'E');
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

// The number of the field as a 32-bit integer: its digits, a decimal cut at
// its dot ("12.5" is 12, where the reader takes one). A number written with
// an exponent ("1e+03", "2.5E+02", as C's %e and spreadsheets write it) is
// its value, cut toward zero as "12.5" is, not the digits before its
// exponent.
inline Reading readNumber(std::string_view text, long& value, Rest rest)
{
    bool negative = false;
    if (!skipToNumber(text, negative) || text[0] == '.')
        return Reading::NotNumber;
    constexpr auto low = std::numeric_limits<std::int32_t>::min();
    constexpr auto high = std::numeric_limits<std::int32_t>::max();
    const char* const end = text.data() + text.size();
    std::int64_t v = 0;
    const auto digits = std::from_chars(text.data(), end, v);
    // Only digits, a fraction and an exponent marker after them send the
    // field to the floating-point reading: integers are read by the million.
    const char* after = digits.ptr;
    if (after < end && *after == '.')
        while (++after < end && *after >= '0' && *after <= '9') {
        }
    if (after < end && (*after == 'e' || *after == 'E')) {
        double number = 0;
        const auto whole = std::from_chars(text.data(), end, number, std::chars_format::general);
        // An "e" that begins no exponent ("12east", "5e+") is what follows
        // the digits, told below.
        if (whole.ptr > after) {
            if (!endsThere(std::string_view(whole.ptr, end - whole.ptr), rest))
                return Reading::NotNumber;
            if (whole.ec != std::errc())
                return Reading::BeyondRange; // beyond what a double holds
            const double cut = negative ? -std::trunc(number) : std::trunc(number);
            if (cut < static_cast<double>(low) || cut > static_cast<double>(high))
                return Reading::BeyondRange;
            value = static_cast<long>(cut);
            return Reading::Number;
        }
    }
    if (!endsThere(std::string_view(after, end - after), rest))
        return Reading::NotNumber;
    if (digits.ec != std::errc())
        return Reading::BeyondRange; // beyond 64 bits
    if (negative)
        v = -v;
    if (v < low || v > high)
        return Reading::BeyondRange;
    value = static_cast<long>(v);
    return Reading::Number;
}

} // namespace flatfile_detail

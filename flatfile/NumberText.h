// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number reading shared by the text readers (not installed).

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

// Reads the number at the start of the text; a number followed by other
// characters reads as the number. False when the text does not begin with a
// number ("abc", "-", ".", "e", blanks), so the caller can use its default.
// Always the C locale; "inf", "nan" and hexadecimal are not numbers here.
inline bool readLeadingDouble(std::string_view text, double& value)
{
    bool negative = false;
    if (!skipToNumber(text, negative))
        return false;
    double v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    value = negative ? -v : v;
    return true;
}

// The integer at the start of the text ("12.5" reads as 12); false when the
// text does not begin with digits or the value does not fit 32 bits. A
// number written with an exponent ("1e+03", "2.5E+02", as C's %e and
// spreadsheets write it) is its value, cut toward zero as "12.5" is, not
// the digits before its exponent.
inline bool readLeadingLong(std::string_view text, long& value)
{
    bool negative = false;
    if (!skipToNumber(text, negative) || text[0] == '.')
        return false;
    std::int64_t v = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
    // Only digits, a fraction and an exponent marker after them send the
    // field to the floating-point reading: integers are read by the million.
    const char* after = result.ptr;
    const char* const end = text.data() + text.size();
    if (after < end && *after == '.')
        while (++after < end && *after >= '0' && *after <= '9') {
        }
    if (after < end && (*after == 'e' || *after == 'E')) {
        double number = 0;
        const auto whole = std::from_chars(text.data(), end, number, std::chars_format::general);
        // An "e" that begins no exponent ("12east") is other text.
        if (whole.ptr > after) {
            if (whole.ec != std::errc())
                return false; // beyond what a double holds
            constexpr auto low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
            constexpr auto high = static_cast<double>(std::numeric_limits<std::int32_t>::max());
            const double cut = negative ? -std::trunc(number) : std::trunc(number);
            if (cut < low || cut > high)
                return false;
            value = static_cast<long>(cut);
            return true;
        }
    }
    if (result.ec != std::errc())
        return false;
    if (negative)
        v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<long>(v);
    return true;
}

// The two above by the type of the value, for code written once for both.
inline bool readLeadingNumber(std::string_view text, double& value)
{
    return readLeadingDouble(text, value);
}

inline bool readLeadingNumber(std::string_view text, long& value)
{
    return readLeadingLong(text, value);
}

} // namespace flatfile_detail

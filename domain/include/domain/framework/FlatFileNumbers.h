// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numbers read from the rows of a user flat file by their text, so that an
// empty field (which the readers answer as a number: 0 or the default) is
// told from a number.

#include "flatfile/GeoUserFlatFile.h"

#include <charconv>
#include <cstring>
#include <exception>
#include <string_view>

namespace flatfile_numbers {

// The text of the row's next column without the blanks around it; empty
// when the column cannot be read.
inline std::string_view nextField(GeoUserFlatFile& file)
{
    const char* text = nullptr;
    try {
        text = file.getString();
    } catch (const std::exception&) {
        return {};
    }
    std::string_view field = text ? std::string_view(text) : std::string_view();
    const std::size_t first = field.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    return field.substr(first, field.find_last_not_of(" \t\r") - first + 1);
}

// True, with the value, only when the column holds one number and nothing else.
template <typename Number>
bool readNumber(GeoUserFlatFile& file, Number* value)
{
    const std::string_view field = nextField(file);
    if (field.empty())
        return false;
    const char* begin = field.data();
    if (*begin == '+' && field.size() > 1)
        ++begin;
    Number number{};
    const auto [end, error] = std::from_chars(begin, field.data() + field.size(), number);
    if (error != std::errc() || end != field.data() + field.size())
        return false;
    *value = number;
    return true;
}

} // namespace flatfile_numbers

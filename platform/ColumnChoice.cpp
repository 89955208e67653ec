// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ColumnChoice.h"

#include <charconv>

namespace platform {

namespace {
// Labels a title with its zero-based column counted from one, so column 2 reads " (column 3)", and
// parses such labels back.
constexpr std::string_view kMark = " (column ";
} // namespace

std::string columnChoice(std::string_view title, std::size_t column)
{
    return std::string(title) + std::string(kMark) + std::to_string(column + 1) + ")";
}

bool readColumnChoice(std::string_view name, std::string& title, std::size_t& column)
{
    // The last mark counts, so a title may contain the mark itself.
    const std::size_t at = name.rfind(kMark);
    if (at == std::string_view::npos || name.empty() || name.back() != ')')
        return false;
    // The mark ends in a space, not ')', so this length cannot wrap below zero.
    const std::string_view digits = name.substr(at + kMark.size(), name.size() - 1 - at - kMark.size());
    std::size_t number = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Zero would wrap in the subtraction below; on failure both outputs stay untouched.
    if (digits.empty() || read.ec != std::errc() || read.ptr != digits.data() + digits.size() || number == 0)
        return false;
    title.assign(name.substr(0, at));
    column = number - 1;
    return true;
}

} // namespace platform

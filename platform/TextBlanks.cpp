// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextBlanks.h"

namespace platform {

namespace {
constexpr const char* kBlanks = " \t\r\n";
} // namespace

std::string_view trimmedView(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string trimmed(std::string_view text)
{
    return std::string(trimmedView(text));
}

} // namespace platform

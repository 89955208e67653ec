// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AsciiCase.h"

namespace platform {

namespace {
// Compares two texts with A to Z taken as a to z, whatever the locale; other bytes, accented
// letters included, must match exactly.
char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool sameInAnyCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

} // namespace platform

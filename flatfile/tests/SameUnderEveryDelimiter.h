// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file written with ";" and the same file written with a tab, a blank and a
// comma read alike: an empty field is empty whatever the delimiter.

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tabulix_test {

// What read gives of the file written with ";", after checking that it gives
// the same with each other delimiter; a blank is left out where the file
// cannot be written with it (a title or a field holding blanks).
inline std::string expectSameUnderEveryDelimiter(const std::function<std::string(char)>& read, bool blankFits)
{
    const std::string semicolon = read(';');
    for (const char delimiter : {'\t', ' ', ','}) {
        if (delimiter == ' ' && !blankFits)
            continue;
        SCOPED_TRACE(delimiter == '\t' ? std::string("tab") : std::string(1, delimiter));
        EXPECT_EQ(read(delimiter), semicolon);
    }
    return semicolon;
}

} // namespace tabulix_test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AsciiCase.h"

#include <gtest/gtest.h>

namespace {

const struct {
    const char* a;
    const char* b;
    bool same;
} kCases[] = {
    {"Assays", "ASSAYS", true},
    {"cu_2", "CU_2", true},
    {"", "", true},
    {"Au", "Au ", false},
    {"Au", "Ag", false},
    // Bytes past ASCII are matched as they are: no code page folds them.
    {"Indiqu\xC3\xA9", "INDIQU\xC3\xA9", true},
    {"Zon\xE9", "ZON\xC9", false},
    {"[", "{", false},
};

TEST(AsciiCase, namesMatchInAnyCaseOfTheirAsciiLetters)
{
    for (const auto& c : kCases) {
        EXPECT_EQ(platform::sameInAnyCase(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(platform::sameInAnyCase(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

} // namespace

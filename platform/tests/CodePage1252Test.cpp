// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

TEST(CodePage1252Test, everyByteRoundTripsThroughUtf8)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::size_t lost = 0;
        EXPECT_EQ(platform::utf8ToCp1252(platform::cp1252ToUtf8(one), &lost), one) << b;
        EXPECT_EQ(lost, 0u);
    }
}

TEST(CodePage1252Test, malformedUtf8BecomesQuestionMarks)
{
    std::size_t lost = 0;
    EXPECT_EQ(platform::utf8ToCp1252("a\xC3", &lost), "a?");
    EXPECT_EQ(platform::utf8ToCp1252("\x80x", &lost), "?x");
    EXPECT_EQ(lost, 2u);
}

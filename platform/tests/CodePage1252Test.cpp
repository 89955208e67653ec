// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

// Checks the conversions between code page 1252 and UTF-8 in both directions, how malformed input
// is replaced and counted, and the in-place repair of text that mixes the two encodings.
TEST(CodePage1252Test, everyByteRoundTripsThroughUtf8)
{
    // Covers even the bytes to which code page 1252 assigns no character, such as 0x81: they too
    // must come back unchanged and uncounted.
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        std::size_t lost = 0;
        EXPECT_EQ(platform::utf8ToCp1252(platform::cp1252ToUtf8(one), &lost), one) << b;
        EXPECT_EQ(lost, 0u);
    }
}

TEST(CodePage1252Test, malformedUtf8BecomesQuestionMarks)
{
    // Shared by both calls without a reset: the final 2 is one loss from each, so the function
    // must add to the counter, not overwrite it.
    std::size_t lost = 0;
    EXPECT_EQ(platform::utf8ToCp1252("a\xC3", &lost), "a?");
    EXPECT_EQ(platform::utf8ToCp1252("\x80x", &lost), "?x");
    EXPECT_EQ(lost, 2u);
}

// A text read from a file is held in UTF-8: only the bytes that are part of
// no UTF-8 character are read as code page 1252.
TEST(CodePage1252Test, textHeldAsUtf8ConvertsOnlyTheBytesOfNoCharacter)
{
    struct Case {
        const char* what;
        std::string read;
        std::string held;
    };
    // In "Zon\xC3\xA9\xA0" the pair C3 A9 stays as it is, while the lone A0 becomes C2 A0.
    const Case cases[] = {
        {"ASCII", "Zone", "Zone"},
        {"UTF-8", "Zon\xC3\xA9", "Zon\xC3\xA9"},
        {"code page 1252", "Zon\xE9\xA0", "Zon\xC3\xA9\xC2\xA0"},
        {"UTF-8 with a stray no-break space", "Zon\xC3\xA9\xA0", "Zon\xC3\xA9\xC2\xA0"},
        {"a stray byte before UTF-8", "\x80Zon\xC3\xA9", "\xE2\x82\xACZon\xC3\xA9"},
        {"a character cut at the text's end", "Zon\xC3\xA9\xC3", "Zon\xC3\xA9\xC3\x83"},
    };
    for (const Case& c : cases) {
        std::string text = c.read;
        platform::holdAsUtf8(text);
        EXPECT_EQ(text, c.held) << c.what;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextReading.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <string>

using platform::TextReading;

// Each line is read in one encoding: an accented capital of code page 1252
// before a symbol or a no-break space, which is also a UTF-8 character the
// code page lacks, reads as the code page; UTF-8 text, UTF-8 with a stray
// byte and code page 1252 text read as before; a UTF-8 reading that the
// code page 1252 reading cannot beat (a byte it leaves unassigned) stays.
TEST(TextReadingTest, aLineReadsInOneEncoding)
{
    const struct {
        const char* what;
        std::string bytes;
        TextReading reading;
        bool twoWays;
        bool characters; // its columns count characters
        std::string held;
    } cases[] = {
        {"ASCII", "DH-1 12.5", TextReading::Utf8, false, false, "DH-1 12.5"},
        {"1252: an accented capital and an en dash beside a single accent", "\xC9T\xC9\x96" "1",
         TextReading::CodePage1252, false, false, "\xC3\x89T\xC3\x89\xE2\x80\x93" "1"},
        {"1252: an accented capital and a no-break space alone", "CAF\xC9\xA0" "2", TextReading::CodePage1252, true,
         false, "CAF\xC3\x89\xC2\xA0" "2"},
        {"1252: a name that is UTF-8 for another", "\xC3\xA9t\xC9\xA0", TextReading::CodePage1252, true, false,
         "\xC3\x83\xC2\xA9t\xC3\x89\xC2\xA0"},
        {"1252: the same name's other", "\xE9t\xC9\xA0", TextReading::CodePage1252, false, false,
         "\xC3\xA9t\xC3\x89\xC2\xA0"},
        {"1252: single bytes only", "Zon\xE9 \xA0", TextReading::CodePage1252, false, false,
         "Zon\xC3\xA9 \xC2\xA0"},
        {"UTF-8 of the same names", "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 CAF\xC3\x89\xC2\xA0" "2", TextReading::Utf8,
         false, true, "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 CAF\xC3\x89\xC2\xA0" "2"},
        {"UTF-8 with a stray no-break space", "Zon\xC3\xA9\xA0", TextReading::Utf8AndStrays, false, true,
         "Zon\xC3\xA9\xC2\xA0"},
        {"UTF-8 with a stray byte before", "\x80Zon\xC3\xA9", TextReading::Utf8AndStrays, false, true,
         "\xE2\x82\xACZon\xC3\xA9"},
        {"UTF-8 the code page lacks, with a byte it leaves unassigned", "\xD0\xA1\xD0\xBE\xD1\x81", TextReading::Utf8,
         false, true, "\xD0\xA1\xD0\xBE\xD1\x81"},
        {"UTF-8 of three bytes the code page holds", "\xE2\x82\xAC 5", TextReading::Utf8, false, true,
         "\xE2\x82\xAC 5"},
        {"UTF-8 of three bytes the code page lacks (a narrow no-break space)", "Zone\xE2\x80\xAF",
         TextReading::Utf8, false, true, "Zone\xE2\x80\xAF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::TextReadingVote vote = platform::textReadingVote(c.bytes);
        EXPECT_EQ(vote.reading(), c.reading);
        EXPECT_EQ(platform::textReading(c.bytes), c.reading);
        EXPECT_EQ(vote.twoWays(), c.twoWays);
        EXPECT_EQ(platform::countsCharacters(c.bytes), c.characters);
        std::string text = c.bytes;
        platform::holdAsUtf8(text, platform::textReading(text));
        EXPECT_EQ(text, c.held);
        // Held once, a text reads as it is held, as a line again too.
        platform::holdAsUtf8(text);
        EXPECT_EQ(text, c.held);
        platform::holdAsUtf8(text, platform::textReading(text));
        EXPECT_EQ(text, c.held);
    }
}

// A part of a line (a column, a field) reads as its line: the UTF-8 look of
// "Ã©" in a line read as code page 1252 is not taken for "é". A text the
// program holds is UTF-8 where it is UTF-8.
TEST(TextReadingTest, aPartOfALineReadsAsItsLine)
{
    const std::string line = "\xC3\xA9     \xC9\x96";
    const TextReading reading = platform::textReading(line);
    ASSERT_EQ(reading, TextReading::CodePage1252);
    std::string part = line.substr(0, 2);
    platform::holdAsUtf8(part, reading);
    EXPECT_EQ(part, "\xC3\x83\xC2\xA9");
    // Alone, the same bytes are UTF-8.
    part = line.substr(0, 2);
    platform::holdAsUtf8(part);
    EXPECT_EQ(part, "\xC3\xA9");
    // A text the program holds in UTF-8 is kept whatever it holds; one in
    // code page 1252 bytes that is not UTF-8 reads as a line of them.
    std::string held = "a\xE2\x88\x9A" "b \xC9\x96";
    platform::holdAsUtf8(held);
    EXPECT_EQ(held, "a\xE2\x88\x9A" "b \xC9\x96");
    held = "\xC9T\xC9\x96" "1";
    platform::holdAsUtf8(held);
    EXPECT_EQ(held, "\xC3\x89T\xC3\x89\xE2\x80\x93" "1");
    // A part of a line with stray bytes keeps its characters.
    part = "Zon\xC3\xA9\xA0";
    platform::holdAsUtf8(part, TextReading::Utf8AndStrays);
    EXPECT_EQ(part, "Zon\xC3\xA9\xC2\xA0");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Characters.h"

#include <gtest/gtest.h>

#include <string>

// A well-formed character counts once, each byte of an ill-formed one once:
// a Latin-1 text counts its bytes.
TEST(Utf8CharactersTest, countsCharactersAndFindsWhereEachBegins)
{
    const struct {
        const char* what;
        std::string text;
        bool ascii;
        std::size_t characters;
        std::size_t offsetOfThird; // the byte where character 2 (from 0) begins
    } cases[] = {
        {"ASCII", "SAO-1 beyond eight bytes", true, 24, 2},
        {"empty", "", true, 0, 0},
        {"two-byte characters", "\xC3\xA9\xC3\xB1o", false, 3, 4},
        {"a name with a tilde", "S\xC3\x83O-1", false, 5, 3},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x98\x80x", false, 3, 7},
        {"Latin-1", "\xE9\xF1o", false, 3, 2},
        {"a character cut at the end", "ab\xC3", false, 3, 2},
        {"a lead byte before ASCII", "\xC3" "ab", false, 3, 2},
        {"a high byte past eight bytes", "abcdefghij\xC3\xA9", false, 11, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::isAscii(c.text), c.ascii);
        EXPECT_EQ(platform::utf8Characters(c.text), c.characters);
        EXPECT_EQ(platform::utf8Offset(c.text, 2), c.offsetOfThird);
        EXPECT_EQ(platform::utf8Offset(c.text, c.characters), c.text.size());
        EXPECT_EQ(platform::utf8Offset(c.text, c.characters + 5), c.text.size());
    }
}

// A fixed column of a line: characters in a UTF-8 line, bytes otherwise;
// what lies past the line's end is not there.
TEST(Utf8CharactersTest, aColumnIsCountedInCharactersOrInBytes)
{
    const std::string line = "S\xC3\x83O-1   414095.85";
    const struct {
        const char* what;
        std::size_t first, count;
        bool characters;
        std::string field;
    } cases[] = {
        {"characters, after the name", 8, 9, true, "414095.85"},
        {"bytes, after the name", 8, 9, false, " 414095.8"},
        {"characters, the name", 0, 5, true, "S\xC3\x83O-1"},
        {"bytes, the name cut inside a character", 0, 2, false, "S\xC3"},
        {"characters, past the end", 16, 4, true, "5"},
        {"characters, beyond the end", 30, 4, true, ""},
        {"bytes, beyond the end", 30, 4, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::columnText(line, c.first, c.count, c.characters), c.field);
    }
}

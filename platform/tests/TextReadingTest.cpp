// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextReading.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        bool twoWays;    // its bytes read whole both ways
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
        {"1252: a capital before a symbol the code page holds, alone (\"\xC3\x83\xE2\x80\x93\" is \"\xC3\x96\")",
         "IRM\xC3\x96" "1", TextReading::Utf8, true, true, "IRM\xC3\x96" "1"},
        {"UTF-8 of the same names", "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 CAF\xC3\x89\xC2\xA0" "2", TextReading::Utf8,
         false, true, "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 CAF\xC3\x89\xC2\xA0" "2"},
        {"UTF-8 with a stray no-break space", "Zon\xC3\xA9\xA0", TextReading::Utf8AndStrays, false, true,
         "Zon\xC3\xA9\xC2\xA0"},
        {"UTF-8 with a stray byte before", "\x80Zon\xC3\xA9", TextReading::Utf8AndStrays, false, true,
         "\xE2\x82\xACZon\xC3\xA9"},
        {"UTF-8 Polish beside a stray byte", "Wa\xC5\x82" "brzych\xA0", TextReading::Utf8AndStrays, false, true,
         "Wa\xC5\x82" "brzych\xC2\xA0"},
        {"UTF-8 the code page lacks, with a byte it leaves unassigned", "\xD0\xA1\xD0\xBE\xD1\x81", TextReading::Utf8,
         false, true, "\xD0\xA1\xD0\xBE\xD1\x81"},
        {"UTF-8 of three bytes the code page holds", "\xE2\x82\xAC 5", TextReading::Utf8, false, true,
         "\xE2\x82\xAC 5"},
        {"UTF-8 of three bytes the code page lacks (a narrow no-break space)", "Zone\xE2\x80\xAF",
         TextReading::Utf8, false, true, "Zone\xE2\x80\xAF"},
        // The letters of living languages the code page lacks: the UTF-8
        // reading is a name's, its code page reading an accented capital
        // before a symbol.
        {"UTF-8 Polish", "Wa\xC5\x82" "brzych-1", TextReading::Utf8, true, true, "Wa\xC5\x82" "brzych-1"},
        {"UTF-8 Polish with an o acute", "Be\xC5\x82" "chat\xC3\xB3w", TextReading::Utf8, true, true,
         "Be\xC5\x82" "chat\xC3\xB3w"},
        {"UTF-8 Czech", "P\xC5\x99\xC3\xAD" "bram", TextReading::Utf8, true, true, "P\xC5\x99\xC3\xAD" "bram"},
        {"UTF-8 Turkish", "K\xC4\xB1\xC5\x9F" "lada\xC4\x9F", TextReading::Utf8, true, true,
         "K\xC4\xB1\xC5\x9F" "lada\xC4\x9F"},
        {"UTF-8 Romanian", "Ro\xC8\x99ia", TextReading::Utf8, true, true, "Ro\xC8\x99ia"},
        {"UTF-8 Greek", "\xCE\x9F\xCE\xBB\xCF\x85\xCE\xBC\xCF\x80\xCE\xB9\xCE\xAC\xCE\xB4\xCE\xB1", TextReading::Utf8,
         true, true, "\xCE\x9F\xCE\xBB\xCF\x85\xCE\xBC\xCF\x80\xCE\xB9\xCE\xAC\xCE\xB4\xCE\xB1"},
        {"UTF-8 Russian", "\xD0\x9C\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9", TextReading::Utf8, true, true,
         "\xD0\x9C\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9"},
        {"UTF-8 Ukrainian apostrophe", "\xD0\x9C\xD0\xB0\xD1\x80\xCA\xBC\xD1\x97\xD0\xBD\xD0\xBA\xD0\xB0",
         TextReading::Utf8, true, true, "\xD0\x9C\xD0\xB0\xD1\x80\xCA\xBC\xD1\x97\xD0\xBD\xD0\xBA\xD0\xB0"},
        {"a C1 control character is no name's", "A\xC2\x96" "1", TextReading::CodePage1252, true, false,
         "A\xC3\x82\xE2\x80\x93" "1"},
        {"a spacing modifier is no name's", "A\xCB\x9A" "1", TextReading::CodePage1252, true, false,
         "A\xC3\x8B\xC5\xA1" "1"},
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

// What each two-byte UTF-8 character is to the vote: every letter of the
// living languages' names, none of what no name holds; every character the
// code page holds is a name's or Latin-1, so that a text held reads back.
TEST(TextReadingTest, twoByteCharactersAreJudgedByWhatNamesHold)
{
    using platform::TwoByteKind;
    const struct {
        char32_t cp;
        TwoByteKind kind;
    } cases[] = {
        {0x00E9, TwoByteKind::Latin1}, {0x00A0, TwoByteKind::Latin1}, {0x00D6, TwoByteKind::Latin1},
        {0x0142, TwoByteKind::Name},   {0x0141, TwoByteKind::Name},   {0x0159, TwoByteKind::Name},
        {0x0131, TwoByteKind::Name},   {0x015F, TwoByteKind::Name},   {0x011F, TwoByteKind::Name},
        {0x0219, TwoByteKind::Name},   {0x021B, TwoByteKind::Name},   {0x0151, TwoByteKind::Name},
        {0x0171, TwoByteKind::Name},   {0x0117, TwoByteKind::Name},   {0x0101, TwoByteKind::Name},
        {0x01CE, TwoByteKind::Name},   {0x01A1, TwoByteKind::Name},   {0x03AC, TwoByteKind::Name},
        {0x039F, TwoByteKind::Name},   {0x041C, TwoByteKind::Name},   {0x0457, TwoByteKind::Name},
        {0x02BC, TwoByteKind::Name},   {0x0301, TwoByteKind::Name},   {0x05D0, TwoByteKind::Name},
        {0x0627, TwoByteKind::Name},   {0x0556, TwoByteKind::Name},
        {0x0096, TwoByteKind::NoName}, {0x0080, TwoByteKind::NoName}, {0x0256, TwoByteKind::NoName},
        {0x0260, TwoByteKind::NoName}, {0x0250, TwoByteKind::NoName}, {0x02AF, TwoByteKind::NoName},
        {0x02DA, TwoByteKind::NoName}, {0x0245, TwoByteKind::NoName}, {0x0596, TwoByteKind::NoName},
        {0x0716, TwoByteKind::NoName}, {0x07E0, TwoByteKind::NoName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::twoByteKind(c.cp), c.kind) << std::hex << static_cast<unsigned>(c.cp);
    for (char32_t cp = 0xA0; cp < 0x800; ++cp) {
        if (platform::codePage1252Holds(cp)) {
            EXPECT_NE(platform::twoByteKind(cp), TwoByteKind::NoName) << std::hex << static_cast<unsigned>(cp);
        }
    }
}

// A line's reading in its file: a file that begins with a UTF-8 byte-order
// mark is UTF-8; a line whose UTF-8 letters are of Latin-1 alone ("IRMÃ–1"
// of code page 1252 read as "IRMÖ1") reads as the code page after lines
// that only the code page reads, and as UTF-8 after lines that only UTF-8
// reads or that hold a name's letter beyond Latin-1; a Polish, Greek or
// Russian letter is never overruled by a stray byte elsewhere. Lines read
// as UTF-8 by their letters alone are guesses. In a file with a mark only a
// line holding a character no name holds, after lines only the code page
// reads, keeps its own reading.
TEST(TextReadingTest, aLineReadsInItsFile)
{
    const std::string irma = "IRM\xC3\x96" "1";           // code page 1252 "IRMÃ–1"
    const std::string cafe = "CAF\xC9\xA0";               // code page 1252 "CAFÉ" and a no-break space
    const std::string zone = "Zon\xE9";                   // code page 1252 alone
    const std::string polish = "Wa\xC5\x82" "brzych";     // UTF-8 alike
    const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA"; // UTF-8 alone (0x81)
    const std::string stray = "Zone\xA0";                 // a stray byte
    const struct {
        const char* what;
        bool marked;
        std::vector<std::string> lines;
        std::vector<TextReading> readings;
        std::vector<bool> guessed;
    } cases[] = {
        {"a name in Latin-1 alone", false, {irma}, {TextReading::Utf8}, {true}},
        {"after a code page line", false, {zone, irma}, {TextReading::CodePage1252, TextReading::CodePage1252},
         {false, false}},
        {"after a line with a character no name holds", false, {cafe, irma},
         {TextReading::CodePage1252, TextReading::CodePage1252}, {false, false}},
        {"after a UTF-8 line", false, {lodz, irma}, {TextReading::Utf8, TextReading::Utf8}, {false, false}},
        {"after a Polish line", false, {zone, polish, irma},
         {TextReading::CodePage1252, TextReading::Utf8, TextReading::Utf8}, {false, true, true}},
        {"Polish after a stray byte", false, {stray, polish, lodz, polish},
         {TextReading::CodePage1252, TextReading::Utf8, TextReading::Utf8, TextReading::Utf8},
         {false, true, false, false}},
        {"marked", true, {cafe, irma, polish, stray},
         {TextReading::Utf8, TextReading::Utf8, TextReading::Utf8, TextReading::CodePage1252},
         {false, false, false, false}},
        // A code page file a tool put a mark before.
        {"marked, after a line only the code page reads", true, {zone, cafe, irma, polish},
         {TextReading::CodePage1252, TextReading::CodePage1252, TextReading::Utf8, TextReading::Utf8},
         {false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::TextReadingFile file(c.marked);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(file.read(c.lines[i]), c.readings[i]);
            EXPECT_EQ(file.guessedUtf8(), c.guessed[i]);
        }
    }
    // Held whole in UTF-8 as read.
    platform::TextReadingFile file;
    std::string line = zone;
    EXPECT_EQ(platform::holdLineAsUtf8(line, file), TextReading::CodePage1252);
    EXPECT_EQ(line, "Zon\xC3\xA9");
    line = irma;
    EXPECT_EQ(platform::holdLineAsUtf8(line, file), TextReading::CodePage1252);
    EXPECT_TRUE(file.codePageByOtherLines());
    EXPECT_EQ(line, "IRM\xC3\x83\xE2\x80\x93" "1");
    platform::TextReadingFile marked(true);
    line = cafe;
    EXPECT_EQ(platform::holdLineAsUtf8(line, marked), TextReading::Utf8);
    EXPECT_EQ(line, cafe);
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

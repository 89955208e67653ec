// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::CArchive;
using platform::CArchiveException;

namespace {

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

} // namespace

TEST(CArchiveTest, numbersAreLittleEndianWithoutPadding)
{
    CArchive ar;
    ar << static_cast<std::uint8_t>(0xAB) << static_cast<std::int16_t>(-2) << static_cast<std::int32_t>(1095)
       << 1.5f << 1.5;
    const std::string expected = bytes({0xAB, 0xFE, 0xFF, 0x47, 0x04, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F,
                                        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F});
    EXPECT_EQ(ar.buffer(), expected);

    CArchive in(expected);
    std::uint8_t b = 0;
    std::int16_t s = 0;
    std::int32_t i = 0;
    float f = 0;
    double d = 0;
    in >> b >> s >> i >> f >> d;
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 1095);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(in.remaining(), 0u);
}

TEST(CArchiveTest, stringLengthPrefixHasThreeForms)
{
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {0, bytes({0x00})},
        {254, bytes({0xFE})},
        {255, bytes({0xFF, 0xFF, 0x00})},
        {65533, bytes({0xFF, 0xFD, 0xFF})},
        {65534, bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'x');
        CArchive ar;
        ar << text;
        EXPECT_EQ(ar.buffer(), c.prefix + text);

        CArchive in(c.prefix + text);
        std::string back;
        in >> back;
        EXPECT_EQ(back, text);
        EXPECT_EQ(in.remaining(), 0u);
    }
}

TEST(CArchiveTest, stringsAreCodePage1252InTheFile)
{
    struct Case {
        std::string utf8;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"caf\xC3\xA9", bytes({0x04, 'c', 'a', 'f', 0xE9})},
        {"\xE2\x82\xAC" "5", bytes({0x02, 0x80, '5'})},           // euro sign
        {"Z\xC3\xBCrich", bytes({0x06, 'Z', 0xFC, 'r', 'i', 'c', 'h'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        CArchive ar;
        ar << c.utf8;
        EXPECT_EQ(ar.buffer(), c.stored);
        EXPECT_EQ(ar.lostCharacters(), 0u);
        CArchive in(c.stored);
        std::string back;
        in >> back;
        EXPECT_EQ(back, c.utf8);
    }
}

TEST(CArchiveTest, characterOutsideCodePageIsWrittenAsQuestionMarkAndReported)
{
    CArchive ar;
    ar << std::string("a\xE2\x88\x9A" "b"); // square root sign
    EXPECT_EQ(ar.buffer(), bytes({0x03, 'a', '?', 'b'}));
    EXPECT_EQ(ar.lostCharacters(), 1u);
}

TEST(CArchiveTest, wideStringMarkerIsRead)
{
    // 0xFF 0xFFFE marks a string of two-byte characters.
    CArchive in(bytes({0xFF, 0xFE, 0xFF, 0x02, 'o', 0x00, 0xE9, 0x00}));
    std::string back;
    in >> back;
    EXPECT_EQ(back, "o\xC3\xA9");
}

TEST(CArchiveTest, countsUseSixteenBitsThenThirtyTwo)
{
    struct Case {
        std::uint64_t count;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {0, bytes({0x00, 0x00})},
        {65534, bytes({0xFE, 0xFF})},
        {65535, bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
        {70000, bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CArchive ar;
        ar.WriteCount(c.count);
        EXPECT_EQ(ar.buffer(), c.stored);
        CArchive in(c.stored);
        EXPECT_EQ(in.ReadCount(), c.count);
    }
}

TEST(CArchiveTest, malformedInputRaisesTheArchiveException)
{
    struct Case {
        const char* name;
        std::string input;
    };
    const std::vector<Case> cases = {
        {"empty int", bytes({0x01, 0x02})},
        {"string shorter than its prefix", bytes({0x05, 'a', 'b'})},
        {"cut inside a 16-bit prefix", bytes({0xFF, 0x10})},
        {"32-bit length past the end", bytes({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 'a'})},
        {"nested wide marker", bytes({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArchive in(c.input);
        if (std::string(c.name) == "empty int") {
            std::int32_t v = 0;
            EXPECT_THROW(in >> v, CArchiveException);
        } else {
            std::string s;
            EXPECT_THROW(in >> s, CArchiveException);
        }
    }
    CArchive in(bytes({0x03}));
    try {
        std::int32_t v = 0;
        in >> v;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(CArchiveTest, countLargerThanTheRestOfTheDataIsRefused)
{
    // 70000 elements of at least 4 bytes cannot follow in 8 bytes.
    CArchive in(bytes({0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_THROW(in.ReadCountChecked(4), CArchiveException);
    CArchive ok(bytes({0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ok.ReadCountChecked(4), 2u);
}

TEST(CArchiveTest, directionIsEnforced)
{
    CArchive ar;
    std::int32_t v = 0;
    EXPECT_THROW(ar >> v, CArchiveException);
    CArchive in(bytes({0, 0, 0, 0}));
    EXPECT_THROW(in << v, CArchiveException);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_TRUE(in.IsLoading());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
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

// A text held in the code page's own bytes, as a name read from a Windows
// file once was, is written as the same text in UTF-8 is: "é" and "ó" are
// kept, and only a character the code page lacks is written "?" and counted.
TEST(CArchiveTest, aTextHeldInCodePageBytesKeepsEveryCharacterTheCodePageHolds)
{
    const std::string kept = bytes({0x09, 'Z', 'o', 'n', 0xE9, ' ', 'L', 'e', 0xF3, 'n'});
    const struct {
        const char* what;
        std::string held;
        std::string stored;
        std::size_t lost;
    } cases[] = {
        {"UTF-8", "Zon\xC3\xA9 Le\xC3\xB3n", kept, 0},
        {"code page 1252 bytes", "Zon\xE9 Le\xF3n", kept, 0},
        {"a character the code page lacks", "Zon\xC3\xA9 \xC5\x90", bytes({0x06, 'Z', 'o', 'n', 0xE9, ' ', '?'}), 1},
        // An accented capital before an en dash or a no-break space, whose
        // bytes are also a UTF-8 character the code page lacks.
        {"code page 1252 bytes that are UTF-8 too", "\xC9T\xC9\x96" "1 CAF\xC9\xA0" "2",
         bytes({0x0C, 0xC9, 'T', 0xC9, 0x96, '1', ' ', 'C', 'A', 'F', 0xC9, 0xA0, '2'}), 0},
        {"the same in UTF-8", "\xC3\x89T\xC3\x89\xE2\x80\x93" "1 CAF\xC3\x89\xC2\xA0" "2",
         bytes({0x0C, 0xC9, 'T', 0xC9, 0x96, '1', ' ', 'C', 'A', 'F', 0xC9, 0xA0, '2'}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CArchive ar;
        ar << c.held;
        EXPECT_EQ(ar.buffer(), c.stored);
        EXPECT_EQ(ar.lostCharacters(), c.lost);
    }
    CArchive in(kept);
    std::string back;
    in >> back;
    EXPECT_EQ(back, "Zon\xC3\xA9 Le\xC3\xB3n");
}

TEST(CArchiveTest, characterOutsideCodePageIsWrittenAsQuestionMarkAndReported)
{
    CArchive ar;
    ar << std::string("a\xE2\x88\x9A" "b"); // square root sign
    EXPECT_EQ(ar.buffer(), bytes({0x03, 'a', '?', 'b'}));
    EXPECT_EQ(ar.lostCharacters(), 1u);
}

// A name written twice (an envelope's own and its automatic tag's) loses its
// characters once to the user: the count is of the texts, not of the times
// each is written; another text that loses one counts it too.
TEST(CArchiveTest, aTextWrittenAgainCountsItsLostCharactersOnce)
{
    CArchive ar;
    ar << std::string("Zone \xCE\xA9") << std::string("Zone \xCE\xA9") << std::string("Zone \xD0\x96\xD0\x96");
    ar << std::string("Zone \xD0\x96\xD0\x96") << std::string("Zone \xC3\xA9");
    EXPECT_EQ(ar.buffer(), bytes({0x06, 'Z', 'o', 'n', 'e', ' ', '?', 0x06, 'Z', 'o', 'n', 'e', ' ', '?',
                                  0x07, 'Z', 'o', 'n', 'e', ' ', '?', '?', 0x07, 'Z', 'o', 'n', 'e', ' ', '?', '?',
                                  0x06, 'Z', 'o', 'n', 'e', ' ', 0xE9}));
    EXPECT_EQ(ar.lostCharacters(), 3u);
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

namespace {

// Bytes handed over in the pieces asked for; a failure from a given byte on.
class PieceSource : public CArchive::Source {
public:
    explicit PieceSource(std::string bytes, std::size_t failFrom = std::string::npos)
        : m_bytes(std::move(bytes)), m_failFrom(failFrom)
    {
    }
    std::size_t size() const override { return m_bytes.size(); }
    void read(char* data, std::size_t size) override
    {
        if (m_next + size > m_failFrom)
            throw std::runtime_error("the disk failed");
        ASSERT_LE(m_next + size, m_bytes.size());
        std::memcpy(data, m_bytes.data() + m_next, size);
        m_next += size;
        ++reads;
        largest = std::max(largest, size);
    }
    int reads = 0;
    std::size_t largest = 0;

private:
    std::string m_bytes;
    std::size_t m_failFrom;
    std::size_t m_next = 0;
};

} // namespace

TEST(CArchiveTest, aSourceIsReadInPiecesAsTheWholeBytesWould)
{
    // Numbers and strings of every prefix form, some long enough to cross
    // the window, and a tail read whole.
    CArchive out;
    for (std::int32_t i = 0; i < 300000; ++i)
        out << i << static_cast<double>(i) / 3;
    out << std::string(70000, 'a') << std::string("short") << std::string(3 << 20, 'b');
    out.WriteRawString(std::string(300, '\xE9'));
    out.Write("tail", 4);
    const std::string record = out.takeBuffer();

    auto source = std::make_unique<PieceSource>(record);
    PieceSource* pieces = source.get();
    CArchive whole(record);
    CArchive streamed(std::move(source));
    EXPECT_EQ(streamed.remaining(), record.size());
    for (std::int32_t i = 0; i < 300000; ++i) {
        std::int32_t a = 0, b = -1;
        double x = 0, y = -1;
        whole >> a >> x;
        streamed >> b >> y;
        ASSERT_EQ(a, b);
        ASSERT_EQ(x, y);
    }
    for (int k = 0; k < 3; ++k) {
        std::string a, b;
        whole >> a;
        streamed >> b;
        EXPECT_EQ(a, b);
    }
    EXPECT_EQ(whole.ReadRawString(), streamed.ReadRawString());
    EXPECT_EQ(streamed.position(), whole.position());
    EXPECT_EQ(streamed.remaining(), 4u);
    EXPECT_EQ(streamed.ReadRest(), "tail");
    EXPECT_EQ(streamed.remaining(), 0u);
    // Only a window was held: the pieces were a few, none the whole record.
    EXPECT_GT(pieces->reads, 3);
    EXPECT_LT(pieces->largest, record.size() / 2);
    EXPECT_LT(streamed.buffer().size(), record.size() / 2);

    std::uint8_t past = 0;
    EXPECT_THROW(streamed >> past, CArchiveException);
}

TEST(CArchiveTest, aSinkTakesTheBytesOfTheWholeRecordInPieces)
{
    struct PieceSink : CArchive::Sink {
        std::string bytes;
        std::size_t pieces = 0, largest = 0;
        void write(const char* data, std::size_t size) override
        {
            bytes.append(data, size);
            ++pieces;
            largest = std::max(largest, size);
        }
    };
    const auto fill = [](CArchive& ar) {
        for (std::int32_t i = 0; i < 300000; ++i)
            ar << i << static_cast<double>(i) / 3;
        ar << std::string(70000, 'a') << std::string("short \u00e9\u4e2d") << std::string(3 << 20, 'b');
        ar.WriteRawString(std::string(300, '\xE9'));
        ar.Write("tail", 4);
    };
    CArchive whole;
    fill(whole);
    PieceSink sink;
    CArchive streamed(sink);
    fill(streamed);
    EXPECT_EQ(streamed.storedSize(), whole.buffer().size());
    EXPECT_LT(streamed.buffer().size(), whole.buffer().size() / 2);
    streamed.Flush();
    EXPECT_EQ(sink.bytes, whole.buffer());
    EXPECT_EQ(streamed.lostCharacters(), whole.lostCharacters());
    EXPECT_EQ(streamed.storedSize(), whole.buffer().size());
    // Only pieces were held: several, none more than a megabyte beyond the
    // largest single write (the 3 MB string with its prefix).
    EXPECT_GT(sink.pieces, 3u);
    EXPECT_LE(sink.largest, (std::size_t{1} << 20) + (std::size_t{3} << 20) + 7);
}

TEST(CArchiveTest, aSourceCutShortOrFailingRaisesAndReadsNothingMore)
{
    CArchive out;
    for (std::int32_t i = 0; i < (1 << 20); ++i)
        out << i;
    const std::string record = out.takeBuffer();

    // A stream whose bytes stop beyond the first window: the error is the
    // source's own, the position stays where the reading stood.
    CArchive failing(std::make_unique<PieceSource>(record, 3 << 20));
    std::int32_t value = 0;
    std::int32_t last = -1;
    try {
        for (;;) {
            failing >> value;
            last = value;
        }
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "the disk failed");
    }
    EXPECT_EQ(last, (3 << 20) / 4 - 1);
    EXPECT_EQ(failing.position(), static_cast<std::size_t>(last + 1) * 4);

    // A string whose length runs past the end is refused before any read.
    CArchive lengths;
    lengths << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
            << static_cast<std::uint32_t>(1u << 30);
    auto source = std::make_unique<PieceSource>(lengths.takeBuffer());
    PieceSource* pieces = source.get();
    CArchive cut(std::move(source));
    EXPECT_THROW(cut.ReadRawString(), CArchiveException);
    EXPECT_LE(pieces->largest, 7u);
}

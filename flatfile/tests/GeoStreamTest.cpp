// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoLightWeightObject.h"
#include "flatfile/GeoStream.h"

#include "platform/CArchive.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

// Every field type, in an order that puts char fields after a number, after a
// string, after a bool and after another char.
class AllFields : public GeoLightWeightObject {
public:
    std::int32_t l = 0;
    char afterLong = 0;
    double d = 0.0;
    std::string s;
    char afterString = 0;
    char afterChar = 0;
    bool b = false;
    char afterBool = 0;
    unsigned char uc = 0;
    float f = 0.0f;
    // Left empty on purpose: in text mode it is a bare line feed between two numbers, which the
    // reader must take as a field of its own for ul to stay in step.
    std::string empty;
    std::uint32_t ul = 0;
    std::int16_t sh = 0;

    GeoStream* createInstance() const override { return new AllFields(); }
    // One routine both writes and reads, so the order of the calls is the stored format, and
    // moving a line changes the format. The start position and length from serializeStart must
    // reach serializeEnd unchanged, as they tell it where the frame began and how long it is.
    void serialize(std::iostream* stream, bool reading, bool framed) override
    {
        std::int32_t length = 0;
        const std::int64_t start = serializeStart(stream, reading, framed, length);
        XmlHeader(stream, "AllFields", reading);
        inout(stream, l, "l", reading);
        inout(stream, afterLong, "afterLong", reading);
        inout(stream, d, "d", reading);
        inout(stream, s, "s", reading);
        inout(stream, afterString, "afterString", reading);
        inout(stream, afterChar, "afterChar", reading);
        inout(stream, b, "b", reading);
        inout(stream, afterBool, "afterBool", reading);
        inout(stream, uc, "uc", reading);
        inout(stream, f, "f", reading);
        inout(stream, empty, "empty", reading);
        inout(stream, ul, "ul", reading);
        inout(stream, sh, "sh", reading);
        XmlFooter(stream, "AllFields", reading);
        serializeEnd(stream, reading, framed, start, length);
    }

    // The values sit where a wrong type would show: 200 does not fit a signed char, 4000000000 is
    // above the signed 32-bit maximum of 2147483647, and 0.1 has no exact binary form. The
    // parameter goes into the four char fields.
    void fill(char c)
    {
        l = -123456;
        afterLong = c;
        d = 0.1;
        // A line feed ends a stored string, so breaks inside it are stored as carriage returns and
        // come back as line feeds. The "\r" before "three" therefore reads back as "\n", and the
        // tests expect that instead of the original text.
        s = "line one\nline two\rthree";
        afterString = c;
        afterChar = c;
        b = true;
        afterBool = c;
        uc = 200;
        f = 2.5f;
        empty.clear();
        ul = 4000000000u;
        sh = -7;
    }
};

// A light object with one long and one string; its reader knows only the long.
class Versioned : public GeoLightWeightObject {
public:
    std::int32_t first = 0;
    std::string second;
    // Set to false, it makes the reader behave like one that does not know the second field.
    // Writing ignores it and puts out both fields.
    bool readSecond = true;

    GeoStream* createInstance() const override { return new Versioned(); }
    void serialize(std::iostream* stream, bool reading, bool framed) override
    {
        std::int32_t length = 0;
        const std::int64_t start = serializeStart(stream, reading, framed, length);
        XmlHeader(stream, "Versioned", reading);
        inout(stream, first, "first", reading);
        if (!reading || readSecond)
            inout(stream, second, "second", reading);
        XmlFooter(stream, "Versioned", reading);
        serializeEnd(stream, reading, framed, start, length);
    }
};

std::string writeFramed(GeoStream& object)
{
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    object.serialize(&buffer, false, true);
    return buffer.str();
}

// The process id keeps test processes that run at the same time from sharing a file.
std::filesystem::path tempPath(const std::string& name)
{
    return std::filesystem::temp_directory_path()
        / ("geostream_" + std::to_string(::getpid()) + "_" + name);
}

// The parameters are the serial mode, whether the object is framed, and the character put into the
// char fields.
class GeoStreamRoundTrip : public ::testing::TestWithParam<std::tuple<int, bool, char>> {};

} // namespace

TEST_P(GeoStreamRoundTrip, everyFieldTypeReadsBackUnchanged)
{
    const auto [mode, framed, c] = GetParam();
    AllFields source;
    source.fill(c);
    source.setSerialMode(mode);
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    source.serialize(&buffer, false, framed);
    // A trailing field after the object shows that the reader stops in place.
    source.inout(&buffer, source.l, "tail", false);

    AllFields target;
    target.setSerialMode(mode);
    buffer.seekg(0);
    target.serialize(&buffer, true, framed);
    std::int32_t tail = 0;
    target.inout(&buffer, tail, "tail", true);
    // Checked ahead of the fields, since a failed stream would make the comparisons below
    // meaningless.
    ASSERT_FALSE(buffer.fail());

    EXPECT_EQ(target.l, -123456);
    EXPECT_EQ(target.afterLong, c);
    EXPECT_EQ(target.d, 0.1);
    EXPECT_EQ(target.s, "line one\nline two\nthree");
    EXPECT_EQ(target.afterString, c);
    EXPECT_EQ(target.afterChar, c);
    EXPECT_TRUE(target.b);
    EXPECT_EQ(target.afterBool, c);
    EXPECT_EQ(target.uc, 200);
    EXPECT_EQ(target.f, 2.5f);
    EXPECT_EQ(target.empty, "");
    EXPECT_EQ(target.ul, 4000000000u);
    EXPECT_EQ(target.sh, -7);
    EXPECT_EQ(tail, -123456);
}

// Gives 3 x 2 x 4 = 24 runs. The characters are chosen to be mistaken for syntax: a blank looks
// like the separator after a number, '7' like another digit of it, and '<' like the start of a
// tag.
INSTANTIATE_TEST_SUITE_P(ModesFramesAndChars, GeoStreamRoundTrip,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Bool(),
                                            ::testing::Values('x', ' ', '7', '<')));

// In mode 0 the long 12 is four bytes, lowest first, the double its eight bytes, and the bool and
// char one byte each; the string still ends with a line feed. Mode 1 puts a blank after each
// number, bool and char. Mode 2 gives the value a line of its own between tags made from the name
// passed to inout.
TEST(GeoStream, fieldEncodingMatchesTheStoredForm)
{
    struct Case {
        int mode;
        // A std::string because the binary form contains zero bytes; a plain literal would end at
        // the first one, hence the explicit lengths below.
        std::string expected;
    };
    // A long 12, a double 0.1, a bool, a char and the string "a\nb".
    const Case cases[] = {
        {0, std::string("\x0c\x00\x00\x00", 4) + std::string("\x9a\x99\x99\x99\x99\x99\xb9\x3f", 8)
                + std::string("\x01", 1) + "q" + "a\rb\n"},
        {1, "12 0.1 1 q a\rb\n"},
        {2, "<geoId>\n12\n</geoId>\n<v>\n0.1\n</v>\n<b>\n1\n</b>\n<c>\nq\n</c>\n<s>\na\rb\n</s>\n"},
    };
    for (const Case& test : cases) {
        AllFields object;
        object.setSerialMode(test.mode);
        std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
        std::int32_t l = 12;
        double d = 0.1;
        bool b = true;
        char c = 'q';
        std::string s = "a\nb";
        object.inout(&buffer, l, "geoId", false);
        object.inout(&buffer, d, "v", false);
        object.inout(&buffer, b, "b", false);
        object.inout(&buffer, c, "c", false);
        object.inout(&buffer, s, "s", false);
        EXPECT_EQ(buffer.str(), test.expected) << "mode " << test.mode;
    }
}

// The stream's default of six digits would turn 1234567 into 1.23457e+06. Fifteen digits keep it
// whole, but 1/3 is cut to 0.333333333333333, which is not the same double when read back.
TEST(GeoStream, doublesUseFifteenDigitsInTextModes)
{
    AllFields object;
    object.setSerialMode(GEO_SERIAL_TEXT);
    std::stringstream buffer;
    double values[] = {1.0 / 3.0, 1e20, -2.5e-300, 1234567.0};
    for (double& value : values)
        object.inout(&buffer, value, "v", false);
    EXPECT_EQ(buffer.str(), "0.333333333333333 1e+20 -2.5e-300 1234567 ");
    // The precision stays set on the caller's stream after the writes.
    EXPECT_EQ(buffer.precision(), 15);
}

TEST(GeoStream, textNumbersReadWithEitherExponentWidth)
{
    struct Case {
        int mode;
        std::string text;
        double expected;
    };
    // Other writers put three exponent digits, a capital E or a plus sign.
    const Case cases[] = {
        {1, "1e+020 ", 1e20},
        {1, "-2.5E-300 ", -2.5e-300},
        {1, "\n +3 ", 3.0},
        {2, "<v>\n1e+020\n</v>\n", 1e20},
    };
    for (const Case& test : cases) {
        AllFields object;
        object.setSerialMode(test.mode);
        std::stringstream buffer(test.text, std::ios::in | std::ios::out | std::ios::binary);
        double value = 0.0;
        object.inout(&buffer, value, "v", true);
        EXPECT_FALSE(buffer.fail()) << test.text;
        EXPECT_EQ(value, test.expected) << test.text;
    }
    // Text that is no number fails the stream and leaves the field alone.
    AllFields object;
    object.setSerialMode(GEO_SERIAL_TEXT);
    // The number is judged up to its separator. A plain stream extraction would accept the 1 and
    // leave ",5" behind for the next field.
    std::stringstream buffer("1,5 ", std::ios::in | std::ios::out | std::ios::binary);
    double value = 7.0;
    object.inout(&buffer, value, "v", true);
    EXPECT_TRUE(buffer.fail());
    EXPECT_EQ(value, 7.0);
}

// The length counts the frame line itself and is padded with blanks to ten characters before the
// line feed. The fixed width means a length that is known only after the fields are written does
// not shift them.
TEST(GeoStream, frameLineHoldsTheObjectLengthInElevenBytes)
{
    // Mode 1: frame line, "5 ", "abcdefghij\n" -> 11 + 2 + 11 = 24 bytes.
    Versioned object;
    object.setSerialMode(GEO_SERIAL_TEXT);
    object.first = 5;
    object.second = "abcdefghij";
    EXPECT_EQ(writeFramed(object), "24        \n5 abcdefghij\n");

    // A 123-byte object: frame 11, number "7 " 2, a string of 109 + line feed.
    object.first = 7;
    object.second = std::string(109, 'z');
    const std::string bytes = writeFramed(object);
    ASSERT_EQ(bytes.size(), 123u);
    EXPECT_EQ(bytes.substr(0, 11), "123       \n");

    // Mode 2 has no frame.
    object.setSerialMode(GEO_SERIAL_TAGGED);
    object.first = 1;
    object.second = "x";
    // Framing is asked for here as well, yet the output holds the tags alone.
    EXPECT_EQ(writeFramed(object),
              "<Versioned>\n<first>\n1\n</first>\n<second>\nx\n</second>\n</Versioned>\n");
}

// A frame length below the frame line's own, or beyond the bytes the stream
// holds, is damage; the exact length and a longer one within the stream read.
TEST(GeoStream, damagedFrameLengthsAreRefused)
{
    // Mode 2 is left out because it writes no frame line.
    for (int mode : {0, 1}) {
        Versioned writer;
        writer.setSerialMode(mode);
        writer.first = 5;
        writer.second = "abcdefghij";
        const std::string written = writeFramed(writer);
        const std::string after = "123456";
        const auto whole = static_cast<std::int64_t>(written.size());
        const auto all = whole + static_cast<std::int64_t>(after.size());
        // In mode 1 the object takes 24 bytes and six more follow, so 24 and 30 are accepted and
        // 31 is refused. 10 is refused because the frame line alone takes 11.
        const std::pair<std::int64_t, bool> cases[] = {
            {whole, true}, {all, true},  {all + 1, false}, {2147483647, false},
            {-40, false},  {10, false}, {0, false},       {-2147483648LL, false},
        };
        for (const auto& [frame, read] : cases) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " frame " + std::to_string(frame));
            std::string line = std::to_string(frame);
            // Padding keeps the line feed and the fields at their offsets. The maximum protects
            // -2147483648, which has eleven characters and would otherwise be cut to a different
            // number.
            line.resize(std::max<std::size_t>(line.size(), 10), ' ');
            std::stringstream buffer(line + written.substr(10) + after,
                                     std::ios::in | std::ios::out | std::ios::binary);
            Versioned reader;
            reader.setSerialMode(mode);
            reader.serialize(&buffer, true, true);
            EXPECT_EQ(!buffer.fail(), read);
        }
    }
}

// In mode 1 the object is 11 + 3 + 22 = 36 bytes. The reader has used 14 of them after the number
// and must jump to offset 36, or the value stored behind the object would be read from the unknown
// string.
TEST(GeoStream, framedReaderSkipsFieldsItDoesNotKnow)
{
    for (int mode : {0, 1}) {
        Versioned writer;
        writer.setSerialMode(mode);
        writer.first = 42;
        writer.second = "unknown to the reader";
        std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
        writer.serialize(&buffer, false, true);
        std::int32_t after = 99;
        writer.inout(&buffer, after, "after", false);

        Versioned reader;
        reader.setSerialMode(mode);
        reader.readSecond = false;
        buffer.seekg(0);
        reader.serialize(&buffer, true, true);
        std::int32_t readAfter = 0;
        reader.inout(&buffer, readAfter, "after", true);
        EXPECT_EQ(reader.first, 42) << "mode " << mode;
        EXPECT_EQ(readAfter, 99) << "mode " << mode;
    }
}

TEST(GeoStream, nestedFramesAfterNumbersReadBackInTextMode)
{
    // An outer object whose inner framed object follows a number field: the
    // inner frame starts one byte after the number's separator blank.
    class Outer : public GeoLightWeightObject {
    public:
        std::int32_t n = 0;
        Versioned inner;
        char tailChar = 0;
        GeoStream* createInstance() const override { return new Outer(); }
        void serialize(std::iostream* stream, bool reading, bool framed) override
        {
            std::int32_t length = 0;
            const std::int64_t start = serializeStart(stream, reading, framed, length);
            inout(stream, n, "n", reading);
            // The inner object does not take over the outer one's mode; it has to be set before
            // each pass, or the two would use different formats in one stream.
            inner.setSerialMode(m_serialMode);
            inner.serialize(stream, reading, framed);
            inout(stream, tailChar, "t", reading);
            serializeEnd(stream, reading, framed, start, length);
        }
    };
    Outer writer;
    writer.setSerialMode(GEO_SERIAL_TEXT);
    writer.n = 8;
    writer.inner.first = 3;
    writer.inner.second = "s";
    writer.tailChar = 'k';
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    writer.serialize(&buffer, false, true);
    // The inner length is 11 + 2 + 2 = 15, and the outer one is 11 + 2 + 15 + 2 = 30, so an outer
    // frame includes the frames inside it.
    EXPECT_EQ(buffer.str(), "30        \n8 15        \n3 s\nk ");

    Outer reader;
    reader.setSerialMode(GEO_SERIAL_TEXT);
    // Skipping the inner string makes the reader depend on the frame. The inner object starts at
    // offset 13 and ends at 28, where 'k' stands; a start taken at the blank before it would end
    // at 27, on the line feed.
    reader.inner.readSecond = false;
    buffer.seekg(0);
    reader.serialize(&buffer, true, true);
    EXPECT_EQ(reader.inner.first, 3);
    EXPECT_EQ(reader.tailChar, 'k');
}

// Blanks, tabs and the carriage return around a string are dropped when it is read, so outer white
// space does not survive a text round trip. The longest line accepted is 249999 characters; one
// more fails the read.
TEST(GeoStream, stringsAreTrimmedAndOverlongLinesFail)
{
    Versioned object;
    object.setSerialMode(GEO_SERIAL_TEXT);
    object.setStream("1 \t  padded value \r\n");
    EXPECT_EQ(object.second, "padded value");

    object.second = "keep";
    object.setStream("2 " + std::string(250000, 'a') + "\n");
    EXPECT_EQ(object.first, 2);
    // A failed setStream does not roll back: the first field already has its new value and the
    // string is cleared, not kept. Loading from a file differs, as the cut file test shows.
    EXPECT_EQ(object.second, "");

    object.setStream("3 " + std::string(249999, 'a') + "\n");
    EXPECT_EQ(object.second.size(), 249999u);
}

TEST(GeoStream, copyCloneAndEquals)
{
    AllFields source;
    source.fill('c');
    source.setSerialMode(GEO_SERIAL_TAGGED);
    AllFields target;
    target.setSerialMode(GEO_SERIAL_TAGGED);
    source.copyTo(&target);
    EXPECT_EQ(target.getSerialMode(), GEO_SERIAL_TAGGED);
    EXPECT_EQ(source.getSerialMode(), GEO_SERIAL_TAGGED);
    // The line feed before "three" shows that the copy travels through the serialized form, so it
    // gets the same line break change as a stored object.
    EXPECT_EQ(target.s, "line one\nline two\nthree");

    // The caller owns what clone returns.
    std::unique_ptr<GeoStream> copy(source.clone());
    EXPECT_EQ(static_cast<AllFields*>(copy.get())->l, -123456);

    // equals compares this object in mode 0 with the other in its own mode.
    AllFields binary;
    binary.fill('c');
    EXPECT_TRUE(source.equals(binary));
    // The outcome depends on which side is asked: here the argument is written out as tagged text
    // and compared with binary bytes, so equal fields still count as different.
    EXPECT_FALSE(binary.equals(source));
    binary.l = 1;
    EXPECT_FALSE(source.equals(binary));
    EXPECT_EQ(source.getSerialMode(), GEO_SERIAL_TAGGED);

    // The type code is ignored by classes that do not use it.
    std::unique_ptr<GeoStream> made(static_cast<const GeoStream&>(source).createInstance(77));
    // The call above goes through the base type because the class's own createInstance without
    // parameters hides the overload that takes a code.
    EXPECT_NE(dynamic_cast<AllFields*>(made.get()), nullptr);
}

// The count is four bytes, lowest first, and the object follows without a frame: "5 ab\n" gives 5.
// The mode is not stored, so the loading object must be set to the writer's mode beforehand. A
// count of 9 over five bytes throws.
TEST(GeoStream, archiveHoldsAByteCountThenTheBytes)
{
    Versioned object;
    object.setSerialMode(GEO_SERIAL_TEXT);
    object.first = 5;
    object.second = "ab";
    platform::CArchive store;
    object.Serialize(store);
    EXPECT_EQ(store.buffer(), std::string("\x05\x00\x00\x00", 4) + "5 ab\n");

    Versioned loaded;
    loaded.setSerialMode(GEO_SERIAL_TEXT);
    platform::CArchive load(store.buffer());
    loaded.Serialize(load);
    EXPECT_EQ(loaded.first, 5);
    EXPECT_EQ(loaded.second, "ab");

    platform::CArchive shortArchive(std::string("\x09\x00\x00\x00", 4) + "5 ab\n");
    EXPECT_THROW(loaded.Serialize(shortArchive), platform::CArchiveException);
}

TEST(GeoStream, filesReportFailureTruthfully)
{
    const auto path = tempPath("file.txt");
    for (int mode : {0, 1, 2}) {
        AllFields source;
        source.fill('z');
        source.setSerialMode(mode);
        // The second argument becomes the first line of the file, ahead of the object; the loader
        // below is told to skip that one line.
        ASSERT_TRUE(source.saveToFile(path.c_str(), "<?xml version=\"1.0\"?>", true));
        AllFields target;
        target.setSerialMode(mode);
        ASSERT_TRUE(target.loadFromFile(path.c_str(), 1, true)) << "mode " << mode;
        // The first 17 characters are "line one\nline two"; what follows is the carriage return
        // that reads back as a line feed.
        EXPECT_EQ(target.s, source.s.substr(0, 17) + "\nthree");
        EXPECT_EQ(target.afterString, 'z');
    }
    {
        std::ifstream in(path);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "<?xml version=\"1.0\"?>");
    }

    AllFields target;
    EXPECT_FALSE(target.loadFromFile((path.string() + ".missing").c_str(), 0, false));
    // A short file: the stream runs out.
    {
        std::ofstream out(path, std::ios::binary);
        out << "12 ";
    }
    target.setSerialMode(GEO_SERIAL_TEXT);
    // "12 " fills the first field only, and the stream ends before the next.
    EXPECT_FALSE(target.loadFromFile(path.c_str(), 0, false));
    EXPECT_FALSE(target.saveToFile("/nonexistent-folder/x.txt", nullptr, false));
    std::filesystem::remove(path);
}

// A file cut anywhere before its last field is complete reads as a short
// stream in every mode: false, and the object keeps what it held. Only the
// closing tag line of the object itself may lose its end.
TEST(GeoStream, aFileCutShortLeavesTheObjectAsItWas)
{
    const auto path = tempPath("cut.txt");
    for (int mode : {0, 1, 2}) {
        AllFields source;
        source.fill('z');
        source.setSerialMode(mode);
        const std::string whole = source.getStream();
        // For tagged mode this is 13 - 1 = 12, so the longest cut tried drops exactly the closing
        // line. In the other modes it is 0 and the longest cut drops one byte: in text mode the
        // blank after -7, without which the number counts as incomplete.
        const std::size_t lastLine = mode == GEO_SERIAL_TAGGED ? std::string("</AllFields>\n").size() - 1 : 0;
        AllFields before;
        before.l = 99;
        before.s = "kept";
        before.setSerialMode(mode);
        for (std::size_t cut = 1; cut + lastLine < whole.size(); ++cut) {
            {
                // The inner block closes the file, so its bytes are on disk before the load.
                std::ofstream out(path, std::ios::binary | std::ios::trunc);
                out << whole.substr(0, cut);
            }
            AllFields target;
            target.l = 99;
            target.s = "kept";
            target.setSerialMode(mode);
            ASSERT_FALSE(target.loadFromFile(path.c_str())) << "mode " << mode << " cut at " << cut;
            ASSERT_EQ(target.getSerialMode(), mode);
            // Comparing the whole serialized form covers the fields not set above, which must
            // still have their defaults.
            ASSERT_EQ(target.getStream(), before.getStream()) << "mode " << mode << " cut at " << cut;
        }
        std::ofstream(path, std::ios::binary | std::ios::trunc) << whole;
        AllFields target;
        target.setSerialMode(mode);
        EXPECT_TRUE(target.loadFromFile(path.c_str()));
        EXPECT_EQ(target.s, "line one\nline two\nthree");
    }
    std::filesystem::remove(path);
}

// A text or tagged file an editor saved with a byte-order mark reads as the
// file without it.
TEST(GeoStream, aByteOrderMarkIsDroppedFromTextFiles)
{
    const auto path = tempPath("marked.txt");
    // Only the modes that an editor could sensibly save are tried. Left in place, the mark would
    // stand in front of the first number or the first tag and spoil it.
    for (int mode : {1, 2}) {
        AllFields source;
        source.fill('m');
        source.setSerialMode(mode);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF" << source.getStream();
        AllFields target;
        target.setSerialMode(mode);
        EXPECT_TRUE(target.loadFromFile(path.c_str())) << "mode " << mode;
        EXPECT_EQ(target.getStream(), source.getStream()) << "mode " << mode;
    }
    std::filesystem::remove(path);
}

// A damaged tagged file without line feeds fails at the tag length limit,
// not after its whole length has been read into memory.
TEST(GeoStream, aTagLineStopsAtItsLimit)
{
    std::stringstream buffer(std::string(8 << 20, 'x'), std::ios::in | std::ios::out | std::ios::binary);
    AllFields target;
    target.setSerialMode(GEO_SERIAL_TAGGED);
    target.serialize(&buffer, true, false);
    EXPECT_TRUE(buffer.fail());
    // The position is asked of the buffer because tellg returns -1 on a failed stream, which would
    // pass this check whatever had been read.
    EXPECT_LT(buffer.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in), 4096);
}

// The disk fills while the file is written, or when its end is flushed: false,
// and the file written before stays.
TEST(GeoStream, aFailedSaveLeavesTheOldFile)
{
    const auto path = tempPath("full.txt");
    AllFields old;
    old.fill('o');
    ASSERT_TRUE(old.saveToFile(path.c_str()));
    const std::string before = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    struct Case {
        const char* when;
        std::size_t text;
        rlim_t limit;
    };
    // One MiB against a limit of 4096 bytes fails during the writes. In the second case the long,
    // the double and ten characters alone make 22 bytes, over the limit of 16 but small enough to
    // wait in the stream's buffer, so the failure appears only when the file is flushed.
    for (const Case& c : {Case{"at write", 1 << 20, 4096}, Case{"at close", 10, 16}}) {
        SCOPED_TRACE(c.when);
        AllFields large;
        large.s.assign(c.text, 's');
        {
            // The limit covers the save alone and ends with the block.
            quarrix_test::FileSizeLimit full(c.limit);
            EXPECT_FALSE(large.saveToFile(path.c_str()));
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before);
    }
    std::filesystem::remove(path);
}

// The second argument is a set of characters, not a sequence. Those inside the text stay, and a
// text made only of them becomes empty.
TEST(GeoStream, trimStringRemovesTheSetAtBothEnds)
{
    EXPECT_EQ(GeoStream::trimString("  a b \t\n", " \t\r\n"), "a b");
    EXPECT_EQ(GeoStream::trimString(" \t ", " \t"), "");
    EXPECT_EQ(GeoStream::trimString("xax", "x"), "a");
}

// The added carriage return at the end of a string must be dropped, while those inside it still
// mean line breaks. The char field right after the string would show any byte left over from the
// line end, and the blank must survive as a value.
TEST(GeoStream, textReadersAcceptCarriageReturnLineFeeds)
{
    for (int mode : {1, 2}) {
        for (char c : {'x', ' '}) {
            AllFields source;
            source.fill(c);
            source.setSerialMode(mode);
            std::string text = source.getStream();
            std::string crlf;
            for (char byte : text) {
                if (byte == '\n')
                    crlf += '\r';
                crlf += byte;
            }
            AllFields target;
            target.setSerialMode(mode);
            target.setStream(crlf);
            EXPECT_EQ(target.l, -123456) << mode;
            EXPECT_EQ(target.afterString, c) << mode;
            EXPECT_EQ(target.afterBool, c) << mode;
            EXPECT_EQ(target.s, "line one\nline two\nthree") << mode;
            EXPECT_EQ(target.sh, -7) << mode;
        }
    }
}

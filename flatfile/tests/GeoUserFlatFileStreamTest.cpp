// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"

#include "TestFiles.h"

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>

using tabulix_test::dataFile;
using tabulix_test::readAll;

namespace {

// Three input columns and two output fields, every stored field set away
// from its initial value.
void describe(GeoUserFlatFile& file)
{
    const std::string names[] = {"Hole", "Depth", "Au"};
    const long types[] = {1, 2, 3};
    // The three arrays are read in parallel, one entry per column. Zero, a negative whole number
    // and a negative fraction go through the number formatting, and -0.5 is exact in binary, so it
    // can be compared with plain equality after a text round trip.
    const double defaults[] = {0, -999, -0.5};
    file.setFormat(3, 12, 8, 16, 1);
    file.setMembers(names, types, defaults, 3);
    file.setFullPath("/data/pit north/holes.csv");
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setLoadType(1);
    file.setHeader(true);
    file.setDelimiter(';');
    file.setTableName("Assays 2024");
    file.setTableType(2);
    // The columns exist only once setMembers has run, so these edits have to follow it.
    file.column(0)->peer = "HOLE_ID";
    // An empty string is stored as an empty line in the binary and text forms. A reader that
    // skipped blank lines would take the next value as the peer.
    file.column(1)->peer = "";
    file.column(2)->perm = 0;
    file.column(0)->perm = 2;
    // A negative value checks that the number keeps its sign in each form.
    file.column(1)->perm = -1;
    file.setFieldFormat(2, 9, 4);
    file.setFields({{"AU_PPM", 3, 4, 9, 1}, {"HOLE", 1, 0, 16, 11}});
}

// Compares field by field through the getters, so a newly stored field has to be added here or the
// round trips will not notice its loss. The version is not compared; tests that care check it
// themselves.
void expectSameDescription(GeoUserFlatFile& a, GeoUserFlatFile& b)
{
    EXPECT_EQ(a.getFileName(), b.getFileName());
    EXPECT_EQ(a.getFolder(), b.getFolder());
    EXPECT_EQ(a.getFileType(), b.getFileType());
    EXPECT_EQ(a.getLoadType(), b.getLoadType());
    EXPECT_EQ(a.getHeader(), b.getHeader());
    EXPECT_EQ(a.getDelimiter(), b.getDelimiter());
    EXPECT_EQ(a.getTableName(), b.getTableName());
    EXPECT_EQ(a.getTableType(), b.getTableType());
    long fa[5], fb[5];
    a.getFormat(&fa[0], &fa[1], &fa[2], &fa[3], &fa[4]);
    b.getFormat(&fb[0], &fb[1], &fb[2], &fb[3], &fb[4]);
    EXPECT_EQ(std::vector<long>(fa, fa + 5), std::vector<long>(fb, fb + 5));
    // ASSERT leaves this helper when the counts differ, so the loop does not index past the end of
    // the other object's columns. The calling test still goes on.
    ASSERT_EQ(a.getColumnCount(), b.getColumnCount());
    for (std::size_t i = 0; i < a.columns().size(); ++i) {
        const auto& x = a.columns()[i];
        const auto& y = b.columns()[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.peer, y.peer);
        EXPECT_EQ(x.defaultValue, y.defaultValue);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.precision, y.precision);
        EXPECT_EQ(x.length, y.length);
        EXPECT_EQ(x.position, y.position);
        EXPECT_EQ(x.perm, y.perm);
    }
    ASSERT_EQ(a.getFieldCount(), b.getFieldCount());
    for (std::size_t i = 0; i < a.fields().size(); ++i) {
        const auto& x = a.fields()[i];
        const auto& y = b.fields()[i];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.precision, y.precision);
        EXPECT_EQ(x.length, y.length);
        EXPECT_EQ(x.position, y.position);
    }
}

// Leaves the object in tagged mode, and writing can also change its delimiter, so the object
// afterwards is not quite the one passed in.
std::string tagged(GeoUserFlatFile& file)
{
    file.setSerialMode(GEO_SERIAL_TAGGED);
    return file.getStream();
}

// Copies the value in the byte order of the host. Callers name T explicitly because it fixes the
// stored width: a plain long may take 8 bytes where the record holds 4.
template <typename T>
void appendRaw(std::string& bytes, T value)
{
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

} // namespace

TEST(GeoUserFlatFileStream, RoundTripInEveryMode)
{
    // The mode is set on the reader as well as the writer, since both sides have to agree on the
    // form.
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        for (bool framed : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (framed ? " framed" : ""));
            GeoUserFlatFile written;
            describe(written);
            written.setSerialMode(mode);
            std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
            written.serialize(&stream, false, framed);
            // A marker directly behind the record. Reading it back as the next word shows that
            // loading stopped at the end of the record, neither leaving part of it nor taking too
            // much.
            stream << "after";

            GeoUserFlatFile read;
            read.setSerialMode(mode);
            stream.seekg(0);
            read.serialize(&stream, true, framed);
            expectSameDescription(written, read);
            EXPECT_DOUBLE_EQ(read.getVersion(), 1.0);
            std::string rest;
            stream >> rest;
            EXPECT_EQ(rest, "after");
        }
    }
}

TEST(GeoUserFlatFileStream, TaggedFormMatchesFixture)
{
    GeoUserFlatFile file;
    const std::string names[] = {"Grade"};
    const long types[] = {3};
    const double defaults[] = {-999};
    file.setMembers(names, types, defaults, 1);
    file.column(0)->peer = "AU_PPM";
    file.setFullPath("/data/holes.csv");
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    file.setLoadType(1);
    file.setDelimiter(';');
    file.setFields({{"AU", 3, 3, 8, 1}});
    // The comparison is on the exact text, so a change in tag order, line breaks or number
    // formatting fails here even if reading and writing still agree with each other.
    const std::string expected = readAll(dataFile("userflatfile-tagged.xml"));
    EXPECT_EQ(tagged(file), expected);

    GeoUserFlatFile read;
    read.setSerialMode(GEO_SERIAL_TAGGED);
    read.setStream(expected);
    expectSameDescription(file, read);
}

TEST(GeoUserFlatFileStream, BinaryFormOfFreshObject)
{
    // Built by hand: strings as lines, longs as 4 little-endian bytes, the
    // version as an 8-byte double, the header flag as one byte.
    std::string expected = "\n\n";
    // The file type is stored with 100 added: a fresh object has type -1, which gives 99.
    appendRaw<std::int32_t>(expected, 99);
    appendRaw<double>(expected, 1.0);
    // Five format numbers as getFormat returns them (2, 10, 10, 10, 0), then the load type 0.
    for (std::int32_t v : {2, 10, 10, 10, 0, 0})
        appendRaw<std::int32_t>(expected, v);
    // Appended as a character, because a string literal holding only a zero byte would append
    // nothing.
    expected += '\0';
    expected += ',';
    expected += "DATA\n";
    // Two of these zeros are the column and field counts, so nothing follows them.
    for (std::int32_t v : {0, 0, 0})
        appendRaw<std::int32_t>(expected, v);

    GeoUserFlatFile fresh;
    // No mode is set beforehand, so this also fixes binary as the mode of a new object.
    EXPECT_EQ(fresh.getStream(), expected);
    // In an archive: a 32-bit byte count, then the record.
    platform::CArchive store;
    fresh.Serialize(store);
    std::string archived;
    // The count covers the record but not its own four bytes. Here it is 57: 2 for the empty
    // strings, 4 for the type, 8 for the version, 24 for six longs, 2 for flag and delimiter, 5
    // for the table name and 12 for the last three longs.
    appendRaw<std::uint32_t>(archived, static_cast<std::uint32_t>(expected.size()));
    EXPECT_EQ(store.buffer(), archived + expected);

    GeoUserFlatFile read;
    // Set to something else first, so that -1 afterwards can only come from the record: 99 less
    // 100.
    read.setFileType(GeoUserFlatFile::TypeExcel);
    read.setStream(expected);
    EXPECT_EQ(read.getFileType(), -1);
    EXPECT_EQ(read.getColumnCount(), 0);
    EXPECT_EQ(read.getFieldCount(), 0);
}

TEST(GeoUserFlatFileStream, DescribedObjectMatchesHandBuiltBytes)
{
    GeoUserFlatFile file;
    const std::string names[] = {"Grade"};
    const long types[] = {3};
    const double defaults[] = {-999};
    file.setMembers(names, types, defaults, 1);
    file.column(0)->peer = "AU";
    file.setFullPath("/d/h.csv");
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    file.setLoadType(1);
    file.setDelimiter(' ');
    file.setFields({{"AU", 3, 3, 8, 1}});

    // Binary: strings as lines, longs as 4 little-endian bytes, doubles as 8,
    // the header flag and the coded delimiter as one byte each.
    std::string binary = "h.csv\n/d\n";
    appendRaw<std::int32_t>(binary, 102);
    appendRaw<double>(binary, 1.0);
    for (std::int32_t v : {2, 10, 10, 10, 0, 1})
        appendRaw<std::int32_t>(binary, v);
    binary += '\1';
    binary += 'S';
    binary += "DATA\n";
    // Both counts, one column and one field, stand together ahead of the column data; the field
    // data comes after the last column.
    for (std::int32_t v : {0, 1, 1})
        appendRaw<std::int32_t>(binary, v);
    // A column is its name and peer as lines, the default value as a double, then five longs
    // beginning with the type.
    binary += "Grade\nAU\n";
    appendRaw<double>(binary, -999.0);
    for (std::int32_t v : {3, 2, 10, 1, 0})
        appendRaw<std::int32_t>(binary, v);
    // An output field has no peer or default value: a name line, then its four numbers in the
    // order given to setFields.
    binary += "AU\n";
    for (std::int32_t v : {3, 3, 8, 1})
        appendRaw<std::int32_t>(binary, v);

    const struct {
        std::int32_t mode;
        std::string bytes;
    } cases[] = {
        {GEO_SERIAL_BINARY, binary},
        // Text: numbers, flags and characters each followed by one blank.
        {GEO_SERIAL_TEXT, "h.csv\n/d\n102 1 2 10 10 10 0 1 1 S DATA\n0 1 1 Grade\nAU\n-999 3 2 10 1 0 AU\n3 3 8 1 "},
    };
    for (const auto& c : cases) {
        file.setSerialMode(c.mode);
        EXPECT_EQ(file.getStream(), c.bytes) << c.mode;
        GeoUserFlatFile read;
        read.setSerialMode(c.mode);
        read.setStream(c.bytes);
        expectSameDescription(file, read);
        // Equality with the source is not enough here, because writing can change the source's
        // delimiter too. This pins the blank itself, stored as S.
        EXPECT_EQ(read.getDelimiter(), ' ');
    }
}

TEST(GeoUserFlatFileStream, OldRecordWithoutVersion)
{
    // Text mode, file type stored as 2: no version, no format numbers.
    GeoUserFlatFile file;
    // Unusual values set before loading, so the check at the end shows that an old record leaves
    // the format as it was.
    file.setFormat(5, 11, 12, 13, 2);
    file.setSerialMode(GEO_SERIAL_TEXT);
    // The type is a bare 2 instead of 102, which tells the reader that the load type 0 comes next,
    // then header 1 and delimiter T.
    file.setStream("a.csv\n/old\n2 0 1 T DATA\n0 0 0 ");
    EXPECT_EQ(file.getFileType(), GeoUserFlatFile::TypeDelimited);
    EXPECT_EQ(file.getFileName(), "a.csv");
    EXPECT_TRUE(file.getHeader());
    EXPECT_EQ(file.getDelimiter(), '\t');
    EXPECT_EQ(file.getTableName(), "DATA");
    EXPECT_DOUBLE_EQ(file.getVersion(), 1.0);
    long v[5] = {};
    file.getFormat(&v[0], &v[1], &v[2], &v[3], &v[4]);
    EXPECT_EQ(std::vector<long>(v, v + 5), (std::vector<long>{5, 11, 12, 13, 2}));
}

TEST(GeoUserFlatFileStream, DelimiterCoding)
{
    // Blank and tab are stored as letters, so a real S or T cannot be told apart from them and
    // reads back as blank or tab. The control character and the byte above ASCII are replaced by a
    // comma.
    const struct {
        char delimiter;
        const char* stored;
        char readBack;
    } cases[] = {
        {' ', "S", ' '}, {'\t', "T", '\t'}, {'S', "S", ' '}, {'T', "T", '\t'},
        {'\x01', ",", ','}, {'\xe9', ",", ','}, {';', ";", ';'}, {'|', "|", '|'},
    };
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        file.setDelimiter(c.delimiter);
        const std::string text = tagged(file);
        // The needle includes the line breaks and both tags, so the stored character must be the
        // whole value. The cast prints the code as a positive number, 233 for the last byte above
        // ASCII.
        EXPECT_NE(text.find(std::string("<delimiter>\n") + c.stored + "\n</delimiter>\n"), std::string::npos)
            << int(static_cast<unsigned char>(c.delimiter));
        // Writing decodes in place: the letters S and T become blank and tab.
        EXPECT_EQ(file.getDelimiter(), c.readBack);
        GeoUserFlatFile read;
        read.setSerialMode(GEO_SERIAL_TAGGED);
        read.setStream(text);
        EXPECT_EQ(read.getDelimiter(), c.readBack);
    }
}

TEST(GeoUserFlatFileStream, TaggedLayoutAndArchive)
{
    GeoUserFlatFile file;
    describe(file);
    const std::string text = tagged(file);
    EXPECT_EQ(text.rfind("<GeoUserFlatFile>\n<filename>\n", 0), 0u);
    // The closing tag with its line break is 19 characters long.
    EXPECT_EQ(text.substr(text.size() - 19), "</GeoUserFlatFile>\n");
    // The last input column must start before the first output field, so the two groups are not
    // mixed.
    EXPECT_LT(text.rfind("<ColumnInputFormat>"), text.find("<ColumnOutputFormat>"));

    // Stored in an archive in the object's mode and loaded in the same mode.
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TAGGED}) {
        file.setSerialMode(mode);
        platform::CArchive store;
        file.Serialize(store);
        // A value stored behind the record; it loads as 77 only if the object consumed exactly its
        // own bytes.
        store << std::int32_t(77);
        platform::CArchive load(store.takeBuffer());
        GeoUserFlatFile read;
        read.setSerialMode(mode);
        read.Serialize(load);
        std::int32_t after = 0;
        load >> after;
        EXPECT_EQ(after, 77);
        expectSameDescription(file, read);
    }
}

TEST(GeoUserFlatFileStream, ShortOrDamagedRecordKeepsWhatWasReadWhole)
{
    GeoUserFlatFile file;
    describe(file);
    for (std::int32_t mode : {GEO_SERIAL_BINARY, GEO_SERIAL_TEXT, GEO_SERIAL_TAGGED}) {
        file.setSerialMode(mode);
        const std::string whole = file.getStream();
        // Cut inside the input columns: the columns read whole stay, the
        // output fields are not reached.
        GeoUserFlatFile read;
        read.setSerialMode(mode);
        // Half the length has to fall before the third column is complete. Changing describe moves
        // this point, so check it again when its data grows.
        read.setStream(whole.substr(0, whole.size() / 2));
        EXPECT_LT(read.getColumnCount(), 3) << mode;
        EXPECT_EQ(read.getFieldCount(), 0) << mode;
        // An entry created ahead of its data would show up with an empty name.
        for (const auto& c : read.columns())
            EXPECT_FALSE(c.name.empty());
    }
    // A count far beyond what the record holds asks for nothing absurd.
    GeoUserFlatFile read;
    read.setSerialMode(GEO_SERIAL_TEXT);
    // Two thousand million still fits a signed 32-bit long, so the counts themselves read without
    // error. The record ends right after them, so the reader has to stop at the first missing
    // column and not reserve storage by the count.
    read.setStream("a.csv\n/x\n102 1 2 10 10 10 0 0 0 , DATA\n0 2000000000 2000000000 ");
    EXPECT_EQ(read.getColumnCount(), 0);
    EXPECT_EQ(read.getFieldCount(), 0);
}

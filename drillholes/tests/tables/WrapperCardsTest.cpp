// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/WrapperCards.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/RecordBytes.h"
#include "columnview/GeoFlatEditor.h"
#include "flatfile/FlatFileWriter.h"
#include "FileSizeLimit.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <utility>

using namespace bindora;
using bindora_test::RecordingPrompts;
using bindora_test::RowsReader;
using bindora_test::ScratchFolder;

namespace {
// Binary mode keeps the bytes as they are stored. A file that cannot be opened gives an empty
// vector and no exception, so it shows up as a failed size or equality check in the caller.
std::vector<unsigned char> fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A record built by hand, byte by byte, little-endian.
struct HandRecord {
    // Starts as zeros, so a whole-record comparison also checks that the bytes a test does not set
    // are zero in the stored record.
    explicit HandRecord(std::size_t size) : bytes(size, 0) {}
    // Copies up to the terminator without writing one; the zero fill ends the text. Nothing checks
    // the bounds, so offset plus length must stay within the record.
    void text(std::size_t offset, const char* value)
    {
        for (std::size_t i = 0; value[i]; ++i)
            bytes[offset + i] = static_cast<unsigned char>(value[i]);
    }
    void real(std::size_t offset, double value)
    {
        // The value's bits are taken through an integer and shifted out lowest byte first, so the
        // expected bytes do not depend on the byte order of the machine running the test.
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i)
            bytes[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    void integer(std::size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
    }
    std::vector<unsigned char> bytes;
};
} // namespace

// Compares the whole collar file with bytes laid out by hand, so a moved offset, a changed record
// size or a stray byte fails here. Hole names are stored in upper case: "dh1" becomes "DH1".
TEST(WrapperCards, CollarRecordsMatchHandBuiltBytes)
{
    ScratchFolder folder;
    WrapperDrillHole collars(folder.path());
    // The first column is the key, which is absent from the expected record. The third to eighth
    // columns go to offsets 32 to 72 in steps of 8: "1000" lands at 32 and "30" at 72. The empty
    // sixth column of the second row is stored as -999 at offset 56, and is no error.
    RowsReader reader({{"Z1", "dh1", "1000", "2000", "300", "90", "-60", "30"},
                       {"Z2", "Dh2", "1", "2", "3", "", "-90", "12.5"}});
    std::string log;
    ASSERT_EQ(collars.readTable(reader, true, log), 2);

    HandRecord first(136), second(136);
    first.text(0, "DH1");
    for (auto [offset, value] : {std::pair{32, 1000.0}, {40, 2000.0}, {48, 300.0}, {56, 90.0}, {64, -60.0}, {72, 30.0}})
        first.real(offset, value);
    second.text(0, "DH2");
    for (auto [offset, value] : {std::pair{32, 1.0}, {40, 2.0}, {48, 3.0}, {56, -999.0}, {64, -90.0}, {72, 12.5}})
        second.real(offset, value);
    // The file has no header: two records of 136 bytes, back to back, make 272 bytes.
    std::vector<unsigned char> expected = first.bytes;
    expected.insert(expected.end(), second.bytes.begin(), second.bytes.end());
    EXPECT_EQ(fileBytes(collars.recordPath()), expected);
    EXPECT_EQ(collars.recordCount(), 2);
    EXPECT_TRUE(log.empty());
}

// Three of the six rows are stored: the states "A", "Active" and "  a " count as active, whatever
// their case or padding. An empty state, "I" and "x" do not, and the three rows skipped for them
// share one warning.
TEST(WrapperCards, SurveyStatesAzimuthAndEmptyFields)
{
    ScratchFolder folder;
    RecordingPrompts prompts;
    WrapperSurveyCard surveys(folder.path());
    RowsReader reader({{"A", "dh1", "-5", "", ""},
                       {"", "dh1", "1", "2", "3"},
                       {"I", "dh1", "1", "2", "3"},
                       {"x", "dh1", "1", "2", "3"},
                       {"Active", "dh1", "?", "-70", "40"},
                       // Padded as a fixed-width column pads them.
                       {"  a ", "  dh1   ", "10", "-65", "50"}});
    std::string log;
    ASSERT_EQ(surveys.readTable(reader, true, log), 3);
    ASSERT_EQ(prompts.texts, std::vector<std::string>{"Warning, 3 inactive deviations."});

    // A row gives azimuth, dip, depth, but the record holds depth at 32, azimuth at 40 and dip at
    // 48. The first row's azimuth of -5 becomes -999 and so does its empty dip, while its empty
    // depth becomes 0.
    HandRecord first(104), second(104);
    first.text(0, "DH1");
    first.real(32, 0.0);
    first.real(40, -999.0);
    first.real(48, -999.0);
    // The integer at offset 80 is 1 in both records whose azimuth became -999, one from a negative
    // value and one from an unreadable field. The third record, with the azimuth 10, keeps 0
    // there.
    first.integer(80, 1);
    second.text(0, "DH1");
    second.real(32, 40.0);
    second.real(40, -999.0);
    second.real(48, -70.0);
    second.integer(80, 1);
    HandRecord third(104);
    third.text(0, "DH1");
    third.real(32, 50.0);
    third.real(40, 10.0);
    third.real(48, -65.0);
    std::vector<unsigned char> expected = first.bytes;
    expected.insert(expected.end(), second.bytes.begin(), second.bytes.end());
    expected.insert(expected.end(), third.bytes.begin(), third.bytes.end());
    EXPECT_EQ(fileBytes(surveys.recordPath()), expected);
}

// An unreadable collar field raises a question, and the answer decides whether the read goes on.
// Each half has its own block, so that the first prompts are uninstalled before the second are
// installed.
TEST(WrapperCards, CollarQuestionsCancelAndIgnoreAll)
{
    ScratchFolder folder;
    {
        RecordingPrompts prompts;
        prompts.answers = {LoaderPrompts::Answer::Yes};
        WrapperDrillHole collars(folder.path());
        collars.setKeyFilter({"Z1"});
        // The row of key Z9 fails the filter without a question and is left out of the numbering
        // in the messages: BAD is record 1, OK record 2 and BAD2 record 3. Only OK is stored,
        // hence the result 1.
        RowsReader reader({{"Z9", "skipped", "1", "1", "1", "1", "1", "1"},
                           {"Z1", "bad", "?", "1", "1", "1", "1", "1"},
                           {"Z1", "ok", "1", "1", "1", "1", "1", "1"},
                           {"Z1", "bad2", "1", "?", "1", "1", "1", "1"}});
        std::string log;
        EXPECT_EQ(collars.readTable(reader, true, log), 1);
        ASSERT_EQ(prompts.texts.size(), 1u); // Yes silenced the second question
        // Searching backwards from position 0 can match only at the start, so this checks the
        // opening of the message and leaves the rest of it free.
        EXPECT_EQ(prompts.texts[0].rfind("Error in the collars table at hole BAD (record 1) in the field \"Easting\".\n"
                                         "This hole will not be used. Ignore for all?",
                                         0),
                  0u);
        // Yes silences the question, not the error: the second bad hole is still written to the
        // log.
        EXPECT_NE(log.find("hole BAD2 (record 3) in the field \"Northing\""), std::string::npos);
    }
    {
        RecordingPrompts prompts;
        prompts.answers = {LoaderPrompts::Answer::Cancel};
        WrapperDrillHole collars(folder.path());
        RowsReader reader({{"", "a", "1", "1", "1", "1", "1", "1"}, {"", "b", "?", "1", "1", "1", "1", "1"}});
        std::string log;
        // Cancel gives -1 and not the number of rows stored, so a caller that wants that number
        // must ask recordCount(). The count of 1 is hole "a" alone; the record stored by the first
        // block is not added to it.
        EXPECT_EQ(collars.readTable(reader, true, log), -1);
        EXPECT_EQ(collars.recordCount(), 1); // what was read before stays
    }
}

TEST(WrapperCards, IntervalCardsStoreAtTheirOffsets)
{
    ScratchFolder folder;
    struct Case {
        WrapperIntervalCard::Kind kind;
        std::vector<std::string> row;
        std::size_t size;
        // Zero can stand for "no text" because offset 0 holds the hole name in these records.
        std::size_t textOffset; // 0: no text
        const char* text;
    };
    using K = WrapperIntervalCard::Kind;
    const Case cases[] = {
        {K::Geology, {"h", "1", "2", "7", "granite"}, 376, 116, "granite"},
        {K::Rqd, {"h", "1", "2", "55"}, 128, 0, ""},
        {K::Geochem, {"h", "1", "2", "S-1"}, 632, 112, "S-1"},
        {K::Alteration, {"h", "1", "2", "silica"}, 376, 112, "silica"},
        {K::Mineralization, {"h", "1", "2", "pyrite"}, 376, 112, "pyrite"},
        {K::Structure, {"h", "1", "2", "fault"}, 352, 88, "fault"},
    };
    for (const Case& c : cases) {
        WrapperIntervalCard card(folder.path(), c.kind);
        RowsReader reader({c.row});
        std::string log;
        ASSERT_EQ(card.readTable(reader, true, log), 1);
        const auto bytes = fileBytes(card.recordPath());
        ASSERT_EQ(bytes.size(), c.size);
        EXPECT_EQ(getText(bytes.data(), 0, 32), "H");
        // The structure record is 24 bytes shorter ahead of its interval: From is at 56 and not
        // 80, the text at 88 and not 112, and the size is 352 and not 376. To follows From by 8
        // bytes in each kind.
        const std::size_t first = c.kind == K::Structure ? 56 : 80;
        EXPECT_EQ(getDouble(bytes.data(), first), 1.0);
        EXPECT_EQ(getDouble(bytes.data(), first + 8), 2.0);
        if (c.textOffset) {
            EXPECT_EQ(getText(bytes.data(), c.textOffset, 32), c.text);
        }
        // The geology code comes before the text in the row but is stored in the last four bytes
        // of the 376-byte record, at 372.
        if (c.kind == K::Geology) {
            EXPECT_EQ(getInt32(bytes.data(), 372), 7);
        }
        if (c.kind == K::Rqd) {
            EXPECT_EQ(getDouble(bytes.data(), 112), 55.0);
        }
    }
}

// An unreadable assay keeps its row and stores the missing value, while an unreadable From drops
// the row. An empty assay takes the default of its own field.
TEST(WrapperCards, AssaySlotsDefaultsAndLongTexts)
{
    ScratchFolder folder;
    WrapperAssayCard assays(folder.path());
    assays.setMissingValue(-1);
    // Slots are 8 bytes wide and start at offset 120. Slot 30 is at 120 + 8 * 30 = 360 and ends at
    // 368, the record size, so slot 31 would begin past the end of the record.
    assays.setExtraFields({"Au", "Cu", "Zn"}, {0.5, 0.25, 9}, {0, 30, 31});
    const std::string longName(40, 'k');
    RowsReader reader({{longName, "10", "20", "?", "", "3"}, {"dh1", "?", "20", "1", "1", "1"}});
    std::string log;
    ASSERT_EQ(assays.readTable(reader, true, log), 1);
    const auto bytes = fileBytes(assays.recordPath());
    ASSERT_EQ(bytes.size(), 368u);
    // The name field has 32 bytes and one is kept for the terminator, so 31 of the 40 letters
    // remain.
    EXPECT_EQ(getText(bytes.data(), 0, 32), std::string(31, 'K'));
    EXPECT_EQ(getDouble(bytes.data(), 120), -1.0);          // unreadable: the missing value
    EXPECT_EQ(getDouble(bytes.data(), 120 + 8 * 30), 0.25); // empty: the default
    EXPECT_NE(log.find("was cut"), std::string::npos);
    EXPECT_NE(log.find("\"Zn\""), std::string::npos);  // slot 31 left out
    EXPECT_NE(log.find("DH1"), std::string::npos);     // unreadable From drops the row
}

// The texts of the interval and structure cards are cut as hole names are:
// before a UTF-8 character that does not fit whole, by bytes in a text that
// is not UTF-8 (Latin-1), never leaving a byte that is no character.
TEST(WrapperCards, LongTextsAreCutBeforeTheCharacterThatDoesNotFit)
{
    using K = WrapperIntervalCard::Kind;
    // The width includes the terminator, so a field of 32 holds 31 bytes of text. The position in
    // the row is 4 for geology because its code comes first, and 3 for the other kinds.
    const struct {
        K kind;
        std::size_t offset, width;
        std::size_t field; // the text's place in the row
    } cards[] = {{K::Geology, 116, 256, 4}, {K::Geochem, 112, 32, 3}, {K::Alteration, 112, 264, 3},
                 {K::Mineralization, 112, 264, 3}, {K::Structure, 88, 264, 3}};
    for (const auto& c : cards) {
        // With a width of 32 this is 30 letters, and both texts are 32 bytes long, one too many.
        // The UTF-8 character needs bytes 31 and 32, so 30 bytes are stored; in the Latin-1 text
        // byte 31 is a whole character, so 31 are. The literal after \xE9 is split because the "e"
        // would otherwise be read as part of the hex escape.
        const std::string fits(c.width - 2, 'x');
        // One byte short of the field: the two-byte character is left out
        // whole; the same byte in Latin-1 is a character of its own.
        const std::pair<std::string, std::string> texts[] = {{fits + "\xC3\xA9", fits},
                                                             {fits + "\xE9" "e", fits + "\xE9"}};
        for (const auto& [text, stored] : texts) {
            SCOPED_TRACE("card " + std::to_string(static_cast<int>(c.kind)) + ", " + std::to_string(text.size()) +
                         " bytes");
            ScratchFolder folder;
            WrapperIntervalCard card(folder.path(), c.kind);
            std::vector<std::string> row{"DH1", "0", "10", "1", "1"};
            // Cuts the row to end at the text's position, so that for the kinds other than geology
            // the text replaces the "1" in the fourth place.
            row.resize(c.field + 1);
            row[c.field] = text;
            RowsReader reader({row});
            std::string log;
            ASSERT_EQ(card.readTable(reader, true, log), 1) << log;
            const auto bytes = fileBytes(card.recordPath());
            ASSERT_EQ(bytes.size(), card.recordSize());
            EXPECT_EQ(getText(bytes.data(), c.offset, c.width), stored);
            EXPECT_NE(log.find("is longer than the " + std::to_string(c.width - 1) +
                               " bytes it is stored in and was cut (line 1).\n"),
                      std::string::npos)
                << log;
        }
    }
}

// Long descriptions may fill every row of a table, and a field whose slot
// lies outside the record is left out of every row: each is told once for
// the read, with how many rows it cost and the first of them, never a log
// line a row.
TEST(WrapperCards, CutTextsAndFieldsLeftOutAreToldOnceWithTheirCount)
{
    using K = WrapperIntervalCard::Kind;
    // With a digit added, each long text has 301 bytes against the 255 that fit. The digit tells
    // the rows apart, so the log shows which one was reported as the first.
    const std::string longText(300, 'q');
    const struct {
        const char* what;
        std::vector<std::string> texts; // the rows' rock texts
        std::string told;               // "": nothing
    } cases[] = {
        {"none cut", {"SCHIST", "GRANITE"}, ""},
        {"one cut", {"SCHIST", longText + "1"},
         "Warning, the text \"" + longText + "1\" of the Lithology table is longer than the 255 bytes it is stored "
                                             "in and was cut (line 2).\n"},
        {"every row cut", {longText + "1", longText + "2", "SCHIST", longText + "3"},
         "Warning, 3 texts of the Lithology table are longer than the 255 bytes they are stored in and were cut, the "
         "first \"" + longText + "1\" (line 1).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        WrapperIntervalCard card(folder.path(), K::Geology);
        std::vector<std::vector<std::string>> rows;
        for (std::size_t r = 0; r < c.texts.size(); ++r)
            rows.push_back({"DH1", std::to_string(r * 10), std::to_string(r * 10 + 10), "1", c.texts[r]});
        RowsReader reader(rows);
        std::string log;
        ASSERT_EQ(card.readTable(reader, true, log), static_cast<int>(rows.size())) << log;
        // The whole log is compared, so a second line for another cut row would fail. The message
        // quotes the text uncut, and lines are counted from 1.
        EXPECT_EQ(log, c.told);
    }
    ScratchFolder folder;
    WrapperAssayCard assays(folder.path());
    assays.setExtraFields({"Au", "Zn"}, {0.5, 9}, {0, 31});
    RowsReader reader({{"DH1", "0", "10", "1", "2"}, {"DH1", "10", "20", "1", "2"}, {"DH1", "20", "30", "1", "2"}});
    std::string log;
    ASSERT_EQ(assays.readTable(reader, true, log), 3);
    EXPECT_EQ(log, "Warning, the field \"Zn\" of the Assays table has slot 31, outside 0-30, and was left out of its 3 "
                   "rows.\n");
}

// Captions match without regard to case or outer spaces, but inner spaces count: "AU" finds "Au ",
// while "Pb" does not find "P b". The call returns the captions it could not match, and an empty
// result means success.
TEST(WrapperCards, CaptionMatching)
{
    ScratchFolder folder;
    WrapperAssayCard assays(folder.path());
    assays.setDatabaseFields({{"Au ", 0, 1, 0}, {"CU", 1, 2, 0}, {"P b", 2, 3, 0}});
    EXPECT_EQ(assays.matchExtraFields({"AU", " cu", "Pb"}, {0, 1, 2}, {0, 0, 0}), std::vector<std::string>{"Pb"});
    EXPECT_EQ(assays.extraFields().size(), 3u); // unchanged
    EXPECT_EQ(assays.matchExtraFields({"AU", "cu", "AG"}, {0, 1, 2}, {0, 0, 0}), std::vector<std::string>{"AG"});
    ASSERT_TRUE(assays.matchExtraFields({"AU", "cu"}, {4, 5}, {1, 2}).empty());
    ASSERT_EQ(assays.extraFields().size(), 2u);
    EXPECT_EQ(assays.extraFields()[1].sourcePosition, 2);
    // The slot comes from the second argument, so "cu" gets 5. Its generic name is still Assay2:
    // the number in it does not follow the slot.
    EXPECT_EQ(assays.extraFields()[1].slot, 5);
    EXPECT_EQ(assays.sourceFieldNames(true).back(), "Assay2");
    EXPECT_EQ(assays.sourceFieldNames(false).back(), "cu");
}

// Before anything is written, the count is 0 and opening for reading fails without an exception.
TEST(WrapperCards, RecordFileOperations)
{
    ScratchFolder folder;
    WrapperSurveyCard surveys(folder.path());
    EXPECT_EQ(surveys.recordCount(), 0);
    EXPECT_FALSE(surveys.openRecordFile(true));
    surveys.removeRecordFile(); // a missing file is no error
    surveys.setTempName("InitialSurvey");
    EXPECT_EQ(surveys.recordPath().filename().string().rfind("InitialSurvey_", 0), 0u);
    // The placeholder takes index 0, so the first real record is number 1 and the count is 2 after
    // one write. This leaves 0 free to end a chain of links.
    ASSERT_TRUE(surveys.emptyWithPlaceholder());
    surveys.setHoleName("DH9");
    surveys.setLink(surveys.layout().next, 7);
    ASSERT_TRUE(surveys.writeCurrent());
    EXPECT_EQ(surveys.recordCount(), 2);
    ASSERT_TRUE(surveys.seekRecord(1));
    ASSERT_NE(surveys.readNext(), nullptr);
    EXPECT_EQ(surveys.holeName(), "DH9");
    EXPECT_EQ(surveys.link(surveys.layout().next), 7);
    // After a read the index is that of the record to be read next: record 1 was read, so it is 2,
    // which is also the count, and the next read gives null.
    EXPECT_EQ(surveys.currentIndex(), 2);
    EXPECT_EQ(surveys.readNext(), nullptr);
    surveys.removeRecordFile();
    EXPECT_FALSE(std::filesystem::exists(surveys.recordPath()));
}

// The records go out in blocks: a full disk refuses them at a write or only
// when the table is closed. Either way the file and the system's reason are
// told, and the file keeps its whole records, without the part of the next
// the disk took, the read stopped at the first row lost.
TEST(WrapperCards, WriteFailureIsReportedWithTheFileAndTheReason)
{
    // Twenty rows need 2720 bytes and stay buffered until the close; 3000 rows need 408000 and
    // reach the disk while rows are still being read. Both must end in the same state.
    const struct {
        const char* when;
        std::size_t rows;
    } cases[] = {{"at the close", 20}, {"at a write", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        ScratchFolder folder;
        RecordingPrompts prompts;
        WrapperDrillHole collars(folder.path());
        std::vector<std::vector<std::string>> rows(c.rows, {"", "dh", "1", "1", "1", "1", "1", "1"});
        RowsReader reader(rows);
        std::string log;
        int result = 0;
        {
            // Room for three records of 136 bytes and 10 bytes of a fourth, 418 in all. The file
            // must be cut back to 408, or its size would no longer be a whole number of records.
            quarrix_test::FileSizeLimit limit(136 * 3 + 10);
            result = collars.readTable(reader, true, log);
        }
        // The result is the number of records kept, even though the write failed. A caller has to
        // ask stopped() or inError() to tell this from a complete read.
        EXPECT_EQ(result, 3);
        EXPECT_EQ(std::filesystem::file_size(collars.recordPath()), 136u * 3);
        EXPECT_EQ(collars.recordCount(), 3);
        ASSERT_TRUE(collars.stopped());
        EXPECT_EQ(collars.stopped()->stored, 3);
        EXPECT_EQ(collars.stopped()->line, 4);
        EXPECT_TRUE(collars.inError());
        ASSERT_EQ(prompts.texts.size(), 1u);
        EXPECT_EQ(prompts.texts[0],
                  "Unable to write the temporary file " + collars.recordPath().string() + ": File too large.");
        EXPECT_EQ(collars.errorText(), prompts.texts[0]);
    }
}

namespace {
// Collects the cells of a row in current until writeLine() moves them to lines and leaves current
// empty for the next row. Cells put after the last writeLine() never reach lines.
class LineWriter : public FlatFileWriter {
public:
    void writeLine() override { lines.push_back(std::exchange(current, {})); }
    // std::to_string writes six decimals, which is why a depth of 30 is expected as "30.000000".
    void putDouble(double value) override { current.push_back(std::to_string(value)); }
    void putLong(long value) override { current.push_back(std::to_string(value)); }
    // The text is copied into a string, so the caller may reuse its buffer, but it must not pass
    // null.
    void putString(const char* text) override { current.push_back(text); }
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> current;
};
} // namespace

// A hole's records are found by following links and not by their place in the file. The links here
// run 1, 2, 3 and then 0, which ends the chain.
TEST(WrapperCards, WriteRecordAndHoleChain)
{
    ScratchFolder folder;
    WrapperSurveyCard surveys(folder.path());
    ASSERT_TRUE(surveys.emptyWithPlaceholder());
    for (int i = 1; i <= 3; ++i) {
        surveys.clearRecord();
        surveys.setHoleName("STORED");
        putDouble(surveys.currentRecord(), records::survey::depth, i * 10.0);
        surveys.currentRecord()[records::survey::interpolated] = i == 3 ? 1 : 0;
        surveys.setLink(surveys.layout().next, i == 3 ? 0 : i + 1);
        ASSERT_TRUE(surveys.writeCurrent());
    }
    LineWriter writer;
    // Starts at record 1, past the placeholder. The first cell is the name passed in and not the
    // "STORED" held in the records.
    surveys.writeHoleChain("GIVEN", writer, 1);
    ASSERT_EQ(writer.lines.size(), 3u);
    EXPECT_EQ(writer.lines[0][0], "GIVEN");
    EXPECT_EQ(writer.lines[2][3], "30.000000");
    EXPECT_EQ(writer.lines[0].back(), "Measured");
    EXPECT_EQ(writer.lines[2].back(), "Interpolated");
    // A row must have as many cells as there are output columns, or headings and values would
    // drift apart.
    EXPECT_EQ(writer.lines[0].size(), surveys.outputColumns().size());
}

TEST(WrapperCards, ViewerColumnsAndAMissingDatabase)
{
    ScratchFolder folder;
    WrapperAssayCard assays(folder.path());
    assays.setExtraFields({"Au", "Cu"}, {0, 0}, {0, 1});
    const auto viewer = assays.makeViewer();
    EXPECT_EQ(viewer->title(), "Assays");
    // Nine fixed columns, then one for each extra field.
    EXPECT_EQ(viewer->columnCount(), 9 + 2);

    std::string log;
    // A database that does not exist gives 0 and not the -1 of a cancelled read; the log, which
    // names the table, is what tells it from an empty one.
    EXPECT_EQ(assays.readFromBorevault((folder.path() / "none.mdb").string(), true, log), 0);
    EXPECT_NE(log.find("Assays"), std::string::npos);
    EXPECT_EQ(assays.recordCount(), 0);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableFixtures.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/ZipPackage.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

using namespace platform::tables;
using table_fixtures::ScratchDir;

namespace {

std::map<std::string, std::string> partsOf(const std::filesystem::path& path)
{
    // Parts are keyed by name, so two packages compare equal when their parts hold the same bytes,
    // whatever the order in the archive.
    std::map<std::string, std::string> out;
    for (auto& [name, bytes] : readZip(path))
        out[name] = bytes;
    return out;
}

std::filesystem::path handMadeWorkbook(const ScratchDir& dir)
{
    // The package is written anew in each test's own folder, so a test may change it freely.
    const auto path = dir.file("hand.xlsx");
    writeZip(path, table_fixtures::handMadeWorkbookParts());
    return path;
}

std::vector<std::string> fieldNames(const Table& table)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < table.fieldCount(); ++i)
        out.push_back(table.fieldName(i));
    return out;
}

} // namespace

TEST(XlsxWorkbookTest, cellsOfEveryKindReadAsTheWorkbookHoldsThem)
{
    ScratchDir dir("xlsx-read");
    auto file = openTableFile(handMadeWorkbook(dir));
    // Worksheets come first in the workbook's order, then the names. A name that belongs to a
    // worksheet is listed behind that worksheet's own, as "Other$Local".
    EXPECT_EQ(file->tableNames(), (std::vector<std::string>{"Assays$", "Other$", "Top", "Other$Local"}));
    auto table = file->openTable("Assays$");
    // C1 holds no title, so the third field is named by its column, "F3".
    EXPECT_EQ(fieldNames(*table), (std::vector<std::string>{"Hole", "Au", "F3", "Sampled", "Ok", "Note"}));
    // The empty row 5 after the records is not one.
    ASSERT_EQ(table->rowCount(), 2u);

    // Record 0 is the worksheet's row 2, since row 1 gave the titles.
    const TableValue& hole = table->value(0, 0);
    EXPECT_EQ(hole.kind, ValueKind::Text);
    EXPECT_EQ(hole.text, "DD-01 "); // rich text runs joined, the phonetic run left out
    EXPECT_EQ(table->value(0, 1).kind, ValueKind::Double);
    EXPECT_EQ(table->value(0, 1).number, 2.5);
    // A format whose only letters are quoted shows a number, not a date.
    EXPECT_EQ(table->value(0, 2).kind, ValueKind::Double);
    // Style 1 leads to the built-in date format 14. The value stays a day count, and its .5 is
    // noon.
    EXPECT_EQ(table->value(0, 3).kind, ValueKind::Date);
    EXPECT_EQ(table->value(0, 3).number, 45292.5);
    EXPECT_EQ(table->value(0, 4).kind, ValueKind::Boolean);
    EXPECT_EQ(table->value(0, 4).integer, 1);
    // The escape _x000D_ in the shared string has become a real carriage return.
    EXPECT_EQ(table->value(0, 5).text, "Line\rTwo");
    EXPECT_EQ(table->value(1, 0).text, "DD-02");     // inline string
    EXPECT_EQ(table->value(1, 1).number, 5.0);       // a formula's cached value
    EXPECT_TRUE(table->value(1, 3).isNull());        // formatted but empty
    EXPECT_EQ(table->value(1, 4).integer, 0);
    EXPECT_EQ(table->value(1, 5).kind, ValueKind::Error);
    // A field far past the last one reads as null and does not throw.
    EXPECT_TRUE(table->value(1, 99).isNull());
    EXPECT_EQ(table->findField("au"), 1);
    EXPECT_EQ(table->findField("Grade"), -1);
}

TEST(XlsxWorkbookTest, sourcesNameWorksheetsRangesAndNames)
{
    ScratchDir dir("xlsx-sources");
    auto file = openTableFile(handMadeWorkbook(dir));
    // Each source is written another way: a worksheet in another letter case, with and without its
    // $, a range with and without a worksheet, a workbook-level name, and a worksheet-level one.
    // The row counts leave out the title row, so A1:B2 gives 1 and $A$1:$B$3 gives 2.
    const struct {
        const char* source;
        std::vector<std::string> fields;
        std::size_t rows;
    } cases[] = {
        {"assays$", {"Hole", "Au", "F3", "Sampled", "Ok", "Note"}, 2},
        {"Other$", {"Kept"}, 1},
        {"Assays$A1:B2", {"Hole", "Au"}, 1},
        {"$A$1:$B$3", {"Hole", "Au"}, 2}, // a range of the first worksheet
        {"Top", {"Hole", "Au"}, 2},
        {"Other$Local", {"Kept"}, 1},
        {"Other", {"Kept"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        auto table = file->openTable(c.source);
        EXPECT_EQ(fieldNames(*table), c.fields);
        EXPECT_EQ(table->rowCount(), c.rows);
    }
    // "Local" exists but belongs to the worksheet "Other", so by itself it must not be found; the
    // case above reaches it as "Other$Local".
    for (const char* missing : {"Missing$", "Nowhere", "Local"}) {
        try {
            file->openTable(missing);
            ADD_FAILURE() << missing;
        } catch (const TableError& e) {
            EXPECT_EQ(e.code(), TableError::kNoTable) << missing;
        }
    }
}

TEST(XlsxWorkbookTest, damagedAndTruncatedWorkbooksFailWithTheirReason)
{
    ScratchDir dir("xlsx-damaged");
    const auto good = handMadeWorkbook(dir);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const auto truncated = dir.file("truncated.xlsx");
    // A zip archive keeps its directory at the end, so the first half alone has lost the list of
    // its parts.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    EXPECT_THROW(openTableFile(truncated), TableError);

    const auto notZip = dir.file("text.xlsx");
    std::ofstream(notZip) << "Hole,Au\n";
    EXPECT_THROW(openTableFile(notZip), TableError);

    EXPECT_THROW(openTableFile(dir.file("absent.xlsx")), TableError);

    // A worksheet whose XML breaks off fails when it is read.
    auto parts = table_fixtures::handMadeWorkbookParts();
    // The last 40 bytes are the two closing tags (24), the empty row 5 (12) and 4 bytes of row 3's
    // closing tag, so the XML stops in the middle of a tag.
    for (auto& [name, part] : parts)
        if (name == "xl/worksheets/sheet1.xml")
            part.resize(part.size() - 40);
    const auto brokenSheet = dir.file("broken.xlsx");
    writeZip(brokenSheet, parts);
    // The open stands outside the try block because it must succeed: the damage may only show when
    // that worksheet is asked for.
    auto file = openTableFile(brokenSheet);
    try {
        file->openTable("Assays$");
        ADD_FAILURE();
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
    // The damage stays with its own worksheet; the other one still reads from the same open file.
    EXPECT_EQ(file->openTable("Other$")->rowCount(), 1u);
}

// A package without its content types opened, and then failed when a sheet
// was added; one whose calculation chain names the content types lost them
// on saving.
TEST(XlsxWorkbookTest, aMissingOrMisnamedRequiredPartIsRefusedAtOpenOrWrittenAnew)
{
    ScratchDir dir("xlsx-parts");
    auto parts = table_fixtures::handMadeWorkbookParts();
    std::erase_if(parts, [](const auto& part) { return part.first == "[Content_Types].xml"; });
    const auto noTypes = dir.file("no-types.xlsx");
    writeZip(noTypes, parts);
    try {
        openTableFile(noTypes);
        ADD_FAILURE() << "opened";
    } catch (const TableError& e) {
        // The message has to name the part, so that the user learns what the package lacks.
        EXPECT_NE(std::string(e.what()).find("[Content_Types].xml: the part is missing"), std::string::npos)
            << e.what();
    }

    parts = table_fixtures::handMadeWorkbookParts();
    for (auto& [name, part] : parts)
        if (name == "xl/_rels/workbook.xml.rels") {
            // The calculation chain's relationship now points at the content types. Replacing
            // "Assays" removes the chain, and a writer that simply deleted the relationship's
            // target would delete the part every package needs.
            const std::string chain = "Target=\"calcChain.xml\"";
            // The replacement below needs the text to be there; if the fixture changes, the test
            // stops here with a clear reason.
            ASSERT_NE(part.find(chain), std::string::npos);
            part.replace(part.find(chain), chain.size(), "Target=\"/[Content_Types].xml\"");
        }
    const auto misnamed = dir.file("misnamed.xlsx");
    writeZip(misnamed, parts);
    {
        // The block closes the workbook before the saved package is read back.
        auto file = openTableFile(misnamed);
        file->dropTable("Assays");
        file->createTable("Assays", {{"X", ColumnType::Double}});
        file->save();
    }
    const auto after = partsOf(misnamed);
    ASSERT_EQ(after.count("[Content_Types].xml"), 1u);
    // Being present is not enough: the part must still list the new worksheet.
    EXPECT_NE(after.at("[Content_Types].xml").find("sheet1.xml"), std::string::npos);
    EXPECT_EQ(openTableFile(misnamed)->tableNames().front(), "Assays$");
}

TEST(XlsxWorkbookTest, aNewWorksheetLeavesEveryOtherPartAsItWas)
{
    ScratchDir dir("xlsx-new");
    const auto path = handMadeWorkbook(dir);
    const auto before = partsOf(path);
    {
        auto file = openTableFile(path);
        // A worksheet that does not exist cannot be dropped, and the failed try must not hinder
        // the creation that follows.
        EXPECT_THROW(file->dropTable("New"), TableError);
        file->createTable("New", {{"Name", ColumnType::Text}, {"N", ColumnType::Integer}, {"V", ColumnType::Double}});
        auto table = file->openTable("New");
        // The markup characters have to be escaped in the XML, and 2.6 goes into an integer field,
        // where it is expected back as 3.
        table->appendRow({TableValue::ofText("a & <b>"), TableValue::ofDouble(2.6), TableValue::ofDouble(0.1)});
        // The text "12" is taken by a number field because it reads as a number, and the integer
        // -3 by a field of doubles.
        table->appendRow({TableValue::null(), TableValue::ofText("12"), TableValue::ofInteger(ValueKind::Int32, -3)});
        // The text tries the escapes: a leading blank that XML readers may drop, characters that
        // look like an escape for "A" but are meant literally, and a control character XML 1.0
        // does not allow.
        table->appendRow({TableValue::ofText(" _x0041_ \x01"), TableValue::null(), TableValue::null()});
        EXPECT_TRUE(file->modified());
        file->save();
    }
    const auto after = partsOf(path);
    // These parts must keep their very bytes. As sharedStrings.xml is among them, the new
    // worksheet's texts cannot be added to the shared strings.
    for (const char* unchanged : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml",
                                  "xl/styles.xml", "xl/calcChain.xml", "_rels/.rels"})
        EXPECT_EQ(after.at(unchanged), before.at(unchanged)) << unchanged;
    EXPECT_EQ(after.count("xl/worksheets/sheet3.xml"), 1u);
    // The new sheet id is one above the highest in use, 4, and the relationship follows rId5.
    // Counting the worksheets instead would have given 3.
    EXPECT_NE(after.at("xl/workbook.xml").find("<sheet name=\"New\" sheetId=\"5\" r:id=\"rId6\"/>"), std::string::npos)
        << after.at("xl/workbook.xml");
    EXPECT_NE(after.at("xl/workbook.xml").find("activeTab=\"1\""), std::string::npos);

    // The file is opened again so that the values come from the disk and not from the table that
    // was just filled.
    auto file = openTableFile(path);
    auto table = file->openTable("New$");
    EXPECT_EQ(fieldNames(*table), (std::vector<std::string>{"Name", "N", "V"}));
    ASSERT_EQ(table->rowCount(), 3u);
    EXPECT_EQ(table->value(0, 0).text, "a & <b>");
    EXPECT_EQ(table->value(0, 1).number, 3.0); // rounded into the integer field
    EXPECT_EQ(table->value(0, 2).number, 0.1);
    EXPECT_TRUE(table->value(1, 0).isNull());
    EXPECT_EQ(table->value(1, 1).number, 12.0);
    EXPECT_EQ(table->value(1, 2).number, -3.0);
    EXPECT_EQ(table->value(2, 0).text, " _x0041_ \x01"); // escapes survive as text
    EXPECT_EQ(file->openTable("Assays$")->rowCount(), 2u);
}

TEST(XlsxWorkbookTest, aReplacedWorksheetKeepsItsPlaceAndDroppingOneRenumbersTheRest)
{
    ScratchDir dir("xlsx-replace");
    const auto path = handMadeWorkbook(dir);
    const auto before = partsOf(path);
    {
        auto file = openTableFile(path);
        // Both steps happen before a single save, which is what lets the new worksheet take the
        // place of the old one at the front of the list.
        file->dropTable("Assays");
        file->createTable("Assays", {{"X", ColumnType::Double}});
        file->openTable("Assays")->appendRow({TableValue::ofDouble(1.5)});
        file->save();
    }
    auto after = partsOf(path);
    // Replacing one worksheet must not touch the other's bytes.
    EXPECT_EQ(after.at("xl/worksheets/sheet2.xml"), before.at("xl/worksheets/sheet2.xml"));
    EXPECT_EQ(after.count("xl/calcChain.xml"), 0u); // its formulas are gone
    // The chain must go from the workbook's relationships too, or they would point at a missing
    // part.
    EXPECT_EQ(after.at("xl/workbook.xml").find("calcChain"), std::string::npos);
    auto file = openTableFile(path);
    EXPECT_EQ(file->tableNames().front(), "Assays$");
    EXPECT_EQ(file->openTable("Assays$")->value(0, 0).number, 1.5);

    // This drop is not followed by a creation, so the worksheet is really gone and those behind it
    // move up.
    file->dropTable("Assays$");
    file->save();
    after = partsOf(path);
    EXPECT_EQ(after.count("xl/worksheets/sheet1.xml"), 0u);
    const std::string& workbook = after.at("xl/workbook.xml");
    EXPECT_EQ(workbook.find("Top"), std::string::npos) << workbook; // its worksheet is gone
    // "Other" was worksheet 1 and is now worksheet 0. The name that belongs to it and the active
    // tab both refer to it by position, so both must be lowered by one.
    EXPECT_NE(workbook.find("localSheetId=\"0\""), std::string::npos) << workbook;
    EXPECT_NE(workbook.find("activeTab=\"0\""), std::string::npos) << workbook;
    EXPECT_EQ(after.at("[Content_Types].xml").find("sheet1.xml"), std::string::npos);
    // The file must open again after the removal, with the worksheet-level name still tied to
    // "Other".
    EXPECT_EQ(openTableFile(path)->tableNames(), (std::vector<std::string>{"Other$", "Other$Local"}));
}

TEST(XlsxWorkbookTest, valuesThatDoNotFitAndBadNamesAreRefused)
{
    ScratchDir dir("xlsx-refused");
    const auto path = dir.file("empty.xlsx");
    writeEmptyWorkbook(path);
    auto file = openTableFile(path);
    EXPECT_EQ(file->tableNames(), (std::vector<std::string>{"Sheet1$"}));
    EXPECT_EQ(file->openTable("Sheet1$")->rowCount(), 0u);

    // The names fail for a slash, for being empty, for brackets, for quotes around them and for
    // length: the last has 35 characters, and Excel allows 31.
    for (const char* bad : {"a/b", "", "[x]", "'quoted'", "a-name-longer-than-thirty-one-chars"})
        EXPECT_THROW(file->createTable(bad, {{"A", ColumnType::Text}}), TableError) << bad;
    // A name already taken is refused; replacing a worksheet needs a drop first.
    EXPECT_THROW(file->createTable("Sheet1", {{"A", ColumnType::Text}}), TableError);

    file->createTable("T", {{"A", ColumnType::Text}, {"B", ColumnType::Double}});
    auto table = file->openTable("T");
    // Each row has one value that cannot be stored: a text of 32768 characters, one more than an
    // Excel cell holds; "2,5", whose comma keeps it from being a number; and an infinity, which a
    // cell cannot show. The code tells a limit from a wrong type.
    const struct {
        std::vector<TableValue> row;
        std::uint32_t code;
    } refused[] = {
        {{TableValue::ofText(std::string(32768, 'x')), TableValue::null()}, TableError::kLimit},
        {{TableValue::null(), TableValue::ofText("2,5")}, TableError::kTypeMismatch},
        {{TableValue::null(), TableValue::ofDouble(1.0 / 0.0)}, TableError::kLimit},
    };
    for (const auto& r : refused) {
        try {
            table->appendRow(r.row);
            ADD_FAILURE();
        } catch (const TableError& e) {
            EXPECT_EQ(e.code(), r.code) << e.what();
        }
    }
    // A refused row leaves nothing behind, not even the values that came before the bad one.
    EXPECT_EQ(table->rowCount(), 0u);
}

TEST(XlsxWorkbookTest, aFailedSaveLeavesTheWorkbookAsItWas)
{
    ScratchDir dir("xlsx-full");
    const auto path = handMadeWorkbook(dir);
    const auto before = partsOf(path);
    auto file = openTableFile(path);
    file->createTable("Big", {{"A", ColumnType::Text}});
    auto table = file->openTable("Big");
    // Text that does not compress, so the archive outgrows the limit.
    std::uint32_t seed = 1;
    // 2000 rows of 40 letters make 80,000 letters. A random letter carries about 4.7 bits, so even
    // packed well they need some 47,000 bytes, far above the 8192 allowed below.
    for (int r = 0; r < 2000; ++r) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            // The unsigned product wraps around at 32 bits, which is defined, so each run makes
            // the same text. The letter is taken from the upper bits because the low bits of such
            // a generator repeat quickly.
            seed = seed * 1103515245 + 12345;
            text.push_back(static_cast<char>('a' + (seed >> 16) % 26));
        }
        table->appendRow({TableValue::ofText(text)});
    }
    {
        // The limit covers the save alone; the block ends its life before the package is read
        // back.
        table_fixtures::FileSizeLimit limit(8192);
        EXPECT_THROW(file->save(), TableError);
    }
    // Every part is compared with its state before the save, so a half-written package would show
    // here.
    EXPECT_EQ(partsOf(path), before);
    // The workbook is the only entry in its folder, so the failed save has left no temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
}

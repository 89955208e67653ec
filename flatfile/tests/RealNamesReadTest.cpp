// SPDX-License-Identifier: GPL-3.0-or-later
// Names of real places in every language, three a language, in UTF-8 files
// with and without a byte-order mark and in code page 1252 where it holds
// them, read through the fixed-width and the delimited readers: each row's
// name and numbers as the file holds them, columns counted in characters.
#include "flatfile/ColFileReader.h"
#include "flatfile/CsvFileReader.h"
#include "flatfile/FlatFileTextParts.h"
#include "flatfile/GeoUserFlatFile.h"

#include "RealNames.h"
#include "TestFiles.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

enum class Encoding { Utf8, Utf8Marked, CodePage };

const char* named(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? "UTF-8" : encoding == Encoding::Utf8Marked ? "UTF-8 with a mark" : "1252";
}

// Whether code page 1252 holds every name.
bool codePageHolds(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        std::size_t lost = 0;
        platform::utf8ToCp1252(name, &lost);
        if (lost > 0)
            return false;
    }
    return true;
}

struct Row {
    std::string name;
    double x = 0.0;
    double dip = 0.0;
    std::string tag;
};

// The rows of a file: each name with "-k", its X 1000.25 + k, its dip
// -60.5 and its tag "Norte".
std::vector<Row> rowsOf(const std::vector<std::string>& names)
{
    std::vector<Row> rows;
    for (std::size_t k = 0; k < names.size(); ++k)
        rows.push_back({names[k] + "-" + std::to_string(k + 1), 1000.25 + static_cast<double>(k), -60.5, "Norte"});
    return rows;
}

// The text of rows in an encoding: fixed width as "%-20s %10.2f %10.2f %s"
// writes it, the name padded by characters as an editor pads it, or
// delimited by commas.
std::string fileOf(const std::vector<Row>& rows, Encoding encoding, bool fixed)
{
    std::string text = encoding == Encoding::Utf8Marked ? real_names::kMark : std::string();
    for (const Row& row : rows) {
        char numbers[64];
        if (fixed) {
            std::snprintf(numbers, sizeof numbers, " %10.2f %10.2f ", row.x, row.dip);
            text += real_names::padded(row.name, 20) + numbers + row.tag + "\n";
        } else {
            std::snprintf(numbers, sizeof numbers, ",%.2f,%.2f,", row.x, row.dip);
            text += row.name + numbers + row.tag + "\n";
        }
    }
    return encoding == Encoding::CodePage ? platform::utf8ToCp1252(text) : text;
}

const long kPositions[] = {1, 22, 33, 44};
const long kWidths[] = {20, 10, 10, 6};

std::string trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows read back, and the words of the read.
std::vector<Row> readBack(const std::string& path, bool fixed, std::string& told)
{
    std::vector<Row> rows;
    if (fixed) {
        ColFileReader reader(path.c_str(), kPositions, kWidths, 4);
        while (reader.readLine()) {
            Row row;
            row.name = trimmed(reader.getString());
            row.x = reader.getDouble(-1.0);
            row.dip = reader.getDouble(-1.0);
            row.tag = trimmed(reader.getString());
            rows.push_back(row);
        }
        told = reader.strayBytes()->text("holes.dat");
    } else {
        CsvFileReader reader(path.c_str(), ',');
        while (reader.readLine()) {
            Row row;
            row.name = reader.getString();
            row.x = reader.getDouble(-1.0);
            row.dip = reader.getDouble(-1.0);
            row.tag = reader.getString();
            rows.push_back(row);
        }
        told = reader.strayBytes()->text("holes.dat");
    }
    return rows;
}

void expectRows(const std::vector<Row>& read, const std::vector<Row>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        SCOPED_TRACE(written[k].name);
        EXPECT_EQ(read[k].name, written[k].name);
        EXPECT_EQ(read[k].x, written[k].x);
        EXPECT_EQ(read[k].dip, written[k].dip);
        EXPECT_EQ(read[k].tag, written[k].tag);
    }
}

const char* const kReadTwoWays = "as code page 1252 and as UTF-8 alike";
const char* const kGuessed = "as UTF-8 and as code page 1252 alike";

} // namespace

// Each language alone, and every language in one file (mixed lines): the
// names and numbers as written, in fixed columns and delimited. A file of
// UTF-8 is never read as code page 1252; one with a mark, or in the code
// page, reads without a word; a UTF-8 file without one may say that a line
// read as UTF-8 would have read otherwise in the code page, naming it.
TEST(RealNamesRead, EveryLanguageReadsAsWrittenThroughEveryTextReader)
{
    TempFolder temp;
    std::vector<real_names::Language> sets = real_names::languages();
    sets.push_back({"every language", real_names::allNames(), false});
    for (const real_names::Language& set : sets) {
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Utf8Marked, Encoding::CodePage}) {
            if (encoding == Encoding::CodePage && !codePageHolds(set.names))
                continue;
            for (const bool fixed : {true, false}) {
                SCOPED_TRACE(std::string(set.language) + ", " + named(encoding) + (fixed ? ", fixed" : ", delimited"));
                const std::vector<Row> rows = rowsOf(set.names);
                const std::string path = temp.file("holes.dat");
                writeAll(path, fileOf(rows, encoding, fixed));
                std::string told;
                expectRows(readBack(path, fixed, told), rows);
                EXPECT_EQ(told.find(kReadTwoWays), std::string::npos) << told;
                if (encoding != Encoding::Utf8 || !fixed) {
                    EXPECT_EQ(told, "");
                } else if (!told.empty()) {
                    EXPECT_NE(told.find(kGuessed), std::string::npos) << told;
                }
            }
        }
    }
}

// The case: a fixed-width file whose first hole is "Wałbrzych-1",
// written "%-20s %10.2f ...", reads every number whole; without a mark the
// read says which line it read as UTF-8 and what each reading gives; with
// one it says nothing. A Polish file with "Łódź" (0x81 in its bytes) reads
// all its names alike, and so does a Russian file with "Норильск".
TEST(RealNamesRead, AUtf8GuessThatWouldMoveAColumnIsTold)
{
    TempFolder temp;
    const std::string path = temp.file("holes.dat");
    const std::vector<Row> rows = rowsOf({"Wa\xC5\x82" "brzych"});
    writeAll(path, fileOf(rows, Encoding::Utf8, true));
    std::string told;
    expectRows(readBack(path, true, told), rows);
    EXPECT_EQ(told, "holes.dat holds a line whose bytes read as UTF-8 and as code page 1252 alike, their columns "
                    "falling elsewhere in each: read in UTF-8, as their letters are those of names; line 1 read "
                    "\"Wa\xC5\x82" "brzych-1\" | \"1000.25\" | \"-60.50\" | \"Norte\", where code page 1252 would "
                    "read \"Wa\xC3\x85\xE2\x80\x9A" "brzych-1\" | \"1000.2\" | \"-60.5\" | \"Norte\". Where the "
                    "file is code page 1252, check the values of such lines; a file saved as UTF-8 with a byte-order "
                    "mark is read as UTF-8 without this word.");
    writeAll(path, fileOf(rows, Encoding::Utf8Marked, true));
    expectRows(readBack(path, true, told), rows);
    EXPECT_EQ(told, "");
    for (const std::vector<std::string>& names :
         {std::vector<std::string>{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "Wa\xC5\x82" "brzych", "Be\xC5\x82" "chat\xC3\xB3w"},
          std::vector<std::string>{"\xD0\x9D\xD0\xBE\xD1\x80\xD0\xB8\xD0\xBB\xD1\x8C\xD1\x81\xD0\xBA",
                                   "\xD0\x9C\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9"}}) {
        const std::vector<Row> these = rowsOf(names);
        for (const bool fixed : {true, false}) {
            writeAll(path, fileOf(these, Encoding::Utf8, fixed));
            expectRows(readBack(path, fixed, told), these);
            // The first line only UTF-8 reads settles the others.
            EXPECT_EQ(told, "");
        }
    }
}

// A code page 1252 line with "Ã" before a symbol ("IRMÃ–1", whose bytes are
// the UTF-8 "IRMÖ1"): after a line only the code page reads it reads as the
// code page, its columns and numbers whole, told as a line read two ways;
// alone in its file it reads as UTF-8, and the read says what each reading
// gives. "ÉTÉ–1" and "CAFÉ" with a no-break space stay right. A UTF-8 file
// with a stray byte keeps its Polish names.
TEST(RealNamesRead, MixedLinesAreJudgedByTheFilesOtherLines)
{
    TempFolder temp;
    const std::string path = temp.file("holes.dat");
    std::string told;
    {
        const std::vector<Row> rows = rowsOf({"Zon\xC3\xA9", "IRM\xC3\x83\xE2\x80\x93", "\xC3\x89T\xC3\x89\xE2\x80\x93",
                                              "CAF\xC3\x89\xC2\xA0"});
        for (const bool fixed : {true, false}) {
            SCOPED_TRACE(fixed);
            writeAll(path, fileOf(rows, Encoding::CodePage, fixed));
            expectRows(readBack(path, fixed, told), rows);
            EXPECT_NE(told.find("holds 2 lines whose bytes read as code page 1252 and as UTF-8 alike: read in code "
                                "page 1252, as the file's lines before it are code page 1252 text; the first, line 2 "
                                "was read \"IRM\xC3\x83\xE2\x80\x93-2"),
                      std::string::npos)
                << told;
        }
    }
    {
        const std::vector<Row> rows = rowsOf({"IRM\xC3\x83\xE2\x80\x93"});
        writeAll(path, fileOf(rows, Encoding::CodePage, true));
        const std::vector<Row> read = readBack(path, true, told);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].name, "IRM\xC3\x96-1");
        // Its tag "Norte" reads "orte", told.
        EXPECT_EQ(read[0].tag, "orte");
        EXPECT_NE(told.find("line 1 read \"IRM\xC3\x96-1\" | \"1000.25\" | \"-60.50\" | \"orte\", where code page "
                            "1252 would read \"IRM\xC3\x83\xE2\x80\x93-1\" | \"1000.25\" | \"-60.50\" | \"Norte\""),
                  std::string::npos)
            << told;
    }
    {
        const std::vector<Row> rows = rowsOf({"Zone\xC2\xA0", "Wa\xC5\x82" "brzych", "Ovac\xC4\xB1k"});
        std::string text = fileOf(rows, Encoding::Utf8, true);
        // The no-break space of the first line typed in a code-page editor.
        text.replace(text.find("\xC2\xA0"), 2, "\xA0");
        writeAll(path, text);
        const std::vector<Row> read = readBack(path, true, told);
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[1].name, rows[1].name);
        EXPECT_EQ(read[1].x, rows[1].x);
        EXPECT_EQ(read[2].name, rows[2].name);
        EXPECT_EQ(read[2].dip, rows[2].dip);
    }
}

// A file with a mark read in parts, each on a thread of its own: a part
// after the first reads as UTF-8 as the whole file does, without a word.
TEST(RealNamesRead, PartsOfAMarkedFileReadAsTheWholeFile)
{
    TempFolder temp;
    const std::string path = temp.file("holes.dat");
    std::vector<std::string> names;
    for (int k = 0; k < 400; ++k)
        names.push_back(real_names::allNames()[static_cast<std::size_t>(k) % real_names::allNames().size()]);
    const std::vector<Row> rows = rowsOf(names);
    writeAll(path, fileOf(rows, Encoding::Utf8Marked, true));
    GeoUserFlatFile file;
    const std::string columns[] = {"Name", "X"};
    const long types[] = {1, 3};
    const double defaults[] = {0, -1};
    file.setMembers(columns, types, defaults, 2);
    for (long i = 0; i < 2; ++i)
        file.column(i)->peer = columns[i];
    file.column(0)->position = 1;
    file.column(0)->length = 20;
    file.column(1)->position = 22;
    file.column(1)->length = 10;
    file.setFullPath(path);
    file.setFileType(GeoUserFlatFile::TypeFixedWidth);
    file.setHeader(false);
    file.setLoadType(0);
    FlatFileTextParts parts(file, 4096);
    std::string text;
    bool fileStart = false;
    std::size_t row = 0;
    int count = 0;
    while (parts.next(text, fileStart) == FlatFileTextParts::Next::Part) {
        ++count;
        EXPECT_TRUE(parts.marked());
        GeoUserFlatFile part(file);
        ASSERT_TRUE(part.openForReadingText(text.data(), text.size(), fileStart, parts.marked()));
        while (part.readLine()) {
            ASSERT_LT(row, rows.size());
            EXPECT_EQ(trimmed(part.getString()), rows[row].name);
            EXPECT_EQ(part.getDouble(-1.0), rows[row].x);
            ++row;
        }
        ASSERT_NE(part.strayBytes(), nullptr);
        EXPECT_EQ(part.strayBytes()->text("holes.dat"), "");
    }
    EXPECT_GT(count, 1);
    EXPECT_EQ(row, rows.size());
}

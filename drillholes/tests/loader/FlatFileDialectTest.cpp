// SPDX-License-Identifier: GPL-3.0-or-later
// The same drill holes written in the dialects real exports use (every field
// quoted, CR LF line ends, a byte-order mark, numbers with an exponent,
// fixed-width columns of any width) load the same tables as the plain files,
// read by their titles or in column order.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/RecordBytes.h"

#include "CsvSources.h"
#include "LineEnds.h"
#include "RealNames.h"
#include "TableFixtures.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>
#include <sstream>
#include <utility>

using namespace bindora;
using bindora_test::CsvFiles;
using bindora_test::fileText;
using bindora_test::ScriptedPrompts;
using Table = LoaderGeoDatabase::Table;

namespace {

// Three holes with blanks where real files have them: a collar without
// azimuth (it takes its survey's), a survey without azimuth (interpolated),
// grades without a value (the column's default).
const char* const kCollars = "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                             ",DH1,1000,2000,300,45,-60,100\n"
                             "North,DH2,1050,2000,300,,-60,80\n"
                             ",DH3,1100,2000,300,90,-70,120\n";
const char* const kSurveys = "State,Hole Name,Azimuth,Dip,Depth\n"
                             "A,DH1,45,-60,50\n"
                             "A,DH1,50,-58,100\n"
                             "A,DH2,30,-60,40\n"
                             "A,DH3,,-70,60\n"
                             "A,DH3,95,-72,120\n";
const char* const kAssays = "Hole Name,From,To,Au,Cu\n"
                            "DH1,0,10,1.5,\n"
                            "DH1,10,20,,0.3\n"
                            "DH2,0,5,2,1\n"
                            "DH3,5,15,,\n";

std::string eachLine(const std::string& text, const std::function<std::string(const std::string&)>& change)
{
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        out += change(line) + "\n";
    return out;
}

// Every field between double quotes, the empty ones too.
std::string quoted(const std::string& text)
{
    return eachLine(text, [](const std::string& line) {
        std::string out = "\"";
        for (char c : line)
            out += c == ',' ? std::string("\",\"") : std::string(1, c);
        return out + "\"";
    });
}

std::string crlf(const std::string& text)
{
    return eachLine(text, [](const std::string& line) { return line + "\r"; });
}

std::string withoutTitles(const std::string& text) { return text.substr(text.find('\n') + 1); }

// Every number as C's %e and numpy write it: "1.000000000000000e+03".
std::string exponents(const std::string& text)
{
    return eachLine(text, [](const std::string& line) {
        std::string out, field;
        std::istringstream fields(line + ",");
        for (bool first = true; std::getline(fields, field, ','); first = false) {
            double value = 0;
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (!field.empty() && error == std::errc() && end == field.data() + field.size()) {
                char number[40];
                std::snprintf(number, sizeof number, "%.15e", value);
                field = number;
            }
            out += (first ? "" : ",") + field;
        }
        return out;
    });
}

// Every empty field written as the blank given: blanks, or quotes around
// blanks.
std::function<std::string(const std::string&)> blanksFor(const std::string& blank)
{
    return [blank](const std::string& text) {
        return eachLine(text, [&blank](const std::string& line) {
            std::string out, field;
            std::istringstream fields(line + ",");
            for (bool first = true; std::getline(fields, field, ','); first = false)
                out += (first ? "" : ",") + (field.empty() ? blank : field);
            return out;
        });
    };
}

// The first two lines, then a blank line, then the rest.
std::string blankThird(const std::string& text)
{
    const std::size_t second = text.find('\n', text.find('\n') + 1) + 1;
    return text.substr(0, second) + "\n" + text.substr(second);
}

// Lines of blanks and of delimiters alone after the second line and at the
// end, as spreadsheets export rows left empty: they hold no record.
std::string blankRows(const std::string& text)
{
    const std::size_t second = text.find('\n', text.find('\n') + 1) + 1;
    return text.substr(0, second) + "   \n,,,,\n" + text.substr(second) + ",,\n   \n";
}

// The first two lines only: what a table cut at its third line holds.
std::string firstTwoLines(const std::string& text)
{
    return text.substr(0, text.find('\n', text.find('\n') + 1) + 1);
}

const char* const kFiles[3] = {"collars.csv", "surveys.csv", "assays.csv"};

struct Loaded {
    std::array<std::string, LoaderGeoDatabase::kTables> tables;
    std::string log;
    std::vector<std::string> holes;
    std::array<long, 3> read{}; // the records each import read
};

using Dialect = std::function<std::string(const std::string&)>;
const Dialect kPlain = [](const std::string& text) { return text; };

// Every comma the delimiter given; with a note, a last column "Note" that
// is not read, 9 on every row.
Dialect delimitedBy(char delimiter, bool note)
{
    return [delimiter, note](const std::string& text) {
        bool title = true;
        return eachLine(text, [&](const std::string& line) {
            std::string out = line;
            std::replace(out.begin(), out.end(), ',', delimiter);
            if (note)
                out += std::string(1, delimiter) + (title ? "Note" : "9");
            title = false;
            return out;
        });
    };
}

// The three files loaded through Tabulix's import, every hole chosen; a
// fixed-width copy has no title line, and its columns are at least as wide
// as asked (one list a file), its lines then written in the dialect given,
// its bytes then changed as `bytes` changes them.
Loaded load(const Dialect& dialect, bool byTitles, bool fixedWidth = false,
            const std::array<std::vector<long>, 3>& widths = {}, const quarrix_test::LineDialect* lines = nullptr,
            char delimiter = '\0', bool titledInOrder = false, const Dialect& bytes = {})
{
    CsvFiles files;
    files.byTitles = byTitles;
    files.titledInOrder = titledInOrder;
    files.delimiter = delimiter;
    const char* const texts[3] = {kCollars, kSurveys, kAssays};
    for (std::size_t f = 0; f < 3; ++f) {
        const std::string source = dialect(byTitles || titledInOrder ? texts[f] : withoutTitles(texts[f]));
        if (fixedWidth)
            files.writeFixedWidth(kFiles[f], source, widths[f]);
        else
            files.write(kFiles[f], source);
        if (fixedWidth && lines)
            files.write(kFiles[f], quarrix_test::inDialect(fileText(files.folder.path() / kFiles[f]), *lines));
        if (fixedWidth && bytes)
            files.write(kFiles[f], bytes(fileText(files.folder.path() / kFiles[f])));
    }
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au", "Cu"}, {-99, -1}, {0, 1});
    Loaded loaded;
    prompts.flatFiles = [&](FlatFileLoad& load) {
        const Table tables[3] = {Table::Collars, Table::Surveys, Table::Assays};
        for (std::size_t f = 0; f < 3; ++f)
            loaded.read[f] = files.import(load, tables[f], kFiles[f]);
        EXPECT_TRUE(load.accept());
    };
    EXPECT_TRUE(loader.loadFromFlatFiles());
    for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
        loaded.tables[t] = fileText(loader.finalTable(static_cast<Table>(t)).recordPath());
    loaded.log = prompts.finalLogs.empty() ? "" : prompts.finalLogs[0];
    loaded.holes = loader.holeNames();
    return loaded;
}

// A log without the words on lines read as UTF-8 that code page 1252 would
// have cut otherwise (a UTF-8 fixed-width file without a byte-order mark
// says which it read so; one with a mark says nothing).
std::string withoutGuesses(const std::string& log)
{
    std::string kept;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("as UTF-8 and as code page 1252 alike") == std::string::npos)
            kept += line + "\n";
    return kept;
}

void expectSameTables(const Loaded& loaded, const Loaded& reference)
{
    EXPECT_EQ(loaded.holes, reference.holes);
    EXPECT_EQ(loaded.read, reference.read);
    for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
        EXPECT_TRUE(loaded.tables[t] == reference.tables[t]) << "table " << t;
}

} // namespace

// The same holes in every dialect real exports use load the same tables as
// the plain files, by their titles or in column order; a blank line in the
// middle ends each table, and the load then says, for each file, where and
// how many lines it did not read.
TEST(FlatFileDialect, EveryDialectLoadsThePlainTablesOrTellsWhatWasNotRead)
{
    const Loaded plain = load(kPlain, true);
    EXPECT_EQ(plain.holes, (std::vector<std::string>{"DH1", "DH2", "DH3"}));
    EXPECT_EQ(plain.read, (std::array<long, 3>{3, 5, 4}));
    EXPECT_EQ(plain.log, "Warning, hole DH2 has no collar azimuth; the azimuth 30.00 at 40.00 is used.\n");
    // The grades as read: blanks take their column's default.
    const std::string& assays = plain.tables[Table::Assays];
    const std::size_t size = 368;
    ASSERT_EQ(assays.size(), 5 * size); // the placeholder, then four assays
    const auto value = [&](std::size_t record, std::size_t slot) {
        return getDouble(reinterpret_cast<const unsigned char*>(assays.data()) + record * size, 120 + 8 * slot);
    };
    const double expected[4][2] = {{1.5, -1}, {-99, 0.3}, {2, 1}, {-99, -1}};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(value(r + 1, k), expected[r][k]) << "assay " << r << " grade " << k;

    const struct {
        const char* name;
        Dialect dialect;
    } dialects[] = {
        {"quoted", quoted},
        {"CR LF", crlf},
        {"byte-order mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
        {"all three", [](const std::string& text) { return "\xEF\xBB\xBF" + crlf(quoted(text)); }},
        {"numbers with e+", exponents},
        {"blanks for empty fields", blanksFor("   ")},
        {"quoted blanks for empty fields", blanksFor("\"  \"")},
        {"quoted, quoted blanks for empty fields", [](const std::string& text) { return quoted(blanksFor(" ")(text)); }},
        {"lines of blanks and of delimiters", blankRows},
    };
    for (bool byTitles : {true, false}) {
        const Loaded reference = byTitles ? plain : load(kPlain, false);
        for (const auto& d : dialects) {
            SCOPED_TRACE(std::string(d.name) + (byTitles ? ", by titles" : ", in order"));
            const Loaded loaded = load(d.dialect, byTitles);
            expectSameTables(loaded, reference);
            EXPECT_EQ(loaded.log, reference.log);
        }
        if (!byTitles) {
            // A blank column is a blank field here too, not the number 0;
            // a name is the same however wide its column.
            const struct {
                const char* name;
                std::array<std::vector<long>, 3> widths;
                Dialect dialect;
            } columns[] = {
                {"fixed-width", {}, kPlain},
                {"fixed-width, name columns 6, 9 and 5 wide", {{{0, 6}, {0, 9}, {5}}}, kPlain},
                {"fixed-width, lines of blanks in the middle and at the end", {}, blankRows},
            };
            for (const auto& c : columns) {
                SCOPED_TRACE(c.name);
                const Loaded loaded = load(c.dialect, false, true, c.widths);
                expectSameTables(loaded, reference);
                EXPECT_EQ(loaded.log, reference.log);
            }
        }

        // A blank third line: the tables of the files cut there, and each
        // file's end told with its line and the lines after it.
        SCOPED_TRACE(std::string("blank line") + (byTitles ? ", by titles" : ", in order"));
        const Loaded cut = load(firstTwoLines, byTitles);
        const Loaded blank = load(blankThird, byTitles);
        expectSameTables(blank, cut);
        const char* const names[3] = {"Collars", "Deviations", "Assays"};
        const std::size_t rows[3] = {3, 5, 4};
        for (std::size_t f = 0; f < 3; ++f) {
            const long notRead = static_cast<long>(rows[f]) - (byTitles ? 1 : 2);
            const std::string told = "Warning, the " + std::string(names[f]) + " table ends at the blank line 3 of " +
                                     kFiles[f] + ": the " + std::to_string(notRead) +
                                     (notRead == 1 ? " line after it was" : " lines after it were") + " not read.\n";
            EXPECT_NE(blank.log.find(told), std::string::npos) << told << blank.log;
        }
    }
}

// The plain files written with ";" or a tab, every empty field where it was
// (a collar's first column, a blank azimuth, blank grades in the middle and
// at the end of a row), load the tables of the plain files, by their titles
// with a column after those read or in column order: with a tab an empty
// field took the next column's value (a blank Au read Cu's grade), or its
// rows were dropped as cut short and a collar file whose first column is
// empty lost its table.
TEST(FlatFileDialect, TheSameFilesWithASemicolonOrATabLoadTheSameTables)
{
    for (const bool byTitles : {true, false}) {
        const Loaded reference = load(kPlain, byTitles);
        ASSERT_EQ(reference.holes, (std::vector<std::string>{"DH1", "DH2", "DH3"}));
        for (const bool note : {false, true}) {
            // Without titles every column of a row is read.
            if (note && !byTitles)
                continue;
            for (const char delimiter : {';', '\t'}) {
                SCOPED_TRACE(std::string(delimiter == ';' ? ";" : "tab") + (byTitles ? ", by titles" : ", in order") +
                             (note ? ", a column after those read" : ""));
                const Loaded loaded = load(delimitedBy(delimiter, note), byTitles, false, {}, nullptr, delimiter);
                expectSameTables(loaded, reference);
                EXPECT_EQ(loaded.log, reference.log);
            }
        }
    }
}

// A title line that ends with its delimiter, as some exports write it, has
// no empty title after its last: rows that do not end with it are whole, and
// load the tables of the plain files; every row was dropped as cut short.
TEST(FlatFileDialect, ATitleLineEndingWithItsDelimiterLoadsTheSameTables)
{
    const Loaded reference = load(kPlain, true);
    ASSERT_EQ(reference.holes, (std::vector<std::string>{"DH1", "DH2", "DH3"}));
    for (const char delimiter : {',', '\t'}) {
        SCOPED_TRACE(delimiter == ',' ? "comma" : "tab");
        const Dialect titleEnds = [delimiter](const std::string& text) {
            const std::string delimited = delimitedBy(delimiter, false)(text);
            const std::size_t end = delimited.find('\n');
            return delimited.substr(0, end) + delimiter + delimited.substr(end);
        };
        const Loaded loaded = load(titleEnds, true, false, {}, nullptr, delimiter);
        expectSameTables(loaded, reference);
        EXPECT_EQ(loaded.log, reference.log);
    }
}

// Blank titles at the title line's end, as a spreadsheet saves a column of
// values under a blank title cell ("Cu<TAB>" over "0.3<TAB>x0"), or two, or a
// blank after the last delimiter, or quoted, name columns the rows may fill
// or leave out: the files load the tables of the plain files, by titles and
// in column order under the titles, with a comma and a tab; every row was
// dropped, as wider than its titles or as cut short, and the load ended at
// "You must load collars". A row with text past them is dropped and told.
TEST(FlatFileDialect, BlankTitlesAtTheTitleLineEndLoadTheSameTables)
{
    // The title line ends with `title`, each row with `row`, the delimiter
    // D; every field quoted when asked.
    const auto ending = [](const std::string& title, const std::string& row, bool quote) -> Dialect {
        return [title, row, quote](const std::string& text) {
            bool first = true;
            const std::string ended = eachLine(text, [&](const std::string& line) {
                const std::string end = first ? title : row;
                first = false;
                return line + end;
            });
            return quote ? quoted(ended) : ended;
        };
    };
    const struct {
        const char* what;
        std::string title, row;
        bool quote;
    } cases[] = {
        {"a blank title, filled", ",", ",x0", false},
        {"a blank title, left out", ",", "", false},
        {"two blank titles, one filled", ",,", ",x0", false},
        {"two blank titles, both filled", ",,", ",x0,x1", false},
        {"a blank after the last delimiter", ", ", ",x0", false},
        {"every field quoted", ",", ",x0", true},
    };
    for (const bool byTitles : {true, false}) {
        const Loaded reference = load(kPlain, byTitles, false, {}, nullptr, ',', !byTitles);
        ASSERT_EQ(reference.holes.size(), 3u);
        for (const char delimiter : {',', '\t'})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(byTitles ? "by titles, " : "in order, ") +
                             (delimiter == ',' ? "comma, " : "tab, ") + c.what);
                const Dialect dialect = [&](const std::string& text) {
                    std::string out = ending(c.title, c.row, c.quote)(text);
                    std::replace(out.begin(), out.end(), ',', delimiter);
                    return out;
                };
                const Loaded loaded = load(dialect, byTitles, false, {}, nullptr, delimiter, !byTitles);
                expectSameTables(loaded, reference);
                EXPECT_EQ(loaded.log, reference.log);
            }
        // Text past the blank title of the assays: each assay dropped, told
        // with its field.
        SCOPED_TRACE(byTitles ? "past the blank title, by titles" : "past the blank title, in order");
        const Dialect wideAssays = [&](const std::string& text) {
            return text.rfind("Hole Name,From", 0) == 0 ? ending(",", ",x0,y", false)(text) : text;
        };
        const Loaded wide = load(wideAssays, byTitles, false, {}, nullptr, ',', !byTitles);
        EXPECT_EQ(wide.holes, reference.holes);
        EXPECT_NE(wide.log.find("the row holds more fields than its 6 titles: field 7 holds \"y\""), std::string::npos)
            << wide.log;
    }
}

// The holes named with "Ã", "ñ" and "é", in UTF-8 or in Latin-1.
Dialect accentedNames(bool latin1)
{
    return [latin1](const std::string& text) {
        std::string out = text;
        const std::pair<const char*, const char*> names[] = {
            {"DH1", "S\xC3\x83O-1"}, {"DH2", "Pe\xC3\xB1" "asco"}, {"DH3", "F\xC3\xA9" "b\xC3\xA9-3"}};
        for (const auto& [from, to] : names)
            for (std::size_t at; (at = out.find(from)) != std::string::npos;)
                out.replace(at, 3, to);
        return latin1 ? platform::utf8ToCp1252(out) : out;
    };
}

// Hole names with "Ã", "ñ" and "é" before the number columns, in fixed
// columns padded by characters as an editor pads them: in UTF-8 and in
// Latin-1 (code page 1252), in each line dialect, they load the tables of
// the same files delimited (columns counted in bytes moved every column
// after a UTF-8 name by a byte for each accent).
TEST(FlatFileDialect, AccentedHoleNamesInFixedColumnsLoadAsInTheDelimitedFiles)
{
    for (const bool latin1 : {false, true}) {
        const Dialect accented = accentedNames(latin1);
        const Loaded reference = load(accented, false);
        ASSERT_EQ(reference.holes.size(), 3u);
        // Held in UTF-8 whichever encoding the file was written in.
        EXPECT_NE(std::find(reference.holes.begin(), reference.holes.end(), std::string("S\xC3\x83O-1")),
                  reference.holes.end());
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + dialect.name);
            const Loaded loaded = load(accented, false, true, {}, &dialect);
            expectSameTables(loaded, reference);
            // A UTF-8 file says which lines it read as UTF-8 that code page
            // 1252 would cut otherwise, unless its mark settles it.
            EXPECT_EQ(withoutGuesses(loaded.log), withoutGuesses(reference.log));
        }
    }
}

// One byte that is not UTF-8 in a UTF-8 fixed-width file (a no-break space
// typed in a code-page editor), in the unread tail of the first line, beside
// its accented name, or of the last line, moves no column: the accented
// holes load the tables of the same files without it, their numbers whole,
// and the log names the byte once a file.
TEST(FlatFileDialect, AStrayByteInAUtf8FixedWidthFileMovesNoColumn)
{
    const Loaded reference = load(accentedNames(false), false, true);
    ASSERT_EQ(reference.holes.size(), 3u);
    const struct {
        const char* where;
        Dialect bytes;
    } cases[] = {
        {"the first line's tail",
         [](const std::string& text) { return std::string(text).insert(text.find('\n'), "\xA0"); }},
        {"the last line's tail",
         [](const std::string& text) { return std::string(text).insert(text.size() - 1, " \xA0"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const Loaded loaded = load(accentedNames(false), false, true, {}, nullptr, '\0', false, c.bytes);
        expectSameTables(loaded, reference);
        std::string others;
        for (const char* file : {"collars.csv of the Collars", "surveys.csv of the Deviations",
                                 "assays.csv of the Assays"}) {
            const std::string told = std::string("Warning, ") + file +
                                     " table holds UTF-8 text and a byte that is not UTF-8, the first 0xA0 at line ";
            EXPECT_NE(loaded.log.find(told), std::string::npos) << told << "\n" << loaded.log;
        }
        // Else the log of the file without it.
        std::istringstream lines(loaded.log);
        for (std::string line; std::getline(lines, line);)
            if (line.find("holds UTF-8 text and a byte that is not UTF-8") == std::string::npos)
                others += line + "\n";
        EXPECT_EQ(withoutGuesses(others), withoutGuesses(reference.log));
    }
}

// In code page 1252 an accented capital before a symbol or a no-break space
// is also a UTF-8 character the code page lacks ("É–" is "ɖ", "É" and a
// no-break space "ɠ"): holes so named, in code page 1252, delimited or in
// fixed columns, load the tables of the same files in UTF-8, each name as
// written and no column moved; each file whose line reads two ways says so.
TEST(FlatFileDialect, HoleNamesInCodePage1252ThatAreAlsoUtf8LoadAsInUtf8)
{
    const auto named = [](bool cp1252) -> Dialect {
        return [cp1252](const std::string& text) {
            std::string out = text;
            const std::pair<const char*, const char*> names[] = {
                {"DH1", "\xC3\x89T\xC3\x89\xE2\x80\x93" "1"}, {"DH2", "CAF\xC3\x89\xC2\xA0" "2"}};
            for (const auto& [from, to] : names)
                for (std::size_t at; (at = out.find(from)) != std::string::npos;)
                    out.replace(at, 3, to);
            return cp1252 ? platform::utf8ToCp1252(out) : out;
        };
    };
    const char* const twoWays = " table holds a line whose bytes read as code page 1252 and as UTF-8 alike";
    for (const bool fixedWidth : {false, true}) {
        SCOPED_TRACE(fixedWidth ? "fixed columns" : "delimited");
        const Loaded reference = load(named(false), false, fixedWidth);
        ASSERT_EQ(reference.holes.size(), 3u);
        EXPECT_NE(std::find(reference.holes.begin(), reference.holes.end(), std::string("CAF\xC3\x89\xC2\xA0" "2")),
                  reference.holes.end());
        const Loaded loaded = load(named(true), false, fixedWidth);
        expectSameTables(loaded, reference);
        std::string others;
        std::istringstream lines(loaded.log);
        for (std::string line; std::getline(lines, line);)
            if (line.find(twoWays) == std::string::npos)
                others += line + "\n";
        EXPECT_EQ(others, reference.log);
        for (const char* file : {"collars.csv of the Collars", "surveys.csv of the Deviations",
                                 "assays.csv of the Assays"})
            EXPECT_NE(loaded.log.find(std::string("Warning, ") + file + twoWays), std::string::npos) << loaded.log;
    }
}

// Holes named after real places, three a language and three of three
// languages together, with numbers of two decimals (E 1000.25, Dip -60.5,
// Au 1.25): in UTF-8 with and without a byte-order mark and in code page
// 1252 where it holds them, delimited or in fixed columns padded by
// characters, they load the tables of the delimited UTF-8 files, each name
// as written and every number whole. Only a UTF-8 fixed-width file without
// a mark may say more: which line it read as UTF-8 that code page 1252
// would cut otherwise.
TEST(FlatFileDialect, HoleNamesOfEveryLanguageLoadAsWritten)
{
    std::vector<real_names::Language> sets = real_names::languages();
    const std::vector<std::string> every = real_names::allNames();
    sets.push_back({"mixed", {every[15], every[39], every[0]}, false});
    for (const real_names::Language& set : sets) {
        const auto named = [&set](bool cp1252, bool marked) -> Dialect {
            return [&set, cp1252, marked](const std::string& text) {
                std::string out = text;
                const std::pair<std::string, std::string> swaps[] = {
                    {"DH1", set.names[0] + "-1"}, {"DH2", set.names[1] + "-2"}, {"DH3", set.names[2] + "-3"},
                    {",1000,", ",1000.25,"},      {",-60,", ",-60.5,"},         {",1.5,", ",1.25,"}};
                for (const auto& [from, to] : swaps)
                    for (std::size_t at = 0; (at = out.find(from, at)) != std::string::npos; at += to.size())
                        out.replace(at, from.size(), to);
                out = cp1252 ? platform::utf8ToCp1252(out) : out;
                return marked ? real_names::kMark + out : out;
            };
        };
        const Dialect mark = [](const std::string& text) { return real_names::kMark + text; };
        const Loaded reference = load(named(false, false), false);
        SCOPED_TRACE(set.language);
        ASSERT_EQ(reference.holes.size(), 3u);
        // The names as written, held as the loader holds every hole name:
        // its ASCII letters in capitals, in order.
        std::vector<std::string> holes = {set.names[0] + "-1", set.names[1] + "-2", set.names[2] + "-3"};
        for (std::string& hole : holes)
            for (char& c : hole)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
        std::sort(holes.begin(), holes.end());
        EXPECT_EQ(reference.holes, holes);
        EXPECT_EQ(reference.log.find("alike"), std::string::npos) << reference.log;
        for (const bool fixedWidth : {false, true}) {
            for (int encoding = 0; encoding < 3; ++encoding) {
                if (encoding == 2 && !set.codePage)
                    continue;
                SCOPED_TRACE(std::string(fixedWidth ? "fixed columns, " : "delimited, ") +
                             (encoding == 0 ? "UTF-8" : encoding == 1 ? "UTF-8 with a mark" : "1252"));
                const Loaded loaded =
                    fixedWidth ? load(named(encoding == 2, false), false, true, {}, nullptr, '\0', false,
                                      encoding == 1 ? mark : Dialect())
                               : load(named(encoding == 2, encoding == 1), false);
                expectSameTables(loaded, reference);
                if (!fixedWidth || encoding != 0) {
                    EXPECT_EQ(loaded.log, reference.log);
                    continue;
                }
                std::string others;
                std::istringstream lines(loaded.log);
                for (std::string line; std::getline(lines, line);)
                    if (line.find("as UTF-8 and as code page 1252 alike") == std::string::npos)
                        others += line + "\n";
                EXPECT_EQ(others, reference.log);
            }
        }
    }
}

// The case: a blank-separated collar file ("%-20s %10.2f ...") whose
// hole "Wałbrzych-1" comes first loads every hole, every number whole (E
// 1000.25, Dip -60.5), and says which line it read as UTF-8 and what code
// page 1252 would have read.
TEST(FlatFileDialect, APolishHoleInFixedColumnsLoadsEveryNumberWhole)
{
    const Dialect named = [](const std::string& text) {
        std::string out = text;
        const std::pair<std::string, std::string> swaps[] = {
            {"DH1", "Wa\xC5\x82" "brzych-1"}, {",1000,", ",1000.25,"}, {",-60,", ",-60.5,"}, {",1.5,", ",1.25,"}};
        for (const auto& [from, to] : swaps)
            for (std::size_t at = 0; (at = out.find(from, at)) != std::string::npos; at += to.size())
                out.replace(at, from.size(), to);
        return out;
    };
    const Loaded reference = load(named, false);
    // The columns as wide as their widest field: the name and the numbers
    // of the first line fill theirs.
    const Loaded loaded = load(named, false, true);
    EXPECT_EQ(loaded.holes, (std::vector<std::string>{"DH2", "DH3", "WA\xC5\x82" "BRZYCH-1"}));
    expectSameTables(loaded, reference);
    std::string collars;
    std::istringstream lines(loaded.log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Warning, collars.csv of the Collars table holds", 0) == 0)
            collars = line;
    EXPECT_EQ(collars.rfind("Warning, collars.csv of the Collars table holds a line whose bytes read as UTF-8 and as "
                            "code page 1252 alike, their columns falling elsewhere in each: read in UTF-8, as their "
                            "letters are those of names; line 1 read \"\" | \"Wa\xC5\x82" "brzych-1\" | \"1000.25\"",
                            0),
              0u)
        << loaded.log;
    EXPECT_NE(collars.find("where code page 1252 would read \"\" | \"Wa\xC3\x85\xE2\x80\x9A" "brzych-\" | \"1000.2\""),
              std::string::npos)
        << loaded.log;
}

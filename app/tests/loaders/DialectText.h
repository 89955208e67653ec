// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoUserFlatFile.h"
#include "platform/Utf8Characters.h"

#include "tests/SameUnderEveryDelimiter.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// A delimited table written as other programs write it: quoted or not, with
// its line ends, a byte-order mark, a blank line inside it and blank lines
// after it.
struct DialectText {
    using Rows = std::vector<std::vector<std::string>>;

    const Rows& rows;
    const char* quote = "";
    const char* end = "\n";
    bool mark = false;
    std::size_t blankAfter = 0; // a blank line after this many rows, or none
    std::size_t blanksAtEnd = 0;

    // The title line, then the rows; no title line without titles.
    std::string Write(const std::vector<std::string>& titles) const
    {
        std::string text = mark ? "\xEF\xBB\xBF" : "";
        Rows lines;
        if (!titles.empty())
            lines.push_back(titles);
        lines.insert(lines.end(), rows.begin(), rows.end());
        const std::size_t first = titles.empty() ? 0 : 1;
        for (std::size_t r = 0; r < lines.size(); ++r) {
            if (blankAfter > 0 && r == blankAfter + first)
                text += end;
            for (std::size_t f = 0; f < lines[r].size(); ++f)
                text += (f ? "," : "") + std::string(quote) + lines[r][f] + quote;
            text += end;
        }
        for (std::size_t b = 0; b < blanksAtEnd; ++b)
            text += end;
        return text;
    }

    // The rows with every field ten characters wide, a name padded with
    // blanks, as a fixed-width file holds them (a UTF-8 name padded by its
    // characters, as an editor pads it).
    static std::string TenWide(const Rows& rows, const char* end = "\n")
    {
        std::string text;
        for (const auto& row : rows) {
            for (const std::string& value : row)
                text += value + std::string(10 - platform::utf8Characters(value), ' ');
            text += end;
        }
        return text;
    }
    // Its description: every column ten characters wide from column 1.
    static void TenWideColumns(GeoUserFlatFile& f)
    {
        f.setFileType(GeoUserFlatFile::TypeFixedWidth);
        for (long i = 0; i < f.getColumnCount(); ++i) {
            f.column(i)->position = 1 + 10 * i;
            f.column(i)->length = 10;
        }
    }
};

// How a delimited file is written and read: its fields by their titles
// (load type 1), in file order under a title line (0) or without one (-1),
// quoted or not, with its line ends and a byte-order mark or none.
struct DelimitedDialect {
    const char* what;
    long loadType;
    const char* quote;
    const char* end;
    bool mark;

    bool Titled() const { return loadType >= 0; }
    void Describe(GeoUserFlatFile& f) const
    {
        f.setHeader(Titled());
        f.setLoadType(loadType > 0 ? loadType : 0);
    }
    // The rows, under the titles when the file has them.
    std::string Write(const DialectText::Rows& rows, const std::vector<std::string>& titles) const
    {
        return DialectText{rows, quote, end, mark}.Write(Titled() ? titles : std::vector<std::string>{});
    }
};

// Those the loaders' tests of rows wider than their titles read.
inline const DelimitedDialect kDelimitedDialects[] = {
    {"by titles", 1, "", "\n", false},
    {"by titles, CR LF and a mark", 1, "", "\r\n", true},
    {"by titles, every field quoted", 1, "\"", "\n", false},
    {"in file order", 0, "", "\n", false},
    {"in file order, every field quoted, CR LF", 0, "\"", "\r\n", false},
    {"without titles", -1, "", "\n", false},
    {"without titles, every field quoted, CR LF and a mark", -1, "\"", "\r\n", true},
};

// What a loader told and holds after loading the rows written with ";", read
// by their titles (load type 1), in file order under the title line (0) or
// without one (-1, each row then cut to the first `read` fields); checked to
// be the same with a tab, a comma, and a blank where blanks fit. load takes
// the file's text and the description of its columns.
inline std::string ExpectLoadedAlike(
    long loadType, const std::vector<std::string>& titles, DialectText::Rows rows, std::size_t read, bool blankFits,
    const std::function<std::string(const std::string&, const std::function<void(GeoUserFlatFile&)>&)>& load)
{
    if (loadType >= 0)
        rows.insert(rows.begin(), titles);
    else
        for (auto& row : rows)
            row.resize(read);
    // Titles hold blanks.
    return tabulix_test::expectSameUnderEveryDelimiter(
        [&](char delimiter) {
            return load(tabulix_test::delimitedRows(rows, delimiter), [delimiter, loadType](GeoUserFlatFile& f) {
                f.setDelimiter(delimiter);
                f.setHeader(loadType >= 0);
                f.setLoadType(loadType > 0 ? loadType : 0);
            });
        },
        blankFits && loadType < 0);
}

// A row with an empty field, between two whole rows, and whether the loader
// takes it when written with ";".
struct EmptyFieldCase {
    const char* what;
    std::vector<std::string> row;
    bool loads;
};

// Each case read by titles, in file order under the title line and without
// one, as ExpectLoadedAlike checks it; a blank delimiter is left out of a
// row that holds a field of blanks.
inline void ExpectEveryModeLoadsAlike(
    const std::vector<std::string>& titles, const std::vector<std::string>& first,
    const std::vector<std::string>& last, const std::vector<EmptyFieldCase>& cases, std::size_t read,
    const std::function<std::string(const std::string&, const std::function<void(GeoUserFlatFile&)>&)>& load)
{
    const struct {
        const char* what;
        long loadType; // -1: no title line
    } modes[] = {{"by titles", 1}, {"in file order", 0}, {"without titles", -1}};
    for (const auto& m : modes)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(m.what) + ", " + c.what);
            const bool blankFits = std::none_of(c.row.begin(), c.row.end(), [](const std::string& field) {
                return !field.empty() && field.find_first_not_of(' ') == std::string::npos;
            });
            const std::string told = ExpectLoadedAlike(m.loadType, titles, {first, c.row, last}, read, blankFits, load);
            EXPECT_EQ(told.rfind(c.loads ? "loaded" : "not loaded", 0), 0u) << told;
        }
}

// Blank titles at a title line's end, as a spreadsheet saves a column of
// values whose title cell is blank ("Note<TAB>" over "x<TAB>x0"), or two, or
// a blank after the last delimiter, or quoted: the rows fill them or leave
// them out, and each file loads as the same file without them, by titles
// and in file order, with a tab and a comma. A row with text past them, or
// one cut short before them, is refused, naming the field. rows: three rows
// that load; load as for ExpectLoadedAlike.
inline void ExpectBlankTitlesAtTheEndLoadAlike(
    const std::vector<std::string>& titles, const DialectText::Rows& rows,
    const std::function<std::string(const std::string&, const std::function<void(GeoUserFlatFile&)>&)>& load)
{
    using Extra = std::vector<std::string>;
    const struct {
        const char* what;
        Extra titleEnd;          // fields after the titles
        std::vector<Extra> rowEnds; // fields after each row's
        bool quoted;
        std::string refusal; // "": loads as the file without them
    } cases[] = {
        {"a blank title, filled", {""}, {{"x0"}, {"x1"}, {"x2"}}, false, ""},
        {"a blank title, left out", {""}, {{}, {}, {}}, false, ""},
        {"a blank title, filled or left out", {""}, {{}, {"x1"}, {""}}, false, ""},
        {"two blank titles, filled, half and not", {"", ""}, {{"x", "y"}, {"x"}, {}}, false, ""},
        {"two blank titles, empty fields", {"", ""}, {{"", ""}, {""}, {}}, false, ""},
        {"a blank after the last delimiter", {" "}, {{"x"}, {}, {"x"}}, false, ""},
        {"every field quoted, a quoted empty title", {""}, {{"x"}, {""}, {"x"}}, true, ""},
        {"text past the blank title", {""}, {{}, {"x", "y"}, {}}, false,
         "more fields than its " + std::to_string(titles.size() + 1) + " titles: field " +
             std::to_string(titles.size() + 2) + " holds \"y\""},
        {"a row cut short before the blank title", {""}, {{}, {"-"}, {}}, false, "the field is missing"},
    };
    const auto write = [&](const DialectText::Rows& lines, bool quoted, char delimiter) {
        DialectText::Rows shown = lines;
        for (auto& line : shown)
            for (auto& field : line)
                field = quoted ? "\"" + field + "\"" : field;
        return tabulix_test::delimitedRows(shown, delimiter);
    };
    for (const long loadType : {1L, 0L})
        for (const char delimiter : {'\t', ','}) {
            const auto describe = [delimiter, loadType](GeoUserFlatFile& f) {
                f.setDelimiter(delimiter);
                f.setHeader(true);
                f.setLoadType(loadType);
            };
            DialectText::Rows plain = {titles};
            plain.insert(plain.end(), rows.begin(), rows.end());
            const std::string reference = load(write(plain, false, delimiter), describe);
            ASSERT_EQ(reference.rfind("loaded", 0), 0u) << reference;
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(loadType ? "by titles, " : "in file order, ") +
                             (delimiter == '\t' ? "tab, " : "comma, ") + c.what);
                DialectText::Rows lines = {titles};
                lines[0].insert(lines[0].end(), c.titleEnd.begin(), c.titleEnd.end());
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    lines.push_back(rows[r]);
                    // "-": the row without its last field.
                    if (c.rowEnds[r] == Extra{"-"})
                        lines.back().pop_back();
                    else
                        lines.back().insert(lines.back().end(), c.rowEnds[r].begin(), c.rowEnds[r].end());
                }
                const std::string told = load(write(lines, c.quoted, delimiter), describe);
                if (c.refusal.empty()) {
                    EXPECT_EQ(told, reference);
                    continue;
                }
                EXPECT_EQ(told.rfind("not loaded", 0), 0u) << told;
                EXPECT_NE(told.find("Line 3"), std::string::npos) << told;
                EXPECT_NE(told.find(c.refusal), std::string::npos) << told;
            }
        }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileTextParts.h"
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Columns Hole (text) and Au (double), by name or in file order.
void describe(GeoUserFlatFile& file, const std::string& path, long type, long loadType)
{
    const std::string names[] = {"Hole", "Au"};
    const long types[] = {1, 3};
    const double defaults[] = {0, -999};
    file.setMembers(names, types, defaults, 2);
    for (long i = 0; i < 2; ++i) {
        file.column(i)->peer = names[i];
        file.setFieldFormat(i, 8, 2);
    }
    file.setFullPath(path);
    file.setFileType(type);
    file.setHeader(type == GeoUserFlatFile::TypeDelimited);
    file.setLoadType(loadType);
}

// Every row as "hole=au", read whole through the file's own reader.
std::string readWhole(GeoUserFlatFile& file)
{
    std::string rows;
    if (!file.openForReading())
        return "not opened";
    while (file.readLine()) {
        rows += file.getString();
        rows += "=" + std::to_string(file.getDouble(0)) + ";";
    }
    file.close();
    return rows;
}

// The same through parts of the file, each read by a copy of the
// description; "unsuited" when the file cannot be cut.
std::string readInParts(GeoUserFlatFile& file, std::size_t partBytes, int& partCount)
{
    FlatFileTextParts parts(file, partBytes);
    std::string rows, text;
    bool fileStart = false;
    partCount = 0;
    for (;;) {
        const FlatFileTextParts::Next next = parts.next(text, fileStart);
        if (next == FlatFileTextParts::Next::Unsuited)
            return "unsuited";
        if (next == FlatFileTextParts::Next::End)
            return rows;
        ++partCount;
        GeoUserFlatFile part(file);
        if (!part.openForReadingText(text.data(), text.size(), fileStart))
            return "part not opened";
        while (part.readLine()) {
            rows += part.getString();
            rows += "=" + std::to_string(part.getDouble(0)) + ";";
        }
        if (part.endedAtEmptyLine())
            return rows;
    }
}

std::string csvRows(int count, const char* end, int emptyAfter = -1)
{
    std::string text = std::string("Hole,Au") + end;
    for (int i = 0; i < count; ++i) {
        text += "DH" + std::to_string(i) + "," + std::to_string(i) + ".5" + end;
        if (i == emptyAfter)
            text += end;
    }
    return text;
}

} // namespace

TEST(FlatFileTextParts, PartsGiveTheRowsOfTheWholeFile)
{
    RecordingPrompts prompts;
    TempFolder temp;
    std::string fixed;
    for (int i = 0; i < 2000; ++i) {
        const std::string hole = "DH" + std::to_string(i);
        fixed += hole + std::string(8 - hole.size(), ' ') + "   " + std::to_string(i % 100) + ".25\n";
    }
    const long csv = GeoUserFlatFile::TypeDelimited;
    const struct {
        const char* name;
        long type;
        long loadType;
        std::string text;
        bool cut; // in more than one part
    } cases[] = {
        {"by name", csv, 1, csvRows(2000, "\n"), true},
        {"in file order, title skipped", csv, 0, csvRows(2000, "\n"), true},
        {"CR LF and a byte-order mark", csv, 1, "\xEF\xBB\xBF" + csvRows(2000, "\r\n"), true},
        {"an empty line ends the table", csv, 1, csvRows(2000, "\n", 700), true},
        {"last line cut short", csv, 1, csvRows(2000, "\n") + "DH9,4", true},
        {"damaged number", csv, 1, csvRows(1500, "\n") + "DHx,abc\n" + csvRows(500, "\n").substr(8), true},
        {"lone CR line ends: one part", csv, 1, csvRows(2000, "\r"), false},
        {"fixed width", GeoUserFlatFile::TypeFixedWidth, 0, fixed, true},
        {"title alone", csv, 1, csvRows(0, "\n"), false},
    };
    for (const auto& kase : cases) {
        const std::string path = temp.file("parts.txt");
        writeAll(path, kase.text);
        GeoUserFlatFile file;
        describe(file, path, kase.type, kase.loadType);
        int partCount = 0;
        const std::string parts = readInParts(file, 4096, partCount);
        EXPECT_EQ(parts, readWhole(file)) << kase.name;
        EXPECT_EQ(partCount > 1, kase.cut) << kase.name << ": " << partCount;
    }
    // Parts are read quietly: no wait cursor, no message.
    EXPECT_EQ(prompts.waits, 0);
}

// The parts of a fixed-width file count its columns as the whole file's
// reader does, each line by what it holds, however late the first name that
// is not ASCII comes: the hole "DHé" of the last part reads 17.25, as in the
// whole file, also where a Latin-1 line follows it. Names are held in UTF-8
// either way.
TEST(FlatFileTextParts, PartsCountColumnsAsTheWholeFile)
{
    RecordingPrompts prompts;
    TempFolder temp;
    std::string ascii;
    for (int i = 0; i < 2000; ++i)
        ascii += "DH" + std::to_string(i % 10) + "        " + std::to_string(i % 100) + ".25\n";
    const std::string accented = "DH\xC3\xA9        17.25\n";
    const struct {
        const char* name;
        std::string text;
        std::string last; // the last row as read
    } cases[] = {
        {"UTF-8 names late", ascii + accented, "DH\xC3\xA9     =17.250000;"},
        {"UTF-8 names late, one Latin-1 byte at the end", ascii + accented + "DH\xE9        8.25\n",
         "DH\xC3\xA9     =8.250000;"},
        {"a byte-order mark, Latin-1 names late", "\xEF\xBB\xBF" + ascii + "DH\xE9        8.25\n",
         "DH\xC3\xA9     =8.250000;"},
    };
    for (const auto& kase : cases) {
        SCOPED_TRACE(kase.name);
        const std::string path = temp.file("parts.dat");
        writeAll(path, kase.text);
        GeoUserFlatFile file;
        describe(file, path, GeoUserFlatFile::TypeFixedWidth, 0);
        int partCount = 0;
        const std::string parts = readInParts(file, 4096, partCount);
        EXPECT_GT(partCount, 5);
        EXPECT_EQ(parts, readWhole(file));
        EXPECT_EQ(parts.substr(parts.size() - kase.last.size()), kase.last);
        if (std::string(kase.name).find("Latin-1 byte") != std::string::npos) {
            EXPECT_NE(parts.find("DH\xC3\xA9     =17.250000;"), std::string::npos);
        }
    }
}

TEST(FlatFileTextParts, FilesThatCannotBeCutAreLeftToTheWholeReader)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* name;
        std::string text;
        long type;
        bool exists;
    } cases[] = {
        // A quoted field may hold a line end, so the lines cannot be cut.
        {"quoted field late in the file", csvRows(2000, "\n") + "\"DH\n1\",2\n", GeoUserFlatFile::TypeDelimited, true},
        // A title ended by a lone CR would swallow a part's leading empty line.
        {"title ended by a lone CR", "Hole,Au\r" + csvRows(2000, "\n").substr(8), GeoUserFlatFile::TypeDelimited,
         true},
        {"missing file", "", GeoUserFlatFile::TypeDelimited, false},
        {"a workbook", csvRows(10, "\n"), GeoUserFlatFile::TypeExcel2007, true},
    };
    for (const auto& kase : cases) {
        const std::string path = temp.file(kase.exists ? "cut.txt" : "missing.txt");
        if (kase.exists)
            writeAll(path, kase.text);
        GeoUserFlatFile file;
        describe(file, path, kase.type, 1);
        int partCount = 0;
        EXPECT_EQ(readInParts(file, 4096, partCount), "unsuited") << kase.name;
        // A part of another kind of file is not opened either.
        GeoUserFlatFile part(file);
        if (kase.type == GeoUserFlatFile::TypeExcel2007) {
            EXPECT_FALSE(part.openForReadingText(kase.text.data(), kase.text.size(), true)) << kase.name;
        }
    }
    EXPECT_TRUE(prompts.errors.empty());
}

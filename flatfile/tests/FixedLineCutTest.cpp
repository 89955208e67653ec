// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"
#include "flatfile/GeoUserFlatFile.h"

#include "LineEnds.h"
#include "RecordingPrompts.h"
#include "TestFiles.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// The file read to the end of its rows and how its last line ended, as a
// loader tells it. Read over lines, as the library's own callers read, the
// file tells the same cut itself, in the same words, as a reader's error.
FixedLineCut cutAfterReading(GeoUserFlatFile& file, const char* name, RecordingPrompts& prompts)
{
    prompts.errors.clear();
    if (!file.openForReading()) {
        ADD_FAILURE() << "not opened";
        return {};
    }
    while (file.readLine()) {
    }
    const FixedLineCut cut = FixedLineCut::after(file, name);
    EXPECT_EQ(prompts.errors, cut.cut() ? std::vector<std::string>{cut.text()} : std::vector<std::string>{});
    EXPECT_EQ(file.inError(), cut.cut());
    file.close();
    return cut;
}

} // namespace

// A fixed-width file's last line is cut when no line end closes it and it
// stops before the last number column read from it; a column that is not
// read, or holds text, counts for nothing, and a delimited last line cut
// outside quotes is not cut (its last field has no end to reach).
TEST(FixedLineCut, ALastLineWithoutItsLineEndMustReachTheNumberColumnsRead)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        std::string text;
        long third; // the third column, 21 to 30: its type, 0 when not read
        long type;
        long line, length; // of the cut; line 0: not cut
    } cases[] = {
        {"whole, its line end", "         1       2.5\n         2       3.5\n", 0, GeoUserFlatFile::TypeFixedWidth,
         0, 0},
        {"whole, no line end", "         1       2.5\n         2       3.5", 0, GeoUserFlatFile::TypeFixedWidth, 0,
         0},
        {"cut inside the last number", "         1       2.5\n         2       3.", 0,
         GeoUserFlatFile::TypeFixedWidth, 2, 19},
        {"cut inside a column not read", "         1       2.5\n         2       3.5    4", 0,
         GeoUserFlatFile::TypeFixedWidth, 0, 0},
        {"cut inside the third column read", "         1       2.5    4     \n         2       3.5    4", 3,
         GeoUserFlatFile::TypeFixedWidth, 2, 25},
        {"a byte-order mark, CR LF", "\xEF\xBB\xBF         1       2.5\r\n         2       3", 0,
         GeoUserFlatFile::TypeFixedWidth, 2, 18},
        {"a text column after the numbers", "         1       2.5  Ind\n         2       3.5  Ind", 1,
         GeoUserFlatFile::TypeFixedWidth, 0, 0},
        {"a last line of blanks", "         1       2.5\n     ", 0, GeoUserFlatFile::TypeFixedWidth, 0, 0},
        {"delimited", "1,2.5\n2,3.", 0, GeoUserFlatFile::TypeDelimited, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("t.dat");
        writeAll(path, c.text);
        GeoUserFlatFile file;
        const std::string names[] = {"Index", "Grade", "Other"};
        const long types[] = {2, 3, c.third > 0 ? c.third : 3};
        const double defaults[] = {-999, -999, -999};
        file.setMembers(names, types, defaults, 3);
        if (c.third == 0)
            file.column(2)->peer.clear();
        file.setFullPath(path);
        file.setFileType(c.type);
        const FixedLineCut cut = cutAfterReading(file, "t.dat", prompts);
        EXPECT_EQ(cut.cut(), c.line > 0);
        if (!cut.cut())
            continue;
        EXPECT_EQ(cut.line(), c.line);
        EXPECT_EQ(cut.length(), c.length);
        const long end = c.third == 3 ? 30 : 20;
        EXPECT_EQ(cut.end(), end);
        EXPECT_EQ(cut.text(), "Line 2 of t.dat ends after column " + std::to_string(c.length) + ", before column " +
                                  std::to_string(end) + " where its fields end: the file is cut short.");
    }
    // A file that cannot be opened is not cut.
    EXPECT_FALSE(FixedLineCut::of(temp.file("none.dat"), 1, {{11, 20}}, "none.dat").cut());
}

// A last line without its line end that stops short is whole when another
// line stops in the same stretch (inside the same number column, or before
// it when it leaves that column blank) unless the others, all of one length,
// are longer; cut when every other line reaches past that column, or when it
// is the only line; in characters in a UTF-8 file, in bytes in a Latin-1
// one, and in characters still where a byte that is not UTF-8 stands on
// another line of a UTF-8 file (each line counted by what it holds), in
// every line dialect. Columns: hole
// 1-8 (text), from 9-16, to 17-24, grade 25-34 (as described: 25-44 where
// the last column is described wider than the lines).
TEST(FixedLineCut, OtherLinesTellAWholeLastLineFromACutOne)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const std::string padded = "DH1            0      10      1.25\n"
                               "DH1           10      20       0.5\n";
    const std::string trimmed = "DH1     0       10      1.25\n"
                                "DH1     10      20      0.5\n";
    const struct {
        const char* what;
        std::string text; // UTF-8, LF
        long gradeEnd;
        long length; // of the cut, in characters; 0: whole
    } cases[] = {
        {"left-aligned grades trimmed, the last one too", trimmed + "DH2     0       10      12.5", 34, 0},
        {"the last column described wider than every line", padded + "DH2            0      10      12.5", 44, 0},
        {"others padded, the last grade cut", padded + "DH2            0      10      1.2", 34, 33},
        // Padded alike, the lines show where a whole one ends.
        {"the last column described wider, others padded alike, the last grade cut",
         padded + "DH2            0      10      1.2", 44, 33},
        {"left-aligned grades trimmed to one length, the last one shorter", trimmed.substr(0, 29) +
         "DH1     10      20      0.52\nDH2     0       10      2.5", 34, 27},
        {"others trimmed in the grade, the last line cut in its to", trimmed + "DH2     0       1", 34, 17},
        {"others without a grade, the last one too",
         "DH1            0      10\nDH1           10      20\nDH2            0      10", 34, 0},
        {"blank lines do not count", "\n   \n" + padded.substr(0, 35) + "DH2            0      10      1.2", 34, 33},
        // A title line is no record: that its titles stop inside the grade
        // column tells nothing of where a record ends.
        {"a title line, others padded, the last grade cut",
         "Hole    From    To      Au\n" + padded + "DH2            0      10      1.2", 34, 33},
        {"a title line, left-aligned grades trimmed, the last one too",
         "Hole    From    To      Au\n" + trimmed + "DH2     0       10      12.5", 34, 0},
        {"the only line, short", "DH2            0      10      1.2", 34, 33},
        {"a name with an accent, whole", padded + "F\xC3\xA9\x62\xC3\xA9-3         0      10      12.5", 34, 0},
        // One character short, one byte long enough in UTF-8.
        {"a name with an accent, the last grade cut", padded + "F\xC3\xA9\x62\xC3\xA9-3         0      10      12.",
         34, 33},
    };
    enum class Encoding { Utf8, Latin1, Utf8WithAStrayByte };
    const auto encoded = [](std::string text, Encoding encoding) {
        if (encoding == Encoding::Latin1)
            return platform::utf8ToCp1252(text);
        // A no-break space typed in a code-page editor after the first
        // hole's name: one byte, one column.
        if (encoding == Encoding::Utf8WithAStrayByte)
            text[text.find("DH") + 3] = '\xA0';
        return text;
    };
    const char* const encodings[] = {", UTF-8, ", ", Latin-1, ", ", UTF-8 with a stray byte, "};
    for (const auto& c : cases)
        for (const Encoding encoding : {Encoding::Utf8, Encoding::Latin1, Encoding::Utf8WithAStrayByte})
            for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
                SCOPED_TRACE(std::string(c.what) + encodings[static_cast<int>(encoding)] + dialect.name);
                const std::string path = temp.file("assays.dat");
                writeAll(path, quarrix_test::inDialect(encoded(c.text, encoding), dialect));
                GeoUserFlatFile file;
                const std::string names[] = {"Hole", "From", "To", "Au"};
                const long types[] = {1, 3, 3, 3};
                const double defaults[] = {-999, -999, -999, -999};
                file.setMembers(names, types, defaults, 4);
                const long starts[] = {1, 9, 17, 25};
                for (long i = 0; i < 4; ++i) {
                    file.column(i)->position = starts[i];
                    file.column(i)->length = i < 3 ? 8 : c.gradeEnd - 24;
                }
                file.setFullPath(path);
                file.setFileType(GeoUserFlatFile::TypeFixedWidth);
                const FixedLineCut cut = cutAfterReading(file, "assays.dat", prompts);
                EXPECT_EQ(cut.cut(), c.length > 0);
                if (!cut.cut())
                    continue;
                EXPECT_EQ(cut.length(), c.length);
                EXPECT_EQ(cut.end(), c.gradeEnd);
            }
}

// A delimited file that ends inside a quoted field is cut at the row it
// ends in, read in file order or by its titles, in every dialect; one whose
// quoted fields all close (one over two lines among them) is whole, with or
// without its last line end.
TEST(FixedLineCut, ADelimitedFileThatEndsInsideAQuotedFieldIsCut)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        std::string text;
        long line; // of the cut; 0: not cut
    } cases[] = {
        {"cut inside the last field", "Index,Grade\n\"1\",\"2.5\"\n\"2\",\"3.", 3},
        {"cut inside a quoted text over two lines", "Index,Grade\n1,2.5\n2,\"3.5\n", 3},
        {"CR LF, a byte-order mark, blank lines of delimiters", "\xEF\xBB\xBFIndex,Grade\r\n,\r\n1,2.5\r\n2,\"3.", 4},
        {"whole", "Index,Grade\n\"1\",\"2.5\"\n\"2\",\"3.5\"\n", 0},
        {"whole without its last line end", "Index,Grade\n\"1\",\"2.5\"\n\"2\",\"3.5\"", 0},
        {"a quoted field over two lines", "Index,Grade\n\"1\",\"2.5\"\n\"2\n\",\"3.5\"", 0},
    };
    for (const auto& c : cases)
        for (const long loadType : {0L, 1L}) {
            SCOPED_TRACE(std::string(c.what) + (loadType == 0 ? ", in file order" : ", by titles"));
            const std::string path = temp.file("t.csv");
            writeAll(path, c.text);
            GeoUserFlatFile file;
            const std::string names[] = {"Index", "Grade"};
            const long types[] = {2, 3};
            const double defaults[] = {-999, -999};
            file.setMembers(names, types, defaults, 2);
            file.setFullPath(path);
            file.setFileType(GeoUserFlatFile::TypeDelimited);
            file.setHeader(true);
            file.setLoadType(loadType);
            const FixedLineCut cut = cutAfterReading(file, "t.csv", prompts);
            EXPECT_EQ(cut.cut(), c.line > 0);
            if (!cut.cut())
                continue;
            EXPECT_EQ(cut.line(), c.line);
            EXPECT_EQ(cut.text(), "Line " + std::to_string(c.line) + " of t.csv ends inside a quoted field: the file "
                                                                      "is cut short.");
        }
}

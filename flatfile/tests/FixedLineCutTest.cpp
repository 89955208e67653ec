// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// The file read to the end of its rows, as a loader reads it, and how its
// last line ended.
FixedLineCut cutAfterReading(GeoUserFlatFile& file, const char* name)
{
    if (!file.openForReading()) {
        ADD_FAILURE() << "not opened";
        return {};
    }
    while (file.readLine()) {
    }
    const FixedLineCut cut = FixedLineCut::after(file, name);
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
        {"cut inside the third column read", "         1       2.5    4\n         2       3.5    4", 3,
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
        const FixedLineCut cut = cutAfterReading(file, "t.dat");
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
    EXPECT_FALSE(FixedLineCut::of(temp.file("none.dat"), 1, 20, "none.dat").cut());
    EXPECT_TRUE(prompts.errors.empty());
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
            const FixedLineCut cut = cutAfterReading(file, "t.csv");
            EXPECT_EQ(cut.cut(), c.line > 0);
            if (!cut.cut())
                continue;
            EXPECT_EQ(cut.line(), c.line);
            EXPECT_EQ(cut.text(), "Line " + std::to_string(c.line) + " of t.csv ends inside a quoted field: the file "
                                                                      "is cut short.");
        }
    EXPECT_TRUE(prompts.errors.empty());
}

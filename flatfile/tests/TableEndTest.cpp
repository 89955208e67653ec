// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/TableEnd.h"
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

// A blank line ends a delimited table: what follows it is counted a row at a
// time, further blank lines passed over, and told with the blank line and
// "line" or "lines" by the count. Blank lines that only end the file leave
// nothing unread.
TEST(TableEnd, CountsTheRowsAfterTheBlankLineThatEndedTheTable)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        std::string text;
        long rows;    // read before the table ends
        long line;    // the blank line, 0: none
        long notRead;
        std::string told;
    } cases[] = {
        {"no blank line", "Hole,Au\nA,1\nB,2\n", 2, 0, 0, ""},
        {"blank lines at the end", "Hole,Au\nA,1\n\n\n", 1, 3, 0, ""},
        {"one row after it", "Hole,Au\nA,1\n\nB,2\n", 1, 3, 1,
         "The table ends at the blank line 3 of t.csv: the 1 line after it was not read."},
        {"rows between blank lines, CR LF and a byte-order mark",
         "\xEF\xBB\xBFHole,Au\r\nA,1\r\n\r\nB,2\r\nC,3\r\n\r\n\r\nD,4\r\n\r\n", 1, 3, 3,
         "The table ends at the blank line 3 of t.csv: the 3 lines after it were not read."},
        {"right after the title, the last line unended", "Hole,Au\n\nA,1\nB,2", 0, 2, 2,
         "The table ends at the blank line 2 of t.csv: the 2 lines after it were not read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("t.csv");
        writeAll(path, c.text);
        GeoUserFlatFile file;
        const std::string names[] = {"Hole", "Au"};
        const long types[] = {1, 3};
        const double defaults[] = {0, -999};
        file.setMembers(names, types, defaults, 2);
        for (long i = 0; i < 2; ++i)
            file.column(i)->peer = names[i];
        file.setFullPath(path);
        file.setFileType(GeoUserFlatFile::TypeDelimited);
        file.setHeader(true);
        file.setLoadType(1);
        ASSERT_TRUE(file.openForReading());
        long rows = 0;
        while (file.readLine())
            ++rows;
        EXPECT_EQ(rows, c.rows);
        const TableEnd end = TableEnd::after(file, "t.csv");
        EXPECT_EQ(end.line(), c.line);
        EXPECT_EQ(end.notRead(), c.notRead);
        EXPECT_EQ(end.early(), c.notRead > 0);
        if (end.early()) {
            EXPECT_EQ(end.text(), c.told);
        }
        EXPECT_FALSE(file.readLine()); // read to the end of the file
        file.close();
    }
    EXPECT_TRUE(prompts.errors.empty());
}

// The pieces a loader words its own sentence with; a source left unnamed is
// left out.
TEST(TableEnd, WordsTheBlankLineAndTheLinesNotRead)
{
    EXPECT_EQ(TableEnd(7, 1, "").blankLine(), "the blank line 7");
    EXPECT_EQ(TableEnd(7, 1, "/data/a b.csv").blankLine(), "the blank line 7 of /data/a b.csv");
    EXPECT_EQ(TableEnd(7, 1, "").linesNotRead(), "the 1 line after it was not read");
    EXPECT_EQ(TableEnd(7, 12, "").linesNotRead(), "the 12 lines after it were not read");
    EXPECT_EQ(TableEnd(7, 12, "").text(), "The table ends at the blank line 7: the 12 lines after it were not read.");
    EXPECT_FALSE(TableEnd(7, 0, "a.csv").early());
}

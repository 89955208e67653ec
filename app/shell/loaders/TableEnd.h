// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class FlatFileReader;

// Where a delimited table ended before its file did: a blank line ends the
// table, and the rows after it are never read. A load tells it in its own
// message, as the drill-hole loader tells it in its log, so that a file cut
// in two by a blank line is not taken for the whole of it.
struct TableEnd {
    long line = 0;      // the blank line, 1-based
    long notRead = 0;   // the lines after it that hold a row
    std::string file;   // the file's name

    // Whether rows were left unread; a blank line at the end leaves none.
    bool Early() const { return notRead > 0; }
    // "The table ends at the blank line 4 of c.csv: the 2 lines after it
    // were not read."
    std::string Text() const;

    // After a readLine that answered false: when the reader ended its table
    // at a blank line, reads on to the end of the file, counting the lines
    // that hold a row. path names the file in the text.
    static TableEnd After(FlatFileReader& reader, const std::string& path);
};

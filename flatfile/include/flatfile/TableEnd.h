// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class FlatFileReader;

// Where a delimited table ended before its file did: a blank line ends the
// table, and the rows after it are never read. Every loader tells it in
// these words, in its own message or log, so that a file cut in two by a
// blank line is not taken for the whole of it.
class TableEnd {
public:
    TableEnd() = default;
    // The blank line (1-based) of source, and the lines after it that hold a
    // row.
    TableEnd(long line, long notRead, std::string source);

    // After a readLine that answered false: when the reader ended its table
    // at a blank line, reads on to the end of the input, counting the lines
    // that hold a row. source names the file in the texts.
    static TableEnd after(FlatFileReader& reader, std::string source);
    // The lines that hold a row from the reader's place to the end of its
    // input: the blank lines between them end the reads and are passed over;
    // a read that fails stops the count where it is.
    static long countRows(FlatFileReader& reader);

    long line() const { return m_line; }
    long notRead() const { return m_notRead; }
    const std::string& source() const { return m_source; }
    // Whether rows were left unread; blank lines at the end leave none.
    bool early() const { return m_notRead > 0; }

    // "the blank line 4 of c.csv" ("the blank line 4" without a source).
    std::string blankLine() const;
    // "the 2 lines after it were not read", "the 1 line after it was not
    // read".
    std::string linesNotRead() const;
    // "The table ends at the blank line 4 of c.csv: the 2 lines after it
    // were not read."
    std::string text() const;

private:
    long m_line = 0;
    long m_notRead = 0;
    std::string m_source;
};

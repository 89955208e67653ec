// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class FlatFileReader;
class GeoUserFlatFile;

// A file of fixed columns cut inside its last line: no line end closes that
// line, and it stops before the end of a number column read from it. The
// field it stops in would read as a shorter number ("229000" for
// "2290000"), so every reader of fixed columns refuses such a file, in these
// words. A line end, or a last line of blanks, closes the file whole.
//
// A last line may also stop short whole: its left-aligned numbers' trailing
// blanks trimmed by an editor, or a last column described wider than the
// lines. The file's other lines (those not blank) tell which it is: the last
// line is whole when another line stops in the same stretch of the line as
// it does, inside the same number column (the first whose end it does not
// reach) or, when it stops before that column begins, before it too, unless
// the other lines are all of one length, longer than the last: padded
// alike, they show where a whole line ends. It is cut when every other line
// reaches past that column's end, and when it is the file's only line.
// Lengths count characters, as the readers count columns: a UTF-8
// character is one, and so is every byte that is part of none, each line by
// what it holds (a stray byte on another line changes no count).
//
// A delimited file is cut so when it ends inside a quoted field, before the
// field's closing quote: its last row would read as if whole. (A delimited
// last line cut inside a field without quotes cannot be told from a whole
// one without its line end.)
class FixedLineCut {
public:
    // A number column read from every line: its first and last character
    // (1-based; a byte-order mark before the first line not counted).
    struct Column {
        long first = 0;
        long last = 0;

        // The columns of a field of `length` from `position`, its last
        // column held at the largest long: a position or a width taken from
        // a file, however large, never wraps round. A field left out
        // (position or length below 1) takes no column ({0, 0}, which the
        // rule passes over).
        static Column of(long position, long length);
    };

    // The rule alone, for a reader that reads its lines itself: a last line
    // of `length` columns without its line end, against the columns read
    // from it and the file's other lines that are not blank (their lengths
    // counted as the last line's, in characters), given one by one.
    class LastLine {
    public:
        LastLine(long length, std::vector<Column> columns);
        // Whether it stops before the end of its columns: only then do the
        // other lines tell.
        bool shortOfEnd() const { return m_length < m_end; }
        void other(long length);
        // Whether another line is a title line, a word where one of the
        // number columns stands, counted in characters or in bytes: its
        // length tells nothing of where a record ends.
        bool titles(std::string_view line, bool characters) const;
        bool cut() const;
        long length() const { return m_length; }
        // Where its columns end (0 without a column).
        long end() const { return m_end; }

    private:
        // The first column whose end a length does not reach, and whether
        // it holds that column's first character.
        std::pair<std::size_t, bool> stopOf(long length) const;

        long m_length;
        std::vector<Column> m_columns; // sorted by their ends
        long m_end = 0;
        std::pair<std::size_t, bool> m_stop; // the last line's
        bool m_alike = false;
        long m_shortest = -1, m_longest = -1;
    };

    FixedLineCut() = default;

    // The file at path, whose lines are read for the number columns given;
    // line: the number of its last line, and source the file's name, for the
    // text. Not cut when the file cannot be read.
    static FixedLineCut of(const std::string& path, long line, std::vector<Column> columns, std::string source);
    // A reader whose input ended inside a quoted field (endedInsideQuotes),
    // at the row it read last.
    static FixedLineCut insideQuotes(FlatFileReader& reader, std::string source);
    // A user flat file read to the end of its rows: for a fixed-width file,
    // its last line against the number columns read from it (a text may be
    // shorter than its column); for a delimited file, whether it ended
    // inside a quoted field; never cut for the other kinds. line: the number
    // of the last line of a fixed-width file where other readers read it in
    // parts; 0: the last line this one read.
    static FixedLineCut after(GeoUserFlatFile& file, std::string source, long line = 0);

    bool cut() const { return m_cut; }
    long line() const { return m_line; }
    // The columns the last line holds, and where its fields end (0 for a
    // delimited file).
    long length() const { return m_length; }
    long end() const { return m_end; }
    // "Line 5 of means.dat ends after column 36, before column 40 where its
    // fields end: the file is cut short."; "Line 5 of means.csv ends inside
    // a quoted field: the file is cut short." ("Line 5 ends ..." without a
    // source).
    std::string text() const;

private:
    bool m_cut = false;
    long m_line = 0;
    long m_length = 0;
    long m_end = 0;
    std::string m_source;
};

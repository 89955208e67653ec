// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class GeoUserFlatFile;

// The rows of numbers of a user flat file opened for reading, as block-index
// and point files hold them, each column one number. Blank rows, and a title
// line before the first row, hold no number and are passed over. What would
// lose rows without a word is refused, with its line: a row whose column is
// empty, cut off or not a number; a table that ends at a blank line before
// the end of its file; a fixed-width file whose last line stops before the
// columns it is read from end.
class NumberRows {
public:
    // count columns are read from each row; whole: each must be a whole
    // number. path names the file in the messages.
    NumberRows(GeoUserFlatFile& file, std::string path, std::size_t count, bool whole);

    // The next row's numbers; false at the end of the table, and at a row or
    // an end refused (refusal() then says why).
    bool next(std::vector<double>& values);
    const std::string& refusal() const { return m_refusal; }

private:
    // Why the row just read cannot be taken; empty when it can (values
    // filled) or holds nothing (blank, title: skip set).
    std::string readRow(std::vector<double>& values, bool& skip);
    // At the end of the table: what was left unread, or a cut last line.
    void finish();
    std::string linePlace(long line) const;

    GeoUserFlatFile& m_file;
    std::string m_path;
    std::size_t m_count;
    bool m_whole;
    bool m_numbersSeen = false;
    bool m_titleSeen = false;
    std::string m_refusal;
    bool m_done = false;
};

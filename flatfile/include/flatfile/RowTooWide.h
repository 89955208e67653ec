// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A delimited row with more fields than its table has room for: a field
// beyond the title line's fields (or, without a title line, beyond the
// fields read from each row) that holds text. Its values would be read
// moved, or its last ones dropped (an unquoted decimal comma makes two
// fields of one number), so every reader of delimited rows refuses such a
// row, in these words; the drill-hole loader drops and counts it. Empty
// fields there (a delimiter that ends the line, as spreadsheets write;
// blanks; two quotes around nothing) hold nothing and are no refusal.
class RowTooWide {
public:
    RowTooWide() = default;
    // The row on line (1-based) has room for fields fields, the title
    // line's when titles; field (1-based) is the first beyond them that
    // holds text.
    RowTooWide(long line, int fields, bool titles, int field, std::string text);

    bool wide() const { return m_field > 0; }
    long line() const { return m_line; }
    int fields() const { return m_fields; }
    bool titles() const { return m_titles; }
    int field() const { return m_field; }
    const std::string& fieldText() const { return m_text; }
    // The same row on another line: a part of a file counts its lines from
    // its own start.
    RowTooWide onLine(long line) const;

    // "more fields than its 6 titles: field 7 holds "310"", "more fields
    // than the 4 read from each row: field 5 holds "85"".
    std::string what() const;
    // "Line 3 of composites.csv holds more fields than its 6 titles: field 7
    // holds "310"." ("Line 3 holds ..." without a source).
    std::string text(const std::string& source = {}) const;

private:
    long m_line = 0;
    int m_fields = 0;
    bool m_titles = false;
    int m_field = 0;
    std::string m_text;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A delimited row read one line at a time whose field opens a double quote
// that its line does not close. Read on as a field that may hold line ends,
// it would take in the lines after it up to the next quote, and the rows
// there would be lost inside one text; tables whose fields never hold a
// line end read each line as its row instead and tell this one, in these
// words: the loaders refuse it, the drill-hole loader drops and counts it.
class OpenQuote {
public:
    OpenQuote() = default;
    // The row on line (1-based) opens a quote in field (1-based) whose text
    // runs to the line's end; read on, the field would take in the lines
    // after it up to lastLine, where a quote closes it or, when closed is
    // false, where the file ends.
    OpenQuote(long line, int field, std::string text, long lastLine, bool closed);

    bool open() const { return m_field > 0; }
    long line() const { return m_line; }
    int field() const { return m_field; }
    const std::string& fieldText() const { return m_text; }
    long lastLine() const { return m_lastLine; }
    bool closed() const { return m_closed; }

    // "field 5 opens a quote that its line does not close ("SCHIST): read on,
    // it would take in line 4 as its text"; "lines 4 to 9"; "lines 4 to 12,
    // to the end of the file, where no quote closes it".
    std::string what() const;
    // "Line 3 of lithology.csv: field 5 opens a quote ... as its text." ("Line
    // 3: field 5 ..." without a source).
    std::string text(const std::string& source = {}) const;

private:
    long m_line = 0;
    int m_field = 0;
    std::string m_text;
    long m_lastLine = 0;
    bool m_closed = false;
};

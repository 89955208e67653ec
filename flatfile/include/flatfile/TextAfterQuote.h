// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A delimited field that begins with a double quote and holds text after
// the quote that closes it: `"RC02,"11"`, where a name lost its closing
// quote and the next field's opening quote closed it instead. The fields
// after it are read moved by one, or the row is one field short, so every
// reader of delimited rows refuses such a row, in these words; the
// drill-hole loader drops and counts it. Blanks after the closing quote
// are no text.
class TextAfterQuote {
public:
    TextAfterQuote() = default;
    // The row on line (1-based) holds in field (1-based) the text given,
    // as it stands between its delimiters, blanks around it aside.
    TextAfterQuote(long line, int field, std::string text);

    bool found() const { return m_field > 0; }
    long line() const { return m_line; }
    int field() const { return m_field; }
    const std::string& fieldText() const { return m_text; }

    // "field 1 holds text after its closing quote ("RC02,"11")".
    std::string what() const;
    // "Line 3 of composites.csv: field 1 holds text after its closing quote
    // ("RC02,"11")." ("Line 3: field 1 ..." without a source).
    std::string text(const std::string& source = {}) const;

private:
    long m_line = 0;
    int m_field = 0;
    std::string m_text;
};

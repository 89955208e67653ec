// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileWriter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace flatfile_detail {
class TextOutput;
}

// Writes a fixed-width text table. Numbers are right-aligned in their width,
// texts left-aligned and cut to it; in positioned mode each column starts at
// its 1-based position. The file replaces the target when the writer closes.
// Texts are written in UTF-8 (one of code page 1252 converted), so that the
// file is UTF-8 throughout and its reader counts characters as the writer
// pads them.
//
// What would not read back is refused or told: a number wider than its
// column, no number at all (NaN, an infinity), or a text that holds a line
// end puts the writer in error naming the field and the row, and a writer in
// error writes nothing more and never replaces the target; the texts cut to
// their columns are told by notice() once the file is finished.
class ColFileWriter : public FlatFileWriter {
public:
    // Every column must end within this many characters of its row; a
    // description that asks for more is refused at construction.
    static constexpr long kMaxRowLength = 9999;

    // Positioned mode.
    ColFileWriter(const char* path, const long* positions, const long* widths, const long* decimals, long count);
    // Columns follow each other directly.
    ColFileWriter(const char* path, const long* widths, const long* decimals, long count);
    ColFileWriter(const ColFileWriter&) = delete;
    ColFileWriter& operator=(const ColFileWriter&) = delete;
    ~ColFileWriter() override;

    void writeLine() override;
    void putDouble(double value) override;
    void putLong(long value) override;
    void putString(const char* text) override;
    bool close() override;
    void abandon() override;
    // Once the file is finished, what it holds otherwise than it was
    // given: the texts cut to their columns, with their count and the
    // first; empty when every text was written whole.
    std::string notice() const;
    // Writes count blanks.
    virtual void fill(long count);

    // The fields' names, in column order, for the words that refuse a
    // value or tell a cut text; a field without one is told by its number.
    void setFieldNames(std::vector<std::string> names) { m_names = std::move(names); }

private:
    void open(const char* path);
    // Whether every column ends within kMaxRowLength characters.
    bool fitsRow() const;
    // Moves to the cursor column's start; false past the column count.
    bool beginColumn(long& width, long& decimals);
    void endColumn(long width);
    void putNumber(std::string_view text, long width);
    // The error of a refused value; nothing more is written.
    void refuse(const std::string& text);
    // A text of the column under the cursor written cut.
    void noteCut(std::string_view text, std::string_view written);

    std::unique_ptr<flatfile_detail::TextOutput> m_output;
    std::vector<long> m_widths;
    std::vector<long> m_positions;
    std::vector<long> m_decimals;
    std::vector<std::string> m_names;
    // The rows that held a text cut to its column, and the first such text
    // (its row, field, text and what was written of it).
    long m_cutRows = 0;
    long m_lastCutRow = 0;
    long m_firstCutRow = 0;
    std::string m_firstCutField;
    std::string m_firstCutText;
    std::string m_firstCutWritten;
    // The row being written, from 1.
    long m_row = 1;
    long m_lineColumn = 1;
    long m_count = 0;
    long m_cursor = 0;
    bool m_positioned = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileWriter.h"

#include <memory>
#include <string_view>
#include <vector>

namespace flatfile_detail {
class TextOutput;
}

// Writes a fixed-width text table. Numbers are right-aligned in their width,
// texts left-aligned and cut to it, their width counted in UTF-8 characters
// as the reader counts them; in positioned mode each column starts at its
// 1-based position. The file replaces the target when the writer closes.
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
    // Writes count blanks.
    virtual void fill(long count);

private:
    void open(const char* path);
    // Whether every column ends within kMaxRowLength characters.
    bool fitsRow() const;
    // Moves to the cursor column's start; false past the column count.
    bool beginColumn(long& width, long& decimals);
    void endColumn(long width);
    void putNumber(std::string_view text, long width);

    std::unique_ptr<flatfile_detail::TextOutput> m_output;
    std::vector<long> m_widths;
    std::vector<long> m_positions;
    std::vector<long> m_decimals;
    long m_lineColumn = 1;
    long m_count = 0;
    long m_cursor = 0;
    bool m_positioned = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace flatfile_detail {
class TextOutput;
}

// Writes a delimited text table. A text holding the delimiter or a double
// quote, or with a blank, tab or apostrophe at either end, is enclosed in
// double quotes, its quotes doubled, so that it reads back the same; an
// empty text is written as "-". Texts are written in UTF-8 (one of code page
// 1252 converted), so that the file holds one encoding. The file replaces
// the target when the writer closes. A value that is no number (NaN, an
// infinity), or a text that holds a line end (the loaders read a row on its
// line), would not read back: it puts the writer in error naming the field
// and the row, and a writer in error writes nothing more and never replaces
// the target.
class CsvFileWriter : public FlatFileWriter {
public:
    CsvFileWriter(const char* path, const long* decimals, char delimiter, long count);
    // Doubles with 15 decimals.
    CsvFileWriter(const char* path, char delimiter);
    CsvFileWriter(const CsvFileWriter&) = delete;
    CsvFileWriter& operator=(const CsvFileWriter&) = delete;
    ~CsvFileWriter() override;

    void writeLine() override;
    void putDouble(double value) override;
    void putLong(long value) override;
    void putString(const char* text) override;
    bool close() override;
    void abandon() override;

    // Writes the title line of the fields named (an empty name is left
    // out), which the rows after it do not count; the names also tell a
    // refused value's field.
    void writeTitles(const std::vector<std::string>& names);

private:
    void open(const char* path);
    void beginColumn();
    void endColumn();

    std::unique_ptr<flatfile_detail::TextOutput> m_output;
    char m_delimiter = ',';
    bool m_firstField = true;
    std::vector<long> m_decimals;
    long m_count = 999;
    int m_cursor = 0;
    std::vector<std::string> m_names;
    // The row being written, from 1; the title line is none.
    long m_row = 1;
};

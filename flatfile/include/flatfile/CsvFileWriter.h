// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FlatFileWriter.h"

#include <memory>
#include <vector>

namespace flatfile_detail {
class TextOutput;
}

// Writes a delimited text table. A text holding the delimiter, a double
// quote or a line end, or with a blank, tab or apostrophe at either end, is
// enclosed in double quotes, its quotes doubled, so that it reads back the
// same; an empty text is written as "-". The file replaces the target when
// the writer closes.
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
};

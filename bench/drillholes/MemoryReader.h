// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rows of numbers and names, as a source table would give them.

#include "flatfile/FlatFileReader.h"

#include <charconv>
#include <string>
#include <vector>

// Serves a table held in memory one row at a time; each getter consumes the next field, so callers
// must read in column order after a successful readLine.
class MemoryReader : public FlatFileReader {
public:
    explicit MemoryReader(std::vector<std::vector<std::string>> rows) : m_rows(std::move(rows)) {}
    bool readLine() override
    {
        m_column = 0;
        return ++m_row < m_rows.size();
    }
    bool isDouble() override { return true; }
    double getDouble(double d) override
    {
        const std::string& t = m_rows[m_row][m_column++];
        double v = d;
        // An empty or unparsable field leaves the caller's default in v.
        if (!t.empty())
            std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
    }
    bool isLong() override { return true; }
    long getLong(long d) override { return static_cast<long>(getDouble(static_cast<double>(d))); }
    const char* getString() override { return m_rows[m_row][m_column++].c_str(); }
    int countColumns() override { return 0; }

private:
    std::vector<std::vector<std::string>> m_rows;
    // The largest size_t, so the first readLine wraps to row 0; with no rows, 0 < 0 ends the
    // reading.
    std::size_t m_row = static_cast<std::size_t>(-1), m_column = 0;
};

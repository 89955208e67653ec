// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>

// One row of a query result: its column values as text, handed out from the
// front.
class SqlRow {
public:
    explicit SqlRow(std::int32_t columns = 0) : m_columns(columns) {}

    std::int32_t columns() const { return m_columns; }
    void add(const std::string& value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    // Removes and returns the first value; empty when none is left.
    std::string fetch();

private:
    std::int32_t m_columns = 0;
    std::deque<std::string> m_values;
};

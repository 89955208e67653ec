// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class SqlDatabase;
class SqlRow;

// The rows of a query, read value by value: row after row, column after
// column. The connection fills it (SqlQuery) and steps its statement one row
// at a time. A result owns its current row and its statement, and must not
// outlive the connection that filled it.
class SqlResult {
public:
    SqlResult() = default;
    SqlResult(const SqlResult&) = delete;
    SqlResult& operator=(const SqlResult&) = delete;
    ~SqlResult();

    // Columns of the running statement; 0 without a connection or a statement.
    int columns();
    // The next value; empty when none is left or there is no connection.
    std::string fetch();
    std::string fetchString() { return fetch(); }
    long fetchLong();
    int fetchInteger() { return static_cast<int>(fetchLong()); }
    float fetchFloat();
    double fetchDouble();
    // Discards count values; a negative count discards one.
    void skip(int count);
    // Discards the rest of the current row, or the whole next row when no
    // value of a row is buffered.
    void skipRow();
    // True without a connection or when no row is left. A row whose values
    // are all NULL reads as no row.
    bool empty();

    void setDB(SqlDatabase* db) { m_db = db; }
    void setInfo(void* statement) { m_statement = statement; }
    void* getInfo() const { return m_statement; }

private:
    // Replaces the buffered row with the next one; false when there is none.
    bool nextRow();

    SqlDatabase* m_db = nullptr;
    SqlRow* m_row = nullptr;
    void* m_statement = nullptr;
};

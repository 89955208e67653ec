// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class GeoValue;
class SqlDatabase;
class SqlResult;

// Runs one SQL text on a connection: into a result when one is given (the
// rows are read from it), else as commands. Failures come out as
// SqlDatabaseBadStatementException.
class SqlQuery {
public:
    explicit SqlQuery(SqlDatabase& db) : m_db(db) {}

    bool operator()(const std::string& sql, SqlResult* result = nullptr);
    bool operator()(std::ostringstream& sql, SqlResult* result = nullptr);
    // One command whose parameters ("?") take the values in order, so that
    // no value ever becomes part of the statement's text.
    bool operator()(const std::string& sql, const std::vector<GeoValue>& parameters);

private:
    const std::string& statement() const { return m_statement; }
    void statement(const std::string& sql) { m_statement = sql; }

    SqlDatabase& m_db;
    std::string m_statement;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/sql/SqlDatabase.h"

struct sqlite3;

// A connection to an SQLite 3 database file.
class Sqlite3Context : public SqlDatabase {
public:
    // A non-empty file name opens the database at once; a failure leaves the
    // constructor as SqlDatabaseOpenException.
    explicit Sqlite3Context(const std::string& file = "");
    ~Sqlite3Context() override;

    // True when nothing was open; else whether the database closed cleanly.
    bool close() override;
    std::string escapeString(std::string text) override;
    // "SQLite " and the library's version.
    std::string version() override;
    std::string errorText(int code) override;
    bool inTransaction() override;

    using SqlDatabase::stdReadBlob;
    using SqlDatabase::stdWriteBlob;

private:
    int stdWriteBlob(std::istream& input, const char* key, long id, const std::string& table,
                     const std::string& keyColumn, const std::string& column) override;
    int stdReadBlob(std::ostream* output, const char* key, long id, const std::string& table,
                    const std::string& keyColumn, const std::string& column) override;
    void open() override;
    bool query(const std::string& sql, SqlResult* result) override;
    bool query(const std::string& sql) override;
    bool query(const std::string& sql, const std::vector<GeoValue>& parameters) override;
    SqlRow* getNextRow(SqlResult* result) override;
    int getColumnsCount(SqlResult* result) override;
    void finalize(SqlResult* result) override;

    // The database's last message, or a note that no database is open.
    std::string message() const;

    sqlite3* m_handle = nullptr;
    std::string m_file;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class GeoValue;
class SqlQuery;
class SqlResult;
class SqlRow;

// An SQL connection. Statements run through SqlQuery and read through
// SqlResult; large values (blobs) move between a column and a stream with
// bound parameters, the row chosen by a text key or a number. Statements
// throw the layer's exceptions; the blob transfers return the database's
// result code instead.
class SqlDatabase {
public:
    // The connection parameters of a server database; a file database takes
    // none and none are kept.
    explicit SqlDatabase(const std::string& name = "", const std::string& user = "",
                         const std::string& password = "", const std::string& host = "localhost",
                         int port = 0, const std::string& socket = "", unsigned long flags = 0);
    SqlDatabase(const SqlDatabase&) = delete;
    SqlDatabase& operator=(const SqlDatabase&) = delete;
    virtual ~SqlDatabase();

    virtual bool close() = 0;
    // The text with every apostrophe doubled, for a caller that must put a
    // literal into a statement.
    virtual std::string escapeString(std::string text) = 0;
    virtual std::string version() = 0;
    // The database's own text for the result code of a failed transfer.
    virtual std::string errorText(int code) = 0;
    // True between BEGIN and the COMMIT or ROLLBACK that ends it.
    virtual bool inTransaction() = 0;

    // Stores the whole stream as the column's value in the row selected.
    int stdWriteBlob(std::istream& input, const std::string& key, const std::string& table,
                     const std::string& keyColumn, const std::string& column);
    int stdWriteBlob(std::istream& input, long id, const std::string& table, const std::string& keyColumn,
                     const std::string& column);
    // Appends the column's value of the row selected to the stream; nothing
    // when no row has the key.
    int stdReadBlob(std::ostream* output, const std::string& key, const std::string& table,
                    const std::string& keyColumn, const std::string& column);
    int stdReadBlob(std::ostream* output, long id, const std::string& table, const std::string& keyColumn,
                    const std::string& column);
    int writeBlob(const void* bytes, long length, const std::string& key, const std::string& table,
                  const std::string& keyColumn, const std::string& column);
    int writeBlob(const void* bytes, long length, long id, const std::string& table,
                  const std::string& keyColumn, const std::string& column);
    // Copies at most capacity bytes of the value into the buffer.
    int readBlob(void* buffer, long capacity, const std::string& key, const std::string& table,
                 const std::string& keyColumn, const std::string& column);
    int readBlob(void* buffer, long capacity, long id, const std::string& table, const std::string& keyColumn,
                 const std::string& column);

protected:
    // A non-null key selects the row by text, a null key by the number.
    virtual int stdWriteBlob(std::istream& input, const char* key, long id, const std::string& table,
                             const std::string& keyColumn, const std::string& column) = 0;
    virtual int stdReadBlob(std::ostream* output, const char* key, long id, const std::string& table,
                            const std::string& keyColumn, const std::string& column) = 0;

private:
    int writeBytes(const void* bytes, long length, const char* key, long id, const std::string& table,
                   const std::string& keyColumn, const std::string& column);
    int readBytes(void* buffer, long capacity, const char* key, long id, const std::string& table,
                  const std::string& keyColumn, const std::string& column);

    friend class SqlQuery;
    friend class SqlResult;

    virtual void open() = 0;
    // Prepares the first statement of the text into the result.
    virtual bool query(const std::string& sql, SqlResult* result) = 0;
    // Runs every statement of the text; none may return rows.
    virtual bool query(const std::string& sql) = 0;
    // Runs the first statement of the text with the values bound to its
    // parameters in order; it may not return rows.
    virtual bool query(const std::string& sql, const std::vector<GeoValue>& parameters) = 0;
    virtual SqlRow* getNextRow(SqlResult* result) = 0;
    virtual int getColumnsCount(SqlResult* result) = 0;
    virtual void finalize(SqlResult* result) = 0;
};

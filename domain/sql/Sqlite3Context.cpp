// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/Sqlite3Context.h"

#include "domain/framework/GeoValue.h"
#include "domain/sql/SqlExceptions.h"
#include "domain/sql/SqlResult.h"
#include "domain/sql/SqlRow.h"

#include <sqlite3.h>

#include <iostream>
#include <iterator>

namespace {

// The info pointer of a result is its prepared statement, null once finalized.
sqlite3_stmt* statementOf(SqlResult* result)
{
    return static_cast<sqlite3_stmt*>(result->getInfo());
}

// Binds one typed value; a value without a type is NULL.
int bindValue(sqlite3_stmt* statement, int index, const GeoValue& value)
{
    switch (value.getValueType()) {
    case GEO_VALUE_BOOL:
        return sqlite3_bind_int(statement, index, value.boolSlot() ? 1 : 0);
    case GEO_VALUE_LONG:
        return sqlite3_bind_int(statement, index, value.longSlot());
    case GEO_VALUE_DOUBLE:
        return sqlite3_bind_double(statement, index, value.doubleSlot());
    // SQLITE_TRANSIENT makes SQLite copy the text, so the value may go away after the call. The
    // explicit size keeps zero bytes inside the string.
    case GEO_VALUE_STRING:
        return sqlite3_bind_text(statement, index, value.stringSlot().data(),
                                 static_cast<int>(value.stringSlot().size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_null(statement, index);
    }
}

// Binds the key of a blob transfer: the text when one is given, else the number.
int bindKey(sqlite3_stmt* statement, int index, const char* key, long id)
{
    // SQLITE_STATIC means no copy is made: the key must stay alive until the statement is
    // finalized.
    if (key)
        return sqlite3_bind_text(statement, index, key, -1, SQLITE_STATIC);
    return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(id));
}

} // namespace

// An empty file name leaves the context closed. A failed open throws out of the constructor, so
// the destructor does not run and open() has to release the handle itself.
Sqlite3Context::Sqlite3Context(const std::string& file) : m_file(file)
{
    if (!m_file.empty())
        open();
}

Sqlite3Context::~Sqlite3Context()
{
    close();
}

// Closing twice is harmless, because the handle is set to null and a context without one reports
// success.
bool Sqlite3Context::close()
{
    if (!m_handle)
        return true;
    // A statement still held by a result keeps the database alive until the
    // result lets it go.
    const int result = sqlite3_close_v2(m_handle);
    m_handle = nullptr;
    return result == SQLITE_OK;
}

// Doubles each single quote, so O'Brien becomes O''Brien. The enclosing quotes are left to the
// caller.
std::string Sqlite3Context::escapeString(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '\'')
            out.push_back('\'');
    }
    return out;
}

std::string Sqlite3Context::version()
{
    return std::string("SQLite ") + sqlite3_libversion();
}

// The handle's message describes its latest failure only. It is used when the codes agree;
// otherwise the general text for the code is returned.
std::string Sqlite3Context::errorText(int code)
{
    if (m_handle && sqlite3_errcode(m_handle) == code)
        return sqlite3_errmsg(m_handle);
    return sqlite3_errstr(code);
}

// SQLite switches autocommit off at BEGIN and on again when the transaction ends, also when it
// rolls back by itself. GeoSet::writesGoOn depends on that to notice a lost transaction.
bool Sqlite3Context::inTransaction()
{
    return m_handle && sqlite3_get_autocommit(m_handle) == 0;
}

std::string Sqlite3Context::message() const
{
    return m_handle ? sqlite3_errmsg(m_handle) : "no database is open";
}

void Sqlite3Context::open()
{
    if (m_handle)
        return;
    const int result = sqlite3_open(m_file.c_str(), &m_handle);
    if (result == SQLITE_OK)
        return;
    // A failed sqlite3_open can still leave a handle to release. The message is copied first,
    // since close() gives the handle up.
    const std::string text = "Failed to open database: " + std::string(sqlite3_errmsg(m_handle));
    close();
    throw SqlDatabaseOpenException(text);
}

// Only prepares the statement: the first getNextRow runs it, so errors of execution show up there.
// The result must not be null, and any statement it held is finalized first. Only the first
// statement in the text is compiled.
bool Sqlite3Context::query(const std::string& sql, SqlResult* result)
{
    finalize(result);
    sqlite3_stmt* statement = nullptr;
    if (!m_handle || sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw SqlDatabaseBadStatementException("Bad SQL statement: " + sql + "\nSqlite3 message: " + message());
    }
    result->setInfo(statement);
    // The result steps and finalizes through this pointer, even in its destructor, so the context
    // must outlive it.
    result->setDB(this);
    return true;
}

// Runs the statements of the text one after another. When the second of three fails, the third is
// not run and the first stays in effect, unless a surrounding transaction is rolled back.
bool Sqlite3Context::query(const std::string& sql)
{
    const char* remaining = sql.c_str();
    while (*remaining) {
        sqlite3_stmt* statement = nullptr;
        const char* tail = nullptr;
        if (!m_handle || sqlite3_prepare_v2(m_handle, remaining, -1, &statement, &tail) != SQLITE_OK) {
            sqlite3_finalize(statement);
            throw SqlDatabaseBadStatementException("Bad SQL statement: " + std::string(remaining) +
                                                   "\nSqlite3 message: " + message());
        }
        if (!statement) // only blanks or comments were left
            break;
        const int step = sqlite3_step(statement);
        // Finalized before the outcome is checked, so neither throw below leaks the statement.
        sqlite3_finalize(statement);
        if (step == SQLITE_ROW)
            throw SqlDatabaseBadStatementException("A record set is returned by: " + std::string(remaining) +
                                                   "\nCall query( sql, result )." + message());
        if (step != SQLITE_DONE && step != SQLITE_OK)
            throw SqlDatabaseBadStatementException("An error has occured when processing: " +
                                                   std::string(remaining) + "\nSqlite3 message: " + message());
        // The tail points just past the statement that was compiled, where the next one starts.
        remaining = tail;
    }
    return true;
}

// Runs a single statement; text after it is not looked at. Blank text, which compiles to no
// statement, is refused here, while the form without parameters accepts it.
bool Sqlite3Context::query(const std::string& sql, const std::vector<GeoValue>& parameters)
{
    sqlite3_stmt* statement = nullptr;
    if (!m_handle || sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK ||
        !statement) {
        sqlite3_finalize(statement);
        throw SqlDatabaseBadStatementException("Bad SQL statement: " + sql + "\nSqlite3 message: " + message());
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // SQLite numbers parameters from 1, so parameters[0] fills the first question mark. One
        // value too many fails to bind and throws; a question mark without a value stays NULL.
        if (bindValue(statement, static_cast<int>(i) + 1, parameters[i]) != SQLITE_OK) {
            const std::string text = "Bad SQL statement: " + sql + "\nSqlite3 message: " + message();
            sqlite3_finalize(statement);
            throw SqlDatabaseBadStatementException(text);
        }
    }
    const int step = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (step == SQLITE_ROW)
        throw SqlDatabaseBadStatementException("A record set is returned by: " + sql +
                                               "\nCall query( sql, result )." + message());
    if (step != SQLITE_DONE)
        throw SqlDatabaseBadStatementException("An error has occured when processing: " + sql +
                                               "\nSqlite3 message: " + message());
    return true;
}

// The caller owns the returned row. Null has two meanings: at the end the statement is finalized
// and later calls return null too, but after a row of NULLs the next call reads on.
SqlRow* Sqlite3Context::getNextRow(SqlResult* result)
{
    sqlite3_stmt* statement = statementOf(result);
    if (!statement)
        return nullptr;
    const int step = sqlite3_step(statement);
    if (step != SQLITE_ROW) {
        // A damaged table must not read as a shorter one: an error ends the
        // rows with an exception, not as their end.
        const std::string sql = sqlite3_sql(statement) ? sqlite3_sql(statement) : "";
        // The SQL text belongs to the statement, so it was copied before this call frees it.
        finalize(result);
        if (step != SQLITE_DONE)
            throw SqlDatabaseBadStatementException("An error has occured when processing: " + sql +
                                                   "\nSqlite3 message: " + message());
        return nullptr;
    }
    const int count = sqlite3_column_count(statement);
    auto* row = new SqlRow(count);
    bool allNull = true;
    for (int i = 0; i < count; ++i) {
        // Asking for text converts the column, so the byte count below has to come after it to
        // measure the converted form. Numbers become text too, which SqlResult parses back.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        if (!text) {
            // The placeholder keeps later columns in position: 1, NULL, x reads as "1", "<NULL>",
            // "x".
            row->add("<NULL>");
            continue;
        }
        allNull = false;
        row->add(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))));
    }
    // A row of nothing but NULLs reads as no row; the statement goes on.
    if (allNull) {
        delete row;
        return nullptr;
    }
    return row;
}

// The count comes from the compiled statement, so it is known before a row is read and for an
// empty table. After the last row it is 0.
int Sqlite3Context::getColumnsCount(SqlResult* result)
{
    sqlite3_stmt* statement = statementOf(result);
    return statement ? sqlite3_column_count(statement) : 0;
}

// Finalizing null does nothing, and clearing the pointer keeps a second call from freeing the
// statement again.
void Sqlite3Context::finalize(SqlResult* result)
{
    sqlite3_finalize(statementOf(result));
    result->setInfo(nullptr);
}

// Reports failure by SQLite code instead of throwing. A missing row and an empty value both return
// SQLITE_OK and write nothing to the output. Only the key can be bound; table and column names
// become part of the SQL text.
int Sqlite3Context::stdReadBlob(std::ostream* output, const char* key, long id, const std::string& table,
                                const std::string& keyColumn, const std::string& column)
{
    const std::string sql = "SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = ?";
    if (!m_handle)
        return SQLITE_MISUSE;
    std::string bytes;
    int result = SQLITE_OK;
    do {
        bytes.clear();
        sqlite3_stmt* statement = nullptr;
        result = sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr);
        if (result != SQLITE_OK)
            return result;
        bindKey(statement, 1, key, id);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            // This memory belongs to the statement and is gone after finalize, hence the copy into
            // bytes.
            const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            const int length = sqlite3_column_bytes(statement, 0);
            if (data && length > 0)
                bytes.assign(data, static_cast<std::size_t>(length));
        }
        // Finalize returns the error of the failed step, so the step itself is only checked for a
        // row. A changed schema prepares and reads again.
        result = sqlite3_finalize(statement);
    } while (result == SQLITE_SCHEMA);
    if (output && !bytes.empty())
        output->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return result;
}

// Updates an existing row and never inserts one: a key without a row changes nothing and still
// returns SQLITE_OK. GeoSet therefore adds the record before it stores the element.
int Sqlite3Context::stdWriteBlob(std::istream& input, const char* key, long id, const std::string& table,
                                 const std::string& keyColumn, const std::string& column)
{
    const std::string sql = "UPDATE " + table + " SET " + column + "=? WHERE " + keyColumn + "=?";
    if (!m_handle)
        return SQLITE_MISUSE;
    // Clears the error state first, because a failed stream refuses to seek. The whole stream is
    // then written, even if part was already read.
    input.clear();
    input.seekg(0, std::ios::beg);
    const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    int result = SQLITE_OK;
    do {
        sqlite3_stmt* statement = nullptr;
        result = sqlite3_prepare_v2(m_handle, sql.c_str(), -1, &statement, nullptr);
        if (result != SQLITE_OK)
            return result;
        // Bound without a copy, since bytes outlives each statement of the loop. An empty stream
        // stores a blob of length zero, not NULL.
        result = sqlite3_bind_blob64(statement, 1, bytes.data(), bytes.size(), SQLITE_STATIC);
        if (result == SQLITE_OK)
            result = bindKey(statement, 2, key, id);
        if (result != SQLITE_OK) {
            sqlite3_finalize(statement);
            return result;
        }
        sqlite3_step(statement);
        result = sqlite3_finalize(statement);
    } while (result == SQLITE_SCHEMA);
    return result;
}

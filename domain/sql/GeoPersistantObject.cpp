// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoPersistantObject.h"

#include "domain/framework/GeoValue.h"
#include "domain/sql/SqlExceptions.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/Sqlite3Context.h"

#include <exception>

// Holds one database connection and runs SQL on it, turning exceptions into a false return and a
// stored error text. Opening and adopting a database both close the one held before. Transaction,
// insert, update and delete calls build a statement and pass it through execute, so they share its
// check for an open database and its error handling.
GeoPersistantObject::GeoPersistantObject() = default;

GeoPersistantObject::~GeoPersistantObject()
{
    closeDB();
}

bool GeoPersistantObject::openDB(const std::string& file)
{
    closeDB();
    try {
        // If the constructor throws, m_db keeps the null that closeDB left, so a failed open ends
        // with no database. Exceptions of other types reach the caller.
        m_db = new Sqlite3Context(file);
    } catch (const SqlDatabaseOpenException& e) {
        m_error = std::string(e.what()) + "\n";
        return false;
    }
    return true;
}

void GeoPersistantObject::closeDB()
{
    if (!m_db)
        return;
    m_db->close();
    delete m_db;
    m_db = nullptr;
}

// Gives up the connection without closing it; whoever else holds the pointer must now close and
// delete it.
void GeoPersistantObject::releaseDB()
{
    m_db = nullptr;
}

// Takes ownership: a later closeDB or the destructor deletes db. Null just closes the current
// connection.
void GeoPersistantObject::adoptDB(SqlDatabase* db)
{
    // Without this check, adopting the held connection would delete it and then store the dangling
    // pointer.
    if (db == m_db)
        return;
    closeDB();
    m_db = db;
}

bool GeoPersistantObject::execute(const std::string& sql, const std::vector<GeoValue>& values)
{
    m_error.clear();
    if (!m_db) {
        m_error = "Database not open.";
        return false;
    }
    try {
        SqlQuery query(*m_db);
        if (values.empty())
            query(sql);
        else
            query(sql, values);
    } catch (const std::exception& e) {
        m_error = std::string(e.what()) + "\n";
        return false;
    }
    return true;
}

bool GeoPersistantObject::begin()
{
    return execute("BEGIN;");
}

// SQLite reports an error when no transaction is active, which comes back here as false.
bool GeoPersistantObject::commit()
{
    return execute("COMMIT;");
}

bool GeoPersistantObject::rollback()
{
    return execute("ROLLBACK;");
}

bool GeoPersistantObject::clearTable(const std::string& table)
{
    return execute("DELETE FROM " + table + ";");
}

bool GeoPersistantObject::addRecord(const std::string& table, const std::vector<GeoValue>& values)
{
    // Three values give "?,?,?". The statement names no columns, so the values must match the
    // table's columns in number and order.
    std::string placeholders;
    for (std::size_t i = 0; i < values.size(); ++i)
        placeholders += i == 0 ? "?" : ",?";
    return execute("INSERT INTO " + table + " VALUES( " + placeholders + " );", values);
}

bool GeoPersistantObject::updateRecord(const std::string& table, const std::vector<std::string>& columns,
                                       const std::vector<GeoValue>& values, const std::string& keyColumn,
                                       const GeoValue& key)
{
    std::string assignments;
    for (const std::string& column : columns)
        assignments += (assignments.empty() ? "" : ",") + column + "=?";
    std::vector<GeoValue> bound(values);
    // Placeholders are bound from left to right, so the key goes last, to the WHERE clause.
    // Columns a and b with key column k give "SET a=?,b=? WHERE k=?", which needs exactly two
    // values before the key.
    bound.push_back(key);
    return execute("UPDATE " + table + " SET " + assignments + " WHERE " + keyColumn + "=?;", bound);
}

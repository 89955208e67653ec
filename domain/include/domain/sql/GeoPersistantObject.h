// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"
#include "domain/framework/GeoValue.h"

#include <string>
#include <vector>

class SqlDatabase;

// A framework object that keeps itself in an SQLite database. It owns its
// connection and offers the few statements its subclasses need; no failure
// leaves it as an exception: each ends as a false result, with the text kept
// for getError().
//
// Values always reach the database as bound parameters; the table and column
// names given are the program's own constants.
class GeoPersistantObject : public GeoObject {
public:
    GeoPersistantObject();
    // The connection is owned: copies would close it twice.
    GeoPersistantObject(const GeoPersistantObject&) = delete;
    GeoPersistantObject& operator=(const GeoPersistantObject&) = delete;
    ~GeoPersistantObject() override;

    // Writes the whole object into the database, which becomes its connection.
    virtual void saveToDB(SqlDatabase* db) = 0;
    // Reads the whole object from the database, which becomes its connection.
    virtual void loadFromDB(SqlDatabase* db) = 0;
    // Reads every part still held only in the database.
    virtual void loadAll() = 0;
    // Brings the database up to date with the object.
    virtual bool updateDB() = 0;

    // Closes the current connection and opens an SQLite database file.
    bool openDB(const std::string& file);
    void closeDB();
    // Lets go of the connection without closing it, for a caller that keeps it.
    void releaseDB();
    std::string getError() const { return m_error; }

    bool begin();
    bool commit();
    bool rollback();

protected:
    bool clearTable(const std::string& table);
    // INSERT INTO table VALUES( ?,... ); a value without a type is NULL.
    bool addRecord(const std::string& table, const std::vector<GeoValue>& values);
    // UPDATE table SET column=?,... WHERE keyColumn=?;
    bool updateRecord(const std::string& table, const std::vector<std::string>& columns,
                      const std::vector<GeoValue>& values, const std::string& keyColumn, const GeoValue& key);

    SqlDatabase* getDB() const { return m_db; }
    // The database handed in becomes the connection; a different one held
    // before is closed and deleted, as the object owned it.
    void adoptDB(SqlDatabase* db);
    void setError(const std::string& text) { m_error = text; }

private:
    // Runs one statement (with its bound values); a failure becomes the error text.
    bool execute(const std::string& sql, const std::vector<GeoValue>& values = {});

    SqlDatabase* m_db = nullptr;
    std::string m_error;
};

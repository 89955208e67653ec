// SPDX-License-Identifier: GPL-3.0-or-later
// How an element set keeps itself in its table: writing the whole set,
// bringing the table up to date and adding the columns a record has gained.
#include "domain/sql/GeoSet.h"

#include "domain/envelopes/GeoElement.h"
#include "domain/framework/GeoDeque.h"
#include "domain/sql/SqlDatabase.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"

#include "flatfile/FlatFilePrompts.h"

#include <exception>
#include <set>
#include <sstream>
#include <stdexcept>

namespace {

// The column type of a field of the schema.
std::string typeWord(const GeoValue& value)
{
    switch (value.getValueType()) {
    case GEO_VALUE_DOUBLE:
        return "Real";
    case GEO_VALUE_LONG:
    case GEO_VALUE_BOOL:
        return "INTEGER";
    case GEO_VALUE_STRING:
        return "TEXT";
    default:
        return "";
    }
}

const char* const kKeyColumn = "Key";
const char* const kValueColumn = "Value";

} // namespace

void GeoSet::noteWriteFailure()
{
    if (m_writeError.empty())
        m_writeError = getError();
}

void GeoSet::beginWrites()
{
    if (!getDB()->inTransaction() && !begin())
        noteWriteFailure();
}

bool GeoSet::writesGoOn()
{
    // A full disk can end the transaction by itself: a write after that
    // would go to the file on its own.
    if (m_writeError.empty() && !getDB()->inTransaction())
        m_writeError = "The database ended the transaction: " + getError();
    return m_writeError.empty();
}

bool GeoSet::endWrites()
{
    if (m_writeError.empty()) {
        const bool open = getDB()->inTransaction();
        if (!commit() && open)
            noteWriteFailure();
    }
    if (!m_writeError.empty() && getDB()->inTransaction()) {
        // The message of the first failure is the one reported.
        const std::string reported = getError();
        rollback();
        setError(reported);
    }
    return m_writeError.empty();
}

void GeoSet::createTable()
{
    SqlDatabase& db = *getDB();
    try {
        SqlQuery{db}("DROP table " + m_tableName + ";");
    } catch (const std::exception&) {
        // there was no table yet
    }
    std::vector<std::string> names;
    std::vector<GeoValue> values;
    m_infos.front()->getNames(&names);
    m_infos.front()->getValues(&values);
    std::string sql = "CREATE TABLE " + m_tableName + " (";
    for (std::size_t i = 0; i < names.size(); ++i) {
        sql += names[i] + " " + (i < values.size() ? typeWord(values[i]) : std::string());
        sql += names[i] == kKeyColumn ? " PRIMARY KEY , " : " , ";
    }
    sql += "Value BLOB);";
    try {
        SqlQuery{db}(sql);
    } catch (const std::exception& e) {
        // The save goes on; the inserts then fail and say so.
        FlatFilePrompts::current().showError(e.what());
    }
}

void GeoSet::saveValuesToDb(std::int32_t index, const std::string& table)
{
    std::vector<GeoValue> values;
    infoAt(index)->getValues(&values);
    values.emplace_back(); // the "Value" column, written apart
    if (!addRecord(table, values))
        noteWriteFailure();
}

void GeoSet::storeElement(GeoElement* element, const GeoSetInfo& record)
{
    // An element that could not be read from its row is blank here: written,
    // it would replace what is stored. The whole save is refused instead.
    if (!record.loaded) {
        setError("Failed to store \"" + record.name + "\": the element could not be read from the database.\n");
        noteWriteFailure();
        return;
    }
    element->setSerialMode(GEO_SERIAL_TEXT);
    std::stringstream stream;
    element->serialize(&stream, false, true);
    const int result = getDB()->stdWriteBlob(stream, record.key, m_tableName, kKeyColumn, kValueColumn);
    if (result != 0) {
        setError("Failed to store \"" + record.name + "\": " + getDB()->errorText(result) + "\n");
        noteWriteFailure();
    }
}

void GeoSet::saveToDB(SqlDatabase* db)
{
    if (!m_elements)
        return;
    if (!db) {
        setError("Database not open.");
        return;
    }
    loadAll();
    adoptDB(db);
    m_writeError.clear();
    if (size() == 0)
        return;
    beginWrites();
    createTable();
    std::vector<GeoElement*> stored;
    for (std::int32_t i = 0; i < size() && writesGoOn(); ++i) {
        GeoElement* element = getElement(i);
        saveValuesToDb(i, m_tableName);
        if (element) {
            storeElement(element, *infoAt(i));
            stored.push_back(element);
        }
    }
    if (endWrites()) {
        for (GeoElement* element : stored)
            element->setIsModified(false);
    } else {
        setError(m_writeError);
    }
}

void GeoSet::InsertDeleteElementInDb(const std::string& table)
{
    SqlDatabase& db = *getDB();
    std::vector<std::string> keys;
    {
        SqlResult result;
        SqlQuery{db}("SELECT Key from " + table, &result);
        while (!result.empty())
            keys.push_back(result.fetch());
    }
    const std::set<std::string> stored(keys.begin(), keys.end());
    for (std::int32_t i = 0; i < size() && writesGoOn(); ++i) {
        if (stored.count(infoAt(i)->key))
            continue;
        saveValuesToDb(i, table);
        if (GeoElement* element = getElement(i)) {
            storeElement(element, *infoAt(i));
            element->setIsModified(false);
        }
    }
    for (const std::string& key : keys)
        if (findKey(key) < 0 && writesGoOn())
            SqlQuery{db}("DELETE from " + table + " Where Key=?;", std::vector<GeoValue>{GeoValue(key)});
}

void GeoSet::updateValuesInDb(const std::string& table)
{
    for (std::int32_t i = 0; i < size() && writesGoOn(); ++i) {
        GeoSetInfo* info = infoAt(i);
        std::vector<std::string> names;
        std::vector<GeoValue> values;
        info->getNames(&names);
        info->getValues(&values);
        std::vector<std::string> columns;
        std::vector<GeoValue> bound;
        for (std::size_t f = 0; f < names.size() && f < values.size(); ++f) {
            if (values[f].getValueType() == GEO_VALUE_NONE)
                continue;
            columns.push_back(names[f]);
            bound.push_back(values[f]);
        }
        if (!updateRecord(table, columns, bound, kKeyColumn, GeoValue(info->key)))
            throw std::runtime_error(getError());
    }
}

bool GeoSet::updateDB()
{
    if (!getDB()) {
        setError("Database not open.");
        return false;
    }
    m_writeError.clear();
    beginWrites();
    try {
        InsertDeleteElementInDb(m_tableName);
        updateValuesInDb(m_tableName);
        // Elements are taken as they are: one still in the table is unchanged.
        for (std::int32_t i = 0; i < size() && writesGoOn(); ++i) {
            auto* element = dynamic_cast<GeoElement*>(m_elements->getElementAt(i));
            if (element && element->getIsModified())
                storeElement(element, *infoAt(i));
        }
        endWrites();
    } catch (const std::exception&) {
        // No table yet, or one that no longer takes the rows: write it anew,
        // in a transaction of its own.
        if (getDB()->inTransaction())
            rollback();
        m_writeError.clear();
        saveToDB(getDB());
    }
    if (!m_writeError.empty()) {
        setError(m_writeError);
        return false;
    }
    return true;
}

void GeoSet::verifyIntegrity(const std::vector<std::string>& names, const std::vector<GeoValue>& defaults,
                             const std::string& table)
{
    if (!getDB())
        return;
    SqlDatabase& db = *getDB();
    int columns = 0;
    {
        SqlResult result;
        try {
            SqlQuery{db}("select * from " + table + ";", &result);
            columns = result.columns();
        } catch (const std::exception&) {
            // a table that cannot be read is left alone
        }
    }
    if (columns == 0)
        return;
    // The table's columns are the schema's fields it was made with and
    // "Value"; the fields after them are new.
    for (std::size_t i = static_cast<std::size_t>(columns - 1); i < names.size(); ++i) {
        const GeoValue fill = i < defaults.size() ? defaults[i] : GeoValue();
        SqlQuery{db}("ALTER TABLE " + table + " ADD " + names[i] + " " + typeWord(fill) + ";");
        try {
            SqlQuery{db}("UPDATE " + table + " SET " + names[i] + " = ? WHERE " + names[i] + " is NULL;",
                         std::vector<GeoValue>{fill});
        } catch (const std::exception&) {
            // the column is there; rows keep NULL
        }
    }
}

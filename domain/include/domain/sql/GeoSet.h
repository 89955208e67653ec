// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/sql/GeoPersistantObject.h"
#include "domain/sql/GeoSetInfo.h"

#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class GeoDeque;
class GeoElement;

// Set-type keys: each names the table of one kind of set.
inline constexpr char KRV_SET_ENVELOPE[] = "KRV_SET_ENVELOPE";
inline constexpr char KRV_SET_BLOCKSMODEL[] = "KRV_SET_BLOCKSMODEL";

// A named collection of elements, each with an information record, that can
// be kept as one table of an SQLite database: one row per element, its
// record's fields as columns and its own text form in the "Value" column.
//
// Record i describes element i of the container. The derived set creates the
// container, names the table and appends each element with its record; the
// set owns the records, the derived set the container. Names are unique
// without regard to case, keys exactly.
class GeoSet : public GeoPersistantObject {
public:
    GeoSet();
    GeoSet(const GeoSet&) = delete;
    GeoSet& operator=(const GeoSet&) = delete;
    ~GeoSet() override;

    std::int32_t size() const;

    // Every character that is not an ASCII letter or digit (nor "/" when
    // slashes are kept) becomes one "_".
    static std::string normString(const std::string& text, bool keepSlashes);
    // A key for the record from its name, its size and the time, made unique
    // in the set.
    std::string makekey(const GeoSetInfo& record) const;
    std::string makekey(const GeoSetInfo& record, std::time_t when) const;

    // Case is ignored; -1 when absent.
    std::int32_t findName(const std::string& name) const;
    std::int32_t findKey(const std::string& key) const;
    std::string getNameByKey(const std::string& key) const;
    std::string getKeyByName(const std::string& name) const;
    std::string getNameByIndex(std::int32_t index) const;
    std::string geKeyByIndex(std::int32_t index) const;
    // The stored form of the record's time stamp (its low 32 bits) as an
    // unsigned number; -1 for an index or name not in the set.
    std::int64_t getTimeStamp(std::int32_t index) const;
    std::int64_t getTimeStamp(const std::string& name) const;
    bool setComment(const std::string& name, const std::string& comment);

    // Renames an element. The new name is normalised in place (slashes kept)
    // before any test; failures leave their text in *error.
    virtual bool rename(std::string oldName, std::string* newName, std::string* error);
    // Removes an element with its record; removing the last element drops
    // its kind's table.
    bool remove(const std::string& name);

    // The element at the index, read from the table first when its record is
    // not loaded; an envelope gets its record's density. Null outside the set.
    GeoElement* getElement(std::int32_t index);
    GeoElement* getElement(const std::string& name);

    void loadAll() override;
    void saveToDB(SqlDatabase* db) override;
    bool updateDB() override;

protected:
    // Adds to the table the columns that the schema has and the table lacks,
    // each filled with its default. Only a failing column addition leaves as
    // the SQL layer's exception.
    void verifyIntegrity(const std::vector<std::string>& names, const std::vector<GeoValue>& defaults,
                         const std::string& table);

    GeoSetInfo* infoAt(std::int32_t index) const;
    // Reads the element from the "Value" of the record's row in the set's
    // table of db; false, with the element as it was and the reason in
    // *reason, when the row is missing or its form is cut or damaged.
    bool readFromTable(SqlDatabase& db, GeoElement* element, const GeoSetInfo& record, std::string* reason) const;

    std::vector<std::unique_ptr<GeoSetInfo>> m_infos;
    GeoDeque* m_elements = nullptr;
    std::string m_tableName;

private:
    void createTable();
    // Inserts the row of record index (its "Value" NULL).
    void saveValuesToDb(std::int32_t index, const std::string& table);
    // Inserts the rows of records the table lacks and deletes the rows of
    // keys no record has; throws when a statement fails.
    void InsertDeleteElementInDb(const std::string& table);
    // Rewrites every row's fields; throws when a statement fails.
    void updateValuesInDb(const std::string& table);
    // Reads the element from its row's text form; false, with the element as
    // it was, when the form is cut or damaged.
    static bool readStored(GeoElement* element, std::stringstream& stream);
    // Writes the element's text form into the "Value" of its row.
    void storeElement(GeoElement* element, const GeoSetInfo& record);
    // Keeps the first failed write of a save or update.
    void noteWriteFailure();
    // A whole save or update is one transaction, so that the table holds
    // either the old set or the new one: a transaction the caller opened is
    // taken as it and ended here too.
    void beginWrites();
    // False once a write failed or the transaction is gone: nothing more is
    // written.
    bool writesGoOn();
    // Commits when every write went through; otherwise, or when the commit
    // fails, rolls back. False when the writes were not kept.
    bool endWrites();

    std::string m_writeError;
};

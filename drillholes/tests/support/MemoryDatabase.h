// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Borevault database in memory, read as the Access reader reads one: a
// table by name with named fields, a missing table or field an error, and
// numbers read from the fields' texts. A cell "!" fails the reader as a
// field the Access reader cannot read does (its error set, the field read
// empty, nothing thrown).

#include "drillholes/BorevaultSource.h"

#include <charconv>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bindora_test {

// Answers Borevault reads from tables that a test fills in memory. While a MemoryDatabase exists,
// the opener it installs sends each request to open, which notes the table's name and returns a
// Reader over the matching MemoryTable. A reader resolves the requested fields to columns once,
// then readLine moves through the rows and the getters take the cells from left to right. Readers
// point into the tables map, so the database and the table must outlast them. The first error ends
// the reading: later lines are refused and cells come back empty.
struct MemoryTable {
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> rows;
    // The row (from 0) whose reading fails the reader, as a lost
    // connection does; -1: none.
    long readFailsAt = -1;
};

class MemoryDatabase {
public:
    MemoryDatabase()
    {
        // The first argument is ignored, so the same tables answer whichever database is asked
        // for. The lambda holds this object's address, which is why the destructor takes the
        // opener out again and copying is disabled.
        bindora::setBorevaultOpener([this](const std::string&, const std::string& table,
                                           const std::vector<std::string>& fields) { return open(table, fields); });
    }
    ~MemoryDatabase() { bindora::setBorevaultOpener({}); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    std::map<std::string, MemoryTable> tables;
    // Names of the tables asked for, in order, with repeats and with those that do not exist.
    std::vector<std::string> opened;

    // A database of holes in metres with the given assay captions.
    static void borevault(MemoryDatabase& db, const std::vector<std::string>& captions, int unitSystem = 1)
    {
        // The number of assays must agree with the captions, as the field rows and the assay
        // columns below are made from the same list. Cells are texts, numbers included.
        db.tables["DatabaseProperties"] = {{"Unit System", "Number Assay", "Number Lithology", "Number Geochem"},
                                           {{std::to_string(unitSystem), std::to_string(captions.size()), "0", "0"}}};
        MemoryTable fields{{"Table Name", "Field Name", "Caption"}, {}};
        // Captions {"Au", "Ag"} give the rows Assay1 with Au and Assay2 with Ag; the Assays table
        // then gets columns of those same names after Hole Name, From and To.
        for (std::size_t i = 0; i < captions.size(); ++i)
            fields.rows.push_back({"Assays", "Assay" + std::to_string(i + 1), captions[i]});
        db.tables["FieldsProperties"] = fields;
        db.tables["Zone"] = {{"Zone"}, {}};
        // This table and the ones after it start without rows. A test adds its rows with the cells
        // in the order of the fields given here.
        db.tables["Collars"] = {{"Zone", "Hole Name", "Easting", "Northing", "Elevation", "Azimuth", "Dip", "Length"},
                                {}};
        db.tables["Deviations"] = {{"State", "Hole Name", "Azimuth", "Dip", "Depth"}, {}};
        std::vector<std::string> assayFields{"Hole Name", "From", "To"};
        for (std::size_t i = 0; i < captions.size(); ++i)
            assayFields.push_back("Assay" + std::to_string(i + 1));
        db.tables["Assays"] = {assayFields, {}};
        db.tables["Lithology"] = {{"Hole Name", "From", "To", "Level", "Summary"}, {}};
        db.tables["RQDS"] = {{"Hole Name", "From", "To", "CalculRQD"}, {}};
        db.tables["Geochemistry"] = {{"Hole Name", "From", "To", "Sample Number"}, {}};
        for (const char* table : {"Alterations", "Mineralizations"})
            db.tables[table] = {{"Hole Name", "From", "To", "Summary"}, {}};
        db.tables["Structures"] = {{"Hole Name", "Depth", "Angle", "Type"}, {}};
    }

private:
    class Reader : public FlatFileReader {
    public:
        Reader(const MemoryTable* table, const std::string& name, const std::vector<std::string>& fields)
            : m_table(table)
        {
            // A missing table becomes a reader with its error set, not a null reader. Since
            // readLine tests the error first, the null table is not touched afterwards.
            if (!table) {
                setError("Unable to open table: \"" + name + "\"");
                return;
            }
            for (const std::string& field : fields) {
                std::size_t index = 0;
                // Names are compared exactly, case included, and the search stops at the first
                // match.
                while (index < table->fields.size() && table->fields[index] != field)
                    ++index;
                if (index == table->fields.size()) {
                    setError("Unable to read field: \"" + field + "\".");
                    return;
                }
                m_columns.push_back(index);
                m_names.push_back(field);
                // As the Access reader: the first of equal titles is read,
                // and a title held twice is noted once.
                std::vector<int> columns;
                // Positions are noted from 1. Asking for A in a table with the titles A, B, A
                // notes the columns 1 and 3, with 1 as the one read.
                for (std::size_t k = 0; k < table->fields.size(); ++k)
                    if (table->fields[k] == field)
                        columns.push_back(static_cast<int>(k) + 1);
                if (columns.size() > 1 && (m_repeatedTitles.empty() || m_repeatedTitles.back().title != field))
                    m_repeatedTitles.push_back({field, columns, columns.front()});
            }
        }
        bool readLine() override
        {
            m_cursor = 0;
            // The row starts at -1, so the first call moves to row 0. The error test has to stay
            // in front, because the table may be null when it is set.
            if (m_error || ++m_row >= static_cast<long>(m_table->rows.size()))
                return false;
            // Tested after the end of the rows, so the failure needs a row at that index: with two
            // rows, a value of 2 simply ends the reading.
            if (m_row == m_table->readFailsAt) {
                setError("Unable to read line.");
                return false;
            }
            return true;
        }
        bool isDouble() override { return true; }
        double getDouble(double defaultValue) override { return number(defaultValue); }
        bool isLong() override { return true; }
        // The text goes through a double and loses its fraction, so "3.7" reads as 3.
        long getLong(long defaultValue) override { return static_cast<long>(number(static_cast<double>(defaultValue))); }
        const char* getString() override
        {
            // The returned pointer refers to this one buffer and holds only until the next getter
            // call, numeric ones included.
            m_value.clear();
            // As the Access reader: its first error stays.
            if (m_error)
                return m_value.c_str();
            if (m_cursor >= m_columns.size()) {
                setError("Unable to read field.");
                return m_value.c_str();
            }
            const auto& row = m_table->rows[static_cast<std::size_t>(m_row)];
            // Every getter passes through here and uses up one column, so callers must read in the
            // order in which they named the fields.
            const std::size_t column = m_columns[m_cursor++];
            // A row may be shorter than its table; the cells it lacks read as empty, which gives a
            // numeric getter its default.
            m_value = column < row.size() ? row[column] : "";
            if (m_value == "!") {
                // The cursor has already moved on, so the name of the failing field is one place
                // back.
                setError("Unable to read field: \"" + m_names[m_cursor - 1] + "\".");
                m_value.clear();
            }
            return m_value.c_str();
        }
        int countColumns() override { return static_cast<int>(m_columns.size()); }

    private:
        double number(double defaultValue)
        {
            const std::string text = getString();
            // After an error the result is 0 and not the default, which is kept for cells that are
            // truly empty.
            if (m_error)
                return 0;
            if (text.empty())
                return defaultValue;
            double value = 0;
            // The parsing does not depend on the locale. It stops at the first character that does
            // not fit, so "12x" gives 12, and a text without a number leaves the 0 set above.
            std::from_chars(text.data(), text.data() + text.size(), value);
            return value;
        }
        const MemoryTable* m_table;
        std::vector<std::size_t> m_columns;
        std::vector<std::string> m_names;
        std::string m_value;
        long m_row = -1;
        std::size_t m_cursor = 0;
    };

    std::unique_ptr<FlatFileReader> open(const std::string& table, const std::vector<std::string>& fields)
    {
        // Noted before the lookup, so that a test also sees requests for tables that are missing.
        opened.push_back(table);
        const auto found = tables.find(table);
        return std::make_unique<Reader>(found == tables.end() ? nullptr : &found->second, table, fields);
    }
};

} // namespace bindora_test

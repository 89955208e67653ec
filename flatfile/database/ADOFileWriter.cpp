// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/ADOFileWriter.h"

#include "flatfile/CADODatabase.h"
#include "flatfile/CADORecordset.h"

#include "platform/tables/TableFile.h"
#include "platform/tables/TableStatement.h"

#include <exception>
#include <filesystem>

// Writes rows into a table of a database file, replacing a table of the same name. init() must
// come first: it opens the file, makes the table and adds an empty row. The put methods fill that
// row from left to right by m_cursor, and writeLine() commits it and adds the next. An error, once
// set, stops all further storing and makes finish() give up the connection instead of closing it.
ADOFileWriter::ADOFileWriter()
    : m_database(std::make_unique<CADODatabase>()), m_recordset(std::make_unique<CADORecordset>())
{
}

// An exception must not leave a destructor, so a caller that wants to know the outcome calls
// finish() itself. The recordset goes before the database it was given a pointer to.
ADOFileWriter::~ADOFileWriter()
{
    try {
        finish();
    } catch (...) {
    }
    m_recordset.reset();
    m_database.reset();
}

void ADOFileWriter::failWrite(const std::string& text)
{
    // The first failure says what went wrong; later ones follow from it.
    if (!m_error)
        setError(text);
}

void ADOFileWriter::init(const std::string& path, const std::string& table, const std::string* names,
                         const long* types, long count, const std::string& failurePrefix)
{
    m_path = path;
    m_count = static_cast<int>(count > 0 ? count : 0);
    // Without names the list still gets m_count empty ones, so that putField can index it for any
    // column.
    if (names)
        m_names.assign(names, names + m_count);
    else
        m_names.assign(static_cast<std::size_t>(m_count), std::string());
    if (types)
        m_types.assign(types, types + m_count);

    // Asked before anything is created or opened, so a refused file stays untouched.
    const std::string refusal = platform::tables::writeRefusal(path);
    if (!refusal.empty()) {
        setError(failurePrefix + path + " (" + refusal + ")");
        return;
    }
    std::error_code ec;
    // This must be asked before create() can make the file: finish() and abandon() delete only a
    // file that was not there before.
    m_madeFile = !std::filesystem::exists(path, ec);
    if (!create(path, false)) {
        // The reason is copied before the fuller message that quotes it takes its place.
        const std::string reason = getError();
        m_errorText = failurePrefix + path + (reason.empty() ? "" : " (" + reason + ")");
        return;
    }
    if (!open(path, table))
        return;
    if (createSchema(table)) {
        // open() sets an error when the table is not there yet. With the table made that error no
        // longer holds, and left standing it would block every put.
        m_error = false;
        m_errorText.clear();
        m_recordset->addRow();
        m_cursor = 0;
    } else {
        const std::string reason = m_database->lastErrorDescription();
        m_error = true;
        m_errorText = "Unable to create schema for table: " + table + (reason.empty() ? "" : " (" + reason + ")");
    }
}

// Returns false only when the connection fails; a table that does not open sets the error but
// still returns true, so that init() goes on to make it.
bool ADOFileWriter::open(const std::string& path, const std::string& table)
{
    try {
        if (!m_database->openConnection(CADODatabase::connectionStringFor(path, true), "", "", true)) {
            setError("Unable to open file: \"" + path + "\"");
            return false;
        }
        *m_recordset = CADORecordset(m_database.get());
        // A table that is not there yet is made by createSchema.
        if (!m_recordset->openSource(table, 2, false))
            setError("Unable to open table: \"" + table + "\"");
        return true;
    } catch (...) {
        setError("Unable to open file: \"" + path + "\"");
        return false;
    }
}

bool ADOFileWriter::deleteTable(const std::string& table)
{
    return m_database->executeStatement("DROP TABLE " + platform::tables::bracketName(table) + ";", false);
}

// A column with no type, or one other than 1 to 3, takes the type of the column before it, and the
// first falls back to TEXT. Types 2, 0, 3 give INTEGER, INTEGER, DOUBLE, and a single 3 for two
// names makes both DOUBLE.
std::string ADOFileWriter::schemaStatement(const std::string& table, const std::vector<std::string>& names,
                                           const std::vector<long>& types)
{
    std::string statement = "CREATE TABLE " + platform::tables::bracketName(table) + " ( ";
    const char* previous = "TEXT";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const char* word = previous;
        if (i < types.size()) {
            const long type = types[i];
            word = type == 1 ? "TEXT" : type == 2 ? "INTEGER" : type == 3 ? "DOUBLE" : previous;
        }
        previous = word;
        statement += platform::tables::bracketName(names[i]) + " " + word;
        statement += i + 1 < names.size() ? "," : "  );";
    }
    // The loop closes the statement after its last name, so without names it is closed here.
    if (names.empty())
        statement += " );";
    return statement;
}

bool ADOFileWriter::createSchema(const std::string& table)
{
    const std::string statement = schemaStatement(table, m_names, m_types);
    m_recordset->closeRecordset();
    // The old table goes with its rows. The result is ignored, since there may be no such table to
    // drop.
    deleteTable(table);
    // Its reason is kept for the message when the table does not open.
    m_database->executeStatement(statement, true);
    // Whether the new table opens decides success, not the result of the statement.
    return m_recordset->openSource(platform::tables::bracketName(table), 2, false);
}

// Takes the outcome of one store and moves to the next column even after a failure, so that the
// cursor stays in step with the caller's fields.
void ADOFileWriter::putField(bool stored)
{
    if (!stored && !m_error) {
        const std::string reason = m_recordset->lastErrorDescription();
        if (m_cursor >= 0 && m_cursor < m_count)
            failWrite("Unable to write field: \"" + m_names[static_cast<std::size_t>(m_cursor)] + "\"." +
                      (reason.empty() ? "" : " " + reason));
        else
            failWrite("Unable to write field." + (reason.empty() ? std::string() : " " + reason));
    }
    ++m_cursor;
}

void ADOFileWriter::putDouble(double value)
{
    if (m_error) {
        ++m_cursor;
        return;
    }
    putField(m_recordset->setFieldDouble(m_cursor, value));
}

void ADOFileWriter::putLong(long value)
{
    if (m_error) {
        ++m_cursor;
        return;
    }
    putField(m_recordset->setFieldLong(m_cursor, value));
}

void ADOFileWriter::putString(const char* text)
{
    if (m_error) {
        ++m_cursor;
        return;
    }
    // A null pointer is stored as empty text.
    putField(m_recordset->setFieldText(m_cursor, text ? text : ""));
}

void ADOFileWriter::writeLine()
{
    // The cursor goes back even after an error, as the put methods kept moving it.
    m_cursor = 0;
    if (m_error)
        return;
    if (!m_recordset->commitRow()) {
        const std::string reason = m_recordset->lastErrorDescription();
        failWrite("Unable to write line." + (reason.empty() ? std::string() : " " + reason));
        return;
    }
    // The next row is added at once because the put methods need one to fill.
    m_recordset->addRow();
}

void ADOFileWriter::abandon()
{
    // The recordset is closed before its connection, and both before the file is removed.
    if (m_database->isConnectionOpen()) {
        m_recordset->closeRecordset();
        m_database->abandonConnection();
    }
    if (m_madeFile) {
        // Cleared so that the finish() run by the destructor does not remove the path a second
        // time.
        m_madeFile = false;
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    // Nothing was written: close must not report a written file.
    failWrite("Error : the file was not written.");
}

bool ADOFileWriter::finish()
{
    if (m_database->isConnectionOpen()) {
        // The row added by the last writeLine was never filled: it goes.
        m_recordset->closeRecordset();
        if (m_error) {
            m_database->abandonConnection();
        } else {
            try {
                // The save can fail here; the exception becomes the error that the steps below act
                // on.
                m_database->closeConnection();
            } catch (const std::exception& e) {
                failWrite("Unable to save file: \"" + m_path + "\" (" + e.what() + ")");
            }
        }
    }
    // Tested after the close, so that a failed save also removes a file this writer made; one that
    // was there before is left in place.
    if (m_error && m_madeFile) {
        m_madeFile = false;
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    return !m_error;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::tables {
class TableError;
class TableFile;
} // namespace platform::tables

// One connection to a database or workbook file. The connection string
// names the file ("Data Source=") and, for a workbook, whether the first
// row holds the field names ("HDR=YES"); the table back-end follows the
// file name's extension. A failure is false plus the error record below.
class CADODatabase {
public:
    CADODatabase();
    CADODatabase(const CADODatabase&) = delete;
    CADODatabase& operator=(const CADODatabase&) = delete;
    virtual ~CADODatabase();

    // Closes an open connection first; an empty string reuses the stored
    // one. User and password are not used by file databases.
    bool openConnection(const std::string& connection, const std::string& user, const std::string& password,
                        bool recordErrors);
    bool isConnectionOpen() const;
    // Writes the changes of the connection to its file, then closes it.
    // Throws platform::tables::TableError when they cannot be written.
    void closeConnection();
    // Closes without writing the changes.
    void abandonConnection();
    // Runs "CREATE TABLE ..." or "DROP TABLE ...".
    bool executeStatement(const std::string& statement, bool recordErrors);
    std::string connectionString() const { return m_connectionString; }
    void setConnectionTimeout(long seconds) { m_timeout = seconds; }
    long recordsAffected() const { return m_recordsAffected; }

    const std::string& lastError() const { return m_lastError; }
    const std::string& lastErrorDescription() const { return m_lastDescription; }
    std::uint32_t lastErrorCode() const { return m_lastCode; }

    // The open file, shared with the recordsets built on this database.
    std::shared_ptr<platform::tables::TableFile> connection() const { return m_connection; }

    // The connection string for a file: the provider and the extended
    // properties follow its extension; a path holding ";" or a quote is
    // quoted so that it cannot be read as further settings.
    static std::string connectionStringFor(const std::string& path, bool forWriting);

    // "CADODataBase Error" or "CADORecordset Error" with the code, its
    // meaning, the source and the description.
    static std::string errorText(const char* owner, const platform::tables::TableError& error);

private:
    void recordError(const platform::tables::TableError& error);

    std::shared_ptr<platform::tables::TableFile> m_connection;
    std::string m_connectionString;
    std::string m_lastError;
    std::string m_lastDescription;
    std::uint32_t m_lastCode = 0;
    long m_recordsAffected = 0;
    long m_timeout = 0;
};

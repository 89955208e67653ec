// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/SqlDatabase.h"

#include <algorithm>
#include <cstring>
#include <sstream>

// Reduces the many forms of blob access to one read and one write that take both a text key and a
// number. A text key travels with the number 0, a numeric one with a null text pointer, and that
// null is what later selects the number. The forms for raw memory pass through writeBytes and
// readBytes, which wrap the buffer in a string stream. The constructor ignores its arguments.
SqlDatabase::SqlDatabase(const std::string&, const std::string&, const std::string&, const std::string&, int,
                         const std::string&, unsigned long)
{
}

SqlDatabase::~SqlDatabase() = default;

// The key travels as a C string, so it ends at its first zero byte. An empty key is still a text
// key, since its pointer is not null.
int SqlDatabase::stdWriteBlob(std::istream& input, const std::string& key, const std::string& table,
                              const std::string& keyColumn, const std::string& column)
{
    return stdWriteBlob(input, key.c_str(), 0, table, keyColumn, column);
}

int SqlDatabase::stdWriteBlob(std::istream& input, long id, const std::string& table,
                              const std::string& keyColumn, const std::string& column)
{
    return stdWriteBlob(input, nullptr, id, table, keyColumn, column);
}

int SqlDatabase::stdReadBlob(std::ostream* output, const std::string& key, const std::string& table,
                             const std::string& keyColumn, const std::string& column)
{
    return stdReadBlob(output, key.c_str(), 0, table, keyColumn, column);
}

int SqlDatabase::stdReadBlob(std::ostream* output, long id, const std::string& table,
                             const std::string& keyColumn, const std::string& column)
{
    return stdReadBlob(output, nullptr, id, table, keyColumn, column);
}

int SqlDatabase::writeBlob(const void* bytes, long length, const std::string& key, const std::string& table,
                           const std::string& keyColumn, const std::string& column)
{
    return writeBytes(bytes, length, key.c_str(), 0, table, keyColumn, column);
}

int SqlDatabase::writeBlob(const void* bytes, long length, long id, const std::string& table,
                           const std::string& keyColumn, const std::string& column)
{
    return writeBytes(bytes, length, nullptr, id, table, keyColumn, column);
}

int SqlDatabase::readBlob(void* buffer, long capacity, const std::string& key, const std::string& table,
                          const std::string& keyColumn, const std::string& column)
{
    return readBytes(buffer, capacity, key.c_str(), 0, table, keyColumn, column);
}

int SqlDatabase::readBlob(void* buffer, long capacity, long id, const std::string& table,
                          const std::string& keyColumn, const std::string& column)
{
    return readBytes(buffer, capacity, nullptr, id, table, keyColumn, column);
}

// A null pointer or a length of zero or less writes an empty value instead of failing.
int SqlDatabase::writeBytes(const void* bytes, long length, const char* key, long id, const std::string& table,
                            const std::string& keyColumn, const std::string& column)
{
    std::string value;
    if (bytes && length > 0)
        value.assign(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    std::istringstream input(value);
    return stdWriteBlob(input, key, id, table, keyColumn, column);
}

// Returns the status code of the read, not the number of bytes. The whole value is read into
// memory first, whatever the capacity.
int SqlDatabase::readBytes(void* buffer, long capacity, const char* key, long id, const std::string& table,
                           const std::string& keyColumn, const std::string& column)
{
    std::ostringstream value;
    const int result = stdReadBlob(&value, key, id, table, keyColumn, column);
    const std::string bytes = value.str();
    // Copies no more than fits: 10 stored bytes and a capacity of 4 give 4 bytes. A negative
    // capacity counts as 0, since it would turn into a huge unsigned number. Bytes of the buffer
    // past the count keep their old content.
    const std::size_t count = std::min<std::size_t>(bytes.size(), capacity > 0 ? capacity : 0);
    if (buffer && count > 0)
        std::memcpy(buffer, bytes.data(), count);
    return result;
}

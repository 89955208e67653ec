// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

// Errors of the SQL layer. Statements throw the bad-statement exception,
// opening a connection the open exception; the other two are part of the
// family for callers and are not thrown by the layer itself.
class SqlDatabaseOpenException : public std::runtime_error {
public:
    explicit SqlDatabaseOpenException(const std::string& message = "Failed to open database")
        : std::runtime_error(message)
    {
    }
};

class SqlDatabaseBadStatementException : public std::runtime_error {
public:
    explicit SqlDatabaseBadStatementException(const std::string& message = "Bad SQL statement")
        : std::runtime_error(message)
    {
    }
};

class SqlDatabaseIncompleteSqlException : public std::runtime_error {
public:
    explicit SqlDatabaseIncompleteSqlException(const std::string& message = "Incomplete SQL statement")
        : std::runtime_error(message)
    {
    }
};

class SqlDatabaseUnknownException : public std::runtime_error {
public:
    explicit SqlDatabaseUnknownException(const std::string& message = "Unknown error")
        : std::runtime_error(message)
    {
    }
};

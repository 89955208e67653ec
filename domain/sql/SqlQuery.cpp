// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/SqlQuery.h"

#include "domain/sql/SqlDatabase.h"

#include <sstream>

// Sets the statement text, then runs it on the database: with a result the rows are left to be
// read through it, without one the text runs to its end.
bool SqlQuery::operator()(const std::string& sql, SqlResult* result)
{
    statement(sql);
    return result ? m_db.query(m_statement, result) : m_db.query(m_statement);
}

bool SqlQuery::operator()(std::ostringstream& sql, SqlResult* result)
{
    return (*this)(sql.str(), result);
}

bool SqlQuery::operator()(const std::string& sql, const std::vector<GeoValue>& parameters)
{
    statement(sql);
    return m_db.query(m_statement, parameters);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/SqlResult.h"

#include "domain/sql/SqlDatabase.h"
#include "domain/sql/SqlRow.h"

#include <cstdlib>

SqlResult::~SqlResult()
{
    delete m_row;
    if (m_db)
        m_db->finalize(this);
}

int SqlResult::columns()
{
    if (!m_db || !m_statement)
        return 0;
    return m_db->getColumnsCount(this);
}

bool SqlResult::nextRow()
{
    // The old row goes before the next is read: when reading throws (a
    // damaged table), the result must not still hold the row it freed.
    delete m_row;
    m_row = nullptr;
    m_row = m_db ? m_db->getNextRow(this) : nullptr;
    return m_row != nullptr;
}

std::string SqlResult::fetch()
{
    if (!m_db)
        return std::string();
    if ((m_row && !m_row->empty()) || nextRow())
        return m_row->fetch();
    return std::string();
}

long SqlResult::fetchLong()
{
    return std::strtol(fetch().c_str(), nullptr, 10);
}

float SqlResult::fetchFloat()
{
    return static_cast<float>(fetchDouble());
}

double SqlResult::fetchDouble()
{
    return std::strtod(fetch().c_str(), nullptr);
}

void SqlResult::skip(int count)
{
    if (count < 0)
        count = 1;
    for (int i = 0; i < count; ++i)
        fetch();
}

void SqlResult::skipRow()
{
    if (!(m_row && !m_row->empty()))
        nextRow();
    delete m_row;
    m_row = nullptr;
}

bool SqlResult::empty()
{
    if (!m_db)
        return true;
    if (m_row && !m_row->empty())
        return false;
    return !nextRow();
}

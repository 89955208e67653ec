// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/SqlRow.h"

// Values leave from the front, each once; a used-up row gives empty strings.
std::string SqlRow::fetch()
{
    if (m_values.empty())
        return std::string();
    std::string value = std::move(m_values.front());
    m_values.pop_front();
    return value;
}

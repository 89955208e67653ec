// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The records a load stored in one of its tables, as bytes.

#include "drillholes/WrapperForTable.h"

#include <vector>

namespace bindora_test {

inline std::vector<std::vector<unsigned char>> records(bindora::WrapperForTable& table)
{
    std::vector<std::vector<unsigned char>> all;
    if (!table.openRecordFile(true))
        return all;
    while (const unsigned char* r = table.readNext())
        all.emplace_back(r, r + table.recordSize());
    table.closeRecordFile();
    return all;
}

} // namespace bindora_test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a record of a load was read, for the messages of the steps after the
// read: its record number among the rows its table took and the line of its
// source, as the read-time messages give them, and the source file's name.

#include <string>

namespace bindora {

struct SourcePlace {
    long record = 0; // 0: not known
    long line = 0;
    const std::string* file = nullptr; // none or empty for a database table

    bool known() const { return record > 0; }
    // "record 3, line 4 of assays.csv"; empty when not known.
    std::string text() const
    {
        if (!known())
            return {};
        std::string out = "record " + std::to_string(record) + ", line " + std::to_string(line);
        if (file && !file->empty())
            out += " of " + *file;
        return out;
    }
};

} // namespace bindora

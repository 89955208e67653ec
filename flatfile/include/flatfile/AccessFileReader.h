// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/ADOFileReader.h"

#include <string>

// A table of an Access database (.mdb, .accdb) by its name.
class AccessFileReader : public ADOFileReader {
public:
    // Every field of the table, in table order.
    AccessFileReader(const std::string& path, const std::string& table);
    // The named fields, in the order of the names.
    AccessFileReader(const std::string& path, const std::string& table, const std::string* names, int count);
    ~AccessFileReader() override;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/ADOFileWriter.h"

#include <string>

// Writes a table of an Access database. Access databases can only be read
// here: the writer is in error from the start, with the reason.
class AccessFileWriter : public ADOFileWriter {
public:
    AccessFileWriter(const std::string& path, const std::string& table, const std::string* names, const long* types,
                     long count);
    ~AccessFileWriter() override;
};

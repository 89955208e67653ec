// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Access databases (.mdb, .accdb), read through mdbtools (not installed).

#include "platform/tables/TableFile.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::tables {

// The user tables of an Access database by name. Read only: mdbtools has no
// writer.
class MdbTableFile : public TableFile {
public:
    explicit MdbTableFile(const std::filesystem::path& path);
    ~MdbTableFile() override;

    std::vector<std::string> tableNames() const override;
    std::shared_ptr<Table> openTable(const std::string& name) override;

private:
    std::filesystem::path m_path;
    void* m_mdb = nullptr; // the mdbtools handle
    std::vector<std::string> m_tables;
};

} // namespace platform::tables

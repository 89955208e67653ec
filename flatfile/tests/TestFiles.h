// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scratch folders, a file-size limit and whole-file helpers for the flat-file
// tests; the framework's tests use them too.

#include "FileSizeLimit.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace tabulix_test {

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        m_dir = std::filesystem::temp_directory_path()
            / ("tabulix-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    std::string file(const std::string& name) const { return (m_dir / name).string(); }

private:
    std::filesystem::path m_dir;
};

// The file-size limit every test program shares (tests/support).
using FileSizeLimit = quarrix_test::FileSizeLimit;

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeAll(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The rows as lines of fields between the delimiter, each line ended by a
// line feed.
inline std::string delimitedRows(const std::vector<std::vector<std::string>>& rows, char delimiter)
{
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t f = 0; f < row.size(); ++f) {
            if (f)
                text += delimiter;
            text += row[f];
        }
        text += '\n';
    }
    return text;
}

inline std::string dataFile(const std::string& name)
{
    // CTest names the folder; run by hand, the folder beside this header.
    const char* folder = std::getenv("QUARRIX_TEST_DATA");
    const std::filesystem::path base = folder ? std::filesystem::path(folder) : std::filesystem::path(__FILE__).parent_path() / "data";
    return (base / name).string();
}

} // namespace tabulix_test

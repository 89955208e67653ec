// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace solid_test {

// A new empty folder made the current one while the object lives: the editor
// keeps its file "solid.xml" in the current folder.
class ScratchFolder {
public:
    ScratchFolder() : m_previous(std::filesystem::current_path())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "solidara-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
        std::filesystem::current_path(m_path);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_path;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string fixture(const char* name)
{
    const char* folder = std::getenv("QUARRIX_TEST_DATA");
    return readFile(std::filesystem::path(folder ? folder : SOLIDARA_TEST_DATA) / name);
}

// The tied triangles with the first origin taken out: every record whole,
// but one origin for two planes.
inline std::string fixtureWithOneOrigin()
{
    std::string bytes = fixture("two-tied-triangles.xml");
    const std::size_t origins = bytes.find("<theOrigin>");
    const std::size_t count = bytes.find("<len>\n2\n", origins);
    bytes.replace(count, 8, "<len>\n1\n");
    const std::size_t first = bytes.find("<GeoPoint3D>", count);
    const std::string end = "</GeoPoint3D>\n";
    bytes.erase(first, bytes.find(end, first) + end.size() - first);
    return bytes;
}

} // namespace solid_test

// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: the input as text or as parts, and a
// scratch folder of the process for readers that take a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at each occurrence of the separator, into at most count
// parts (the last takes the rest); missing parts are empty.
inline std::vector<std::string> parts(std::string_view input, std::string_view separator, std::size_t count)
{
    std::vector<std::string> out;
    while (out.size() + 1 < count) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos)
            break;
        out.emplace_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    out.emplace_back(input);
    out.resize(count);
    return out;
}

// A folder of this process under the temporary folder, removed at exit;
// the current folder moves there, so that whatever a reader writes beside
// itself lands in it.
inline const std::filesystem::path& scratch()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            path = std::filesystem::temp_directory_path() / ("quarrix-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            std::filesystem::current_path(path);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}

// Writes the bytes to a file of that name in the scratch folder.
inline std::string file(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

} // namespace fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The folder a benchmark program writes its files into: its own, made in the
// temporary folder when first asked for and removed with all it holds when
// the program ends, so that a run leaves nothing behind and never meets the
// files of another run.

#include <errno.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench_folder {

class Folder {
public:
    static const std::filesystem::path& path()
    {
        static const Folder folder;
        return folder.m_path;
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

private:
    Folder()
    {
        std::string name =
            (std::filesystem::temp_directory_path() / (std::string(program_invocation_short_name) + "-XXXXXX"))
                .string();
        if (!::mkdtemp(name.data()))
            throw std::system_error(errno, std::generic_category(), "the benchmark's folder in " + name);
        m_path = name;
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::filesystem::path m_path;
};

// A file or folder of that name in the program's folder.
inline std::filesystem::path file(const std::string& name)
{
    return Folder::path() / name;
}

// The user's data folder (XDG_DATA_HOME), where an untitled project keeps
// its log until it is first saved, made one in the program's folder, as the
// tests make theirs: a run writes nothing into the user's own, and what the
// program keeps there goes with the run. Called in main, before the
// application is made.
inline void useOwnDataFolder()
{
    const std::filesystem::path data = file("data");
    std::filesystem::create_directories(data);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
}

} // namespace bench_folder

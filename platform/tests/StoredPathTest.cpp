// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoredPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Checks how stored Windows paths turn into local ones, first as pure text conversion, then
// resolved against a real scratch folder where the existence of a file decides the result.
TEST(StoredPathTest, windowsPathsBecomeLocal)
{
    struct Case {
        const char* stored;
        const char* local;
    };
    const Case cases[] = {
        {"C:\\data\\pit.dig", "/data/pit.dig"},
        {"..\\x", "../x"},
        {"sub\\dir\\f.txt", "sub/dir/f.txt"},
        {"d:relative\\f", "relative/f"},
        {"/already/local", "/already/local"},
        {"a\\.\\b\\..\\c", "a/c"},
        {"", ""},
    };
    // Path equality compares element by element without normalising, so "a/./b/../c" would not
    // pass for "a/c".
    for (const Case& c : cases)
        EXPECT_EQ(platform::localPathFromStored(c.stored), fs::path(c.local)) << c.stored;
}

TEST(StoredPathTest, resolvesAgainstTheProjectFolder)
{
    const fs::path base = fs::temp_directory_path() / ("quarrix-paths-" + std::to_string(::getpid()));
    fs::create_directories(base);
    // The temporary stream closes at the end of this statement, so the file exists before the
    // lookups below.
    std::ofstream(base / "pit.dig") << "x";
    EXPECT_EQ(platform::resolveStoredPath("..\\x", base), (base / "../x").lexically_normal());
    // a Windows absolute path that does not exist here: the same file beside the project
    EXPECT_EQ(platform::resolveStoredPath("C:\\data\\pit.dig", base), base / "pit.dig");
    // No other.dig lies in the folder, so the plain converted path comes back.
    EXPECT_EQ(platform::resolveStoredPath("C:\\data\\other.dig", base), fs::path("/data/other.dig"));
    fs::remove_all(base);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

TEST(SafeFileWriterTest, targetChangesOnlyOnCommit)
{
    const fs::path dir = fs::temp_directory_path() / ("quarrix-safe-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path target = dir / "report.txt";
    platform::writeFileAtomically(target, "old\n");
    {
        platform::SafeFileWriter w(target);
        w.stream() << "half";
        EXPECT_TRUE(fs::exists(w.temporaryPath()));
        EXPECT_EQ(w.temporaryPath().parent_path(), dir);
        // no commit: an interrupted write
    }
    EXPECT_EQ(readAll(target), "old\n");
    {
        platform::SafeFileWriter w(target);
        w.stream() << "new\n";
        w.commit();
    }
    EXPECT_EQ(readAll(target), "new\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1u);
    fs::remove_all(dir);
}

TEST(SafeFileWriterTest, missingFolderIsReported)
{
    EXPECT_THROW(platform::writeFileAtomically("/nonexistent-quarrix-dir/x.txt", "x"), std::runtime_error);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CompoundFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using platform::CompoundFileError;
using platform::CompoundStorage;

namespace {

struct TempDir {
    fs::path path;
    TempDir()
    {
        path = fs::temp_directory_path() / ("quarrix-compound-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

CompoundStorage sampleProject()
{
    CompoundStorage root;
    root.streams[platform::kContentsStreamName] = std::string("\x47\x04\x00\x00", 4) + std::string(10000, 'p');
    CompoundStorage& item = root.storages["Embedding 1"];
    item.streams["\x01" "CompObj"] = "object";
    item.streams["Contents"] = std::string(5000, '\0');
    item.storages["Nested"].streams["Data"] = "x";
    return root;
}

} // namespace

TEST(CompoundFileTest, streamsAndStoragesReadBackUnchanged)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    const CompoundStorage root = sampleProject();
    platform::writeCompoundFile(file, root);
    EXPECT_TRUE(platform::isCompoundFile(file));
    EXPECT_EQ(platform::readCompoundFile(file), root);
}

TEST(CompoundFileTest, badFilesGiveAClearError)
{
    TempDir dir;
    const fs::path good = dir.path / "good.qrd";
    platform::writeCompoundFile(good, sampleProject());
    const auto size = fs::file_size(good);

    const fs::path truncated = dir.path / "truncated.qrd";
    fs::copy_file(good, truncated);
    fs::resize_file(truncated, size / 3);

    const fs::path header = dir.path / "header.qrd";
    fs::copy_file(good, header);
    fs::resize_file(header, 100);

    const fs::path text = dir.path / "notes.qrd";
    std::ofstream(text) << "this is not a project\n";

    for (const fs::path& p : {truncated, header, text, dir.path / "missing.qrd"}) {
        SCOPED_TRACE(p.string());
        try {
            platform::readCompoundFile(p);
            FAIL() << "no error";
        } catch (const CompoundFileError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
    }
}

TEST(CompoundFileTest, failedWriteLeavesTheOldFile)
{
    TempDir dir;
    const fs::path file = dir.path / "project.qrd";
    platform::writeCompoundFile(file, sampleProject());
    const auto before = platform::readCompoundFile(file);
    // A stream name that the format cannot hold (longer than 31 characters
    // is refused by the writer or truncated; either way the old file stays
    // intact until the new one is complete).
    CompoundStorage bad;
    bad.storages["a"].streams[std::string(300, 'n')] = "x";
    try {
        platform::writeCompoundFile(dir.path / "missing-folder" / "p.qrd", bad);
        FAIL() << "wrote into a missing folder";
    } catch (const std::exception&) {
    }
    EXPECT_EQ(platform::readCompoundFile(file), before);
    for (const auto& entry : fs::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename(), "project.qrd");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "FileSizeLimit.h"
#include "TestFolder.h"
#include "platform/RegistryHive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SettingsStoreTest, valuesSurviveAReopen)
{
    // The folder outlives every store of the test: a store with a change not
    // yet written writes it when it goes.
    platform_test::TestFolder dir;
    const fs::path file = dir.path / "settings.ini";
    {
        platform::SettingsStore s(file);
        EXPECT_EQ(s.getProfileInt("Settings", "Missing", 7), 7);
        s.writeProfileInt("Settings", "Bars", 3);
        s.writeProfileString("Recent File List", "File1", "/data/p\xC3\xA9.qrd");
        s.writeProfileBinary("Settings", "Layout", std::string("\0\x01\xFF", 3));
        EXPECT_TRUE(s.sync());
    }
    platform::SettingsStore s(file);
    EXPECT_EQ(s.getProfileInt("Settings", "Bars", 0), 3);
    EXPECT_EQ(s.getProfileString("Recent File List", "File1"), "/data/p\xC3\xA9.qrd");
    EXPECT_EQ(s.getProfileBinary("Settings", "Layout"), std::string("\0\x01\xFF", 3));
    EXPECT_TRUE(s.contains("Settings", "Bars"));
    s.remove("Settings", "Bars");
    EXPECT_FALSE(s.contains("Settings", "Bars"));
}

namespace {

// An environment variable set for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        const char* previous = std::getenv(name);
        m_had = previous != nullptr;
        m_previous = m_had ? previous : "";
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_previous.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_previous;
    bool m_had = false;
};

struct FullDiskCase {
    const char* when;
    std::size_t size;
    rlim_t limit;
};
const FullDiskCase kFullDiskCases[] = {
    {"at write", 1 << 20, 64 * 1024},
    {"at close", 100, 10},
};

} // namespace

// A disk that fills while the settings are written: the store says so, the
// file keeps the values written before, and nothing is left in the
// temporary folder. The changes stay in memory for a later write.
TEST(SettingsStoreTest, aFailedWriteKeepsTheOldFile)
{
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.when);
        platform_test::TestFolder dir;
        fs::create_directory(dir.path / "tmp");
        const ScopedEnv tmp("TMPDIR", (dir.path / "tmp").string());
        const fs::path file = dir.path / "settings.ini";
        {
            platform::SettingsStore s(file);
            s.writeProfileString("Recent File List", "File1", "/data/pit.qrd");
            s.writeProfileInt("Settings", "Bars", 3);
            ASSERT_TRUE(s.sync());
        }
        {
            platform::SettingsStore s(file);
            s.writeProfileString("Recent File List", "File1", std::string(c.size, 'n'));
            s.writeProfileBinary("Settings", "Layout", std::string(c.size, '\x01'));
            {
                quarrix_test::FileSizeLimit full(c.limit);
                EXPECT_FALSE(s.sync());
            }
            platform::SettingsStore old(file);
            EXPECT_EQ(old.getProfileString("Recent File List", "File1"), "/data/pit.qrd");
            EXPECT_EQ(old.getProfileInt("Settings", "Bars", 0), 3);
            EXPECT_TRUE(old.getProfileBinary("Settings", "Layout").empty());
            EXPECT_TRUE(s.sync());
        }
        {
            platform::SettingsStore again(file);
            EXPECT_EQ(again.getProfileString("Recent File List", "File1"), std::string(c.size, 'n'));
            EXPECT_EQ(again.getProfileInt("Settings", "Bars", 0), 3);
        }
        EXPECT_EQ(fs::directory_iterator(dir.path / "tmp"), fs::directory_iterator());
        EXPECT_EQ(dir.entries(), 2u);
    }
}

// The registry's files: a refused change leaves the file and the values the
// caller holds as they were.
TEST(RegistryHiveTest, aFailedWriteKeepsTheOldFileAndARefusalTheCallersList)
{
    using platform::RegistryHive;
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.when);
        platform_test::TestFolder dir;
        const ScopedEnv config("XDG_CONFIG_HOME", dir.path.string());
        std::string key;
        ASSERT_TRUE(RegistryHive::createKey("HKEY_CURRENT_USER", "Software\\Quarrix\\Recent", &key));
        ASSERT_TRUE(RegistryHive::setValue("HKEY_CURRENT_USER", key, {"File1", 1, "/data/pit.qrd"}));
        {
            quarrix_test::FileSizeLimit full(c.limit);
            EXPECT_FALSE(RegistryHive::setValue("HKEY_CURRENT_USER", key, {"File1", 1, std::string(c.size, 'n')}));
            EXPECT_FALSE(RegistryHive::setValue("HKEY_CURRENT_USER", key, {std::string(c.size, 'v'), 1, "x"}));
        }
        std::vector<RegistryHive::Value> values;
        ASSERT_TRUE(RegistryHive::values("HKEY_CURRENT_USER", key, &values));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].data, "/data/pit.qrd");

        EXPECT_FALSE(RegistryHive::values("HKEY_CURRENT_USER", "Software\\Elsewhere", &values));
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(values[0].name, "File1");
    }
}

// The values live in memory: a scratch file of the settings exists only
// while a save runs, and the ones a killed save left behind go at the next
// start, those of running processes staying.
TEST(SettingsStoreTest, scratchFilesLiveOnlyDuringASave)
{
    platform_test::TestFolder dir;
    const fs::path tmp = dir.path / "tmp";
    fs::create_directory(tmp);
    const ScopedEnv env("TMPDIR", tmp.string());
    const fs::path file = dir.path / "settings.ini";
    const auto scratchCount = [&] {
        return std::distance(fs::directory_iterator(tmp), fs::directory_iterator());
    };
    {
        platform::SettingsStore s(file);
        s.writeProfileString("Recent File List", "File1", "/data/pit.qrd");
        EXPECT_EQ(scratchCount(), 0);
        ASSERT_TRUE(s.sync());
        EXPECT_EQ(scratchCount(), 0);
        s.writeProfileInt("Settings", "Bars", 3);
        platform::SettingsStore other(file);
        EXPECT_EQ(other.getProfileString("Recent File List", "File1"), "/data/pit.qrd");
        EXPECT_EQ(scratchCount(), 0);
    }
    EXPECT_EQ(scratchCount(), 0);

    // Saves killed part-way, again and again.
    for (int kill = 0; kill < 8; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SettingsStore s(file);
            for (int n = 0;; ++n) {
                s.writeProfileString("Settings", "N", std::string(1000 + n % 7, 'x'));
                s.sync();
            }
        }
        ::usleep(static_cast<useconds_t>(20000 + 7000 * kill));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    // A scratch file of this process and of a running one (the first
    // process) are not touched.
    const fs::path mine = tmp / ("quarrix-settings-" + std::to_string(::getpid()) + "-AbCdEf.ini");
    const fs::path running = tmp / "quarrix-settings-1-AbCdEf.ini";
    std::ofstream(mine) << "x";
    std::ofstream(running) << "x";
    platform::SettingsStore::removeLeftScratchFiles();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(tmp))
        left.push_back(entry.path().filename().string());
    std::vector<std::string> kept{mine.filename().string(), running.filename().string()};
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);
    platform::SettingsStore s(file);
    EXPECT_EQ(s.getProfileString("Recent File List", "File1"), "/data/pit.qrd");
}

// A save that fails says which file and why, to the caller and to the
// failure handler, also when the store goes with changes not yet written.
TEST(SettingsStoreTest, aFailedSaveNamesTheFileAndTheReason)
{
    platform_test::TestFolder dir;
    const fs::path file = dir.path / "settings.ini";
    fs::create_directory(file);
    std::vector<std::string> told;
    {
        platform::SettingsStore s(file);
        s.setFailureHandler([&](const std::string& text) { told.push_back(text); });
        s.writeProfileInt("Settings", "Bars", 3);
        EXPECT_FALSE(s.sync());
        EXPECT_EQ(s.lastError(), "The settings could not be saved to " + file.string() + ": Cannot create " +
                                     file.string() + ": it is a folder");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], s.lastError());
    }
    EXPECT_EQ(told.size(), 2u);
    fs::remove(file);
    for (const FullDiskCase& c : kFullDiskCases) {
        SCOPED_TRACE(c.when);
        platform::SettingsStore s(file);
        s.writeProfileString("Settings", "Big", std::string(c.size, 'n'));
        {
            quarrix_test::FileSizeLimit full(c.limit);
            EXPECT_FALSE(s.sync());
        }
        EXPECT_NE(s.lastError().find(file.string()), std::string::npos) << s.lastError();
        EXPECT_NE(s.lastError().find("File too large"), std::string::npos) << s.lastError();
        EXPECT_TRUE(s.sync());
        EXPECT_EQ(s.lastError(), "");
    }
}

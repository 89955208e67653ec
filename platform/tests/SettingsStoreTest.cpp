// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include "FileSizeLimit.h"
#include "TestFolder.h"
#include "platform/RegistryHive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

TEST(SettingsStoreTest, valuesSurviveAReopen)
{
    const fs::path file = fs::temp_directory_path() / ("quarrix-settings-" + std::to_string(::getpid()) + ".ini");
    fs::remove(file);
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
    fs::remove(file);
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

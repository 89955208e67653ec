// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A scratch folder per test, named after the test and removed with it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace platform_test {

struct TestFolder {
    std::filesystem::path path;
    TestFolder()
    {
        path = std::filesystem::temp_directory_path()
            / ("quarrix-platform-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestFolder() { std::filesystem::remove_all(path); }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    // The entries the folder holds.
    std::size_t entries() const
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path))
            ++n;
        return n;
    }
};

} // namespace platform_test

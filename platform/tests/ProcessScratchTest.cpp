// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessScratch.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// Only what a process that has ended left, of the kind and the names asked
// for, is removed: never this process's own, a running one's (the parent's),
// a name of another form, an entry of the other kind or a link.
TEST(ProcessScratchTest, onlyWhatEndedProcessesLeftGoes)
{
    platform_test::TestFolder dir;
    const std::string dead = std::to_string(endedProcess());
    const std::string mine = std::to_string(::getpid());
    const std::string running = std::to_string(::getppid());
    const platform::ScratchNames files{"scratch-", '-', 6};
    const platform::ScratchNames folders{"loader-", '-', 6, true};
    const platform::ScratchNames anyTail{"pages_", '_'};
    EXPECT_EQ(platform::scratchNameStart(files), "scratch-" + mine + "-");
    EXPECT_EQ(platform::scratchNameStart(anyTail), "pages_" + mine + "_");

    struct Entry {
        std::string name;
        bool folder;
        bool removed;
    } entries[] = {
        {"scratch-" + dead + "-aBcDeF", false, true},
        {"scratch-" + mine + "-aBcDeF", false, false},
        {"scratch-" + running + "-aBcDeF", false, false},
        {"scratch-" + dead + "-toolong", false, false},
        {"scratch-" + dead + "aBcDeF", false, false},
        {"scratch--aBcDeF", false, false},
        {"scratch-x" + dead + "-aBcDeF", false, false},
        {"scratch-" + dead + "-fOlDeR", true, false},
        {"other-" + dead + "-aBcDeF", false, false},
        {"loader-" + dead + "-aBcDeF", true, true},
        {"loader-" + dead + "-gHiJkL", false, false},
        {"pages_" + dead + "_12.bin", false, true},
        {"pages_" + dead + "_12345678.bin", false, true},
        {"pages_" + running + "_12.bin", false, false},
        {"pages_12.bin", false, false},
    };
    for (const Entry& e : entries) {
        if (e.folder) {
            fs::create_directories(dir.path / e.name / "Tables");
            std::ofstream(dir.path / e.name / "Tables" / "table.tmp") << "left behind";
        } else {
            std::ofstream(dir.path / e.name) << "left behind";
        }
    }
    // A link with a dead process's name, to a file that must stay.
    fs::create_symlink(dir.path / ("scratch-" + running + "-aBcDeF"), dir.path / ("scratch-" + dead + "-lInKeD"));

    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path, files), 1);
    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path, folders), 1);
    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path, anyTail), 2);
    std::vector<std::string> kept{"scratch-" + dead + "-lInKeD"};
    for (const Entry& e : entries)
        if (!e.removed)
            kept.push_back(e.name);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(namesIn(dir.path), kept);
    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path / "missing", files), 0);
}

// Where the names ask for it, a dead process's entry goes only once it has
// lain untouched that long: a process of another machine sharing the folder
// looks dead here while its save still writes.
TEST(ProcessScratchTest, anEntryTouchedLatelyStaysWhereTheNamesAskForIt)
{
    platform_test::TestFolder dir;
    const std::string dead = std::to_string(endedProcess());
    const std::string running = std::to_string(::getppid());
    platform::ScratchNames beside{".p.qrd.", '.', 6};
    beside.untouchedFor = std::chrono::minutes(10);
    const auto now = fs::file_time_type::clock::now();
    struct Entry {
        std::string name;
        std::chrono::seconds age;
        bool removed;
    } entries[] = {
        {".p.qrd." + dead + ".aAaAaA", std::chrono::seconds(0), false},
        {".p.qrd." + dead + ".bBbBbB", std::chrono::seconds(9 * 60 + 30), false},
        {".p.qrd." + dead + ".cCcCcC", std::chrono::seconds(10 * 60 + 30), true},
        {".p.qrd." + dead + ".dDdDdD", std::chrono::hours(24 * 30), true},
        {".p.qrd." + running + ".eEeEeE", std::chrono::hours(24 * 30), false},
    };
    for (const Entry& e : entries) {
        std::ofstream(dir.path / e.name) << "half a project";
        fs::last_write_time(dir.path / e.name, now - e.age);
    }
    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path, beside), 2);
    for (const Entry& e : entries)
        EXPECT_EQ(fs::exists(dir.path / e.name), !e.removed) << e.name;
    // Without the rule, the age does not count.
    beside.untouchedFor = std::chrono::seconds(0);
    EXPECT_EQ(platform::removeDeadProcessScratch(dir.path, beside), 2);
}

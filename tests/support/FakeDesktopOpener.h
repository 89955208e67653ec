// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's opener ("xdg-open") played by a shell script that is alone
// on the path while the object lives. The script notes how many arguments it
// was given and the first, one a line, then runs its body; without a body
// the path holds no opener at all. The script and its notes live in a folder
// of their own, removed with the object.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <stdlib.h>

namespace quarrix_test {

class FakeDesktopOpener {
public:
    // What a desktop's opener does.
    static constexpr const char* kShows = "exit 0\n";
    // xdg-open on a desktop without a browser or a program for the file.
    static constexpr const char* kNoBrowser =
        "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    static constexpr const char* kKilled = "kill -TERM $$\n";
    // One that runs the browser until it closes.
    static constexpr const char* kRunsOn = "exec /bin/sleep 3\n";
    // xdg-open that looks up the file's program for longer than its caller
    // waits, then cannot start it: a program for a terminal, and none.
    static constexpr const char* kFailsAfterItsLookUp =
        "/bin/sleep 1\necho \"/usr/bin/xdg-open: 811: x-terminal-emulator: not found\" >&2\nexit 4\n";
    // One that outlives its caller's wait and ends well.
    static constexpr const char* kEndsWellLater = "/bin/sleep 1\nexit 0\n";

    // Folder and page names a shell would split, expand and run.
    static constexpr const char* kShellWords = "pages; $(touch x) 'it''s' \"q\"";

    explicit FakeDesktopOpener(const char* body)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quarrix-opener-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_folder = pattern;
        EXPECT_FALSE(m_folder.empty()) << "no folder for the opener";
        const std::filesystem::path bin = m_folder / "bin";
        std::filesystem::create_directories(bin);
        if (body) {
            const std::filesystem::path script = bin / "xdg-open";
            // Noted whole or not at all: a reader never sees half a note.
            std::ofstream(script) << "#!/bin/sh\n"
                                     "printf '%s\\n' \"$#\" \"$1\" > \"${0%/*}/../given.part\"\n"
                                     "/bin/mv \"${0%/*}/../given.part\" \"${0%/*}/../given\"\n"
                                  << body;
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        if (const char* path = std::getenv("PATH"))
            m_path = path;
        ::setenv("PATH", bin.c_str(), 1);
    }
    ~FakeDesktopOpener()
    {
        if (m_path)
            ::setenv("PATH", m_path->c_str(), 1);
        else
            ::unsetenv("PATH");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    FakeDesktopOpener(const FakeDesktopOpener&) = delete;
    FakeDesktopOpener& operator=(const FakeDesktopOpener&) = delete;

    // What the opener was given: "<count>\n<first argument>\n"; empty when
    // it did not run. An opener that runs on may note it after its caller
    // has stopped waiting: it is waited for up to the given time.
    std::string given(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const
    {
        const auto end = std::chrono::steady_clock::now() + wait;
        for (;;) {
            std::ifstream in(m_folder / "given", std::ios::binary);
            if (in)
                return std::string(std::istreambuf_iterator<char>(in), {});
            if (std::chrono::steady_clock::now() >= end)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    // A folder of the test's own beside the opener, for the pages it opens.
    std::filesystem::path folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    std::optional<std::string> m_path;
};

} // namespace quarrix_test

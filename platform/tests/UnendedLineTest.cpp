// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnendedLine.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

// A last line that no line end closes is measured from the start given (after
// a byte-order mark), and its bytes given when asked; a closed file, a blank
// tail and an empty one are not cut, and the file is left at the start
// either way.
TEST(UnendedLineTest, measuresTheLastLineOnlyWhenNoLineEndClosesIt)
{
    platform_test::TestFolder dir;
    const struct {
        const char* what;
        std::string bytes;
        long start;
        long length;
    } cases[] = {
        {"LF at the end", "1 2 3\n4 5 6\n", 0, -1},
        {"CR LF at the end", "1 2 3\r\n4 5 6\r\n", 0, -1},
        {"cut between CR and LF", "1 2 3\r\n4 5 6\r", 0, -1},
        {"cut inside the last line", "1 2 3\n4 5", 0, 3},
        {"cut inside the only line", "1 2 3", 0, 5},
        {"the only line after a mark", "\xEF\xBB\xBF" "1 2 3", 3, 5},
        {"blanks after the last line end", "1 2 3\n  \t ", 0, -1},
        {"empty", "", 0, -1},
        {"a mark alone", "\xEF\xBB\xBF", 3, -1},
        {"UTF-8 in the last line, counted in bytes", "1 2\nS\xC3\x83O-1", 0, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir.path / "lines.txt";
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        EXPECT_EQ(platform::unendedLastLine(file.get(), c.start), c.length);
        EXPECT_EQ(std::ftell(file.get()), c.start);
        std::string text = "before";
        EXPECT_EQ(platform::unendedLastLine(file.get(), c.start, &text), c.length);
        EXPECT_EQ(text, c.length < 0 ? "before" : c.bytes.substr(c.bytes.size() - static_cast<std::size_t>(c.length)));
        EXPECT_EQ(std::ftell(file.get()), c.start);
    }
}

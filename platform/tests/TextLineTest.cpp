// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextLine.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Each line read, "+" after one that a line end closed.
struct Lines {
    std::vector<std::string> lines;
    void add(const std::string& line, bool ended) { lines.push_back(line + (ended ? "+" : "")); }
};

// Every line the reader gives, read(line, ended) as readTextLine is called.
template <class Read>
Lines linesOf(Read read)
{
    Lines lines;
    std::string line;
    bool ended = false;
    while (read(line, ended))
        lines.add(line, ended);
    return lines;
}

Lines ofBuffer(std::streambuf& in, std::size_t keep)
{
    return linesOf([&](std::string& line, bool& ended) { return platform::readTextLine(in, line, &ended, keep); });
}

Lines ofFile(std::FILE* file, std::size_t keep)
{
    return linesOf([&](std::string& line, bool& ended) { return platform::readTextLine(file, line, &ended, keep); });
}

Lines ofText(std::string_view text)
{
    Lines read;
    std::size_t at = 0;
    std::string_view line;
    bool ended = false;
    while (platform::readTextLine(text, at, line, &ended))
        read.add(std::string(line), ended);
    EXPECT_EQ(at, text.size());
    return read;
}

Lines ofStream(std::istream& in)
{
    Lines read;
    std::string line;
    while (platform::getTextLine(in, line))
        read.add(line, !in.eof());
    EXPECT_TRUE(in.fail());
    return read;
}

} // namespace

// LF, CR alone, CR LF and CR CR LF end a line alike, from a stream in memory,
// a file stream, a C file, text in memory and as getline reads them; a CR at the end of the
// file closes its line, and a CR CR LF split across the read buffers still
// reads as one line end.
TEST(TextLineTest, readsEveryLineEndAlike)
{
    platform_test::TestFolder dir;
    const std::string wide(100, 'w');
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        {"LF", "a b\nc\n", {"a b+", "c+"}},
        {"CR LF", "a b\r\nc\r\n", {"a b+", "c+"}},
        {"CR alone", "a b\rc\r", {"a b+", "c+"}},
        {"CR CR LF", "a\r\r\nb\r\r\n", {"a+", "b+"}},
        {"mixed", "a\rb\nc\r\nd", {"a+", "b+", "c+", "d"}},
        {"blank lines under CR", "a\r\r\rb", {"a+", "+", "+", "b"}},
        {"blank lines under CR LF", "a\r\n\r\nb\r\n", {"a+", "+", "b+"}},
        {"CR CR at the end", "a\r\r", {"a+", "+"}},
        {"no line end", "a b", {"a b"}},
        {"empty", "", {}},
        {"LF CR reads as two ends", "a\n\rb", {"a+", "+", "b"}},
    };
    // A CR CR LF and a CR CR split where a read buffer ends.
    for (const std::size_t before : {4094u, 4095u, 4096u, 8190u, 8191u, 8192u}) {
        const std::string head(before, 'x');
        cases.push_back({"CR CR LF after " + std::to_string(before), head + "\r\r\nb", {head + "+", "b"}});
        cases.push_back({"CR CR after " + std::to_string(before), head + "\r\rb", {head + "+", "+", "b"}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream memory(c.bytes);
        EXPECT_EQ(ofBuffer(*memory.rdbuf(), std::string::npos).lines, c.lines);
        EXPECT_EQ(ofText(c.bytes).lines, c.lines);
        std::istringstream stream(c.bytes);
        EXPECT_EQ(ofStream(stream).lines, c.lines);

        const std::filesystem::path path = dir.path / "lines.txt";
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(ofBuffer(*in.rdbuf(), std::string::npos).lines, c.lines);
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        EXPECT_EQ(ofFile(file.get(), std::string::npos).lines, c.lines);
    }
}

// A line longer than what is kept is read to its end and cut: the next line
// is whole; a file that cannot be read gives no line.
TEST(TextLineTest, keepsThePartAskedForAndReadsOn)
{
    const std::string bytes = "abcdef\rgh\r\nijklmn";
    std::istringstream memory(bytes);
    EXPECT_EQ(ofBuffer(*memory.rdbuf(), 3).lines, (std::vector<std::string>{"abc+", "gh+", "ijk"}));

    std::unique_ptr<std::FILE, FileCloser> written(std::fopen("/dev/full", "wb"));
    ASSERT_TRUE(written);
    std::string line = "before";
    EXPECT_FALSE(platform::readTextLine(written.get(), line));
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(platform::readTextLine(static_cast<std::FILE*>(nullptr), line));
}

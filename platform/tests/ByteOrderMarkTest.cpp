// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteOrderMark.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// A stream that cannot tell or change its place, as a pipe's: the bytes
// read in looking for a mark are handed back one by one.
class UnseekableBuffer : public std::stringbuf {
public:
    explicit UnseekableBuffer(const std::string& text) : std::stringbuf(text, std::ios::in) {}

protected:
    pos_type seekoff(off_type, std::ios::seekdir, std::ios::openmode) override { return pos_type(-1); }
    pos_type seekpos(pos_type, std::ios::openmode) override { return pos_type(-1); }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A file of the bytes, which must outlive it.
std::unique_ptr<std::FILE, FileCloser> memoryFile(std::string& bytes)
{
    return std::unique_ptr<std::FILE, FileCloser>(bytes.empty() ? std::tmpfile()
                                                                : fmemopen(bytes.data(), bytes.size(), "rb"));
}

// What is left to read of the file.
std::string restOf(std::FILE* file)
{
    std::string rest;
    for (int ch = 0; (ch = std::fgetc(file)) != EOF;)
        rest.push_back(static_cast<char>(ch));
    return rest;
}

} // namespace

// Every form drops the one mark at the start of the text and leaves all else
// as it was, the text shorter than a mark included.
TEST(ByteOrderMarkTest, everyFormDropsTheMarkAtTheStartAlone)
{
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string text;
        bool marked;
        std::string rest;
    } cases[] = {
        {"a mark and a line", mark + "x,y\r\n1,2\n", true, "x,y\r\n1,2\n"},
        {"no mark", "x,y\n", false, "x,y\n"},
        {"the mark alone", mark, true, ""},
        {"two marks", mark + mark + "a", true, mark + "a"},
        {"a mark inside the line", "a" + mark, false, "a" + mark},
        {"a mark cut short", "\xEF\xBB", false, "\xEF\xBB"},
        {"one byte of a mark and a letter", "\xEF" "a\n", false, "\xEF" "a\n"},
        {"empty", "", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::string text = c.text;
            EXPECT_EQ(platform::skipByteOrderMark(text), c.marked);
            EXPECT_EQ(text, c.rest);
        }
        {
            std::string_view text = c.text;
            EXPECT_EQ(platform::skipByteOrderMark(text), c.marked);
            EXPECT_EQ(text, c.rest);
        }
        {
            std::istringstream in(c.text);
            EXPECT_EQ(platform::skipByteOrderMark(in), c.marked);
            EXPECT_TRUE(in.good());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest);
        }
        {
            UnseekableBuffer buffer(c.text);
            std::istream in(&buffer);
            EXPECT_EQ(platform::skipByteOrderMark(in), c.marked);
            EXPECT_FALSE(in.fail());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest);
        }
        {
            std::string bytes = c.text;
            const auto file = memoryFile(bytes);
            ASSERT_TRUE(file);
            EXPECT_EQ(platform::skipByteOrderMark(file.get()), c.marked);
            EXPECT_EQ(restOf(file.get()), c.rest);
        }
    }
}

// UTF-16 is told from the first bytes of text in memory, a stream (seekable
// or not) and a file alike, each left at its start to be read.
TEST(ByteOrderMarkTest, utf16IsToldFromEveryFormAndTheTextLeftWhole)
{
    const struct {
        const char* name;
        std::string text;
        bool utf16;
    } cases[] = {
        {"little-endian with its mark", std::string("\xFF\xFE" "1\0 \0", 6), true},
        {"big-endian with its mark", std::string("\xFE\xFF\0" "1", 4), true},
        {"little-endian without a mark", std::string("1\0 \0" "2\0", 6), true},
        {"big-endian without a mark", std::string("\0" "1\0 ", 4), true},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "1 2\n", false},
        {"plain text", "1 2\r3 4\r", false},
        {"one character in UTF-16", std::string("1\0", 2), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::beginsUtf16(std::string_view(c.text)), c.utf16);
        {
            std::istringstream in(c.text);
            EXPECT_EQ(platform::beginsUtf16(in), c.utf16);
            EXPECT_TRUE(in.good());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
        }
        {
            UnseekableBuffer buffer(c.text);
            std::istream in(&buffer);
            EXPECT_EQ(platform::beginsUtf16(in), c.utf16);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text);
        }
        {
            std::string bytes = c.text;
            const auto file = memoryFile(bytes);
            ASSERT_TRUE(file);
            EXPECT_EQ(platform::beginsUtf16(file.get()), c.utf16);
            EXPECT_EQ(restOf(file.get()), c.text);
        }
    }
}

// A stream whose reading fails keeps its error for the reader to tell.
TEST(ByteOrderMarkTest, aReadErrorStaysOnTheStream)
{
    // The process's memory opens, and gives an input error at its start.
    std::ifstream in("/proc/self/mem", std::ios::binary);
    ASSERT_TRUE(in.is_open());
    EXPECT_FALSE(platform::skipByteOrderMark(in));
    EXPECT_TRUE(in.bad());
}

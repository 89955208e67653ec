// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Utf8Check.h"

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

const struct {
    const char* what;
    std::string bytes;
    bool valid;
} kCases[] = {
    {"ASCII", "SAO-1     414095.85", true},
    {"two-byte characters", "S\xC3\x83O-1 caf\xC3\xA9 a\xC3\xB1o", true},
    {"three and four bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80", true},
    {"the last character U+10FFFF", "\xF4\x8F\xBF\xBF", true},
    {"Latin-1", "caf\xE9 a\xF1o S\xC3O-1", false},
    {"a lone continuation byte", "a\x80 b", false},
    {"an overlong slash", "\xC0\xAF", false},
    {"an overlong three-byte form", "\xE0\x80\xAF", false},
    {"a surrogate", "\xED\xA0\x80", false},
    {"past U+10FFFF", "\xF4\x90\x80\x80", false},
    {"a character cut at the end", "caf\xC3", false},
    {"a byte never used", "\xFF", false},
};

} // namespace

// Each text whole, then byte by byte: a character split between two pieces
// counts as in one piece.
TEST(Utf8CheckTest, tellsWellFormedUtf8WhetherReadWholeOrInPieces)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        platform::Utf8Check whole;
        whole.add(c.bytes);
        EXPECT_EQ(whole.valid(), c.valid);
        platform::Utf8Check pieces;
        for (const char b : c.bytes)
            pieces.add(std::string_view(&b, 1));
        EXPECT_EQ(pieces.valid(), c.valid);
    }
}

// A file is read from its start whatever its position, which it keeps; a
// file larger than the check's buffer, its one foreign byte at the end, is
// not UTF-8.
TEST(Utf8CheckTest, checksAWholeFileAndLeavesItWhereItWas)
{
    platform_test::TestFolder dir;
    const std::string longAscii(200000, 'a');
    const struct {
        const char* what;
        std::string bytes;
        bool valid;
    } cases[] = {
        {"UTF-8", "name\n\xC3\xA9t\xC3\xA9\n", true},
        {"Latin-1", "name\n\xE9t\xE9\n", false},
        {"a long file, Latin-1 at its end", longAscii + "\xE9", false},
        {"a long file, a character across the buffer's end", std::string(65535, 'a') + "\xC3\xA9", true},
        {"empty", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = dir.path / "text.txt";
        std::ofstream(path, std::ios::binary) << c.bytes;
        std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
        ASSERT_TRUE(file);
        std::fseek(file.get(), static_cast<long>(c.bytes.size() / 2), SEEK_SET);
        EXPECT_EQ(platform::Utf8Check::file(file.get()), c.valid);
        EXPECT_EQ(std::ftell(file.get()), static_cast<long>(c.bytes.size() / 2));
    }
}

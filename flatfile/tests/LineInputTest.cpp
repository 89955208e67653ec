// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineInput.h"
#include "TestFiles.h"

#include "platform/TextLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using tabulix_test::TempFolder;
using tabulix_test::writeAll;

} // namespace

// The flat files' buffered reader and the line reading of the program's other
// readers split a file into the same lines, whatever its line ends: a cut
// line's number told by one is the line the other read.
TEST(LineInputTest, splitsLinesAsEveryOtherReaderDoes)
{
    const std::string wide(70000, 'w');
    const std::vector<std::string> texts = {
        "a\nb\n",         "a\r\nb\r\n",      "a\rb\r",        "a\r\r\nb",      "a\r\r\rb\r\r",     "a\n\rb\r\n\r\n",
        "",               "\r",              "a",             wide + "\r\r\n" + wide + "\rx",
        wide.substr(0, 65535) + "\r\r\nb",   wide.substr(0, 65535) + "\r\rb",
    };
    TempFolder folder;
    const std::string path = folder.file("lines.txt");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() < 40 ? text : std::to_string(text.size()) + " bytes");
        std::vector<std::string> expected;
        std::istringstream in(text);
        std::string line;
        while (platform::readTextLine(*in.rdbuf(), line))
            expected.push_back(line);

        writeAll(path, text);
        flatfile_detail::LineInput input(path);
        ASSERT_TRUE(input.isOpen());
        std::vector<std::string> read;
        while (input.next(line))
            read.push_back(line);
        EXPECT_EQ(read, expected);
        EXPECT_EQ(input.linesRead(), expected.size());
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "NumberText.h"

#include <gtest/gtest.h>

#include <string>

// A blank field holds nothing however it is written: empty, blanks, or two
// double quotes around nothing or blanks. A quote inside, or anything else,
// is not blank.
TEST(NumberText, ABlankFieldIsBlankQuotedOrNot)
{
    const struct {
        const char* text;
        bool blank;
    } cases[] = {
        {"", true},        {"   ", true},     {"\t\r", true},   {"\"\"", true},    {"\"  \"", true},
        {" \"\t\" ", true}, {"\"", false},    {"\"\"\"\"", false}, {"\" x \"", false}, {"\"0\"", false},
        {"0", false},      {"''", false},    {"\"\" \"\"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(flatfile_detail::isBlankField(c.text), c.blank) << "[" << c.text << "]";
}

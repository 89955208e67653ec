// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CompactText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Texts in place and on the heap come back as given, through copies and
// moves; an empty view that points nowhere is an empty text (the sanitizer
// build reports a null source handed to memcpy).
TEST(CompactText, KeepsEveryLengthThroughCopiesAndMoves)
{
    const std::string fifteen(15, 'a'), sixteen(16, 'b'), long_(300, 'c');
    const std::string_view cases[] = {std::string_view(), std::string_view(""), "7", fifteen, sixteen, long_};
    for (std::string_view text : cases) {
        SCOPED_TRACE(text.size());
        CompactText held;
        held.assign("something before");
        held.assign(text);
        EXPECT_EQ(held.view(), text);
        EXPECT_EQ(held.empty(), text.empty());
        CompactText copy(held);
        EXPECT_EQ(copy.view(), text);
        CompactText moved(std::move(copy));
        EXPECT_EQ(moved.view(), text);
        EXPECT_TRUE(copy.empty());
        copy = moved;
        EXPECT_EQ(copy.view(), text);
    }
}

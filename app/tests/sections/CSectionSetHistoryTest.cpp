// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CSectionSet.h"

#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The name is the mark by which the tests follow a section through the stacks.
CSection named(const std::string& name)
{
    CSection s;
    s.name = name;
    return s;
}

// The set's record with the two tops replaced: count, undo top, redo top
// come first, as 32-bit words.
std::string withTops(const CSectionSet& set, std::int32_t undoTop, std::int32_t redoTop)
{
    // The set passed in is const and Serialize also serves for reading, so a copy is written.
    CSectionSet copy(set);
    platform::CArchive out;
    copy.Serialize(out);
    std::string bytes = out.buffer();
    // The count takes bytes 0 to 3, so the undo top sits at 4 and the redo top at 8.
    std::memcpy(&bytes[4], &undoTop, 4);
    std::memcpy(&bytes[8], &redoTop, 4);
    return bytes;
}

} // namespace

TEST(CSectionSetHistoryTest, LoadedTopsFollowTheirStacks)
{
    CSectionSet set;
    set.AddSection(named("A"));
    set.PushUndo(named("U1"));
    set.PushUndo(named("U2"));
    // The first pair points past both stacks, the second is what two pushes really give, and the
    // third has a negative undo top and a redo top for an empty stack.
    const struct {
        std::int32_t undo, redo;
    } stored[] = {{5, 7}, {1, -1}, {-3, 0}};
    for (const auto& tops : stored) {
        platform::CArchive in(withTops(set, tops.undo, tops.redo));
        CSectionSet read;
        read.Serialize(in);
        // The tops must come from the stacks read and not from the stored words: two undo entries
        // give 1, an empty redo stack gives -1.
        EXPECT_EQ(read.undoTop, 1) << tops.undo;
        EXPECT_EQ(read.redoTop, -1) << tops.redo;
        // Undo reaches the last entry pushed.
        ASSERT_TRUE(read.Undo());
        EXPECT_EQ(read.currentSection.name, "U2");
    }
    // What the program writes reads back and saves unchanged.
    platform::CArchive in(withTops(set, 1, -1));
    CSectionSet read;
    read.Serialize(in);
    platform::CArchive again;
    read.Serialize(again);
    // Compared byte by byte, so a field lost or altered on the way through would show.
    EXPECT_EQ(again.buffer(), withTops(set, 1, -1));
}

TEST(CSectionSetHistoryTest, ElevenPushesKeepTenAndUndoThenRedoRestores)
{
    CSectionSet set;
    // Pushes S0 to S10. The stack holds ten, so the oldest, S0, falls out and S1 becomes the
    // first.
    for (int i = 0; i < 11; ++i)
        set.PushUndo(named("S" + std::to_string(i)));
    EXPECT_EQ(set.undoStack.size(), 10u);
    EXPECT_EQ(set.undoTop, 9);
    EXPECT_EQ(set.undoStack.front().name, "S1");
    set.currentSection = named("NOW");
    // Undo brings back S10 and keeps NOW for the redo that follows.
    ASSERT_TRUE(set.Undo());
    EXPECT_EQ(set.currentSection.name, "S10");
    ASSERT_TRUE(set.Redo());
    EXPECT_EQ(set.currentSection.name, "NOW");
    // Redo has put S10 back on the undo stack, so its top is 9 again, and the redo stack is empty.
    EXPECT_EQ(set.undoTop, 9);
    EXPECT_EQ(set.redoTop, -1);
}

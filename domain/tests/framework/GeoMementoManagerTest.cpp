// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoMemento.h"
#include "domain/framework/GeoMementoManager.h"
#include "domain/framework/GeoValue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Records one edit of the value to text through the manager.
bool record(GeoValue& value, GeoMementoManager& manager, const std::string& text,
            const std::string& description)
{
    // The memento has to be created before setValue, because it keeps the state the value has at
    // that moment; undo would otherwise restore the new text. It is a raw new since ownership
    // moves on: setModified either deletes the object when nothing changed or leaves it in the
    // manager's history, so the caller must not delete it.
    auto* memento = new GeoMemento(&value, &manager, description);
    value.setValue(text);
    return memento->setModified(&value, "");
}

std::string textOf(const GeoValue& value)
{
    std::string text;
    value.getValue(&text);
    return text;
}

} // namespace

TEST(GeoMementoManager, unchangedEditIsDropped)
{
    GeoMementoManager manager;
    GeoValue value("same");
    auto* memento = new GeoMemento(&value, &manager, "nothing");
    // A false result means the pointer is dangling, so nothing below may touch memento.
    EXPECT_FALSE(memento->setModified(&value, "")); // deleted itself
    EXPECT_EQ(manager.undoSize(), 0);
    EXPECT_EQ(manager.getUndoFirstDescription(), nullptr);
}

TEST(GeoMementoManager, undoAndRedoWalkTheHistory)
{
    GeoMementoManager manager;
    GeoValue value("start");
    value.setSerialMode(GEO_SERIAL_TEXT);
    ASSERT_TRUE(record(value, manager, "one", "first"));
    ASSERT_TRUE(record(value, manager, "two", "second"));
    ASSERT_TRUE(record(value, manager, "three", "third"));
    EXPECT_EQ(manager.getUndoDescriptions(), (std::vector<std::string>{"first", "second", "third"}));

    manager.undo();
    manager.undo();
    // Three edits left the value at "three"; two undos pass "two" and land on "one". The redo then
    // moves one step forward, leaving two steps to undo and one to redo.
    EXPECT_EQ(textOf(value), "one");
    manager.redo();
    EXPECT_EQ(textOf(value), "two");
    EXPECT_EQ(manager.undoSize(), 2);
    EXPECT_EQ(manager.redoSize(), 1);
    // "First" means the next step to be undone, not the oldest: with "first" and "second" on the
    // stack the answer is "second".
    EXPECT_STREQ(manager.getUndoFirstDescription(), "second");
    EXPECT_STREQ(manager.getRedoFirstDescription(), "third");
    EXPECT_EQ(value.getSerialMode(), GEO_SERIAL_TEXT);

    // A new change empties the redo stack.
    ASSERT_TRUE(record(value, manager, "four", "fourth"));
    EXPECT_EQ(manager.redoSize(), 0);
    EXPECT_EQ(manager.undoSize(), 3);
    // Undoing "fourth" gives "two", the text in place when that edit was recorded; "three" went
    // with the emptied redo stack.
    manager.undo();
    EXPECT_EQ(textOf(value), "two");
}

TEST(GeoMementoManager, sizeLimitDropsTheOldestSteps)
{
    GeoMementoManager manager;
    manager.setMaxSize(0);
    GeoValue value("a");
    // Snapshots under one kilobyte count 0 and stay.
    ASSERT_TRUE(record(value, manager, std::string(900, 'b'), "small"));
    // A step is sized by the text it replaced: "medium" holds the 900 b's, not the 1,500 c's, so
    // it counts 0.
    ASSERT_TRUE(record(value, manager, std::string(1500, 'c'), "medium"));
    EXPECT_EQ(manager.undoSize(), 2);
    // A snapshot of 1,000 bytes or more counts: the oldest steps and then
    // this one are dropped at once.
    GeoMemento* memento = new GeoMemento(&value, &manager, "larger");
    value.setValue(std::string(3000, 'd'));
    // True says that the value changed, not that the step was kept. Here the step holds 1,500 c's,
    // exceeds the limit of 0 and is gone on return, so memento must not be used again.
    EXPECT_TRUE(memento->setModified(&value, "renamed"));
    EXPECT_EQ(manager.undoSize(), 0);
    EXPECT_EQ(manager.totalSize(), 0);

    manager.setMaxSize(300);
    ASSERT_TRUE(record(value, manager, std::string(2500, 'e'), "kept"));
    // The step holds the 3,000 d's that were replaced, which count 3; the 2,500 e's are the new
    // value and are not in it.
    EXPECT_EQ(manager.totalSize(), 3);
    manager.clear();
    EXPECT_EQ(manager.totalSize(), 0);
    EXPECT_EQ(manager.undoSize(), 0);
}

TEST(GeoMemento, restoreSwapsTwice)
{
    GeoValue value(std::int32_t(1));
    // Without a manager there is no history to join, so this memento can live on the stack.
    GeoMemento memento(&value, nullptr, "edit");
    value.setValue(std::int32_t(2));
    // Restoring exchanges the stored state with the current one: 1 goes back into the value and 2
    // is kept, so the second call brings 2 back. Undo and redo can thus use the same object.
    memento.restore();
    std::int32_t n = 0;
    value.getValue(&n);
    EXPECT_EQ(n, 1);
    memento.restore();
    value.getValue(&n);
    EXPECT_EQ(n, 2);
    EXPECT_STREQ(memento.getDescription(), "edit");
    EXPECT_EQ(memento.getKBsize(), 0);
}

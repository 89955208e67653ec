// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CInPlaceEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// Opens in-place edits over a plain parent widget, sends them keys and checks what they report to
// their owner. The last constructor argument is the character that opened the edit; it decides the
// starting text, the caret and whether arrows end the edit. The recording owner collects each
// report, so a test can check the final text, the key code and that the end is reported just once.
struct Report {
    int row, col;
    QString text;
    std::intptr_t key;
};

// Checks in every report that the code is right and that text and key are both marked as filled
// in, then keeps a copy for the test.
class RecordingOwner : public InPlaceEditOwner {
public:
    std::vector<Report> reports;
    void onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request) override
    {
        EXPECT_EQ(GRID_END_EDIT, request.code);
        EXPECT_EQ(ITEM_TEXT | ITEM_PARAM, request.item.mask);
        reports.push_back({request.item.row, request.item.col, request.item.text, request.item.param});
    }
};

struct Window {
    QWidget parent;
    Window()
    {
        parent.resize(300, 100);
        parent.setFocusPolicy(Qt::StrongFocus);
        parent.show();
        // Key events need a focused widget, and focus follows the active window.
        QApplication::setActiveWindow(&parent);
    }
};

} // namespace

TEST(CInPlaceEdit, OpenedByAClickKeepsTheArrowsForTheCaret)
{
    Window window;
    RecordingOwner owner;
    QPointer<CInPlaceEdit> edit = new CInPlaceEdit(&window.parent, &owner, GridRect(10, 10, 110, 30), Qt::AlignLeft,
                                                   false, 8, 4, 2, QStringLiteral("Cu"), 1);
    EXPECT_FALSE(edit->exitsOnArrows());
    // The caret starts behind "Cu", at 2, so Left can move it to 1 without ending the edit.
    EXPECT_EQ(2, edit->cursorPosition());
    QTest::keyClick(edit.data(), Qt::Key_Left);
    EXPECT_TRUE(owner.reports.empty());
    EXPECT_EQ(1, edit->cursorPosition());
    QTest::keyClick(edit.data(), Qt::Key_Return);
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ(13, owner.reports[0].key);
    EXPECT_EQ("Cu", owner.reports[0].text.toStdString());
    EXPECT_EQ(4, owner.reports[0].row);
    EXPECT_EQ(2, owner.reports[0].col);
    // The end is reported once, whatever else ends it afterwards.
    edit->endEdit();
    QApplication::processEvents();
    EXPECT_EQ(1u, owner.reports.size());
    QTest::qWait(10);
    // The edit has deleted itself, as the test never does; the QPointer turns null when that
    // happens.
    EXPECT_TRUE(edit.isNull());
}

TEST(CInPlaceEdit, OpenedByALetterEndsOnTheFirstArrowAndReportsIt)
{
    Window window;
    RecordingOwner owner;
    auto* edit = new CInPlaceEdit(&window.parent, &owner, GridRect(10, 10, 110, 30), Qt::AlignLeft, false, 8, 1, 1,
                                  QStringLiteral("old"), 'z');
    // The opening letter replaces "old" instead of being added to it.
    EXPECT_EQ("z", edit->text().toStdString());
    QTest::keyClick(edit, Qt::Key_Down);
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ(40, owner.reports[0].key);
    EXPECT_EQ("z", owner.reports[0].text.toStdString());
}

TEST(CInPlaceEdit, EscapeGivesBackTheOldText)
{
    Window window;
    RecordingOwner owner;
    auto* edit = new CInPlaceEdit(&window.parent, &owner, GridRect(10, 10, 110, 30), Qt::AlignLeft, false, 8, 1, 1,
                                  QStringLiteral("Zn"), 8);
    // Opening with 8, the backspace character, takes the last letter off "Zn". Typing then makes
    // it "Zabc", yet Escape must report "Zn".
    EXPECT_EQ("Z", edit->text().toStdString());
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Escape);
    ASSERT_EQ(1u, owner.reports.size());
    EXPECT_EQ(27, owner.reports[0].key);
    EXPECT_EQ("Zn", owner.reports[0].text.toStdString());
}

TEST(CInPlaceEdit, FirstCharactersPlaceTheCaretOrSelect)
{
    Window window;
    RecordingOwner owner;
    // Only 13 leaves the text unselected. The others select all of it, and 32 must not type a
    // space over the value.
    for (const int first : {13, 9, 32, 36}) {
        auto* edit = new CInPlaceEdit(&window.parent, &owner, GridRect(0, 0, 100, 20), Qt::AlignLeft, false, 8, 1, 1,
                                      QStringLiteral("value"), first);
        if (first == 13)
            EXPECT_FALSE(edit->hasSelectedText()) << first;
        else
            EXPECT_EQ("value", edit->selectedText().toStdString()) << first;
        EXPECT_EQ("value", edit->text().toStdString()) << first;
        edit->endEdit();
    }
    // Lets the ended edits go while their parent and owner still exist.
    QTest::qWait(10);
}

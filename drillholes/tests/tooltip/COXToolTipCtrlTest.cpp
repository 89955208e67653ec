// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/COXToolTipCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// The cursor and the screen as the test says.
class Tip : public COXToolTipCtrl {
public:
    QPoint cursor;
    QRect screen{0, 0, 1280, 800};
    using COXToolTipCtrl::check;
    using COXToolTipCtrl::showDelayElapsed;
    // Sets the cursor before the event goes out, because the move is judged by the point passed
    // in, while the test for a cursor on the tip, and later the delay and the checks, ask
    // cursorPosition().
    void moveTo(const QPoint& global)
    {
        cursor = global;
        followOwnerEvent(QEvent::MouseMove, global);
    }

protected:
    QPoint cursorPosition() const override { return cursor; }
    QRect screenRect() const override { return screen; }
};

// An owner at (100, 100) with two buttons and a disabled label.
struct Owner {
    // Places the controls before registering them, since registerTool() takes a control's size and
    // position at that moment, and attaches first, since registering without an owner is refused.
    // The four tools get the indexes 0 to 3, which the tests compare with currentTool().
    Owner()
    {
        window.setGeometry(100, 100, 300, 200);
        a = new QPushButton("A", &window);
        a->setGeometry(10, 10, 80, 20);
        b = new QPushButton("B", &window);
        b->setGeometry(10, 50, 80, 20);
        c = new QLabel("C", &window);
        c->setGeometry(10, 90, 80, 20);
        c->setEnabled(false);
        plain = new QPushButton("plain", &window);
        plain->setGeometry(10, 130, 80, 20);
        window.show();
        EXPECT_TRUE(tip.attachToOwner(&window));
        tip.registerTool(a, "Short A\rLong A\nsecond line");
        tip.registerTool(b, "Short B\rLong B");
        tip.registerTool(c, "Short C\rLong C");
        tip.registerTool(plain, "No long part");
        tip.setCheckPeriod(20);
        // With checks of 20 a tip over its tool lasts while the sum stays under 250: 12 checks
        // make 240, the 13th makes 260 and hides it.
        tip.setLongestDisplay(250);
    }
    QPoint at(QWidget* w) const { return w->mapToGlobal(QPoint(5, 5)); }
    QWidget window;
    QPushButton* a;
    QPushButton* b;
    QLabel* c;
    QPushButton* plain;
    // Declared after the window so that it is destroyed first: attaching makes the tip a child of
    // the window, and a window that still held it would delete this member as if it were on the
    // heap.
    Tip tip;
};
} // namespace

TEST(COXToolTipCtrl, ShowsBelowTheCursorAtTheFirstIdleMomentAndStaysTwelveChecks)
{
    Owner owner;
    EXPECT_FALSE(owner.tip.registerTool(nullptr, "x"));
    owner.tip.moveTo(owner.at(owner.a));
    EXPECT_FALSE(owner.tip.isTipShown());
    QApplication::processEvents(); // the show delay of 0
    ASSERT_TRUE(owner.tip.isTipShown());
    EXPECT_EQ(owner.tip.geometry().topLeft(), owner.at(owner.a) + QPoint(0, 20));
    EXPECT_EQ(owner.tip.displayText(), "Short A  ");
    EXPECT_FALSE(owner.tip.isExpanded());
    // The size: the widest line and two blanks, plus the margins.
    const QFontMetrics metrics(owner.tip.tipFont());
    // Four blanks follow the name: displayText() adds two, which leave room for the arrow, and
    // tipSize() adds two to each line it measures.
    EXPECT_EQ(owner.tip.width(), metrics.horizontalAdvance("Short A    ") + 5);

    // The checks are called by hand; no events are processed inside the loop, so the real check
    // timer cannot add to the count.
    for (int check = 1; check <= 12; ++check) {
        owner.tip.check();
        EXPECT_TRUE(owner.tip.isTipShown()) << check;
    }
    owner.tip.check();
    EXPECT_FALSE(owner.tip.isTipShown());

    // The same tool again only after the mouse left it.
    owner.tip.moveTo(owner.at(owner.a) + QPoint(3, 0));
    QApplication::processEvents();
    EXPECT_FALSE(owner.tip.isTipShown());
    // The expired tip keeps its tool as the current one, which is why the move of 3 pixels started
    // nothing. Over the bare window, with the tip hidden, the current tool is reset to none.
    owner.tip.moveTo(owner.window.mapToGlobal(QPoint(200, 150)));
    owner.tip.moveTo(owner.at(owner.a));
    QApplication::processEvents();
    EXPECT_TRUE(owner.tip.isTipShown());
}

TEST(COXToolTipCtrl, StaysWhileTheCursorIsOnTheTip)
{
    Owner owner;
    owner.tip.moveTo(owner.at(owner.a));
    owner.tip.showDelayElapsed();
    owner.tip.cursor = owner.tip.geometry().center();
    // 20 checks of 20 add up to 400, well past the limit of 250, so it is the cursor on the tip
    // that keeps it.
    for (int check = 1; check <= 20; ++check)
        owner.tip.check();
    EXPECT_TRUE(owner.tip.isTipShown());
    // Off the tip and off every tool: gone at the next check.
    owner.tip.cursor = owner.window.mapToGlobal(QPoint(250, 10));
    owner.tip.check();
    EXPECT_FALSE(owner.tip.isTipShown());
}

TEST(COXToolTipCtrl, RealTimersHideAfterTheLongestDisplay)
{
    Owner owner;
    owner.tip.setCheckPeriod(5);
    owner.tip.setLongestDisplay(60);
    owner.tip.moveTo(owner.at(owner.a));
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.tip.isTipShown(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !owner.tip.isTipShown(); }, 5000));
}

TEST(COXToolTipCtrl, AnotherToolSwitchesAndKeysOrRightClicksHide)
{
    Owner owner;
    owner.tip.moveTo(owner.at(owner.a));
    owner.tip.showDelayElapsed();
    ASSERT_TRUE(owner.tip.isTipShown());
    // The tip starts 20 pixels below the cursor and b's point lies 40 below a's, so a tip up to 20
    // high leaves that point free. A move inside the tip would be ignored.
    owner.tip.moveTo(owner.at(owner.b));
    EXPECT_EQ(owner.tip.currentTool(), 1);
    EXPECT_FALSE(owner.tip.isTipShown());
    QApplication::processEvents();
    EXPECT_EQ(owner.tip.displayText(), "Short B  ");
    EXPECT_TRUE(owner.tip.isTipShown());

    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        bool onTip;
        bool hides;
    };
    const Case cases[] = {{QEvent::KeyPress, Qt::NoButton, false, true},
                          {QEvent::MouseButtonPress, Qt::RightButton, true, true},
                          {QEvent::MouseButtonPress, Qt::MiddleButton, false, true},
                          {QEvent::MouseButtonPress, Qt::LeftButton, false, true},
                          {QEvent::MouseButtonPress, Qt::LeftButton, true, false},
                          {QEvent::MouseButtonDblClick, Qt::LeftButton, false, true}};
    for (const Case& c : cases) {
        owner.tip.moveTo(owner.at(owner.a));
        owner.tip.showDelayElapsed();
        ASSERT_TRUE(owner.tip.isTipShown());
        owner.tip.cursor = c.onTip ? owner.tip.geometry().center() : owner.at(owner.a);
        owner.tip.followOwnerEvent(c.type, owner.tip.cursor, c.button);
        EXPECT_EQ(owner.tip.isTipShown(), !c.hides) << c.type << " " << c.button;
        // Passing over b takes down a tip that the event left up, as the left click on the tip
        // does. Over the bare window a visible tip would keep its tool, and the next round's move
        // to a would start nothing.
        owner.tip.moveTo(owner.at(owner.b));
        owner.tip.moveTo(owner.window.mapToGlobal(QPoint(250, 10)));
    }
}

TEST(COXToolTipCtrl, ClickOnTheTipSwitchesShortAndLong)
{
    Owner owner;
    owner.tip.moveTo(owner.at(owner.a));
    owner.tip.showDelayElapsed();
    const QPoint corner = owner.tip.pos();
    QTest::mouseClick(&owner.tip, Qt::LeftButton);
    EXPECT_TRUE(owner.tip.isExpanded());
    EXPECT_EQ(owner.tip.displayText(), "  Long A\nsecond line");
    EXPECT_EQ(owner.tip.pos(), corner);
    const QFontMetrics metrics(owner.tip.tipFont());
    EXPECT_EQ(owner.tip.height(), 2 * metrics.lineSpacing() + 5);
    QTest::mouseClick(&owner.tip, Qt::LeftButton);
    EXPECT_FALSE(owner.tip.isExpanded());

    // No carriage return: no long part, no arrow, a click changes nothing.
    owner.tip.moveTo(owner.at(owner.plain));
    owner.tip.showDelayElapsed();
    EXPECT_FALSE(owner.tip.hasLongText());
    EXPECT_EQ(owner.tip.displayText(), "No long part");
    QTest::mouseClick(&owner.tip, Qt::LeftButton);
    EXPECT_FALSE(owner.tip.isExpanded());
}

TEST(COXToolTipCtrl, TheArrowIsDrawnOnlyForALongPart)
{
    Owner owner;
    auto blackInArrow = [&](QWidget* control) {
        owner.tip.moveTo(owner.at(control));
        owner.tip.showDelayElapsed();
        const QImage image = owner.tip.grab().toImage();
        const QFontMetrics metrics(owner.tip.tipFont());
        const int right = owner.tip.width() - 3; // the text area's right edge
        int black = 0;
        // In the short form the arrow lies in the last two blanks of the text area. Plain text
        // ends before this strip, because tipSize() widens each line by two blanks, and the strip
        // keeps off the black frame.
        for (int x = right - metrics.horizontalAdvance("  "); x < right; ++x)
            for (int y = 2; y < 2 + metrics.height(); ++y)
                black += image.pixelColor(x, y) == QColor(Qt::black);
        return black;
    };
    EXPECT_GT(blackInArrow(owner.a), 4);
    EXPECT_EQ(blackInArrow(owner.plain), 0);
}

TEST(COXToolTipCtrl, NearTheScreenEdgesTheTipMovesLeftOrAbove)
{
    Owner owner;
    const QPoint cursor = owner.at(owner.a);
    // Leaves 10 pixels to the right of the cursor and 25 below it. Starting 20 down, the tip would
    // have 5 pixels of height, so it runs over both edges.
    owner.tip.screen = QRect(0, 0, cursor.x() + 10, cursor.y() + 25);
    owner.tip.moveTo(cursor);
    owner.tip.showDelayElapsed();
    const QRect tip = owner.tip.geometry();
    EXPECT_EQ(tip.x() + tip.width(), owner.tip.screen.width());
    EXPECT_EQ(tip.bottom() + 1, owner.a->mapToGlobal(QPoint(0, 0)).y());
}

TEST(COXToolTipCtrl, DisabledControlsKeepTheirTipsAndInactiveStopsNewOnes)
{
    Owner owner;
    owner.tip.moveTo(owner.at(owner.c));
    owner.tip.showDelayElapsed();
    EXPECT_TRUE(owner.tip.isTipShown());
    EXPECT_EQ(owner.tip.displayText(), "Short C  ");

    // Turning help mode off leaves the tip shown, but no new one comes.
    owner.tip.setActive(false);
    owner.tip.check();
    EXPECT_TRUE(owner.tip.isTipShown());
    // Tracking goes on while inactive: the move takes down c's tip and makes b current, but
    // showTip() returns before it shows anything.
    owner.tip.moveTo(owner.at(owner.b));
    QApplication::processEvents();
    EXPECT_FALSE(owner.tip.isTipShown());
    EXPECT_EQ(owner.tip.currentTool(), 1);
}

TEST(COXToolTipCtrl, OwnerTextsAndFonts)
{
    Owner owner;
    auto* asked = new QPushButton("asked", &owner.window);
    asked->setGeometry(150, 10, 80, 20);
    // A child added to a window already on screen stays hidden until it is shown, and childAt()
    // passes over hidden widgets.
    asked->show();
    int requests = 0;
    owner.tip.setTextSource([&](int id) {
        ++requests;
        return id == 7 ? QString("From the owner") : QString();
    });
    ASSERT_TRUE(owner.tip.registerOwnerTextTool(asked, {}, 7));
    owner.tip.moveTo(owner.at(asked));
    owner.tip.showDelayElapsed();
    EXPECT_TRUE(owner.tip.isTipShown());
    EXPECT_EQ(owner.tip.displayText(), "From the owner");
    EXPECT_GT(requests, 0);

    // A tool's area may be part of its control; outside it there is no tip.
    auto* half = new QPushButton("half", &owner.window);
    half->setGeometry(150, 50, 80, 20);
    half->show();
    owner.tip.registerTool(half, "Left half", QRect(0, 0, 40, 20));
    // The key hides the tip of the last tool. While it was visible, a move to a spot without a
    // tool would leave that tool current instead of -1.
    owner.tip.followOwnerEvent(QEvent::KeyPress, owner.tip.cursor);
    owner.tip.moveTo(half->mapToGlobal(QPoint(60, 5)));
    EXPECT_EQ(owner.tip.currentTool(), -1);
    owner.tip.moveTo(half->mapToGlobal(QPoint(10, 5)));
    EXPECT_EQ(owner.tip.currentTool(), 5);

    EXPECT_TRUE(owner.tip.followsSystemFont());
    QFont bold = COXToolTipCtrl::statusBarFont();
    bold.setBold(true);
    owner.tip.setTipFont(bold, true);
    EXPECT_FALSE(owner.tip.followsSystemFont());
    // Handing back a font equal to the status bar's turns the following on again, although it was
    // set by a call.
    owner.tip.setTipFont(COXToolTipCtrl::statusBarFont(), false);
    EXPECT_TRUE(owner.tip.followsSystemFont());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CHtmlToolTip.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using scriptel::CHtmlToolTip;

namespace {

using Placement = CHtmlToolTip::Placement;

// A text of 100 by 20 pixels makes a balloon body of 124 by 44 and a
// window of 124 by 60 with the anchor.
Placement place(QPoint point, int direction, const QRect& screen = QRect(0, 0, 1000, 800),
                const CHtmlToolTip::Shape& shape = CHtmlToolTip::Shape::Balloon())
{
    return CHtmlToolTip::Place(point, QSize(100, 20), direction, screen, shape);
}

// Each case gives Place a point, a requested direction and a screen, and checks the direction it
// settles on and where the anchor's apex falls. Two corrections are told apart: changing the
// direction when the window would overrun an edge, and sliding the apex along the body when the
// direction stays but the window sticks out a little.
TEST(HtmlToolTipPlacement, flipsAndClampsToStayOnTheScreen)
{
    struct Case {
        const char* what;
        QPoint point;
        int direction;
        QRect screen;
        int expected;
        // The apex in window coordinates, so the window's top left corner is point minus tip.
        QPoint tip;
    };
    const QRect screen(0, 0, 1000, 800);
    // Here 16, 17 and 18 put the window above the point with the apex near its left end, near its
    // right end or centred; 0 puts it below, 32 to the right and 48 to the left. At x 990
    // direction 16 would end at 990 - 16 + 124 = 1098, so 17 is taken, and the apex sits at 114
    // because 990 - 114 + 124 is exactly 1000.
    const Case cases[] = {
        {"room everywhere", {500, 400}, 16, screen, 16, {16, 60}},
        {"right edge: extends left", {990, 400}, 16, screen, 17, {114, 60}},
        {"near both edges: centred", {60, 400}, 16, QRect(0, 0, 130, 800), 18, {60, 60}},
        {"near the top: below the point", {500, 30}, 16, screen, 0, {16, 0}},
        {"near the bottom: above", {500, 790}, 0, screen, 16, {16, 60}},
        {"left edge clamps the tip", {5, 400}, 16, screen, 16, {5, 60}},
        {"centred near the left: from the start", {10, 400}, 18, screen, 16, {10, 60}},
        {"centred near the right: from the end", {995, 400}, 18, screen, 17, {119, 60}},
        {"right of the point, at the right edge", {950, 400}, 32, screen, 48, {140, 16}},
        {"left of the point, at the left edge", {50, 400}, 48, screen, 32, {0, 16}},
        {"a second screen on the left", {-900, 400}, 16, QRect(-1000, 0, 2000, 800), 16, {16, 60}},
    };
    for (const Case& c : cases) {
        const Placement p = place(c.point, c.direction, c.screen);
        EXPECT_EQ(p.direction, c.expected) << c.what;
        EXPECT_EQ(p.tip, c.tip) << c.what;
        // Rebuilds the screen rectangle from the apex, which catches a placement whose direction
        // and apex match the table but whose window still leaves the screen.
        const QRect window(c.point - p.tip, p.window);
        EXPECT_TRUE(c.screen.contains(window)) << c.what;
    }
}

TEST(HtmlToolTipPlacement, theBodyLiesBesideItsAnchor)
{
    // Only 30 pixels lie above this point and the window needs 60, so the request for 16 ends up
    // below and the body starts 16 down, under the anchor. The text follows at 16 + 12 = 28.
    const Placement below = place({500, 30}, 16);
    EXPECT_EQ(below.window, QSize(124, 60));
    EXPECT_EQ(below.body, QRect(0, 16, 124, 44));
    EXPECT_EQ(below.text, QRect(12, 28, 100, 20));
    const Placement above = place({500, 400}, 16);
    EXPECT_EQ(above.body, QRect(0, 0, 124, 44));
    const Placement right = place({500, 400}, 32);
    EXPECT_EQ(right.window, QSize(140, 44));
    EXPECT_EQ(right.body, QRect(16, 0, 124, 44));

    // The region: a rounded body (corners cut) and the anchor's apex.
    const QRegion region = CHtmlToolTip::ShapeRegion(above, CHtmlToolTip::Shape::Balloon());
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_TRUE(region.contains(QPoint(62, 22)));
    // The apex is at (16, 60), so this pixel lies just inside the narrow end of the anchor, below
    // the body's last row, 43.
    EXPECT_TRUE(region.contains(QPoint(17, 58)));
    EXPECT_FALSE(region.contains(QPoint(60, 58))) << "only the anchor reaches below the body";
}

TEST(HtmlToolTipPlacement, theRectangleHasSquareCornersAndNoAnchor)
{
    const CHtmlToolTip::Shape shape = CHtmlToolTip::Shape::Rectangle();
    const Placement p = place({500, 400}, 16, QRect(0, 0, 1000, 800), shape);
    // 100 + 2 * 3 by 20 + 2 * 1, with nothing added for an anchor; the tip is then the window's
    // own lower left corner.
    EXPECT_EQ(p.window, QSize(106, 22)) << "margins 3 by 1";
    EXPECT_EQ(p.text, QRect(3, 1, 100, 20));
    EXPECT_EQ(p.tip, QPoint(0, 22));
    EXPECT_EQ(CHtmlToolTip::ShapeRegion(p, shape), QRegion(QRect(0, 0, 106, 22)));
}

// Sets no fade delays, so showing and hiding complete within the call unless a test sets them. The
// tip is declared after its owner and is therefore destroyed before it.
class ToolTipFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(200, 100);
        owner.show();
        tip.Create(&owner, true);
    }

    QWidget owner;
    CHtmlToolTip tip;
};

TEST_F(ToolTipFixture, withoutFadesTheTipShowsAtOnceAndStays)
{
    tip.ShowHelpText({300, 300}, "<b>Grade</b> in g/t");
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Shown);
    EXPECT_TRUE(tip.isVisible());
    // Holds only if the window was not moved after its placement was computed, as the apex is
    // relative to the window.
    EXPECT_EQ(tip.geometry().topLeft() + tip.CurrentPlacement().tip, QPoint(300, 300))
        << "the anchor touches the point";
    EXPECT_FALSE(tip.TimerActive(CHtmlToolTip::TimerHide)) << "a text at a point is never hidden by the delay";
    EXPECT_TRUE(tip.ShownTip().behaviour & CHtmlToolTip::NoAutoHide);
    tip.HideTip();
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Hidden);
    EXPECT_FALSE(tip.isVisible());
}

// Delay 4 turns on fading in and delay 5 fading out. The ticks are delivered by calling OnTimer
// directly, so the steps don't depend on real time.
TEST_F(ToolTipFixture, fadesStepByTwenty)
{
    tip.SetDelayTime(4, 10);
    tip.SetDelayTime(5, 10);
    tip.ShowHelpText({300, 300}, "text");
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Appearing);
    // Starts with the value before any tick, hence six entries here against five for the fade-out,
    // which records only after each tick.
    std::vector<int> steps{tip.Transparency()};
    // The size limit ends the loop should the state never change, so a failure shows up as a wrong
    // list and not as a hang.
    while (tip.CurrentState() == CHtmlToolTip::Appearing && steps.size() < 10) {
        tip.OnTimer(CHtmlToolTip::TimerFadeIn);
        steps.push_back(tip.Transparency());
    }
    EXPECT_EQ(steps, std::vector<int>({100, 80, 60, 40, 20, 0}));
    EXPECT_FALSE(tip.TimerActive(CHtmlToolTip::TimerFadeIn));
    tip.HideTip();
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Disappearing);
    std::vector<int> out;
    while (tip.CurrentState() == CHtmlToolTip::Disappearing && out.size() < 10) {
        tip.OnTimer(CHtmlToolTip::TimerFadeOut);
        out.push_back(tip.Transparency());
    }
    EXPECT_EQ(out, std::vector<int>({20, 40, 60, 80, 100}));
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(ToolTipFixture, aSecondTextReplacesTheFirstWithoutTheInitialDelay)
{
    tip.ShowHelpText({300, 300}, "first");
    tip.ShowHelpText({320, 310}, "second");
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Shown);
    EXPECT_EQ(tip.ShownTip().text, "second");
    EXPECT_FALSE(tip.TimerActive(CHtmlToolTip::TimerShow));

    // With a fade-out the second waits for the first to go, then shows at
    // once.
    tip.SetDelayTime(5, 10);
    // Only the fade-out has a delay now: the second text must fade first, while the third waits
    // and then appears without fading in.
    tip.ShowHelpText({300, 300}, "third");
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Disappearing);
    // Five steps of 20 take the transparency from 0 to 100, and the last one also brings up the
    // waiting text.
    for (int i = 0; i < 5; ++i)
        tip.OnTimer(CHtmlToolTip::TimerFadeOut);
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Shown);
    EXPECT_EQ(tip.ShownTip().text, "third");
    EXPECT_FALSE(tip.TimerActive(CHtmlToolTip::TimerShow));
}

TEST_F(ToolTipFixture, anEmptyTextShowsNothing)
{
    tip.ShowHelpText({300, 300}, "");
    EXPECT_FALSE(tip.isVisible());
    // The state alone doesn't tell whether a window is on screen: an empty text counts as shown
    // while nothing is visible, and the next text still replaces it normally.
    EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Shown);
    tip.ShowHelpText({300, 300}, "now");
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.ShownTip().text, "now");
}

// The input goes to the owner, not to the tip, so the tip has to notice events of the widget it
// was created for.
TEST_F(ToolTipFixture, aClickAKeyOrTheWheelPopsIt)
{
    const std::pair<const char*, std::function<void()>> inputs[] = {
        {"right click", [&] { QTest::mouseClick(&owner, Qt::RightButton); }},
        {"key", [&] { QTest::keyClick(&owner, Qt::Key_A); }},
        {"wheel",
         [&] {
             // An angle delta of 120 is one notch of an ordinary wheel; sendEvent delivers it
             // before returning, so the result can be checked straight away.
             QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(&owner, &wheel);
         }},
    };
    for (const auto& [what, input] : inputs) {
        // Shown afresh each round, since the previous input has hidden it.
        tip.ShowHelpText({300, 300}, "text");
        ASSERT_TRUE(tip.isVisible()) << what;
        input();
        EXPECT_FALSE(tip.isVisible()) << what;
        EXPECT_EQ(tip.CurrentState(), CHtmlToolTip::Hidden) << what;
    }
    // A mouse move leaves it.
    tip.ShowHelpText({300, 300}, "text");
    QTest::mouseMove(&owner, QPoint(20, 20));
    EXPECT_TRUE(tip.isVisible());
}

} // namespace

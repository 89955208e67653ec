// SPDX-License-Identifier: GPL-3.0-or-later
// The two-phase pick that resumes a waiting command, the modal pick and
// the selectability a pick leaves.
#include "DigitizeFixture.h"

#include "view/PickFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

using namespace InteractionModes;

namespace {

// Records what the resumed command read, as the frame's commands decode it.
class PickingTest : public DigitizeTest {
protected:
    // Puts every target's bottom side on y = 0. The clicks in the tests count one world unit a
    // pixel, with x = 0 at pixel 400 and y = 0 at pixel row 300, so pixel (460, 300) is the world
    // point (60, 0).
    void SetUp() override
    {
        DigitizeTest::SetUp();
        for (std::int32_t n = 1; n <= 9; ++n)
            CQuarrixView::SetPickCallback(n, [this, n](CQuarrixView& v) {
                std::int32_t envelope = 0, contour = 0;
                v.PickedContour(envelope, contour);
                resumed.push_back({n, v.PickedNameIndex(), envelope, contour, v.PickedConeIndex(), v.blendFlag,
                                   mode(), v.mouseCaptured()});
                // These resets must come after the push_back: done earlier, the record would show
                // blend 0 and kIdle instead of what the command found. They also leave the view
                // ready for the next pick, so a test has to set pickCallback again each time.
                v.blendFlag = 0;
                theViewInteraction().InteractionMode = kIdle;
                v.pickCallback = -1;
            });
        // Figure 3: the square (0, 0)-(20, 20); envelope 7, contour 2 and
        // envelope 105, contour 2: squares further east; cone 2's level 3.
        addFigure(3, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
        EnvelopeSet& set = theEnvelopeSet();
        // 106 entries make 105 a valid index; count is kept equal to the vector's size.
        set.envelopes.resize(106);
        set.count = 106;
        // A square of side 20, its bottom side running from (x0, 0) to (x0 + 20, 0), which is the
        // side the clicks aim at.
        const auto square = [](double x0) {
            return Envelope::Contour{{x0, 0, 0}, {x0 + 20, 0, 0}, {x0 + 20, 20, 0}, {x0, 20, 0}};
        };
        // Contours 0 and 1 lie far to the west, away from every click, so a click at x = 60 can
        // meet contour 2 and no other contour of this envelope.
        set.envelopes[7].contours = {square(-300), square(-300), square(50)};
        set.envelopes[105].contours = {square(-300), square(-300), square(100)};
        set.DrawEnvelope(7);
        set.DrawEnvelope(105);
        scene().openSegment("?Model/cones/cone2/level3");
        // A closed triangle: the last point repeats the first. Its bottom side spans x 150 to 170,
        // so the click at pixel 560 (x = 160) falls on it.
        const std::vector<scene::Point3f> ring{{150, 0, 0}, {170, 0, 0}, {170, 20, 0}, {150, 0, 0}};
        // The key is set by hand because the cone index and the level are read back from it: 302
        // stands for level 3 and, counted from 0, cone 1.
        scene().renumberKey(scene().insertPolyline(ring), 302, "local");
        scene().setSelectability("everything=!on");
        scene().closeSegment();
    }

    // Filled by position in the push_back of SetUp, so the order of these fields must match the
    // order of the values there.
    struct Resumed {
        std::int32_t callback, nameIndex, envelope, contour, cone;
        std::uint8_t blend;
        std::int32_t mode;
        bool captured;
    };
    std::vector<Resumed> resumed;
};

TEST_F(PickingTest, AHitResumesTheWaitingCommandWhichReadsWhatWasPicked)
{
    // The expected numbers follow from the picked key. Key 207 under envelope 7 gives contour (207
    // - 7) / 100 = 2 and cone 207 % 100 - 1 = 6. Key 305 under envelope 105 gives contour (305 -
    // 105) / 100 = 2, where a plain 305 / 100 would say 3. Each reader answers for any pick, so
    // the cone column is filled for figures and envelopes too, although it means something for the
    // cone alone.
    struct Case {
        const char* what;
        std::int32_t callback, type;
        QPoint click; // on the outline's bottom side
        std::int32_t nameIndex, envelope, contour, cone;
        std::uint8_t blend;
    } cases[] = {
        {"modify figure fig3", 1, PickTypes::kFigureOutlines, {410, 300}, 3, 3, 0, 3, 0},
        {"envelope 7, contour 2 (key 207)", 2, PickTypes::kEnvelopes, {460, 300}, 7, 7, 2, 6, 0},
        {"envelope 105, contour 2 (key 305)", 2, PickTypes::kEnvelopes, {510, 300}, 105, 105, 2, 4, 0},
        {"cone 1 (key 302 in level3)", 7, PickTypes::kFigureOutlines, {560, 300}, 0, 0, 3, 1, 0},
        {"blend add", 8, PickTypes::kFigureOutlines, {410, 300}, 3, 3, 0, 3, 1},
        {"blend subtract", 9, PickTypes::kFigureOutlines, {410, 300}, 3, 3, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resumed.clear();
        // Set before the pick begins: this number decides which command the hit resumes.
        window->pickCallback = c.callback;
        EXPECT_EQ(window->BeginPick("Select", c.type, 0), 1);
        EXPECT_EQ(mode(), kPick);
        EXPECT_EQ(window->pickCursor, 1);
        press(c.click.x(), c.click.y());
        // Stops the test here if nothing was resumed, since front() of an empty vector is
        // undefined.
        ASSERT_EQ(resumed.size(), 1u);
        const Resumed& r = resumed.front();
        EXPECT_EQ(r.callback, c.callback);
        EXPECT_EQ(r.mode, kPick); // the command recognises its second phase
        EXPECT_EQ(r.nameIndex, c.nameIndex);
        EXPECT_EQ(r.envelope, c.envelope);
        EXPECT_EQ(r.contour, c.contour);
        EXPECT_EQ(r.cone, c.cone);
        EXPECT_EQ(r.blend, c.blend);
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(window->pickCursor, 0);
        EXPECT_FALSE(window->mouseCaptured());
    }
}

TEST_F(PickingTest, EveryResumedCommandFindsTheMouseLetGo)
{
    // The view holds the mouse while it waits; the command that goes on may
    // ask a question or open a window, which must take the clicks.
    for (std::int32_t callback = 1; callback <= 9; ++callback) {
        SCOPED_TRACE(callback);
        resumed.clear();
        window->pickCallback = callback;
        window->BeginPick("Select", PickTypes::kFigureOutlines, 0);
        EXPECT_TRUE(window->mouseCaptured());
        press(410, 300);
        ASSERT_EQ(resumed.size(), 1u);
        EXPECT_EQ(resumed.front().mode, kPick);
        // Recorded inside the command while the mode was still kPick, so the mouse is released
        // before the command runs and not after it returns.
        EXPECT_FALSE(resumed.front().captured);
        EXPECT_FALSE(window->mouseCaptured());
    }
}

TEST_F(PickingTest, AMissKeepsWaitingEscapeResumesNothingAndUnknownNumbersLeaveTheViewIdle)
{
    window->pickCallback = 1;
    window->BeginPick("Select a figure", PickTypes::kFigureOutlines, 0);
    press(700, 100); // nothing there
    EXPECT_TRUE(resumed.empty());
    EXPECT_EQ(mode(), kPick);
    EXPECT_EQ(window->pickCursor, 1);
    // No second BeginPick: the miss left the first pick running, and this press on figure 3
    // completes it.
    press(410, 300);
    ASSERT_EQ(resumed.size(), 1u);

    resumed.clear();
    window->pickCallback = 2;
    window->BeginPick("Select an envelope", PickTypes::kEnvelopes, 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(window, &escape);
    EXPECT_TRUE(resumed.empty());
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->pickCursor, 0);
    EXPECT_EQ(window->pickCallback, 2); // the number stays as it was

    // A number without a command (none, or outside 1 to 9) ends the pick.
    for (const std::int32_t number : {-1, 0, 10}) {
        SCOPED_TRACE(number);
        window->pickCallback = number;
        window->BeginPick("Select", PickTypes::kFigureOutlines, 0);
        // The press does hit figure 3, so what ends the pick is the number having no command.
        press(410, 300);
        EXPECT_TRUE(resumed.empty());
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(window->pickCursor, 0);
    }
}

TEST_F(PickingTest, APickOfFigureOutlinesLeavesOnlyTheirPolylinesSelectable)
{
    // Switched on and applied to the scene first, so that the pick has something to turn off;
    // otherwise the checks below could pass without it.
    view().blocksSelectable = view().compositesSelectable = view().envelopesSelectable = 1;
    view().ApplySelectability();
    window->pickCallback = 1;
    window->BeginPick("Select", PickTypes::kFigureOutlines, 0);
    press(410, 300);
    ASSERT_EQ(resumed.size(), 1u);
    using scene::GeometryClass;
    const scene::DrawEntry* figures = entry("?Model/figures/fig3");
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->attributes.selectable(GeometryClass::Lines));
    EXPECT_FALSE(figures->attributes.selectable(GeometryClass::Faces));
    for (const std::int32_t key : {view().blocksSegmentKey, view().compositesSegmentKey,
                                   view().envelopesSegmentKey, view().surfacesSegmentKey, view().polygonSegmentKey}) {
        const scene::DrawEntry* e = entry(key);
        ASSERT_NE(e, nullptr);
        // Walks the geometry classes by value, from 0 up to and including Text.
        for (int c = 0; c <= static_cast<int>(GeometryClass::Text); ++c)
            EXPECT_FALSE(e->attributes.selectable(static_cast<GeometryClass>(c))) << key << " class " << c;
    }
    // The stored flags (the Select menu's marks) are the view settings'.
    EXPECT_EQ(view().envelopesSelectable, 1);
    // Still 0 although the figure's lines are selectable in the scene: the pick changes the
    // scene's attributes and not the stored flag.
    EXPECT_EQ(view().figuresSelectable, 0);
    EXPECT_EQ(theProjectSettings().m_nPickObject, 0);
}

TEST_F(PickingTest, TheModalPickTakesAKeyAtThePointerAndEscapeGivesUp)
{
    // A letter with the pointer over figure 3's side picks figure 3 at its
    // nearest vertex; meanwhile timers run and the view gets its paint
    // requests, while a press on another window goes nowhere.
    int updates = 0;
    struct Counter : QObject {
        int* count;
        explicit Counter(int* c) : count(c) {}
        // Returning false lets the event go on to the window, so counting does not disturb the
        // pick.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::UpdateRequest)
                ++*count;
            return false;
        }
    } counter(&updates);
    window->installEventFilter(&counter);
    bool timerRan = false;
    // The timer fires once an event loop runs, which is inside PickObject, so these events arrive
    // while the pick is waiting. Posted events are deleted by the queue and must come from new.
    QTimer::singleShot(0, [&] {
        timerRan = true;
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest));
        QCoreApplication::postEvent(frame->infoEdit(),
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        // A key event carries no position, so the move has to come first. Pixel (419, 299) is the
        // world point (19, 1), nearest to the corner (20, 0), which is vertex 1 of the outline.
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, QPointF(419, 299), QPointF(419, 299),
                                                            Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    });
    std::string name;
    std::int32_t key = 0;
    // Starts at -1, which is no vertex index, so a value the pick did not write would show.
    std::int32_t offsets[3] = {-1, -1, -1};
    EXPECT_TRUE(window->PickObject("Pick the inside corner", name, PickTypes::kFigureOutlines, key, offsets));
    window->removeEventFilter(&counter);
    EXPECT_TRUE(timerRan);
    EXPECT_GE(updates, 1);
    EXPECT_EQ(name, "fig3");
    // Figure 3 is drawn under key 4, its index plus one.
    EXPECT_EQ(key, 4);
    EXPECT_EQ(offsets[0], 1); // (20, 0)
    EXPECT_EQ(mode(), kIdle); // the modal pick is no mode
    EXPECT_EQ(window->pickCursor, 0);
    EXPECT_EQ(theProjectSettings().m_nPickObject, 0);

    QTimer::singleShot(0, [&] {
        // The pointer rests on figure 3's side, so the false answer comes from Escape and not from
        // a lack of anything to pick.
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseMove, QPointF(410, 300), QPointF(410, 300),
                                                            Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // Still "fig3" from the first pick; emptied so that the check below shows a cancelled pick
    // leaves the name alone.
    name.clear();
    EXPECT_FALSE(window->PickObject("Pick", name, PickTypes::kFigureOutlines, key, offsets));
    EXPECT_EQ(name, "");
    EXPECT_EQ(window->pickCursor, 0);

    // A left press on nothing answers false as well.
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, QPointF(700, 50),
                                                            QPointF(700, 50), Qt::LeftButton, Qt::LeftButton,
                                                            Qt::NoModifier));
    });
    EXPECT_FALSE(window->PickObject("Pick", name, PickTypes::kFigureOutlines, key, offsets));
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/CThreadedProgressText.h"

#include "../CProgressText.h"

#include "domain/framework/GeoObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Tests a progress display that reads title, text and value from a bound object or value block,
// shows them in a window and sets the break flag on Escape. A test creates it with new, calls
// Start and Show, waits for the window to show what was written, and ends it with Destroy. The
// window comes and goes some time after these calls, so the tests run events until a condition
// holds instead of checking at once.
class Plain : public GeoObject {
public:
    GeoStream* createInstance() const override { return new Plain(); }
};

// Waits until every object has been freed and its window closed.
bool settled()
{
    return processEventsUntil(
        [] { return CThreadedProgressText::liveCount() == 0 && !CPersistentWaitCursor::isActive(); });
}

// Ends the window of a test and waits until it is gone.
void finish(CThreadedProgressText* progress)
{
    // The display frees itself after this call, so the caller must not use the pointer again.
    progress->Destroy();
    EXPECT_TRUE(settled());
}

bool shows(CThreadedProgressText* progress, const std::string& line)
{
    // window() is null until the window has been made, so the pointer is tested on every pass.
    return processEventsUntil([&] { return progress->window() && progress->window()->line() == line; }, 2000);
}

TEST(CThreadedProgressTextTest, theLineIsTitleAndTextAndANewTitleWaitsForANewText)
{
    Plain object;
    object.setProgressTitle("Kriging");
    object.setProgressText("");
    auto* progress = new CThreadedProgressText(object);
    progress->Start();
    progress->Show(true);
    // The first turn shows the title even though the text is empty.
    ASSERT_TRUE(shows(progress, "Kriging"));
    CProgressText* window = progress->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Kriging");

    object.setProgressText("bench 3");
    ASSERT_TRUE(shows(progress, "Kriging - bench 3"));

    object.setProgressTitle("Write back");
    // Events run for a while first, so that a title shown by itself would have had time to appear.
    processEventsFor(150);
    EXPECT_EQ(window->line(), "Kriging - bench 3") << "a title alone is not shown";
    object.setProgressText("block 7");
    ASSERT_TRUE(shows(progress, "Write back - block 7"));
    EXPECT_EQ(window->windowTitle().toStdString(), "Write back");

    // The bar shows 0 to 1000: 1500 appears as 1000, -5 as 0, and 420 as it is.
    object.setProgressValue(1500);
    EXPECT_TRUE(processEventsUntil([&] { return window->bar()->value() == 1000; })) << "shown clamped";
    object.setProgressValue(-5);
    EXPECT_TRUE(processEventsUntil([&] { return window->bar()->value() == 0; }));
    object.setProgressValue(420);
    EXPECT_TRUE(processEventsUntil([&] { return window->bar()->value() == 420; }));

    QPointer<CProgressText> watched(window);
    finish(progress);
    EXPECT_TRUE(processEventsUntil([&] { return watched.isNull(); })) << "the window goes with its thread";
}

TEST(CThreadedProgressTextTest, showBeforeTheWindowExistsAndTheWaitCursorWhileItLives)
{
    GeoProgressBlock block;
    block.setProgressText("reading");
    auto* progress = new CThreadedProgressText(&block);
    // Show before Start only records the wish: IsShow is true at once, but no window exists until
    // after Start, and then it opens visible.
    progress->Show(true);
    EXPECT_TRUE(progress->IsShow());
    EXPECT_EQ(progress->window(), nullptr);
    progress->Start();
    // Without a title the separator stays, so the line begins with " - "; an empty text, by
    // contrast, leaves the title with no separator.
    ASSERT_TRUE(shows(progress, " - reading"));
    EXPECT_TRUE(progress->window()->isVisible());
    EXPECT_TRUE(CPersistentWaitCursor::isActive());
    finish(progress);
    EXPECT_FALSE(CPersistentWaitCursor::isActive());
}

TEST(CThreadedProgressTextTest, escapeInTheWindowSetsTheBreakFlagUntilTheNextWindow)
{
    Plain object;
    object.setBreakFlag(true);
    auto* progress = new CThreadedProgressText(object);
    EXPECT_FALSE(object.getBreakFlag()) << "a new window clears the flag";
    progress->Start();
    progress->Show(true);
    ASSERT_TRUE(processEventsUntil([&] { return progress->window() != nullptr; }));
    QTest::keyClick(progress->window(), Qt::Key_A);
    EXPECT_FALSE(progress->IsBreaked());
    QTest::keyClick(progress->window(), Qt::Key_Escape);
    EXPECT_TRUE(progress->IsBreaked());
    EXPECT_TRUE(object.getBreakFlag());
    EXPECT_TRUE(progress->window()->isVisible()) << "Escape does not close the window";
    finish(progress);
    EXPECT_TRUE(object.getBreakFlag()) << "the flag stays set";
    // This one is never started; its constructor alone clears the flag.
    auto* next = new CThreadedProgressText(object);
    EXPECT_FALSE(object.getBreakFlag());
    finish(next);
}

// The operation blocks the user-interface thread; its progress writes keep
// the window going, and Escape reaches it.
TEST(CThreadedProgressTextTest, progressWritesKeepTheWindowAliveDuringABlockingOperation)
{
    Plain object;
    object.setProgressTitle("Estimating");
    auto* progress = new CThreadedProgressText(object);
    progress->Start();
    progress->Show(true);
    std::vector<std::string> seen;
    bool escapeSent = false;
    QElapsedTimer clock;
    clock.start();
    int step = 0;
    // Nothing in this loop runs events directly, and qSleep does not either; the window is made,
    // updated and reached by the key only through the progress writes. The time limit ends the
    // loop if Escape never arrives.
    while (!progress->IsBreaked() && clock.elapsed() < 5000) {
        object.setProgressValue(step % 1000);
        // The text changes every 50 steps, "row 0" for steps 0 to 49 and "row 1" from step 50, so
        // the line has to be refreshed while the loop runs.
        object.setProgressText("row " + std::to_string(step / 50));
        ++step;
        QTest::qSleep(1);
        CProgressText* window = progress->window();
        if (window && (seen.empty() || seen.back() != window->line()))
            seen.push_back(window->line());
        // Escape waits for three recorded lines, so a run that breaks has also shown the line
        // changing.
        if (!escapeSent && seen.size() >= 3 && window) {
            // As the platform would deliver the key: through the queue.
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            escapeSent = true;
        }
    }
    EXPECT_TRUE(progress->IsBreaked()) << "Escape reached the window while the operation ran";
    EXPECT_GE(seen.size(), 3u) << "the line changed while the operation ran";
    finish(progress);
}

TEST(CThreadedProgressTextTest, theBoundValuesMayBeFreedAsSoonAsDestroyReturns)
{
    // The rounds make 0, 10, 20, 30 and 40 writes before Destroy, so that it falls at different
    // stages, from right after Start to a window in use.
    for (int round = 0; round < 5; ++round) {
        auto block = std::make_unique<GeoProgressBlock>();
        block->setProgressTitle("Loading");
        auto* progress = new CThreadedProgressText(block.get());
        progress->Start();
        progress->Show(true);
        for (int i = 0; i < 10 * round; ++i) {
            block->setProgressText("step " + std::to_string(i));
            block->setProgressValue(i * 10);
            QTest::qSleep(2);
        }
        processEventsFor(round * 5);
        // Fetched before Destroy, because progress may be gone afterwards; it is null when the
        // window was not made yet.
        QPointer<CProgressText> window = progress->window();
        progress->Destroy();
        block.reset();
        // The window lives until its thread's close arrives; a key meanwhile
        // must not reach the freed block.
        if (window)
            QTest::keyClick(window.data(), Qt::Key_Escape);
    }
    EXPECT_TRUE(settled());
}

TEST(CThreadedProgressTextTest, destroyWithoutAThreadFreesTheObject)
{
    GeoProgressBlock block;
    auto* progress = new CThreadedProgressText(&block);
    progress->Destroy();
    // No events are run before this check: with no thread to wait for, Destroy must free the
    // object before it returns.
    EXPECT_EQ(CThreadedProgressText::liveCount(), 0);
}

} // namespace

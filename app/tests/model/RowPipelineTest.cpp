// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RowPipeline.h"
#include "model/RunProgress.h"

#include "shell/CProgressBar.h"
#include "project/UserBreak.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Rows 0 .. rows - 1: each slot holds its row's number and its result.
struct Rows {
    // Sized by the pipeline's slots, not by the number of rows, so whatever must outlast a slot
    // goes into committed, which grows with each commit.
    explicit Rows(int count) : row(static_cast<std::size_t>(count)), square(static_cast<std::size_t>(count)) {}
    std::vector<int> row;
    std::vector<long> square;
    std::vector<int> committed;
};

TEST(RowPipelineTest, CommitsInReadingOrderOnEveryThreadCount)
{
    for (int threads : {1, 2, 5}) {
        RowPipeline pipeline(threads);
        Rows rows(pipeline.Slots());
        int next = 0;
        pipeline.Run(
            [&](int slot) {
                // Returning false ends the reading, before the slot is touched. next is a plain
                // int, so this step must not run on two threads at once.
                if (next == 40)
                    return false;
                rows.row[static_cast<std::size_t>(slot)] = next++;
                return true;
            },
            [&](int slot, int thread) {
                ASSERT_LT(thread, pipeline.Threads());
                // Row 0 waits 40 % 7 * 200 = 1000 microseconds and row 5 waits 35 % 7 * 200 = 0,
                // so with several threads row 5 can be done while row 0 still sleeps.
                const int r = rows.row[static_cast<std::size_t>(slot)];
                // Later rows finish first now and then.
                std::this_thread::sleep_for(std::chrono::microseconds((40 - r) % 7 * 200));
                rows.square[static_cast<std::size_t>(slot)] = static_cast<long>(r) * r;
            },
            [&](int slot) {
                EXPECT_EQ(rows.square[static_cast<std::size_t>(slot)],
                          static_cast<long>(rows.row[static_cast<std::size_t>(slot)]) * rows.row[static_cast<std::size_t>(slot)]);
                // push_back without a lock relies on commits running one at a time, and the slot
                // must keep its row until this step has read it.
                rows.committed.push_back(rows.row[static_cast<std::size_t>(slot)]);
            });
        std::vector<int> expected(40);
        for (int i = 0; i < 40; ++i)
            expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(rows.committed, expected) << threads;
    }
}

TEST(RowPipelineTest, AnErrorEndsTheWalkOnceNoThreadHoldsARow)
{
    for (int threads : {1, 4}) {
        RowPipeline pipeline(threads);
        Rows rows(pipeline.Slots());
        int next = 0;
        std::atomic<int> computing{0};
        EXPECT_THROW(pipeline.Run(
                         [&](int slot) {
                             rows.row[static_cast<std::size_t>(slot)] = next++;
                             return next < 1000;
                         },
                         [&](int slot, int) {
                             ++computing;
                             std::this_thread::sleep_for(std::chrono::microseconds(300));
                             // The result is noted and the counter lowered before the throw;
                             // otherwise the failing row would leave computing at 1 and the check
                             // after the walk would fail.
                             const bool fail = rows.row[static_cast<std::size_t>(slot)] == 9;
                             --computing;
                             if (fail)
                                 throw std::out_of_range("row 9");
                         },
                         [&](int slot) { rows.committed.push_back(rows.row[static_cast<std::size_t>(slot)]); }),
                     std::out_of_range)
            << threads;
        // The callbacks refer to locals of this test, so a thread still at work after Run has
        // thrown could use them once they are gone.
        EXPECT_EQ(computing.load(), 0) << "no thread works on a row after the walk";
        // Everything before the failed row may have been committed, nothing after it.
        for (const int r : rows.committed)
            EXPECT_LT(r, 9);
        // Without the error the reading would go on to 1000, so a smaller number shows that row 9
        // cut it short.
        EXPECT_LT(next, 1000);
        // The pipeline serves the next walk.
        int again = 0;
        // The test is true for 0, 1 and 2 and false for 3, which leaves again at 4: three rows and
        // no reading call after the false.
        pipeline.Run([&](int) { return again++ < 3; }, [](int, int) {}, [&](int) {});
        EXPECT_EQ(again, 4);
    }
}

TEST(RunProgressTest, TheWindowIsModalAndTakesEscapeBetweenRows)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    g_bUserBreak = 0;
    WindowRunProgress progress;
    progress.Open("Estimating Blocks");
    auto* window = qobject_cast<CProgressBar*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Estimating Blocks"));
    EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
    progress.SetRange(3);
    progress.StepIt();
    progress.StepIt();
    progress.StepIt();
    // One step more than the range of 3; the bar is expected to stay at its maximum.
    progress.StepIt();
    EXPECT_EQ(window->m_ctlProgress->maximum(), 3);
    EXPECT_EQ(window->m_ctlProgress->value(), 3);
    progress.SetText("Estimating Bench #1  Row #2");
    EXPECT_EQ(window->findChild<QLabel*>()->text(), QStringLiteral("Estimating Bench #1  Row #2"));
    // Texts of rows that follow quickly are shown by a later row at the latest.
    progress.SetText("Estimating Bench #1  Row #3");
    progress.SetText("Estimating Bench #1  Row #4");
    // Once the interval has passed, PollRow brings up the latest text, Row #4, which has replaced
    // Row #3.
    std::this_thread::sleep_for(WindowRunProgress::kTextInterval);
    progress.PollRow();
    EXPECT_EQ(window->findChild<QLabel*>()->text(), QStringLiteral("Estimating Bench #1  Row #4"));
    // A key press queued while a row was worked on arrives at the next row.
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // postEvent only queues the key and takes ownership of the event, so the flag stays 0 until
    // PollRow delivers it.
    EXPECT_EQ(g_bUserBreak, 0);
    progress.PollRow();
    EXPECT_EQ(g_bUserBreak, 1);
    progress.Close();
    // Deferred deletions wait for an event loop, which this test does not run, so they are sent by
    // hand. window must not be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The flag is global and would otherwise carry the break into later tests.
    g_bUserBreak = 0;
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoProgressBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The hook is a plain function without context, so the count has to live at namespace scope.
int g_pumped = 0;
void countPump() { ++g_pumped; }

// Installs the counting pump for one test and removes it afterwards.
struct PumpScope {
    PumpScope()
    {
        // Zeroing here lets each case start its own count, whatever ran before.
        g_pumped = 0;
        GeoProgressBlock::setPumpHook(&countPump);
    }
    // Passing null takes the hook out, also when an assertion leaves the test early; the hook is
    // shared by all blocks and would otherwise stay active for later tests.
    ~PumpScope() { GeoProgressBlock::setPumpHook(nullptr); }
};

TEST(GeoProgressBlock, everyProgressWriteCallsThePumpAndReadsDoNot)
{
    struct Case {
        const char* what;
        std::function<void(GeoProgressBlock&)> action;
        int pumps;
    };
    const std::vector<Case> cases = {
        {"value", [](GeoProgressBlock& b) { b.setProgressValue(250); }, 1},
        {"title", [](GeoProgressBlock& b) { b.setProgressTitle("Kriging"); }, 1},
        {"text", [](GeoProgressBlock& b) { b.setProgressText("bench 3"); }, 1},
        {"reads and break flag",
         [](GeoProgressBlock& b) {
             (void)b.getProgressValue();
             (void)b.getProgressText();
             (void)b.getProgressTitle();
             // The break flag is set without pumping, so it stands with the reads and expects 0.
             b.setBreakFlag(true);
             (void)b.getBreakFlag();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so the hook is installed and removed again for each case.
        PumpScope scope;
        GeoProgressBlock block;
        c.action(block);
        EXPECT_EQ(g_pumped, c.pumps);
    }
    // No PumpScope is alive here, so a write has to succeed with no hook installed and leave the
    // counter at 0.
    GeoProgressBlock block;
    g_pumped = 0;
    block.setProgressValue(1);
    EXPECT_EQ(g_pumped, 0) << "no pump once removed";
}

TEST(GeoProgressBlock, aCopyTakesEveryValue)
{
    GeoProgressBlock block;
    // The title is cut from 120 to 99 characters when it is set, and the copy receives the cut
    // text.
    block.setProgressTitle(std::string(120, 'x'));
    block.setProgressText("step");
    block.setProgressValue(640);
    block.setBreakFlag(true);
    GeoProgressBlock copy(block);
    EXPECT_EQ(copy.getProgressTitle(), std::string(99, 'x'));
    EXPECT_EQ(copy.getProgressText(), "step");
    EXPECT_EQ(copy.getProgressValue(), 640);
    // A raised break flag is carried over too; a copy does not start afresh.
    EXPECT_TRUE(copy.getBreakFlag());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include <gtest/gtest.h>

namespace {

// CompletedPriority keeps the given order and appends the indices it lacks in rising order, so {2,
// 0} with four envelopes gives 2, 0, 1, 3. The index 5 lies beyond the count and is dropped.
TEST(CollectionsTest, PriorityOrdersAreCompletedAsTheCollectionsStoreThem)
{
    EnvelopeSet envelopes;
    envelopes.count = 4;
    envelopes.envelopes.resize(4);
    struct Case {
        std::vector<std::int32_t> priority, expected;
    } cases[] = {
        {{2, 0}, {2, 0, 1, 3}},
        {{}, {0, 1, 2, 3}},
        {{3, 2, 1, 0, 5}, {3, 2, 1, 0}}, // only the first count entries
    };
    // Reused from case to case, so CompletedPriority has to replace what it holds rather than
    // append to it.
    std::vector<std::int32_t> order;
    for (const Case& c : cases) {
        envelopes.priority = c.priority;
        envelopes.CompletedPriority(order);
        EXPECT_EQ(order, c.expected);
    }

    // A fresh set already holds the outside seam at index 0, which the completed order leaves out:
    // {3} with four seams gives 3, 1, 2.
    SeamSet seams;
    EXPECT_EQ(seams.count, 1);
    EXPECT_EQ(seams.seams.at(0).name, "Outside All Seams");
    seams.CompletedPriority(order);
    EXPECT_TRUE(order.empty());
    seams.seams.resize(4);
    seams.count = 4;
    seams.priorities = {3};
    seams.CompletedPriority(order);
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 2}));
    seams.Reset();
    EXPECT_EQ(seams.count, 1);
    EXPECT_EQ(seams.seams.size(), 1u);
}

TEST(CollectionsTest, SurfaceBecomesCurrentOnlyWithATriangle)
{
    SurfaceSet set;
    set.surfaces.resize(3);
    set.count = 3;
    set.surfaces[0].points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    set.surfaces[0].pointCount = 3;
    set.surfaces[1].points = {{0, 0, 0}, {1, 0, 0}};
    set.surfaces[1].pointCount = 2;
    set.surfaces[2].grid = {{1.0f}}; // a grid without points draws nothing
    EXPECT_TRUE(set.ActivateSurface(0, false));
    EXPECT_EQ(set.current, 0);
    // Two points, a bare grid and two indices outside 0 to 2: each refusal must leave current at
    // 0.
    for (const std::int32_t index : {1, 2, -1, 3})
        EXPECT_FALSE(set.ActivateSurface(index, false));
    EXPECT_EQ(set.current, 0);
}

TEST(CollectionsTest, BenchLimitsAreBroughtUpToDateOnlyWhenStale)
{
    EnvelopeSet set;
    EXPECT_EQ(set.ComputeBenchEstimationLimits(), 1);
    EXPECT_EQ(set.ComputeBenchEstimationLimits(), 1);
    EXPECT_EQ(set.limitComputations, 1);
    // Reset makes the limits stale but leaves the computation counter alone, so the next call
    // brings it to 2.
    set.Reset();
    EXPECT_EQ(set.limitsValid, 0);
    set.ComputeBenchEstimationLimits();
    EXPECT_EQ(set.limitComputations, 2);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

// The steps of a road: the tests of one suite, each run on the state the
// step before it in the file left. A step whose step before has not run to
// its end (left out by a filter, run later in a shuffled order, or stopped
// by a failure) would fail for what it never met: it is skipped, saying so.
class RoadSteps {
public:
    // Why the running step cannot run; empty when it can.
    std::string Missing() const
    {
        const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
        const ::testing::TestInfo* now = run.current_test_info();
        const ::testing::TestSuite* suite = run.current_test_suite();
        if (!now || !suite)
            return {};
        const ::testing::TestInfo* before = nullptr;
        for (int i = 0; i < suite->total_test_count(); ++i) {
            const ::testing::TestInfo* step = suite->GetTestInfo(i);
            if (step->line() < now->line() && (!before || step->line() > before->line()))
                before = step;
        }
        if (!before || m_ended.count(before->name()))
            return {};
        return std::string("goes on from where ") + before->name()
               + " leaves the project, and that step has not run to its end here (left out, run later or stopped)";
    }

    // The running step ran to its end (or not).
    void Ended(bool toItsEnd)
    {
        if (const ::testing::TestInfo* now = ::testing::UnitTest::GetInstance()->current_test_info(); now && toItsEnd)
            m_ended.insert(now->name());
    }

private:
    std::set<std::string> m_ended;
};

// The fixture of a road's steps: a step runs on what the step before it
// left, or is skipped.
class RoadStep : public ::testing::Test {
protected:
    // The road's steps while its suite runs.
    virtual RoadSteps* Steps() const = 0;

    void SetUp() override
    {
        RoadSteps* steps = Steps();
        if (const std::string missing = steps ? steps->Missing() : std::string("no road"); !missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override
    {
        if (RoadSteps* steps = Steps())
            steps->Ended(!HasFatalFailure() && !IsSkipped());
    }
};

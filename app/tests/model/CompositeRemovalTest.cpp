// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include <algorithm>

namespace {

// Removes composites from the shared model, one by index or all together, and checks what stays
// behind. Each case refills the model and clears the recorded questions first, because both
// outlive the loop's turn. The scripted prompts then answer the rebin question raised by a
// deletion, and the recorded progress texts tell whether processing followed. The list, its
// separate count and the estimator windows have to agree afterwards.
class CompositeRemovalTest : public EstimationFixture {
protected:
    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const Composite& c : theCompositeModel().composites)
            out.push_back(c.name);
        return out;
    }

    ScriptedExportPrompts prompts;
};

} // namespace

TEST_F(CompositeRemovalTest, DeletingOneCompositeAsksWhetherToRebin)
{
    // The valid indices are 0 to 2, so 3 and -1 are refused before any question is put.
    struct Case {
        std::int64_t index;
        bool yes;
        bool removed;
        std::vector<std::string> left;
    } cases[] = {
        {1, true, true, {"A", "C"}},
        {0, false, true, {"B", "C"}},
        {3, true, false, {"A", "B", "C"}},
        {-1, true, false, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        setComposites({at(0, 0, 0, 1, "A"), at(10, 0, 0, 2, "B"), at(20, 0, 0, 3, "C")});
        prompts.questions.clear();
        prompts.yes = c.yes;
        ProgressTexts progress;
        EXPECT_EQ(theCompositeModel().DeleteComposite(c.index), c.removed);
        EXPECT_EQ(names(), c.left);
        EXPECT_EQ(theCompositeModel().compositeCount, static_cast<std::int32_t>(c.left.size()));
        EXPECT_EQ(prompts.questions,
                  c.removed ? std::vector<std::string>{"Rebin composites now?"} : std::vector<std::string>{});
        const bool processed = std::any_of(progress.texts.begin(), progress.texts.end(),
                                           [](const auto& t) { return t.first == "Processing Composites"; });
        // Answering no still deletes the composite; it only skips the processing.
        EXPECT_EQ(processed, c.removed && c.yes);
    }
}

TEST_F(CompositeRemovalTest, ClearingCompositesEmptiesTheEstimatorWindows)
{
    setComposites({at(0, 0, 0, 1), at(10, 0, 0, 2)});
    CompositeModel& model = theCompositeModel();
    model.sortedByElevation = 1;
    // The windows hold places in the composite list, so they cannot outlive it.
    model.windowFirst = {0, 1, 1};
    model.windowLast = {1, 1, 1};
    model.ClearComposites();
    EXPECT_TRUE(model.composites.empty());
    EXPECT_EQ(model.compositeCount, 0);
    EXPECT_EQ(model.sortedByElevation, 0);
    EXPECT_TRUE(model.windowFirst.empty());
    EXPECT_TRUE(model.windowLast.empty());
}

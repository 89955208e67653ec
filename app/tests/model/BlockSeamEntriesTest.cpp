// SPDX-License-Identifier: GPL-3.0-or-later
// The stored blocks' seam entries follow their seams when the seam list
// changes, in the room the blocks had.
#include "BlockFixture.h"

#include "project/ListChange.h"

namespace {

const std::vector<std::string> kSeams{"Outside All Seams", "A", "B", "C"};

// Two loaded variables, Au (default 7) and Cu (default 8); a grid of three
// blocks, two of them stored with room for five seam entries, each entry s
// holding numberedBlock's values (Au 10 s, Cu 10 s + 1, sample counts
// 100 s and 100 s + 1).
class BlockSeamEntriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        defineVariables(model(), {{"Au", "Cu"}, {7.0, 8.0}, {-99.0, -99.0}, {}, {}});
        model().seamEntryCount = 5;
        ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 2, 0, 0));
        for (const std::int64_t n : {0, 2})
            ASSERT_TRUE(model().PutBlock(n, numberedBlock(model(), 0.0f, Block::kEstimated, 1)));
    }

    static BlockModel& model() { return theBlockModel(); }

    // Where each seam entry of a stored block takes its values from: the
    // entry it held before, or -1 for a block never estimated.
    static ::testing::AssertionResult StoredFrom(std::int64_t number, const std::vector<std::int32_t>& from)
    {
        const CompositeModel& c = theCompositeModel();
        Block b(c.loadedCount, c.calculatedCount, model().seamEntryCount);
        if (!model().GetBlock(number, b, false, false, false, false, 0))
            return ::testing::AssertionFailure() << "block " << number << " is not stored";
        if (b.status != Block::kEstimated || b.classIndex != 1)
            return ::testing::AssertionFailure() << "block " << number << " lost its status or class";
        for (std::size_t s = 0; s < from.size(); ++s) {
            for (std::size_t v = 0; v < 2; ++v) {
                const std::int32_t k = from[s];
                const float value = k < 0 ? (v == 0 ? 7.0f : 8.0f) : 10.0f * static_cast<float>(k) + static_cast<float>(v);
                const float error = k < 0 ? 0.0f : value / 10.0f;
                const float extra = k < 0 ? 0.0f : value / 100.0f;
                const std::int32_t count = k < 0 ? -1 : 100 * k + static_cast<std::int32_t>(v);
                if (b.values[s][v] != value || b.errors[s][v] != error || b.extraValues[s][v] != extra
                    || b.sampleCounts[s][v] != count)
                    return ::testing::AssertionFailure()
                           << "block " << number << " entry " << s << " variable " << v << ": " << b.values[s][v]
                           << ", " << b.errors[s][v] << ", " << b.extraValues[s][v] << ", " << b.sampleCounts[s][v]
                           << " where entry " << k << " was expected";
            }
        }
        return ::testing::AssertionSuccess();
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
};

} // namespace

TEST_F(BlockSeamEntriesTest, EachSeamsValuesMoveWithItAndANewSeamStartsNeverEstimated)
{
    struct Case {
        const char* what;
        ListChange change;
        // Per entry of the room.
        std::vector<std::int32_t> from;
    } cases[] = {
        {"unchanged", ListChange::Unchanged(kSeams), {0, 1, 2, 3, 4}},
        // The entry C left holds no seam; the room past the list stays.
        {"the first seam removed", ListChange::Removal(kSeams, 1), {0, 2, 3, -1, 4}},
        {"the first seam replaced by a new one of its name, added last",
         ListChange::FromOrigins(kSeams, {"Outside All Seams", "B", "C", "A"}, {0, 2, 3, ListChange::kGone}),
         {0, 2, 3, -1, 4}},
        {"two seams swapped", ListChange::FromOrigins(kSeams, {"Outside All Seams", "A", "C", "B"}, {0, 1, 3, 2}),
         {0, 1, 3, 2, 4}},
        {"a new seam in the room", ListChange::FromOrigins(kSeams, {"Outside All Seams", "A", "B", "C", "D"},
                                                           {0, 1, 2, 3, ListChange::kGone}),
         {0, 1, 2, 3, -1}},
        {"every seam removed", ListChange::Removal(kSeams, 1, 3), {0, -1, -1, -1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const std::int32_t stored = model().storedBlockCount;
        ASSERT_TRUE(model().MoveSeamEntries(c.change));
        EXPECT_TRUE(StoredFrom(0, c.from));
        EXPECT_TRUE(StoredFrom(2, c.from));
        EXPECT_FALSE(model().BlockExists(1));
        EXPECT_EQ(model().Store().size(), 2);
        EXPECT_EQ(model().storedBlockCount, stored);
        // The room, and so the project file's block records, stay as they were.
        EXPECT_EQ(model().seamEntryCount, 5);
    }
}

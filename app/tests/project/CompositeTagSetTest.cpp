// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CompositeTagSet.h"
#include "project/TagSyncSource.h"

#include "../ByteFixture.h"
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <vector>

using platform::CArchive;
using platform::CArchiveException;

namespace {

// Checks the list of composite tags: its archive record, and its synchronisation with envelope and
// seam names. Composites refer to a tag by its index in the list, with -1 for none, so removing a
// tag means renumbering the composites as well. The fake source supplies the names and hands out
// its composite tags by reference, which lets SyncTags rewrite them in place and the tests inspect
// the result.
class FakeCollections : public TagSyncSource {
public:
    std::vector<std::string> EnvelopeNames() const override { return m_envelopes; }
    std::vector<std::string> SeamNames() const override { return m_seams; }
    void ForEachCompositeUserTag(const std::function<void(std::int32_t&)>& visit) override
    {
        for (std::int32_t& tag : m_userTags)
            visit(tag);
    }

    std::vector<std::string> m_envelopes;
    // SyncTags makes no tag for this entry, so a project left at this default contributes no seam
    // tags.
    std::vector<std::string> m_seams{"Outside All Seams"};
    std::vector<std::int32_t> m_userTags;
};

std::vector<Tag> tags(const CompositeTagSet& set)
{
    return set.m_aTags;
}

} // namespace

TEST(CompositeTagSetTest, recordMatchesTheFixtureWithItsSwitchOrder)
{
    CompositeTagSet set;
    set.m_aTags = {Tag("A", 0), Tag("S1", 1), Tag("Manual \u00e9", 2)};
    set.m_aTags[1].m_nReserved1 = 4;
    set.m_aTags[1].m_nReserved2 = 5;
    set.m_aTags[1].m_nReserved3 = 6;
    set.m_nTagCount = 3;
    // A different value in each switch makes the stored order visible.
    for (int i = 0; i < CompositeTagSet::kSwitches; ++i)
        set.m_nSwitch[static_cast<std::size_t>(i)] = 101 + i; // switch n holds 100 + n

    // Switches 2 and 3, 5 and 6, and 8 and 9 are swapped in the record: 103 comes before 102, for
    // instance. A plain loop over the array would misplace them. The accented letter is stored as
    // the single byte e9.
    const std::string fixture = ByteFixture()
                                    .i32(3)
                                    .i32(101).i32(103).i32(102).i32(104).i32(106)
                                    .i32(105).i32(107).i32(109).i32(108).i32(110)
                                    .str("A").i32(0).i32(0).i32(0).i32(0)
                                    .str("S1").i32(1).i32(4).i32(5).i32(6)
                                    .str("Manual \xe9").i32(2).i32(0).i32(0).i32(0)
                                    .bytes();
    CArchive out;
    EXPECT_EQ(set.Serialize(out), 1);
    EXPECT_EQ(out.buffer(), fixture);

    CompositeTagSet back;
    // Reading has to replace this entry, not append to it.
    back.m_aTags = {Tag("stale", 2)};
    CArchive in(fixture);
    back.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(tags(back), tags(set));
    EXPECT_EQ(back.m_nSwitch, set.m_nSwitch);
    EXPECT_EQ(back.m_nTagCount, 3);

    CompositeTagSet copy(back);
    EXPECT_EQ(tags(copy), tags(set));
    EXPECT_EQ(copy.m_nSwitch, set.m_nSwitch);
}

TEST(CompositeTagSetTest, damagedCountGivesTheArchiveError)
{
    // Only one tag follows, so a count of 2 runs out of data on the second.
    for (std::int32_t count : {-1, 2, 0x7fffffff}) {
        SCOPED_TRACE(count);
        ByteFixture f;
        f.i32(count);
        for (int i = 0; i < 10; ++i)
            f.i32(0);
        f.str("A").i32(0).i32(0).i32(0).i32(0);
        CompositeTagSet set;
        CArchive in(f.bytes());
        EXPECT_THROW(set.Serialize(in), CArchiveException);
    }
}

TEST(CompositeTagSetTest, syncAddsEnvelopeAndSeamTagsAndKeepsManualOnes)
{
    FakeCollections project;
    project.m_envelopes = {"A", "B"};
    project.m_seams = {"Outside All Seams", "S1"};
    CompositeTagSet set;
    // Kind 2 is a manual tag and survives. "Gone" and "S0", of the envelope and seam kinds, have
    // no matching name in the project and are dropped before the new tags follow "Mine".
    set.m_aTags = {Tag("Mine", 2), Tag("Gone", 0), Tag("S0", 1)};
    EXPECT_EQ(set.SyncTags(&project), 4);
    EXPECT_EQ(tags(set), (std::vector<Tag>{Tag("Mine", 2), Tag("A", 0), Tag("B", 0), Tag("S1", 1)}));
    EXPECT_EQ(set.m_nTagCount, 4);

    CompositeTagSet fresh;
    EXPECT_EQ(fresh.SyncTags(&project), 3);
    EXPECT_EQ(tags(fresh), (std::vector<Tag>{Tag("A", 0), Tag("B", 0), Tag("S1", 1)}));
    // A tag named like an envelope is not added twice, whatever its kind.
    project.m_envelopes = {"S1"};
    // A and B go, and the seam tag S1 stays. The envelope S1 finds that name taken, which leaves
    // one tag.
    EXPECT_EQ(fresh.SyncTags(&project), 1);
}

TEST(CompositeTagSetTest, removedTagsRenumberCompositesAndLeaveTheirOwnUntagged)
{
    FakeCollections project;
    project.m_envelopes = {"A", "B"};
    CompositeTagSet set;
    set.SyncTags(&project);
    set.m_aTags.push_back(Tag("User", 2));
    // tags: A 0, B 1, User 2; composites: none, A, B, User
    project.m_userTags = {-1, 0, 1, 2};
    project.m_envelopes = {"B"};
    EXPECT_EQ(set.SyncTags(&project), 2);
    EXPECT_EQ(tags(set), (std::vector<Tag>{Tag("B", 0), Tag("User", 2)}));
    // Removing A at index 0 turns its composite into -1 and moves the higher indexes down: 1
    // becomes 0 and 2 becomes 1. Without this, composites of B would point at User.
    EXPECT_EQ(project.m_userTags, (std::vector<std::int32_t>{-1, -1, 0, 1}));

    // Removing the last tag leaves its composites untagged too.
    project.m_envelopes = {};
    EXPECT_EQ(set.SyncTags(&project), 1);
    EXPECT_EQ(project.m_userTags, (std::vector<std::int32_t>{-1, -1, -1, 0}));
}

TEST(CompositeTagSetTest, resetAndOlderFileTags)
{
    CompositeTagSet set;
    set.m_aTags = {Tag("A", 0)};
    set.m_nTagCount = 1;
    set.m_nSwitch[4] = 1;
    set.Reset();
    EXPECT_TRUE(set.m_aTags.empty());
    EXPECT_EQ(set.m_nTagCount, 0);
    EXPECT_EQ(set.m_nSwitch[4], 0);

    // Here "Outside All Seams" does become a tag, unlike in SyncTags.
    set.AppendTagsForOlderFile({"E1"}, {"Outside All Seams", "S1"});
    EXPECT_EQ(tags(set), (std::vector<Tag>{Tag("E1", 0), Tag("Outside All Seams", 1), Tag("S1", 1)}));
    EXPECT_EQ(set.m_nTagCount, 3);
    set.AppendTagsForOlderFile({"E1"}, {"Outside All Seams", "S1"});
    // One envelope and two seams make 3, which the count had already reached, so the second call
    // appends nothing.
    EXPECT_EQ(set.m_nTagCount, 3); // count already covers them
}

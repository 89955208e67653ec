// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockClassification.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "RecordChecks.h"

#include <gtest/gtest.h>

namespace {

// Builds the sample rules used both as input to ruleBytes and as live settings in stale. The
// ellipsoid name is derived from the rule's name, "Measured" giving "E-Measured", so a reader that
// mixed up the two strings would show. ellipsoidIndex keeps its default; a test that needs another
// value sets it afterwards.
BlockClassification rule(const std::string& name, const std::string& label, std::int32_t minSamples,
                         std::int32_t maxSameName, std::int32_t selected)
{
    BlockClassification r;
    r.name = name;
    r.classLabel = label;
    r.ellipsoidName = "E-" + name;
    r.minSamples = minSamples;
    r.maxSameName = maxSameName;
    r.selected = selected;
    return r;
}

// A rule's record as a file of the given version holds it.
ByteFixture& ruleBytes(ByteFixture& f, std::int32_t version, const BlockClassification& r)
{
    f.str(r.name).str(r.ellipsoidName).i32(0).i32(r.minSamples);
    // The later fields are appended in the order label, selected, maxSameName, each from its own
    // version on. A 541 record therefore ends with the label, and a 1080 record holds all three.
    if (version >= 538)
        f.str(r.classLabel);
    if (version >= 542)
        f.i32(r.selected);
    if (version >= 1080)
        f.i32(r.maxSameName);
    return f;
}

// The settings' record as a file of the given version holds it; files up to
// 540 hold a list that nothing uses any more.
std::string settingsBytes(std::int32_t version, const std::vector<BlockClassification>& defined,
                          const std::vector<BlockClassification>& selected)
{
    ByteFixture f;
    // Four options of four bytes each put the count of defined rules at byte 16, the offset the
    // damage test uses.
    f.i32(1).i32(2).i32(-1).i32(3);
    f.i32(static_cast<std::int32_t>(defined.size()));
    for (const BlockClassification& r : defined)
        ruleBytes(f, version, r);
    if (version >= 541) {
        f.i32(static_cast<std::int32_t>(selected.size()));
        for (const BlockClassification& r : selected)
            ruleBytes(f, version, r);
    }
    // Zero differs from the 5 that stale sets, so the tests can tell a value read from one left
    // alone.
    if (version >= 543)
        f.i32(0);
    // A count of 2 and two entries. A reader that did not step over them would take 2 and 77 for
    // startIx and endIx instead of 10 and 19.
    if (version <= 540)
        f.i32(2).i32(77).i32(78);
    f.i32(10).i32(19).i32(11).i32(18).i32(12).i32(17);
    return f.bytes();
}

// Settings with values the sample records do not hold, so whatever a read leaves untouched can be
// recognised: the rule "Old" and the flag 5.
BlockClassificationSettings stale()
{
    BlockClassificationSettings s;
    s.selectedClasses = {rule("Old", "X", 1, 1, 1)};
    s.clearExistingTags = 5;
    return s;
}

} // namespace

TEST(BlockClassificationTest, emptySettingsWriteThirteenIntegers)
{
    BlockClassificationSettings settings;
    // Six different values, so two extents written in the wrong order would change the bytes.
    settings.startIx = 1, settings.endIx = 2, settings.startIy = 3;
    settings.endIy = 4, settings.startIz = 5, settings.endIz = 6;
    const std::string fixture =
        ByteFixture().i32(0).i32(-1).i32(-1).i32(-1).i32(0).i32(0).i32(1).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).bytes();
    // Thirteen integers of four bytes: four options, two empty list counts, the clear flag and six
    // extents.
    ASSERT_EQ(fixture.size(), 52u);
    EXPECT_EQ(storedBytes(settings), fixture);
}

TEST(BlockClassificationTest, eachVersionReadsWhatItsFilesHold)
{
    const BlockClassification a = rule("Measured", "M", 8, 3, 1);
    const BlockClassification b = rule("Inferred", "I", 2, 0, 0);
    struct Case {
        std::int32_t version;
        std::string label;
        std::int32_t selected, maxSameName;
        bool selectedList, clearTags;
    };
    // Versions are paired around each change of format: 537 and 538 for the label, 540 and 541 for
    // the selected list, then 542, 543 and 1080 for the later fields.
    const Case cases[] = {
        {537, "", 0, 0, false, false},
        {538, "M", 0, 0, false, false},
        {540, "M", 0, 0, false, false},
        {541, "M", 0, 0, true, false},
        {542, "M", 1, 0, true, false},
        {543, "M", 1, 0, true, true},
        {1079, "M", 1, 0, true, true},
        {1080, "M", 1, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SettingsVersionGuard guard(c.version);
        // Fresh for each version, so nothing read in one pass can satisfy the next.
        BlockClassificationSettings settings = stale();
        readRecord(settings, settingsBytes(c.version, {a, b}, {a}));
        ASSERT_EQ(settings.definedClasses.size(), 2u);
        const BlockClassification& first = settings.definedClasses[0];
        EXPECT_EQ(first.name, "Measured");
        EXPECT_EQ(first.ellipsoidName, "E-Measured");
        EXPECT_EQ(first.minSamples, 8);
        EXPECT_EQ(first.classLabel, c.label);
        EXPECT_EQ(first.selected, c.selected);
        EXPECT_EQ(first.maxSameName, c.maxSameName);
        // What a version does not hold keeps its value.
        EXPECT_EQ(settings.selectedClasses[0].name, c.selectedList ? "Measured" : "Old");
        EXPECT_EQ(settings.clearExistingTags, c.clearTags ? 0 : 5);
        EXPECT_EQ(settings.topSurface, 2);
        EXPECT_EQ(settings.overburdenSurface, 3);
        EXPECT_EQ(settings.startIx, 10);
        EXPECT_EQ(settings.endIx, 19);
        // The last integer of the record, right only if everything before it was read at its
        // proper length.
        EXPECT_EQ(settings.endIz, 17);
    }
}

TEST(BlockClassificationTest, ruleRoundTripsButForItsEllipsoidIndex)
{
    BlockClassification r = rule("Ind\u00e9", "Indicated", 4, 2, 1);
    r.ellipsoidIndex = 3;
    BlockClassification back;
    // Differs from the 3 in the stored rule, so the check below shows that reading leaves the
    // index alone.
    back.ellipsoidIndex = 9;
    readRecord(back, storedBytes(r));
    EXPECT_EQ(back.ellipsoidIndex, 9);
    // With the index made equal, the comparison covers the other fields.
    back.ellipsoidIndex = 3;
    EXPECT_EQ(back, r);

    BlockClassificationSettings settings;
    settings.definedClasses = {r, rule("Inf", "Inferred", 1, 0, 0)};
    settings.selectedClasses = {r};
    // Not the default of 1, so a flag lost on the way would change the bytes of the copy.
    settings.clearExistingTags = 0;
    BlockClassificationSettings copy;
    readRecord(copy, storedBytes(settings));
    EXPECT_EQ(storedBytes(copy), storedBytes(settings));
}

TEST(BlockClassificationTest, clearEmptiesTheRulesAndKeepsTheExtents)
{
    BlockClassificationSettings settings = stale();
    // stale fills only the selected list; without this line the check that the defined rules are
    // emptied would pass by itself.
    settings.definedClasses = settings.selectedClasses;
    settings.betweenSurfacesOnly = 1;
    settings.topSurface = 4;
    settings.endIy = 30;
    settings.Clear();
    EXPECT_TRUE(settings.definedClasses.empty());
    EXPECT_TRUE(settings.selectedClasses.empty());
    EXPECT_EQ(settings.betweenSurfacesOnly, 0);
    EXPECT_EQ(settings.topSurface, -1);
    EXPECT_EQ(settings.clearExistingTags, 1);
    EXPECT_EQ(settings.endIy, 30);
}

TEST(BlockClassificationTest, damagedRecordsLeaveTheSettingsAsTheyWere)
{
    const BlockClassification a = rule("Measured", "M", 8, 3, 1);
    // 540 has the old trailing list and no selected rules; 1095 has the selected list and all
    // later fields.
    for (std::int32_t version : {540, 1095}) {
        SCOPED_TRACE(version);
        SettingsVersionGuard guard(version);
        BlockClassificationSettings live = stale();
        const std::string record = settingsBytes(version, {a}, {a});
        expectEveryCutRefused(live, record);
        expectHugeCountRefused(live, record, 16);
    }
    // The list of old files: its count after the four options and one rule.
    SettingsVersionGuard guard(540);
    BlockClassificationSettings live = stale();
    ByteFixture one;
    // Sixteen bytes of options and four of the rule count, then the one rule as version 540 stores
    // it, without selected and maxSameName.
    const std::size_t afterRule = 20 + ruleBytes(one, 540, a).bytes().size();
    expectHugeCountRefused(live, settingsBytes(540, {a}, {}), afterRule);
}

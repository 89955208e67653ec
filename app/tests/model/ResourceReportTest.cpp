// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ResourceReport.h"

#include "../ByteFixture.h"
#include "../SettingsVersionGuard.h"
#include "RecordChecks.h"

#include <gtest/gtest.h>

namespace {

// Checks the binary record of a ResourceReport against bytes built by hand, both when it is read
// with readRecord and when it is written with storedBytes. reportBytes lays the record out row by
// row for a given version, with each list as a 32-bit count followed by its values. The tests
// cover a default report, versions around each gate, what Reset keeps and damaged records. stale
// supplies starting values that differ from the record's, so a field that was not read can be told
// from one that was.
void doubles(ByteFixture& f, const std::vector<double>& list)
{
    f.i32(static_cast<std::int32_t>(list.size()));
    for (double v : list)
        f.f64(v);
}

void ints(ByteFixture& f, const std::vector<std::int32_t>& list)
{
    f.i32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t v : list)
        f.i32(v);
}

// A report of two loaded and one calculated variable, two classes and one
// bench, as a file of the given version holds it (rows of the layout).
std::string reportBytes(std::int32_t version)
{
    ByteFixture f;
    f.i32(1).i32(1).i32(0).i32(1);                            // 1
    f.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6);              // 2
    ints(f, {1, 0});                                          // 3
    doubles(f, {0.5, 1.5});                                   // 4
    doubles(f, {9, 10});                                      // 5
    // Rows 6 to 8 hold three values for two classes: in rows 6 and 7 the first is the sum of the
    // others (100 = 60 + 40), and row 8 is row 6 divided by row 7 (60 / 24 = 2.5).
    doubles(f, {100, 60, 40});                                // 6
    doubles(f, {40, 24, 16});                                 // 7
    doubles(f, {2.5, 2.5, 2.5});                              // 8
    // A nested list is its outer count, here 3, followed by lists with counts of their own.
    f.i32(3);                                                 // 9
    doubles(f, {1, 2});
    doubles(f, {3, 4});
    doubles(f, {5, 6});
    // Nothing in the bytes marks an absent row, so a gate at the wrong version shifts everything
    // read after it.
    if (version >= 524) {                                     // 10
        doubles(f, {0.1});
        doubles(f, {0.9});
    }
    if (version >= 525)                                       // 11
        ints(f, {1});
    if (version >= 526)                                       // 12
        f.i32(0).i32(2).i32(1);
    f.i32(1);                                                 // 13
    doubles(f, {10, 20});
    f.i32(1);                                                 // 14
    doubles(f, {4, 8});
    f.i32(1);                                                 // 15
    doubles(f, {2.5, 2.5});
    f.i32(1).i32(2);                                          // 16
    doubles(f, {1, 2});
    doubles(f, {3, 4});
    if (version >= 540) {                                     // 17
        f.i32(1).i32(1).i32(0);
        ints(f, {0, -1});
        ints(f, {1, 2});
    }
    if (version >= 1069) {                                    // 18
        f.i32(42);
        ints(f, {42, 30});
        f.i32(1);
        ints(f, {20, 22});
    }
    return f.bytes();
}

// Values that no fixture holds, in every gated field.
ResourceReport stale()
{
    ResourceReport r;
    r.calculatedMinCutoffs = {7};
    r.calculatedMaxCutoffs = {8};
    r.calculatedSelected = {0, 0};
    r.topSurface = 5;
    r.outsideAllEnvelopes = 9;
    r.envelopeList = {3};
    r.blockCount = 99;
    r.classBlockCounts = {99};
    return r;
}

} // namespace

TEST(ResourceReportTest, freshRecordMatchesTheLayout)
{
    ResourceReport report;
    ByteFixture f;
    f.i32(0).i32(0).i32(1).i32(0);
    for (int i = 0; i < 6; ++i)
        f.i32(0);
    for (int i = 0; i < 7; ++i) // rows 3 to 9
        f.i32(0);
    f.i32(0).i32(0).i32(0);     // rows 10, 11
    f.i32(-1).i32(-1).i32(-1);
    for (int i = 0; i < 4; ++i) // rows 13 to 16
        f.i32(0);
    f.i32(0).i32(0).i32(0).i32(0).i32(0);
    f.i32(0).i32(0).i32(0);
    // 35 values of four bytes (4 + 6 + 7 + 3 + 3 + 4 + 5 + 3); empty lists add only their counts.
    ASSERT_EQ(f.bytes().size(), 140u);
    EXPECT_EQ(storedBytes(report), f.bytes());
}

TEST(ResourceReportTest, eachVersionReadsWhatItsFilesHold)
{
    // 523 lies below every gate, 524 to 526 open one more each, and 539/540 and 1068/1069 are the
    // two sides of the later gates.
    const std::int32_t versions[] = {523, 524, 525, 526, 539, 540, 1068, 1069};
    for (std::int32_t version : versions) {
        SCOPED_TRACE(version);
        SettingsVersionGuard guard(version);
        ResourceReport r = stale();
        readRecord(r, reportBytes(version));
        // Always there.
        EXPECT_EQ(r.byBench, 1);
        EXPECT_EQ(r.wholeModelOnly, 0);
        EXPECT_EQ(r.maxBench, 6);
        EXPECT_EQ(r.loadedMaxCutoffs, (std::vector<double>{9, 10}));
        EXPECT_EQ(r.classGrades, (std::vector<std::vector<double>>{{1, 2}, {3, 4}, {5, 6}}));
        EXPECT_EQ(r.benchGrades, (std::vector<std::vector<std::vector<double>>>{{{1, 2}, {3, 4}}}));
        EXPECT_EQ(r.benchVolume, (std::vector<std::vector<double>>{{4, 8}}));
        // Behind their gates, else as they were.
        EXPECT_EQ(r.calculatedMaxCutoffs, std::vector<double>{version >= 524 ? 0.9 : 8.0});
        const std::vector<std::int32_t> selected = version >= 525 ? std::vector<std::int32_t>{1} : std::vector<std::int32_t>{0, 0};
        EXPECT_EQ(r.calculatedSelected, selected);
        EXPECT_EQ(r.topSurface, version >= 526 ? 0 : 5);
        EXPECT_EQ(r.outsideAllEnvelopes, version >= 540 ? 1 : 9);
        const std::vector<std::int32_t> envelopes = version >= 540 ? std::vector<std::int32_t>{0, -1} : std::vector<std::int32_t>{3};
        EXPECT_EQ(r.envelopeList, envelopes);
        EXPECT_EQ(r.blockCount, version >= 1069 ? 42 : 99);
        EXPECT_EQ(r.benchBlockCounts.size(), version >= 1069 ? 1u : 0u);
    }
    // Written back, every row is there.
    ResourceReport r;
    // No guard is in scope here, so the version in force outside the loop must be at least 1069
    // for these bytes to come back whole.
    readRecord(r, reportBytes(1095));
    EXPECT_EQ(storedBytes(r), reportBytes(1095));
}

TEST(ResourceReportTest, resetKeepsTheSelectionTheCalculatedCutoffsAndTheSurfaces)
{
    ResourceReport r;
    readRecord(r, reportBytes(1095));
    r.reportArea = 5.0;
    r.Reset();
    EXPECT_EQ(r.settingsConfirmed, 0);
    EXPECT_EQ(r.byBench, 0);
    EXPECT_EQ(r.wholeModelOnly, 1);
    EXPECT_EQ(r.byClass, 0);
    EXPECT_EQ(r.maxColumn, 0);
    EXPECT_TRUE(r.loadedMinCutoffs.empty());
    EXPECT_TRUE(r.classGrades.empty());
    EXPECT_TRUE(r.benchGrades.empty());
    // Two selection entries remain while loadedMinCutoffs is empty, so after Reset the two lists
    // can differ in length.
    EXPECT_EQ(r.loadedSelected, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(r.calculatedMinCutoffs, std::vector<double>{0.1});
    // A fresh report has -1 in this row, so 0 shows that the value read was kept.
    EXPECT_EQ(r.topSurface, 0);
    EXPECT_EQ(r.envelopeList, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(r.blockCount, 42);
    EXPECT_EQ(r.classBlockCounts, (std::vector<std::int32_t>{42, 30}));
}

TEST(ResourceReportTest, damagedRecordsLeaveTheReportAsItWas)
{
    ResourceReport live = stale();
    const std::string record = reportBytes(1095);
    expectEveryCutRefused(live, record);
    // The first array's count, and the nested count of the class grades.
    expectHugeCountRefused(live, record, 40);
    // Row 9 starts at byte 176: 40 for the ten leading integers, 12 for row 3, 20 each for rows 4
    // and 5, 28 each for rows 6 to 8. Changing an earlier row moves this offset.
    expectHugeCountRefused(live, record, 40 + 12 + 20 + 20 + 28 + 28 + 28);
}

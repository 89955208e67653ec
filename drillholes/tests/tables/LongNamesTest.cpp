// SPDX-License-Identifier: GPL-3.0-or-later
// The long hole names of a table: each kept once with the rows that carry
// it, and every record's whole name told back, however many names there
// are, in whatever order their rows come, and when names are cut alike.
#include "drillholes/LongNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using bindora::LongNames;

namespace {

// A name of 40 bytes stored as its first 31, unique among the holes in
// them; a twin is cut to the same stored name.
std::string holeName(int hole, bool twin)
{
    std::string name = "H" + std::to_string(100000 + hole) + "-EXPLORATION-2023-NORTH-ZONE";
    return name + (twin ? "-TWIN-B" : "-MAIN-A");
}

} // namespace

// Thousands of names, their rows shuffled, some cut alike: every record
// reads back its own whole name, each name is counted once with its rows
// and the line of its first, and a read after the records are gone starts
// anew.
TEST(LongNames, EveryRecordReadsBackItsWholeNameWhateverTheOrderOfItsRows)
{
    struct Row {
        int hole;
        bool twin;
    };
    std::vector<Row> rows;
    for (int hole = 0; hole < 3000; ++hole) {
        for (int k = 0; k < 3; ++k)
            rows.push_back({hole, false});
        if (hole % 7 == 0)
            rows.push_back({hole, true}); // a second hole stored alike
    }
    // Names 28 to 31 bytes long that are not cut are kept too: a record of
    // one reads as its stored name.
    for (int k = 0; k < 40; ++k)
        rows.push_back({-1 - k, false});
    std::shuffle(rows.begin(), rows.end(), std::mt19937(5));

    LongNames names;
    names.dropFrom(0);
    std::vector<std::string> wholes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const std::string whole = row.hole < 0 ? std::string(29, 'U') + std::to_string(-row.hole)
                                               : holeName(row.hole, row.twin);
        const std::size_t stored = std::min<std::size_t>(whole.size(), 31);
        uint32_t name = names.find(whole);
        if (name == LongNames::kNone)
            name = names.add(whole, stored);
        EXPECT_EQ(names.whole(name), whole);
        EXPECT_EQ(names.stored(name), whole.substr(0, stored));
        if (names.cut(name) && names.countRow(name))
            names.setFirstLine(name, static_cast<long>(i) + 2);
        names.noteRecord(static_cast<long>(i), name);
        wholes.push_back(whole);
    }
    ASSERT_TRUE(names.anyCut());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string& whole = wholes[i];
        const std::string_view expected = whole.size() > 31 ? std::string_view(whole) : std::string_view();
        ASSERT_EQ(names.wholeOf(static_cast<long>(i), whole.substr(0, 31)), expected) << i;
    }

    const std::vector<LongNames::Told> told = names.takeRead();
    ASSERT_EQ(told.size(), 3000u + 3000u / 7 + 1);
    for (const LongNames::Told& t : told) {
        const auto first = std::find(wholes.begin(), wholes.end(), t.whole);
        ASSERT_NE(first, wholes.end());
        EXPECT_EQ(t.firstLine, first - wholes.begin() + 2) << t.whole;
        EXPECT_EQ(t.rows, std::count(wholes.begin(), wholes.end(), t.whole)) << t.whole;
        EXPECT_EQ(t.stored, t.whole.substr(0, 31));
    }
    EXPECT_TRUE(names.takeRead().empty());

    // The records from 100 on gone: those before still read back theirs,
    // and a new read counts its own rows.
    names.dropFrom(100);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(names.wholeOf(static_cast<long>(i), wholes[i].substr(0, 31)),
                  wholes[i].size() > 31 ? std::string_view(wholes[i]) : std::string_view());
    const uint32_t again = names.find(wholes[0]);
    ASSERT_NE(again, LongNames::kNone);
    EXPECT_TRUE(names.countRow(again));
    EXPECT_EQ(names.takeRead().size(), 1u);

    // None left: every name goes.
    names.dropFrom(0);
    EXPECT_FALSE(names.anyCut());
    EXPECT_EQ(names.wholeOf(0, wholes[0].substr(0, 31)), std::string_view());
}

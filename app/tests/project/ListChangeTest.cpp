// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ListChange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a change to a list of named items carries old places, names and values over to the
// new list, and how settings that lose a chosen item are reported. A change is built from the old
// names, the new names and the old place each new item came from, with -1 for an item that is new.
// The tests put one change through several questions, since places, names and stored values must
// agree about which item went. The old list shared by many cases is kABCD, with valid places 0 to
// 3.
const std::vector<std::string> kABCD{"A", "B", "C", "D"};

} // namespace

TEST(ListChange, EachOldPlaceFollowsItsItemOrGoes)
{
    struct Case {
        const char* what;
        ListChange change;
        std::vector<std::int32_t> follows; // old places -1..4
    };
    // Origins run from new place to old, Follow from old to new. For the swap, origins {1, 0, 2,
    // 3} say that new place 0 holds old item 1, so Follow(1) is 0. In the last case old item 0 is
    // the origin of both new places, and Follow(0) gives the first, 0.
    const Case cases[] = {
        {"unchanged", ListChange::Unchanged(kABCD), {-1, 0, 1, 2, 3, -1}},
        {"first removed", ListChange::Removal(kABCD, 0), {-1, -1, 0, 1, 2, -1}},
        {"two in the middle removed", ListChange::Removal(kABCD, 1, 2), {-1, 0, -1, -1, 1, -1}},
        {"last removed", ListChange::Removal(kABCD, 3), {-1, 0, 1, 2, -1, -1}},
        {"swapped", ListChange::FromOrigins(kABCD, {"B", "A", "C", "D"}, {1, 0, 2, 3}), {-1, 1, 0, 2, 3, -1}},
        {"A replaced by a new A", ListChange::FromOrigins(kABCD, {"B", "C", "D", "A"}, {1, 2, 3, -1}),
         {-1, -1, 0, 1, 2, -1}},
        {"an origin named twice reaches its first place",
         ListChange::FromOrigins(kABCD, {"A", "A2"}, {0, 0}), {-1, 0, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> follows;
        // Starts one before the list and ends one past it: both -1 and 4 must come back as -1
        // rather than be read as items.
        for (std::int32_t k = -1; k <= 4; ++k)
            follows.push_back(c.change.Follow(k));
        EXPECT_EQ(follows, c.follows) << c.what;
        // Entry k + 1 belongs to old place k because the expected list starts at -1. Removes is
        // asked for real items only, as a place outside the list also follows to -1 without
        // anything having been removed.
        for (std::int32_t k = 0; k < 4; ++k)
            EXPECT_EQ(c.change.Removes(k), c.follows[static_cast<std::size_t>(k + 1)] == ListChange::kGone)
                << c.what << " item " << k;
    }
}

TEST(ListChange, NamesFollowTheirItemsAndAReplacedItemGoes)
{
    // Au and Cu swap names; SG is renamed Density; Ag replaced by a new Ag.
    const ListChange change =
        ListChange::FromOrigins({"Au", "Cu", "SG", "Ag"}, {"Cu", "Au", "Density", "Ag"}, {0, 1, 2, -1});
    // Each name is looked up in the old list once. Applying the renames one after the other would
    // turn Au into Cu and then back into Au.
    EXPECT_EQ(change.FollowName("Au"), "Cu");
    EXPECT_EQ(change.FollowName("Cu"), "Au");
    EXPECT_EQ(change.FollowName("SG"), "Density");
    // The new list has an Ag too, but its origin is -1, so the old Ag went and its name follows to
    // the empty string.
    EXPECT_EQ(change.FollowName("Ag"), "");
    // A name that was not in the old list comes back as it is, which keeps it distinct from a
    // removed one.
    EXPECT_EQ(change.FollowName("Zn"), "Zn");
    EXPECT_EQ(change.RemovedNames(), std::vector<std::string>{"Ag"});
    const std::vector<std::pair<std::string, std::string>> renames{{"Au", "Cu"}, {"Cu", "Au"}, {"SG", "Density"}};
    EXPECT_EQ(change.Renames(), renames);
    EXPECT_TRUE(change.Changes());
    EXPECT_FALSE(ListChange::Unchanged(kABCD).Changes());
    // The names are the same on both sides; the origin -1 at place 3 alone makes this a change, so
    // comparing names would miss it.
    EXPECT_TRUE(ListChange::FromOrigins(kABCD, {"A", "B", "C", "D"}, {0, 1, 2, -1}).Changes());
}

TEST(ListChange, ValuesAndPlacesHeldByPlaceFollowTheirItems)
{
    const ListChange change = ListChange::FromOrigins(kABCD, {"D", "B", "E"}, {3, 1, -1});
    std::vector<double> values{1.0, 2.0, 3.0, 4.0};
    // The vector is rewritten in place to the length of the new list: old place 3 gives 4.0, old
    // place 1 gives 2.0, and E, which has no origin, takes the fill value -9.0.
    change.Carry(values, -9.0);
    EXPECT_EQ(values, (std::vector<double>{4.0, 2.0, -9.0}));

    // With fewer values than old items, D has no value at old place 3 and gets the fill value,
    // just as the new E does.
    std::vector<double> shortList{1.0, 2.0};
    change.Carry(shortList, 0.0);
    EXPECT_EQ(shortList, (std::vector<double>{0.0, 2.0, 0.0}));

    // An order keeps its order; "none" (-1) stays; places gone are dropped.
    std::vector<std::int32_t> order{3, -1, 0, 1, 7};
    // Here 3 becomes 0, -1 stays, 0 is dropped because A went, 1 stays 1, and 7 is dropped as it
    // lies beyond the old list.
    EXPECT_TRUE(change.FollowAll(order));
    EXPECT_EQ(order, (std::vector<std::int32_t>{0, -1, 1}));
    std::vector<std::int32_t> kept{3, -1, 1};
    // The result tells whether an entry was dropped, not whether the list differs: 3 became 0 here
    // and it is still false.
    EXPECT_FALSE(change.FollowAll(kept));
    EXPECT_EQ(kept, (std::vector<std::int32_t>{0, -1, 1}));
}

TEST(ListChange, PlacesAreKeptWhenNoItemMovedWentOrCameIn)
{
    EXPECT_TRUE(ListChange::Unchanged(kABCD).KeepsPlaces());
    EXPECT_TRUE(ListChange::FromOrigins(kABCD, {"A", "X", "C", "D"}, {0, 1, 2, 3}).KeepsPlaces()) << "renamed";
    // The items left all stay where they were, yet the shorter list counts as not keeping its
    // places; so does one longer by an appended item.
    EXPECT_FALSE(ListChange::Removal(kABCD, 3).KeepsPlaces()) << "last removed";
    EXPECT_FALSE(ListChange::FromOrigins(kABCD, {"A", "B", "C", "D", "E"}, {0, 1, 2, 3, -1}).KeepsPlaces())
        << "one appended";
    EXPECT_FALSE(ListChange::FromOrigins(kABCD, {"B", "A", "C", "D"}, {1, 0, 2, 3}).KeepsPlaces()) << "swapped";
    EXPECT_FALSE(ListChange::FromOrigins(kABCD, {"A", "B", "C", "D"}, {0, 1, 2, -1}).KeepsPlaces()) << "replaced";
}

TEST(ListChange, ANewItemOfTheNameOfOneThatWentIsAReplacement)
{
    // A replacement is given by its new place. In the first case no origin names old place 1, so B
    // went, and the B at new place 3 has origin -1, which gives {3}. In the third, old B lives on
    // as E at place 1, so the added B replaces nothing.
    const struct {
        const char* what;
        ListChange change;
        std::vector<std::int32_t> replacements;
    } cases[] = {
        {"B removed, a new B added", ListChange::FromOrigins(kABCD, {"A", "C", "D", "B"}, {0, 2, 3, -1}), {3}},
        {"B removed, E added", ListChange::FromOrigins(kABCD, {"A", "C", "D", "E"}, {0, 2, 3, -1}), {}},
        {"B renamed E, a new B added", ListChange::FromOrigins(kABCD, {"A", "E", "C", "D", "B"}, {0, 1, 2, 3, -1}),
         {}},
        {"nothing removed", ListChange::Unchanged(kABCD), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.change.Replacements(), c.replacements) << c.what;
}

TEST(ListChange, TwoListsJoinedFollowAsOne)
{
    // Loaded Au, Cu, SG with Au removed; calculated Cu2, Cu3 swapped.
    const ListChange loaded = ListChange::Removal({"Au", "Cu", "SG"}, 0);
    const ListChange calculated = ListChange::FromOrigins({"Cu2", "Cu3"}, {"Cu3", "Cu2"}, {1, 0});
    // The second list's places are shifted by the sizes of the first: by 3 in the old list and by
    // 2 in the new. Cu2 at old place 0 + 3 moves to new place 1 + 2, so Follow(3) is 3, and
    // Follow(4) is 2.
    const ListChange all = ListChange::Joined(loaded, calculated);
    EXPECT_EQ(all.OldNames(), (std::vector<std::string>{"Au", "Cu", "SG", "Cu2", "Cu3"}));
    EXPECT_EQ(all.NewNames(), (std::vector<std::string>{"Cu", "SG", "Cu3", "Cu2"}));
    std::vector<std::int32_t> follows;
    for (std::int32_t k = 0; k < 5; ++k)
        follows.push_back(all.Follow(k));
    EXPECT_EQ(follows, (std::vector<std::int32_t>{ListChange::kGone, 0, 1, 3, 2}));
    EXPECT_EQ(all.Origins(), (std::vector<std::int32_t>{1, 2, 4, 3}));
    EXPECT_EQ(ListChange::FromOrigins({"A", "B"}, {"B", "C"}, {1, -1}).Origins(),
              (std::vector<std::int32_t>{1, ListChange::kGone}));
    // Nothing on either side.
    const ListChange none = ListChange::Joined(ListChange::Unchanged({}), ListChange::Unchanged({"A"}));
    EXPECT_EQ(none.Follow(0), 0);
    EXPECT_FALSE(none.Changes());
}

TEST(ClearedChoices, NamesEachSettingsOnceInTheOrderMet)
{
    ClearedChoices cleared;
    EXPECT_TRUE(cleared.Empty());
    cleared.Add("Estimation Settings");
    cleared.Add("Resource Report Settings");
    // A repeated name keeps the position of its first mention.
    cleared.Add("Estimation Settings");
    ClearedChoices more;
    more.Add("Resource Report Settings");
    more.Add("Whittle Export Settings");
    cleared.Add(more);
    EXPECT_EQ(cleared.Joined(), "Estimation Settings, Resource Report Settings, Whittle Export Settings");
    EXPECT_EQ(cleared.Told("Envelopes", "deleted"),
              "Envelopes chosen in these settings were deleted and are now none: Estimation Settings, Resource Report "
              "Settings, Whittle Export Settings.");
    // With nothing cleared the message is empty, not a sentence ending in an empty list.
    EXPECT_EQ(ClearedChoices().Told("Envelopes", "deleted"), "");
}

// A choice that keeps the rest is told apart from one left with none; the
// same settings met both ways is none, whichever came first.
TEST(ClearedChoices, TellsTheSettingsLeftWithNoneApartFromThoseKeepingTheRest)
{
    ClearedChoices cleared;
    // A choice left whole has lost nothing, so it is not recorded.
    cleared.Add("Export Blocks", ChoiceLeft::kWhole);
    EXPECT_TRUE(cleared.Empty());
    cleared.Add("Colour Tables", ChoiceLeft::kTheRest);
    EXPECT_FALSE(cleared.Empty());
    cleared.Add("Estimation Settings", ChoiceLeft::kTheRest);
    // Without a second argument the setting counts as left with none.
    cleared.Add("Export Composites");
    ClearedChoices more;
    more.Add("Estimation Settings", ChoiceLeft::kNone);
    more.Add("Export Composites", ChoiceLeft::kTheRest);
    more.Add("Map Profile \"Plan\"", ChoiceLeft::kTheRest);
    cleared.Add(more);
    // Estimation Settings was met first but comes second, because it joined this list only when
    // the merge turned it from narrowed to none. The later kTheRest for Export Composites does not
    // move that one back.
    EXPECT_EQ(cleared.Names(), (std::vector<std::string>{"Export Composites", "Estimation Settings"}));
    EXPECT_EQ(cleared.Narrowed(), (std::vector<std::string>{"Colour Tables", "Map Profile \"Plan\""}));
    EXPECT_EQ(cleared.Told("Envelopes", "deleted"),
              "Envelopes chosen in these settings were deleted and are now none: Export Composites, Estimation "
              "Settings.\nEnvelopes chosen in these settings were deleted; what else is chosen there stays: Colour "
              "Tables, Map Profile \"Plan\".");
    ClearedChoices narrowed;
    narrowed.Add("Colour Tables", ChoiceLeftHolding(true));
    EXPECT_EQ(narrowed.Told("Variables", "removed"),
              "Variables chosen in these settings were removed; what else is chosen there stays: Colour Tables.");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TakenNames.h"

#include "model/NamesInUse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Names are compared without the blanks at their ends, as NameTaken
// compares them; a free name counts up from 2 past every name taken, as
// FreeObjectName gives it, whatever the number of names.
TEST(TakenNames, HoldsNamesWithoutTheirBlanksAndGivesTheFirstFreeNumber)
{
    const std::vector<std::string> names = {" Pit", "Pit 2", "Waste\xC2\xA0", "Pit 4 ", "Ore 2"};
    const TakenNames taken(names);
    const struct {
        const char* name;
        bool held;
        const char* free;
    } cases[] = {
        {"Pit", true, "Pit 3"},       {"Pit ", true, "Pit  2"},
        {"Waste", true, "Waste 2"},   {"Ore", false, "Ore"},
        {"Pit 4", true, "Pit 4 2"},   {"Ore 2", true, "Ore 2 2"},
        {"", false, ""},              {"pit", false, "pit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(taken.Holds(c.name), c.held);
        EXPECT_EQ(NameTaken(names, c.name), c.held);
        EXPECT_EQ(taken.Free(c.name), c.free);
        EXPECT_EQ(FreeObjectName(c.name, names), c.free);
    }

    // A name numbered up to 9999 by the texts of a file.
    TakenNames many;
    many.Add(std::string("NORTH-09"));
    for (int n = 2; n <= 9999; ++n)
        many.Add("NORTH-09 " + std::to_string(n));
    EXPECT_EQ(many.Free("NORTH-09"), "NORTH-09 10000");
    many.Add(std::string("NORTH-09 10000"));
    EXPECT_EQ(many.Free("NORTH-09"), "NORTH-09 10001");
}

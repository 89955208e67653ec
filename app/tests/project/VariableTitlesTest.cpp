// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/VariableTitles.h"

#include "../model/BlockFixture.h"

#include "shell/loaders/ColumnSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks how column titles built from a variable's name follow that variable through changes to
// the loaded and calculated lists, and that the fixed titles of the block and composite files are
// all known. The first test passes each title together with one change per list and compares the
// whole result. The second gathers the titles from the models and the loaders themselves, so a
// column added there without being made known fails it. These two lists are the old names in every
// case of the first test.
const std::vector<std::string> kLoaded{"Au", "Cu"};
const std::vector<std::string> kCalculated{"Eq"};

} // namespace

// A variable's name, error and sample-count titles follow it; a title of no
// variable of the lists stays.
TEST(VariableTitles, ATitleFollowsItsVariable)
{
    // Zn is in neither list, and the bare "Error" has no variable behind it, so both show what
    // must pass through untouched.
    const std::vector<std::string> titles{"Au",  "Error Au", "#Samples Au", "Cu",     "Error Cu",
                                          "Eq",  "Error Eq", "Zn",          "Error Zn", "Error"};
    struct Case {
        const char* what;
        ListChange loaded, calculated;
        std::vector<std::string> after; // of each title; empty: its variable went
    };
    // In the swap, "Error Au" becomes "Error Cu" and "Error Cu" becomes "Error Au": each title is
    // translated once, from its old name. Where Au is replaced, the origins {1, -1} leave the old
    // Au without a new place, so its three titles come back empty although the new list has an Au.
    const Case cases[] = {
        {"Au renamed Gold", ListChange::FromOrigins(kLoaded, {"Gold", "Cu"}, {0, 1}), ListChange::Unchanged(kCalculated),
         {"Gold", "Error Gold", "#Samples Gold", "Cu", "Error Cu", "Eq", "Error Eq", "Zn", "Error Zn", "Error"}},
        {"Au and Cu swap names", ListChange::FromOrigins(kLoaded, {"Cu", "Au"}, {0, 1}),
         ListChange::Unchanged(kCalculated),
         {"Cu", "Error Cu", "#Samples Cu", "Au", "Error Au", "Eq", "Error Eq", "Zn", "Error Zn", "Error"}},
        {"Au removed", ListChange::Removal(kLoaded, 0), ListChange::Unchanged(kCalculated),
         {"", "", "", "Cu", "Error Cu", "Eq", "Error Eq", "Zn", "Error Zn", "Error"}},
        {"Au replaced by a new Au", ListChange::FromOrigins(kLoaded, {"Cu", "Au"}, {1, -1}),
         ListChange::Unchanged(kCalculated),
         {"", "", "", "Cu", "Error Cu", "Eq", "Error Eq", "Zn", "Error Zn", "Error"}},
        {"the calculated Eq renamed", ListChange::Unchanged(kLoaded), ListChange::FromOrigins(kCalculated, {"Eq2"}, {0}),
         {"Au", "Error Au", "#Samples Au", "Cu", "Error Cu", "Eq2", "Error Eq", "Zn", "Error Zn", "Error"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> after;
        for (const std::string& title : titles)
            after.push_back(FollowVariableTitle(title, c.loaded, c.calculated));
        EXPECT_EQ(after, c.after) << c.what;
    }
}

// The fixed titles the block and composite exports write and their loads
// read are the ones a variable's name is checked against.
TEST(VariableTitles, EveryFixedTitleOfTheBlockAndCompositeFilesIsKnown)
{
    ProcessWideGuard guard;
    ProcessBlockModelGuard blocks;
    resetCollections();
    BlockModel& model = theBlockModel();
    defineVariables(model, {});
    // Just the first kFixedValueFields names are taken from the value fields, while the block
    // fields are taken whole.
    std::vector<std::string> fixed(model.valueFields.names.begin(),
                                   model.valueFields.names.begin() + BlockModel::kFixedValueFields);
    fixed.insert(fixed.end(), model.blockFields.names.begin(), model.blockFields.names.end());
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
    // The types and defaults are filled because the call demands them; the names alone are used.
    theCompositeModel().GetExportColumns(names, types, defaults);
    fixed.insert(fixed.end(), names.begin(), names.end());
    for (const ColumnSet& load : {BlockColumns(true), CompositeColumns(true)})
        fixed.insert(fixed.end(), load.names.begin(), load.names.end());
    const std::vector<std::string>& known = FixedFileTitles();
    // The check runs one way: a known title that none of these files uses goes unnoticed. Titles
    // gathered twice do no harm, as each is simply looked up.
    for (const std::string& title : fixed)
        EXPECT_NE(std::find(known.begin(), known.end(), title), known.end()) << title;
}

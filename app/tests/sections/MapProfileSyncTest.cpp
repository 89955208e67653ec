// SPDX-License-Identifier: GPL-3.0-or-later
#include "../model/BlockFixture.h"

#include "sections/MapProfileDef.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks how SyncWithProject rebuilds a map profile's variable lists and envelope arrays from
// process-wide state: the composite model's names, the project settings, the seams and the
// envelopes. A test first changes that state, then syncs, then looks the lists up by name through
// the helpers below. The same profile is synced several times within a test, so the later checks
// show what a sync keeps, drops or resets from the one before.
std::vector<std::string> names(const std::vector<MapVariablesDef>& list)
{
    std::vector<std::string> out;
    for (const MapVariablesDef& v : list)
        out.push_back(v.name);
    return out;
}

// The pointer leads into the caller's list, so it holds only until the next sync changes that
// list. A missing name gives null, which is why the tests assert on it before they read a setting.
const MapVariablesDef* entry(const std::vector<MapVariablesDef>& list, const std::string& name)
{
    for (const MapVariablesDef& v : list)
        if (v.name == name)
            return &v;
    return nullptr;
}

// The composite model's names: its fixed columns, then the loaded variables.
void setLoaded(const std::vector<std::string>& loaded)
{
    std::vector<std::string>& fields = theCompositeModel().fieldNames;
    // A fresh model brings back the default column names, whatever an earlier call appended;
    // without this the loaded names would pile up from one call to the next.
    fields = CompositeModel().fieldNames;
    fields.resize(CompositeModel::kFixedFields);
    fields.insert(fields.end(), loaded.begin(), loaded.end());
}

bool lists(const std::vector<MapVariablesDef>& list, const std::string& name)
{
    const auto n = names(list);
    return std::find(n.begin(), n.end(), name) != n.end();
}

class MapProfileSyncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setLoaded({});
        theCompositeModel().calcNames.clear();
        theProjectSettings().m_aShowErrors.clear();
        theProjectSettings().m_aShowSamples.clear();
        theProjectSettings().m_nModelType = 0;
        theClassificationSettings().definedClasses.clear();
        theEnvelopeSet().envelopes.clear();
        // Seam 0 alone stands for the ground outside the seams. With no other seam the first sync
        // lists no "%Seam: " variable at all.
        theSeamSet().seams.resize(1);
        theSeamSet().seams[0].name = "Outside All Seams";
    }
    // As a member it is built before SetUp changes anything and destroyed after the test has
    // ended.
    ProcessWideGuard guard;
};

} // namespace

TEST_F(MapProfileSyncTest, ListsFollowTheProjectAndAtwoDModelDropsTheThirdDimension)
{
    MapProfileDef profile;
    profile.SyncWithProject();
    EXPECT_EQ(names(profile.blockVariables),
              (std::vector<std::string>{"Specific Gravity", "Block Indices", "Ore Volume", "Ore Tonnage", "%Ore",
                                        "%Topography", "%Overburden", "%Waste"}));
    EXPECT_EQ(names(profile.figureVariables),
              (std::vector<std::string>{"Figure Name", "Specific Gravity", "Volume", "Ore Tonnage", "%Ore",
                                        "Overburden Tonnage", "Waste Tonnage"}));
    EXPECT_TRUE(profile.compositeVariables.empty());
    EXPECT_EQ(profile.figureVariables[0].variableType, 2);
    EXPECT_EQ(profile.blockVariables[1].variableType, 2);
    EXPECT_EQ(profile.blockVariables[0].variableType, 0);

    // Two real seams join entry 0, and the block list then names all three, the outside entry
    // included.
    theSeamSet().seams.resize(3);
    theSeamSet().seams[1].name = "S1";
    theSeamSet().seams[2].name = "S2";
    profile.SyncWithProject();
    EXPECT_EQ(std::count_if(profile.blockVariables.begin(), profile.blockVariables.end(),
                            [](const MapVariablesDef& v) { return v.name.rfind("%Seam: ", 0) == 0; }),
              3);
    EXPECT_TRUE(lists(profile.blockVariables, "%Seam: Outside All Seams"));

    // The profile already lists these variables from the sync before, so this checks that they are
    // removed, not merely left out of a new list.
    theProjectSettings().m_nModelType = 1;
    profile.SyncWithProject();
    for (const char* name : {"%Topography", "%Overburden", "%Seam: S1"})
        EXPECT_FALSE(lists(profile.blockVariables, name)) << name;
    EXPECT_FALSE(lists(profile.figureVariables, "Overburden Tonnage"));
    EXPECT_FALSE(lists(profile.coneVariables, "Overburden Tonnage"));
}

TEST_F(MapProfileSyncTest, KeptNamesKeepTheirSettingsAndEnvelopeArraysFollowTheCount)
{
    // Only the loaded variables are listed, each with its own flags.
    setLoaded({"Cu", "Au"});
    // The flags run parallel to the loaded variables: errors for Cu, samples for Au. The block
    // list therefore starts Cu, Error Cu, Au, #Samples Au.
    theProjectSettings().m_aShowErrors = {1, 0};
    theProjectSettings().m_aShowSamples = {0, 1};
    theEnvelopeSet().envelopes.resize(3);
    MapProfileDef profile;
    profile.extent.envelopePlotBlocks = {1, 2, 3, 4, 5};
    profile.extent.envelopePlotComposites = {5, 4, 3, 2, 1};
    profile.SyncWithProject();
    EXPECT_EQ(profile.extent.envelopePlotBlocks, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(profile.extent.envelopePlotComposites, (std::vector<std::int32_t>{5, 4, 3}));
    EXPECT_EQ(names(profile.blockVariables)[0], "Cu");
    EXPECT_EQ(names(profile.blockVariables)[1], "Error Cu");
    EXPECT_EQ(names(profile.blockVariables)[3], "#Samples Au");
    EXPECT_TRUE(lists(profile.blockVariables, "Envelope"));
    EXPECT_EQ(names(profile.compositeVariables), (std::vector<std::string>{"Cu", "Au"}));

    profile.blockVariables[0].plot = 1;
    profile.blockVariables[2].plot = 1; // "Au"
    setLoaded({"CU", "Au"}); // Cu renamed in case only
    profile.SyncWithProject();
    ASSERT_NE(entry(profile.blockVariables, "CU"), nullptr);
    // Names match by exact case, so "CU" counts as a new variable with plot 0, while "Au" keeps
    // its 1.
    EXPECT_EQ(entry(profile.blockVariables, "CU")->plot, 0);
    EXPECT_FALSE(lists(profile.blockVariables, "Cu"));
    ASSERT_NE(entry(profile.blockVariables, "Au"), nullptr);
    EXPECT_EQ(entry(profile.blockVariables, "Au")->plot, 1);
    setLoaded({"CU"});
    profile.SyncWithProject();
    EXPECT_FALSE(lists(profile.blockVariables, "Au"));
}

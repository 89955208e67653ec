// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "model/ModelSources.h"

#include "project/BinVariableSource.h"
#include "project/ProjectExtentsSource.h"
#include "project/TagSyncSource.h"

namespace {

// Each source is fetched once and asked again after the models change: the answers follow the
// models' present state, not a copy taken at installation.
TEST(ModelSourcesTest, ShellReadsNamesExtentsAndTagsOfTheModels)
{
    ProcessWideGuard guard;
    ProcessBlockModelGuard processModel;
    BlockModel& model = theBlockModel();
    InstallModelSources();
    theEnvelopeSet().Reset();
    theSeamSet().Reset();
    theSurfaceSet().Reset();
    defineVariables(model, {{"Cu"}, {}, {}, {{"Eq", "cu"}}, {}});
    theClassificationSettings().selectedClasses.resize(1);
    theClassificationSettings().selectedClasses[0].classLabel = "Measured";

    const BinVariableSource* names = GetBinVariableSource();
    ASSERT_NE(names, nullptr);
    // Only Cu counts as loaded; the calculated Eq has its own lists of names.
    EXPECT_EQ(names->LoadedVariableCount(), 1);
    EXPECT_EQ(names->BlockValueNames().size(), 8u);
    EXPECT_EQ(names->BlockValueNames()[6], "Error Cu");
    EXPECT_EQ(names->BlockCalculatedNames(), std::vector<std::string>{"Eq"});
    EXPECT_EQ(names->CompositeCalculatedNames(), std::vector<std::string>{"Eq"});
    EXPECT_EQ(names->ClassNames(), std::vector<std::string>{"Measured"});

    // Extents: the model's, widened by a composite.
    const ProjectExtentsSource* extents = GetProjectExtentsSource();
    ASSERT_NE(extents, nullptr);
    // Defined variables and a selected class do not count as something loaded.
    EXPECT_FALSE(extents->AnythingLoaded());
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 3, 2));
    // A grid set up, still empty, keeps the extents that cover it.
    model.gridDefined = 1;
    EXPECT_TRUE(extents->AnythingLoaded());
    Composite c;
    c.x = -50;
    c.y = 5;
    c.z = 5;
    theCompositeModel().composites.push_back(c);
    CProjectSettings& ps = theProjectSettings();
    ps.UpdateProjectExtents();
    // The highest indices 4, 3 and 2 at 10 m put the far corner at 40, 30, 20. The composite at
    // (-50, 5, 5) lies outside in x alone, so only the minimum of x moves.
    EXPECT_EQ(ps.m_ptMin, (CProjectSettings::Point{-50, 0, 0}));
    EXPECT_EQ(ps.m_ptMax, (CProjectSettings::Point{40, 30, 20}));
    EXPECT_TRUE(extents->AnythingLoaded());

    // Tags: envelopes and seams get theirs.
    theEnvelopeSet().envelopes.resize(1);
    theEnvelopeSet().envelopes[0].name = "Pit";
    // The set keeps its count apart from the vector, so both are filled.
    theEnvelopeSet().count = 1;
    // One pair of surfaces gives two names, since entry 0 stands for the ground outside the seams.
    setSeams({{-1, -1}});
    TagSyncSource* tags = GetTagSyncSource();
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->EnvelopeNames(), std::vector<std::string>{"Pit"});
    EXPECT_EQ(tags->SeamNames(), (std::vector<std::string>{"Outside All Seams", "Seam1"}));
    int visited = 0;
    // The visitor gets a reference to the composite's own tag, so the 4 written here must be found
    // in the model afterwards.
    tags->ForEachCompositeUserTag([&visited](std::int32_t& tag) {
        tag = 4;
        ++visited;
    });
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(theCompositeModel().composites[0].userTag, 4);
}

} // namespace

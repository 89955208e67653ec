// SPDX-License-Identifier: GPL-3.0-or-later
// A large loaded model is drawn the view first: what the view shows goes in
// with the load, the rest while the window runs, and the picture is the one
// drawing everything at once gives.
#include "BlockFixture.h"

#include "../SettingsVersionGuard.h"
#include "../view/SceneItems.h"
#include "RecordChecks.h"

#include "model/ModelSources.h"
#include "sections/CSectionSet.h"
#include "project/ProjectLoadSteps.h"

#include <functional>
#include <map>
#include <set>

namespace {

// The window's part: the drawing left to it is kept, to be run by the test.
class KeptDrawing : public ProjectLoadSteps {
public:
    KeptDrawing() : previous(&GetProjectLoadSteps()) { SetProjectLoadSteps(this); }
    ~KeptDrawing() override { SetProjectLoadSteps(previous); }
    KeptDrawing(const KeptDrawing&) = delete;
    KeptDrawing& operator=(const KeptDrawing&) = delete;
    void DrawWhileIdle(const std::function<bool()>& step) override { steps.push_back(step); }
    std::vector<std::function<bool()>> steps;
    ProjectLoadSteps* previous;
};

class LoadedBlockDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        InstallModelSources();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Cu"}, {0.0}, {-1.0}, {}, {}});
        m.seamEntryCount = 1;
        // 10 x 10 x 10 blocks of 10 m from (5, 5, 5), every one stored with
        // a grade of its bench.
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 9, 9, 9));
        m.gridDefined = 1;
        m.InitializeBlocks();
        for (std::int32_t z = 0; z < 10; ++z)
            for (std::int32_t y = 0; y < 10; ++y)
                for (std::int32_t x = 0; x < 10; ++x) {
                    Block b(1, 0, 1);
                    b.status = Block::kEstimated;
                    b.values[0][0] = static_cast<float>(z);
                    ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(x, y, z), b));
                }
        theProjectSettings().m_bBlocksLoaded = 1;
        // Bins 0..9 by grade.
        for (int bin = 0; bin < 10; ++bin) {
            ColorBin& c = theColorTable().Bin(0, bin);
            c.SetVariableName("Cu");
            c.m_dLow = bin - 0.5;
            c.m_dHigh = bin + 0.5;
        }
        theProjectSettings().m_nColourTable = 0;
        // A plan through bench 5 with a corridor of one bench.
        CSection& s = theSectionSet().currentSection;
        s.dip = -90.0f;
        s.anchorX = s.viewCentreX = 50.0f;
        s.anchorY = s.viewCentreY = 50.0f;
        s.anchorZ = s.viewCentreZ = 55.0f;
        s.viewWidth = s.viewHeight = 200.0f;
        s.corridorMinus = s.corridorPlus = 2.0f;
        record = storedBytes(m);
        BuildTestScene();
        theViewSettings().blockDisplayMode = 2;
    }
    void TearDown() override
    {
        BlockModel::SetDrawnWithTheLoad(100'000, 0.4);
        theSectionSet() = sections;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard blocks;
    SettingsVersionGuard version{1095};
    CSectionSet sections = theSectionSet();
    std::string record;
};

} // namespace

TEST_F(LoadedBlockDrawingTest, TheViewsBlocksComeWithTheLoadTheRestWhileTheWindowRuns)
{
    // More than 100 blocks leave the drawing to the window after one part.
    BlockModel::SetDrawnWithTheLoad(100, 0.0);
    KeptDrawing window;
    BlockModel& m = theBlockModel();
    readRecord(m, record);
    ASSERT_EQ(window.steps.size(), 1u);
    ASSERT_TRUE(m.BlocksLeftToDraw());
    const auto withTheLoad = BlockBins();
    EXPECT_LT(withTheLoad.size(), 1000u);
    std::set<std::int32_t> drawn;
    for (const auto& [number, bin] : withTheLoad)
        drawn.insert(number);
    // Every block of bench 5 is shown: it came with the load.
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 10; ++x)
            EXPECT_TRUE(drawn.count(static_cast<std::int32_t>(m.GetBlockNumber(x, y, 5)))) << x << " " << y;

    int parts = 0;
    while (window.steps.front()())
        ++parts;
    EXPECT_FALSE(m.BlocksLeftToDraw());
    const auto done = BlockBins();
    EXPECT_EQ(done.size(), 1000u);
    // The picture of the whole model drawn at once.
    m.ProcessBlocks();
    EXPECT_EQ(done, BlockBins());
    EXPECT_EQ(done.count(static_cast<std::int32_t>(m.GetBlockNumber(3, 4, 7))), 1u);
    EXPECT_EQ(done.find(static_cast<std::int32_t>(m.GetBlockNumber(3, 4, 7)))->second, 7);
}

TEST_F(LoadedBlockDrawingTest, BlocksDrawnAnewOrAModelUnderTheLimitLeaveNothingBehind)
{
    BlockModel& m = theBlockModel();
    {
        BlockModel::SetDrawnWithTheLoad(100, 0.0);
        KeptDrawing window;
        readRecord(m, record);
        ASSERT_TRUE(m.BlocksLeftToDraw());
        // Processing empties the bins and draws every block: nothing left
        // comes back over it.
        m.ProcessBlocks();
        EXPECT_FALSE(m.BlocksLeftToDraw());
        const auto processed = BlockBins();
        EXPECT_EQ(processed.size(), 1000u);
        ASSERT_EQ(window.steps.size(), 1u);
        EXPECT_FALSE(window.steps.front()());
        EXPECT_EQ(processed, BlockBins());
    }
    // Under the limit everything is drawn with the load.
    BlockModel::SetDrawnWithTheLoad(1000, 0.0);
    KeptDrawing window;
    BuildTestScene();
    readRecord(m, record);
    EXPECT_TRUE(window.steps.empty());
    EXPECT_FALSE(m.BlocksLeftToDraw());
    EXPECT_EQ(BlockBins().size(), 1000u);
}

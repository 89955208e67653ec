// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "model/ModelSources.h"

#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"

#include <memory>

namespace {

// 60 blocks (5 x 4 x 3), every third with status 0, classes 0..2, Cu loaded
// and Eq = cu * 2 calculated; the process-wide model, whose names the
// colour bins read.
class BlockProcessingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {{"Eq", "cu * 2"}}, {0.0}});
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 3, 2));
        for (std::int64_t n = 0; n < 60; ++n)
            ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, static_cast<float>(n % 4), n % 3 == 0 ? 0 : 4,
                                                         static_cast<std::int32_t>(n % 3))));
        model.classified = 1;
        // Setting up the grid forgot any blocks loaded before.
        theProjectSettings().m_bBlocksLoaded = 1;
        theProjectSettings().m_bBlocksEstimated = 0;
    }

    // The class of every stored block.
    std::vector<std::int32_t> storedClasses()
    {
        std::vector<std::int32_t> classes;
        Block b(1, 1, 1);
        for (std::int64_t n = 0; n < 60; ++n) {
            EXPECT_TRUE(model.GetBlock(n, b, false, false, false, false, 5));
            classes.push_back(b.classIndex);
        }
        return classes;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard processModel;
    BlockModel& model = theBlockModel();
};

TEST_F(BlockProcessingTest, NothingLoadedOrEstimatedLeavesTheSceneButClearingStillResetsClasses)
{
    theProjectSettings().m_bBlocksLoaded = 0;
    ViewSettings& view = theViewSettings();
    view.InsertBlockMarker(7, Block(1, 1, 1));
    ProgressTexts progress;
    model.ProcessBlocks();
    EXPECT_EQ(view.flushCount, 0);
    EXPECT_EQ(view.insertCount, 1);
    EXPECT_TRUE(progress.texts.empty());
    EXPECT_EQ(storedClasses()[1], 1);

    model.ClearClassifications();
    EXPECT_EQ(model.classified, 0);
    EXPECT_EQ(storedClasses(), std::vector<std::int32_t>(60, -1));
    EXPECT_EQ(view.insertCount, 1);
}

TEST_F(BlockProcessingTest, ClearingResetsTheClassOfEveryBlockAlsoOutsideTheViewLimits)
{
    model.visibleMaxIndexZ = 0;
    model.ClearClassifications();
    EXPECT_EQ(storedClasses(), std::vector<std::int32_t>(60, -1));
    // A classified model keeps its classes.
    Block b = numberedBlock(model, 1.0f, 4, 2);
    ASSERT_TRUE(model.PutBlock(4, b));
    model.classified = 1;
    model.ProcessBlocks();
    EXPECT_EQ(storedClasses()[4], 2);
}

TEST_F(BlockProcessingTest, ProgressTextChangesEverySecondBlockOfSixty)
{
    ProgressTexts progress;
    model.ProcessBlocks();
    ASSERT_EQ(progress.texts.size(), 31u);
    EXPECT_EQ(progress.texts[0],
              std::make_pair(std::string("Processing Blocks"), std::string("60 Blocks Left To Process In Model")));
    EXPECT_EQ(progress.texts[1].second, "58 Blocks Left To Process In Model");
    EXPECT_EQ(progress.texts[2].second, "56 Blocks Left To Process In Model");
    EXPECT_EQ(progress.texts[30].second, "0 Blocks Left To Process In Model");
}

TEST_F(BlockProcessingTest, OnlyBlocksWithStatusInsideTheViewLimitsAreDrawn)
{
    ViewSettings& view = theViewSettings();
    model.ProcessBlocks();
    EXPECT_EQ(view.blockItems.size(), 40u);
    EXPECT_EQ(view.blockItems.count(0), 0u); // status 0
    EXPECT_EQ(view.blockItems.count(59), 1u);

    // Narrower limits: the blocks drawn before outside them are gone.
    model.visibleMinIndexX = 1;
    model.visibleMaxIndexX = 2;
    model.visibleMaxIndexY = 1;
    model.visibleMinIndexZ = 2;
    model.ProcessBlocks();
    std::vector<std::int64_t> drawn;
    for (const auto& [number, item] : view.blockItems)
        drawn.push_back(number);
    // Bench 2 starts at 40; rows 0 and 1, columns 1 and 2, status not 0.
    EXPECT_EQ(drawn, (std::vector<std::int64_t>{41, 46, 47}));
    EXPECT_EQ(view.binVisibilityCount, 2);
}

TEST_F(BlockProcessingTest, DisplayModeChoosesMarkersBoxesOrFaces)
{
    ViewSettings& view = theViewSettings();
    using Kind = ViewSettings::ItemKind;
    struct Case {
        std::int32_t mode, modelType;
        Kind kind;
        int plane;
    } cases[] = {
        {1, 0, Kind::Marker, 0}, {2, 0, Kind::Box, 0}, {3, 0, Kind::Box, 0},   {3, 1, Kind::Face, 4},
        {4, 0, Kind::Face, 4},   {5, 0, Kind::Face, 5}, {6, 0, Kind::Face, 6}, {2, 1, Kind::Box, 0},
    };
    for (const Case& c : cases) {
        view.blockDisplayMode = c.mode;
        theProjectSettings().m_nModelType = c.modelType;
        model.ProcessBlocks();
        ASSERT_FALSE(view.blockItems.empty());
        EXPECT_EQ(view.blockItems.begin()->second.kind, c.kind) << c.mode << " " << c.modelType;
        EXPECT_EQ(view.blockItems.begin()->second.plane, c.plane) << c.mode << " " << c.modelType;
    }
}

TEST_F(BlockProcessingTest, BlocksGoToTheBinOfTheirCalculatedValueOrClass)
{
    CColorTable& colours = theColorTable();
    theProjectSettings().m_nColourTable = 2;
    std::strcpy(colours.Bin(2, 4).m_szVariable, "Eq");
    colours.Bin(2, 4).m_dLow = 3.5;
    colours.Bin(2, 4).m_dHigh = 6.5;
    std::strcpy(colours.Bin(2, 1).m_szVariable, "Indicated");
    theClassificationSettings().selectedClasses.resize(3);
    theClassificationSettings().selectedClasses[2].classLabel = "Indicated";
    model.ProcessBlocks();
    const auto& items = theViewSettings().blockItems;
    // Cu = n % 4: Eq 4 or 6 for n % 4 = 2 or 3, class 2 for n % 3 = 2.
    EXPECT_EQ(items.at(2).bin, 4);
    EXPECT_EQ(items.at(7).bin, 4);
    EXPECT_EQ(items.at(5).bin, 1);
    EXPECT_EQ(items.at(4).bin, 25);
    EXPECT_EQ(items.at(1).bin, 25);
}

TEST_F(BlockProcessingTest, FailingScriptFunctionShowsOneMessagePerRun)
{
    const std::string savedScript = CQuarrixDoc::ProjectScript();
    {
        auto doc = std::make_unique<CQuarrixDoc>();
        CQuarrixDoc::ProjectScript() = "double other(double cu) { return cu; }\n";
        ModalAnswerer answerer;
        CompileProjectScript();
        defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {{"Eq", "double missing(double)"}}, {0.0}});
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 0, 0));
        for (std::int64_t n = 0; n < 5; ++n)
            ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 1.0f)));
        theProjectSettings().m_bBlocksLoaded = 1;
        reportScriptErrors = true;
        model.ProcessBlocks();
        EXPECT_EQ(answerer.messages.size(), 1) << answerer.messages.join(" | ").toStdString();
        EXPECT_FALSE(reportScriptErrors);
    }
    CQuarrixDoc::ProjectScript() = savedScript;
}

} // namespace

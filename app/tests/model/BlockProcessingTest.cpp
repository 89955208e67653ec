// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"

#include "model/ModelSources.h"

#include "shell/CQuarrixDoc.h"
#include "project/ProjectScript.h"

#include "../ModalHelper.h"
#include "../view/SceneItems.h"

#include <memory>

namespace {

// 60 blocks (5 x 4 x 3), every third with status 0, classes 0..2, Cu loaded
// and Eq = cu * 2 calculated; the process-wide model, whose names the
// colour bins read.
class BlockProcessingTest : public ::testing::Test {
protected:
    // Block n gets Cu = n % 4 and class n % 3, and status 4 unless n divides by 3, which leaves 40
    // of the 60 blocks to draw. Tests rely on these formulas for their expected numbers. The
    // loaded flag is set last because SetUpGrid clears it, and without it or the estimated flag
    // ProcessBlocks does nothing.
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        BuildTestScene();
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
        // Reads the blocks with all derived parts switched off. The check inside the loop is an
        // EXPECT because ASSERT cannot be used in a function that returns a value.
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
    // Members are initialised in the order they are declared, so both guards exist before this
    // reference is bound and the tests start changing the model.
    BlockModel& model = theBlockModel();
};

TEST_F(BlockProcessingTest, NothingLoadedOrEstimatedLeavesTheSceneButClearingStillResetsClasses)
{
    theProjectSettings().m_bBlocksLoaded = 0;
    ViewSettings& view = theViewSettings();
    view.InsertBlockMarker(7, Block(1, 1, 1));
    // The marker inserted for block 7 lands in bin 25, the one for blocks that match no colour
    // bin. It must survive both calls, since neither may redraw while nothing is loaded or
    // estimated.
    const std::multimap<std::int32_t, int> drawn{{7, 25}};
    ProgressTexts progress;
    model.ProcessBlocks();
    EXPECT_EQ(BlockBins(), drawn);
    EXPECT_TRUE(progress.texts.empty());
    EXPECT_EQ(storedClasses()[1], 1);

    model.ClearClassifications();
    EXPECT_EQ(model.classified, 0);
    EXPECT_EQ(storedClasses(), std::vector<std::int32_t>(60, -1));
    EXPECT_EQ(BlockBins(), drawn);
}

TEST_F(BlockProcessingTest, ClearingResetsTheClassOfEveryBlockAlsoOutsideTheViewLimits)
{
    // Leaves bench 0, blocks 0 to 19, inside the limits, while all 60 classes are expected to
    // become -1.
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
    // Text k reports 60 - 2 * k blocks left, so 31 texts run from 60 down to 0.
    ASSERT_EQ(progress.texts.size(), 31u);
    EXPECT_EQ(progress.texts[0],
              std::make_pair(std::string("Processing Blocks"), std::string("60 Blocks Left To Process In Model")));
    EXPECT_EQ(progress.texts[1].second, "58 Blocks Left To Process In Model");
    EXPECT_EQ(progress.texts[2].second, "56 Blocks Left To Process In Model");
    EXPECT_EQ(progress.texts[30].second, "0 Blocks Left To Process In Model");
}

TEST_F(BlockProcessingTest, OnlyBlocksWithStatusInsideTheViewLimitsAreDrawn)
{
    model.ProcessBlocks();
    const auto all = BlockBins();
    EXPECT_EQ(all.size(), 40u);
    EXPECT_EQ(all.count(0), 0u); // status 0
    EXPECT_EQ(all.count(59), 1u);

    // Narrower limits: the blocks drawn before outside them are gone.
    model.visibleMinIndexX = 1;
    model.visibleMaxIndexX = 2;
    model.visibleMaxIndexY = 1;
    model.visibleMinIndexZ = 2;
    // The bin visibility is applied afresh: a bin hidden since shows nothing.
    theViewSettings().binVisibility[0][25] = 0;
    model.ProcessBlocks();
    std::vector<std::int64_t> drawn;
    for (const auto& [number, bin] : BlockBins())
        drawn.push_back(number);
    // Bench 2 starts at 40; rows 0 and 1, columns 1 and 2, status not 0.
    EXPECT_EQ(drawn, (std::vector<std::int64_t>{41, 46, 47}));
    scene::DrawList list;
    const scene::DrawEntry* unbinned = SceneEntry(theViewSettings().blockBinKeys[25], list);
    ASSERT_NE(unbinned, nullptr);
    // The blocks are still listed in their bin, as the comparison above shows; hiding the bin
    // changes the visibility of its scene entry, not its contents.
    EXPECT_FALSE(unbinned->attributes.visible(scene::GeometryClass::Markers));
}

TEST_F(BlockProcessingTest, DisplayModeChoosesMarkersBoxesOrFaces)
{
    ViewSettings& view = theViewSettings();
    using Kind = scene::ItemKind;
    // plane: the axis on which every corner of a face has one value.
    struct Case {
        std::int32_t mode, modelType;
        Kind kind;
        int flatAxis;
    } cases[] = {
        {1, 0, Kind::Marker, -1}, {2, 0, Kind::Shell, -1},  {3, 0, Kind::Shell, -1}, {3, 1, Kind::Polygon, 2},
        {4, 0, Kind::Polygon, 2}, {5, 0, Kind::Polygon, 1}, {6, 0, Kind::Polygon, 0}, {2, 1, Kind::Shell, -1},
    };
    // Mode 3 depends on the model type, giving shells for 0 and polygons for 1, while mode 2 gives
    // shells for both. A flatAxis of -1 skips the corner check; otherwise the four corners must
    // share their z, y or x value, for axis 2, 1 or 0.
    for (const Case& c : cases) {
        view.blockDisplayMode = c.mode;
        theProjectSettings().m_nModelType = c.modelType;
        model.ProcessBlocks();
        const auto items = BlockItems();
        ASSERT_EQ(items.size(), 40u);
        const SceneItem& item = items.begin()->second;
        EXPECT_EQ(item.kind, c.kind) << c.mode << " " << c.modelType;
        if (c.flatAxis < 0)
            continue;
        ASSERT_EQ(item.points.size(), 4u);
        for (const scene::Point3f& p : item.points) {
            const float v[3] = {p.x, p.y, p.z};
            const float w[3] = {item.points[0].x, item.points[0].y, item.points[0].z};
            EXPECT_EQ(v[c.flatAxis], w[c.flatAxis]) << c.mode;
        }
    }
}

TEST_F(BlockProcessingTest, BlocksGoToTheBinOfTheirCalculatedValueOrClass)
{
    CColorTable& colours = theColorTable();
    theProjectSettings().m_nColourTable = 2;
    // Bin 4 selects by the value of Eq, from 3.5 to 6.5. Bin 1 names a class label instead of a
    // variable and takes the blocks whose class index is 2.
    std::strcpy(colours.Bin(2, 4).m_szVariable, "Eq");
    colours.Bin(2, 4).m_dLow = 3.5;
    colours.Bin(2, 4).m_dHigh = 6.5;
    std::strcpy(colours.Bin(2, 1).m_szVariable, "Indicated");
    theClassificationSettings().selectedClasses.resize(3);
    theClassificationSettings().selectedClasses[2].classLabel = "Indicated";
    model.ProcessBlocks();
    const auto bins = BlockBins();
    // Cu = n % 4: Eq 4 or 6 for n % 4 = 2 or 3, class 2 for n % 3 = 2.
    EXPECT_EQ(bins.find(2)->second, 4);
    EXPECT_EQ(bins.find(7)->second, 4);
    EXPECT_EQ(bins.find(5)->second, 1);
    EXPECT_EQ(bins.find(4)->second, 25);
    EXPECT_EQ(bins.find(1)->second, 25);
}

TEST_F(BlockProcessingTest, FailingScriptFunctionShowsOneMessagePerRun)
{
    const std::string savedScript = theProjectScript();
    {
        auto doc = std::make_unique<CQuarrixDoc>();
        // The script compiles but has no function named missing, so the calculated variable fails
        // when blocks are processed and not at compile time.
        theProjectScript() = "double other(double cu) { return cu; }\n";
        ModalAnswerer answerer;
        CompileProjectScript();
        defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {{"Eq", "double missing(double)"}}, {0.0}});
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 0, 0));
        for (std::int64_t n = 0; n < 5; ++n)
            ASSERT_TRUE(model.PutBlock(n, numberedBlock(model, 1.0f)));
        theProjectSettings().m_bBlocksLoaded = 1;
        reportScriptErrors = true;
        model.ProcessBlocks();
        // All five blocks need the missing function, yet one message appears: the first failure
        // switches reportScriptErrors off, and it has to be set again before a further run can
        // report.
        EXPECT_EQ(answerer.messages.size(), 1) << answerer.messages.join(" | ").toStdString();
        EXPECT_FALSE(reportScriptErrors);
    }
    // The script is process-wide, so the saved text goes back once the document and the answerer
    // are gone.
    theProjectScript() = savedScript;
}

} // namespace

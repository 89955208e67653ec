// SPDX-License-Identifier: GPL-3.0-or-later
// What a geologist sees after an estimation run: the blocks it stored are
// in the scene, the picture is repainted once without a click, and the
// block display commands work on them as on loaded blocks.
#include "../model/EstimationFixture.h"
#include "../ModalHelper.h"
#include "SceneItems.h"

#include "project/CColorTable.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/ProjectLoadSteps.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include <QAction>

namespace {

using namespace CommandIds;

class RunDrawnTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(i + j); }));
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        ps.m_bBlocksLoaded = 0;
        ps.m_bBlocksEstimated = 0;
        // The view as a new project has it, whatever tests before left.
        theViewSettings() = ViewSettings();
        theColorTable() = CColorTable();
        theScene().reset();
        theScene().setWindowPixels(800, 600);
        InstallSceneWindow(frame);
        // The project's scene, as a set-up builds it.
        GetProjectLoadSteps().ProjectSetUp();
        listener = theScene().addUpdateListener([this] { ++repaints; });
        frame.UpdateCommandUI();
    }
    void TearDown() override
    {
        theScene().removeUpdateListener(listener);
        RemoveSceneWindow();
        theScene().reset();
        EstimationFixture::TearDown();
    }

    CQuarrixDoc doc;
    CMainFrame frame{&doc};
    int listener = -1;
    int repaints = 0;
};

TEST_F(RunDrawnTest, EstimatedBlocksAreDrawnAndThePictureRepaintedOnceWhenTheRunEnds)
{
    ASSERT_GT(theViewSettings().sceneInitialised, 0);
    // Nothing stored yet: the block display commands have nothing to show.
    for (const int id : {ID_DISPLAY_BLOCKS, ID_BLOCKS_WIREFRAME, ID_BLOCKS_SHADED, ID_SELECT_BLOCKS, ID_CLEAR_BLOCK_MODEL})
        EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
    QAction* estimate = frame.action(ID_ESTIMATE_BLOCKS);
    ASSERT_TRUE(estimate->isEnabled());
    {
        RecordingProgress progress;
        ModalAnswerer answers;
        estimate->trigger();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    EXPECT_EQ(storedBlocks().size(), 75u);
    EXPECT_EQ(BlockItems().size(), 75u) << "every estimated block is in the scene";
    EXPECT_EQ(repaints, 1);

    // The stored meaning of "blocks loaded" stays: no block file was read.
    EXPECT_EQ(theProjectSettings().m_bBlocksLoaded, 0);
    frame.UpdateCommandUI();
    for (const int id : {ID_DISPLAY_BLOCKS, ID_BLOCKS_WIREFRAME, ID_BLOCKS_SHADED, ID_BLOCKS_XY, ID_BLOCKS_MARKER,
                         ID_SELECT_BLOCKS, ID_CLEAR_BLOCK_MODEL, ID_CLASSIFY_BLOCKS, ID_ZOOM_ALL})
        EXPECT_TRUE(frame.action(id)->isEnabled()) << id;

    // Hidden and shown again by the display command, which redraws too.
    frame.action(ID_DISPLAY_BLOCKS)->trigger();
    EXPECT_EQ(theViewSettings().blocksVisible, 0);
    frame.action(ID_DISPLAY_BLOCKS)->trigger();
    EXPECT_EQ(theViewSettings().blocksVisible, 1);
    EXPECT_GE(repaints, 2);

    // "Clear Block Model": Cancel keeps the blocks, OK clears them and the
    // picture; the grid stays.
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        frame.action(ID_CLEAR_BLOCK_MODEL)->trigger();
        EXPECT_EQ(cancel.text, QStringLiteral("Clear existing Block Model?"));
    }
    EXPECT_EQ(theBlockModel().storedBlockCount, 75);
    const int before = repaints;
    {
        BoxAnswer ok(QMessageBox::Ok);
        frame.action(ID_CLEAR_BLOCK_MODEL)->trigger();
        EXPECT_TRUE(ok.seen);
    }
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_TRUE(BlockItems().empty());
    EXPECT_EQ(repaints, before + 1);
    EXPECT_EQ(theBlockModel().gridDefined, 1);
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 0);
    EXPECT_EQ(theBlockModel().exportEastWestTo, 5);
    frame.UpdateCommandUI();
    for (const int id : {ID_CLEAR_BLOCK_MODEL, ID_CLASSIFY_BLOCKS, ID_DISPLAY_BLOCKS})
        EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
    EXPECT_TRUE(frame.action(ID_ESTIMATE_BLOCKS)->isEnabled());
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The document's load and block-grid commands bring the view onto the data.
#include "shell/options/CGridSettingsDialog.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"
#include "LoaderFixture.h"

#include "sections/CSectionSet.h"
#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

namespace {

// The loader project with the scene built in an 800 x 600 window, looking
// down on the plan, and a log of its own.
class LoadView : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        theScene().reset();
        theScene().setWindowPixels(800, 600);
        CProjectSettings& ps = theProjectSettings();
        ps.m_ptOrigin = {0.0, 0.0, 0.0};
        ps.m_strLogFile = m_temp.file("project.log");
        theSectionSet().currentSection = CSection{};
        theViewSettings().InitializeScene(1);
    }
    void TearDown() override
    {
        theScene().reset();
        theSectionSet() = m_sections;
    }

    // Forgets the composites and the extents they gave, and puts the view
    // back to where it started.
    void NewComposites()
    {
        CProjectSettings& ps = theProjectSettings();
        theCompositeModel().composites.clear();
        theCompositeModel().compositeCount = 0;
        ps.m_bCompositesLoaded = 0;
        ps.m_bOriginSet = 0;
        ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
        ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
        theSectionSet().currentSection = CSection{};
        theViewSettings().UpdateView();
    }

    CSectionSet m_sections = theSectionSet();
    CQuarrixDoc doc;
};

constexpr const char* kHeader = "Name,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\n";

} // namespace

TEST_F(LoadView, CompositeLoadFitsTheViewOnlyAfterSuccessWithAScene)
{
    const struct {
        const char* rows; // null: cancelled at the page
        bool scene;
        bool moves;
    } cases[] = {
        {"a,100,0,10,1,1\nb,200,40,30,1,1\n", true, true},
        {"a,100,0,10,1,1\nb,x,40,30,1,1\n", true, false}, // a bad row
        {nullptr, true, false},
        {"a,100,0,10,1,1\nb,200,40,30,1,1\n", false, false}, // no scene yet
    };
    for (const auto& c : cases) {
        NewComposites();
        theViewSettings().sceneInitialised = c.scene ? 1 : 0;
        const CSection before = theSectionSet().currentSection;
        const scene::Camera camera = theScene().cameraOf("?Picture");
        if (c.rows) {
            m_ui.importPath = File("c.csv", std::string(kHeader) + c.rows);
            m_ui.composites = CompositeLoadChoice{};
        } else {
            m_ui.composites.reset();
        }
        doc.OnLoadComposites();
        const CSection& after = theSectionSet().currentSection;
        if (c.moves) {
            // The zoom extents 100..200 by 0..40 with a margin of 5%.
            EXPECT_NEAR(after.viewWidth, 105.0, 1e-3);
            EXPECT_NEAR(after.viewHeight, 42.0, 1e-3);
            EXPECT_NEAR(after.viewCentreX, 150.0, 1e-3);
            EXPECT_NEAR(after.viewCentreY, 20.0, 1e-3);
            EXPECT_NE(theScene().cameraOf("?Picture"), camera);
        } else {
            EXPECT_EQ(after.viewWidth, before.viewWidth) << c.scene;
            EXPECT_EQ(after.viewHeight, before.viewHeight);
            EXPECT_EQ(after.viewCentreX, before.viewCentreX);
            EXPECT_EQ(theScene().cameraOf("?Picture"), camera);
        }
    }
}

TEST_F(LoadView, NewBlockGridFitsTheViewToTheZoomExtents)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_ptZoomMin = {0.0, 0.0, 0.0};
    ps.m_ptZoomMax = {40.0, 30.0, 20.0};
    doc.m_runGridSettings = [](CGridSettingsDialog& d) {
        d.m_grid.size = {10, 10, 10};
        d.m_grid.origin = {0, 0, 0};
        d.m_grid.startIndex = {1, 1, 1};
        d.m_grid.endIndex = {4, 3, 2};
        return true;
    };
    BoxAnswer replace(QMessageBox::Ok); // a grid is defined already
    doc.OnSetupBlockModel();
    EXPECT_TRUE(replace.seen);
    const CSection& section = theSectionSet().currentSection;
    EXPECT_NEAR(section.viewWidth, 42.0, 1e-3);
    EXPECT_NEAR(section.viewHeight, 31.5, 1e-3);
    EXPECT_NEAR(section.viewCentreX, 20.0, 1e-3);
    EXPECT_NEAR(section.viewCentreY, 15.0, 1e-3);
}

TEST_F(LoadView, LoadedCompositesArePaintedWithoutAClick)
{
    CMainFrame frame(&doc);
    LoaderUi::Install(&m_ui); // the frame installs its own pages
    InstallSceneWindow(frame);
    int repaints = 0;
    const int listener = theScene().addUpdateListener([&repaints] { ++repaints; });
    struct Remove {
        int listener;
        ~Remove()
        {
            theScene().removeUpdateListener(listener);
            RemoveSceneWindow();
        }
    } remove{listener};
    NewComposites();
    theViewSettings().sceneInitialised = 1;
    m_ui.importPath = File("c.csv", std::string(kHeader) + "a,100,0,10,1,1\nb,200,40,30,1,1\n");
    m_ui.composites = CompositeLoadChoice{};
    doc.OnLoadComposites();
    ASSERT_EQ(theCompositeModel().composites.size(), 2u);
    EXPECT_GE(repaints, 1) << "the picture is drawn again once the composites are in";
}

// SPDX-License-Identifier: GPL-3.0-or-later
// "Load Surfaces" answered "Overwrite All": the new surface takes the first
// surface's place, and what named a later one (the seams on it, the stored
// surface choices) follows it as it follows a surface deleted, which the
// load's message tells. Those choices used to name the surfaces replaced,
// and the commands that read them failed ("vector::_M_range_check").
#include "OverwriteSurfaces.h"

#include "../ModalHelper.h"
#include "../StoredSurfaceChoiceFields.h"
#include "../model/EstimationFixture.h"
#include "../objects/FigureFixture.h"

#include "model/ResourceReport.h"
#include "objects/CSeamDefineDialog.h"
#include "shell/FigureCommands.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The model of the fixture with composites on its middle bench, a figure
// over four blocks, and two surfaces, "upper" above the model and "lower"
// below it, chosen nowhere.
class SurfaceOverwriteTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(i + j); }));
        theProjectSettings().m_bProjectInitialised = 1;
        SetSurfaces();
        for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
            *f.surface = -1;
        theClassificationSettings().Clear();
        BlockClassificationSettings& c = theClassificationSettings();
        c.endIx = c.endIy = 4;
        c.endIz = 2;
        theFigureSet().Reset();
        theFigureSet().defaultGrades = {0.5f};
        Figure f(1);
        f.name = "F";
        f.thickness = 10.0;
        f.outline = {{-5, -5, 10}, {15, -5, 10}, {15, 15, 10}, {-5, 15, 10}};
        f.pointCount = 4;
        f.minX = f.minY = -5;
        f.maxX = f.maxY = 15;
        f.minZ = f.maxZ = 10;
        theFigureSet().AddFigure(f);
    }
    void TearDown() override
    {
        theFigureSet() = m_figures;
        EstimationFixture::TearDown();
    }

    static void SetSurfaces()
    {
        SurfaceStd upper = flatSurface(theBlockModel(), 40.0f), lower = flatSurface(theBlockModel(), -20.0f);
        upper.name = "upper";
        lower.name = "lower";
        setSurfaces({upper, lower});
    }

    // Every block estimated.
    void StoreBlocks()
    {
        RecordingProgress progress;
        doc.OnEstimateBlocks();
        ASSERT_EQ(storedBlocks().size(), 75u);
    }

    // "Seam Dialog..." answered with the seams after "Outside All Seams".
    void DefineSeams(const std::vector<Seam>& seams)
    {
        doc.m_runSeamDialog = [seams](CSeamDefineDialog& dialog) {
            dialog.seams = seams;
            return true;
        };
        doc.OnSeamDialog();
    }

    StoredSurfaceChoicesGuard choices;
    CQuarrixDoc doc;
    FigureSet m_figures = theFigureSet();
    RecordedFigurePrompts figurePrompts;
};

// Each setting whose choices name both surfaces: its top, the first
// surface, names the new one; its bottom, the second, becomes none, which
// the load tells; then the command that reads them runs to its end.
TEST_F(SurfaceOverwriteTest, ChoicesOfASurfaceReplacedBecomeNoneAndTheirCommandsRun)
{
    struct Choices {
        std::int32_t& top;
        std::int32_t& bottom;
    };
    CProjectSettings& ps = theProjectSettings();
    FigureSet& figures = theFigureSet();
    BlockClassificationSettings& classes = theClassificationSettings();
    CEstimationSettings& estimation = theEstimationSettings();
    struct Case {
        const char* settings;
        Choices choices;
        const char* command;
        std::function<void()> run;
        // Whether the command came to its end, and with the surfaces left.
        std::function<bool()> ended;
    } cases[] = {
        {"Calculation Settings", {ps.m_nTopSurface, ps.m_nBottomSurface}, "Clear Classifications",
         [&] { doc.OnClearClassifications(); }, [&] { return doc.IsModified(); }},
        {"Figure & Cone Settings", {figures.topSurface, figures.bottomSurface}, "Recalculate All Figures",
         [&] { OnRecalculateAllFigures(doc); }, [&] { return figures.figures.at(0).totalTonnage > 0.0; }},
        {"Classification Setup", {classes.topSurface, classes.bottomSurface}, "Classify Blocks",
         [&] { doc.OnClassifyBlocks(); },
         [&] {
             return logText().find("Surfaces Used         : Top Surface - topo   No Bottom Surface  ")
                    != std::string::npos;
         }},
        {"Estimation Settings", {estimation.m_topSurface, estimation.m_bottomSurface}, "Estimate Blocks",
         [&] { doc.OnEstimateBlocks(); },
         [&] {
             return logText().find("Surfaces Used         : Top Surface - topo   No Bottom Surface  ")
                    != std::string::npos;
         }},
    };
    StoreBlocks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::filesystem::remove(ps.m_strLogFile);
        SetSurfaces();
        c.choices.top = 0;
        c.choices.bottom = 1;

        const std::vector<std::string> shown =
            OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString());
        EXPECT_EQ(shown, (std::vector<std::string>{std::string("1 Surfaces Loaded\n\nSurfaces chosen in these settings "
                                                               "were replaced and are now none: ")
                                                   + c.settings + "."}));
        ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
        EXPECT_EQ(c.choices.top, 0);
        EXPECT_EQ(c.choices.bottom, -1);

        ModalAnswerer answerer;
        RecordingProgress progress;
        doc.SetModifiedFlag(false);
        EXPECT_NO_THROW(c.run());
        EXPECT_TRUE(answerer.messages.isEmpty()) << answerer.messages.join("|").toStdString();
        EXPECT_TRUE(c.ended());
        c.choices.top = -1;
    }
}

// The seams on a surface replaced go, named by the load, and so is the
// estimation that chose them beside the seam left, as keeping that seam;
// those on the first
// surface stay on the new one, and block processing, which reads every
// seam's surfaces, runs.
TEST_F(SurfaceOverwriteTest, SeamsOnASurfaceReplacedAreRemovedAndTheBlocksProcessed)
{
    DefineSeams({{.name = "Cap", .estimate = 1, .topSurface = -1, .bottomSurface = 0},
                 {.name = "Body", .estimate = 1, .topSurface = 0, .bottomSurface = 1},
                 {.name = "Base", .estimate = 1, .topSurface = 1, .bottomSurface = -1}});
    SeamSet& seams = theSeamSet();
    ASSERT_EQ(seams.count, 4);
    seams.priorities = {3, 1, 2};
    StoreBlocks();

    const std::vector<std::string> shown =
        OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"1 Surfaces Loaded\n\nSeams removed, as a surface they lie on was "
                                               "replaced: \"Body\", \"Base\".\nSeams chosen in these settings were "
                                               "removed; what else is chosen there stays: Estimation Settings."}));
    EXPECT_EQ(seams.seams.size(), 2u);
    EXPECT_EQ(seams.count, 2);
    EXPECT_EQ(seams.seams[1].name, "Cap");
    EXPECT_EQ(seams.seams[1].estimate, 1);
    EXPECT_EQ(seams.seams[1].topSurface, -1);
    EXPECT_EQ(seams.seams[1].bottomSurface, 0);
    EXPECT_EQ(seams.priorities, std::vector<std::int32_t>{1});

    ModalAnswerer answerer;
    doc.SetModifiedFlag(false);
    EXPECT_NO_THROW(doc.OnClearClassifications());
    EXPECT_TRUE(answerer.messages.isEmpty()) << answerer.messages.join("|").toStdString();
    EXPECT_TRUE(doc.IsModified());
}

// Every stored choice of a surface replaced is named once, seams first, and
// so are the settings that lost the seam they chose (here beside "Outside
// All Seams", which the estimation keeps); a load that appends
// changes no choice and tells nothing more.
TEST_F(SurfaceOverwriteTest, TheLoadNamesEverySettingWhoseChoiceWasCleared)
{
    DefineSeams({{.name = "Body", .estimate = 1, .topSurface = 0, .bottomSurface = 1}});
    for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
        *f.surface = 1;
    const std::vector<std::string> shown =
        OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "1 Surfaces Loaded\n\nSeams removed, as a surface they lie on was replaced: \"Body\".\n"
                         "Surfaces chosen in these settings were replaced and are now none: Calculation Settings, "
                         "Figure & Cone Settings, Export Blocks, Classification Setup, Estimation Settings, Resource "
                         "Report Settings, Whittle Export Settings, Whittle Surface Import.\n"
                         "Seams chosen in these settings were removed; what else is chosen there stays: Estimation "
                         "Settings."}));
    for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
        EXPECT_EQ(*f.surface, -1) << f.owner;

    // Appended: the choice of the first surface stays, nothing more is told,
    // and the count told is the load's, not the project's.
    theEstimationSettings().m_topSurface = 0;
    EXPECT_EQ(LoadGridSurface(doc, dir.filePath(QStringLiteral("second.grd")).toStdString(), 1, "second"),
              std::vector<std::string>{"1 Surfaces Loaded"});
    EXPECT_EQ(theEstimationSettings().m_topSurface, 0);
    EXPECT_EQ(theSeamSet().count, 1);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// A read project's composites in the scene: their bins from the colour
// table, their envelope tags from the bench limits.
#include "../model/EstimationFixture.h"
#include "SceneItems.h"

#include "view/SceneWindow.h"
#include "view/SliceBarActions.h"

#include "shell/CQuarrixDoc.h"
#include "../WholeProjectSnapshot.h"

#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "sections/CSectionSet.h"
#include "project/ProjectLoadSteps.h"

#include "../ModalHelper.h"

#include <QMainWindow>

#include <cstring>

namespace {

class CompositeSceneTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        InstallSceneWindow(frame);
        BuildTestScene();
    }
    void TearDown() override
    {
        RemoveSceneWindow();
        theScene().reset();
        EstimationFixture::TearDown();
    }
    static std::size_t inBin(int bin)
    {
        return SceneItems(theViewSettings().compositeBinKeys.at(static_cast<std::size_t>(bin))).size();
    }

    QMainWindow frame;
};

} // namespace

TEST_F(CompositeSceneTest, readCompositesTakeTheirBinsAndTagsAndTheTableRecoloursThem)
{
    // Bench 1 (z = 10): Au is the column index; envelope A holds columns 0
    // and 1 of that bench.
    setComposites(benchLayer(10, [](int i, int) { return static_cast<float>(i); }));
    theProjectSettings().m_bCompositesLoaded = 1;
    Envelope a;
    a.name = "A";
    a.contours = {{{-4, -4, 10}, {14, -4, 10}, {14, 44, 10}, {-4, 44, 10}}};
    a.contourCount = 1;
    theEnvelopeSet().envelopes = {a};
    theEnvelopeSet().count = 1;
    // Table 1 bins Au from 0 to 2.5; table 0 bins nothing.
    ColorBin& bin = theColorTable().Bin(1, 3);
    std::strncpy(bin.m_szVariable, "Au", ColorBin::kNameSize);
    bin.m_dLow = 0.0;
    bin.m_dHigh = 2.5;
    theProjectSettings().m_nColourTable = 0;

    // The steps the document takes while it reads the project.
    ProjectLoadSteps& steps = GetProjectLoadSteps();
    steps.ProcessComposites();
    EXPECT_EQ(inBin(25), 25u);
    theEnvelopeSet().ComputeBenchEstimationLimits();
    steps.TagCompositesByEnvelope();
    for (const Composite& c : theCompositeModel().composites)
        EXPECT_EQ(c.envelopeTag, c.x < 15 ? 0 : -1) << c.x;

    // Another table chosen: the composites move to its bins.
    theProjectSettings().m_nColourTable = 1;
    ApplyColourTable();
    EXPECT_EQ(inBin(3), 15u);
    EXPECT_EQ(inBin(25), 10u);
}

TEST_F(CompositeSceneTest, anOpenedProjectShowsItsCompositesBinnedAndTagged)
{
    // The project's other objects new, and put back afterwards.
    struct Restore {
        WholeProjectSnapshot saved;
        ~Restore() { saved.Restore(); }
    } restore;
    theSectionSet() = CSectionSet();
    theFigureSet() = FigureSet();
    theConeSet() = ConeSet();
    theResourceReport() = ResourceReport();
    theWhittleExportSettings() = WhittleExportSettings();
    setComposites(benchLayer(10, [](int i, int) { return static_cast<float>(i); }));
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    ps.m_bCompositesLoaded = 1;
    ps.m_bEnvelopesLoaded = 1;
    ps.m_nColourTable = 1;
    Envelope a;
    a.name = "A";
    a.contours = {{{-4, -4, 10}, {14, -4, 10}, {14, 44, 10}, {-4, 44, 10}}};
    a.contourCount = 1;
    theEnvelopeSet().envelopes = {a};
    theEnvelopeSet().count = 1;
    ColorBin& bin = theColorTable().Bin(1, 3);
    std::strncpy(bin.m_szVariable, "Au", ColorBin::kNameSize);
    bin.m_dLow = 0.0;
    bin.m_dHigh = 2.5;

    const QString path = dir.path() + QStringLiteral("/composites.qrd");
    CQuarrixDoc doc;
    doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    ModalAnswerer answer;
    // Stored tags that the reading must not keep.
    for (Composite& c : theCompositeModel().composites)
        c.envelopeTag = 7;
    ASSERT_TRUE(doc.OnSaveDocument(path)) << answer.messages.join(QStringLiteral("\n")).toStdString();
    BuildTestScene();
    ASSERT_TRUE(doc.OnOpenDocument(path)) << answer.messages.join(QStringLiteral("\n")).toStdString();
    ASSERT_EQ(theCompositeModel().composites.size(), 25u);
    for (const Composite& c : theCompositeModel().composites)
        EXPECT_EQ(c.envelopeTag, c.x < 15 ? 0 : -1) << c.x;
    EXPECT_EQ(inBin(3), 15u);
    EXPECT_EQ(inBin(25), 10u);
    // The envelope is drawn too.
    EXPECT_EQ(SceneItems(theScene().findSegment("?Model/envelopes/env0")).size(), 1u);
}

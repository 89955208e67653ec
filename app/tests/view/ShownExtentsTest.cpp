// SPDX-License-Identifier: GPL-3.0-or-later
// The fits of "Zoom All" and "Zoom Full Extents" take the solids of the
// project's envelope set as well, and a project holding only such a solid
// can be zoomed, panned and spun.
#include "ViewSceneFixture.h"

#include "view/ShownExtents.h"

#include "model/FrameworkObjects.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "../../../domain/tests/envelopes/TestFacesEnvelopes.h"

namespace {

using namespace CommandIds;

// The project's envelope set holds the cube [100, 103]^3, displayed solid.
class ShownExtentsTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        auto* cube = new GeoFacesEnvelope;
        addCube(*cube, 100, 100, 100, 3);
        std::string name = "pit";
        set().add(cube, "stl", &name, "", "", "");
        ASSERT_TRUE(set().setDisplay("pit", 200, 0, 0, 3, 3, 0));
    }
    void TearDown() override
    {
        ResetFrameworkObjects();
        ViewSceneTest::TearDown();
    }
    static GeoEnvelopesSet& set() { return theGeoEnvelopesSet(); }
    static void show(int kind) { ASSERT_TRUE(set().setDisplay("pit", 200, 0, 0, kind, 3, 0)); }
};

} // namespace

TEST_F(ShownExtentsTest, AProjectHoldingOnlyASolidCanBeBroughtIntoView)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    ps.m_ptMax.fill(CProjectSettings::kEmptyMax);
    ps.m_ptMin.fill(CProjectSettings::kEmptyMin);
    ps.m_ptZoomMax = ps.m_ptMax;
    ps.m_ptZoomMin = ps.m_ptMin;
    ps.m_ptOrigin = {0.0, 0.0, 0.0};
    CommandState state = CommandState::current();
    EXPECT_TRUE(state.externalEnvelopes);
    for (const int id : {ID_ZOOM_ALL, ID_ZOOM_FULL_EXTENTS, ID_ZOOM, ID_SPIN, ID_PAN})
        EXPECT_TRUE(CommandRules::IsEnabled(id, state)) << id;

    FitViewToExtents();
    const CSection& section = theSectionSet().currentSection;
    EXPECT_NEAR(section.viewCentreX, 101.5, 1e-3);
    EXPECT_NEAR(section.viewCentreY, 101.5, 1e-3);
    EXPECT_NEAR(std::max(section.viewWidth, section.viewHeight), 3.0 * 1.05, 1e-3);

    // A hidden solid is not shown: nothing to zoom over.
    show(0);
    state = CommandState::current();
    EXPECT_FALSE(state.externalEnvelopes);
    for (const int id : {ID_ZOOM_ALL, ID_ZOOM_FULL_EXTENTS, ID_SPIN})
        EXPECT_FALSE(CommandRules::IsEnabled(id, state)) << id;
}

TEST_F(ShownExtentsTest, TheFitsCoverTheProjectAndEveryShownSolid)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_ptOrigin = {0.0, 0.0, 0.0};
    ps.m_ptZoomMin = ps.m_ptMin = {0.0, 0.0, 0.0};
    ps.m_ptZoomMax = ps.m_ptMax = {10.0, 10.0, 10.0};
    const CSection& section = theSectionSet().currentSection;
    const struct {
        const char* what;
        void (*fit)();
    } fits[] = {{"Zoom All", &FitViewToExtents}, {"Zoom Full Extents", [] { theViewSettings().FitViewToProjectExtents(); }}};
    for (const auto& f : fits) {
        show(3);
        f.fit();
        EXPECT_NEAR(section.viewCentreX, 51.5, 1e-3) << f.what;
        EXPECT_NEAR(section.viewWidth, 103.0 * 1.05, 1e-2) << f.what;
        // Hidden, the solid leaves the project's box alone.
        show(0);
        f.fit();
        EXPECT_NEAR(section.viewCentreX, 5.0, 1e-3) << f.what;
        EXPECT_NEAR(section.viewWidth, 10.0 * 1.05, 1e-3) << f.what;
    }
}

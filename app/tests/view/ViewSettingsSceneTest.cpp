// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include <cmath>

using scene::Point3;

namespace {

// Uses EXPECT, so a wrong point reports each coordinate that is off and the test goes on.
void expectPoint(const Point3& p, double x, double y, double z, double tolerance = 1e-4)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
    EXPECT_NEAR(p.z, z, tolerance);
}

} // namespace

// The fixture has already called InitializeScene(1), so the first checkTree sees that build and
// the last one sees a rebuild.
TEST_F(ViewSceneTest, TreeIsBuiltOnceAndRebuiltUnderModelOnTheSecondInitialization)
{
    // The list is compared as a whole, so a missing, added or moved child of "?Model" fails.
    const std::vector<std::string> kinds{"composites", "blocks",   "envelopes", "figures",  "cones",
                                         "surfaces",   "dxf_tree", "polygon",   "Ellipsoid", "cuttingplanes"};
    auto checkTree = [&] {
        EXPECT_EQ(scene().childNames("?Model"), kinds);
        const std::pair<std::int32_t, const char*> keys[] = {
            {view().compositesSegmentKey, "?Model/composites"}, {view().blocksSegmentKey, "?Model/blocks"},
            {view().envelopesSegmentKey, "?Model/envelopes"},   {view().surfacesSegmentKey, "?Model/surfaces"},
            {view().polygonSegmentKey, "?Model/polygon"},       {view().figuresSegmentKey, "?Model/figures"},
            {view().dxfTreeSegmentKey, "?Model/dxf_tree"},      {view().conesSegmentKey, "?Model/cones"},
            {view().cuttingPlanesKey, "?Model/cuttingplanes"}};
        for (const auto& [key, path] : keys) {
            // findSegment gives 0 for a path that does not exist, so without this check a missing
            // segment and an unset key would pass as equal.
            EXPECT_NE(key, 0) << path;
            EXPECT_EQ(scene().findSegment(path), key) << path;
        }
        // The number in a bin's segment name is also its index in the key arrays, for blocks and
        // composites alike.
        for (int b : {0, 24, 25}) {
            EXPECT_EQ(scene().findSegment("?Model/blocks/bin" + std::to_string(b)),
                      view().blockBinKeys[static_cast<std::size_t>(b)]);
            EXPECT_EQ(scene().findSegment("?Model/composites/bin" + std::to_string(b)),
                      view().compositeBinKeys[static_cast<std::size_t>(b)]);
        }
        EXPECT_EQ(scene().expandAlias("?Univers"), "/univers");
        const scene::Camera camera = scene().cameraOf("?Picture");
        EXPECT_EQ(camera.position, (Point3{0, 0, 100}));
        EXPECT_EQ(camera.projection, scene::Projection::Orthographic);
        const scene::DrawEntry* blocks = entry("?Model/blocks");
        ASSERT_NE(blocks, nullptr);
        EXPECT_FALSE(blocks->attributes.visible(scene::GeometryClass::Faces));
        EXPECT_TRUE(blocks->attributes.visible(scene::GeometryClass::Edges));
        EXPECT_EQ(blocks->attributes.markerSymbol, scene::MarkerSymbol::BoxedStar);
    };
    checkTree();
    EXPECT_EQ(view().sceneInitialised, 1);

    // A segment added by hand, which the rebuild must remove: its path gives 0 afterwards.
    scene().openSegment("?Model/figures/fig0");
    scene().insertMarker({1, 2, 3});
    scene().closeSegment();
    // The rebuild gives the segment a new key, so a key copied before InitializeScene must be read
    // again after it.
    const std::int32_t oldBlocks = view().blocksSegmentKey;
    // The flag outlives the rebuild and decides whether the new segment shows its edges. It goes
    // back to 1 below because checkTree expects visible edges.
    view().blocksVisible = 0;
    view().InitializeScene(1);
    EXPECT_EQ(view().sceneInitialised, 1);
    EXPECT_EQ(scene().findSegment("?Model/figures/fig0"), 0);
    EXPECT_NE(view().blocksSegmentKey, oldBlocks);
    EXPECT_FALSE(visible("?Model/blocks", scene::GeometryClass::Edges));
    view().blocksVisible = 1;
    view().InitializeScene(1);
    checkTree();
}

TEST_F(ViewSceneTest, ASceneResetAtExitIsBuiltAgainUnderThePicture)
{
    // The application's exit resets the scene but not these settings; the
    // next set-up must still build the model where the picture draws it.
    ResetTheScene();
    scene().setWindowPixels(800, 600);
    // The flag still says 1 although the scene was reset, so it alone does not tell whether the
    // tree exists.
    ASSERT_EQ(view().sceneInitialised, 1);
    view().InitializeScene(1);
    EXPECT_EQ(view().sceneInitialised, 1);
    EXPECT_EQ(scene().expandAlias("?Model"), "/univers/model/objects");
    for (int b : {0, 2, 25}) {
        const auto bin = static_cast<std::size_t>(b);
        EXPECT_EQ(scene().findSegment("?Model/blocks/bin" + std::to_string(b)), view().blockBinKeys[bin]);
        // Finding a segment by its path does not show that it is drawn, so the bins are also
        // looked up among the drawn entries.
        EXPECT_NE(entry(view().blockBinKeys[bin]), nullptr) << "block bin " << b << " outside the picture";
        EXPECT_NE(entry(view().compositeBinKeys[bin]), nullptr) << "composite bin " << b << " outside the picture";
    }
}

TEST_F(ViewSceneTest, ResetTouchesTheSceneOnlyOnceItExists)
{
    // Before the scene exists: only the flags.
    scene().reset();
    ViewSettings fresh;
    fresh.blocksVisible = 0;
    fresh.binVisibility[3][7] = 0;
    // Taken before Reset, to show that on settings without a built scene it changes neither the
    // root's children nor the camera.
    const auto rootBefore = scene().childNames("/");
    const scene::Camera cameraBefore = scene().cameraOf("?Picture");
    fresh.Reset();
    EXPECT_EQ(fresh.blocksVisible, 1);
    EXPECT_EQ(fresh.binVisibility[3][7], 1);
    EXPECT_EQ(scene().childNames("/"), rootBefore);
    EXPECT_EQ(scene().cameraOf("?Picture"), cameraBefore);

    // With a scene: the camera's start and an empty "?Model".
    view().sceneInitialised = 0;
    // The shared settings still carried the fixture's flag although the scene was emptied above.
    // With the flag cleared, this call builds the scene from the start.
    view().InitializeScene(1);
    view().axisIconVisible = 0;
    view().Reset();
    const scene::Camera camera = scene().cameraOf("?Picture");
    // This start differs from the camera InitializeScene sets, which stands at (0, 0, 100).
    EXPECT_EQ(camera.position, (Point3{0, 0, 0}));
    EXPECT_EQ(camera.target, (Point3{0, 0, 1}));
    EXPECT_EQ(camera.fieldWidth, 10.0);
    // The segments are gone while their keys keep their values, so after Reset a non-zero key is
    // no proof that its segment exists.
    EXPECT_TRUE(scene().childNames("?Model").empty());
    EXPECT_EQ(view().axisIconVisible, 1);
    EXPECT_NE(view().blocksSegmentKey, 0); // keys stay
}

TEST_F(ViewSceneTest, CameraFollowsTheSectionAndAFieldTooSmallIsReplaced)
{
    CSection& section = theSectionSet().currentSection;
    // Scene coordinates are relative to this origin: the anchor (1000, 2000, 300) becomes (0, 0,
    // 0) and the view centre (1010, 2000, 300) becomes (10, 0, 0).
    theProjectSettings().m_ptOrigin = {1000.0, 2000.0, 300.0};
    // Azimuth turns from +Y towards +X and a negative dip looks down, so the direction is (sin az
    // cos dip, cos az cos dip, sin dip). For 180 and -45 that gives (0, -0.707, -0.707). If either
    // field size is too small or negative, both are replaced by 100.
    struct Case {
        float azimuth, dip, width, height;
        Point3 direction, up;
        double fieldWidth, fieldHeight;
    } cases[] = {
        {0, -90, 80, 60, {0, 0, -1}, {0, 1, 0}, 80, 60},
        {90, 0, 80, 60, {1, 0, 0}, {0, 0, 1}, 80, 60},
        {0, 0, 0.0005f, 60, {0, 1, 0}, {0, 0, 1}, 100, 100},
        {180, -45, 50, -1, {0, -std::sqrt(0.5), -std::sqrt(0.5)}, {0, -std::sqrt(0.5), std::sqrt(0.5)}, 100, 100},
    };
    for (const Case& c : cases) {
        section.azimuth = c.azimuth;
        section.dip = c.dip;
        section.viewWidth = c.width;
        section.viewHeight = c.height;
        section.anchorX = 1000.0f;
        section.anchorY = 2000.0f;
        section.anchorZ = 300.0f;
        section.viewCentreX = 1010.0f;
        section.viewCentreY = 2000.0f;
        section.viewCentreZ = 300.0f;
        // Called once for each case, and the light count after the loop shows that repeated calls
        // do not pile up lights.
        view().ApplySectionView();
        const scene::Camera camera = scene().cameraOf("?Picture");
        const Point3& n = c.direction;
        // The view centre on the section plane, minus the local origin.
        const Point3 centre{10, 0, 0};
        // Drops the centre onto the plane through the anchor, which is the local origin here.
        // Looking along +X, n * centre is 10 and the target becomes (0, 0, 0); looking straight
        // down it is 0 and the target stays (10, 0, 0).
        const Point3 target = centre - n * scene::dot(n, centre);
        expectPoint(camera.target, target.x, target.y, target.z);
        // The camera stands five field heights back from the target, using the height after
        // replacement: 5 * 60 = 300, or 5 * 100 = 500 where the default takes over.
        const Point3 position = target - n * (5.0 * c.fieldHeight);
        expectPoint(camera.position, position.x, position.y, position.z, 1e-3);
        expectPoint(camera.up, c.up.x, c.up.y, c.up.z, 1e-6);
        EXPECT_EQ(camera.fieldWidth, c.fieldWidth) << c.azimuth << " " << c.dip;
        EXPECT_EQ(camera.fieldHeight, c.fieldHeight);
        EXPECT_EQ(section.viewWidth, c.width); // the section keeps its own
    }
    // One light, white.
    EXPECT_EQ(scene().collectDrawList().lights.size(), 1u);
}

TEST_F(ViewSceneTest, CorridorGivesTheSlabOfTheSectionBySideAndBenchDirection)
{
    CSection& section = theSectionSet().currentSection;
    section.dip = -90.0f; // plan: the line of sight is -Z
    // With one side zero, the other is split evenly: 0 and 40 give 20 each way. With both set, 10
    // and 40 reach 40 behind and 10 in front, and a negative bench height swaps the two. Two zeros
    // give no planes.
    struct Case {
        float minus, plus;
        double benchHeight;
        int planes;
        double behind, inFront; // distances along the line of sight
    } cases[] = {
        {0, 40, 10, 2, 20, 20}, {40, 0, 10, 2, 20, 20},   {10, 40, 10, 2, 40, 10},
        {10, 40, -10, 2, 10, 40}, {0, 0, 10, 0, 0, 0},
    };
    ProcessBlockModelGuard model;
    for (const Case& c : cases) {
        section.corridorMinus = c.minus;
        section.corridorPlus = c.plus;
        theBlockModel().blockSizeZ = c.benchHeight;
        view().ApplySectionView();
        const auto planes = scene().collectDrawList().cuttingPlanes;
        // The exact count also shows that the planes of the case before were replaced and not
        // added to.
        ASSERT_EQ(static_cast<int>(planes.size()), c.planes) << c.minus << " " << c.plus;
        // A key of 0 stands for no plane. The last case follows four with planes, so it checks
        // that old keys are cleared.
        EXPECT_EQ(view().farPlaneKey != 0, c.planes > 0);
        EXPECT_EQ(view().nearPlaneKey != 0, c.planes > 0);
        if (c.planes == 0)
            continue;
        // Where each plane meets the line of sight through the target (0, 0, 0),
        // and which side it cuts away.
        const Point3 n{0, 0, -1};
        for (const auto& p : planes) {
            // Solves p0*x + p1*y + p2*z + p3 = 0 for the point n * along. A plane (0, 0, -1, -40)
            // meets the sight line at 40 / 1 = 40, behind the section; (0, 0, 1, -10) meets it at
            // 10 / -1 = -10, in front.
            const double along = -p[3] / (p[0] * n.x + p[1] * n.y + p[2] * n.z);
            const Point3 normal{p[0], p[1], p[2]};
            if (scene::dot(normal, n) > 0) // cuts what lies behind
                EXPECT_NEAR(along, c.behind, 1e-4);
            else
                EXPECT_NEAR(along, -c.inFront, 1e-4);
        }
    }
}

TEST_F(ViewSceneTest, ZoomPanAndFitChangeOnlyTheFieldAndTheCentre)
{
    CSection& section = theSectionSet().currentSection;
    section.dip = -90.0f;
    view().UpdateView();
    const scene::Camera before = scene().cameraOf("?Picture");
    // A factor of zero is ignored: camera and section keep their values.
    view().ZoomByFactor(0.0);
    EXPECT_EQ(scene().cameraOf("?Picture"), before);
    EXPECT_EQ(section.viewWidth, 100.0f);
    // Minus two halves the field from 100 to 50, so the sign neither mirrors the view nor makes
    // the field negative.
    view().ZoomByFactor(-2.0);
    EXPECT_EQ(section.viewWidth, 50.0f);
    EXPECT_EQ(scene().cameraOf("?Picture").fieldHeight, 50.0);

    // A flat model: every corner at one elevation.
    CProjectSettings& ps = theProjectSettings();
    // The extents are 200 x 100. The fit adds a twentieth, giving 210 x 105, and centres on the
    // midpoint (1100, 2050).
    ps.m_ptMin = {1000.0, 2000.0, 50.0};
    ps.m_ptMax = {1200.0, 2100.0, 50.0};
    ps.m_ptOrigin = {1100.0, 2050.0, 50.0};
    section.anchorX = 1100.0f;
    section.anchorY = 2050.0f;
    section.anchorZ = 50.0f;
    view().ApplySectionView();
    view().FitViewToProjectExtents();
    EXPECT_NEAR(section.viewWidth, 210.0, 1e-3);
    EXPECT_NEAR(section.viewHeight, 105.0, 1e-3);
    EXPECT_NEAR(section.viewCentreX, 1100.0, 1e-3);
    EXPECT_NEAR(section.viewCentreY, 2050.0, 1e-3);
    // Fitting moves the view centre only; moving the anchor would shift the section plane itself.
    EXPECT_EQ(section.anchorX, 1100.0f);

    // The zoom box: the window is 800 x 600, the field 210 x 105 widened to
    // 210 x 157.5; the box's right half is 105 wide.
    view().ZoomToWindowRect(400, 150, 800, 450);
    // The box covers half the window each way, so the field halves from 210 x 157.5. Its middle,
    // pixel 600, lies 200 pixels right of the window's, and 200 * 210 / 800 = 52.5 takes the
    // centre from 1100 to 1152.5. Vertically the middle is unchanged.
    EXPECT_NEAR(section.viewWidth, 105.0, 1e-3);
    EXPECT_NEAR(section.viewHeight, 78.75, 1e-3);
    EXPECT_NEAR(section.viewCentreX, 1152.5, 1e-3);
    EXPECT_NEAR(section.viewCentreY, 2050.0, 1e-3);
    view().UpdateView();
    // Dragging 80 of the window's 800 pixels (105 units) to the right moves
    // the centre left by 10.5.
    view().PanByWindowPoints(400, 300, 480, 300);
    EXPECT_NEAR(section.viewCentreX, 1152.5 - 10.5, 1e-3);
}

TEST_F(ViewSceneTest, AxisIconSitsInTheLowerRightCornerInFrontOfTheSection)
{
    theSectionSet().currentSection.dip = -90.0f;
    view().UpdateView();
    EXPECT_EQ(scene().childNames("?Univers/3DBox"), (std::vector<std::string>{"x", "y", "z"}));
    Point3 corner;
    scene().computeCoordinates("?Picture", "world",
                               {view().axisIconOrigin[0], view().axisIconOrigin[1], view().axisIconOrigin[2]},
                               "outer pixels", corner);
    // The corner lies at nine tenths of the width of 800 and at 95 hundredths of the height of
    // 600, with pixels counted downwards.
    EXPECT_NEAR(corner.x, 720.0, 0.01);
    EXPECT_NEAR(corner.y, 570.0, 0.01);
    EXPECT_NEAR(corner.z, -10.0, 1e-4);
    const scene::DrawEntry* icon = entry("?Univers/3DBox/x");
    ASSERT_NE(icon, nullptr);
    // With cutting planes off for the icon, a narrow corridor does not clip it away.
    EXPECT_FALSE(icon->attributes.visible(scene::GeometryClass::CuttingPlanes));
}

TEST_F(ViewSceneTest, SpinMovesNeverPassAnInvalidAngleAndKeepTheEarlierMatrix)
{
    // A plan view looks along -Z, so a move to the right on the screen is a move along +X in the
    // scene.
    theSectionSet().currentSection.dip = -90.0f;
    view().UpdateView();
    const Point3 centre{10, 20, 0};
    scene().openSegment("?Univers/model");
    // An earlier move, there to show that spinning adds to the model's matrix instead of replacing
    // it.
    scene().translate(5, 0, 0);
    scene().closeSegment();

    // A press, then the first move: only the direction is recorded.
    Point3 previous{400, 300, 0};
    // The first argument is input and output: it goes in as the pressed pixel and comes back as a
    // unit direction, which the next call turns from.
    SpinRotate(previous, {401, 300, 0}, centre);
    EXPECT_NEAR(scene::length(previous), 1.0, 1e-9);
    const scene::Matrix4 afterFirst = scene().modellingMatrix("?Univers/model");
    EXPECT_EQ(afterFirst, scene::Matrix4::translation(5, 0, 0));

    // The steps run from one pixel to 500, where x is 900 and outside the 800-pixel window. An
    // angle taken from a value out of range would put NaN into the matrix.
    for (int step : {1, 2, 5, 20, 100, 250, 500}) {
        SpinRotate(previous, {400.0 + step, 300.0 - step / 2, 0}, centre);
        const scene::Matrix4 m = scene().modellingMatrix("?Univers/model");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(m(r, c))) << step;
        // The turn is about the centre and applies before the earlier move.
        const Point3 moved = m.transformPoint(centre);
        // The turn leaves the centre (10, 20, 0) in place and the earlier move then takes it to
        // (15, 20, 0). With the order swapped, the moved point would be turned about the centre
        // and end elsewhere.
        expectPoint(moved, centre.x + 5, centre.y, centre.z, 1e-6);
        const scene::Matrix4 icon = scene().modellingMatrix("?Univers/3DBox");
        EXPECT_TRUE(std::isfinite(icon(0, 0)) && std::isfinite(icon(2, 3))) << step;
    }
    // Finite numbers alone would also pass if nothing had turned, so the matrix must differ from
    // the one before the loop.
    EXPECT_NE(scene().modellingMatrix("?Univers/model"), afterFirst);

    // Translation: the first move after a press only records the point.
    Point3 last{-1, -1, -1};
    SpinTranslate(last, {100, 100, 0}, centre);
    // The point is kept in window units from -1 to 1: pixel 100 of 800 gives 2 * 100 / 800 - 1 =
    // -0.75.
    EXPECT_NEAR(last.x, -0.75, 1e-9);
    // Read after the recording call, so the shift below comes from the second call alone.
    const scene::Matrix4 before = scene().modellingMatrix("?Univers/model");
    EXPECT_EQ(before, scene().modellingMatrix("?Univers/model"));
    SpinTranslate(last, {180, 100, 0}, centre);
    const scene::Matrix4 after = scene().modellingMatrix("?Univers/model");
    // 80 pixels of a 133.3-unit wide window of 800 pixels.
    const Point3 shift = after.transformPoint(centre) - before.transformPoint(centre);
    // The field of 100 is widened by 4/3 to fit the window, so 80 of 800 pixels are 13.33 units.
    expectPoint(shift, 80.0 * 100.0 * 4.0 / 3.0 / 800.0, 0, 0, 1e-3);

    // Scaling about the centre keeps the centre.
    SpinScale(1.0f, centre);
    // The scale goes onto "?Model", while the turns and shifts above went onto "?Univers/model".
    expectPoint(scene().modellingMatrix("?Model").transformPoint(centre), centre.x, centre.y, centre.z, 1e-5);
    // An amount of 1.0 enlarges by a tenth.
    EXPECT_NEAR(scene().modellingMatrix("?Model")(0, 0), 1.1f, 1e-6);
}

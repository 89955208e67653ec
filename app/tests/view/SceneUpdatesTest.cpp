// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "exchange/DxfSet.h"
#include "model/ModelSources.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "project/CColorTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using scene::GeometryClass;
using scene::ItemKind;
using scene::LightingInterpolation;

namespace {

// A 3 x 3 x 3 model of 10 x 10 x 5 blocks with Cu = n % 4; table 0 bins
// Cu 1.5 to 2.5 in bin 4 and 2.5 to 3.5 in bin 9.
class SceneBlocksTest : public ViewSceneTest {
protected:
    // The base fixture is set up first, then the block model and colour table that block() and
    // expectedBin() rely on. A failed grid setup is fatal here, so no test body runs on a
    // half-built model.
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        InstallModelSources();
        defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {}, {}});
        // The last index on each axis is 2, giving 3 blocks an axis and 27 in all. The first block
        // centre is (100, 200, 300) and the last is (120, 220, 310).
        ASSERT_TRUE(model.SetUpGrid(10, 10, 5, 100, 200, 300, 0, 0, 0, 2, 2, 2));
        CColorTable& colours = theColorTable();
        std::strcpy(colours.Bin(0, 4).m_szVariable, "Cu");
        colours.Bin(0, 4).m_dLow = 1.5;
        colours.Bin(0, 4).m_dHigh = 2.5;
        std::strcpy(colours.Bin(0, 9).m_szVariable, "Cu");
        colours.Bin(0, 9).m_dLow = 2.5;
        colours.Bin(0, 9).m_dHigh = 3.5;
        theProjectSettings().m_nColourTable = 0;
        // This is the centre of block 13, index (1, 1, 1): 100 + 10, 200 + 10 and 300 + 5. Scene
        // coordinates are taken from this origin, so that block is drawn around zero.
        theProjectSettings().m_ptOrigin = {110.0, 210.0, 305.0};
    }
    // Builds block n with value n % 4 and the coordinates of its grid cell. The status counts too:
    // a block with status 0 goes unbinned whatever its value.
    Block block(std::int64_t n, std::int32_t status = Block::kEstimated)
    {
        Block b = numberedBlock(model, static_cast<float>(n % 4), status);
        b.blockValues = b.values[0];
        // The number runs along X fastest, then Y, then Z. Number 13 gives ix = 13 % 3 = 1, iy = 4
        // % 3 = 1 and iz = 13 / 9 = 1.
        const std::int32_t ix = static_cast<std::int32_t>(n % 3), iy = static_cast<std::int32_t>(n / 3 % 3),
                           iz = static_cast<std::int32_t>(n / 9);
        model.GetBlockCoordinates(ix, iy, iz, b.x, b.y, b.z);
        return b;
    }
    // Value 2 lies in 1.5 to 2.5 and goes to bin 4, value 3 lies in 2.5 to 3.5 and goes to bin 9.
    // Values 0 and 1 match neither range and end in bin 25, the one for unbinned blocks. It holds
    // only for blocks with a status.
    static int expectedBin(std::int64_t n) { return n % 4 == 2 ? 4 : n % 4 == 3 ? 9 : 25; }

    ProcessBlockModelGuard modelGuard;
    // A reference to the process-wide model, so what SetUp and the tests change is shared state
    // and not a copy.
    BlockModel& model = theBlockModel();
};

// The extent of a list of points on one axis.
float extent(const std::vector<scene::Point3f>& points, int axis)
{
    auto value = [axis](const scene::Point3f& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    // The list must not be empty, since both iterators are dereferenced below.
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [&](const auto& a, const auto& b) { return value(a) < value(b); });
    return value(*high) - value(*low);
}

} // namespace

TEST_F(SceneBlocksTest, ProcessBlocksDrawsEveryBlockOnceInItsBin)
{
    for (std::int64_t n = 0; n < 27; ++n)
        ASSERT_TRUE(model.PutBlock(n, block(n)));
    theProjectSettings().m_bBlocksLoaded = 1;
    view().blockDisplayMode = 2;
    model.ProcessBlocks();
    // The second run must replace the items of the first under the same block numbers.
    model.ProcessBlocks(); // drawn again: still one item a block
    const auto bins = BlockBins();
    // BlockBins() returns a multimap, so a block drawn twice, in one bin or in two, would raise
    // this count. With one entry for each of the 27 numbers below, none is missing or doubled.
    ASSERT_EQ(bins.size(), 27u);
    for (std::int32_t n = 0; n < 27; ++n) {
        ASSERT_EQ(bins.count(n), 1u) << n;
        EXPECT_EQ(bins.find(n)->second, expectedBin(n)) << n;
    }
    // Block 13 is the centre block, at the local origin.
    const SceneItem item = BlockItems().at(13);
    ASSERT_EQ(item.kind, ItemKind::Shell);
    float centre[3] = {};
    // A box has eight corners, so adding an eighth of each gives their mean, which is the box
    // centre.
    for (const scene::Point3f& p : item.points)
        centre[0] += p.x / 8, centre[1] += p.y / 8, centre[2] += p.z / 8;
    // The centre (110, 210, 305) less the project origin of the same value leaves zero on each
    // axis.
    EXPECT_NEAR(centre[0], 0.0f, 1e-4);
    EXPECT_NEAR(centre[1], 0.0f, 1e-4);
    EXPECT_NEAR(centre[2], 0.0f, 1e-4);
}

TEST_F(ViewSceneTest, CompositeMarkersGoToTheirBinUnderTheirIndex)
{
    // The arguments are the bin, the index that becomes the item's user number, and the position.
    view().InsertCompositeMarker(3, 7, 1.0f, 2.0f, 3.0f);
    view().InsertCompositeMarker(3, 7, 4.0f, 5.0f, 6.0f); // drawn again: replaced
    view().InsertCompositeMarker(26, 8, 0.0f, 0.0f, 0.0f); // no such bin
    const auto items = SceneItems(view().compositeBinKeys[3]);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].number, 7);
    // The position must be that of the second call: an insert that kept the first marker would
    // also leave one item.
    EXPECT_EQ(items[0].points.at(0), (scene::Point3f{4.0f, 5.0f, 6.0f}));
    // Flushing takes the items out of the bin's segment, so the marker must be gone afterwards.
    view().FlushSegment(view().compositeBinKeys[3]);
    EXPECT_TRUE(SceneItems(view().compositeBinKeys[3]).empty());
}

TEST_F(SceneBlocksTest, BlockItemsTakeTheirBinNumberAndSize)
{
    // Without status a block is unbinned even where its values fall in a bin.
    view().InsertBlockBox(2, block(2, 0));
    // Value 2 would put block 2 in bin 4, but status 0 sends it to bin 25.
    EXPECT_EQ(BlockBins(), (std::multimap<std::int32_t, int>{{2, 25}}));
    // Drawn twice in one bin: one item under its number.
    view().InsertBlockMarker(6, block(6));
    view().InsertBlockMarker(6, block(6));
    EXPECT_EQ(BlockBins().count(6), 1u);
    // 6 % 4 = 2, and with the default estimated status that value falls in bin 4.
    EXPECT_EQ(BlockBins().find(6)->second, 4);

    // Benches counting downwards: the pictures keep a positive height.
    model.blockSizeZ = -5.0;
    struct Case {
        int mode; // 0 box, else the face plane
        ItemKind kind;
        // A box spans 0.98 of the block: 9.8 of 10 and 4.9 of 5. A face spans the whole block in
        // its own plane and nothing across it, so mode 4 lies flat in Z, 5 in Y and 6 in X.
        float dx, dy, dz;
    } cases[] = {{0, ItemKind::Shell, 9.8f, 9.8f, 4.9f},
                 {4, ItemKind::Polygon, 10, 10, 0},
                 {5, ItemKind::Polygon, 10, 0, 5},
                 {6, ItemKind::Polygon, 0, 10, 5}};
    for (const Case& c : cases) {
        if (c.mode == 0)
            view().InsertBlockBox(11, block(11));
        else
            view().InsertBlockFace(11, block(11), c.mode);
        // Block 11 has value 3 and goes to bin 9 in every case. The map holds one item a number,
        // so each pass reads a single picture of it, and at() throws if none was drawn.
        const SceneItem item = BlockItems().at(11);
        EXPECT_EQ(item.kind, c.kind) << c.mode;
        EXPECT_NEAR(extent(item.points, 0), c.dx, 1e-4) << c.mode;
        EXPECT_NEAR(extent(item.points, 1), c.dy, 1e-4) << c.mode;
        EXPECT_NEAR(extent(item.points, 2), c.dz, 1e-4) << c.mode;
    }
}

TEST_F(ViewSceneTest, BinAndKindVisibilityFollowTheSettings)
{
    // The same flags govern the block bins and the composite bins of that number, as the checks on
    // bin3 below show for both.
    view().binVisibility[0][3] = 0;
    view().binVisibility[0][4] = 2; // only 1 shows
    struct Case {
        int mode;
        // What an unhidden block bin shows in each display mode. Mode 3 leaves the edges alone,
        // while 2 and 5 show faces with edges.
        bool markers, faces, edges;
    } cases[] = {{1, true, false, false}, {2, false, true, true}, {3, false, false, true}, {5, false, true, true}};
    // The scene is not rebuilt between modes, so each pass must also switch off what the mode
    // before it had switched on.
    for (const Case& c : cases) {
        view().blockDisplayMode = c.mode;
        // The setting alone changes nothing in the scene. UpdateVisibility and ApplyBinVisibility
        // have to run after it to carry the mode and the bin flags over to the segments.
        view().UpdateVisibility();
        view().ApplyBinVisibility();
        const std::string bin0 = "?Model/blocks/bin0";
        EXPECT_EQ(visible(bin0, GeometryClass::Markers), c.markers) << c.mode;
        EXPECT_EQ(visible(bin0, GeometryClass::Faces), c.faces) << c.mode;
        EXPECT_EQ(visible(bin0, GeometryClass::Edges), c.edges) << c.mode;
        // A hidden bin must stay hidden in each mode: mode 1 would otherwise bring its markers
        // back, and modes 2 and 5 its faces.
        for (const char* hidden : {"?Model/blocks/bin3", "?Model/blocks/bin4"}) {
            EXPECT_FALSE(visible(hidden, GeometryClass::Markers)) << hidden;
            EXPECT_FALSE(visible(hidden, GeometryClass::Faces)) << hidden;
        }
        EXPECT_FALSE(visible("?Model/composites/bin3", GeometryClass::Markers));
        // Composite markers do not follow the block display mode, so they show even in mode 2,
        // where block markers are off.
        EXPECT_TRUE(visible("?Model/composites/bin0", GeometryClass::Markers));
    }
    view().blocksVisible = 0;
    view().compositesVisible = 0;
    view().axisIconVisible = 0;
    view().UpdateVisibility();
    // Edges are tested because the last mode, 5, shows them. Only the switched-off kind can hide
    // them now.
    EXPECT_FALSE(visible("?Model/blocks/bin0", GeometryClass::Edges));
    EXPECT_FALSE(visible("?Model/composites/bin0", GeometryClass::Markers));
    view().DrawAxisIcon();
    EXPECT_FALSE(visible("?Univers/3DBox/x", GeometryClass::Lines));
}

TEST_F(ViewSceneTest, SelectabilityOfTheKindsIsSwitchedTogether)
{
    view().blocksSelectable = 1;
    view().ApplySelectability();
    // Reads the attributes after inheritance, and also gives false when the key is not drawn at
    // all.
    auto selectable = [this](std::int32_t key) {
        const scene::DrawEntry* e = entry(key);
        return e && e->attributes.selectable(GeometryClass::Markers);
    };
    EXPECT_TRUE(selectable(view().blocksSegmentKey));
    EXPECT_FALSE(selectable(view().compositesSegmentKey));
    // This switches selection off in the scene but leaves blocksSelectable at 1, which is why
    // ApplySelectability can bring it back below without the flag being set again.
    view().DisableSelection();
    EXPECT_FALSE(selectable(view().blocksSegmentKey));
    view().ApplySelectability();
    EXPECT_TRUE(selectable(view().blocksSegmentKey));
}

TEST_F(ViewSceneTest, EachKindIsStyledByItsRenderingModeColourAndTransparency)
{
    struct Expect {
        bool faces, lines, lights;
    };
    // Per group (envelopes, figures and cones, surfaces and DXF) and mode.
    const Expect table[3][3] = {{{false, true, false}, {true, true, false}, {true, true, true}},
                                {{false, true, false}, {true, false, false}, {true, false, true}},
                                {{false, true, false}, {true, false, false}, {true, false, true}}};
    // Indexed by the full mode, unlike the table: modes 2, 3 and 4 show the same things and differ
    // only in how light is interpolated.
    const LightingInterpolation lighting[5] = {LightingInterpolation::None, LightingInterpolation::None,
                                               LightingInterpolation::None, LightingInterpolation::Gouraud,
                                               LightingInterpolation::Phong};
    theEnvelopeSet().envelopes.resize(1);
    theFigureSet().figures.resize(1);
    // The test creates the figure's segment itself and records its key, which UpdateFigureSegments
    // needs to find it.
    view().figureKeys = {scene().createSegment("?Model/figures/fig0")};
    theConeSet().cones.resize(1);
    // Three levels let the test style level2 and later check that each level got its own segment.
    theConeSet().cones[0].levels.resize(3);
    theSurfaceSet().surfaces.resize(1);
    DxfSet dxfBefore = theDxfSet();
    theDxfSet().objects.resize(1);
    struct Kind {
        const char* segment;
        int group;
        bool transmits;
        // The setter writes only to the object. The scene follows once the update function has
        // run, so each step below calls them in that order.
        std::function<void(int mode, int visible, float transparency)> set;
        std::function<void()> update;
    } kinds[] = {
        {"?Model/envelopes/env0", 0, true,
         [](int m, int v, float t) {
             Envelope& e = theEnvelopeSet().envelopes[0];
             e.renderMode = m, e.visible = v, e.transparency = t, e.red = 255, e.green = 51, e.blue = 0;
         },
         [] { view().UpdateEnvelopeSegments(); }},
        {"?Model/figures/fig0", 1, false,
         [](int m, int v, float) {
             // Figures take no transparency, so the value passed in is dropped and the face
             // transmission is expected to stay 0.
             Figure& f = theFigureSet().figures[0];
             f.renderMode = m, f.visible = v, f.red = 255, f.green = 51, f.blue = 0;
         },
         [] { view().UpdateFigureSegments(); }},
        {"?Model/cones/cone1/level2", 1, false,
         [](int m, int v, float) {
             FigureCone& c = theConeSet().cones[0];
             // The colour is packed with red in the low byte: 0xFF is 255, 0x33 is 51 and the top
             // byte 0. That is the same colour the other kinds set by component.
             c.renderMode = m, c.visible = v, c.colour = 0x0033FF;
         },
         [] { view().UpdateConeSegments(); }},
        {"?Model/surfaces/surface0", 2, true,
         [](int m, int v, float t) {
             SurfaceStd& s = theSurfaceSet().surfaces[0];
             s.renderMode = m, s.visible = v, s.transparency = t, s.red = 255, s.green = 51, s.blue = 0;
         },
         [] { view().UpdateSurfaceSegments(); }},
        {"?Model/dxf_tree/dxf0", 2, true,
         [](int m, int v, float t) {
             DxfObject& d = theDxfSet().objects[0];
             d.renderMode = m, d.visible = v, d.transparency = t, d.red = 255, d.green = 51, d.blue = 0;
         },
         [] { view().UpdateDxfSegments(); }},
    };
    for (Kind& k : kinds) {
        for (int mode = 0; mode < 5; ++mode) {
            k.set(mode, 1, 0.0f);
            k.update();
            const scene::DrawEntry* e = entry(k.segment);
            ASSERT_NE(e, nullptr) << k.segment;
            // Modes 2, 3 and 4 share the last column, hence the cap at 2.
            const Expect& x = table[k.group][std::min(mode, 2)];
            EXPECT_EQ(e->attributes.visible(GeometryClass::Faces), x.faces) << k.segment << " " << mode;
            EXPECT_EQ(e->attributes.visible(GeometryClass::Lines), x.lines) << k.segment << " " << mode;
            EXPECT_EQ(e->attributes.lit(), x.lights) << k.segment << " " << mode;
            EXPECT_EQ(e->attributes.lightingInterpolation, lighting[mode]) << k.segment << " " << mode;
            EXPECT_EQ(e->attributes.faceTransmission, 0.0f) << k.segment; // transparency 0: none set
            const scene::Colour faces = e->attributes.colourOf(scene::ColourTarget::Faces);
            EXPECT_NEAR(faces.r, 1.0f, 1e-6);
            // 51 / 255 = 0.2.
            EXPECT_NEAR(faces.g, 0.2f, 1e-6);
        }
        // An unknown mode leaves what the segment had.
        k.set(7, 1, 0.0f);
        k.update();
        // The loop ended in mode 4, so the last column and Phong must still hold after the update
        // with mode 7.
        EXPECT_EQ(entry(k.segment)->attributes.visible(GeometryClass::Faces), table[k.group][2].faces);
        EXPECT_EQ(entry(k.segment)->attributes.lightingInterpolation, LightingInterpolation::Phong);
        // Half seen through where the kind has a transparency.
        k.set(3, 1, 0.5f);
        k.update();
        // Kinds without a transparency keep 0 although the same 0.5 was passed to their setter.
        EXPECT_EQ(entry(k.segment)->attributes.faceTransmission, k.transmits ? 0.5f : 0.0f) << k.segment;
        // Hidden by its own flag.
        k.set(3, 0, 0.0f);
        k.update();
        // Mode 3 would show faces for each of these kinds, so it is the object's own flag that
        // hides them.
        EXPECT_FALSE(entry(k.segment)->attributes.visible(GeometryClass::Faces)) << k.segment;
        EXPECT_FALSE(entry(k.segment)->attributes.visible(GeometryClass::Lines)) << k.segment;
    }
    // Every level of the first cone, numbered from 1.
    EXPECT_EQ(scene().childNames("?Model/cones/cone1"), (std::vector<std::string>{"level0", "level1", "level2"}));
    // A kind hidden hides its objects.
    kinds[0].set(3, 1, 0.0f);
    // The envelope's own flag was just set back to 1, so only the flag of the whole kind can hide
    // it here.
    view().envelopesVisible = 0;
    view().UpdateEnvelopeSegments();
    EXPECT_FALSE(visible("?Model/envelopes/env0", GeometryClass::Faces));
    // The DXF set is process-wide, so the copy taken before the test is put back.
    theDxfSet() = dxfBefore;
}

TEST_F(ViewSceneTest, EllipsoidIsABlueHullScaledTurnedAndPlaced)
{
    // Showing it twice must leave one hull, so the second call has to replace the first.
    for (int pass = 0; pass < 2; ++pass)
        view().ShowEllipsoid(100, 50, 20, 0, 0, 0, 10, 20, 30);
    const auto shells = SceneItems(scene().findSegment("?Model/Ellipsoid"));
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].kind, ItemKind::Shell);
    const scene::DrawEntry* e = entry("?Model/Ellipsoid");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->attributes.colourOf(scene::ColourTarget::Faces), (scene::Colour{0, 0, 1}));
    EXPECT_TRUE(e->attributes.visible(GeometryClass::Faces));
    // Azimuth 0 turns the major axis north.
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (const scene::Point3f& p : shells[0].points) {
        // The hull's points are stored before scaling, turning and placing. Only after the
        // segment's transform can they be compared with the requested axes and centre.
        const scene::Point3 w = e->toWorld.transformPoint(scene::toPoint3(p));
        const double v[3] = {w.x, w.y, w.z};
        for (int a = 0; a < 3; ++a)
            low[a] = std::min(low[a], v[a]), high[a] = std::max(high[a], v[a]);
    }
    // The half axes 100, 50 and 20 give lengths of 200, 100 and 40, with the longest along Y. The
    // tolerances are about one percent because a hull of flat faces can fall a little short of the
    // true ellipsoid.
    EXPECT_NEAR(high[1] - low[1], 200.0, 2.0);
    EXPECT_NEAR(high[0] - low[0], 100.0, 1.0);
    EXPECT_NEAR(high[2] - low[2], 40.0, 0.5);
    // The middle of the extremes is used, not the mean of the points, which would depend on how
    // they are spread over the hull.
    EXPECT_NEAR((high[0] + low[0]) / 2, 10.0, 0.5);
    EXPECT_NEAR((high[1] + low[1]) / 2, 20.0, 0.5);
    EXPECT_NEAR((high[2] + low[2]) / 2, 30.0, 0.5);
}

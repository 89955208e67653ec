// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "view/GeoEnvelopesSetDisplayPeer.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "../../../domain/tests/envelopes/TestFacesEnvelopes.h"

using scene::GeometryClass;
using scene::ItemKind;

namespace {

// A faces envelope whose block-limit faces are the unit cube.
class LimitFaces : public GeoFacesEnvelope {
public:
    GeoFacesEnvelope* getBlockLimitsEnvelope(GeoBlocksGrid, GeoL3d*) override
    {
        auto* limits = new GeoFacesEnvelope;
        addCube(*limits, 0, 0, 0);
        return limits;
    }
};

// A set holding the cube [2, 5]^3 as "cube" and a faces envelope without
// points as "empty", over a grid of unit blocks covering [0, 10]^3.
class DisplayPeerTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        auto* cube = new LimitFaces;
        addCube(*cube, 2, 2, 2, 3);
        std::string name = "cube";
        set.add(cube, "", &name, "", "", "");
        name = "empty";
        set.add(new GeoFacesEnvelope, "", &name, "", "", "");
        grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 10, 10, 10);
    }
    void repaint(bool visible = true, double originX = 0.0)
    {
        GeoEnvelopesSetDisplayPeer peer(&set);
        peer.setGrid(grid);
        peer.setModelOrigin(originX, 0, 0);
        peer.setVisibility(visible);
        peer.repaint();
    }
    std::int32_t key(const std::string& name) { return scene().findSegment("?Model/GeoEnvelopesSet/" + name); }
    const scene::DrawEntry* drawn(const std::string& name) { return entry(key(name)); }

    GeoEnvelopesSet set;
    GeoBlocksGrid grid;
};

} // namespace

TEST_F(DisplayPeerTest, EachDisplayKindDrawsItsView)
{
    struct Case {
        int kind;
        std::size_t items;
        ItemKind itemKind;
        bool faces, lines;
    } cases[] = {
        {0, 0, ItemKind::Marker, true, true},  {1, 27, ItemKind::Marker, true, true},
        {2, 1, ItemKind::Shell, true, false},  {3, 1, ItemKind::Shell, true, false},
        {4, 0, ItemKind::Marker, true, false}, {5, 0, ItemKind::Marker, false, true},
        {9, 0, ItemKind::Marker, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(set.setDisplay("cube", 255, 0, 51, c.kind, 3, 0));
        repaint();
        const auto items = SceneItems(key("cube"));
        ASSERT_EQ(items.size(), c.items) << c.kind;
        if (!items.empty())
            EXPECT_EQ(items[0].kind, c.itemKind) << c.kind;
        const scene::DrawEntry* e = drawn("cube");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->attributes.visible(GeometryClass::Faces), c.faces) << c.kind;
        EXPECT_EQ(e->attributes.visible(GeometryClass::Lines), c.lines) << c.kind;
        EXPECT_EQ(e->attributes.colourOf(scene::ColourTarget::Faces), (scene::Colour{1.0f, 0.0f, 0.2f})) << c.kind;
    }
    // The solid is the cube, its points moved by the model origin.
    ASSERT_TRUE(set.setDisplay("cube", 255, 0, 51, 3, 3, 0));
    repaint(true, 2.0);
    const auto shell = SceneItems(key("cube"));
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].points.size(), 8u);
    float lowest = 1e9f;
    for (const scene::Point3f& p : shell[0].points)
        lowest = std::min(lowest, p.x);
    EXPECT_EQ(lowest, 0.0f);
    // An envelope without points draws nothing; each repaint starts afresh.
    EXPECT_TRUE(SceneItems(key("empty")).empty());
    ASSERT_TRUE(set.remove("empty", false));
    repaint();
    EXPECT_EQ(key("empty"), 0);
}

TEST_F(DisplayPeerTest, RenderingModeTransparencyAndVisibilityOfThePeer)
{
    struct Case {
        int mode;
        bool faces, edges, lights;
        scene::LightingInterpolation lighting;
    } cases[] = {
        {0, false, true, false, scene::LightingInterpolation::None},
        {1, true, true, false, scene::LightingInterpolation::None},
        {2, true, true, true, scene::LightingInterpolation::None},
        {3, true, false, true, scene::LightingInterpolation::Gouraud},
        {4, true, false, true, scene::LightingInterpolation::Phong},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(set.setDisplay("cube", 0, 0, 0, 3, c.mode, 50));
        repaint();
        const scene::DrawEntry* e = drawn("cube");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->attributes.visible(GeometryClass::Faces), c.faces) << c.mode;
        EXPECT_EQ(e->attributes.visible(GeometryClass::Edges), c.edges) << c.mode;
        EXPECT_EQ(e->attributes.lit(), c.lights) << c.mode;
        EXPECT_EQ(e->attributes.lightingInterpolation, c.lighting) << c.mode;
        EXPECT_EQ(e->attributes.faceTransmission, 0.5f) << c.mode;
    }
    // A hidden peer draws solids and outlines hidden.
    for (int kind : {3, 5}) {
        ASSERT_TRUE(set.setDisplay("cube", 0, 0, 0, kind, 3, 0));
        repaint(false);
        const scene::DrawEntry* e = drawn("cube");
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->attributes.visible(GeometryClass::Faces)) << kind;
        EXPECT_FALSE(e->attributes.visible(GeometryClass::Lines)) << kind;
        EXPECT_EQ(e->attributes.faceTransmission, 0.0f) << kind;
    }
}

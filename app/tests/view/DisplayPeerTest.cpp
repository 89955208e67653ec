// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "view/GeoEnvelopesSetDisplayPeer.h"

#include "shell/EstimatorSheets.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKrigingLegacy.h"

#include "../ModalHelper.h"

#include <filesystem>
#include <limits>

#include <unistd.h>

#include "../../../domain/tests/envelopes/TestEnvelopes.h"
#include "../../../domain/tests/envelopes/TestFacesEnvelopes.h"

using scene::GeometryClass;
using scene::ItemKind;

namespace {

// A faces envelope whose block-limit faces are the unit cube.
class LimitFaces : public GeoFacesEnvelope {
public:
    GeoFacesEnvelope* getBlockLimitsEnvelope(GeoBlocksGrid, GeoL3d*) override
    {
        // The unit cube differs in size and place from the envelope's own cube of side 3, so the
        // two cannot be confused. The grid and the runs passed in play no part.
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
        // The last argument is the side: from corner 2 the cube reaches 5 on each axis.
        addCube(*cube, 2, 2, 2, 3);
        std::string name = "cube";
        set.add(cube, "", &name, "", "", "");
        name = "empty";
        set.add(new GeoFacesEnvelope, "", &name, "", "", "");
        // Block size 1, first centre 0.5 and indexes 1 to 10 on each axis: the last centre is 9.5
        // and the last block ends at 10.
        grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 10, 10, 10);
    }
    void repaint(bool visible = true, double originX = 0.0)
    {
        // A new peer for each call, so that what one repaint leaves for the next is in the set and
        // the scene, not in the peer.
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

// Kind 1 gives 27 markers because the cube holds the block centres 2.5, 3.5 and 4.5 on each axis,
// 3 x 3 x 3. Kinds 0, 4, 5 and 9 draw no items for this envelope, but its segment still exists and
// carries the attributes.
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
        // An assertion that stops the test, as the items are indexed below.
        ASSERT_EQ(items.size(), c.items) << c.kind;
        if (!items.empty()) {
            EXPECT_EQ(items[0].kind, c.itemKind) << c.kind;
        }
        const scene::DrawEntry* e = drawn("cube");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->attributes.visible(GeometryClass::Faces), c.faces) << c.kind;
        EXPECT_EQ(e->attributes.visible(GeometryClass::Lines), c.lines) << c.kind;
        // The components 0 to 255 become fractions: 255 gives 1, and 51 / 255 gives 0.2.
        EXPECT_EQ(e->attributes.colourOf(scene::ColourTarget::Faces), (scene::Colour{1.0f, 0.0f, 0.2f})) << c.kind;
    }
    // The solid is the cube, its points moved by the model origin.
    ASSERT_TRUE(set.setDisplay("cube", 255, 0, 51, 3, 3, 0));
    // The origin is subtracted: the cube's lowest X of 2 less an origin of 2 is the 0 expected
    // below.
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
    // findSegment gives 0 for a name without a segment, so the removed envelope's segment must be
    // gone, not just emptied.
    EXPECT_EQ(key("empty"), 0);
}

// Kind 3 is kept while the mode changes, so the differences in faces, edges and lighting come from
// the mode alone. The transparency is a percentage: 50 becomes a transmission of 0.5.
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
    // A hidden peer draws blocks, solids and outlines hidden.
    for (int kind : {1, 3, 5}) {
        // Mode 3 shows the faces of a solid when the peer is visible, as the table above has it,
        // so hidden faces here are the peer's doing.
        ASSERT_TRUE(set.setDisplay("cube", 0, 0, 0, kind, 3, 0));
        repaint(false);
        const scene::DrawEntry* e = drawn("cube");
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->attributes.visible(GeometryClass::Markers)) << kind;
        EXPECT_FALSE(e->attributes.visible(GeometryClass::Faces)) << kind;
        EXPECT_FALSE(e->attributes.visible(GeometryClass::Lines)) << kind;
        EXPECT_EQ(e->attributes.faceTransmission, 0.0f) << kind;
    }
}

TEST_F(DisplayPeerTest, DigitisedSectionsDrawAsSlabsOrAsTheirOutlines)
{
    // A plan square at z = 5 reaching 1 below and 2 above, drawn with the
    // model origin at x = 1.
    auto* dig = new GeoDigEnvelope;
    // The corners are a flat list of X, Y, Z triples, and the first is not repeated at the end;
    // the drawing has to close the square itself.
    ASSERT_TRUE(dig->addPolygon({2, 2, 5, 4, 2, 5, 4, 4, 5, 2, 4, 5}, 1.0, 2.0));
    std::string name = "sections";
    set.add(dig, "", &name, "", "", "");

    ASSERT_TRUE(set.setDisplay("sections", 0, 255, 0, 4, 1, 0));
    repaint(true, 1.0);
    const auto slab = SceneItems(key("sections"));
    // Two caps, then one wall per edge, the last closing back to the first.
    ASSERT_EQ(slab.size(), 6u);
    for (const SceneItem& i : slab) {
        EXPECT_EQ(i.kind, ItemKind::Polygon);
        EXPECT_EQ(i.points.size(), 4u);
    }
    // The bottom cap lies at 5 - 1 = 4 and the top cap at 5 + 2 = 7.
    for (const scene::Point3f& p : slab[0].points)
        EXPECT_EQ(p.z, 4.0f);
    for (const scene::Point3f& p : slab[1].points)
        EXPECT_EQ(p.z, 7.0f);
    float lowest = 1e9f;
    for (const scene::Point3f& p : slab[0].points)
        lowest = std::min(lowest, p.x);
    // The square's lowest X of 2 less the model origin of 1.
    EXPECT_EQ(lowest, 1.0f);
    // Items 2 to 5 are the walls. Each goes along its edge at the bottom and comes back at the
    // top, so point 2 stands above point 1 and point 3 above point 0.
    for (std::size_t w = 2; w < 6; ++w) {
        const auto& p = slab[w].points;
        EXPECT_EQ(p[0].z, 4.0f);
        EXPECT_EQ(p[1].z, 4.0f);
        EXPECT_EQ(p[2].z, 7.0f);
        EXPECT_EQ(p[3].z, 7.0f);
        EXPECT_EQ(p[1].x, p[2].x);
        EXPECT_EQ(p[0].y, p[3].y);
    }
    // Wall 2 starts at the first corner and wall 4 ends at the fourth. The closing wall joins
    // these two, but starts at the first corner, against the direction of the other walls.
    EXPECT_EQ(slab[5].points[0], slab[2].points[0]); // from the first point to the last
    EXPECT_EQ(slab[5].points[1], slab[4].points[1]);
    const scene::DrawEntry* e = drawn("sections");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->attributes.visible(GeometryClass::Faces));

    ASSERT_TRUE(set.setDisplay("sections", 0, 255, 0, 5, 1, 0));
    repaint();
    const auto outline = SceneItems(key("sections"));
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].kind, ItemKind::Polyline);
    // Four corners and the first again. The outline stays in the plane z = 5; the reach below and
    // above matters to the slab alone.
    ASSERT_EQ(outline[0].points.size(), 5u);
    EXPECT_EQ(outline[0].points.front(), outline[0].points.back());
    EXPECT_EQ(outline[0].points[2].z, 5.0f);
    EXPECT_TRUE(drawn("sections")->attributes.visible(GeometryClass::Lines));
    // A faces envelope of kind 4 or 5 keeps its segment empty.
    for (int kind : {4, 5}) {
        ASSERT_TRUE(set.setDisplay("cube", 0, 0, 0, kind, 1, 0));
        repaint();
        EXPECT_TRUE(SceneItems(key("cube")).empty()) << kind;
    }
}

// The sheet is looked for in the process's current folder, so the test moves to a temporary one.
// The sheets and the folder are global to the process and are put back at the end.
TEST_F(DisplayPeerTest, ShowGridOpensTheKrigingSheetOnTheFileOfTheCurrentFolder)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The process id keeps test processes running side by side out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarrix-peer-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    EstimatorSheets saved = theEstimatorSheets();
    int opened = 0;
    EstimatorSheets::KrigingFlags seen{};
    GeoBlocksGrid seenGrid;
    // Stands in for the sheet and notes what it is given. It captures locals by reference, so it
    // must be replaced before the test returns.
    theEstimatorSheets().kriging = [&](GeoKriging& kriging, const EstimatorSheets::KrigingFlags& flags) {
        ++opened;
        seen = flags;
        seenGrid = kriging.getGrid();
        return true;
    };
    GeoEnvelopesSetDisplayPeer peer(&set);
    peer.setGrid(grid);
    {
        // Nothing has been saved in the new folder yet: the user gets one message and the sheet
        // does not open. The scope ends these answers before the next ones begin.
        BoxAnswers answers({});
        peer.showGrid();
        EXPECT_EQ(opened, 0);
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_TRUE(answers.messages[0].startsWith(QStringLiteral("The kriging parameters could not be read")));
    }
    GeoKrigingLegacy stored;
    stored.setSerialMode(2);
    // A relative name, so the file lands in the folder that showGrid reads from.
    ASSERT_TRUE(stored.saveToFile("params.xml"));
    {
        BoxAnswers answers({});
        peer.showGrid();
        EXPECT_TRUE(answers.messages.isEmpty());
    }
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen, (EstimatorSheets::KrigingFlags{true, false, false, false, false, false}));
    // The sheet's kriging object has the extent of the grid given to the peer.
    EXPECT_EQ(seenGrid.getXMaxGridIndex(), grid.getXMaxGridIndex());
    theEstimatorSheets() = saved;
    // Leave the temporary folder before it is removed, or the process would be left in a folder
    // that no longer exists.
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}

// A blocks envelope read from a file whose grid and run reach the largest
// index: drawn as blocks, only its blocks within the model's grid are drawn.
TEST_F(DisplayPeerTest, BlocksOfAnEnvelopeBeyondTheModelAreClippedToIt)
{
    constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
    GeoBlocksGrid huge;
    // One row of blocks along X, at Y index 3 and Z index 4, from index 1 to the largest 32-bit
    // value; counting one past its end would overflow.
    huge.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 3, 4, kLast, 3, 4);
    GeoL3d runs(huge);
    // The single run fills the whole row.
    TestRunsWriter::add(&runs, 3, 4, {1, kLast});
    std::string name = "long";
    set.add(new GeoBlocksEnvelope(runs), "", &name, "", "", "");
    ASSERT_TRUE(set.setDisplay(name, 255, 0, 0, 1, 0, 0));
    // Drawn in this process: the program's windows cannot be forked into a
    // child under a memory limit (the domain's tests measure that).
    repaint();
    // The row lies inside the model in Y and Z, and the model's X indexes end at 10, so blocks 1
    // to 10 remain.
    EXPECT_EQ(SceneItems(key(name)).size(), 10u);
}

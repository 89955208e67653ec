// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks in their colour-bin segments, the visibility and selectability of
// every kind, and the search ellipsoid.
#include "view/ViewSettings.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "project/CColorTable.h"
#include "project/ColorBin.h"
#include "project/CProjectSettings.h"

#include "scene/Scene.h"
#include "scene/ShellTools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using scene::Point3f;

namespace {

// Box corners by the signs of their offsets, and the six faces.
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                                      {1, 1, -1},   {1, -1, -1}, {1, -1, 1}, {1, 1, 1}};
// Six faces of five numbers each: a count of 4, then four indexes into kCornerSigns. The first, 0
// 1 2 3, is the side where x is -1; the last, 7 6 5 4, is the side where x is +1. Each face runs
// round in the same sense seen from outside, which back-face culling depends on, so a new order
// must keep it.
constexpr std::int32_t kBoxFaces[30] = {4, 0, 1, 2, 3, 4, 0, 3, 4, 5, 4, 2, 7, 4, 3,
                                        4, 1, 6, 7, 2, 4, 6, 1, 0, 5, 4, 7, 6, 5, 4};

bool shown(std::int32_t flag)
{
    // Only 1 counts as shown, as in the stored tables. The flags of whole kinds, such as
    // blocksVisible, are tested for nonzero instead.
    return flag == 1;
}

} // namespace

void ViewSettings::InsertBlockBox(std::int64_t number, const Block& block)
{
    // The plane argument is ignored for boxes and markers; 0 just fills the place.
    InsertBlock(number, block, BlockItem::Box, 0);
}

void ViewSettings::InsertBlockMarker(std::int64_t number, const Block& block)
{
    InsertBlock(number, block, BlockItem::Marker, 0);
}

void ViewSettings::InsertBlockFace(std::int64_t number, const Block& block, int plane)
{
    InsertBlock(number, block, BlockItem::Face, plane);
}

void ViewSettings::InsertBlockItem(std::int64_t number, int bin, double x, double y, double z, std::int32_t mode)
{
    const BlockAt block{number, x, y, z};
    // A single block is passed as a range of one, so both entry points share the choice of shape
    // below.
    InsertBlockItems(bin, &block, &block + 1, mode);
}

void ViewSettings::InsertBlockItems(int bin, const BlockAt* first, const BlockAt* last, std::int32_t mode)
{
    // This test has to come before the one for modes 2 and 3, or mode 3 would draw boxes in this
    // model type too. The 4 selects the horizontal face.
    if (mode == 3 && theProjectSettings().m_nModelType == 1)
        InsertBlocksAt(bin, first, last, BlockItem::Face, 4);
    else if (mode == 2 || mode == 3)
        InsertBlocksAt(bin, first, last, BlockItem::Box, 0);
    else if (mode == 1)
        InsertBlocksAt(bin, first, last, BlockItem::Marker, 0);
    else
        InsertBlocksAt(bin, first, last, BlockItem::Face, mode);
}

void ViewSettings::InsertBlock(std::int64_t number, const Block& block, BlockItem item, int plane)
{
    // Tested here as well as in InsertBlocksAt, so that no bin is worked out for a block that
    // cannot be drawn.
    if (sceneInitialised == 0)
        return;
    const BlockAt at{number, block.x, block.y, block.z};
    InsertBlocksAt(BlockModel::BlockBin(block), &at, &at + 1, item, plane);
}

void ViewSettings::InsertBlocksAt(int bin, const BlockAt* first, const BlockAt* last, BlockItem item, int plane)
{
    // A bin outside 0 to 25 would index past the key array, and an empty range would open a
    // segment for nothing. Both are ignored without a message.
    if (sceneInitialised == 0 || bin < 0 || bin > kBins - 1 || first == last)
        return;
    const BlockModel& model = theBlockModel();
    const CProjectSettings::Point& origin = theProjectSettings().m_ptOrigin;
    scene::Scene& s = theScene();
    // The segment stays open for the whole range, so many blocks of one bin cost one opening.
    // Every insertion, deletion and renumbering below acts within it.
    s.openSegmentByKey(blockBinKeys[static_cast<std::size_t>(bin)]);
    if (item == BlockItem::Box) {
        s.setVisibility("edges=off, markers=off");
        // A closed box hides its rear faces anyway, so they can be skipped. A single face must be
        // seen from both sides; the other branch therefore turns culling off again in a bin that
        // may have held boxes before.
        s.setHeuristics("backplane cull");
    } else {
        s.setHeuristics("no backplane cull, no polygon handedness");
    }
    // Boxes are drawn at 98 % of the block size: a size of 10 gives a half width of 4.9 and a gap
    // of 0.2 between neighbours. std::abs keeps the half height positive when blockSizeZ is
    // negative; otherwise the corners would swap and the faces would turn inwards.
    const float h[3] = {0.49f * static_cast<float>(model.blockSizeX), 0.49f * static_cast<float>(model.blockSizeY),
                        0.49f * static_cast<float>(std::abs(model.blockSizeZ))};
    // Single faces use the full half size, 5 for a block of 10, so neighbouring faces meet without
    // a gap.
    const float hx = 0.5f * static_cast<float>(model.blockSizeX);
    const float hy = 0.5f * static_cast<float>(model.blockSizeY);
    const float hz = 0.5f * static_cast<float>(std::abs(model.blockSizeZ));
    for (const BlockAt* b = first; b != last; ++b) {
        // The origin is subtracted before the value is narrowed to float. Near 5000000 a float
        // moves in steps of 0.5, so 5000000.25 would lose its fraction, while 5000000.25 - 5000000
        // = 0.25 is kept.
        const float cx = static_cast<float>(b->x - origin[0]);
        const float cy = static_cast<float>(b->y - origin[1]);
        const float cz = static_cast<float>(b->z - origin[2]);
        // Scene keys have 32 bits here, so a block number has to fit that range to remain unique.
        const auto userNumber = static_cast<std::int32_t>(b->number);
        // The earlier picture of the block goes first, so that a box of the
        // same shape takes its place on the GPU.
        s.setSystemOptions("no errors");
        // A block drawn for the first time has no earlier item. The missing key is an ordinary
        // case, so error reports are off for this one call and on again right after it.
        s.deleteByKey(userNumber);
        s.setSystemOptions("errors");
        scene::Key key = 0;
        if (item == BlockItem::Box) {
            Point3f corners[8];
            for (int i = 0; i < 8; ++i)
                corners[i] = {cx + kCornerSigns[i][0] * h[0], cy + kCornerSigns[i][1] * h[1],
                              cz + kCornerSigns[i][2] * h[2]};
            key = s.insertShell(corners, kBoxFaces);
        } else if (item == BlockItem::Marker) {
            key = s.insertMarker({cx, cy, cz});
        } else {
            // The face goes through the block's centre: plane 4 keeps z fixed, 5 keeps y and any
            // other value keeps x. For a centre of (100, 200, 50) and a size of 10 each way, plane
            // 4 gives corners from (95, 195, 50) to (105, 205, 50).
            Point3f corners[4];
            if (plane == 4)
                corners[0] = {cx - hx, cy - hy, cz}, corners[1] = {cx + hx, cy - hy, cz},
                corners[2] = {cx + hx, cy + hy, cz}, corners[3] = {cx - hx, cy + hy, cz};
            else if (plane == 5)
                corners[0] = {cx - hx, cy, cz - hz}, corners[1] = {cx + hx, cy, cz - hz},
                corners[2] = {cx + hx, cy, cz + hz}, corners[3] = {cx - hx, cy, cz + hz};
            else
                corners[0] = {cx, cy - hy, cz - hz}, corners[1] = {cx, cy + hy, cz - hz},
                corners[2] = {cx, cy + hy, cz + hz}, corners[3] = {cx, cy - hy, cz + hz};
            key = s.insertPolygon(corners);
        }
        // The item gets the block's number in place of the key it was inserted with, which is what
        // lets the next call find and delete it.
        s.renumberKey(key, userNumber, "local");
    }
    s.closeSegment();
}

void ViewSettings::InsertCompositeMarker(int bin, std::int32_t index, float x, float y, float z)
{
    // The position is already local, so unlike in InsertBlocksAt no origin is subtracted.
    if (sceneInitialised == 0 || bin < 0 || bin >= kBins)
        return;
    scene::Scene& s = theScene();
    s.openSegmentByKey(compositeBinKeys[static_cast<std::size_t>(bin)]);
    s.setSystemOptions("no errors");
    s.deleteByKey(index);
    s.setSystemOptions("errors");
    // The index becomes the marker's key after the old marker with that index was deleted above.
    // In the opposite order the delete would hit the new one.
    s.renumberKey(s.insertMarker({x, y, z}), index, "local");
    s.closeSegment();
}

void ViewSettings::FlushSegment(std::int32_t key)
{
    // Blocks left to draw would come back into an emptied bin.
    if (std::find(blockBinKeys.begin(), blockBinKeys.end(), key) != blockBinKeys.end())
        theBlockModel().DropBlocksLeftToDraw();
    // A key of 0 stands for a segment that has not been built. The drop above does not depend on
    // this test, so waiting blocks are discarded even when there is no scene to empty.
    if (sceneInitialised != 0 && key != 0)
        theScene().flushContentsByKey(key, "geometry");
}

void ViewSettings::SetSegmentSelectability(std::int32_t key, const std::string& options)
{
    if (sceneInitialised == 0 || key == 0)
        return;
    scene::Scene& s = theScene();
    s.openSegmentByKey(key);
    s.setSelectability(options);
    s.closeSegment();
}

void ViewSettings::SetBinColour(int bin, float red, float green, float blue)
{
    if (sceneInitialised == 0 || bin < 0 || bin >= kBins)
        return;
    scene::Scene& s = theScene();
    const std::string rgb = RgbText(red, green, blue);
    // The two kinds need different options: composites are drawn as markers, while blocks can be
    // markers or polygons depending on the display mode.
    s.openSegmentByKey(compositeBinKeys[static_cast<std::size_t>(bin)]);
    s.setColour("Markers = " + rgb);
    s.closeSegment();
    s.openSegmentByKey(blockBinKeys[static_cast<std::size_t>(bin)]);
    s.setColour("markers=polygons= " + rgb);
    s.closeSegment();
}

void ViewSettings::ApplyBinColours()
{
    const CColorTable& table = theColorTable();
    for (int bin = 0; bin < CColorTable::kBinsPerTable; ++bin) {
        const ColorBin& c = table.CurrentBin(bin);
        // The table holds components from 0 to 255 and the scene takes 0 to 1, so 51 becomes 0.2.
        SetBinColour(bin, static_cast<float>(c.m_red) / 255.0f, static_cast<float>(c.m_green) / 255.0f,
                     static_cast<float>(c.m_blue) / 255.0f);
    }
}

void ViewSettings::ApplyBinVisibility()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    const BinFlags& bins = binVisibility[static_cast<std::size_t>(CColorTable::CurrentTable())];
    for (std::size_t b = 0; b < kBins; ++b) {
        // A hidden bin is switched off for both kinds whatever their flags say. A shown bin is
        // switched on only for a kind that is itself visible; for a hidden kind it is left alone,
        // and UpdateVisibility sets it when the kind is shown again.
        if (shown(bins[b])) {
            if (blocksVisible) {
                s.openSegmentByKey(blockBinKeys[b]);
                s.setVisibility(blockDisplayMode == 1   ? "markers=on, polygons=off"
                                : blockDisplayMode == 3 ? "edges=on, faces=off, markers=off"
                                                        : "edges=on, faces=on, markers=off");
                s.closeSegment();
            }
            if (compositesVisible) {
                s.openSegmentByKey(compositeBinKeys[b]);
                s.setVisibility("markers=on");
                s.closeSegment();
            }
        } else {
            s.openSegmentByKey(blockBinKeys[b]);
            s.setVisibility("edges=off, faces=off, polygons=off, markers=off");
            s.closeSegment();
            s.openSegmentByKey(compositeBinKeys[b]);
            s.setVisibility("markers=off");
            s.closeSegment();
        }
    }
}

const char* ViewSettings::BlockVisibility(std::int32_t mode)
{
    return mode == 1   ? "cutting planes=on, markers=on, polygons=off"
           : mode == 3 ? "cutting planes=on, edges=on, faces=off, markers=off"
                       : "cutting planes=on, polygons=on, markers=off";
}

void ViewSettings::UpdateVisibility()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    const BinFlags& bins = binVisibility[static_cast<std::size_t>(CColorTable::CurrentTable())];
    // Hidden bins are skipped, so that showing a whole kind does not bring back bins which
    // ApplyBinVisibility switched off.
    auto eachShownBin = [&](const std::array<std::int32_t, kBins>& keys, const char* options) {
        for (std::size_t b = 0; b < kBins; ++b) {
            if (!shown(bins[b]))
                continue;
            s.openSegmentByKey(keys[b]);
            s.setVisibility(options);
            s.closeSegment();
        }
    };

    const char* blockOptions = BlockVisibility(blockDisplayMode);
    s.openSegmentByKey(blocksSegmentKey);
    s.setVisibility(blocksVisible ? blockOptions : "lines=off, edges=off, faces=off, polygons=off, markers=off");
    s.closeSegment();
    // The bins carry visibility settings of their own, so the shown ones are set in addition to
    // the common blocks segment.
    eachShownBin(blockBinKeys, blocksVisible ? blockOptions : "polygons=off, markers=off");

    s.openSegmentByKey(compositesSegmentKey);
    if (compositesVisible) {
        s.setVisibility("cutting planes=on");
        s.setVisibility("markers=on");
    } else {
        s.setVisibility("markers=off");
    }
    s.closeSegment();
    eachShownBin(compositeBinKeys, compositesVisible ? "cutting planes=on, markers=on" : "markers=off");

    UpdateEnvelopeSegments();
    UpdateSurfaceSegments();
    UpdateFigureSegments();
    UpdateConeSegments();
    UpdateDxfSegments();

    s.openSegment("?Univers/3DBox");
    // Cutting planes are off in both cases, so the section slab does not cut the axis icon.
    s.setVisibility(axisIconVisible ? "cutting planes=off, everything=on" : "cutting planes=off, everything=off");
    s.closeSegment();
    s.bringToFront("?Univers/3DBox");
}

void ViewSettings::ApplySelectability()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    // Pairs each kind's segment with its flag. DisableSelection lists the same six segments; a new
    // kind has to be added to both.
    const std::pair<std::int32_t, std::int32_t> kinds[] = {
        {blocksSegmentKey, blocksSelectable},       {compositesSegmentKey, compositesSelectable},
        {envelopesSegmentKey, envelopesSelectable}, {surfacesSegmentKey, surfacesSelectable},
        {figuresSegmentKey, figuresSelectable},     {conesSegmentKey, conesSelectable}};
    for (const auto& [key, selectable] : kinds) {
        s.openSegmentByKey(key);
        s.setSelectability(selectable ? "everything=!on" : "everything=off");
        s.closeSegment();
    }
}

// The flags are left as they are, so a later ApplySelectability restores what the user had chosen.
void ViewSettings::DisableSelection()
{
    if (sceneInitialised == 0)
        return;
    scene::Scene& s = theScene();
    for (const std::int32_t key : {blocksSegmentKey, compositesSegmentKey, envelopesSegmentKey, surfacesSegmentKey,
                                   figuresSegmentKey, conesSegmentKey}) {
        s.openSegmentByKey(key);
        s.setSelectability("everything=off");
        s.closeSegment();
    }
}

void ViewSettings::ShowEllipsoid(double major, double median, double minor, double azimuth, double dip, double spin,
                                 double cx, double cy, double cz)
{
    if (sceneInitialised == 0)
        return;
    // A unit sphere: the poles, then 12 rings of 24 points.
    std::vector<Point3f> sphere{{0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    // Dividing by 13 puts the 12 rings strictly between the poles, since ring 13 would fall on the
    // lower pole. With 24 points per ring, 15 degrees apart, the sphere has 2 + 12 x 24 = 290
    // points.
    const float ringStep = static_cast<float>(std::numbers::pi / 13.0);
    const float pointStep = static_cast<float>(std::numbers::pi / 12.0);
    for (int k = 1; k <= 12; ++k) {
        const float f = static_cast<float>(k) * ringStep;
        for (int j = 0; j < 24; ++j) {
            const float g = static_cast<float>(j) * pointStep;
            sphere.push_back({std::sin(g) * std::sin(f), std::cos(f), std::cos(g) * std::sin(f)});
        }
    }
    scene::Scene& s = theScene();
    // Emptied first, so that a second call replaces the ellipsoid instead of adding another to it.
    s.flushContents("?Model/Ellipsoid", "everything");
    s.openSegment("?Model/Ellipsoid");
    s.setVisibility("markers=off, faces=on, lines=off, lights=on, cutting planes=on");
    s.setRenderingOptions("lighting=gouraud");
    s.setColour("blue");
    // The points have no faces yet. Every point of a sphere lies on its convex hull, so the hull
    // supplies the surface without a hand-made face list.
    const scene::ShellData hull = scene::computeConvexHull(sphere);
    s.insertShell(hull.points, hull.faces);
    // The order matters: the sphere is stretched along its own axes, then turned, then moved.
    // Scaling after the turn would distort the tilted shape, and moving first would scale and turn
    // the centre too.
    s.scale(major, median, minor);
    // The major radius lies along x before the turn. An azimuth of 90 gives a turn of 0 and leaves
    // it there, while an azimuth of 0 gives a quarter turn.
    s.rotate(spin, -dip, 90.0 - azimuth);
    s.translate(cx, cy, cz);
    s.closeSegment();
    s.updateDisplay();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Figures drawn into the scene: a closed outline and a slab across the
// figure's plane, coloured from the colour table.
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"
#include "objects/PlaneGeometry.h"
#include "objects/SlabFaces.h"

#include "view/ProcessScene.h"
#include "project/RedrawRequests.h"

#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

scene::Point3 local(const DPoint3D& p)
{
    // Single precision first, as the outline is stored in the scene.
    const std::array<double, 3> o = FigureSceneOrigin();
    return {static_cast<double>(static_cast<float>(p.x)) - o[0], static_cast<double>(static_cast<float>(p.y)) - o[1],
            static_cast<double>(static_cast<float>(p.z)) - o[2]};
}

// Draws into the segment the caller has open. The first point is inserted again to close the ring,
// so three points make four insertions. The restarts keep the line from joining ink before or
// after it. The result is the key from the last insertion, or 0 for an empty outline.
scene::Key drawPolyline(scene::Scene& s, const Figure& f)
{
    s.restartInk();
    for (const DPoint3D& p : f.outline)
        s.insertInk(local(p));
    scene::Key key = 0;
    if (!f.outline.empty())
        key = s.insertInk(local(f.outline.front()));
    s.restartInk();
    return key;
}

// The slab of half thickness h around the outline (reversed for cone
// levels); sets the figure's plane. 0 for fewer than three points.
scene::Key drawShell(scene::Scene& s, Figure& f, double h, bool reversed)
{
    const auto n = static_cast<std::int32_t>(f.outline.size());
    if (n < 3)
        return 0;
    const std::array<double, 3> o = FigureSceneOrigin();
    std::vector<FPoint3D> points;
    for (std::int32_t k = 0; k < n; ++k) {
        // Reversed, four points are taken as 3, 2, 1, 0.
        const DPoint3D& p = f.outline[static_cast<std::size_t>(reversed ? n - 1 - k : k)];
        points.push_back({static_cast<float>(p.x - o[0]), static_cast<float>(p.y - o[1]),
                          static_cast<float>(p.z - o[2])});
    }
    double plane[4];
    FPoint3D centre;
    PolygonPlane(points.data(), n, plane, centre);
    const DPoint3D& last = f.outline.back();
    f.plane[0] = RoundToDecimals(plane[0], 4);
    f.plane[1] = RoundToDecimals(plane[1], 4);
    f.plane[2] = RoundToDecimals(plane[2], 4);
    // The offset is worked out anew from the rounded normal and an outline point in full
    // coordinates, since the points given to PolygonPlane had the scene origin taken off. The
    // stored plane thus passes through the last outline point, up to rounding.
    f.plane[3] = -(f.plane[0] * last.x + f.plane[1] * last.y + f.plane[2] * last.z);
    const double nx = h * plane[0], ny = h * plane[1], nz = h * plane[2];
    std::vector<scene::Point3f> shell;
    // All points of one side come first, then the other side in the same order, so outline point k
    // has its partner at k + n. SlabFaceList is given only n, so its indices depend on this order.
    for (const double sign : {1.0, -1.0})
        for (const FPoint3D& p : points)
            shell.push_back({static_cast<float>(p.x + sign * nx), static_cast<float>(p.y + sign * ny),
                             static_cast<float>(p.z + sign * nz)});
    const std::vector<std::int32_t> faces = SlabFaceList(n);
    s.setVisibility("polygons=on, lines=on, lights=on, cutting planes=on");
    s.setRenderingOptions("no lighting");
    return s.insertShell(shell, faces);
}

} // namespace

std::int32_t FigureSet::DrawFigure(const std::string& name)
{
    const std::int32_t i = FindFigure(name);
    if (i < 0) {
        FigurePrompts::Current().Message("Error, invalid figure name in DrawFigure");
        return 0;
    }
    DrawFigureAt(static_cast<std::size_t>(i));
    return 1;
}

void FigureSet::DrawFigureAt(std::size_t i)
{
    Figure& f = figures.at(i);
    scene::Scene& s = theScene();
    std::vector<std::int32_t>& keys = GetRedrawRequests().Segments().figureKeys;
    // The key list only grows: the other figures keep their keys.
    if (keys.size() <= i)
        keys.resize(i + 1, 0);
    // The key must be stored before DrawSolidAt runs, as that opens the segment through it.
    keys[i] = s.openSegment("?Model/figures/fig" + std::to_string(i));
    // Only the old outline goes here; DrawSolidAt removes the old slab itself.
    s.flushContents(".", "polylines");
    // Scene numbers start at 1 while segment names start at 0: the first figure is number 1 in
    // fig0.
    const auto number = static_cast<std::int32_t>(i) + 1;
    if (const scene::Key key = drawPolyline(s, f))
        s.renumberKey(key, number, "local");
    f.sceneNumber = number;
    s.closeSegment();
    DrawSolidAt(i);
}

void FigureSet::DrawAllFigures()
{
    scene::Scene& s = theScene();
    // Drawing by index replaces only the segments of figures that still exist. After three figures
    // become two, fig2 would stay in the scene without this flush.
    if (s.findSegment("?Model/figures") != 0)
        s.flushContents("?Model/figures", "segment");
    GetRedrawRequests().Segments().figureKeys.assign(static_cast<std::size_t>(std::max(figureCount, 0)), 0);
    for (std::size_t i = 0; i < figures.size(); ++i)
        DrawFigureAt(i);
}

std::int32_t FigureSet::DrawSolidFigure(const std::string& name)
{
    const std::int32_t i = FindFigure(name);
    if (i < 0) {
        FigurePrompts::Current().Message("Error, invalid figure name in DrawSolidFigure");
        return 0;
    }
    DrawSolidAt(static_cast<std::size_t>(i));
    return 1;
}

// The figure must have had a place in the key list since DrawFigureAt; at() throws otherwise. If
// its segment cannot be opened, the slab and the scene number are left alone.
void FigureSet::DrawSolidAt(std::size_t i)
{
    Figure& f = figures.at(i);
    defaultThickness = f.thickness;
    scene::Scene& s = theScene();
    if (!s.openSegmentByKey(GetRedrawRequests().Segments().figureKeys.at(i)))
        return;
    s.flushContents(".", "shells");
    const auto number = static_cast<std::int32_t>(i) + 1;
    // drawShell takes half the thickness: a thickness of 10 gives 4.75, applied to both sides of
    // the outline.
    if (const scene::Key key = drawShell(s, f, f.thickness * 0.95 * 0.5, false))
        s.renumberKey(key, number, "local");
    f.sceneNumber = number;
    s.closeSegment();
}

void FigureSet::ColourSegments()
{
    scene::Scene& s = theScene();
    const std::vector<std::int32_t>& keys = GetRedrawRequests().Segments().figureKeys;
    // Stops at the shorter list, and a key of 0 marks a figure with no segment yet.
    for (std::size_t i = 0; i < figures.size() && i < keys.size(); ++i) {
        if (keys[i] == 0 || !s.openSegmentByKey(keys[i]))
            continue;
        char colour[96];
        // Colour parts from 0 to 255 become fractions, so 128 is written as 0.502.
        std::snprintf(colour, sizeof colour, "Polygons = R=%.3f G=%.3f B=%.3f",
                      static_cast<double>(static_cast<float>(figures[i].red) / 255.0f),
                      static_cast<double>(static_cast<float>(figures[i].green) / 255.0f),
                      static_cast<double>(static_cast<float>(figures[i].blue) / 255.0f));
        s.setColour(colour);
        s.closeSegment();
    }
}

// Works on the figure's own segmentPath and leaves the collection's key list alone. The number
// goes only to the slab; the outline's key is returned as the scene gave it.
std::int32_t Figure::DrawOutline(std::int32_t number)
{
    scene::Scene& s = theScene();
    s.openSegment(segmentPath);
    const scene::Key key = drawPolyline(s, *this);
    s.closeSegment();
    DrawSolid(number);
    return static_cast<std::int32_t>(key);
}

std::int32_t Figure::DrawSolid(std::int32_t number)
{
    scene::Scene& s = theScene();
    s.openSegment(segmentPath);
    // The factor is 0.95 * 0.25, so a thickness of 10 gives 2.375 to each side, half of what
    // DrawSolidAt uses. With fewer than three points the key is 0 and the figure's plane is
    // unchanged.
    const scene::Key key = drawShell(s, *this, thickness * 0.2375, true);
    if (key)
        s.renumberKey(key, number, "local");
    s.closeSegment();
    return static_cast<std::int32_t>(key);
}

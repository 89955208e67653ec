// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines digitized on the section plane: the red ink line that clicks
// grow, the last point taken back, and the end of a line, which names it
// and stores it as a figure or as an envelope contour.
#include "view/OutlineDigitizing.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"

#include "view/DigitizePrompts.h"
#include "view/ProcessScene.h"
#include "view/Snapping.h"
#include "view/VertexEdit.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "model/BlockModel.h"
#include "model/NamesInUse.h"
#include "sections/CSectionSet.h"
#include "project/CProjectSettings.h"

#include "scene/Scene.h"

#include <platform/TextBlanks.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The key of the ink line of "?Model/polygon", 0 without one.
scene::Key inkedLine()
{
    // Walks the whole search and lets each hit overwrite the one before, so of several ink lines
    // the last one reported is returned. The search is ended before the return because it is state
    // held by the scene.
    scene::Scene& s = theScene();
    scene::Key found = 0;
    s.beginContentsSearch("?Model/polygon", "inked line");
    std::string type;
    scene::Key key = 0;
    if (s.findContents(type, key))
        found = key;
    s.endContentsSearch();
    return found;
}

// The digitizing run ends: the ink line goes and a new one will start.
void endRun()
{
    // Clears the run's own flags but not figureMode or envelopeMode; the caller that ends a run
    // clears its own mode. The flags go even if the polygon segment cannot be opened.
    DigitizeState& d = theViewInteraction().digitize;
    d.digitizing = 0;
    d.clicksDigitize = 0;
    scene::Scene& s = theScene();
    if (s.openSegmentByKey(theViewSettings().polygonSegmentKey)) {
        // Both steps are needed: the flush removes the drawn line, and the restart makes the next
        // insertInk begin a new line instead of carrying on from the old one.
        s.flushContents(".", "geometry");
        s.restartInk();
        s.closeSegment();
    }
    s.updateDisplay();
}

// The limits start inverted, so the first point sets both min and max. An outline without points
// keeps them inverted, and setExtents then leaves its object unchanged.
struct Outline {
    std::vector<DPoint3D> points; // world
    double min[3] = {1e300, 1e300, 1e300};
    double max[3] = {-1e300, -1e300, -1e300};
};

// The ink line's points in world coordinates, running anticlockwise as
// seen on the screen; the project's extents take them in.
Outline readOutline(scene::Key key)
{
    const std::vector<scene::Point3f> points = theScene().polylinePoints(key);
    const auto n = points.size();
    // The outline's right-hand normal against the line of sight.
    double nx = 0.0, ny = 0.0, nz = 0.0;
    // Sums the cross terms of each edge, the last point joined back to the first by the modulo.
    // The result is a normal whose length is twice the area: the unit square (0,0), (1,0), (1,1),
    // (0,1) gives nz = 2, positive because it runs anticlockwise seen from above.
    for (std::size_t i = 0; i < n; ++i) {
        const scene::Point3f& a = points[i];
        const scene::Point3f& b = points[(i + 1) % n];
        nx += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
        ny += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
        nz += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    }
    const CSection& section = theSectionSet().currentSection;
    // Turns a compass azimuth, clockwise from north, into an angle anticlockwise from the X axis.
    // Azimuth 0 with dip 0 gives the direction (0, 1, 0), and dip -90 looks straight down.
    const double az = (90.0 - section.azimuth) * 0.017453292519943;
    const double di = section.dip * 0.017453292519943;
    const float vx = static_cast<float>(std::cos(az) * std::cos(di));
    const float vy = static_cast<float>(std::sin(az) * std::cos(di));
    const float vz = static_cast<float>(std::sin(di));
    // A normal pointing along the line of sight means the points run clockwise on the screen.
    // Looking down, v is (0, 0, -1); the unit square with nz = 2 gives -2 and keeps its order,
    // while the same square clicked the other way gives +2 and is read backwards.
    const bool reverse = nx * vx + ny * vy + nz * vz > 0.0;

    CProjectSettings& ps = theProjectSettings();
    const CProjectSettings::Point& o = ps.m_ptOrigin;
    Outline out;
    for (std::size_t k = 0; k < n; ++k) {
        // Adds back the local origin that AddDigitizedPoint took off. Read backwards, four points
        // come in the order 3, 2, 1, 0.
        const scene::Point3f& p = points[reverse ? n - 1 - k : k];
        DPoint3D w(static_cast<float>(p.x + o[0]), static_cast<float>(p.y + o[1]), static_cast<float>(p.z + o[2]));
        // Flattened before the limits are taken, so model type 1 also gets a Z extent of 0.
        if (ps.m_nModelType == 1)
            w.z = 0.0;
        const double c[3] = {w.x, w.y, w.z};
        for (int a = 0; a < 3; ++a) {
            out.min[a] = std::min(out.min[a], c[a]);
            out.max[a] = std::max(out.max[a], c[a]);
        }
        out.points.push_back(w);
    }
    // The project's extents only grow here. Both callers read the outline after the prompt has
    // been accepted, so a cancelled line does not widen them.
    for (int a = 0; a < 3 && !out.points.empty(); ++a) {
        ps.m_ptMin[static_cast<std::size_t>(a)] = std::min(ps.m_ptMin[static_cast<std::size_t>(a)], out.min[a]);
        ps.m_ptMax[static_cast<std::size_t>(a)] = std::max(ps.m_ptMax[static_cast<std::size_t>(a)], out.max[a]);
    }
    return out;
}

// Serves figures and envelopes alike through their equally named limits. It only widens, so an
// envelope that receives a further contour still covers its earlier ones.
template <typename Object>
void setExtents(Object& o, const Outline& outline)
{
    o.minX = std::min(o.minX, outline.min[0]);
    o.minY = std::min(o.minY, outline.min[1]);
    o.minZ = std::min(o.minZ, outline.min[2]);
    o.maxX = std::max(o.maxX, outline.max[0]);
    o.maxY = std::max(o.maxY, outline.max[1]);
    o.maxZ = std::max(o.maxZ, outline.max[2]);
}

// The block index of a coordinate along one axis, rounded to the nearest.
std::int32_t levelAlong(double v, double origin, double size)
{
    // Halves go up, below the origin too: with origin 0 and size 10, 104 gives 10, 105 gives 11
    // and -5 gives 0. The size must not be zero.
    return static_cast<std::int32_t>(std::floor((v - origin) / size + 0.5));
}

// Refuses while a run is open and leaves modeFlag alone, so a figure run and an envelope run
// cannot be open together. The flag is the caller's figureMode or envelopeMode.
bool startRun(std::int32_t& modeFlag)
{
    DigitizeState& d = theViewInteraction().digitize;
    if (d.digitizing)
        return false;
    modeFlag = 1;
    d.digitizing = 1;
    d.clicksDigitize = 1;
    theScene().updateDisplay();
    return true;
}

} // namespace

std::int32_t AddDigitizedPoint(double x, double y, double z)
{
    // An open vertex edit takes the click before any ink is touched, so the outline does not gain
    // a point from it.
    if (theViewInteraction().digitize.vertexEditActive) {
        ApplyPendingVertexEdit(x, y, z, 1);
        return 1;
    }
    // The first point of a run starts a new ink line (the end of the run
    // restarts it); scene points are world less the local origin.
    scene::Scene& s = theScene();
    // When the polygon segment cannot be opened the point is dropped, and the answer is still 1.
    // Nothing here asks whether a run is open; that is left to the caller.
    if (!s.openSegmentByKey(theViewSettings().polygonSegmentKey))
        return 1;
    s.setColour("red");
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    s.insertInk({x - o[0], y - o[1], z - o[2]});
    s.closeSegment();
    return 1;
}

std::int32_t UndoDigitizedPoint()
{
    DigitizeState& d = theViewInteraction().digitize;
    if (!d.digitizing)
        return 1;
    const scene::Key key = inkedLine();
    if (key == 0 || theScene().polylinePoints(key).empty())
        return 0;
    // Position -1 counts from the end, so one point is removed there and the empty list puts
    // nothing in its place.
    theScene().editPolyline(key, -1, 1, {});
    theScene().updateDisplay();
    // The snaps' held points went with it.
    d.middleFirstHeld = 0;
    d.distanceBaseHeld = 0;
    return 1;
}

// Event 1 starts a run, 4 takes the last point back and 2 ends the line; other events do nothing.
// The answer is 1 in every case, so the 0 of UndoDigitizedPoint is not passed on.
std::int32_t FigureSet::DigitizeFigure(std::int32_t event)
{
    DigitizeState& d = theViewInteraction().digitize;
    switch (event) {
    case 1: startRun(d.figureMode); return 1;
    case 4: UndoDigitizedPoint(); return 1;
    case 2: break;
    default: return 1;
    }
    const scene::Key key = inkedLine();
    // Ending without a point closes the run without asking for a name. DigitizeContour differs:
    // there an ink line without points leaves the run open.
    if (key == 0 || theScene().polylinePoints(key).empty()) {
        d.figureMode = 0;
        endRun();
        return 1;
    }
    std::string name = "figure", group;
    std::int32_t type = 0;
    // Declining the prompt throws the ink line away and ends the run; no figure or group has been
    // added by then.
    if (!DigitizePrompts::Current().CreateFigure(name, group, type)) {
        d.figureMode = 0;
        endRun();
        return 1;
    }
    const Outline outline = readOutline(key);
    Figure f;
    f.name = name;
    f.group = platform::trimmed(group);
    f.zoneFlag = type;
    // A group name enters the list once, and an empty one means the figure has no group.
    if (!f.group.empty() && std::find(groups.begin(), groups.end(), f.group) == groups.end())
        groups.push_back(f.group);
    f.outline = outline.points;
    f.pointCount = static_cast<std::int32_t>(f.outline.size());
    setExtents(f, outline);
    // Across the outline's plane it is one block thick.
    double largestDx = -1e38, largestDy = -1e38;
    // Looks at steps between neighbouring points to find the axis the outline does not move along.
    // Points (100,0,0), (100,50,0), (100,50,20) have a largest X step of 0, so the thickness is
    // the X block size; movement in both X and Y gives the Z size. A single point leaves -1e38 and
    // so also takes the X size.
    for (std::size_t i = 1; i < f.outline.size(); ++i) {
        largestDx = std::max(largestDx, std::fabs(f.outline[i].x - f.outline[i - 1].x));
        largestDy = std::max(largestDy, std::fabs(f.outline[i].y - f.outline[i - 1].y));
    }
    const BlockModel& m = theBlockModel();
    f.thickness = largestDx < 0.0001 ? std::fabs(m.blockSizeX)
        : largestDy < 0.0001         ? std::fabs(m.blockSizeY)
                                     : std::fabs(m.blockSizeZ);
    AddFigure(f);
    // Relies on AddFigure having put the new figure at the end of the list; the index taken below
    // rests on the same rule.
    Figure& added = figures.back();
    const CSection& section = theSectionSet().currentSection;
    const CProjectSettings& ps = theProjectSettings();
    added.orientation = ViewOrientation();
    // Orientation 0 has its level along Z, 2 along Y and the rest along X. Model type 1 has no
    // height, so its level is 0, in keeping with the Z that readOutline sets.
    if (added.orientation == 0) {
        added.level = ps.m_nModelType == 1 ? 0 : levelAlong(section.anchorZ, m.originZ, m.blockSizeZ);
    } else if (added.orientation == 2) {
        added.level = levelAlong(section.anchorY, m.originY, m.blockSizeY);
    } else {
        added.level = levelAlong(section.anchorX, m.originX, m.blockSizeX);
    }
    added.renderMode = 0;
    const std::size_t index = figures.size() - 1;
    // The area has to come first because the volume is built on it: area 200 and thickness 5 give
    // 1000.
    figures[index].area = CalculateFigureArea(name);
    figures[index].volume = figures[index].area * figures[index].thickness;
    DrawFigureAt(index);
    RecalculateFigure(name);
    // Uses the figure's own grade as density when the project names a variable for it: volume 1000
    // and grade 2.7 give 2700. The index is checked against the grades first; if it does not fit,
    // totalTonnage is left as it stands.
    if (ps.m_bVariableSG && ps.m_nSGVariable >= 0 &&
        ps.m_nSGVariable < static_cast<std::int32_t>(figures[index].grades.size()))
        figures[index].totalTonnage =
            figures[index].volume * figures[index].grades[static_cast<std::size_t>(ps.m_nSGVariable)];
    // The key of the ink line is of no use after this, which is why the points were copied into
    // the figure first.
    endRun();
    ApplyColourTable();
    theProjectSettings().m_bFiguresLoaded = 1;
    theScene().updateDisplay();
    d.figureMode = 0;
    return 1;
}

// Event 5 starts a run, 8 takes the last point back and 6 ends the line; other events do nothing.
// The line becomes a new envelope or one more contour of an existing one, as the prompt decides.
std::int32_t EnvelopeSet::DigitizeContour(std::int32_t event)
{
    DigitizeState& d = theViewInteraction().digitize;
    switch (event) {
    case 5: startRun(d.envelopeMode); return 1;
    case 8: UndoDigitizedPoint(); return 1;
    case 6: break;
    default: return 1;
    }
    const scene::Key key = inkedLine();
    if (key == 0) {
        d.envelopeMode = 0;
        endRun();
        return 1;
    }
    if (theScene().polylinePoints(key).empty())
        return 1; // the run stays open
    std::string name = "envelope";
    float density = static_cast<float>(theProjectSettings().m_dDefaultSG);
    std::uint32_t colour = 0;
    // Listed in the order of envelopes, so the index the prompt returns in chosen can be used on
    // that list directly. An index outside it means a new envelope.
    std::vector<std::string> names;
    for (const Envelope& e : envelopes)
        names.push_back(e.name);
    std::int32_t chosen = -1;
    // A new envelope takes no name a seam or a user tag holds: asked again.
    const std::vector<std::string> taken = ObjectNamesInUse(false);
    for (;;) {
        if (!DigitizePrompts::Current().CreateEnvelope(name, density, colour, names, chosen)) {
            d.envelopeMode = 0;
            endRun();
            return 1;
        }
        name = platform::trimmed(name);
        // The name is checked only for a new envelope, since an existing one keeps its own. A
        // refused name stays in the variable and is handed to the prompt again; cancelling is the
        // other way out of the loop.
        if ((chosen >= 0 && chosen < static_cast<std::int32_t>(envelopes.size())) || !NameTaken(taken, name))
            break;
        DigitizePrompts::Current().Message(kObjectNameTaken);
    }
    const Outline outline = readOutline(key);
    std::int32_t receiver = chosen;
    if (chosen < 0 || chosen >= static_cast<std::int32_t>(envelopes.size())) {
        Envelope e;
        e.name = name;
        e.density = density;
        // Red sits in the lowest byte: 0x00804020 gives red 32, green 64 and blue 128.
        e.red = static_cast<std::uint8_t>(colour & 0xFF);
        e.green = static_cast<std::uint8_t>((colour >> 8) & 0xFF);
        e.blue = static_cast<std::uint8_t>((colour >> 16) & 0xFF);
        e.contours.push_back(outline.points);
        e.contourCount = 1;
        setExtents(e, outline);
        receiver = AddEnvelope(std::move(e));
    } else {
        // One more contour; the envelope keeps its name, density and colour.
        Envelope& e = envelopes[static_cast<std::size_t>(chosen)];
        e.contours.push_back(outline.points);
        e.contourCount = static_cast<std::int32_t>(e.contours.size());
        setExtents(e, outline);
    }
    // Done before DrawEnvelope, so the drawing shows the reduced contours.
    envelopes[static_cast<std::size_t>(receiver)].RemoveDuplicatePoints();
    // The bench limits came from the contours before this one.
    limitsValid = 0;
    endRun();
    DrawEnvelope(receiver);
    theViewSettings().UpdateEnvelopeSegments();
    theProjectSettings().m_bEnvelopesLoaded = 1;
    theScene().updateDisplay();
    d.envelopeMode = 0;
    return 1;
}

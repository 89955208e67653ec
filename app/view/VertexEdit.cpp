// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/VertexEdit.h"

#include "view/DigitizePrompts.h"
#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"
#include "view/ViewSettings.h"

#include "model/BlockModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/PlaneGeometry.h"
#include "project/CProjectSettings.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"

#include <platform/TextBlanks.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using scene::Point3f;

Point3f toScene(const FPoint3D& p)
{
    return {p.x, p.y, p.z};
}

// The outline being edited lives in the scene. Each call reads the points back by key, so the
// result reflects the latest editPolyline and counts the closing point as well as the first.
std::vector<Point3f> polyline()
{
    return theScene().polylinePoints(theViewInteraction().digitize.editedPolylineKey);
}

// On true the segment is left open and the caller must close it on each way out. On false nothing
// is open, so the callers return without a closeSegment.
bool openPolygonSegment()
{
    return theScene().openSegmentByKey(theViewSettings().polygonSegmentKey);
}

// The marker moves to the current vertex; the polygon segment is open.
void markCurrentVertex()
{
    scene::Scene& s = theScene();
    const DigitizeState& d = theViewInteraction().digitize;
    // The old marker goes before the index is checked, so a currentVertex outside the polyline
    // leaves no marker at all.
    s.flushContents(".", "markers");
    const std::vector<Point3f> points = polyline();
    if (d.currentVertex >= 0 && d.currentVertex < static_cast<std::int32_t>(points.size())) {
        const Point3f& p = points[static_cast<std::size_t>(d.currentVertex)];
        s.insertMarker({p.x, p.y, p.z});
    }
    s.updateDisplay();
}

void showMarker()
{
    if (!openPolygonSegment())
        return;
    markCurrentVertex();
    theScene().closeSegment();
}

// Clears the mode flags but not editedFigureId, editedPlaneKind, the polyline key or
// pendingCopies. Accept must therefore test editingFigure and editingContour before calling this.
void endEdit()
{
    DigitizeState& d = theViewInteraction().digitize;
    d.figureMode = d.editingFigure = d.envelopeMode = d.editingContour = 0;
    d.vertexEditActive = d.digitizing = d.clicksDigitize = 0;
}

// A scene point stored: world coordinates in double precision, z 0 in a
// two-dimensional model.
DPoint3D toWorld(const FPoint3D& p)
{
    const CProjectSettings& ps = theProjectSettings();
    const CProjectSettings::Point& o = ps.m_ptOrigin;
    // Each float is widened before the origin is added, so large world coordinates keep the
    // fraction: 12.25 with an origin of 500000 gives 500012.25, which a float could not hold
    // exactly.
    DPoint3D w(static_cast<double>(p.x) + o[0], static_cast<double>(p.y) + o[1], static_cast<double>(p.z) + o[2]);
    if (ps.m_nModelType == 1)
        w.z = 0.0;
    return w;
}

// Stretches the object's box to take in p. It can only grow the box: bounds already there stay as
// the starting values, even if the outline has since shrunk.
template <typename Object>
void widen(Object& o, const DPoint3D& p)
{
    o.minX = std::min(o.minX, p.x);
    o.minY = std::min(o.minY, p.y);
    o.minZ = std::min(o.minZ, p.z);
    o.maxX = std::max(o.maxX, p.x);
    o.maxY = std::max(o.maxY, p.y);
    o.maxZ = std::max(o.maxZ, p.z);
}

// Converts n scene points to world points and widens the box of o along the way, so the caller
// gets the list and the bounds from one pass. With n of 0 the list is empty and the box is
// untouched.
template <typename Object>
std::vector<DPoint3D> stored(Object& o, const FPoint3D* points, std::size_t n)
{
    std::vector<DPoint3D> out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(toWorld(points[i]));
        widen(o, out.back());
    }
    return out;
}

std::vector<FPoint3D> asFPoints(const std::vector<Point3f>& points)
{
    std::vector<FPoint3D> out;
    out.reserve(points.size());
    for (const Point3f& p : points)
        out.push_back({p.x, p.y, p.z});
    return out;
}

// The bench (row, column) of a figure along its plane's normal.
std::int32_t levelOf(std::int32_t planeKind, const DPoint3D& p)
{
    const BlockModel& m = theBlockModel();
    double v = p.z, origin = m.originZ, size = m.blockSizeZ;
    if (planeKind == 1) {
        v = p.x;
        origin = m.originX;
        size = m.blockSizeX;
    } else if (planeKind == 2) {
        v = p.y;
        origin = m.originY;
        size = m.blockSizeY;
    }
    // Adding 0.5 before truncating picks the nearest block boundary for quotients from zero up.
    // With origin 100 and size 10, a value of 120 gives 2.5 and level 2, while 126 gives 3.1 and
    // level 3. Any planeKind other than 1 or 2 is measured along z.
    return static_cast<std::int32_t>(std::trunc((v - origin) / size + 0.5));
}

// Flushing the geometry also drops the polyline being edited, so its points must have been copied
// out of the scene before this is called.
void redrawFigures()
{
    theScene().flushContentsByKey(theViewSettings().polygonSegmentKey, "geometry");
    theFigureSet().DrawAllFigures();
}

// Area comes first because the volume is derived from it. The name is a copy and the figure is
// looked up again by index after RecalculateFigure, so nothing here relies on the earlier
// reference still holding.
void recalculate(std::size_t index)
{
    FigureSet& figures = theFigureSet();
    const std::string name = figures.figures.at(index).name;
    Figure& f = figures.figures.at(index);
    f.area = figures.CalculateFigureArea(name);
    f.volume = f.area * f.thickness;
    figures.RecalculateFigure(name);
    const CProjectSettings& ps = theProjectSettings();
    Figure& g = figures.figures.at(index);
    // With a variable specific gravity the tonnage is the volume times the figure's own grade at
    // that variable. This must follow RecalculateFigure so that the value set here is the one that
    // stays. An index outside the grades leaves the tonnage alone.
    if (ps.m_bVariableSG && ps.m_nSGVariable >= 0 && ps.m_nSGVariable < static_cast<std::int32_t>(g.grades.size()))
        g.totalTonnage = g.volume * g.grades[static_cast<std::size_t>(ps.m_nSGVariable)];
}

// Later figures move down one place, so an index held by the caller no longer names the same
// figure. currentFigure is pulled back only when it falls off the end: removing one of three while
// it is 2 makes it 1, and removing the sole figure makes it -1.
void removeFigure(std::size_t index)
{
    FigureSet& figures = theFigureSet();
    figures.figures.erase(figures.figures.begin() + static_cast<std::ptrdiff_t>(index));
    figures.figureCount = static_cast<std::int32_t>(figures.figures.size());
    if (figures.currentFigure >= figures.figureCount)
        figures.currentFigure = figures.figureCount - 1;
}

// The point count is set on both sides of RemoveDuplicatePoints, so it matches the outline going
// in and again after points may have been dropped. The level is taken from the first remaining
// point, and an empty outline keeps its old level.
void setOutline(Figure& f, std::vector<DPoint3D> outline, std::int32_t planeKind)
{
    f.outline = std::move(outline);
    f.pointCount = static_cast<std::int32_t>(f.outline.size());
    f.RemoveDuplicatePoints();
    f.pointCount = static_cast<std::int32_t>(f.outline.size());
    if (!f.outline.empty())
        f.level = levelOf(planeKind, f.outline.front());
}

// A new figure from an outline, named in "Create Figure"; false on Cancel.
bool addNewFigure(const FPoint3D* points, std::size_t n)
{
    std::string name = "figure", group;
    std::int32_t type = 0;
    // The dialog comes before any change to the figure set, so Cancel leaves the figures, the
    // groups and the picture as they were.
    if (!DigitizePrompts::Current().CreateFigure(name, group, type))
        return false;
    FigureSet& figures = theFigureSet();
    const DigitizeState& d = theViewInteraction().digitize;
    Figure f;
    f.name = name;
    // The name is trimmed before the group list is searched, so surrounding blanks do not create a
    // second group. A blank group is stored on the figure but not listed.
    group = platform::trimmed(group);
    f.group = group;
    f.zoneFlag = type;
    if (!group.empty() && std::find(figures.groups.begin(), figures.groups.end(), group) == figures.groups.end())
        figures.groups.push_back(group);
    setOutline(f, stored(f, points, n), d.editedPlaneKind);
    f.orientation = d.editedPlaneKind;
    const BlockModel& m = theBlockModel();
    // A new figure is one block thick along the normal of its plane: the x size for plane kind 1,
    // the y size for 2, else the z size. The absolute value keeps the volume from turning negative
    // with a negative block size.
    f.thickness = std::fabs(d.editedPlaneKind == 1 ? m.blockSizeX : d.editedPlaneKind == 2 ? m.blockSizeY
                                                                                             : m.blockSizeZ);
    figures.AddFigure(f);
    redrawFigures();
    // Relies on AddFigure having made the new figure the current one.
    recalculate(static_cast<std::size_t>(figures.currentFigure));
    return true;
}

} // namespace

// The normal is the unit vector from the camera position to its target, and the plane passes
// through the target, so a*x + b*y + c*z + d is a signed distance. With the camera at (0, 0, 100)
// and the target at (0, 0, 20), the normal is (0, 0, -1) and d is 20, and a point at z 25 gives
// -5. Position and target must differ, as their distance is the divisor.
std::int32_t SectionPlaneFromCamera(double& a, double& b, double& c, double& d)
{
    const scene::Camera camera = theScene().cameraOf("?Picture");
    const scene::Point3& t = camera.target;
    const scene::Point3& p = camera.position;
    const double length = Distance3D(t.x, t.y, t.z, p.x, p.y, p.z);
    a = (t.x - p.x) / length;
    b = (t.y - p.y) / length;
    c = (t.z - p.z) / length;
    d = -(a * t.x + b * t.y + c * t.z);
    return 1;
}

// Here n is the index of the last point, so points must hold n + 1 entries, the last repeating the
// first. The save functions take n as the number of points instead. The plane is checked before
// the scene or the edit state is touched, so a refused item changes neither.
std::int32_t BeginVertexEdit(std::int32_t n, const FPoint3D* points, std::int32_t start)
{
    const std::int32_t s = std::clamp(start, 0, std::max(n, 0));
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    SectionPlaneFromCamera(a, b, c, d);
    // Every point must lie on the plane, in front of it as behind: new
    // points are clicked on the plane.
    for (std::int32_t i = 0; i <= n; ++i) {
        const FPoint3D& p = points[i];
        if (std::fabs(a * p.x + b * p.y + c * p.z + d) > 0.01) {
            DigitizePrompts::Current().Message("The item to modify does not lie on\nthe current section plane");
            return 0;
        }
    }
    scene::Scene& sc = theScene();
    if (!openPolygonSegment())
        return 0;
    sc.setColour("geometry = red");
    sc.setMarkerSymbol("[x]");
    // The flush must come before the marker and the polyline are inserted, or it would take them
    // away again.
    sc.flushContents(".", "geometry");
    sc.insertMarker({points[s].x, points[s].y, points[s].z});
    std::vector<Point3f> line;
    line.reserve(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 0; i <= n; ++i)
        line.push_back(toScene(points[i]));
    ViewInteraction& vi = theViewInteraction();
    DigitizeState& st = vi.digitize;
    // The later commands find the outline through this key, and Select Anchor compares the picked
    // element with it.
    st.editedPolylineKey = sc.insertPolyline(line);
    sc.updateDisplay();
    sc.closeSegment();
    st.digitizing = 1;
    st.vertexEditActive = 1;
    st.clicksDigitize = 1;
    // -1 means that no operation is armed, so a click changes no vertex until Insert or Move is
    // chosen.
    st.vertexOperation = -1;
    st.currentVertex = s;
    // The save functions choose their branch by whether this list is empty. Copies left from an
    // earlier edit would be saved into this item.
    vi.pendingCopies.clear();
    return 1;
}

void VertexEditCommand(std::int32_t command, std::int32_t key)
{
    (void)key; // Select Anchor reads the selection itself
    scene::Scene& s = theScene();
    ViewInteraction& vi = theViewInteraction();
    DigitizeState& d = vi.digitize;
    switch (command) {
    case VertexCommands::kSelectAnchor: {
        scene::Key element = 0;
        std::int32_t offsets[3] = {-1, -1, -1};
        if (!s.selectionElement(element, offsets) || element != d.editedPolylineKey || offsets[0] < 0)
            return; // anything but the edited polyline is ignored
        d.currentVertex = offsets[0];
        if (!openPolygonSegment())
            return;
        s.setColour("red");
        markCurrentVertex();
        s.closeSegment();
        return;
    }
    case VertexCommands::kRemove: {
        if (!openPolygonSegment())
            return;
        std::vector<Point3f> points = polyline();
        const auto n = static_cast<std::int32_t>(points.size());
        const std::int32_t c = d.currentVertex;
        if (n <= 1 || c < 0 || c >= n) {
            s.closeSegment();
            return;
        }
        s.editPolyline(d.editedPolylineKey, c, 1, {});
        // The ring stays closed: its last point is its first.
        if (c == 0) {
            // Deleting vertex 0 leaves the closing point at the old position, so it is replaced by
            // the new first point: A B C D A becomes B C D A, then B C D B.
            const Point3f first = polyline().front();
            s.editPolyline(d.editedPolylineKey, -1, 1, {&first, 1});
        } else if (c == n - 1) {
            // The closing point stands for vertex 0 too, so both ends go and the new first point
            // is appended: A B C D A becomes A B C D, then B C D, then B C D B.
            s.editPolyline(d.editedPolylineKey, 0, 1, {});
            const Point3f first = polyline().front();
            s.editPolyline(d.editedPolylineKey, -1, 0, {&first, 1});
        }
        // The ring now has n - 1 points, so n - 2 is the last valid index. A current vertex beyond
        // it returns to the start.
        if (d.currentVertex > n - 2)
            d.currentVertex = 0;
        markCurrentVertex();
        s.closeSegment();
        return;
    }
    case VertexCommands::kArmInsert: d.vertexOperation = 0; return;
    case VertexCommands::kArmMove: d.vertexOperation = 1; return;
    case VertexCommands::kAccept: {
        if (!d.digitizing) {
            d.editingFigure = d.editingContour = 0;
            s.updateDisplay();
            return;
        }
        // The points are copied out first because saving flushes the polygon segment, and the
        // polyline with it.
        const std::vector<FPoint3D> points = asFPoints(polyline());
        {
            CPersistentWaitCursor wait;
            const auto n = static_cast<std::int32_t>(points.size());
            if (d.editingFigure)
                SaveEditedFigure(n, points.data());
            else if (d.editingContour)
                SaveEditedContour(n, points.data());
        }
        endEdit();
        s.flushContentsByKey(theViewSettings().polygonSegmentKey, "geometry");
        s.updateDisplay();
        return;
    }
    case VertexCommands::kCancel:
        if (d.digitizing) {
            // Nothing was written to the figure or envelope during the edit, so dropping the flags
            // and the drawn polyline is enough to abandon it.
            endEdit();
            if (openPolygonSegment()) {
                s.flushContents(".", "geometry");
                s.restartInk();
                s.setColour("black");
                s.closeSegment();
            }
        }
        d.editingFigure = d.editingContour = 0;
        s.updateDisplay();
        return;
    case VertexCommands::kNext: {
        const auto n = static_cast<std::int32_t>(polyline().size());
        // Index n - 1 is the same place as vertex 0, so the step after it goes to 1 rather than 0.
        // In a ring of five points the marker runs 3, 4, 1.
        d.currentVertex = d.currentVertex < n - 1 ? d.currentVertex + 1 : 1;
        showMarker();
        return;
    }
    case VertexCommands::kPrevious: {
        const auto n = static_cast<std::int32_t>(polyline().size());
        if (d.currentVertex < 0)
            return;
        // Going back from 0 skips the closing point, which lies in the same place, and lands on n
        // - 2: index 3 in a ring of five points.
        d.currentVertex = d.currentVertex > 0 ? d.currentVertex - 1 : n - 2;
        showMarker();
        return;
    }
    default:
        return;
    }
}

// Carries out the armed operation at world point (x, y, z) and then disarms it, so each click
// needs its own Insert or Move. If the segment cannot be opened the operation stays armed. The
// redraw flag governs the move alone, as an insert updates the display regardless.
std::int32_t ApplyPendingVertexEdit(double x, double y, double z, std::uint8_t redraw)
{
    DigitizeState& d = theViewInteraction().digitize;
    scene::Scene& s = theScene();
    if (!openPolygonSegment())
        return 1;
    s.setColour("red");
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    // The origin is subtracted in double precision before the cast, so the float holds a small
    // local value.
    const Point3f p{static_cast<float>(x - o[0]), static_cast<float>(y - o[1]), static_cast<float>(z - o[2])};
    const scene::Key key = d.editedPolylineKey;
    if (d.vertexOperation == 0) {
        const auto n = static_cast<std::int32_t>(polyline().size());
        if (d.currentVertex == n - 1)
            d.currentVertex = 0; // after the closing point is after vertex 0
        // The new point goes in after the current vertex and becomes current itself, so repeated
        // inserts follow one another along the ring. In A B C A with vertex 1 current the result
        // is A B P C A with 2 current. With the closing point current it is A P B C A with 1
        // current.
        s.editPolyline(key, d.currentVertex + 1, 0, {&p, 1});
        ++d.currentVertex;
        s.flushContents(".", "markers");
        s.insertMarker({p.x, p.y, p.z});
        s.updateDisplay();
    } else if (d.vertexOperation == 1) {
        const auto n = static_cast<std::int32_t>(polyline().size());
        const std::int32_t c = d.currentVertex;
        if (c >= 0 && c < n) {
            s.editPolyline(key, c, 1, {&p, 1});
            // Vertex 0 and the closing point move together.
            if (c == n - 1)
                s.editPolyline(key, 0, 1, {&p, 1});
            else if (c == 0)
                s.editPolyline(key, n - 1, 1, {&p, 1});
            s.flushContents(".", "markers");
            s.insertMarker({p.x, p.y, p.z});
            if (redraw == 1)
                s.updateDisplay();
        }
    }
    d.vertexOperation = -1;
    s.closeSegment();
    return 1;
}

// Writes the edited ring back to the contour named by editEnvelope and editContour. Without
// pending copies the polyline replaces that contour. With them the first copy takes its place, and
// the later copies and the polyline itself become further contours. Returns 0 with nothing changed
// when either index is out of range.
std::int32_t SaveEditedContour(std::int32_t n, const FPoint3D* points)
{
    EnvelopeSet& set = theEnvelopeSet();
    const std::int32_t ei = set.editEnvelope, ci = set.editContour;
    if (ei < 0 || ei >= static_cast<std::int32_t>(set.envelopes.size()) || ci < 0 ||
        ci >= static_cast<std::int32_t>(set.envelopes[static_cast<std::size_t>(ei)].contours.size())) {
        DigitizePrompts::Current().Message("The contour being edited is no longer in the project.\n"
                                           "The edit was not saved.");
        return 0;
    }
    Envelope& e = set.envelopes[static_cast<std::size_t>(ei)];
    const auto index = static_cast<std::size_t>(ci);
    // The polyline's closing point is the first again: a contour keeps its
    // first point once, as a stored contour does.
    const std::size_t open = n > 0 ? static_cast<std::size_t>(n) - 1 : 0;
    const auto removeContour = [&] {
        e.contours.erase(e.contours.begin() + static_cast<std::ptrdiff_t>(index));
        e.contourCount = static_cast<std::int32_t>(e.contours.size());
    };
    const std::vector<std::vector<FPoint3D>>& copies = theViewInteraction().pendingCopies;
    if (copies.empty()) {
        e.contours[index] = stored(e, points, open);
        e.contourCount = static_cast<std::int32_t>(e.contours.size());
        if (n < 3)
            removeContour();
    } else {
        if (copies.front().size() > 3) {
            e.contours[index] = stored(e, copies.front().data(), copies.front().size());
            e.benchRuns.clear();
        } else {
            // From here on the index no longer belongs to the edited contour. The steps below only
            // append, so they do not use it.
            removeContour();
        }
        for (std::size_t j = 1; j < copies.size(); ++j)
            if (copies[j].size() >= 4) {
                e.contours.push_back(stored(e, copies[j].data(), copies[j].size()));
                e.contourCount = static_cast<std::int32_t>(e.contours.size());
            }
        if (n >= 4) {
            e.contours.push_back(stored(e, points, open));
            e.contourCount = static_cast<std::int32_t>(e.contours.size());
        }
    }
    // The bench limits came from the old contours.
    set.limitsValid = 0;
    // Duplicates are removed before drawing, so the picture shows the contours as they are stored.
    e.RemoveDuplicatePoints();
    scene::Scene& s = theScene();
    s.flushContentsByKey(theViewSettings().polygonSegmentKey, "geometry");
    set.DrawEnvelope(ei);
    theViewSettings().UpdateEnvelopeSegments();
    s.updateDisplay();
    return 1;
}

// Works like SaveEditedContour, but each extra outline becomes a figure of its own that the user
// names and may cancel. The index is checked first, and a stale one returns 0 with the figures
// unchanged.
std::int32_t SaveEditedFigure(std::int32_t n, const FPoint3D* points)
{
    FigureSet& figures = theFigureSet();
    const DigitizeState& d = theViewInteraction().digitize;
    const std::int32_t fi = d.editedFigureId;
    if (fi < 0 || fi >= static_cast<std::int32_t>(figures.figures.size())) {
        DigitizePrompts::Current().Message("The figure being edited is no longer in the project.\n"
                                           "The edit was not saved.");
        return 0;
    }
    const auto index = static_cast<std::size_t>(fi);
    const std::vector<std::vector<FPoint3D>>& copies = theViewInteraction().pendingCopies;
    const std::size_t open = n > 0 ? static_cast<std::size_t>(n) - 1 : 0;
    bool removed = false;
    if (copies.empty()) {
        Figure& f = figures.figures[index];
        setOutline(f, stored(f, points, open), d.editedPlaneKind);
        // Three points with the closing one leave at most two corners, which enclose no area, so
        // the figure is removed. A B C A has n of 4 and keeps three corners.
        if (n <= 3) {
            removeFigure(index);
            removed = true;
        }
        redrawFigures();
        // After a removal the index belongs to the next figure or lies past the end, so it must
        // not be recalculated.
        if (!removed)
            recalculate(index);
    } else {
        if (copies.front().size() <= 3) {
            removeFigure(index);
            removed = true;
        } else {
            Figure& f = figures.figures[index];
            setOutline(f, stored(f, copies.front().data(), copies.front().size()), d.editedPlaneKind);
            recalculate(index);
        }
        bool appended = false;
        // addNewFigure stands first in the expression so that it runs for each outline. With
        // appended on the left, the first success would skip the remaining ones.
        for (std::size_t j = 1; j < copies.size(); ++j)
            if (copies[j].size() >= 4)
                appended = addNewFigure(copies[j].data(), copies[j].size()) || appended;
        if (n >= 4)
            appended = addNewFigure(points, open) || appended;
        // addNewFigure redraws when it succeeds. This covers the case where no outline was long
        // enough or every one was cancelled, so that the changed or removed figure still shows.
        if (!appended)
            redrawFigures();
    }
    figures.ApplyColourTable();
    theScene().updateDisplay();
    return 1;
}

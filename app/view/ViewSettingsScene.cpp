// SPDX-License-Identifier: GPL-3.0-or-later
// The scene tree, the picture's camera on the current view section with the
// slab of its corridor and the light, fitting, zooming and panning, and the
// axis icon.
#include "view/ViewSettings.h"
#include "view/ShownExtents.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "model/BlockModel.h"
#include "sections/CSectionSet.h"
#include "project/CProjectSettings.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using scene::Point3;

namespace {

// Radians per degree.
constexpr double kDegree = std::numbers::pi / 180.0;

// The project origin, which is subtracted from project coordinates before they enter the scene and
// added again to points that come back.
Point3 localOrigin()
{
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    return {o[0], o[1], o[2]};
}

// Converts a point from the given space through the picture's present camera. The result is still
// relative to localOrigin, so callers add the origin to get project coordinates.
Point3 toWorld(const char* space, const Point3& p)
{
    Point3 out;
    theScene().computeCoordinates("?Picture", space, p, "world", out);
    return out;
}

// The reverse of toWorld. The point must already have localOrigin subtracted.
Point3 worldTo(const char* space, const Point3& p)
{
    Point3 out;
    theScene().computeCoordinates("?Picture", "world", p, space, out);
    return out;
}

} // namespace

// Builds the segment tree and ties the picture to the given window. It can run again: the old
// model tree is then deleted and the segment keys are taken afresh, so keys copied elsewhere
// before the call no longer hold.
void ViewSettings::InitializeScene(std::uint32_t windowId)
{
    // Blocks left to draw belong to the scene built before.
    theBlockModel().DropBlocksLeftToDraw();
    scene::Scene& s = theScene();
    // The aliases live in the scene, not in these settings: a scene reset
    // since the last set-up (the application's exit does it) has lost them,
    // and the model tree would be built outside the picture, never drawn.
    s.defineAlias("?Picture", "?driver/msw/window1");
    // Lies below /univers, which the picture includes further down, and that is how the model
    // becomes visible in the window.
    s.defineAlias("?Model", "/univers/model/objects");
    s.defineAlias("?Univers", "/univers");
    if (sceneInitialised == 0)
        ++sceneInitialised;
    else if (s.findSegment("?Model") != 0)
        s.deleteSegment("?Model");

    s.openSegment("?Model");
    // Equal red, green and blue give a neutral grey ambient light.
    s.setColour("ambient=(R=" + FormatFloat(ambientLevel) + " G=" + FormatFloat(ambientLevel) +
                " B=" + FormatFloat(ambientLevel) + ")");
    s.setSelectability("everything=off");
    s.setVisibility("cutting planes=on");
    s.setRenderingOptions("lighting, no lighting interpolation");
    s.setHeuristics("no related selection limit, hidden surfaces");
    s.closeSegment();

    s.openSegment("?Picture");
    // A starting camera only. ApplySectionView replaces position, target, up vector and field with
    // those of the current section.
    s.setCameraPosition({0.0, 0.0, 100.0});
    s.setCameraTarget({0.0, 0.0, 0.0});
    s.setCameraUpVector({0.0, 1.0, 0.0});
    s.setCameraField(100.0, 100.0);
    s.setCameraProjection(projection);
    s.setDriverOptions("use window id = " + std::to_string(windowId) +
                       ", no selection proximity, disable input, no double buffering");
    s.setSelectability("off");
    s.setWindowFrame("off");
    s.setHandedness("right");
    s.setHeuristics(hiddenSurfaces == 1 ? "hidden surfaces" : "no hidden surfaces");
    s.setRenderingOptions(zBuffer == 1 ? "hsr algorithm=software z-buffer" : "hsr algorithm=painters");
    // Brings in the model together with the light and the axis icon, which are kept under /univers
    // but outside ?Model.
    s.includeSegment("/univers");
    s.closeSegment();

    // The string for the on state is a parameter because the kinds differ: cones use everything=on
    // where the others use everything=!on.
    auto selectable = [&s](std::int32_t flag, const char* on) { s.setSelectability(flag ? on : "everything=off"); };
    auto visible = [&s](std::int32_t flag, const char* on, const char* off) { s.setVisibility(flag ? on : off); };
    // The 26 bins of the open segment, closing it.
    auto bins = [&s](std::array<std::int32_t, kBins>& keys) {
        // The key is stored under the bin's number, so a bin can later be opened without its path.
        for (int b = 0; b < kBins; ++b) {
            keys[static_cast<std::size_t>(b)] = s.openSegment("bin" + std::to_string(b));
            s.closeSegment();
        }
        // Matches the openSegment made by the caller for composites or blocks. Those two sections
        // therefore have no closeSegment of their own, and adding one would close a segment too
        // many.
        s.closeSegment();
    };

    compositesSegmentKey = s.openSegment("?Model/composites");
    s.setColour("markers=black");
    s.setMarkerSize(0.3);
    s.setMarkerSymbol(compositeMarkerSymbol);
    selectable(compositesSelectable, "everything=!on");
    visible(compositesVisible, "cutting planes=on, everything=on", "edges=off, faces=off, markers=off");
    bins(compositeBinKeys);

    blocksSegmentKey = s.openSegment("?Model/blocks");
    s.setColour("black");
    s.setRenderingOptions("lighting, no lighting interpolation");
    s.setMarkerSymbol("[*]");
    s.setMarkerSize(0.4);
    selectable(blocksSelectable, "everything=!on");
    visible(blocksVisible, "cutting planes=on, edges=on, faces=off", "edges=off, faces=off");
    bins(blockBinKeys);

    // Shared set-up for envelopes, figures and cones, which differ only in path, flags and pick
    // string. It closes the segment itself and returns the key for the caller to store.
    auto outlines = [&](const char* path, std::int32_t shown, std::int32_t canPick, const char* pickOn) {
        const std::int32_t key = s.openSegment(path);
        s.setColour("geometry=black");
        s.setMarkerSymbol(".");
        s.setMarkerSize(0.1);
        s.setLineWeight(0.5);
        selectable(canPick, pickOn);
        visible(shown, "cutting planes=on, geometry=on", "geometry=off");
        s.closeSegment();
        return key;
    };
    envelopesSegmentKey = outlines("?Model/envelopes", envelopesVisible, envelopesSelectable, "everything=!on");
    figuresSegmentKey = outlines("?Model/figures", figuresVisible, figuresSelectable, "everything=!on");
    conesSegmentKey = outlines("?Model/cones", conesVisible, conesSelectable, "everything=on");

    surfacesSegmentKey = s.openSegment("?Model/surfaces");
    s.setColour("geometry=black");
    s.setMarkerSize(1.0);
    s.setMarkerSymbol(".");
    selectable(surfacesSelectable, "everything=!on");
    visible(surfacesVisible, "cutting planes=on, polygons=on", "edges=off, faces=off, markers=off");
    s.closeSegment();

    // No selectability is set here, unlike for the other object kinds.
    dxfTreeSegmentKey = s.openSegment("?Model/dxf_tree");
    s.setColour("geometry=grey");
    s.setMarkerSize(1.0);
    s.setMarkerSymbol(".");
    visible(dxfVisible, "cutting planes=on, polygons=on", "edges=off, faces=off, markers=off");
    s.closeSegment();

    polygonSegmentKey = s.openSegment("?Model/polygon");
    s.setColour("lines=red");
    s.setMarkerSize(1.0);
    s.setLineWeight(1.0);
    s.setSelectability("everything=off");
    s.setVisibility("cutting planes=on, lines=on, markers=on, faces=off");
    s.setHeuristics("quick moves");
    s.setMarkerSymbol("+");
    s.closeSegment();

    s.openSegment("?Model/Ellipsoid");
    s.setVisibility("markers=off, faces=on, lines=off, lights=on, cutting planes=on");
    s.setRenderingOptions("lighting=gouraud");
    s.setSelectability("everything=off");
    s.setColour("blue");
    s.closeSegment();

    // ApplySectionView flushes and refills this segment by its key, so the key has to exist before
    // the first view update.
    cuttingPlanesKey = s.openSegment("?Model/cuttingplanes");
    s.setSelectability("everything=off");
    s.closeSegment();
    // The new segment holds no planes, so keys from an earlier scene must not survive.
    farPlaneKey = nearPlaneKey = 0;
}

// Does nothing before InitializeScene has run. The camera is applied first because DrawAxisIcon
// converts window pixels to world points through it.
void ViewSettings::UpdateView()
{
    if (sceneInitialised == 0)
        return;
    CPersistentWaitCursor wait;
    ++viewUpdates;
    ApplySectionView();
    DrawAxisIcon();
    UpdateReferenceGrid();
}

namespace {

// The current view section as the camera and the slab take it: the view's
// direction, its up vector, the target on the section (world coordinates),
// the field and the corridor on either side.
struct SectionFrame {
    // Unit vector pointing from the camera into the picture. The camera stands on its negative
    // side.
    Point3 n;
    Point3 up;
    double target[3] = {};
    double width = 100.0, height = 100.0;
    // Distances from the section plane, near towards the camera and far away from it. Zero means
    // no cutting plane on that side.
    double nearSide = 0.0, farSide = 0.0;
};

// Derives the frame from the current section alone and changes nothing, so CurrentViewVolume and
// ApplySectionView work from the same geometry.
SectionFrame currentSectionFrame()
{
    const CSection section = theSectionSet().currentSection;
    SectionFrame f;
    double far = section.corridorPlus;
    double near = section.corridorMinus;
    // A negative vertical block size exchanges the two corridor sides.
    if (theBlockModel().blockSizeZ < 0.0)
        std::swap(far, near);
    // A corridor given on one side only is split evenly over both: near 10 and far 0 become 5 and
    // 5. Two zeros stay zero and leave the view uncut.
    if (far == 0.0 && near > 0.0)
        far = near = near / 2.0;
    // Cannot follow on from the test above, which leaves both sides non-zero.
    if (near == 0.0 && far > 0.0)
        far = near = far / 2.0;
    f.farSide = far;
    f.nearSide = near;
    f.width = section.viewWidth;
    f.height = section.viewHeight;
    // If either dimension is missing or tiny, both are replaced, so the camera field never
    // collapses to zero.
    if (f.width <= 0.001 || f.height <= 0.001)
        f.width = f.height = 100.0;

    // Turns a clockwise azimuth from the y axis into a counter-clockwise angle from the x axis.
    // With dip 0, azimuth 0 gives the direction (0, 1, 0) and azimuth 90 gives (1, 0, 0).
    const double a = (90.0 - static_cast<double>(section.azimuth)) * kDegree;
    const double e = static_cast<double>(section.dip) * kDegree;
    f.n = Point3{static_cast<float>(std::cos(e) * std::cos(a)), static_cast<float>(std::cos(e) * std::sin(a)),
                 static_cast<float>(std::sin(e))};
    const double anchor[3] = {section.anchorX, section.anchorY, section.anchorZ};
    const double centre[3] = {section.viewCentreX, section.viewCentreY, section.viewCentreZ};
    const Point3& n = f.n;
    // The plane passes through the anchor at right angles to the view. Dropping the view centre
    // onto it keeps the target on the section even if panning or fitting moved the centre off it.
    ProjectPointOnPlane(n.x, n.y, n.z, -(n.x * anchor[0] + n.y * anchor[1] + n.z * anchor[2]), centre, f.target[0],
                        f.target[1], f.target[2]);
    // The direction tilted up by a further 90 degrees, which also works for vertical views:
    // azimuth 0 with dip -90 looks along (0, 0, -1) and has (0, 1, 0) as up.
    const double e90 = e + 90.0 * kDegree;
    f.up = Point3{std::cos(e90) * std::cos(a), std::cos(e90) * std::sin(a), std::sin(e90)};
    return f;
}

} // namespace

// Describes the visible box without touching the scene. The target is in project coordinates, with
// the origin not subtracted, unlike the one given to the camera.
ViewSettings::ViewVolume ViewSettings::CurrentViewVolume() const
{
    const SectionFrame f = currentSectionFrame();
    ViewVolume v;
    // Points to the right of the picture: direction (0, 1, 0) with up (0, 0, 1) gives (1, 0, 0).
    const Point3 across = scene::cross(f.n, f.up);
    const auto put = [](double* out, const Point3& p) {
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
    };
    std::copy(f.target, f.target + 3, v.target);
    put(v.normal, f.n);
    put(v.up, f.up);
    put(v.across, across);
    // Halved because the extents are measured from the target to either side.
    v.halfWidth = f.width / 2.0;
    v.halfHeight = f.height / 2.0;
    v.nearSide = f.nearSide;
    v.farSide = f.farSide;
    return v;
}

// Moves the camera, light and cutting planes to the current section. InitializeScene must have
// run, because the plane segment is reached through its key.
void ViewSettings::ApplySectionView()
{
    const SectionFrame f = currentSectionFrame();
    const double far = f.farSide;
    const double near = f.nearSide;
    const double width = f.width;
    const double height = f.height;
    const Point3& n = f.n;
    const Point3& up = f.up;
    Point3 t;
    t.x = f.target[0];
    t.y = f.target[1];
    t.z = f.target[2];
    // The scene works relative to the project origin, so the target is shifted before the camera
    // and the planes use it.
    t = t - localOrigin();

    scene::Scene& s = theScene();
    s.openSegment("?Picture");
    // The camera stands back by five view heights: a height of 200 puts it 1000 units before the
    // target.
    s.setCameraPosition(t - n * (5.0 * height));
    s.setCameraTarget(t);
    s.setCameraUpVector(up);
    s.setCameraField(width, height);
    s.closeSegment();

    s.openSegment("?Univers");
    s.setSelectability("everything=off");
    // Removes the light of the previous view, otherwise every update would add one more.
    s.flushContents(".", "lights");
    s.setColour("lights = white");
    // The vector joins the picture's right with the direction back to the camera, so the lighting
    // turns with the view.
    s.insertDistantLight(scene::cross(n, up) - n);
    s.setVisibility("lights=on");
    s.closeSegment();

    // Old planes go first, since leftovers would go on cutting the new view.
    s.flushContentsByKey(cuttingPlanesKey, "geometry");
    s.openSegmentByKey(cuttingPlanesKey);
    // The plane equation's positive side lies beyond the slab. For n (0, 1, 0), t (0, 50, 0) and
    // far 10 the plane is (0, 1, 0, -60), that is y = 60.
    farPlaneKey = std::abs(far) > 0.0 ? s.insertCuttingPlane(n.x, n.y, n.z, -scene::dot(n, t + n * far)) : 0;
    // The normal is reversed so that the positive side again faces away from the slab. With the
    // same n and t and near 10 the plane is (0, -1, 0, 40), that is y = 40.
    nearPlaneKey = std::abs(near) > 0.0 ? s.insertCuttingPlane(-n.x, -n.y, -n.z, scene::dot(n, t - n * near)) : 0;
    s.closeSegment();
}

// Moves the point along the normal onto the plane ax + by + cz + d = 0. The normal may have any
// length but not zero, since its squared length is the divisor.
void ProjectPointOnPlane(double a, double b, double c, double d, const double point[3], double& x, double& y,
                         double& z)
{
    // Dividing by the squared length makes unit normals unnecessary: for plane (0, 0, 2, -10) and
    // point (1, 2, 9), f is 8 / 4 = 2 and z becomes 9 - 2 * 2 = 5.
    const double f = (a * point[0] + b * point[1] + c * point[2] + d) / (a * a + b * b + c * c);
    x = point[0] - a * f;
    y = point[1] - b * f;
    z = point[2] - c * f;
}

// Measures a box as the present camera sees it. The corners are project coordinates and may be any
// two opposite ones. Only x and y of the result are measured, depth stays 0.
void ViewpointBoundsOfBox(const double corner1[3], const double corner2[3], double minimum[3], double maximum[3])
{
    const Point3 origin = localOrigin();
    // Starts inside out, so the first corner replaces both limits.
    minimum[0] = minimum[1] = 1e38;
    maximum[0] = maximum[1] = -1e38;
    minimum[2] = maximum[2] = 0.0;
    // Each bit of i picks one coordinate: i = 5 takes x and z from corner2 and y from corner1. All
    // eight corners are needed because in a turned view any of them can be the outermost.
    for (int i = 0; i < 8; ++i) {
        const Point3 corner{(i & 1 ? corner2 : corner1)[0], (i & 2 ? corner2 : corner1)[1],
                            (i & 4 ? corner2 : corner1)[2]};
        const Point3 v = worldTo("viewpoint", corner - origin);
        minimum[0] = std::min(minimum[0], v.x);
        minimum[1] = std::min(minimum[1], v.y);
        maximum[0] = std::max(maximum[0], v.x);
        maximum[1] = std::max(maximum[1], v.y);
    }
}

namespace {

// Writes the fitted size and centre into the current section and leaves the camera as it is until
// UpdateView runs.
void fitView(const CProjectSettings::Point& projectLow, const CProjectSettings::Point& projectHigh)
{
    // Every shown object counts, the project's envelope set's too.
    std::array<double, 3> low{}, high{};
    // With no extents to fit, the section keeps its present view.
    if (!ShownExtents(projectLow, projectHigh, low, high))
        return;
    double minimum[3], maximum[3];
    ViewpointBoundsOfBox(low.data(), high.data(), minimum, maximum);
    CSection& section = theSectionSet().currentSection;
    // Leaves a margin of 5 percent in total: a box 200 wide gives a view width of 210.
    section.viewWidth = static_cast<float>(std::abs(maximum[0] - minimum[0]) * 1.05);
    section.viewHeight = static_cast<float>(std::abs(maximum[1] - minimum[1]) * 1.05);
    const Point3 origin = localOrigin();
    // Only the anchor's depth is kept. Its x and y are replaced by the middle of the box, so the
    // new centre is in the middle of the picture at the anchor's depth.
    Point3 v = worldTo("viewpoint", Point3{section.anchorX, section.anchorY, section.anchorZ} - origin);
    v.x = (minimum[0] + maximum[0]) / 2.0;
    v.y = (minimum[1] + maximum[1]) / 2.0;
    Point3 w;
    theScene().computeCoordinates("?Picture", "viewpoint", v, "world", w);
    w = w + origin;
    section.viewCentreX = static_cast<float>(w.x);
    section.viewCentreY = static_cast<float>(w.y);
    section.viewCentreZ = static_cast<float>(w.z);
}

} // namespace

// Starts from the project's zoom limits and does not redraw, so the caller has to follow with
// UpdateView for the fit to show.
void FitViewToExtents()
{
    const CProjectSettings& ps = theProjectSettings();
    fitView(ps.m_ptZoomMin, ps.m_ptZoomMax);
}

// Starts from the full project limits instead of the zoom limits, and redraws at once.
void ViewSettings::FitViewToProjectExtents()
{
    const CProjectSettings& ps = theProjectSettings();
    fitView(ps.m_ptMin, ps.m_ptMax);
    UpdateView();
}

// Takes two opposite corners in window pixels, in any order, and reads them through the camera
// still in force. It stores the view without redrawing. An empty rectangle stores a zero size,
// which currentSectionFrame turns into 100 by 100.
void ViewSettings::ZoomToWindowRect(double x1, double y1, double x2, double y2)
{
    const Point3 origin = localOrigin();
    const Point3 w1 = toWorld("outer pixels", {x1, y1, 0.0});
    const Point3 w2 = toWorld("outer pixels", {x2, y2, 0.0});
    // The size is measured in viewpoint space because world differences depend on how the section
    // is turned.
    const Point3 v1 = worldTo("viewpoint", w1);
    const Point3 v2 = worldTo("viewpoint", w2);
    CSection& section = theSectionSet().currentSection;
    const Point3 centre = (w1 + w2) * 0.5 + origin;
    section.viewCentreX = static_cast<float>(centre.x);
    section.viewCentreY = static_cast<float>(centre.y);
    section.viewCentreZ = static_cast<float>(centre.z);
    section.viewWidth = static_cast<float>(std::abs(v2.x - v1.x));
    section.viewHeight = static_cast<float>(std::abs(v2.y - v1.y));
}

void ViewSettings::PanByWindowPoints(double fromX, double fromY, double toX, double toY)
{
    // From minus to, so the centre moves against the drag and the picture follows the pointer. The
    // origin need not be added, since it cancels out in the difference.
    const Point3 step = toWorld("outer pixels", {fromX, fromY, 0.0}) - toWorld("outer pixels", {toX, toY, 0.0});
    CSection& section = theSectionSet().currentSection;
    section.viewCentreX = static_cast<float>(section.viewCentreX + step.x);
    section.viewCentreY = static_cast<float>(section.viewCentreY + step.y);
    section.viewCentreZ = static_cast<float>(section.viewCentreZ + step.z);
    UpdateView();
}

// A factor of 2 halves the field, 100 to 50, and so enlarges the picture, while 0.5 doubles the
// field. The sign is ignored, and the centre stays.
void ViewSettings::ZoomByFactor(double factor)
{
    if (factor == 0.0)
        return;
    CSection& section = theSectionSet().currentSection;
    section.viewWidth = static_cast<float>(section.viewWidth / std::abs(factor));
    section.viewHeight = static_cast<float>(section.viewHeight / std::abs(factor));
    UpdateView();
}

// Rebuilds the icon for the current camera, so it has to run after each camera change to keep its
// place in the window.
void ViewSettings::DrawAxisIcon()
{
    scene::Scene& s = theScene();
    s.openSegment("?Univers/3DBox");
    s.setSelectability("everything=off");
    s.flushContents("...", "everything");
    // Keeps the corridor's planes from cutting the icon away.
    s.setVisibility("cutting plane=off");
    double width = 0.0, height = 0.0;
    ParsePixels(s.deviceInfo("pixels"), width, height);
    // The anchor point is fixed in window pixels, at 90 percent of the width and 95 percent of the
    // height, and then converted to world coordinates.
    const Point3 p = toWorld("outer pixels", {0.9f * width, 0.95f * height, -10.0});
    const Point3 q = toWorld("outer pixels", {0.0, 0.0, -10.0});
    // A window distance expressed in world units. Arms and labels are fractions of it, so the icon
    // keeps its size on screen at any zoom: d = 150 gives arms of 10 and labels at about 11.5.
    const double d = scene::length(q - p);
    axisIconOrigin = {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
    s.setLineWeight(2.0);
    s.setColour("lines=midnight blue, text=black");
    const char* names[3] = {"x", "y", "z"};
    const char* labels[3] = {"X", "Y", "Z"};
    // The arms follow the world axes, not the window's, so they show how the view is turned.
    for (int axis = 0; axis < 3; ++axis) {
        Point3 arm, label;
        (axis == 0 ? arm.x : axis == 1 ? arm.y : arm.z) = d / 15.0;
        (axis == 0 ? label.x : axis == 1 ? label.y : label.z) = d / 13.0;
        s.openSegment(names[axis]);
        s.insertLine(p, p + arm);
        s.insertText(p + label, labels[axis]);
        s.closeSegment();
    }
    s.closeSegment();
    s.bringToFront("?Univers/3DBox");
}

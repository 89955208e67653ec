// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/Snapping.h"

#include "view/CSnapCoordDlg.h"
#include "view/OutlineDigitizing.h"
#include "view/PickFilter.h"
#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"

#include "model/BlockModel.h"
#include "model/SampleSearch.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/PlaneGeometry.h"
#include "sections/CSectionSet.h"
#include "project/CProjectSettings.h"

#include "scene/Scene.h"

#include <QDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using Vec = std::array<double, 3>;

constexpr double kFar = 1e38;

// A value in single precision, as the scene keeps coordinates. Through a
// volatile: GCC 12's vectoriser drops the rounding of two neighbouring
// double-float-double conversions.
double single(double v)
{
    volatile float f = static_cast<float>(v);
    return f;
}

// The coordinate across the view plane: Z in plan, X north-south, Y east-west.
int acrossAxis(std::int32_t orientation)
{
    return orientation == 1 ? 0 : orientation == 2 ? 1 : 2;
}

// The nearest multiple of step from origin (halves upwards); a zero step
// leaves the value.
double nearestLine(double value, double origin, double step)
{
    if (step == 0.0)
        return value;
    return origin + step * std::floor((value - origin) / step + 0.5);
}

// The face of a block nearer to p; the high one or the low one when equal.
float nearerFace(double p, float low, float high, bool highOnTie)
{
    const double dl = std::fabs(p - low), dh = std::fabs(p - high);
    if (dh < dl)
        return high;
    if (dl < dh)
        return low;
    return highOnTie ? high : low;
}

struct Block {
    Vec centre;
    Vec low;
    Vec high;
};

Block blockAt(const Vec& p)
{
    const BlockModel& m = theBlockModel();
    std::int32_t i = 0, j = 0, k = 0;
    WorldToBlockIndex(p[0], p[1], p[2], i, j, k);
    Block b;
    b.centre = {m.originX + i * m.blockSizeX, m.originY + j * m.blockSizeY, m.originZ + k * m.blockSizeZ};
    const Vec size{m.blockSizeX, m.blockSizeY, m.blockSizeZ};
    for (int a = 0; a < 3; ++a) {
        b.low[a] = single(b.centre[a] - size[a] / 2.0);
        b.high[a] = single(b.centre[a] + size[a] / 2.0);
    }
    return b;
}

void snapGrid(const Vec& p, std::int32_t orientation, Vec& r)
{
    const CProjectSettings& ps = theProjectSettings();
    const BlockModel& m = theBlockModel();
    const auto grid = [&](int a) { return nearestLine(p[a], ps.m_fGridOrigin[a], ps.m_fGridSize[a]); };
    switch (orientation) {
    case 0:
        r[0] = grid(0);
        r[1] = grid(1);
        r[2] = ps.m_nModelType == 1 ? m.originZ : single(nearestLine(p[2], m.originZ, m.blockSizeZ));
        break;
    case 2:
        r[0] = grid(0);
        r[1] = single(nearestLine(p[1], m.originY, m.blockSizeY));
        r[2] = grid(2);
        break;
    default:
        r[0] = single(nearestLine(p[0], m.originX, m.blockSizeX));
        r[1] = grid(1);
        r[2] = grid(2);
        break;
    }
}

void snapBlockCorner(const Vec& p, std::int32_t orientation, Vec& r)
{
    const Block b = blockAt(p);
    const auto face = [&](int a, bool highOnTie) {
        return nearerFace(p[a], single(b.low[a]), single(b.high[a]), highOnTie);
    };
    switch (orientation) {
    case 0: r = {face(0, true), face(1, false), p[2]}; break;
    case 2: r = {face(0, true), b.centre[1], face(2, false)}; break;
    default: r = {b.centre[0], face(1, true), face(2, false)}; break;
    }
}

// The vertex nearest to p (strictly nearer wins), with p's coordinate
// across the view plane.
template <typename Point>
bool nearestVertex(const std::vector<Point>& points, const Vec& p, std::int32_t orientation, Vec& r)
{
    double best = kFar;
    const Point* found = nullptr;
    for (const Point& v : points) {
        const double d = Distance3D(v.x, v.y, v.z, p[0], p[1], p[2]);
        if (d < best) {
            best = d;
            found = &v;
        }
    }
    if (!found)
        return false;
    r = {single(found->x), single(found->y), single(found->z)};
    const int across = acrossAxis(orientation);
    r[static_cast<std::size_t>(across)] = p[static_cast<std::size_t>(across)];
    return true;
}

// The items of one kind under the pointer, nearest first, each offered to
// take (its segment's name and number) until one is taken; the edited
// outline is passed over by take answering false.
template <typename Take>
void eachPicked(double lx, double ly, std::int32_t type, Take take)
{
    SetPickFilter(type);
    scene::Scene& s = theScene();
    if (s.computeSelection("?Picture", "v", lx, ly) < 1)
        return;
    do {
        scene::Key key = 0;
        std::int32_t offsets[3];
        if (!s.selectionElement(key, offsets))
            return;
        const std::string name = s.selectedSegmentName();
        if (take(name, PickedItemNumber(name, key)))
            return;
    } while (s.findRelatedSelection());
}

// The nearest vertex of the first figure under the pointer that is not the
// one being edited.
void snapFigureVertex(double lx, double ly, const Vec& p, std::int32_t orientation, Vec& r)
{
    FigureSet& figures = theFigureSet();
    if (figures.figures.empty())
        return;
    const DigitizeState& d = theViewInteraction().digitize;
    eachPicked(lx, ly, PickTypes::kFigureOutlines, [&](const std::string&, std::int32_t key) {
        const auto found = std::find_if(figures.figures.begin(), figures.figures.end(),
                                        [key](const Figure& f) { return f.sceneNumber == key; });
        if (found == figures.figures.end())
            return true; // no figure: no snap
        if (d.editingFigure && found - figures.figures.begin() == d.editedFigureId)
            return false;
        nearestVertex(found->outline, p, orientation, r);
        return true;
    });
}

// The nearest vertex of the first envelope contour under the pointer that
// is not of the envelope being edited.
void snapEnvelopeVertex(double lx, double ly, const Vec& p, std::int32_t orientation, Vec& r)
{
    EnvelopeSet& envelopes = theEnvelopeSet();
    if (envelopes.envelopes.empty())
        return;
    const DigitizeState& d = theViewInteraction().digitize;
    eachPicked(lx, ly, PickTypes::kEnvelopes, [&](const std::string& name, std::int32_t key) {
        // The segment names the envelope, the number adds 100 x the contour.
        const auto envelope =
            name.size() > 3 ? static_cast<std::int32_t>(std::strtol(name.c_str() + 3, nullptr, 10)) : -1;
        if (d.editingContour && envelope == envelopes.editEnvelope)
            return false;
        const std::int32_t contour = (key - envelope) / 100;
        if (envelope < 0 || envelope >= static_cast<std::int32_t>(envelopes.envelopes.size()))
            return true;
        const Envelope& e = envelopes.envelopes[static_cast<std::size_t>(envelope)];
        if (contour >= 0 && contour < static_cast<std::int32_t>(e.contours.size()))
            nearestVertex(e.contours[static_cast<std::size_t>(contour)], p, orientation, r);
        return true;
    });
}

// The squared distance from p to the box of a and b: no point of the side
// lies nearer.
double boxDistance2(const Vec& p, const DPoint3D& a, const DPoint3D& b)
{
    double sum = 0.0;
    const double lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const double hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    for (int k = 0; k < 3; ++k) {
        const double d = p[static_cast<std::size_t>(k)] < lo[k] ? lo[k] - p[static_cast<std::size_t>(k)]
            : p[static_cast<std::size_t>(k)] > hi[k]              ? p[static_cast<std::size_t>(k)] - hi[k]
                                                                  : 0.0;
        sum += d * d;
    }
    return sum;
}

void snapSide(const Vec& p, std::int32_t orientation, Vec& r)
{
    // The nearer of the block's two in-plane faces; a figure side must be
    // strictly nearer to win.
    const Block b = blockAt(p);
    const int across = acrossAxis(orientation);
    const int first = orientation == 1 ? 1 : 0;
    const int second = orientation == 0 ? 1 : 2;
    r = p;
    r[static_cast<std::size_t>(across)] = b.centre[static_cast<std::size_t>(across)];
    const auto face = [&](int a) {
        return static_cast<double>(nearerFace(p[static_cast<std::size_t>(a)], single(b.low[a]),
                                              single(b.high[a]), true));
    };
    const double f1 = face(first), f2 = face(second);
    if (std::fabs(f1 - p[static_cast<std::size_t>(first)]) <= std::fabs(f2 - p[static_cast<std::size_t>(second)]))
        r[static_cast<std::size_t>(first)] = f1;
    else
        r[static_cast<std::size_t>(second)] = f2;
    double best = Distance3D(r[0], r[1], r[2], p[0], p[1], p[2]);

    for (const Figure& f : theFigureSet().figures) {
        if (f.orientation != orientation || f.outline.empty())
            continue;
        const std::size_t n = f.outline.size();
        for (std::size_t k = 0; k < n; ++k) {
            const DPoint3D& a = f.outline[k];
            const DPoint3D& c = f.outline[(k + 1) % n];
            if (boxDistance2(p, a, c) >= best * best)
                continue;
            double distance = 0.0, fx = 0.0, fy = 0.0, fz = 0.0;
            if (ProjectPointOnSegment(p[0], p[1], p[2], a.x, a.y, a.z, c.x, c.y, c.z, distance, fx, fy, fz) != 0)
                continue;
            // Measured to the foot as it would be kept, as the block side
            // is: a side along a block face ties exactly.
            const Vec foot{single(fx), single(fy), single(fz)};
            distance = Distance3D(foot[0], foot[1], foot[2], p[0], p[1], p[2]);
            if (distance < best) {
                best = distance;
                r = foot;
            }
        }
    }
}

// World point (origin added) onto the plane of the picture through its
// camera target, where clicked points lie.
void ontoPicturePlane(Vec& r)
{
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    scene::Scene& s = theScene();
    scene::Point3 pixel;
    s.computeCoordinates("?Picture", "world", {r[0] - o[0], r[1] - o[1], r[2] - o[2]}, "outer pixels", pixel);
    pixel.z = 0.0;
    scene::Point3 world;
    s.computeCoordinates("?Picture", "outer pixels", pixel, "world", world);
    r = {world.x + o[0], world.y + o[1], world.z + o[2]};
}

void showPrompt(const char* text, bool shown)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_strPickPrompt = text;
    ps.m_bPickPromptShown = shown ? 1 : 0;
}

} // namespace

std::int32_t ViewOrientation()
{
    // The plane kinds are the orientation codes; an oblique view, where
    // nothing is digitized, snaps as a north-south one.
    const int kind = theSectionSet().currentSection.PlaneKind();
    return kind == CSection::kOblique ? CSection::kNorthSouth : kind;
}

std::int32_t SnapPoint(std::int32_t x, std::int32_t y, double wx, double wy, double wz, double& ox, double& oy,
                       double& oz)
{
    ox = wx;
    oy = wy;
    oz = wz;
    CProjectSettings& ps = theProjectSettings();
    const std::int32_t mode = ps.m_nSnapMode;
    if (mode != SnapModes::kGrid && mode != SnapModes::kCoordinate && mode != SnapModes::kBlockCorner &&
        mode != SnapModes::kFigureVertex && mode != SnapModes::kSide && mode != SnapModes::kEnvelopeVertex)
        return 1; // none, and the modes that behave as none

    scene::Scene& s = theScene();
    const scene::Point3 pixel{static_cast<double>(x), static_cast<double>(y), 0.0};
    scene::Point3 local;
    s.computeCoordinates("?Picture", "outer pixels", pixel, "local window", local);
    scene::Point3 world;
    s.computeCoordinates("?Picture", "outer pixels", pixel, "world", world);
    const CProjectSettings::Point& o = ps.m_ptOrigin;
    const Vec p{single(world.x + o[0]), single(world.y + o[1]),
                single(world.z + o[2])};
    const std::int32_t orientation = ViewOrientation();
    const std::int32_t savedPickType = ps.m_nPickObject;

    Vec r{wx, wy, wz};
    switch (mode) {
    case SnapModes::kGrid: snapGrid(p, orientation, r); break;
    case SnapModes::kBlockCorner: snapBlockCorner(p, orientation, r); break;
    case SnapModes::kFigureVertex: snapFigureVertex(local.x, local.y, p, orientation, r); break;
    case SnapModes::kSide: snapSide(p, orientation, r); break;
    case SnapModes::kEnvelopeVertex: snapEnvelopeVertex(local.x, local.y, p, orientation, r); break;
    default: break; // a typed point only goes onto the plane
    }
    ontoPicturePlane(r);
    ox = r[0];
    oy = r[1];
    oz = r[2];
    ps.m_nPickObject = savedPickType;
    SetPickFilter(savedPickType);
    return 1;
}

namespace {

// The first click of a two-click snap: off, it passes the point with the
// prompt cleared; with nothing held it holds the point (0, nothing to
// add); else the second click is used (1) and what is held let go.
enum class SnapStep { Off, Held, Second };
SnapStep twoClickStep(std::int32_t on, std::int32_t& held, double first[3], double x, double y, double z)
{
    if (!on) {
        showPrompt("", false);
        return SnapStep::Off;
    }
    if (!held) {
        first[0] = x;
        first[1] = y;
        first[2] = z;
        held = 1;
        showPrompt("Select second point", true);
        return SnapStep::Held;
    }
    held = 0;
    return SnapStep::Second;
}

} // namespace

std::int32_t ApplyMidpointSnap(double& x, double& y, double& z)
{
    DigitizeState& d = theViewInteraction().digitize;
    const SnapStep step = twoClickStep(d.snapMiddle, d.middleFirstHeld, d.middleFirst, x, y, z);
    if (step != SnapStep::Second)
        return step == SnapStep::Off ? 1 : 0;
    x = (d.middleFirst[0] + x) * 0.5;
    y = (d.middleFirst[1] + y) * 0.5;
    z = (d.middleFirst[2] + z) * 0.5;
    showPrompt("Select first point", true);
    return 1;
}

std::int32_t ApplyDistanceSnap(double& x, double& y, double& z)
{
    DigitizeState& d = theViewInteraction().digitize;
    const SnapStep step = twoClickStep(d.snapDistance, d.distanceBaseHeld, d.distanceBase, x, y, z);
    if (step != SnapStep::Second)
        return step == SnapStep::Off ? 1 : 0;
    // D from the base towards the click; the base itself when they meet.
    const double* b = d.distanceBase;
    const double f = Distance3D(b[0], b[1], b[2], x, y, z);
    const double dist = theProjectSettings().m_dSnapValue;
    if (f > 0.0) {
        x = b[0] + (x - b[0]) * dist / f;
        y = b[1] + (y - b[1]) * dist / f;
        z = b[2] + (z - b[2]) * dist / f;
    } else {
        x = b[0];
        y = b[1];
        z = b[2];
    }
    showPrompt("Select base point", true);
    return 1;
}

std::int32_t SnapToCoordinate(QWidget* parent)
{
    CProjectSettings& ps = theProjectSettings();
    if (ps.m_nSnapMode == SnapModes::kCoordinate) {
        ps.m_nSnapMode = SnapModes::kNone;
        return 0;
    }
    ps.m_nSnapMode = SnapModes::kCoordinate;
    DigitizeState& d = theViewInteraction().digitize;
    d.snapMiddle = 0;
    d.snapDistance = 0;
    showPrompt("", false);
    CSnapCoordDlg dialog(parent);
    if (dialog.DoModal() != QDialog::Accepted)
        return 0;
    double x = 0.0, y = 0.0, z = 0.0;
    SnapPoint(0, 0, dialog.m_x, dialog.m_y, dialog.m_z, x, y, z);
    AddDigitizedPoint(x, y, z);
    return 1;
}

std::int32_t PixelToWorld(std::int32_t px, std::int32_t py, double& x, double& y, double& z)
{
    scene::Point3 world;
    theScene().computeCoordinates("?Picture", "outer pixels", {static_cast<double>(px), static_cast<double>(py), 0.0},
                                  "world", world);
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    x = static_cast<float>(world.x) + o[0];
    y = static_cast<float>(world.y) + o[1];
    z = static_cast<float>(world.z) + o[2];
    return 1;
}

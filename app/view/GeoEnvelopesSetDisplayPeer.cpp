// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/GeoEnvelopesSetDisplayPeer.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "shell/EstimatorSheets.h"

#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/estimation/GeoKrigingLegacy.h"
#include "domain/framework/GeoObject.h"
#include "domain/geometry/GeoPolygon.h"

#include "dialogs/KrigeWrapperDialog.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"
#include "scene/ShellTools.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

const char* const kHidden = "everything=off, polygons=off, faces=off, lines=off, lights=off";
// Shared by rendering mode 0 and by the section lines, so a change here alters both.
const char* const kLines = "markers=off, polygons=on, faces=off, lines=on, lights=off, cutting planes=on";

// The digitised-section envelope of a name, or null for another kind.
const GeoDigEnvelope* sections(GeoEnvelopesSet& set, const std::string& name)
{
    // The type is checked before the static_cast, which does no check of its own. An unknown name
    // and an envelope of another type both give null, and repaint then draws no sections.
    const GeoEnvelope* envelope = set.getEnvelope(name);
    if (!envelope || envelope->getType() != GEO_TYPE_DIG_ENVELOPE)
        return nullptr;
    return static_cast<const GeoDigEnvelope*>(envelope);
}

} // namespace

// The same set goes to the base class and to m_set. A null set is allowed here, since repaint
// tests m_set before using it.
GeoEnvelopesSetDisplayPeer::GeoEnvelopesSetDisplayPeer(GeoEnvelopesSet* set) : GeoDisplayPeer(set), m_set(set) {}

GeoEnvelopesSetDisplayPeer::~GeoEnvelopesSetDisplayPeer() = default;

// Nothing is redrawn here; the new grid shows at the next repaint, which uses it for block markers
// and block faces.
void GeoEnvelopesSetDisplayPeer::setGrid(const GeoBlocksGrid& grid)
{
    m_grid = grid;
}

void GeoEnvelopesSetDisplayPeer::showGrid()
{
    GeoKrigingLegacy kriging;
    // Serial mode 2 is set just for the reading and put back to 0 before the result is looked at,
    // so a failed read leaves by the same state.
    kriging.setSerialMode(2);
    // The file is looked for in the process's current directory, so the result depends on where
    // the program runs.
    const std::string path = (std::filesystem::current_path() / "params.xml").string();
    const bool read = kriging.loadFromFile(path.c_str());
    kriging.setSerialMode(0);
    if (!read) {
        // Without a QApplication no message box can be opened, and the failure is passed over
        // silently.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Quarrix"),
                                 QStringLiteral("The kriging parameters could not be read from\n%1")
                                     .arg(QString::fromStdString(path)));
        return;
    }
    // This must follow loadFromFile, so that the sheet shows the grid of this peer and not one
    // that came with the parameters.
    kriging.setGrid(m_grid);
    // Only the block grid is offered for writing back; the copy is dropped.
    const EstimatorSheets::KrigingFlags flags = {true, false, false, false, false, false};
    // An installed sheet function takes the place of the dialog. The dialog gets a writable copy
    // of the flags because flags itself is const.
    if (const auto& sheet = theEstimatorSheets().kriging) {
        sheet(kriging, flags);
    } else {
        EstimatorSheets::KrigingFlags passed = flags;
        KrigeWrapperDialog(&kriging).edit(passed.data());
    }
}

// The parent segment is emptied and given its marker settings before repaint adds a child segment
// per envelope. Envelopes that have left the set therefore do not stay in the picture, and the
// markers of block envelopes take their symbol and size from here.
std::int32_t GeoEnvelopesSetDisplayPeer::initHoopsModel()
{
    scene::Scene& s = theScene();
    const std::int32_t key = s.openSegment("?Model/GeoEnvelopesSet");
    s.flushContents(".", "segment");
    s.setMarkerSymbol(".");
    s.setMarkerSize(1.0);
    s.closeSegment();
    return key;
}

// Everything is rebuilt from the set on each call: the parent segment is emptied, then each
// envelope gets its own segment with colour, geometry and visibility. With a null set the scene is
// still emptied and updated.
void GeoEnvelopesSetDisplayPeer::repaint()
{
    CPersistentWaitCursor wait;
    scene::Scene& s = theScene();
    initHoopsModel();
    if (m_set) {
        // The position of the walk is kept in the set, so without this reset the loop would go on
        // from where an earlier walk stopped.
        m_set->resetInfoIterator();
        std::string name;
        while (m_set->getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr)) {
            int red = 0, green = 0, blue = 0, kind = 0, rendering = 0, transparency = 0;
            m_set->getDisplay(name, &red, &green, &blue, &kind, &rendering, &transparency);
            openSegment(name, red, green, blue, transparency);
            switch (kind) {
            case kBlocks: {
                // The runs start out on the model's grid, but getL3d may leave them on the
                // envelope's own, which is why addBlocksEnvelope asks the runs for their grid.
                GeoL3d runs(m_grid);
                if (m_set->getL3d(name, &runs))
                    addBlocksEnvelope(runs);
                if (!m_visible)
                    s.setVisibility(kHidden);
                break;
            }
            case kBlockFaces: {
                // The faces are made for this call, and the unique_ptr deletes them once they are
                // in the scene. The envelopes from getEnvelope below are only borrowed from the
                // set.
                const std::unique_ptr<GeoFacesEnvelope> faces(m_set->getBlockLimitsEnvelope(name, m_grid));
                if (faces)
                    addFacesEnvelope(*faces);
                setRendering(rendering);
                break;
            }
            case kSolid:
                // The type decides the cast: a faces envelope is cast directly, a surface goes
                // through the checked cast in addSurfaceEnvelope, and other types add no geometry.
                if (const GeoEnvelope* envelope = m_set->getEnvelope(name)) {
                    if (envelope->getType() == GEO_TYPE_FACES_ENVELOPE)
                        addFacesEnvelope(static_cast<const GeoFacesEnvelope&>(*envelope));
                    else if (envelope->getType() == GEO_TYPE_SURFACE_ENVELOPE)
                        addSurfaceEnvelope(*envelope);
                }
                setRendering(rendering);
                break;
            case kSectionSlabs:
                if (const GeoDigEnvelope* dig = sections(*m_set, name))
                    addDigEnvelope(*dig);
                setRendering(rendering);
                break;
            case kSectionLines:
                if (const GeoDigEnvelope* dig = sections(*m_set, name))
                    addPolygonalEnvelope(*dig);
                // Section lines ignore the stored rendering mode and always use the line settings,
                // so setRendering is not called for them.
                if (m_visible) {
                    s.setVisibility(kLines);
                    s.setRenderingOptions("no lighting");
                } else {
                    s.setVisibility(kHidden);
                }
                break;
            default: break;
            }
            // Closes what openSegment opened. Each case must leave by break and not by return or
            // continue, or the next envelope's segment would be opened while this one is still
            // open.
            s.closeSegment();
        }
    }
    s.updateDisplay();
}

void GeoEnvelopesSetDisplayPeer::openSegment(const std::string& name, int red, int green, int blue, int transparency)
{
    scene::Scene& s = theScene();
    s.openSegment("?Model/GeoEnvelopesSet/" + name);
    s.setColour("geometry=(" + RgbBytesText(red, green, blue) + ")");
    // Transparency is a percentage and becomes an equal transmission in red, green and blue: 40
    // gives 0.4 for each.
    const double t = transparency / 100.0;
    s.setColour("geometry=(transmission=(" + RgbText(t, t, t) + "))");
}

// Hiding comes before the mode, so an invisible peer stays hidden whatever the mode. A mode
// outside 0 to 4 changes nothing and leaves the segment with the settings it has.
void GeoEnvelopesSetDisplayPeer::setRendering(int mode)
{
    scene::Scene& s = theScene();
    if (!m_visible) {
        s.setVisibility(kHidden);
        return;
    }
    // Both tables are indexed by the mode and must stay the same length and order. Modes 1 and 2
    // differ only in the lights, and modes 3 and 4 share their visibility and differ only in
    // gouraud or phong lighting.
    static const char* const visibility[5] = {
        kLines, "markers=off, faces=on, lines=off, edges=on, lights=off, cutting planes=on",
        "markers=off, faces=on, lines=off, edges=on, lights=on, cutting planes=on",
        "markers=off, faces=on, lines=off, edges=off, lights=on, cutting planes=on",
        "markers=off, faces=on, lines=off, edges=off, lights=on, cutting planes=on"};
    static const char* const rendering[5] = {"no lighting", "no lighting", "no lighting", "lighting=gouraud",
                                             "lighting=phong"};
    if (mode < 0 || mode > 4)
        return;
    s.setVisibility(visibility[mode]);
    s.setRenderingOptions(rendering[mode]);
}

void GeoEnvelopesSetDisplayPeer::addBlocksEnvelope(const GeoL3d& runs)
{
    scene::Scene& s = theScene();
    const GeoBlocksGrid grid = runs.getGrid();
    // The runs of a blocks envelope come on the envelope's own grid, which a
    // file may make as long as an index can count: only the stored rows are
    // visited, and each is clipped to the model's grid before it is listed.
    for (const auto& [y, z] : runs.rowsWithRuns()) {
        // The row is tested with the smallest x of the model's grid, which is in range by itself,
        // so the answer depends on y and z alone; x is clipped in getAllX.
        if (!m_grid.isInLimits(m_grid.getXMinGridIndex(), y, z))
            continue;
        for (const std::int32_t x : runs.getAllX(y, z, m_grid.getXMinGridIndex(), m_grid.getXMaxGridIndex())) {
            double cx = 0.0, cy = 0.0, cz = 0.0;
            // The indices count on the runs' grid, so the centre has to come from that grid too;
            // m_grid only limits which blocks are listed.
            grid.getBlockCenter(x, y, z, &cx, &cy, &cz);
            // The origin is taken off in double before the cast, since large coordinates would
            // lose their decimals in a float.
            s.insertMarker({static_cast<float>(cx - m_origin[0]), static_cast<float>(cy - m_origin[1]),
                            static_cast<float>(cz - m_origin[2])});
        }
    }
}

void GeoEnvelopesSetDisplayPeer::addFacesEnvelope(const GeoFacesEnvelope& envelope)
{
    const long points = envelope.sizePoints();
    if (points <= 0)
        return;
    scene::ShellData shell;
    shell.points.reserve(static_cast<std::size_t>(points) + 100);
    for (long i = 0; i < points; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        envelope.getPoint(i, &x, &y, &z);
        shell.points.push_back({static_cast<float>(x - m_origin[0]), static_cast<float>(y - m_origin[1]),
                                static_cast<float>(z - m_origin[2])});
    }
    const long faces = envelope.sizeFaces();
    // Each triangle takes four integers, its corner count 3 and then three point indices: corners
    // 7, 8, 9 are stored as 3, 7, 8, 9.
    shell.faces.reserve(4 * static_cast<std::size_t>(std::max(0L, faces)) + 100);
    for (long f = 0; f < faces; ++f) {
        long a = 0, b = 0, c = 0, n = 0;
        envelope.getFace(f, &a, &b, &c, &n);
        shell.faces.insert(shell.faces.end(), {3, static_cast<std::int32_t>(a), static_cast<std::int32_t>(b),
                                               static_cast<std::int32_t>(c)});
    }
    // Faces that name missing points are left out by the optimisation.
    const scene::ShellData optimised = scene::optimizeShell(shell, "orphan elimination");
    if (!optimised.points.empty())
        theScene().insertShell(optimised.points, optimised.faces);
}

void GeoEnvelopesSetDisplayPeer::addSurfaceEnvelope(const GeoEnvelope& envelope)
{
    // A surface without faces draws nothing.
    if (const auto* faces = dynamic_cast<const GeoFacesEnvelope*>(&envelope))
        addFacesEnvelope(*faces);
}

namespace {

// A point of an outline placed at h on its plane.
scene::Point3 placed(double u, double v, double w, double h, long planeType)
{
    // The plane type says which axis h replaces. With u 10, v 20 and h 5, type 1 gives (10, 20,
    // 5), type 2 gives (10, 5, 20) and type 3 gives (5, 10, 20). Other types ignore h and keep the
    // point as it is.
    switch (planeType) {
    case 1: return {u, v, h};
    case 2: return {u, h, v};
    case 3: return {h, u, v};
    default: return {u, v, w};
    }
}

// The control points of an outline at h, minus the model origin.
std::vector<scene::Point3f> placedPoints(const GeoPolygon& polygon, double h, long planeType,
                                         const std::array<double, 3>& origin)
{
    // One point comes out for each control point, in the same order. drawPolyTube relies on this
    // when it pairs the points of two heights by index.
    std::vector<scene::Point3f> out;
    const long n = polygon.getControlPointsCount();
    out.reserve(static_cast<std::size_t>(std::max(0L, n)));
    for (long i = 0; i < n; ++i) {
        double u = 0.0, v = 0.0, w = 0.0;
        polygon.getControlPoint(i, &u, &v, &w);
        const scene::Point3 p = placed(u, v, w, h, planeType);
        out.push_back({static_cast<float>(p.x - origin[0]), static_cast<float>(p.y - origin[1]),
                       static_cast<float>(p.z - origin[2])});
    }
    return out;
}

// Calls f(outline, level, distance below, distance above, plane type) for
// every outline of the envelope.
template <typename F>
void forEachOutline(const GeoDigEnvelope& envelope, F f)
{
    for (long i = 0; i < envelope.size(); ++i) {
        GeoPolygon polygon;
        double level = 0.0, below = 0.0, above = 0.0;
        long planeType = 0;
        // An outline that getPolygon refuses is skipped, and the walk goes on with the next.
        if (envelope.getPolygon(i, &polygon, &level, &below, &above, &planeType))
            f(polygon, level, below, above, planeType);
    }
}

} // namespace

void GeoEnvelopesSetDisplayPeer::addDigEnvelope(const GeoDigEnvelope& envelope)
{
    // Each outline becomes a closed slab around its level: with level 100, below 5 and above 10,
    // the caps lie at 95 and 110 and the walls join them.
    forEachOutline(envelope, [this](const GeoPolygon& polygon, double level, double below, double above, long plane) {
        theScene().restartInk();
        drawFilledPolygon(polygon, level - below, plane);
        drawFilledPolygon(polygon, level + above, plane);
        drawPolyTube(polygon, level - below, level + above, plane);
    });
}

void GeoEnvelopesSetDisplayPeer::addPolygonalEnvelope(const GeoDigEnvelope& envelope)
{
    forEachOutline(envelope, [this](const GeoPolygon& polygon, double level, double, double, long plane) {
        theScene().restartInk();
        drawPolygon(polygon, level, plane);
    });
}

void GeoEnvelopesSetDisplayPeer::drawPolygon(const GeoPolygon& polygon, double h, long planeType)
{
    scene::Scene& s = theScene();
    std::vector<scene::Point3f> points = placedPoints(polygon, h, planeType, m_origin);
    // Ink joins each point to the one before it, so the pen is lifted here and again at the end to
    // keep separate outlines from being connected.
    s.restartInk();
    if (points.empty())
        return;
    // An open outline leaves out its last point.
    const std::size_t n = polygon.isClosed() ? points.size() : points.size() - 1;
    for (std::size_t k = 0; k < n; ++k)
        s.insertInk(scene::toPoint3(points[k]));
    // Going back to the first point draws the last edge, which the loop does not.
    s.insertInk(scene::toPoint3(points.front()));
    s.restartInk();
}

void GeoEnvelopesSetDisplayPeer::drawFilledPolygon(const GeoPolygon& polygon, double h, long planeType)
{
    const std::vector<scene::Point3f> points = placedPoints(polygon, h, planeType, m_origin);
    if (!points.empty())
        theScene().insertPolygon(points);
}

void GeoEnvelopesSetDisplayPeer::drawPolyTube(const GeoPolygon& polygon, double h1, double h2, long planeType)
{
    const std::vector<scene::Point3f> low = placedPoints(polygon, h1, planeType, m_origin);
    const std::vector<scene::Point3f> high = placedPoints(polygon, h2, planeType, m_origin);
    if (low.empty())
        return;
    scene::Scene& s = theScene();
    // Starting at 1 gives one wall fewer than there are points, and the closing wall makes up the
    // number: 4 points give 3 walls here and 1 below.
    for (std::size_t k = 1; k < low.size(); ++k) {
        // The corners run round the wall, along the low edge and back along the high one; in
        // another order the polygon would cross itself.
        const scene::Point3f wall[4] = {low[k - 1], low[k], high[k], high[k - 1]};
        s.insertPolygon(wall);
    }
    // The wall that closes from the first point back to the last.
    const scene::Point3f closing[4] = {low.front(), low.back(), high.back(), high.front()};
    s.insertPolygon(closing);
}

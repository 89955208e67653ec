// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/GeoEnvelopesSetDisplayPeer.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/GeoObject.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "scene/Scene.h"
#include "scene/ShellTools.h"

#include <algorithm>
#include <memory>

namespace {

const char* const kHidden = "everything=off, polygons=off, faces=off, lines=off, lights=off";
const char* const kLines = "markers=off, polygons=on, faces=off, lines=on, lights=off, cutting planes=on";

} // namespace

GeoEnvelopesSetDisplayPeer::GeoEnvelopesSetDisplayPeer(GeoEnvelopesSet* set) : GeoDisplayPeer(set), m_set(set) {}

GeoEnvelopesSetDisplayPeer::~GeoEnvelopesSetDisplayPeer() = default;

void GeoEnvelopesSetDisplayPeer::setGrid(const GeoBlocksGrid& grid)
{
    m_grid = grid;
}

void GeoEnvelopesSetDisplayPeer::showGrid()
{
    // The kriging sheet that shows the parameters is not part of the
    // program yet; nothing is read and nothing is shown.
}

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

void GeoEnvelopesSetDisplayPeer::repaint()
{
    CPersistentWaitCursor wait;
    scene::Scene& s = theScene();
    initHoopsModel();
    if (m_set) {
        m_set->resetInfoIterator();
        std::string name;
        while (m_set->getNextInfo(nullptr, &name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr)) {
            int red = 0, green = 0, blue = 0, kind = 0, rendering = 0, transparency = 0;
            m_set->getDisplay(name, &red, &green, &blue, &kind, &rendering, &transparency);
            openSegment(name, red, green, blue, transparency);
            switch (kind) {
            case kBlocks: {
                GeoL3d runs(m_grid);
                if (m_set->getL3d(name, &runs))
                    addBlocksEnvelope(runs);
                break;
            }
            case kBlockFaces: {
                const std::unique_ptr<GeoFacesEnvelope> faces(m_set->getBlockLimitsEnvelope(name, m_grid));
                if (faces)
                    addFacesEnvelope(*faces);
                setRendering(rendering);
                break;
            }
            case kSolid:
                if (const GeoEnvelope* envelope = m_set->getEnvelope(name)) {
                    if (envelope->getType() == GEO_TYPE_FACES_ENVELOPE)
                        addFacesEnvelope(static_cast<const GeoFacesEnvelope&>(*envelope));
                    else if (envelope->getType() == GEO_TYPE_SURFACE_ENVELOPE)
                        addSurfaceEnvelope(*envelope);
                }
                setRendering(rendering);
                break;
            case kSectionSlabs:
                // Digitised sections are not among the framework's envelope
                // kinds yet: the segment keeps its colour and rendering.
                setRendering(rendering);
                break;
            case kSectionLines:
                if (m_visible) {
                    s.setVisibility(kLines);
                    s.setRenderingOptions("no lighting");
                } else {
                    s.setVisibility(kHidden);
                }
                break;
            default: break;
            }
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
    const double t = transparency / 100.0;
    s.setColour("geometry=(transmission=(" + RgbText(t, t, t) + "))");
}

void GeoEnvelopesSetDisplayPeer::setRendering(int mode)
{
    scene::Scene& s = theScene();
    if (!m_visible) {
        s.setVisibility(kHidden);
        return;
    }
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
    const std::int32_t y0 = grid.getYMinGridIndex(), y1 = grid.getYMaxGridIndex();
    const std::int32_t z0 = grid.getZMinGridIndex(), z1 = grid.getZMaxGridIndex();
    for (std::int32_t y = y0; y <= y1; ++y)
        for (std::int32_t z = z0; z <= z1; ++z)
            for (const std::int32_t x : runs.getAllX(y, z)) {
                double cx = 0.0, cy = 0.0, cz = 0.0;
                grid.getBlockCenter(x, y, z, &cx, &cy, &cz);
                s.insertMarker({static_cast<float>(cx - m_origin[0]), static_cast<float>(cy - m_origin[1]),
                                static_cast<float>(cz - m_origin[2])});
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/GeoDisplayPeer.h"

#include "domain/framework/GeoBlocksGrid.h"

#include <cstdint>
#include <string>

class GeoEnvelope;
class GeoEnvelopesSet;
class GeoDigEnvelope;
class GeoFacesEnvelope;
class GeoL3d;
class GeoPolygon;

// Draws the framework envelope set of the project into the scene, one
// segment per envelope under "?Model/GeoEnvelopesSet", by each envelope's
// display values in the set (colour, display kind, rendering mode,
// transparency). Lives for one repaint; never owns the set.
class GeoEnvelopesSetDisplayPeer : public GeoDisplayPeer {
public:
    explicit GeoEnvelopesSetDisplayPeer(GeoEnvelopesSet* set);
    ~GeoEnvelopesSetDisplayPeer() override;

    // Builds "?Model/GeoEnvelopesSet" anew from the set and updates the
    // display.
    void repaint() override;
    // The block grid of the model, copied, for the block views.
    virtual void setGrid(const GeoBlocksGrid& grid);
    // The kriging parameters of "params.xml" in the current folder, shown
    // on the peer's grid in the kriging sheet; nothing is kept. A file that
    // is missing or cannot be read is told, and no sheet opens.
    void showGrid();

    // Display kinds of an envelope in the set.
    enum Kind { kBlocks = 1, kBlockFaces = 2, kSolid = 3, kSectionSlabs = 4, kSectionLines = 5 };

protected:
    // The empty parent segment; returns its key.
    std::int32_t initHoopsModel();
    // Opens the envelope's segment with its colour and transmission; it
    // stays open for the drawing.
    void openSegment(const std::string& name, int red, int green, int blue, int transparency);
    void setRendering(int mode);
    void addBlocksEnvelope(const GeoL3d& runs);
    void addFacesEnvelope(const GeoFacesEnvelope& envelope);
    void addSurfaceEnvelope(const GeoEnvelope& envelope);
    // Digitised sections: each outline as a slab from its level less the
    // distance below to its level plus the distance above (two caps and a
    // wall per edge).
    void addDigEnvelope(const GeoDigEnvelope& envelope);
    // Each outline as a closed line at its level.
    void addPolygonalEnvelope(const GeoDigEnvelope& envelope);
    // An outline's points placed at h on its plane (type 1 plan, 2 constant
    // Y, 3 constant X): a closed line, a face, the walls between two levels.
    void drawPolygon(const GeoPolygon& polygon, double h, long planeType);
    void drawFilledPolygon(const GeoPolygon& polygon, double h, long planeType);
    void drawPolyTube(const GeoPolygon& polygon, double h1, double h2, long planeType);

private:
    GeoBlocksGrid m_grid;
    GeoEnvelopesSet* m_set;
};

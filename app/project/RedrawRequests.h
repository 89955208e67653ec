// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/InstalledHook.h"
#include "project/SceneSegments.h"
#include "project/ViewVolume.h"

#include <cstdint>

// What the model and the objects ask of the part of the program that shows
// them: the blocks and composites to draw, the segments to empty or restyle
// after a change, the search ellipsoid to show. Each request does nothing
// until the view installs its own.
class RedrawRequests {
public:
    // A block to draw: its number and its centre (world coordinates).
    struct BlockAt {
        std::int64_t number = 0;
        double x = 0.0, y = 0.0, z = 0.0;
    };

    virtual ~RedrawRequests() = default;

    // A block of colour bin 0..25 drawn at its centre as the view's display
    // mode draws blocks, replacing its earlier item.
    virtual void InsertBlockItem(std::int64_t /*number*/, int /*bin*/, double /*x*/, double /*y*/, double /*z*/) {}
    // The same for blocks of one bin at once, in their order.
    virtual void InsertBlockItems(int /*bin*/, const BlockAt* /*first*/, const BlockAt* /*last*/) {}
    // What the current view section shows.
    virtual ViewVolume CurrentViewVolume() { return {}; }

    // Every block colour bin emptied (the blocks left to draw dropped).
    virtual void FlushBlockBins() {}
    // Every composite colour bin emptied.
    virtual void FlushCompositeBins() {}
    // A composite's marker in its colour bin (0..25) at its local position,
    // under the composite's index.
    virtual void InsertCompositeMarker(int /*bin*/, std::int32_t /*index*/, float /*x*/, float /*y*/, float /*z*/) {}
    // The block and composite bins shown or hidden by the current colour
    // table's bin visibility.
    virtual void ApplyBinVisibility() {}
    // Blocks become selectable in the view, as the first objects loaded.
    virtual void MakeBlocksSelectable() {}
    // Each kind's segments restyled from its objects.
    virtual void UpdateEnvelopeSegments() {}
    virtual void UpdateFigureSegments() {}
    virtual void UpdateConeSegments() {}
    virtual void UpdateSurfaceSegments() {}
    // The search ellipsoid: radii, azimuth, dip and spin in degrees, centre
    // minus the local origin.
    virtual void ShowEllipsoid(double /*major*/, double /*median*/, double /*minor*/, double /*azimuth*/,
                               double /*dip*/, double /*spin*/, double /*cx*/, double /*cy*/, double /*cz*/)
    {
    }
    // The scene's segment keys the drawing code keeps; without a view, keys
    // of a scene that is not built.
    virtual SceneSegments& Segments()
    {
        static SceneSegments none;
        return none;
    }
};

// Hook: the view installs its requests (nullptr removes them).
inline void SetRedrawRequests(RedrawRequests* requests) { InstalledHook<RedrawRequests>::Install(requests); }
// The installed requests, or requests that do nothing.
inline RedrawRequests& GetRedrawRequests() { return InstalledHook<RedrawRequests>::Get(); }

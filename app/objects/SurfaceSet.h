// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/SurfaceStd.h"

#include <cstdint>
#include <vector>

// The process-wide collection of topographic surfaces.
class SurfaceSet {
public:
    // New project: no surfaces, none current.
    void Reset();

    // Makes the surface current. False, with nothing changed, for an index
    // outside the collection or a surface that has neither three points nor
    // an elevation grid. Elevations are read from the grid as it stands.
    bool ActivateSurface(std::int32_t index, bool buildPlanes);

    std::int32_t current = -1;
    std::int32_t count = 0;
    std::vector<SurfaceStd> surfaces;
};

// The process-wide surface collection.
SurfaceSet& theSurfaceSet();

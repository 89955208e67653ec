// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/SurfaceStd.h"

#include "project/CParamsRotation.h"

#include <cstdint>
#include <vector>

namespace platform { class CArchive; }

// The process-wide collection of topographic surfaces, with the column
// layouts of point and gridded surface files and their rotations.
class SurfaceSet {
public:
    SurfaceSet();

    // New project: no surfaces, none current; layouts and rotations stay.
    void Reset();

    // Makes the surface current and rebuilds its shell; with buildPlanes
    // also its elevation grid when the block model's grid is not the one it
    // was built on. False, with nothing changed (current included), for an
    // index outside the collection or a surface of fewer than three points
    // or of points that give no triangle.
    bool ActivateSurface(std::int32_t index, bool buildPlanes);

    // Whether a stored surface choice names a surface of the collection: a
    // choice kept across a new project or a load that replaced every
    // surface may name one no longer there.
    bool Holds(std::int32_t index) const;

    // The collection's record of the project file; reading rebuilds nothing.
    // A damaged record raises the archive's error and leaves the collection
    // as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    std::int32_t current = -1;
    std::int32_t count = 0;
    std::vector<SurfaceStd> surfaces;
    ColumnLayout xyzColumns;
    ColumnLayout gridColumns;
    CParamsRotation importRotation;
    std::int32_t rotateOnImport = 0; // not stored
    CParamsRotation exportRotation;
    std::int32_t rotateOnExport = 0; // not stored
};

// The process-wide surface collection.
SurfaceSet& theSurfaceSet();

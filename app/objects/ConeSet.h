// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"
#include "objects/FigureCone.h"

#include "shell/CParamsRotation.h"

#include <cstdint>
#include <vector>

namespace platform { class CArchive; }

// The process-wide collection of cones, with the settings of the last cone
// generation, the column layouts of cone datasets and their rotations.
class ConeSet {
public:
    ConeSet();

    // New project and the start of reading: no cones; the layouts sized and
    // named for the current variables (their numbers kept); the template
    // cone and the rotations stay.
    void Reset();

    // The collection's record of the project file. Reading names each
    // level's scene segment; a damaged record raises the archive's error and
    // leaves the collection as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    std::vector<FigureCone> cones;
    FigureCone templateCone;
    std::int32_t count = 0;
    std::int32_t baseFigure = 0; // not stored
    ColumnLayout vertexColumns;
    ColumnLayout reserveColumns;
    ColumnLayout calculatedColumns;
    CParamsRotation importRotation;
    std::int32_t rotateOnImport = 0; // not stored
    CParamsRotation exportRotation;
    std::int32_t rotateOnExport = 0; // not stored

private:
    void Store(platform::CArchive& ar);
    void Load(platform::CArchive& ar);
};

// The process-wide cone collection.
ConeSet& theConeSet();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The pieces of a project as a geologist builds it on the way to a kriged
// model, for the tests that walk that way.

#include "model/BlockFixture.h"

#include "project/CProjectSettings.h"
#include "shell/options/CGridSettingsDialog.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"

#include <array>
#include <functional>
#include <string>

namespace geologist {

// The loaded variable Au, with the figure and cone tables following it as
// the set-up's last step leaves them; then composites DH0, DH1... stepping
// from (x0, y0, z0) by (dx, dy, dz), Au 0.5 + i, loaded into the project
// and its extents.
inline void LoadComposites(int count, std::array<double, 3> first, std::array<double, 3> step)
{
    defineVariables(theBlockModel(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
    theFigureSet().Reset();
    theConeSet().Reset();
    CompositeModel& composites = theCompositeModel();
    for (int i = 0; i < count; ++i) {
        Composite c(composites.loadedCount, composites.calculatedCount);
        c.name = "DH" + std::to_string(i);
        c.x = first[0] + step[0] * i;
        c.y = first[1] + step[1] * i;
        c.z = first[2] + step[2] * i;
        c.values.at(0) = 0.5f + static_cast<float>(i);
        composites.composites.push_back(c);
    }
    composites.compositeCount = static_cast<std::int32_t>(composites.composites.size());
    CProjectSettings& ps = theProjectSettings();
    ps.m_bCompositesLoaded = 1;
    ps.UpdateProjectExtents();
    ps.ApplyOriginRule();
}

// What "Block Grid Settings" answers: the sizes, the origin and the last
// 1-based index on each axis from block 1.
inline std::function<bool(CGridSettingsDialog&)> GridAnswer(std::array<double, 3> size, std::array<double, 3> origin,
                                                            std::array<std::int32_t, 3> last)
{
    return [=](CGridSettingsDialog& d) {
        d.m_grid.size = size;
        d.m_grid.origin = origin;
        d.m_grid.startIndex = {1, 1, 1};
        d.m_grid.endIndex = last;
        d.m_grid.coordinatesFromIndices();
        return true;
    };
}

// Every step-th block of the grid stored as estimated.
inline void StoreEstimatedBlocks(std::int64_t step)
{
    BlockModel& blocks = theBlockModel();
    for (std::int64_t n = 0; n < blocks.BlockCount(); n += step) {
        Block b = numberedBlock(blocks, static_cast<float>(n));
        std::int32_t ix = 0, iy = 0, iz = 0;
        blocks.BlockNumberToIndices(n, ix, iy, iz);
        blocks.GetBlockCoordinates(ix, iy, iz, b.x, b.y, b.z);
        blocks.PutBlock(n, b);
    }
    theProjectSettings().m_bBlocksEstimated = 1;
}

} // namespace geologist

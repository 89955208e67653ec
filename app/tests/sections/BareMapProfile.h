// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapProfileDef.h"

// The current map profile made anew for one layer's test: 1:100 metric,
// no frame, nothing plotted but the blocks where asked, synchronised with
// the project.
inline MapProfileDef& BareMapProfile(bool plotBlocks)
{
    CurrentMapProfile() = MapProfileDef{};
    MapProfileDef& p = CurrentMapProfile();
    p.frame.frameType = 1;
    p.frame.plotFrame = 0;
    p.style.mapScale = 100;
    p.style.plotComposites = p.style.plotFigures = p.style.plotEnvelopes = p.style.plotTopography = 0;
    p.style.plotBlocks = plotBlocks ? 1 : 0;
    p.SyncWithProject();
    return p;
}

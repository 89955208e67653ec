// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SurfaceSet.h"

SurfaceSet& theSurfaceSet()
{
    static SurfaceSet set;
    return set;
}

void SurfaceSet::Reset()
{
    current = -1;
    count = 0;
    surfaces.clear();
}

bool SurfaceSet::ActivateSurface(std::int32_t index, bool /*buildPlanes*/)
{
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= surfaces.size())
        return false;
    const SurfaceStd& surface = surfaces[static_cast<std::size_t>(index)];
    if (surface.pointCount < 3 && !surface.HasGrid())
        return false;
    current = index;
    return true;
}

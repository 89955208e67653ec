// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ViewVolume.h"

#include <cmath>

bool ViewVolume::Shows(double x, double y, double z, double margin, double& depth) const
{
    const double d[3] = {x - target[0], y - target[1], z - target[2]};
    depth = d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2];
    const double u = d[0] * across[0] + d[1] * across[1] + d[2] * across[2];
    const double v = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
    if (std::abs(u) > halfWidth + margin || std::abs(v) > halfHeight + margin)
        return false;
    // The far plane cuts what lies beyond the corridor, the near plane what
    // lies before it.
    if (farSide != 0.0 && depth > farSide + margin)
        return false;
    return !(nearSide != 0.0 && depth < -nearSide - margin);
}

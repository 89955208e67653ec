// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/SearchOctant.h"

// Numbers the octant of an offset from 0 to 7 by its signs; zero counts as positive.
int searchOctant(double dx, double dy, double dz)
{
    const bool px = dx >= 0.0, py = dy >= 0.0, pz = dz >= 0.0;
    if (px && py)
        return pz ? 0 : 1;
    if (px)
        return pz ? 2 : 6;
    if (py)
        return pz ? 3 : 5;
    return pz ? 4 : 7;
}

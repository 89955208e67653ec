// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The octant (0 to 7) of an offset by the signs of its three parts, zero
// counting as positive: the numbering both octant searches share.
int searchOctant(double dx, double dy, double dz);

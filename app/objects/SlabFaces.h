// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// The face list of a slab over an outline of n points whose shell holds the
// n upper points, then the n lower ones: a quadrilateral per side, then the
// two caps.
std::vector<std::int32_t> SlabFaceList(std::int32_t n);

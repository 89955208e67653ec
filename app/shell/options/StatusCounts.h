// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class Envelope;

// The block counts of the "Status" page, from the block model's grid, the
// envelopes' block runs and the seams' surfaces.

// The blocks inside the envelope: the sum of last - first + 1 over its runs.
std::int64_t CountEnvelopeBlocks(const Envelope& envelope);
// Grid positions in no run of any envelope.
std::int64_t CountBlocksOutsideEnvelopes();
// The benches between the seam's top and bottom surface, over every column
// and row of the model where both have an elevation and the top lies above
// the bottom; 0 for a seam without both surfaces.
std::int64_t CountSeamBlocks(std::int32_t seam);
// Grid positions that no seam (from seam 1 on) counts.
std::int64_t CountBlocksOutsideSeams();

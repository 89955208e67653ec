// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A digitized point in world coordinates: while a vertex edit is open it
// carries out the armed vertex operation there, else it extends the red
// ink line of the outline being digitized. Returns 1.
std::int32_t AddDigitizedPoint(double x, double y, double z);

// Takes the last digitized point back: 1 when one went or no line is
// being digitized, 0 when the line has no point.
std::int32_t UndoDigitizedPoint();

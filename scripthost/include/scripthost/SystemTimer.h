// SPDX-License-Identifier: GPL-3.0-or-later
// The system millisecond timer that scripts and the run-time limit use.
#pragma once

#include <cstdint>

namespace scriptel {

// Milliseconds of a monotonic clock, wrapping at 2^32.
uint32_t systemMilliseconds();

} // namespace scriptel

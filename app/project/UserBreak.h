// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The program's escape flag: 1 once the user pressed Escape in a progress
// window or the 3-D view. Long operations set it to 0 when they start and
// poll it between steps. Written and read on the user-interface thread only.
extern std::int32_t g_bUserBreak;

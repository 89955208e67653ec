// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/SystemTimer.h"

#include <chrono>

namespace scriptel {

uint32_t systemMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace scriptel

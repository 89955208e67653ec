// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>

// The machine's load, the one-minute average of runnable tasks, to print
// beside a figure measured on a machine that others share.
inline double machineLoad()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

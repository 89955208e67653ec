// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fstream>
#include <string>

// The process's resident memory as the kernel reports it, for the figures
// of memory an operation takes beyond what was resident before it.

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double statusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0.0;
}

// Starts a new peak of the resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

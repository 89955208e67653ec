// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// What a benchmark prints about its targets: the processor time the
// process got, the cores that makes beside the wall clock, and whether a
// target was met or by how much not.

// The processor time of every thread of the process, in seconds.
inline double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The cores a piece of work got: its processor time over its wall time.
inline double coresObtained(double cpuSeconds, double wallSeconds)
{
    return wallSeconds > 0 ? cpuSeconds / wallSeconds : 0.0;
}

// "target at least 3x: met (3.41x)" or "target at least 3x: not met
// (2.10x, 1.43 times short)"; for a ceiling "target at most ...", then the
// reason when given.
inline std::string targetText(const char* what, double target, double reached, bool atMost = false,
                              const std::string& why = std::string())
{
    const bool met = atMost ? reached <= target : reached >= target;
    char text[160];
    if (met)
        std::snprintf(text, sizeof text, "%s %s %.3g: met (%.3g)", what, atMost ? "at most" : "at least", target,
                      reached);
    else
        std::snprintf(text, sizeof text, "%s %s %.3g: NOT met (%.3g, %.2f times %s)", what,
                      atMost ? "at most" : "at least", target, reached,
                      atMost ? reached / target : (reached > 0 ? target / reached : 0.0), atMost ? "over" : "short");
    std::string out = text;
    if (!met && !why.empty())
        out += ": " + why;
    return out;
}

// The label of a run on 1, 2 and 8 workers: whether their stores agree,
// the ratio of 8 to 1 beside the cores the 8 got, and the memory of 8 over
// that of 1.
inline std::string workersLabel(bool same, double ratio, double cores, double memory)
{
    char got[80];
    std::snprintf(got, sizeof got, "the 8 workers got %.2f cores", cores);
    return std::string(same ? "stores of 1, 2, 8 identical; " : "STORES OF 1, 2, 8 DIFFER; ")
        + targetText("x8", 5.0, ratio, false, got) + "; " + targetText("memory x8", 1.5, memory, true);
}

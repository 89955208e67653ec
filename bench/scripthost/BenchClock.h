// SPDX-License-Identifier: GPL-3.0-or-later
// Timing of the script host's benchmarks: a floor measured by repeating a
// piece of work, and the mean time of a benchmark's iterations.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

// The mean of a few runs of the work, in microseconds.
template <typename Work>
inline double microseconds(int repeats, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - start).count() / repeats;
}

// The mean time of the iterations since the start, in microseconds.
inline double elapsedMicroseconds(std::chrono::steady_clock::time_point start, const benchmark::State& state)
{
    const auto end = std::chrono::steady_clock::now();
    const double total = std::chrono::duration<double, std::micro>(end - start).count();
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the section-map benchmarks share: prompts that count the writer's
// messages, a scratch folder for the run and the floor of writing the bytes
// of the maps written as the safe writer does.

#include "BenchFolder.h"
#include "BenchFloors.h"

#include "sections/SectionMapWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace map_bench {

struct CountingPrompts : quarrix::SectionMapPrompts {
    int messages = 0;
    void Message(const std::string&) override { ++messages; }
};

inline double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The run's own folder, removed when the program ends.
inline const std::filesystem::path& scratch()
{
    return bench_folder::Folder::path();
}

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The floor of the maps in a folder: each file's bytes written once more,
// synced and renamed into place, as the safe writer writes a map.
inline double floorOf(const std::filesystem::path& dir)
{
    bench_floor::define("maps", "each map file's bytes written once to a new file, synced and renamed into place "
                                "with the folder synced, as the safe writer writes a map");
    return bench_floor::writeFolder(dir, true);
}

} // namespace map_bench

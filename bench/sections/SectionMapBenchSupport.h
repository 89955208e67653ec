// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the section-map benchmarks share: prompts that count the writer's
// messages, a scratch folder for the run and the floor of writing and
// reading back the bytes of the maps written.

#include "sections/SectionMapWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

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
struct Scratch {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("SectionMapBench." + std::to_string(::getpid()));
    Scratch() { std::filesystem::create_directories(dir); }
    ~Scratch()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline std::filesystem::path scratch()
{
    static const Scratch folder;
    return folder.dir;
}

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writing and reading the bytes of the files in a folder once: the floor.
inline double floorOf(const std::filesystem::path& dir)
{
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files.emplace_back(e.path(), readAll(e.path()));
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [path, bytes] : files) {
        {
            std::ofstream out(path.string() + ".copy", std::ios::binary);
            out << bytes;
        }
        benchmark::DoNotOptimize(readAll(path.string() + ".copy"));
    }
    const double t = seconds(start);
    for (const auto& f : files)
        std::filesystem::remove(f.first.string() + ".copy");
    return t;
}

} // namespace map_bench

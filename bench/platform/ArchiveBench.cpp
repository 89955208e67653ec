// SPDX-License-Identifier: GPL-3.0-or-later
// Archive write and read of 10 million doubles and 1 million short strings.
#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// The writers, read loops and item counts share these totals, so a reader extracts exactly as many
// values as were written.
constexpr std::int64_t kDoubles = 10'000'000;
constexpr std::int64_t kStrings = 1'000'000;

platform::CArchive writeDoubles()
{
    platform::CArchive ar;
    // Runs 0, 0.5, 1.0 up to 4,999,999.5, each exact in binary.
    for (std::int64_t i = 0; i < kDoubles; ++i)
        ar << static_cast<double>(i) * 0.5;
    return ar;
}

platform::CArchive writeStrings()
{
    platform::CArchive ar;
    // Lengths run from 3 characters (DH0) to 8 (DH999999).
    for (std::int64_t i = 0; i < kStrings; ++i)
        ar << std::string("DH") + std::to_string(i);
    return ar;
}

void BM_WriteDoubles(benchmark::State& state)
{
    // The archive is a temporary, so each iteration also times its construction, growth from empty
    // and destruction.
    for (auto _ : state)
        benchmark::DoNotOptimize(writeDoubles().buffer().size());
    state.SetItemsProcessed(state.iterations() * kDoubles);
}

void BM_ReadDoubles(benchmark::State& state)
{
    // Filled before the loop, so writing stays out of the measured time.
    const std::string bytes = writeDoubles().takeBuffer();
    for (auto _ : state) {
        // A new archive each pass starts again at the first value; its construction is timed too.
        platform::CArchive in(bytes);
        double sum = 0, v = 0;
        for (std::int64_t i = 0; i < kDoubles; ++i) {
            in >> v;
            sum += v;
        }
        // Using the sum keeps the compiler from discarding the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDoubles);
}

void BM_WriteStrings(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeStrings().buffer().size());
    state.SetItemsProcessed(state.iterations() * kStrings);
}

void BM_ReadStrings(benchmark::State& state)
{
    const std::string bytes = writeStrings().takeBuffer();
    for (auto _ : state) {
        platform::CArchive in(bytes);
        std::string s;
        std::size_t total = 0;
        for (std::int64_t i = 0; i < kStrings; ++i) {
            in >> s;
            // Ends each pass at 7,888,890: 2,000,000 prefix characters plus 5,888,890 digits.
            total += s.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kStrings);
}

} // namespace

BENCHMARK(BM_WriteDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteStrings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStrings)->Unit(benchmark::kMillisecond);

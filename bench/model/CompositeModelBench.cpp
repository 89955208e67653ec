// SPDX-License-Identifier: GPL-3.0-or-later
// The composite model goes into and out of every project file: 100,000
// composites with ten loaded variables written to an archive and read back.
#include "model/CompositeModel.h"

#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kComposites = 100'000;
constexpr int kLoaded = 10;

// Built on the first call and shared by both benchmarks, so they work on the same record. The
// contents come from the index alone, without random numbers, which keeps the record's size the
// same from run to run.
const CompositeModel& model()
{
    static const CompositeModel m = [] {
        CompositeModel built;
        std::vector<std::string> names;
        for (int i = 0; i < kLoaded; ++i)
            names.push_back("Assay" + std::to_string(i));
        built.UpdateLoadedVariables(names);
        built.defaultValues.assign(kLoaded, 0.0);
        built.missingValues.assign(kLoaded, -999.0);
        built.composites.reserve(kComposites);
        for (int c = 0; c < kComposites; ++c) {
            // Sized for ten loaded values and no calculated ones, which keeps the index in the
            // value loop below in range.
            Composite comp(kLoaded, 0);
            // Fifty composites in a row share a name, giving DH0 to DH1999. Composite 123 is in
            // DH2 at x 500123, y 7000123, z 974.
            comp.name = "DH" + std::to_string(c / 50);
            comp.x = 500000.0 + c % 317;
            comp.y = 7000000.0 + c % 211;
            comp.z = 1000.0 - c % 97;
            // Runs through -1, 0, 1, 2 and 3 in turn.
            comp.envelopeTag = c % 5 - 1;
            comp.seamTag = 0;
            for (int v = 0; v < kLoaded; ++v)
                comp.values[static_cast<std::size_t>(v)] = static_cast<float>((c + v) % 1000) * 0.01f;
            built.composites.push_back(std::move(comp));
        }
        built.compositeCount = kComposites;
        return built;
    }();
    return m;
}

std::string written()
{
    platform::CArchive ar;
    // Serialize both stores and loads, so it is not const. The model is a const object, so storing
    // must not change it. An archive made without bytes stores; one made from a record loads.
    const_cast<CompositeModel&>(model()).Serialize(ar);
    return ar.takeBuffer();
}

void BM_WriteCompositeModel(benchmark::State& state)
{
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string record = written();
        bytes = record.size();
        benchmark::DoNotOptimize(record.data());
    }
    state.SetItemsProcessed(state.iterations() * kComposites);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
}

// The record is made before the loop, which leaves the writing out of the figure. The target is
// kept between passes, so from the second pass on it is loaded over a full model.
void BM_ReadCompositeModel(benchmark::State& state)
{
    const std::string record = written();
    CompositeModel target;
    for (auto _ : state) {
        // Handed over without a move, since the next pass needs the record again.
        platform::CArchive ar(record);
        target.Serialize(ar);
        benchmark::DoNotOptimize(target.composites.data());
    }
    state.SetItemsProcessed(state.iterations() * kComposites);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(record.size()));
}

} // namespace

BENCHMARK(BM_WriteCompositeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCompositeModel)->Unit(benchmark::kMillisecond);

// SPDX-License-Identifier: GPL-3.0-or-later
// An element set of 200 envelopes of about 8 KB of text each in an SQLite
// file: writing the whole table, bringing it up to date after one change, and
// fetching elements from their rows in random and in set order.
#include "BenchFolder.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSetInfo.h"
#include "domain/framework/GeoDeque.h"
#include "domain/sql/GeoSet.h"
#include "domain/sql/Sqlite3Context.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr std::int32_t kElements = 200;
// Each value is written out as its own number, so the length of an element's stored form grows
// with this count.
constexpr std::size_t kValuesPerElement = 800;

// An envelope whose stored form is a list of coordinates.
class PayloadEnvelope : public GeoEnvelope {
public:
    // The seeded constructor delegates here, so a blank instance from createInstance and a filled
    // one carry the same type.
    PayloadEnvelope() { setType(GEO_TYPE_FACES_ENVELOPE); }
    explicit PayloadEnvelope(double seed) : PayloadEnvelope()
    {
        // The seed keeps the elements different: element 3 holds 3, 3.123456789, 3.246913578 and
        // so on.
        for (std::size_t i = 0; i < kValuesPerElement; ++i)
            m_values.push_back(seed + static_cast<double>(i) * 0.123456789);
    }
    GeoStream* createInstance() const override { return new PayloadEnvelope(); }
    using GeoEnvelope::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override
    {
        GeoEnvelope::serialize(stream, reading, framed);
        // When writing, this is the real size; when reading, inout replaces it with the stored
        // count. The vector must then be resized before the loop below, which fills existing slots
        // and adds none. A negative count gives an empty list.
        std::int32_t count = static_cast<std::int32_t>(m_values.size());
        inout(stream, count, "count", reading);
        if (reading)
            m_values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
        for (double& value : m_values)
            inout(stream, value, "value", reading);
    }

private:
    std::vector<double> m_values;
};

class BenchSet : public GeoSet {
public:
    BenchSet()
    {
        m_elements = new GeoDeque(static_cast<GeoObject*>(new PayloadEnvelope()));
        m_tableName = KRV_SET_ENVELOPE;
        // Elements and infos are filled in step, so index i means the same envelope in both lists.
        for (std::int32_t i = 0; i < kElements; ++i) {
            auto* element = new PayloadEnvelope(i);
            auto info = std::make_unique<GeoEnvelopesSetInfo>();
            m_elements->add(element);
            info->name = "envelope_" + std::to_string(i);
            info->type = element->getType();
            info->timeStamp = std::time(nullptr);
            // makekey is handed the info itself, so name, type and time are filled in before the
            // call.
            info->key = makekey(*info);
            info->loaded = true;
            m_infos.push_back(std::move(info));
        }
    }
    ~BenchSet() override { delete m_elements; }
    GeoStream* createInstance() const override { return new BenchSet(); }
    using GeoStream::createInstance;
    void loadFromDB(SqlDatabase*) override {}

    // As after reading the records from the table: every element still in its row.
    void forgetElements()
    {
        // Just the flag is cleared; the element objects stay in m_elements.
        for (auto& info : m_infos)
            info->loaded = false;
    }
};

std::string benchFile()
{
    // All three benchmarks share this file name, so each removes the file before it saves and
    // again when it ends.
    return bench_folder::file("element-set.db").string();
}

void BM_SaveWholeSet(benchmark::State& state)
{
    const std::string path = benchFile();
    BenchSet set;
    for (auto _ : state) {
        std::filesystem::remove(path);
        set.begin(); // ends at the first row's commit, as for any caller
        set.saveToDB(new Sqlite3Context(path));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    // The database is closed before its file is deleted.
    set.closeDB();
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveWholeSet)->Unit(benchmark::kMillisecond);

void BM_UpdateAfterOneChange(benchmark::State& state)
{
    const std::string path = benchFile();
    std::filesystem::remove(path);
    BenchSet set;
    // The full save happens once, outside the loop, so the timing covers the change and its update
    // alone.
    set.saveToDB(new Sqlite3Context(path));
    std::int32_t i = 0;
    for (auto _ : state) {
        // The names wrap round but the text does not: pass 200 returns to envelope_0 with "changed
        // 200" after "changed 0", so every pass brings a real change.
        set.setComment("envelope_" + std::to_string(i % kElements), "changed " + std::to_string(i));
        ++i;
        benchmark::DoNotOptimize(set.updateDB());
    }
    set.closeDB();
    std::filesystem::remove(path);
}
BENCHMARK(BM_UpdateAfterOneChange)->Unit(benchmark::kMillisecond);

void BM_FetchFromRows(benchmark::State& state)
{
    const bool random = state.range(0) != 0;
    const std::string path = benchFile();
    std::filesystem::remove(path);
    BenchSet set;
    set.saveToDB(new Sqlite3Context(path));
    std::vector<std::int32_t> order(kElements);
    for (std::int32_t i = 0; i < kElements; ++i)
        order[static_cast<std::size_t>(i)] = i;
    // The fixed seed gives the same shuffled order on each run with the same library, and
    // shuffling before the loop keeps it out of the timing.
    if (random)
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (auto _ : state) {
        // Without this, passes after the first would find the elements marked as loaded and
        // measure no row reads.
        set.forgetElements();
        for (std::int32_t index : order)
            benchmark::DoNotOptimize(set.getElement(index));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(random ? "random" : "in order");
    set.closeDB();
    std::filesystem::remove(path);
}
// Argument 0 fetches in set order, 1 in shuffled order.
BENCHMARK(BM_FetchFromRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

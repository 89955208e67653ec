// SPDX-License-Identifier: GPL-3.0-or-later
// Colour-bin lookups run once per block and composite whenever the model is
// reprocessed; the table record is read and written with every project.
#include "project/BinVariableSource.h"
#include "project/CColorTable.h"

#include "platform/CArchive.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Times the search for a block's colour bin as the number of assay variables grows, and a colour
// table's trip into an archive and back. Models supplies the name lists a lookup is given, and
// gradeTable fills a table whose bins all name the last assay. Both take the same variable count,
// which must be at least 1 for that last name to be among the lists.
class Models : public BinVariableSource {
public:
    explicit Models(int loaded) : m_loaded(loaded)
    {
        m_fields = {"Name", "X", "Y", "Z", "Length"};
        m_blockFields = {"X", "Y", "Z", "Envelope", "Class"};
        for (int i = 0; i < loaded; ++i) {
            const std::string v = "Assay" + std::to_string(i);
            m_fields.push_back(v);
            m_blockFields.insert(m_blockFields.end(), {v, v + "_E", v + "_N"});
        }
        m_calculated = {"Equivalent"};
        m_classes = {"Measured", "Indicated", "Inferred"};
    }
    std::int32_t LoadedVariableCount() const override { return m_loaded; }
    const std::vector<std::string>& CompositeFieldNames() const override { return m_fields; }
    const std::vector<std::string>& CompositeCalculatedNames() const override { return m_calculated; }
    const std::vector<std::string>& BlockValueNames() const override { return m_blockFields; }
    const std::vector<std::string>& BlockCalculatedNames() const override { return m_calculated; }
    const std::vector<std::string>& ClassNames() const override { return m_classes; }

private:
    int m_loaded;
    std::vector<std::string> m_fields, m_blockFields, m_calculated, m_classes;
};

// 25 bins in use on the last assay, so that a value is tested against most of them.
CColorTable gradeTable(int loaded)
{
    CColorTable table;
    for (int n = 0; n < CColorTable::kBinsPerTable; ++n) {
        // Bin gives a reference, so these writes land in the table itself. Neighbouring bins share
        // a bound: n = 3 covers 0.6 to 0.8 and n = 24 covers 4.8 to 5.0.
        ColorBin& bin = table.Bin(0, n);
        bin.SetVariableName("Assay" + std::to_string(loaded - 1));
        bin.m_dLow = n * 0.2;
        bin.m_dHigh = (n + 1) * 0.2;
    }
    return table;
}

void BM_BlockBin(benchmark::State& state)
{
    const int loaded = static_cast<int>(state.range(0));
    const Models models(loaded);
    const CColorTable table = gradeTable(loaded);
    std::mt19937 rng(7);
    // Values run up to 6 while the 25 bins end at 5, so about one draw in six lies above every
    // bin.
    std::uniform_real_distribution<float> grade(0.0f, 6.0f);
    std::vector<std::vector<float>> blocks(4096, std::vector<float>(static_cast<std::size_t>(3 * loaded + 2)));
    for (auto& b : blocks) {
        for (float& v : b)
            v = grade(rng);
        b.back() = 1.0f;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index over the 4096 blocks, which works only because that count is a
        // power of two; change both together.
        benchmark::DoNotOptimize(table.GetBlockBin(blocks[i++ & 4095], &models, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlockBin)->Arg(1)->Arg(10)->Arg(40);

void BM_ColourTableRecord(benchmark::State& state)
{
    CColorTable table = gradeTable(3);
    for (auto _ : state) {
        platform::CArchive out;
        table.Serialize(out);
        // The reader takes over the bytes just written, so one iteration times both directions.
        platform::CArchive in(out.takeBuffer());
        CColorTable back;
        back.Serialize(in);
        benchmark::DoNotOptimize(back.m_nReserved);
    }
}
BENCHMARK(BM_ColourTableRecord);

} // namespace

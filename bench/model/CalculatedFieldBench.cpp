// SPDX-License-Identifier: GPL-3.0-or-later
// Calculated fields are evaluated once per block and composite whenever the
// model is processed: a million evaluations of each kind of formula over
// ten loaded variables and one calculated one, through the one evaluation
// routine the program uses. "wrong" counts results that differ from the
// formula computed directly.
#include "OffscreenApplication.h"

#include "model/CalculatedField.h"

#include "project/ProjectScript.h"
#include "shell/DocumentScriptEngine.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEvaluations = 1'000'000;
constexpr int kLoaded = 10;

struct Variables {
    std::vector<std::string> names;
    std::vector<bool> skip;
    std::vector<std::vector<double>> rows; // one value list per block

    Variables()
    {
        for (int i = 0; i < kLoaded; ++i) {
            names.push_back("Assay" + std::to_string(i));
            skip.push_back(false);
        }
        names.emplace_back("Equivalent");
        skip.push_back(true);
        // A thousand different blocks, visited in turn.
        for (int b = 0; b < 1000; ++b) {
            std::vector<double> row;
            for (int i = 0; i <= kLoaded; ++i)
                row.push_back(0.01 * ((b * 7 + i * 13) % 400) + 0.5);
            rows.push_back(std::move(row));
        }
    }
};

// (Assay0 + Assay1) * Assay2, in each formula's own words.
double expected(const std::vector<double>& v)
{
    return (v[0] + v[1]) * v[2];
}

Rpns record(const std::string& text)
{
    Rpns r{};
    if (text.find('#') != std::string::npos)
        CompileFormula(text.c_str(), r);
    else
        std::strncpy(r.text, text.c_str(), kMaxFormulaText);
    return r;
}

void evaluateMillion(benchmark::State& state, const Rpns& formula)
{
    static const Variables vars;
    std::int64_t wrong = 0;
    for (auto _ : state) {
        for (int i = 0; i < kEvaluations; ++i) {
            const std::vector<double>& values = vars.rows[static_cast<std::size_t>(i % 1000)];
            int status = 0;
            const double v = EvaluateCalculatedField(0.0, vars.names, vars.skip, values, formula, status);
            if (status != 0 || std::abs(v - expected(values)) > 1e-9)
                ++wrong;
        }
        reportScriptErrors = false; // the caller's part after its loop
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
    state.counters["wrong"] = static_cast<double>(wrong);
}

void BM_LegacyFormula(benchmark::State& state)
{
    evaluateMillion(state, record("a#b+c*"));
}

void BM_Expression(benchmark::State& state)
{
    evaluateMillion(state, record("(assay0+assay1)*assay2"));
}

// The project script on an engine set up as the document sets up its own.
void BM_ScriptFunction(benchmark::State& state)
{
    offscreenApplication("CalculatedFieldBench");
    DocumentScriptEngine engine;
    std::string message;
    if (engine.SetUp(message) != DocumentScriptEngine::Result::Ready) {
        state.SkipWithError(message.c_str());
        return;
    }
    SetProjectScriptMachine(engine.engine(), engine.context());
    theProjectScript() =
        "double equivalent(double a0, double a1, double a2, double a3, double a4,"
        " double a5, double a6, double a7, double a8, double a9) { return (a0 + a1) * a2; }\n";
    CompileProjectScript();
    evaluateMillion(state, record("double equivalent(double, double, double, double, double, double, double, "
                                  "double, double, double)"));
    SetProjectScriptMachine(nullptr, nullptr);
}

} // namespace

BENCHMARK(BM_LegacyFormula)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScriptFunction)->Unit(benchmark::kMillisecond)->Iterations(1);

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()

// SPDX-License-Identifier: GPL-3.0-or-later
// Long and deeply nested texts for the expression evaluator and the boolean
// formula: each answers (an error text beyond the limits) in well under a
// second instead of overflowing the stack or taking minutes.
#include "TestText.h"
#include "domain/envelopes/BoolFormulaParser.h"
#include "lineparser/LineParser.h"

#include <benchmark/benchmark.h>

namespace {

std::string expressionText(int kind)
{
    switch (kind) {
    case 0:
        return repeated("1+", 1999) + "1";  // 2,000 terms
    case 1:
        return repeated("abs(", 3000) + "1" + repeated(")", 3000);  // 3,000 nested calls
    case 2:
        return repeated("(", 4000) + "1" + repeated(")+1", 4000);  // 4,000 left-nested brackets
    default:
        return repeated("(", 450) + "1" + repeated(")+1", 450);  // 450, within the limits
    }
}

void BM_ExpressionEvaluator(benchmark::State& state)
{
    const std::string text = expressionText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LineParser parser;
        std::string error;
        benchmark::DoNotOptimize(parser.computeEx(text, &error));
    }
}
BENCHMARK(BM_ExpressionEvaluator)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

std::string formulaText(int kind)
{
    switch (kind) {
    case 0:
        return repeated("a\\/", 1999) + "b";
    case 1:
        return repeated("(", 3000) + "a" + repeated(")\\/b", 3000);
    default:
        return repeated("(", 450) + "a" + repeated(")/\\b", 450);
    }
}

void BM_BooleanFormula(benchmark::State& state)
{
    const std::string text = formulaText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        BoolFormulaParser parser;
        parser.addVariable("a", {0, 10});
        parser.addVariable("b", {5, 15});
        std::string error;
        benchmark::DoNotOptimize(parser.computeEx(text, &error));
    }
}
BENCHMARK(BM_BooleanFormula)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

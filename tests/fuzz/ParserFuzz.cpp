// SPDX-License-Identifier: GPL-3.0-or-later
// The expression evaluator of calculated fields and the formula parser of
// boolean envelopes: the input is the expression, evaluated against a few
// variables (numbers, and crossing lists of envelopes), twice so that the
// remembered splits are replayed as a grid row's next line does.
#include "FuzzSupport.h"

#include "domain/envelopes/BoolFormulaParser.h"
#include "lineparser/LineParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string expression = fuzz::text(data, size);
    std::string error;

    LineParser parser;
    parser.addVariable("au", 1.5);
    parser.addVariable("cu", -2);
    parser.addVariable("x", 0);
    parser.setExpression(expression);
    parser.compute(&error);
    parser.computeEx(expression, &error);

    BoolFormulaParser formula;
    formula.addVariable("ore", {1, 4, 6, 9});
    formula.addVariable("pit", {0, 5});
    formula.addVariable("x", {});
    formula.setExpression(expression);
    formula.compute(&error);
    formula.computeEx(expression, &error);
    return 0;
}

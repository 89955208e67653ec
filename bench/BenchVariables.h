// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"

#include <cstring>
#include <string>
#include <vector>

// A formula of the legacy notation compiled, or kept as script text.
inline Rpns benchFormula(const char* text)
{
    Rpns r{};
    if (std::strchr(text, '#') == nullptr || CompileFormula(text, r) != 0) {
        r = Rpns{};
        std::strncpy(r.text, text, kMaxFormulaText);
    }
    return r;
}

// The variables of the block model benchmarks: loaded "Assay0".. of
// default 0 and missing -999, and the calculated "Sum" and "Ratio" of two
// legacy formulas; the model's fields follow.
inline void defineBenchVariables(BlockModel& model, int loaded)
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    std::vector<std::string> names;
    for (int v = 0; v < loaded; ++v)
        names.push_back("Assay" + std::to_string(v));
    composites.UpdateLoadedVariables(names);
    composites.defaultValues.assign(static_cast<std::size_t>(loaded), 0.0);
    composites.missingValues.assign(static_cast<std::size_t>(loaded), -999.0);
    composites.UpdateCalculatedVariables({"Sum", "Ratio"}, {"a#b#+", "a#2#*b#+"}, {"", ""},
                                         {benchFormula("a#b#+"), benchFormula("a#2#*b#+")});
    composites.calcDefaultValues.assign(2, 0.0);
    model.RemoveVariableFields(names, 0);
    model.AddVariableFields({"Sum", "Ratio"});
    model.seamEntryCount = 1;
}

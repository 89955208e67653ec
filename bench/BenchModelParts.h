// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parts of the large block-model projects that several benchmarks
// build: loaded assays and calculated variables, envelopes given by block runs and two surfaces.

#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bench_model {

// The loaded variables Assay0, Assay1... (default 0, missing -999); their
// names.
inline std::vector<std::string> loadedAssays(int count)
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    std::vector<std::string> names;
    for (int v = 0; v < count; ++v)
        names.push_back("Assay" + std::to_string(v));
    composites.UpdateLoadedVariables(names);
    composites.defaultValues.assign(static_cast<std::size_t>(count), 0.0);
    composites.missingValues.assign(static_cast<std::size_t>(count), -999.0);
    return names;
}

// The loaded assays alone, the block model's fields following them, one
// seam entry.
inline std::vector<std::string> defineBenchAssays(BlockModel& model, int loaded)
{
    const std::vector<std::string> names = loadedAssays(loaded);
    model.RemoveVariableFields(names, 0);
    model.AddVariableFields({});
    model.seamEntryCount = 1;
    return names;
}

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

// The variables of the block model benchmarks: the loaded assays and the
// calculated "Sum" and "Ratio" of two legacy formulas; the model's fields
// follow.
inline void defineBenchVariables(BlockModel& model, int loaded)
{
    CompositeModel& composites = theCompositeModel();
    const std::vector<std::string> names = loadedAssays(loaded);
    composites.UpdateCalculatedVariables({"Sum", "Ratio"}, {"a#b#+", "a#2#*b#+"}, {"", ""},
                                         {benchFormula("a#b#+"), benchFormula("a#2#*b#+")});
    composites.calcDefaultValues.assign(2, 0.0);
    model.RemoveVariableFields(names, 0);
    model.AddVariableFields({"Sum", "Ratio"});
    model.seamEntryCount = 1;
}

// Three envelopes, envelope e over columns 30 e .. 30 e + 20 of every row
// and bench, in the priority order 2, 1, 0.
inline void runEnvelopes(std::int32_t rows, std::int32_t benches)
{
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.Reset();
    envelopes.envelopes.resize(3);
    envelopes.count = 3;
    for (std::int32_t e = 0; e < 3; ++e)
        envelopes.envelopes[static_cast<std::size_t>(e)].blockRuns.assign(
            static_cast<std::size_t>(benches),
            BlockRuns::value_type(static_cast<std::size_t>(rows), {30 * e, 30 * e + 20}));
    envelopes.priority = {2, 1, 0};
}

// Surface 0 a sloping top of base + (i + j) % period, surface 1 flat at
// bottom, both gridded over the model's columns and rows.
inline void griddedTopAndBottom(std::int32_t columns, std::int32_t rows, double base, std::size_t period,
                                float bottom)
{
    SurfaceSet& surfaces = theSurfaceSet();
    surfaces.Reset();
    surfaces.surfaces.resize(2);
    surfaces.count = 2;
    for (std::size_t s = 0; s < 2; ++s) {
        auto& grid = surfaces.surfaces[s].grid;
        grid.assign(static_cast<std::size_t>(columns), std::vector<float>(static_cast<std::size_t>(rows)));
        for (std::size_t i = 0; i < grid.size(); ++i)
            for (std::size_t j = 0; j < grid[i].size(); ++j)
                grid[i][j] = s == 0 ? static_cast<float>(base + static_cast<double>((i + j) % period)) : bottom;
        surfaces.surfaces[s].gridded = 1;
    }
}

// A sloping top through the upper benches of a model of the given height
// and a flat bottom near its foot.
inline void slopingTopFlatBottom(std::int32_t columns, std::int32_t rows, double height)
{
    griddedTopAndBottom(columns, rows, height * 0.8, 20, static_cast<float>(height * 0.1));
}

} // namespace bench_model

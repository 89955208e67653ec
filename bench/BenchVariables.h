// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include <string>
#include <vector>

// A new project's loaded variables "Assay0", "Assay1"... (default 0,
// missing -999) and the block model's fields following them, one seam entry.
inline std::vector<std::string> defineBenchAssays(int loaded)
{
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    std::vector<std::string> names;
    for (int v = 0; v < loaded; ++v)
        names.push_back("Assay" + std::to_string(v));
    composites.UpdateLoadedVariables(names);
    composites.defaultValues.assign(static_cast<std::size_t>(loaded), 0.0);
    composites.missingValues.assign(static_cast<std::size_t>(loaded), -999.0);
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields(names, 0);
    model.AddVariableFields({});
    model.seamEntryCount = 1;
    return names;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The project that the load targets start each input from.
#pragma once

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "project/CProjectSettings.h"

namespace fuzz {

// A project of the loaded variables "Au" and "Cu" over 10 x 10 x 5 blocks
// of 10 m from the origin, its grid defined and nothing loaded.
inline void auCuProject()
{
    CProjectSettings& project = theProjectSettings();
    project.Reset();
    project.m_bProjectInitialised = 1;
    CompositeModel& composites = theCompositeModel();
    composites.Reset();
    composites.UpdateLoadedVariables({"Au", "Cu"});
    composites.defaultValues = {0.0, 0.0};
    composites.missingValues = {-1.0, -1.0};
    BlockModel& model = theBlockModel();
    model.RemoveVariableFields({"Au", "Cu"}, 0);
    model.AddVariableFields({});
    model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 9, 9, 4);
    model.gridDefined = 1;
}

} // namespace fuzz

// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ProjectLoadSteps.h"

namespace {

// Keeps a pointer to the installed steps, without owning them; while it is null, callers share one
// do-nothing object.
ProjectLoadSteps* g_steps = nullptr;

} // namespace

void SetProjectLoadSteps(ProjectLoadSteps* steps)
{
    g_steps = steps;
}

ProjectLoadSteps& GetProjectLoadSteps()
{
    static ProjectLoadSteps none;
    return g_steps ? *g_steps : none;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ProcessScene.h"

#include "scene/Scene.h"

scene::Scene& theScene()
{
    // Built on the first call and kept until the process ends.
    static scene::Scene s;
    return s;
}

void ResetTheScene()
{
    theScene().reset();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace scene { class Scene; }

// The one scene of the process: the view shows it and every drawing
// routine opens its segments in it. Used on the user-interface thread only.
scene::Scene& theScene();
// At exit: the scene's tree and aliases back to the start.
void ResetTheScene();

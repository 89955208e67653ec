// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// What the objects' drawing code needs to know of the scene: whether it is
// built on a window, and the keys of the segments it opens again, one for
// each envelope, figure and surface. Never stored.
struct SceneSegments {
    std::int32_t sceneInitialised = 0;
    std::vector<std::int32_t> envelopeKeys;
    std::vector<std::int32_t> figureKeys;
    std::vector<std::int32_t> surfaceKeys;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

// Visits every stored choice of a surface by its position (top or
// topography, bottom of overburden, bottom; -1 none): those of the project
// settings, the figures, the block model's export, the classification, the
// estimation, the resource report and the Whittle export.
void ForEachStoredSurfaceChoice(const std::function<void(std::int32_t& surface)>& visit);

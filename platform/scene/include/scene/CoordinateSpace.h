// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace scene {

// The spaces a point converts between. The scene has one window, so "outer"
// and "local" window and pixel spaces coincide.
enum class CoordinateSpace { OuterPixels, LocalPixels, OuterWindow, LocalWindow, World, Viewpoint, Object };

std::optional<CoordinateSpace> parseCoordinateSpace(std::string_view text);

} // namespace scene

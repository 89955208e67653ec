// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/CoordinateSpace.h"

#include <cctype>
#include <string>

namespace scene {

std::optional<CoordinateSpace> parseCoordinateSpace(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s == "outerpixels")
        return CoordinateSpace::OuterPixels;
    if (s == "localpixels")
        return CoordinateSpace::LocalPixels;
    if (s == "outerwindow")
        return CoordinateSpace::OuterWindow;
    if (s == "localwindow")
        return CoordinateSpace::LocalWindow;
    if (s == "world")
        return CoordinateSpace::World;
    if (s == "viewpoint")
        return CoordinateSpace::Viewpoint;
    if (s == "object")
        return CoordinateSpace::Object;
    return std::nullopt;
}

} // namespace scene

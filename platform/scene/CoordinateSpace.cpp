// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/CoordinateSpace.h"

#include "TextFold.h"

#include <string>

namespace scene {

std::optional<CoordinateSpace> parseCoordinateSpace(std::string_view text)
{
    struct Name {
        const char* text;
        CoordinateSpace space;
    };
    static constexpr Name kNames[] = {
        {"outer pixels", CoordinateSpace::OuterPixels}, {"local pixels", CoordinateSpace::LocalPixels},
        {"outer window", CoordinateSpace::OuterWindow}, {"local window", CoordinateSpace::LocalWindow},
        {"world", CoordinateSpace::World},              {"viewpoint", CoordinateSpace::Viewpoint},
        {"object", CoordinateSpace::Object},
    };
    const std::string s = foldText(text);
    for (const Name& n : kNames)
        if (s == n.text)
            return n.space;
    return std::nullopt;
}

} // namespace scene

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace scene {

struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    bool operator==(const Colour&) const = default;
};

// A colour as the option strings write it: a name ("red", "midnight blue",
// "grey" or "gray", ...), "R=0.5 G=0.2 B=0.1" with or without parentheses or
// commas, or three plain numbers. Case and surrounding blanks are ignored.
std::optional<Colour> parseColour(std::string_view text);

} // namespace scene

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

// The hash of a set or map keyed by std::string that is looked up by a
// view, without a copy of the text: with std::equal_to<> as its equality.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace platform {

// Two names that differ only in the case of their ASCII letters; bytes past
// ASCII compare as they are, so no locale changes what matches.
bool sameInAnyCase(std::string_view a, std::string_view b);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The blanks a name or a field loses at its ends: spaces, tabs and line
// ends. One rule for every text that is matched by name, so that a name
// written with a blank at an end and read back without it is the same name.
std::string_view trimmedView(std::string_view text);
std::string trimmed(std::string_view text);

} // namespace platform

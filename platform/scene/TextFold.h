// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace scene {

// The text helpers that names, paths and option strings share.

// Without blanks at either end.
std::string_view trimText(std::string_view text);
// Lower case, as names are compared.
std::string lowerText(std::string_view text);
// Lower case with every run of blanks (and, when asked, of "-" and "_") made
// one blank and none at either end: "Lighting-Interpolation" and
// "lighting  interpolation" read alike.
std::string foldText(std::string_view text, bool dashesAreBlanks = false);

} // namespace scene

// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed texts of the script parameter windows in English (locale 0),
// French (1) and Spanish (2). Any other locale takes the English texts.
// The texts a script supplies itself go through its own translation tables.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace scriptel {

// "There is an error" / "There are errors" in the locale's language.
std::string errorTitle(int32_t locale, bool plural);
// "There is a warning" / "There are warnings".
std::string warningTitle(int32_t locale, bool plural);
// The grid section of the properties before the first category.
std::string generalSectionName(int32_t locale);
// The dialog's notice when OK is pressed with errors left.
std::string errorNotice(int32_t locale);

// Message-box button captions keyed by the box's button codes. A locale
// above 2 takes the English captions; a negative one gives none, so that
// the box keeps its own.
std::map<int32_t, std::string> messageBoxCaptions(int32_t locale);

} // namespace scriptel

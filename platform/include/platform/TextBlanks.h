// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace platform {

// What a name or a field loses at its ends: everything a user cannot see
// there. The ASCII blanks, tabs and line ends, the Unicode white spaces
// (the no-break space U+00A0 that a code-page editor or a spreadsheet
// types, the narrow and the ideographic spaces and the like) and the
// zero-width spaces, in UTF-8. One rule for every text that is matched by
// name, so that "Ore" and "Ore" followed by a no-break space are one name
// wherever a name is made, read or compared. A byte that is not UTF-8 is
// kept: a text is trimmed once it is held in UTF-8.
std::string_view trimmedView(std::string_view text);
std::string trimmed(std::string_view text);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// How one of several columns that hold the same title is named, so that a
// wanted name reads that column and no other: "XCOLLAR (column 2)" for the
// second column (0-based 1). One form for the delimited files and for the
// database and workbook tables, so that an import description names a
// column alike whichever file it reads.
std::string columnChoice(std::string_view title, std::size_t column);
// The title and the column (0-based) that a name of that form names; false
// for a name of any other form. The title is given as it stands in the name.
bool readColumnChoice(std::string_view name, std::string& title, std::size_t& column);

} // namespace platform

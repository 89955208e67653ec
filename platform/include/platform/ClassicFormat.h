// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace platform {

// printf-style formatting in the C locale, whatever LC_NUMERIC the process
// runs with, so that a decimal comma never reaches a file.
std::string formatClassic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The number at the start of the text as strtod reads it (leading blanks, a
// sign, decimal or hexadecimal, "inf", "nan"), always in the C locale; 0
// when the text does not begin with a number.
double parseClassicDouble(const char* text);

} // namespace platform

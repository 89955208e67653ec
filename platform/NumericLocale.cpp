// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NumericLocale.h"

#include <clocale>
#include <locale>

namespace platform {

// Gives C functions and later-created C++ streams the classic number format, keeping the C++
// locale's other categories.
void useClassicNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

} // namespace platform

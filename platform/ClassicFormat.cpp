// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ClassicFormat.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace platform {

namespace {

// One C locale for the process; uselocale switches only the calling thread.
locale_t classicLocale()
{
    static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Holds the calling thread in the C locale for its lifetime, so the decimal separator is a point;
// the destructor restores the previous locale on every way out.
class ClassicScope {
public:
    ClassicScope() : m_previous(::uselocale(classicLocale())) {}
    ~ClassicScope() { ::uselocale(m_previous); }
    // A copy would restore the locale a second time, possibly after another scope had set its own.
    ClassicScope(const ClassicScope&) = delete;
    ClassicScope& operator=(const ClassicScope&) = delete;

private:
    locale_t m_previous;
};

} // namespace

std::string formatClassic(const char* format, ...)
{
    ClassicScope scope;
    char small[256];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    // n leaves out the terminator: 255 characters fit in small, 256 need big with 257 bytes.
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        out.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(copy);
    return out;
}

// Reads the leading number and ignores what follows: "12.5 m" gives 12.5, and text with no number
// gives 0.
double parseClassicDouble(const char* text)
{
    ClassicScope scope;
    return std::strtod(text, nullptr);
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFold.h"

#include <cctype>

namespace scene {

// Trims and folds text byte by byte with the C character functions; trimText returns a view into
// the caller's storage, which must outlive it, while the others build new strings.
std::string_view trimText(std::string_view s)
{
    // Without the cast, a negative char would be undefined behaviour in std::isspace.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::string lowerText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string foldText(std::string_view text, bool dashesAreBlanks)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isspace(u) || (dashesAreBlanks && (c == '-' || c == '_'))) {
            // A gap is only noted here and written before the next kept character, so gaps at
            // either end vanish: " A--b " with dashesAreBlanks gives "a b".
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += static_cast<char>(std::tolower(u));
    }
    return out;
}

} // namespace scene

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The piece written count times one after the other.
inline std::string repeated(const std::string& piece, int count)
{
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

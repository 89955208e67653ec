// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quarrix_test {

// The text as a Windows program writes it: every LF a CR LF.
inline std::string withCrLf(const std::string& lf)
{
    std::string crlf;
    crlf.reserve(lf.size() + lf.size() / 8);
    for (const char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

} // namespace quarrix_test

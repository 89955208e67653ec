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

// The forms an editor saves a text in: LF or CR LF, with or without a UTF-8
// byte-order mark. A reader of text reads each as it reads the LF form.
struct LineDialect {
    const char* name;
    bool crlf;
    bool mark;
};

inline constexpr LineDialect kLineDialects[] = {{"LF", false, false},
                                                {"CR LF", true, false},
                                                {"byte-order mark", false, true},
                                                {"byte-order mark and CR LF", true, true}};

// The LF text in the dialect.
inline std::string inDialect(const std::string& lf, const LineDialect& dialect)
{
    return (dialect.mark ? std::string("\xEF\xBB\xBF") : std::string()) + (dialect.crlf ? withCrLf(lf) : lf);
}

} // namespace quarrix_test

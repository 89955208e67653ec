// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quarrix_test {

// The text with every LF the line end given.
inline std::string withLineEnd(const std::string& lf, const char* lineEnd)
{
    std::string text;
    text.reserve(lf.size() + lf.size() / 8);
    for (const char c : lf)
        text += c == '\n' ? std::string(lineEnd) : std::string(1, c);
    return text;
}

// The text as a Windows program writes it: every LF a CR LF.
inline std::string withCrLf(const std::string& lf)
{
    return withLineEnd(lf, "\r\n");
}

// The text as a classic Macintosh program saves it: every LF a CR.
inline std::string withCr(const std::string& lf)
{
    return withLineEnd(lf, "\r");
}

// The forms an editor saves a text in: LF, CR LF or CR alone, with or
// without a UTF-8 byte-order mark. A reader of text reads each as it reads
// the LF form.
struct LineDialect {
    const char* name;
    const char* lineEnd;
    bool mark;
};

inline constexpr LineDialect kLineDialects[] = {{"LF", "\n", false},
                                                {"CR LF", "\r\n", false},
                                                {"byte-order mark", "\n", true},
                                                {"byte-order mark and CR LF", "\r\n", true},
                                                {"CR", "\r", false},
                                                {"byte-order mark and CR", "\r", true}};

// The LF text in the dialect.
inline std::string inDialect(const std::string& lf, const LineDialect& dialect)
{
    return (dialect.mark ? std::string("\xEF\xBB\xBF") : std::string()) + withLineEnd(lf, dialect.lineEnd);
}

// The ASCII text as a spreadsheet saves "Unicode Text": UTF-16,
// little-endian, with or without its byte-order mark.
inline std::string inUtf16(const std::string& text, bool mark = true)
{
    std::string bytes = mark ? std::string("\xFF\xFE") : std::string();
    for (const char c : text) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

} // namespace quarrix_test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineEnds.h"

#include <string>
#include <vector>

// One whole text file as the programs of users save it: each reads as the
// plain LF file does.
struct TextDialect {
    const char* name;
    std::string text;
};

// The dialects of lf, a file of lines each ended by "\n". Blank lines are
// added only to formats where they are no record.
inline std::vector<TextDialect> WholeDialects(const std::string& lf, bool blankLinesAreRecords = false)
{
    const std::string crlf = quarrix_test::withCrLf(lf);
    const std::string cr = quarrix_test::withCr(lf);
    std::vector<TextDialect> dialects = {
        {"LF", lf},
        {"CR LF", crlf},
        {"a byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
        {"no line end after the last line", lf.substr(0, lf.size() - 1)},
        {"CR LF without the last LF", crlf.substr(0, crlf.size() - 1)},
        {"CR alone", cr},
        {"a byte-order mark and CR alone", "\xEF\xBB\xBF" + cr},
    };
    if (!blankLinesAreRecords) {
        const std::size_t first = lf.find('\n') + 1;
        dialects.push_back({"blank lines between and after the lines",
                            lf.substr(0, first) + "\n   \n" + lf.substr(first) + "\n\n"});
    }
    return dialects;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoUserFlatFile.h"
#include "platform/Utf8Characters.h"

#include <cstddef>
#include <string>
#include <vector>

// A delimited table written as other programs write it: quoted or not, with
// its line ends, a byte-order mark, a blank line inside it and blank lines
// after it.
struct DialectText {
    using Rows = std::vector<std::vector<std::string>>;

    const Rows& rows;
    const char* quote = "";
    const char* end = "\n";
    bool mark = false;
    std::size_t blankAfter = 0; // a blank line after this many rows, or none
    std::size_t blanksAtEnd = 0;

    // The title line, then the rows.
    std::string Write(const std::vector<std::string>& titles) const
    {
        std::string text = mark ? "\xEF\xBB\xBF" : "";
        Rows lines{titles};
        lines.insert(lines.end(), rows.begin(), rows.end());
        for (std::size_t r = 0; r < lines.size(); ++r) {
            if (blankAfter > 0 && r == blankAfter + 1)
                text += end;
            for (std::size_t f = 0; f < lines[r].size(); ++f)
                text += (f ? "," : "") + std::string(quote) + lines[r][f] + quote;
            text += end;
        }
        for (std::size_t b = 0; b < blanksAtEnd; ++b)
            text += end;
        return text;
    }

    // The rows with every field ten characters wide, a name padded with
    // blanks, as a fixed-width file holds them (a UTF-8 name padded by its
    // characters, as an editor pads it).
    static std::string TenWide(const Rows& rows, const char* end = "\n")
    {
        std::string text;
        for (const auto& row : rows) {
            for (const std::string& value : row)
                text += value + std::string(10 - platform::utf8Characters(value), ' ');
            text += end;
        }
        return text;
    }
    // Its description: every column ten characters wide from column 1.
    static void TenWideColumns(GeoUserFlatFile& f)
    {
        f.setFileType(GeoUserFlatFile::TypeFixedWidth);
        for (long i = 0; i < f.getColumnCount(); ++i) {
            f.column(i)->position = 1 + 10 * i;
            f.column(i)->length = 10;
        }
    }
};

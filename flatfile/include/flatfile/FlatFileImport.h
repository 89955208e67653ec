// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class GeoUserFlatFile;

// The two steps of an import: the file and its type, then how the file's
// fields feed the columns, by file type. Each writes back into the user
// flat file only when confirmed.
class FlatFileImport {
public:
    virtual ~FlatFileImport() = default;

    // The filter of the open-file dialog, extra extension in every entry.
    static std::string filterText(const std::string& extraExtension);
    // False when cancelled, or when the chosen file does not open (a folder,
    // no right to read it): then the user is shown why, which the file's
    // description keeps for its caller (GeoUserFlatFile::refusal).
    static bool selectFile(const std::string& title, GeoUserFlatFile* file, const std::string& extraExtension);
    // The title is not shown: each column dialog has its own caption. A
    // delimited file that does not open is refused as selectFile refuses it.
    bool selectColumns(const std::string& title, GeoUserFlatFile* file);

    // The first ten lines of a file, each ended by CR LF and cut at 511
    // characters; with the ruler, the two ruler lines first, 50 characters
    // wide or as wide as the first line up to 100. False when the file does
    // not open. A character is one as the fixed-width reader counts it, line
    // by line: a UTF-8 character, and every byte that is part of none (shown
    // as code page 1252 has it); the text is UTF-8. A folder does not open.
    static bool previewText(const std::string& path, bool ruler, std::string& text);
};

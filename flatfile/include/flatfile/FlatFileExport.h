// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class GeoUserFlatFile;

// The two steps of an export: the file and its type, then the fields.
class FlatFileExport {
public:
    virtual ~FlatFileExport() = default;

    // The type labels of the save-file dialog, extra extension in every one.
    static std::string labelText(const std::string& extraExtension);
    static bool selectFile(const std::string& title, GeoUserFlatFile* file, const std::string& extraExtension);
    bool selectColumns(const std::string& title, GeoUserFlatFile* file);
};

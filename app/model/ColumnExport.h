// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FlatFileWriter;
class GeoFlatEditor;
class GeoUserFlatFile;

// The columns of a table export: names, types (1 text, 2 long, 3 double)
// and defaults, in three parallel lists.
struct ExportColumns {
    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;
};

// The steps the block and composite exports share.
namespace columnexport {

// Gives the file the columns and the default formats (2 float decimals, 10
// float digits, 10 integer digits, 14 string characters, no separator),
// then asks for the file ("Export <title>") and its columns.
bool PrepareFile(GeoUserFlatFile& file, const ExportColumns& columns, const std::string& extension,
                 const std::string& title);
// A new table of the columns for the column viewer.
std::unique_ptr<GeoFlatEditor> MakeViewer(const std::string& title, const ExportColumns& columns);
// Opens the file, writes the rows and closes it, so the file replaces the
// old one only when complete: 1 when written, 0 when it could not be
// opened or written or the writing failed, the reason then in *reason and
// nowhere else (the file's own error box is held back), for the caller to
// tell once. When
// the writing throws, or the file's writer refuses a value (the row and
// field named in the reason), the file is abandoned and the old one stays.
// Texts the writer cut to their columns are told once the file is written.
int WriteFile(GeoUserFlatFile& file, const std::function<void(FlatFileWriter&)>& write,
              std::string* reason = nullptr);
// Refuses, with why, names written in the text column of the given title
// that a load would read back as one name: the same name in code page 1252
// and in UTF-8, names alike but for blanks at their ends, and in fixed
// columns names cut alike to the column's width. kind is what they name
// ("envelope"). Empty when the file has no such column or a load tells
// every name apart.
std::string NamesALoadCouldNotTellApart(GeoUserFlatFile& file, const std::string& title,
                                        const std::vector<std::string>& names, const char* kind);
// Writes the rows into the table and shows it; a failure in writing is
// shown after the failure text and no table is shown.
void ShowRows(GeoFlatEditor& table, const std::function<void(FlatFileWriter&)>& write, const std::string& failure);

} // namespace columnexport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class GeoUserFlatFile;

// The columns a loader wants of a file, handed to the flat-file library:
// names, types (1 text, 2 integer, 3 real) and defaults (-999.0 each, the
// value of a column the user leaves unassigned).
struct ColumnSet {
    static constexpr long kText = 1;
    static constexpr long kInteger = 2;
    static constexpr long kReal = 3;
    static constexpr double kDefault = -999.0;

    std::vector<std::string> names;
    std::vector<long> types;
    std::vector<double> defaults;

    void Add(const std::string& name, long type)
    {
        names.push_back(name);
        types.push_back(type);
        defaults.push_back(kDefault);
    }
    // The loaders' field formats, then the columns, on the description.
    void DescribeOn(GeoUserFlatFile& file) const;
};

// Blocks: indices (no bench in a 2-D model), the envelope name when the
// envelopes come from the file, per loaded variable its value with its error
// and sample count when the variable shows them, then the classification.
ColumnSet BlockColumns(bool envelopesFromFile);
// Composites: name, coordinates (no Z in a 2-D model), the tag when tags come
// from the file, then the loaded variables.
ColumnSet CompositeColumns(bool tagsFromFile);

// Whether the number column just read was blank: empty, blanks, or quotes
// around nothing or blanks, in every dialect and reader. The fixed-width
// reader takes a blank for 0, a delimited one for the column's default; to
// a loader a blank is no number.
bool TookBlank(const GeoUserFlatFile& file);

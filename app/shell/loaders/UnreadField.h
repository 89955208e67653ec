// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class GeoUserFlatFile;

// A field of a row that a loader could not read, as its refusal tells it
// under its first line: the line of the file, the field with its column's
// name, and why ("Line 3, field 5 (Au): "abc" is not a number.", "Line 2,
// field 6 (Classification): the field is missing, the row ends before it.").
struct UnreadField {
    enum class Why : std::uint8_t { Empty, NotNumber, NotWhole, BeyondRange, Missing };

    // The line of the file (the row where the source has no lines).
    long line = 0;
    // "field 3", "columns 11 to 20"; empty where the reader does not place
    // its fields.
    std::string place;
    // The loader's name of the column (the file's title of a field no
    // column reads).
    std::string column;
    // What the field holds (nothing is told of an empty one).
    std::string text;
    Why why = Why::NotNumber;
    // The range of the values, told with BeyondRange, in whole numbers for
    // a whole-number field.
    double limit = 0.0;
    bool whole = false;
    // After a missing field: the file's lines seem delimited by another
    // delimiter than the one chosen (GeoUserFlatFile::otherDelimiterHint).
    std::string hint;

    // "Line 3, field 5 (Au): "abc" is not a number.", "Line 2, columns 41
    // to 50 (Au): the field is empty.", ...
    std::string Told() const;
    // For a delimited file whose lines seem delimited by another delimiter
    // than the one chosen: the words that say so
    // (CsvFileReader::otherDelimiterHint); empty otherwise.
    static std::string DelimiterHint(GeoUserFlatFile& file);

    // Whether the number field just read holds a value: isNumber is what
    // isDouble said of it, value what getDouble gave. A value lies within
    // limit and, for a whole-number field, has no fraction; a blank is
    // none, though the fixed-width reader takes it for 0, nor is what the
    // reader itself could not take (given as the column's default).
    static bool Takes(const GeoUserFlatFile& file, bool isNumber, double value, double limit, bool whole);

    // Reads the number under the cursor into value (the cursor moves on
    // either way): what could not be read when the field holds no value, by
    // the rule of Takes. row: told as the line where the source has none.
    // Placing the field costs more than reading it: a loader of many rows
    // reads them with Takes and reads a refused row again with this.
    static std::optional<UnreadField> Read(GeoUserFlatFile& file, long row, double limit, double& value,
                                           bool whole = false);

    // The first field the row just read lacks, when it has fewer fields
    // than its titles (or than the columns read): a field lost, or two
    // joined by a lost quote, would leave the values after it unread or
    // moved. row: told as the line where the source has none.
    static std::optional<UnreadField> Missing(GeoUserFlatFile& file, long row);
};

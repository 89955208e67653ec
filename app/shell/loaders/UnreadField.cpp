// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/UnreadField.h"

#include "shell/loaders/ColumnSet.h"

#include "flatfile/CsvFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/ClassicFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace {

// Whether the text is a number beyond limit, or beyond what a double holds
// (as "1e999"); neither is read as a number.
bool BeyondLimit(const std::string& text, double limit)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return false;
    const std::size_t end = text.find_last_not_of(" \t\r") + 1;
    std::size_t at = first;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    // "inf" and "nan" are no numbers to the readers.
    if (at == end || !(std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
        return false;
    double value = 0.0;
    const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, value);
    if (ec == std::errc::result_out_of_range)
        return true;
    return ec == std::errc() && stop == text.data() + end && !(value <= limit);
}

} // namespace

std::string UnreadField::Told() const
{
    std::string told = "Line " + std::to_string(line);
    if (!place.empty())
        told += ", " + place;
    if (!column.empty())
        told += " (" + column + ")";
    switch (why) {
    case Why::Empty:
        return told + ": the field is empty.";
    case Why::Missing:
        return told + ": the field is missing, the row ends before it." + (hint.empty() ? "" : "\n" + hint);
    case Why::BeyondRange:
        return told + ": \"" + text + "\" is beyond the range of the stored values"
            + (whole ? platform::formatClassic(" (%.0f to %.0f).", -limit, limit)
                     : platform::formatClassic(" (%g to %g).", -limit, limit));
    case Why::NotWhole:
        return told + ": \"" + text + "\" is not a whole number.";
    case Why::NotNumber:
        break;
    }
    return told + ": \"" + text + "\" is not a number.";
}

bool UnreadField::Takes(const GeoUserFlatFile& file, bool isNumber, double value, double limit, bool whole)
{
    return isNumber && !TookBlank(file) && file.lastNumberField() != FlatFileReader::NumberField::NotNumber
        && std::fabs(value) <= limit && (!whole || value == std::floor(value));
}

std::optional<UnreadField> UnreadField::Missing(GeoUserFlatFile& file, long row)
{
    if (!file.rowCutShort())
        return std::nullopt;
    FlatFileReader::FieldPlace where = file.missingField();
    return UnreadField{where.line > 0 ? where.line : row, std::move(where.place), std::move(where.column), {},
                       Why::Missing, 0.0, false, DelimiterHint(file)};
}

std::string UnreadField::DelimiterHint(GeoUserFlatFile& file)
{
    std::string path;
    bool titleLine = false;
    if (file.getFileType() != GeoUserFlatFile::TypeDelimited || !file.describesTextFile(path, titleLine))
        return {};
    return CsvFileReader::otherDelimiterHint(path, file.getDelimiter());
}

std::optional<UnreadField> UnreadField::Read(GeoUserFlatFile& file, long row, double limit, double& value, bool whole)
{
    FlatFileReader::FieldPlace where = file.fieldPlace();
    const bool number = file.isDouble();
    value = file.getDouble(0);
    if (Takes(file, number, value, limit, whole))
        return std::nullopt;
    // A reader that does not place its fields (a workbook's) still tells
    // the text that is no number.
    if (where.text.empty() && file.lastNumberField() == FlatFileReader::NumberField::NotNumber)
        where.text = file.lastNumberText();
    UnreadField unread{where.line > 0 ? where.line : row, std::move(where.place), std::move(where.column),
                       std::move(where.text), Why::NotNumber, limit, whole, {}};
    if (TookBlank(file))
        unread.why = Why::Empty;
    else if (!number)
        unread.why = BeyondLimit(unread.text, limit) ? Why::BeyondRange : Why::NotNumber;
    // A number the reader itself cannot take reads as the column's default.
    else if (file.lastNumberField() == FlatFileReader::NumberField::NotNumber || !(std::fabs(value) <= limit))
        unread.why = Why::BeyondRange;
    else
        unread.why = Why::NotWhole;
    return unread;
}

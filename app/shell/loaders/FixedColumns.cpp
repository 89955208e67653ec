// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/FixedColumns.h"

#include "flatfile/FlatFileImport.h"
#include "flatfile/FlatFileReader.h"
#include "platform/ClassicFormat.h"
#include "platform/TextLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The characters from the column on, blank past the line.
std::string Slice(std::string_view line, int column, int width)
{
    width = std::max(width, 0);
    column = std::max(column, 1);
    std::string field(static_cast<std::size_t>(width), ' ');
    const std::size_t start = static_cast<std::size_t>(column - 1);
    if (start < line.size())
        line.substr(start, static_cast<std::size_t>(width)).copy(field.data(), field.size());
    return field;
}

// The field as the 32-character buffer of the readers holds it.
std::string Field(std::string_view line, int column, int width)
{
    return Slice(line, column, std::min(width, kMaxFieldWidth));
}

// "%ld": blanks, a sign, digits; 0 when no digit follows.
long ParseLong(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        digits = true;
        if (value < LLONG_MAX / 10)
            value = value * 10 + (text[i] - '0');
    }
    if (!digits)
        return 0;
    value = negative ? -value : value;
    return static_cast<long>(std::clamp<long long>(value, LONG_MIN, LONG_MAX));
}

} // namespace

char GetColumnChar(std::string_view line, int column)
{
    if (column < 1 || static_cast<std::size_t>(column) > line.size())
        return ' ';
    return line[static_cast<std::size_t>(column - 1)];
}

double GetColumnDouble(std::string_view line, int column, int width)
{
    return platform::parseClassicDouble(Field(line, column, width).c_str());
}

float GetColumnFloat(std::string_view line, int column, int width)
{
    return static_cast<float>(GetColumnDouble(line, column, width));
}

int GetColumnInt(std::string_view line, int column, int width)
{
    return static_cast<int>(std::clamp<long>(ParseLong(Field(line, column, width)), INT_MIN, INT_MAX));
}

long GetColumnLong(std::string_view line, int column, int width)
{
    return ParseLong(Field(line, column, width));
}

std::string GetColumnString(std::string_view line, int column, int width)
{
    return Slice(line, column, width);
}

std::string GetColumnText(std::string_view line, int column, int width)
{
    const std::string field = Slice(line, column, width);
    const std::size_t first = field.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return field.substr(first, field.find_last_not_of(" \t\r") - first + 1);
}

namespace {

// The field's text without the blanks around it and without a leading plus
// sign, which the number readers do not take; false when nothing is left or
// a sign follows the plus.
bool NumberText(std::string_view line, int column, int width, std::string& text, std::string_view& digits)
{
    text = GetColumnText(line, column, width);
    digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    return !digits.empty() && !(digits.front() == '-' && text.front() == '+');
}

} // namespace

bool GetColumnNumber(std::string_view line, int column, int width, double& value)
{
    std::string text;
    std::string_view digits;
    if (!NumberText(line, column, width, text, digits))
        return false;
    double parsed = 0.0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Whole numbers are read by the flat-file readers' rule: a whole value
// written with a dot or an exponent ("5.", "12.000", "1.2e+01") is that
// number; a fraction, two numbers ("20 3") or a Fortran exponent are none.
bool GetColumnWhole64(std::string_view line, int column, int width, std::int64_t& value)
{
    return FlatFileReader::wholeNumberOfText(GetColumnText(line, column, width), value) ==
           FlatFileReader::TextNumber::Number;
}

bool GetColumnWhole(std::string_view line, int column, int width, long& value)
{
    return FlatFileReader::numberOfText(GetColumnText(line, column, width), value) ==
           FlatFileReader::TextNumber::Number;
}

int ReadFixedLine(std::string& line, int width, std::istream& in, FixedLineEnd* end, bool pad)
{
    const std::size_t keep = static_cast<std::size_t>(std::max(width, 1) - 1);
    bool ended = false;
    const bool any = platform::readTextLine(*in.rdbuf(), line, &ended, keep);
    if (!ended)
        in.setstate(std::ios::eofbit);
    if (end) {
        end->length = line.size();
        end->ended = ended;
    }
    if (pad)
        line.resize(keep, ' ');
    if (!any)
        return 0;
    return in.bad() ? 0 : 1;
}

bool BuildColumnPreview(const std::string& path, std::string& preview)
{
    return FlatFileImport::previewText(path, true, preview);
}

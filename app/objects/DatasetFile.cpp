// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/DatasetFile.h"

#include "project/CParamsRotation.h"
#include "shell/loaders/FixedColumns.h"

#include <platform/ClassicFormat.h>
#include <platform/ByteOrderMark.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dataset {

namespace {

std::string Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The value as "%.*f" writes it, in the C locale whatever the process runs.
std::string Fixed(double value, int decimals)
{
    char text[400];
    const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, std::max(decimals, 0));
    if (r.ec != std::errc())
        return platform::formatClassic("%.*f", std::max(decimals, 0), value);
    return std::string(text, r.ptr);
}

std::string RightAligned(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

} // namespace

LineBuilder::LineBuilder(int limit) : m_limit(std::clamp(limit, 0, kLongLine)) {}

void LineBuilder::Blank(int end)
{
    end = std::min(end, m_limit);
    if (end > m_blanked) {
        std::fill(m_buffer.begin() + m_blanked, m_buffer.begin() + end, ' ');
        m_blanked = end;
    }
}

bool LineBuilder::Place(const ColumnLayout& layout, std::size_t field)
{
    const std::int32_t start = layout.starts[field], width = layout.widths[field];
    m_end = std::max(m_end, start + width - 1);
    if (width < 1)
        return false;
    if (start < 1 || start + width - 1 > m_limit)
        throw FieldError(platform::formatClassic("Field \"%s\" (column %d, width %d) reaches past column %d.",
                                                 layout.names[field].c_str(), start, width, m_limit));
    return true;
}

void LineBuilder::Copy(const ColumnLayout& layout, std::size_t field, std::string_view text)
{
    const std::size_t width = static_cast<std::size_t>(layout.widths[field]);
    Blank(layout.starts[field] - 1 + layout.widths[field]);
    std::copy_n(text.begin(), std::min(width, text.size()), m_buffer.begin() + (layout.starts[field] - 1));
}

void LineBuilder::Decimal(const ColumnLayout& layout, std::size_t field, double value)
{
    if (!Place(layout, field))
        return;
    const int width = layout.widths[field];
    // The number written straight into a buffer, right-aligned: the common
    // case makes no string (a surface file is a million lines of them).
    char text[kLongLine + 400];
    const std::size_t pad = static_cast<std::size_t>(std::max(width, 0));
    const auto r = std::to_chars(text + pad, text + sizeof text, value, std::chars_format::fixed,
                                 std::max(layout.decimals[field], 0));
    if (r.ec != std::errc()) {
        const std::string wide = RightAligned(Fixed(value, layout.decimals[field]), width);
        DecimalText(layout, field, wide);
        return;
    }
    // The field's width ends with the number; blanks before a shorter one.
    const auto length = static_cast<std::size_t>(r.ptr - (text + pad));
    const std::size_t first = length < pad ? length : pad;
    std::fill(text + first, text + pad, ' ');
    DecimalText(layout, field, std::string_view(text + first, pad + length - first));
}

void LineBuilder::DecimalText(const ColumnLayout& layout, std::size_t field, std::string_view text)
{
    const int width = layout.widths[field];
    if (static_cast<int>(text.size()) > width) {
        // Only decimals and the point itself may fall off the right.
        const std::size_t point = text.find('.');
        if (point == std::string_view::npos || static_cast<int>(point) > width)
            throw FieldError(platform::formatClassic("The value %s does not fit field \"%s\" (width %d).",
                                                     Trimmed(text).c_str(), layout.names[field].c_str(), width));
    }
    Copy(layout, field, text);
}

void LineBuilder::Whole(const ColumnLayout& layout, std::size_t field, long value)
{
    if (!Place(layout, field))
        return;
    const int width = layout.widths[field];
    std::string text = RightAligned(std::to_string(value), width);
    if (static_cast<int>(text.size()) > width)
        throw FieldError(platform::formatClassic("The value %ld does not fit field \"%s\" (width %d).", value,
                                                 layout.names[field].c_str(), width));
    Copy(layout, field, text);
}

void LineBuilder::Text(const ColumnLayout& layout, std::size_t field, std::string_view value)
{
    if (!Place(layout, field))
        return;
    std::string text(value.substr(0, static_cast<std::size_t>(layout.widths[field])));
    text.resize(static_cast<std::size_t>(layout.widths[field]), ' ');
    Copy(layout, field, text);
}

void LineBuilder::AppendTo(std::string& out, char tag)
{
    const std::size_t end = static_cast<std::size_t>(std::clamp(m_end, 1, m_limit));
    Blank(static_cast<int>(end));
    m_buffer[0] = tag;
    out.append(m_buffer.data(), end);
    out.push_back('\n');
}

void LineBuilder::AppendTo(std::string& out)
{
    const int end = std::clamp(m_end, 0, m_limit);
    Blank(end);
    out.append(m_buffer.data(), static_cast<std::size_t>(end));
    out.push_back('\n');
}

void AppendEnvelopeHeader(std::string& out, std::int32_t bench, std::string_view name)
{
    // A bench below the model is written 0000: its unsigned value would
    // push the name out of the tag columns.
    out += platform::formatClassic("1 %04d   ", std::max<std::int32_t>(bench, 0));
    out += name;
    out.push_back('\n');
}

bool Present(const ColumnLayout& layout, std::size_t field)
{
    return field < layout.size() && layout.widths[field] >= 1;
}

std::string TextField(std::string_view line, const ColumnLayout& layout, std::size_t field)
{
    if (!Present(layout, field))
        return {};
    return Trimmed(GetColumnString(line, layout.starts[field], layout.widths[field]));
}

LineError::LineError(long line, const std::string& reason)
    : std::runtime_error(platform::formatClassic("Line %ld: ", line) + reason), m_line(line)
{
}

namespace {

[[noreturn]] void NotANumber(std::string_view line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                             const char* kind)
{
    const std::string text = GetColumnText(line, layout.starts[field], layout.widths[field]);
    throw LineError(lineNumber,
                    platform::formatClassic("the field \"%s\" (columns %d to %d) %s.", layout.names[field].c_str(),
                                            layout.starts[field], layout.starts[field] + layout.widths[field] - 1,
                                            text.empty() ? "is empty"
                                                         : ("holds \"" + text + "\", which is not " + kind).c_str()));
}

} // namespace

double CheckedDecimal(std::string_view line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                      double fallback)
{
    if (!Present(layout, field))
        return fallback;
    double value = 0.0;
    if (!GetColumnNumber(line, layout.starts[field], layout.widths[field], value))
        NotANumber(line, lineNumber, layout, field, "a number");
    return value;
}

long CheckedWhole(std::string_view line, long lineNumber, const ColumnLayout& layout, std::size_t field,
                  long fallback)
{
    if (!Present(layout, field))
        return fallback;
    long value = 0;
    if (!GetColumnWhole(line, layout.starts[field], layout.widths[field], value))
        NotANumber(line, lineNumber, layout, field, "a whole number");
    return value;
}

void CheckReach(double value, long lineNumber, const std::string& what)
{
    if (std::fabs(value) > kModelReach)
        throw LineError(lineNumber, platform::formatClassic("the %s %g lies more than 1e9 from the origin, beyond "
                                                            "any model.",
                                                            what.c_str(), value));
}

DPoint3D CheckedPoint(std::string_view line, long lineNumber, const ColumnLayout& layout, CParamsRotation* rotation)
{
    DPoint3D p;
    double* const coordinates[3] = {&p.x, &p.y, &p.z};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        *coordinates[axis] = CheckedDecimal(line, lineNumber, layout, axis + 1);
        if (Present(layout, axis + 1))
            CheckReach(*coordinates[axis], lineNumber, layout.names[axis + 1]);
    }
    if (rotation) {
        DPoint3D turned;
        rotation->Transform(p.x, p.y, p.z, turned);
        p = turned;
    }
    return p;
}

bool LineReader::Next(std::string& line)
{
    FixedLineEnd end;
    if (!ReadFixedLine(line, kFixedLineWidth, m_in, &end))
        return false;
    // A byte-order mark that editors put before UTF-8 text is not part of
    // the first line: the columns count from after it.
    if (m_number == 0 && platform::skipByteOrderMark(line)) {
        line.resize(static_cast<std::size_t>(kFixedLineWidth - 1), ' ');
        end.length -= 3;
        // A file of the mark alone holds no line.
        if (end.length == 0 && !end.ended)
            return false;
    }
    ++m_number;
    m_length = end.length;
    m_ended = end.ended;
    return true;
}

void LineReader::RequireColumns(int end) const
{
    if (m_ended || static_cast<long>(m_length) >= end)
        return;
    throw LineError(m_number, platform::formatClassic("the file ends inside this line, after column %d, before "
                                                      "column %d where its fields end: the file was cut short.",
                                                      static_cast<int>(m_length), end));
}

void LineReader::RequireLineEnd() const
{
    if (!m_ended)
        throw LineError(m_number, "the file ends inside this header line, before the outline that follows a "
                                  "header: the file was cut short.");
}

int FieldsEnd(const ColumnLayout& layout, std::size_t first, std::size_t last)
{
    int end = 0;
    for (std::size_t i = first; i <= last && i < layout.size(); ++i)
        if (Present(layout, i))
            end = std::max(end, layout.starts[i] + layout.widths[i] - 1);
    return end;
}

void RequireWholeRecord(const LineReader& reader, std::string_view line, const ColumnLayout& pointLayout)
{
    if (line[0] == '1')
        reader.RequireLineEnd();
    else if (line[0] == '2')
        reader.RequireColumns(FieldsEnd(pointLayout, 1, 3));
}

} // namespace dataset

// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/DatasetFile.h"

#include "project/CParamsRotation.h"
#include "shell/loaders/FixedColumns.h"

#include "flatfile/FixedLineCut.h"

#include <platform/ClassicFormat.h>
#include <platform/ByteOrderMark.h>
#include <platform/CodePage1252.h>
#include <platform/TextBlanks.h>
#include <platform/Utf8Characters.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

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

// A line end inside a text would end its line there, and the load would
// refuse the file.
bool HoldsLineEnd(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string LineEndRefusal(const std::string& field)
{
    return "The field \"" + field + "\" holds a line end, which would split its line: no load could read it back.";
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
    // The field's last column, counted wide: no start or width wraps round.
    const std::int64_t last = std::int64_t{start} + width - 1;
    m_end = std::max(m_end, static_cast<int>(std::clamp<std::int64_t>(last, 0, m_limit)));
    if (width < 1)
        return false;
    if (start < 1 || last > m_limit)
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
    // "nan" or "inf" in a number's columns: no load reads it back.
    if (!std::isfinite(value))
        throw ValueError(platform::formatClassic("The field \"%s\" holds no number (%s), which no load could read "
                                                 "back.",
                                                 layout.names[field].c_str(),
                                                 std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf"));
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
            throw ValueError(platform::formatClassic("The value %s does not fit field \"%s\" (width %d).",
                                                     Trimmed(text).c_str(), layout.names[field].c_str(), width));
        // Zeros that fall off change nothing read back; a digit does.
        const std::string_view dropped = text.substr(static_cast<std::size_t>(width));
        if (dropped.find_first_not_of(".0") != std::string_view::npos)
            m_cuts.push_back({true, layout.names[field], Trimmed(text),
                              Trimmed(text.substr(0, static_cast<std::size_t>(width)))});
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
        throw ValueError(platform::formatClassic("The value %ld does not fit field \"%s\" (width %d).", value,
                                                 layout.names[field].c_str(), width));
    Copy(layout, field, text);
}

void LineBuilder::Text(const ColumnLayout& layout, std::size_t field, std::string_view value)
{
    if (!Place(layout, field))
        return;
    if (HoldsLineEnd(value))
        throw ValueError(LineEndRefusal(layout.names[field]));
    std::string converted;
    value = Utf8Text(value, converted);
    const int first = layout.starts[field] - 1, width = layout.widths[field];
    Blank(first + width);
    // A cell a character: one of more bytes is kept aside, whole.
    std::size_t at = 0;
    for (int column = first; column < first + width; ++column) {
        char& cell = m_buffer[static_cast<std::size_t>(column)];
        if (at >= value.size()) {
            cell = ' ';
            continue;
        }
        const std::size_t bytes =
            static_cast<unsigned char>(value[at]) < 0x80 ? 1 : platform::utf8CharacterBytes(value.substr(at));
        if (bytes == 1) {
            cell = value[at];
        } else {
            cell = kWide;
            m_wide.emplace_back(column, std::string(value.substr(at, bytes)));
        }
        at += bytes;
    }
    // Blanks past the width are not read back anyway.
    if (value.find_first_not_of(' ', at) != std::string_view::npos)
        m_cuts.push_back({false, layout.names[field], std::string(value), Trimmed(value.substr(0, at))});
}

void LineBuilder::AppendTo(std::string& out, char tag)
{
    const int end = std::clamp(m_end, 1, m_limit);
    Blank(end);
    m_buffer[0] = tag;
    Append(out, end);
}

void LineBuilder::AppendTo(std::string& out)
{
    const int end = std::clamp(m_end, 0, m_limit);
    Blank(end);
    Append(out, end);
}

void LineBuilder::Append(std::string& out, int end) const
{
    if (m_wide.empty()) {
        out.append(m_buffer.data(), static_cast<std::size_t>(end));
    } else {
        for (int column = 0; column < end; ++column) {
            const char cell = m_buffer[static_cast<std::size_t>(column)];
            const auto wide = cell == kWide ? std::find_if(m_wide.rbegin(), m_wide.rend(),
                                                           [column](const auto& w) { return w.first == column; })
                                            : m_wide.rend();
            if (wide != m_wide.rend())
                out += wide->second;
            else
                out.push_back(cell);
        }
    }
    out.push_back('\n');
}

namespace {

// The envelope name as its header line holds it, from column 10 to the
// line's end at most: in UTF-8 (kept in storage), cut, never inside a
// character.
std::string_view HeaderName(std::string_view& name, std::string& storage)
{
    name = Utf8Text(name, storage);
    return name.substr(0, platform::utf8Offset(name, static_cast<std::size_t>(kLongLine - 9)));
}

} // namespace

std::optional<Cut> AppendEnvelopeHeader(std::string& out, std::int32_t bench, std::string_view name)
{
    std::string converted;
    const std::string_view written = HeaderName(name, converted);
    if (HoldsLineEnd(name))
        ThrowInRecord(ValueError(LineEndRefusal("Envelope Name")), "envelope \"" + std::string(name) + "\"");
    // A bench below the model is written 0000: its unsigned value would
    // push the name out of the tag columns.
    out += platform::formatClassic("1 %04d   ", std::max<std::int32_t>(bench, 0));
    out += written;
    out.push_back('\n');
    if (name.find_first_not_of(' ', written.size()) == std::string_view::npos)
        return std::nullopt;
    return Cut{false, "Envelope Name", std::string(name), Trimmed(written)};
}

std::string EnvelopeNameReadBack(std::string_view name)
{
    std::string converted;
    return platform::trimmed(HeaderName(name, converted));
}

std::string_view Utf8Text(std::string_view text, std::string& storage)
{
    return platform::utf8Text(text, storage);
}

std::string WrittenText(const ColumnLayout& layout, std::size_t field, std::string_view value)
{
    if (!Present(layout, field))
        return {};
    std::string converted;
    value = Utf8Text(value, converted);
    return Trimmed(value.substr(0, platform::utf8Offset(value, static_cast<std::size_t>(layout.widths[field]))));
}

void ThrowInRecord(const ValueError& error, const std::string& record)
{
    std::string reason = error.what();
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    std::string where = record;
    if (!where.empty())
        where[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(where[0])));
    throw ValueError(where + ": " + reason);
}

void ExportCuts::Add(const std::vector<Cut>& cuts, const std::string& record)
{
    for (const Cut& cut : cuts) {
        std::int64_t& count = cut.number ? m_numbers : m_texts;
        std::string& first = cut.number ? m_firstNumber : m_firstText;
        if (count++ == 0)
            first = platform::formatClassic("the \"%s\" of %s: \"%s\" written \"%s\"", cut.field.c_str(),
                                            record.c_str(), cut.value.c_str(), cut.written.c_str());
    }
}

void ExportCuts::Merge(const ExportCuts& later)
{
    if (m_texts == 0)
        m_firstText = later.m_firstText;
    if (m_numbers == 0)
        m_firstNumber = later.m_firstNumber;
    m_texts += later.m_texts;
    m_numbers += later.m_numbers;
}

std::string ExportCuts::Text() const
{
    const auto told = [](std::int64_t count, const char* one, const char* many, const std::string& first) {
        if (count == 1)
            return std::string(one) + ", " + first + ".";
        return platform::formatClassic(many, static_cast<long long>(count)) + "; the first, " + first + ".";
    };
    std::string text;
    if (m_texts > 0)
        text = told(m_texts, "1 text was cut to the width of its field and will load back cut",
                    "%lld texts were cut to the widths of their fields and will load back cut", m_firstText);
    if (m_numbers > 0)
        text += (text.empty() ? "" : "\n") +
                told(m_numbers, "1 number lost decimals to the width of its field and will load back so",
                     "%lld numbers lost decimals to the widths of their fields and will load back so", m_firstNumber);
    return text;
}

void RequirePlaced(const ColumnLayout& layout, std::initializer_list<std::size_t> fields, const std::string& lacking)
{
    for (const std::size_t i : fields)
        if (i < layout.size() && !Present(layout, i))
            throw FieldError(platform::formatClassic("The field \"%s\" has no width, so %s.",
                                                     layout.names[i].c_str(), lacking.c_str()));
}

bool Present(const ColumnLayout& layout, std::size_t field)
{
    return field < layout.size() && layout.widths[field] >= 1;
}

std::string_view LineText::Field(int column, int width) const
{
    return platform::columnText(text, static_cast<std::size_t>(std::max(column, 1) - 1),
                                static_cast<std::size_t>(std::max(width, 0)), utf8 && !platform::isAscii(text));
}

void RequireReadable(const ColumnLayout& layout, std::size_t first, std::size_t last)
{
    for (std::size_t i = first; i <= last && i < layout.size(); ++i) {
        if (!Present(layout, i))
            continue;
        // As LineText::Field reads it, counted wide.
        const std::int64_t end = std::int64_t{std::max(layout.starts[i], 1)} + layout.widths[i] - 1;
        if (end > kLongLine)
            throw FieldError(platform::formatClassic(
                "Field \"%s\" (column %d, width %d) reaches past column %d, the last column a line is read to.",
                layout.names[i].c_str(), layout.starts[i], layout.widths[i], kLongLine));
    }
}

std::string TextField(LineText line, const ColumnLayout& layout, std::size_t field)
{
    if (!Present(layout, field))
        return {};
    // Held in UTF-8 as the exports write it: a name read from a Windows
    // file is the same name as one read from a UTF-8 file.
    std::string text(line.Field(layout.starts[field], layout.widths[field]));
    // A line the reader read is held in UTF-8 whole (LineReader), as it was
    // read in its file; another reads as its text alone does.
    if (line.utf8)
        platform::holdAsUtf8(text);
    else
        platform::holdAsUtf8(text, platform::textReading(text));
    return platform::trimmed(text);
}

FieldRead TextFieldRead(LineText line, const ColumnLayout& layout, std::size_t field,
                        const std::vector<std::pair<int, int>>& others, bool restIsText)
{
    FieldRead read;
    read.text = TextField(line, layout, field);
    read.whole = read.text;
    if (!Present(layout, field))
        return read;
    const int start = std::max(layout.starts[field], 1);
    const int next = start + layout.widths[field];
    // A field not full ends its text.
    const std::string_view last = line.Field(next - 1, 1);
    if (last.empty() || last == " " || last == "\t")
        return read;
    // The text runs on up to the next field the line's record reads.
    int end = kLongLine + 1;
    for (const auto& [first, stop] : others) {
        if (next >= first && next <= stop)
            return read;
        if (first > next)
            end = std::min(end, first);
    }
    const std::string_view after = line.Field(next, end - next);
    if (restIsText ? after.find_first_not_of(" \t") == std::string_view::npos
                   : after.empty() || after[0] == ' ' || after[0] == '\t')
        return read;
    read.cut = true;
    // Held in UTF-8 as the text read is.
    read.whole = Trimmed(line.Field(start, end - start));
    if (line.utf8)
        platform::holdAsUtf8(read.whole);
    else
        platform::holdAsUtf8(read.whole, platform::textReading(read.whole));
    return read;
}

void AddFieldColumns(std::vector<std::pair<int, int>>& columns, const ColumnLayout& layout, std::size_t first,
                     std::size_t last)
{
    for (std::size_t i = first; i <= last && i < layout.size(); ++i)
        if (Present(layout, i))
            columns.emplace_back(std::max(layout.starts[i], 1), std::max(layout.starts[i], 1) + layout.widths[i] - 1);
}

void ReadCuts::Add(const FieldRead& read, const ColumnLayout& layout, std::size_t field)
{
    if (!read.cut || !m_seen.insert(read.whole).second)
        return;
    if (m_count++ == 0) {
        m_field = layout.names[field];
        m_width = layout.widths[field];
        m_firstWhole = read.whole;
        m_firstRead = read.text;
    }
}

std::string ReadCuts::Text(const std::string& what) const
{
    if (m_count == 0)
        return {};
    return platform::formatClassic(m_count == 1 ? "%lld of the %s ran on past the %d columns of the field \"%s\" "
                                                  "and was read cut to it: \"%s\" read as \"%s\"."
                                                : "%lld of the %s ran on past the %d columns of the field \"%s\" "
                                                  "and were read cut to it; the first, \"%s\" read as \"%s\".",
                                   static_cast<long long>(m_count), what.c_str(), m_width, m_field.c_str(),
                                   m_firstWhole.c_str(), m_firstRead.c_str());
}

LineError::LineError(long line, const std::string& reason)
    : DatasetError(platform::formatClassic("Line %ld: ", line) + reason), m_line(line)
{
}

namespace {

[[noreturn]] void NotANumber(std::string_view text, long lineNumber, const ColumnLayout& layout, std::size_t field,
                             const char* kind)
{
    throw LineError(lineNumber,
                    platform::formatClassic("the field \"%s\" (columns %d to %lld) %s.", layout.names[field].c_str(),
                                            layout.starts[field],
                                            static_cast<long long>(layout.starts[field]) + layout.widths[field] - 1,
                                            text.empty() ? "is empty"
                                                         : ("holds \"" + std::string(text) + "\", which is not " +
                                                            kind)
                                                               .c_str()));
}

} // namespace

double CheckedDecimal(LineText line, long lineNumber, const ColumnLayout& layout, std::size_t field, double fallback)
{
    if (!Present(layout, field))
        return fallback;
    const std::string text = Trimmed(line.Field(layout.starts[field], layout.widths[field]));
    double value = 0.0;
    if (!GetColumnNumber(text, 1, static_cast<int>(text.size()), value))
        NotANumber(text, lineNumber, layout, field, "a number");
    return value;
}

long CheckedWhole(LineText line, long lineNumber, const ColumnLayout& layout, std::size_t field, long fallback)
{
    if (!Present(layout, field))
        return fallback;
    const std::string text = Trimmed(line.Field(layout.starts[field], layout.widths[field]));
    long value = 0;
    if (!GetColumnWhole(text, 1, static_cast<int>(text.size()), value))
        NotANumber(text, lineNumber, layout, field, "a whole number");
    return value;
}

void CheckReach(double value, long lineNumber, const std::string& what)
{
    if (std::fabs(value) > kModelReach)
        throw LineError(lineNumber, platform::formatClassic("the %s %g lies more than 1e9 from the origin, beyond "
                                                            "any model.",
                                                            what.c_str(), value));
}

DPoint3D CheckedPoint(LineText line, long lineNumber, const ColumnLayout& layout, CParamsRotation* rotation)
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

namespace {

// Columns a line holds: those past are blanks.
constexpr std::size_t kColumns = kFixedLineWidth - 1;
// A read of 511 characters of four bytes at most.
constexpr int kReadWidth = static_cast<int>(kColumns) * 4 + 1;

} // namespace

LineReader::LineReader(std::istream& in)
    : m_in(in), m_start(in.rdbuf() ? in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in)
                                   : std::streambuf::pos_type(std::streambuf::off_type(-1)))
{
}

bool LineReader::Read(std::string& line, bool first, std::size_t& length, bool& ended,
                      platform::TextReadingFile& file, StrayBytes* strays, long number) const
{
    FixedLineEnd end;
    if (!ReadFixedLine(line, kReadWidth, m_in, &end, false))
        return false;
    // A byte-order mark that editors put before UTF-8 text is not part of
    // the first line: the columns count from after it. A file of the mark
    // alone holds no line.
    // A spreadsheet's "Unicode Text" is told as such, not as fields that
    // do not read.
    if (first && platform::beginsUtf16(line))
        throw LineError(1, platform::kUtf16Told);
    if (first && platform::skipByteOrderMark(line)) {
        // A file that begins with the mark is UTF-8.
        file.markUtf8();
        if (line.empty() && !end.ended)
            return false;
    }
    ended = end.ended;
    // The line is read in one encoding, in its file (platform::
    // TextReadingFile), and held whole in UTF-8: a line read as code page
    // 1252 converted, so that each byte is one column, and a byte of no
    // UTF-8 character beside UTF-8 text one character, so that every text
    // cut from it is UTF-8.
    if (!platform::isAscii(line))
        platform::holdAsUtf8(line, strays ? strays->look(line, number, file) : file.read(line));
    // 511 columns: characters, each line counted by what it holds (see
    // LineText).
    std::size_t bytes = std::min(line.size(), kColumns);
    length = bytes;
    if (!platform::isAscii(line)) {
        bytes = platform::utf8Offset(line, kColumns);
        length = platform::utf8Characters(std::string_view(line).substr(0, bytes));
    }
    line.resize(bytes);
    line.append(kColumns - length, ' ');
    return true;
}

bool LineReader::Next(std::string& line)
{
    if (!Read(line, m_number == 0, m_length, m_ended, m_file, &m_strays, m_number + 1))
        return false;
    ++m_number;
    return true;
}

void LineReader::RequireColumns(const ColumnLayout& layout, std::size_t first, std::size_t last, char tag) const
{
    // A line end closes the file whole. A last line of blanks that stops
    // short may be cut among the blanks before its numbers: it is told as
    // any other.
    if (m_ended)
        return;
    std::vector<FixedLineCut::Column> columns;
    for (std::size_t i = first; i <= last && i < layout.size(); ++i)
        if (Present(layout, i))
            columns.push_back(FixedLineCut::Column::of(layout.starts[i], layout.widths[i]));
    FixedLineCut::LastLine lastLine(static_cast<long>(m_length), std::move(columns));
    if (!lastLine.shortOfEnd())
        return;
    // The rare case, a last line that stops short: the file's other lines
    // are read again, and the stream put back at its end.
    std::streambuf* buffer = m_in.rdbuf();
    const auto failed = std::streambuf::pos_type(std::streambuf::off_type(-1));
    const auto here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here != failed && m_start != failed && buffer->pubseekpos(m_start, std::ios::in) != failed) {
        const std::ios::iostate state = m_in.rdstate();
        m_in.clear();
        std::string line;
        std::size_t length = 0;
        bool ended = false;
        // Read again as they were first read.
        platform::TextReadingFile file;
        for (long number = 1; number < m_number && Read(line, number == 1, length, ended, file); ++number)
            if (line.find_first_not_of(" \t") != std::string::npos && (tag == '\0' || line[0] == tag))
                lastLine.other(static_cast<long>(length));
        buffer->pubseekpos(here, std::ios::in);
        m_in.clear(state);
    }
    if (!lastLine.cut())
        return;
    throw LineError(m_number, platform::formatClassic("the file ends inside this line, after column %ld, before "
                                                      "column %ld where its fields end: the file was cut short.",
                                                      lastLine.length(), lastLine.end()));
}

void LineReader::RequireLineEnd() const
{
    if (!m_ended)
        throw LineError(m_number, "the file ends inside this header line, before the outline that follows a "
                                  "header: the file was cut short.");
}

void RequireWholeRecord(const LineReader& reader, std::string_view line, const ColumnLayout& pointLayout)
{
    if (line[0] == '1')
        reader.RequireLineEnd();
    else if (line[0] == '2')
        reader.RequireColumns(pointLayout, 1, 3, '2');
}

} // namespace dataset

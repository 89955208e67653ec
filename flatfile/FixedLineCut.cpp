// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"

#include "flatfile/FlatFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "LineInput.h"
#include "NumberText.h"

#include "platform/ByteOrderMark.h"
#include "platform/UnendedLine.h"
#include "platform/Utf8Characters.h"
#include "platform/Utf8Check.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file's other lines, against its last line counted both ways; whether
// the whole file is UTF-8.
bool readOtherLines(const std::string& path, bool mark, FixedLineCut::LastLine& inBytes,
                    FixedLineCut::LastLine& inCharacters)
{
    flatfile_detail::LineInput input(path);
    platform::Utf8Check check;
    std::string line, before;
    bool held = false;
    // Each line is taken once the next is read: the last one read is the
    // last line itself.
    while (input.next(line)) {
        check.add(line);
        check.add("\n");
        if (held && before.find_first_not_of(" \t") != std::string::npos) {
            const long bytes = static_cast<long>(before.size());
            const bool ascii = platform::isAscii(before);
            if (!inBytes.titles(before, false))
                inBytes.other(bytes);
            if (!inCharacters.titles(before, !ascii))
                inCharacters.other(ascii ? bytes : static_cast<long>(platform::utf8Characters(before)));
        }
        before.swap(line);
        held = true;
    }
    // As the readers decide (LineInput::utf8): a byte-order mark, or the
    // whole file UTF-8.
    return mark || (!input.failed() && check.valid());
}

} // namespace

FixedLineCut::Column FixedLineCut::Column::of(long position, long length)
{
    if (position < 1 || length < 1)
        return {};
    constexpr long most = std::numeric_limits<long>::max();
    return {position, length - 1 > most - position ? most : position + length - 1};
}

FixedLineCut::LastLine::LastLine(long length, std::vector<Column> columns)
    : m_length(length), m_columns(std::move(columns))
{
    std::erase_if(m_columns, [](const Column& c) { return c.first < 1 || c.last < c.first; });
    std::sort(m_columns.begin(), m_columns.end(), [](const Column& a, const Column& b) {
        return a.last != b.last ? a.last < b.last : a.first > b.first;
    });
    m_end = m_columns.empty() ? 0 : m_columns.back().last;
    m_stop = stopOf(m_length);
}

std::pair<std::size_t, bool> FixedLineCut::LastLine::stopOf(long length) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (length < m_columns[i].last)
            return {i, length >= m_columns[i].first};
    return {m_columns.size(), false};
}

void FixedLineCut::LastLine::other(long length)
{
    // Another line stops in the same stretch of the line as the last one.
    m_alike = m_alike || stopOf(length) == m_stop;
    m_shortest = m_shortest < 0 ? length : std::min(m_shortest, length);
    m_longest = std::max(m_longest, length);
}

bool FixedLineCut::LastLine::titles(std::string_view line, bool characters) const
{
    for (const Column& column : m_columns) {
        const std::string_view field =
            platform::columnText(line, static_cast<std::size_t>(column.first - 1),
                                 static_cast<std::size_t>(column.last - column.first + 1), characters);
        const std::size_t text = field.find_first_not_of(" \t");
        if (text != std::string_view::npos && !flatfile_detail::beginsNumber(field.substr(text)))
            return true;
    }
    return false;
}

bool FixedLineCut::LastLine::cut() const
{
    if (!shortOfEnd())
        return false;
    // Lines all padded to one length show where a whole line ends: a last
    // line shorter than they are is cut, even inside their column.
    const bool paddedAlike = m_shortest == m_longest && m_longest > m_length;
    return !m_alike || paddedAlike;
}

FixedLineCut FixedLineCut::of(const std::string& path, long line, std::vector<Column> columns, std::string source)
{
    FixedLineCut result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return result;
    const bool mark = platform::skipByteOrderMark(file.get());
    const long start = mark ? 3 : 0;
    std::string last;
    const long bytes = platform::unendedLastLine(file.get(), start, &last);
    if (bytes < 0)
        return result;
    const long characters = platform::isAscii(last) ? bytes : static_cast<long>(platform::utf8Characters(last));
    LastLine inBytes(bytes, columns), inCharacters(characters, std::move(columns));
    // Counted either way, it reaches the end: whole.
    if (!inCharacters.shortOfEnd())
        return result;
    // The rare case, a last line without its line end that stops short:
    // only now are the other lines read.
    file.reset();
    const LastLine& counted = readOtherLines(path, mark, inBytes, inCharacters) ? inCharacters : inBytes;
    if (!counted.cut())
        return result;
    result.m_cut = true;
    result.m_line = line;
    result.m_length = counted.length();
    result.m_end = counted.end();
    result.m_source = std::move(source);
    return result;
}

FixedLineCut FixedLineCut::insideQuotes(FlatFileReader& reader, std::string source)
{
    FixedLineCut result;
    if (!reader.endedInsideQuotes())
        return result;
    result.m_cut = true;
    result.m_line = reader.lineOfRow();
    result.m_source = std::move(source);
    return result;
}

FixedLineCut FixedLineCut::after(GeoUserFlatFile& file, std::string source, long line)
{
    if (file.getFileType() == GeoUserFlatFile::TypeDelimited)
        return insideQuotes(file, std::move(source));
    std::string path;
    bool titleLine = false;
    if (file.getFileType() != GeoUserFlatFile::TypeFixedWidth || !file.describesTextFile(path, titleLine))
        return FixedLineCut();
    // Only the columns read take a field of the line. A number cut short
    // reads as another number; a text may be shorter than its column (a
    // blank last name or class, its line ended by an editor), so its cut
    // cannot be told.
    std::vector<Column> numbers;
    for (const GeoUserFlatFile::InputColumn& c : file.columns())
        if (c.type != GeoUserFlatFile::ValueText && c.peer.find_first_not_of(" \t\r\n") != std::string::npos &&
            c.length > 0)
            numbers.push_back(Column::of(c.position, c.length));
    return of(path, line > 0 ? line : file.lineOfRow(), std::move(numbers), std::move(source));
}

std::string FixedLineCut::text() const
{
    const std::string line = "Line " + std::to_string(m_line) + (m_source.empty() ? "" : " of " + m_source);
    if (m_end == 0)
        return line + " ends inside a quoted field: the file is cut short.";
    return line + " ends after column " + std::to_string(m_length) + ", before column " + std::to_string(m_end) +
           " where its fields end: the file is cut short.";
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"

#include "flatfile/FlatFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "LineInput.h"
#include "NumberText.h"

#include "platform/ByteOrderMark.h"
#include "platform/TextReading.h"
#include "platform/UnendedLine.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A line's length as the readers count its columns: characters, a byte of
// no UTF-8 character one, each line by what it holds, in its file (a file
// that begins with a UTF-8 byte-order mark is UTF-8).
long columnsOf(std::string_view line, platform::TextReadingFile& file)
{
    return static_cast<long>(platform::countsCharacters(line, file) ? platform::utf8Characters(line) : line.size());
}

// The file's other lines that are not blank and no title line, against its
// last line.
void readOtherLines(const std::string& path, FixedLineCut::LastLine& last)
{
    flatfile_detail::LineInput input(path);
    platform::TextReadingFile file;
    std::string line, before;
    bool held = false;
    // Each line is taken once the next is read: the last one read is the
    // last line itself.
    while (input.next(line)) {
        if (input.marked() && !file.marked())
            file.markUtf8();
        if (!held || before.find_first_not_of(" \t") == std::string::npos) {
            // Read in its file all the same, as the reader reads it.
            if (held)
                file.read(before);
        } else {
            const long columns = columnsOf(before, file);
            if (!last.titles(before, file.countsCharacters()))
                last.other(columns);
        }
        before.swap(line);
        held = true;
    }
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
    const long start = platform::skipByteOrderMark(file.get()) ? 3 : 0;
    std::string text;
    if (platform::unendedLastLine(file.get(), start, &text) < 0)
        return result;
    platform::TextReadingFile reading(start > 0);
    LastLine counted(columnsOf(text, reading), std::move(columns));
    if (!counted.shortOfEnd())
        return result;
    // The rare case, a last line without its line end that stops short:
    // only now are the other lines read.
    file.reset();
    readOtherLines(path, counted);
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

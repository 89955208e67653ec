// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"

#include "flatfile/FlatFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "LineInput.h"

#include "platform/ByteOrderMark.h"
#include "platform/UnendedLine.h"
#include "platform/Utf8Characters.h"
#include "platform/Utf8Check.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Where a line of `length` characters stops among the number columns
// (sorted by their ends): the first column whose end it does not reach,
// and whether it holds that column's first character.
struct Stop {
    std::size_t column = 0;
    bool inside = false;
    bool operator==(const Stop&) const = default;
};

Stop stopOf(long length, const std::vector<FixedLineCut::Column>& columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (length < columns[i].last)
            return {i, length >= columns[i].first};
    return {columns.size(), false};
}

// The file's other lines, against its last line counted both ways: whether
// a line that is not blank stops where the last line stops, and whether the
// whole file is UTF-8.
struct OtherLines {
    bool alikeInBytes = false;
    bool alikeInCharacters = false;
    bool utf8 = false;
    // The shortest and the longest of them, both ways (-1: none).
    long shortestInBytes = -1, longestInBytes = -1;
    long shortestInCharacters = -1, longestInCharacters = -1;
};

void measure(long length, long& shortest, long& longest)
{
    shortest = shortest < 0 ? length : std::min(shortest, length);
    longest = std::max(longest, length);
}

OtherLines readOtherLines(const std::string& path, bool mark, Stop lastInBytes, Stop lastInCharacters,
                          const std::vector<FixedLineCut::Column>& columns)
{
    OtherLines others;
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
            const long characters =
                platform::isAscii(before) ? bytes : static_cast<long>(platform::utf8Characters(before));
            others.alikeInBytes = others.alikeInBytes || stopOf(bytes, columns) == lastInBytes;
            others.alikeInCharacters = others.alikeInCharacters || stopOf(characters, columns) == lastInCharacters;
            measure(bytes, others.shortestInBytes, others.longestInBytes);
            measure(characters, others.shortestInCharacters, others.longestInCharacters);
        }
        before.swap(line);
        held = true;
    }
    // As the readers decide (LineInput::utf8): a byte-order mark, or the
    // whole file UTF-8.
    others.utf8 = mark || (!input.failed() && check.valid());
    return others;
}

} // namespace

FixedLineCut FixedLineCut::of(const std::string& path, long line, std::vector<Column> columns, std::string source)
{
    FixedLineCut result;
    std::erase_if(columns, [](const Column& c) { return c.first < 1 || c.last < c.first; });
    if (columns.empty())
        return result;
    std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        return a.last != b.last ? a.last < b.last : a.first > b.first;
    });
    const long end = columns.back().last;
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
    // Counted either way, it reaches the end: whole.
    if (characters >= end)
        return result;
    // The rare case, a last line without its line end that stops short:
    // only now are the other lines read.
    file.reset();
    const OtherLines others =
        readOtherLines(path, mark, stopOf(bytes, columns), stopOf(characters, columns), columns);
    const long length = others.utf8 ? characters : bytes;
    const bool alike = others.utf8 ? others.alikeInCharacters : others.alikeInBytes;
    const long shortest = others.utf8 ? others.shortestInCharacters : others.shortestInBytes;
    const long longest = others.utf8 ? others.longestInCharacters : others.longestInBytes;
    // Lines all padded to one length show where a whole line ends: a last
    // line shorter than they are is cut, even inside their column.
    const bool paddedAlike = shortest == longest && longest > length;
    if (length >= end || (alike && !paddedAlike))
        return result;
    result.m_cut = true;
    result.m_line = line;
    result.m_length = length;
    result.m_end = end;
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
            numbers.push_back({c.position, c.position + c.length - 1});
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FixedLineCut.h"

#include "flatfile/FlatFileReader.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/ByteOrderMark.h"
#include "platform/UnendedLine.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

FixedLineCut FixedLineCut::of(const std::string& path, long line, long end, std::string source)
{
    FixedLineCut result;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return result;
    const long start = platform::skipByteOrderMark(file.get()) ? 3 : 0;
    const long length = platform::unendedLastLine(file.get(), start);
    if (length < 0 || length >= end)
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
    long end = 0;
    for (const GeoUserFlatFile::InputColumn& c : file.columns())
        if (c.type != GeoUserFlatFile::ValueText && c.peer.find_first_not_of(" \t\r\n") != std::string::npos)
            end = std::max(end, c.position + c.length - 1);
    return of(path, line > 0 ? line : file.lineOfRow(), end, std::move(source));
}

std::string FixedLineCut::text() const
{
    const std::string line = "Line " + std::to_string(m_line) + (m_source.empty() ? "" : " of " + m_source);
    if (m_end == 0)
        return line + " ends inside a quoted field: the file is cut short.";
    return line + " ends after column " + std::to_string(m_length) + ", before column " + std::to_string(m_end) +
           " where its fields end: the file is cut short.";
}

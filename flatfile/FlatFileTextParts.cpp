// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileTextParts.h"

#include "flatfile/GeoUserFlatFile.h"

#include <cstring>

#include <sys/stat.h>

FlatFileTextParts::FlatFileTextParts(GeoUserFlatFile& file, std::size_t partBytes)
    : m_partBytes(partBytes < 4096 ? 4096 : partBytes)
{
    std::string path;
    if (!file.describesTextFile(path, m_titleLine)) {
        m_unsuited = true;
        return;
    }
    m_delimited = file.getFileType() == GeoUserFlatFile::TypeDelimited;
    m_file = std::fopen(path.c_str(), "rb");
    struct stat info {};
    if (!m_file || ::fstat(::fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode))
        m_unsuited = true;
}

FlatFileTextParts::~FlatFileTextParts()
{
    if (m_file)
        std::fclose(m_file);
}

bool FlatFileTextParts::readMore(std::string& text)
{
    const std::size_t old = text.size();
    text.resize(old + m_partBytes);
    const std::size_t got = std::fread(text.data() + old, 1, m_partBytes, m_file);
    text.resize(old + got);
    if (got < m_partBytes) {
        m_eof = true;
        if (std::ferror(m_file))
            return false;
    }
    return true;
}

bool FlatFileTextParts::takeTitle(const std::string& first)
{
    // The first line ends as the line reader ends it: LF, CR LF, CR CR LF or
    // a lone CR. A part begins right after a line feed; after a title ended
    // by a lone CR, a part's first empty line would read as that CR's LF.
    const std::size_t end = first.find_first_of("\r\n");
    if (end == std::string::npos)
        return false;
    std::size_t after = end + 1;
    if (first[end] == '\r') {
        if (first.compare(after, 1, "\n") == 0)
            after += 1;
        else if (first.compare(after, 2, "\r\n") == 0)
            after += 2;
        else
            return false;
    }
    m_title.assign(first, 0, after);
    return true;
}

FlatFileTextParts::Next FlatFileTextParts::next(std::string& text, bool& fileStart)
{
    if (m_unsuited)
        return Next::Unsuited;
    text.clear();
    if (!m_first && m_eof && m_carry.empty())
        return Next::End;
    fileStart = m_first || m_titleLine;
    if (!m_first && m_titleLine) {
        if (!m_titleUsable) {
            m_unsuited = true;
            return Next::Unsuited;
        }
        text = m_title;
    }
    const std::size_t body = text.size();
    text += m_carry;
    m_carry.clear();
    // Whole lines: up to the last line feed read, reading on until there is
    // one or the file ends.
    std::size_t searched = body;
    for (;;) {
        if (!m_eof && !readMore(text)) {
            m_unsuited = true;
            return Next::Unsuited;
        }
        const std::size_t last = text.find_last_of('\n');
        if (last != std::string::npos && last >= searched) {
            m_carry.assign(text, last + 1, std::string::npos);
            text.resize(last + 1);
            break;
        }
        searched = text.size();
        if (m_eof)
            break;
    }
    if (text.size() == body)
        return Next::End;
    if (m_delimited && std::memchr(text.data() + body, '"', text.size() - body)) {
        m_unsuited = true;
        return Next::Unsuited;
    }
    if (m_first)
        m_marked = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (m_first && m_titleLine)
        m_titleUsable = takeTitle(text);
    m_first = false;
    return Next::Part;
}

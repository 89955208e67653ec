// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineInput.h"

#include "platform/ByteOrderMark.h"
#include "platform/Utf8Characters.h"

#include <cstring>

#include <sys/stat.h>
#include <sys/types.h>

namespace flatfile_detail {

const std::string kUtf16Error = std::string("Error : ") + platform::kUtf16Told;

LineInput::LineInput(const std::string& path) : m_buffer(1 << 16), m_data(m_buffer.data())
{
    m_file = std::fopen(path.c_str(), "rb");
    // A folder opens like a file here but gives no rows, only a read error.
    struct stat info {};
    if (m_file && (::fstat(::fileno(m_file), &info) != 0 || S_ISDIR(info.st_mode))) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

LineInput::LineInput(std::FILE* file) : m_file(file), m_buffer(1 << 16), m_data(m_buffer.data()) {}

LineInput::LineInput(const char* text, std::size_t size, bool fileStart, bool marked)
    : m_data(text), m_inMemory(true)
{
    m_end = size;
    m_eof = true;
    m_firstLine = fileStart;
    m_marked = marked && !fileStart;
}

LineInput::~LineInput()
{
    if (m_file)
        std::fclose(m_file);
}

int LineInput::byteAt(std::size_t k)
{
    while (m_pos + k >= m_end) {
        if (!m_file || m_eof)
            return -1;
        // The bytes not yet read, and those kept from a mark, move to the
        // front; the rest is read on.
        std::size_t from = m_keeping ? m_keepFrom : m_pos;
        if (m_keeping && from == 0 && m_end == m_buffer.size()) {
            // The buffer is full from the mark: a file is read there again
            // at the rewind, a stream that cannot seek keeps its bytes.
            if (::ftello(m_file) >= 0) {
                m_keeping = false;
                from = m_pos;
            } else {
                m_buffer.resize(m_buffer.size() * 2);
                m_data = m_buffer.data();
            }
        }
        std::memmove(m_buffer.data(), m_data + from, m_end - from);
        m_end -= from;
        m_pos -= from;
        m_keepFrom -= m_keeping ? from : 0;
        m_bufferOffset += from;
        const std::size_t n = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
        if (n == 0) {
            m_eof = true;
            if (std::ferror(m_file))
                m_failed = true;
            return -1;
        }
        if (m_watching && !m_highByteRead)
            m_highByteRead = !platform::isAscii(std::string_view(m_buffer.data() + m_end, n));
        m_end += n;
    }
    return static_cast<unsigned char>(m_data[m_pos + k]);
}

bool LineInput::next(std::string& line)
{
    line.clear();
    if (m_failed)
        return false;
    bool any = false;
    bool ended = false;
    for (;;) {
        if (byteAt(0) < 0)
            break;
        any = true;
        const char* begin = m_data + m_pos;
        const char* end = m_data + m_end;
        const char* stop = begin;
        while (stop < end && *stop != '\n' && *stop != '\r')
            ++stop;
        line.append(begin, stop);
        m_pos += static_cast<std::size_t>(stop - begin);
        if (stop == end)
            continue;
        const char ending = *stop;
        ++m_pos;
        if (ending == '\r') {
            // CR LF, and CR CR LF as some converters write it, are one line end.
            if (byteAt(0) == '\n')
                ++m_pos;
            else if (byteAt(0) == '\r' && byteAt(1) == '\n')
                m_pos += 2;
        }
        ended = true;
        break;
    }
    if (m_failed) {
        line.clear();
        return false;
    }
    // A byte-order mark that spreadsheet programs put before UTF-8 text is
    // not part of the first row.
    if (m_firstLine) {
        m_firstLine = false;
        if (platform::skipByteOrderMark(line))
            m_marked = true;
    }
    if (any) {
        ++m_lines;
        m_endedInsideLine = !ended;
    }
    return any;
}

bool LineInput::beginsUtf16()
{
    if (!isOpen() || !m_firstLine || m_lines != 0)
        return false;
    // The first bytes stay in the buffer for the first line.
    char head[4];
    std::size_t n = 0;
    for (int byte = 0; n < sizeof head && (byte = byteAt(n)) >= 0; ++n)
        head[n] = static_cast<char>(byte);
    return platform::beginsUtf16(std::string_view(head, n));
}

LineInput::Mark LineInput::mark()
{
    m_keeping = m_file != nullptr;
    m_keepFrom = m_pos;
    return {m_inMemory ? m_pos : m_bufferOffset + m_pos, m_lines, m_endedInsideLine, m_firstLine};
}

bool LineInput::rewind(const Mark& mark)
{
    const bool kept = m_keeping && mark.offset >= m_bufferOffset && mark.offset - m_bufferOffset <= m_end;
    m_keeping = false;
    if (m_failed)
        return false;
    if (m_inMemory || kept) {
        m_pos = static_cast<std::size_t>(m_inMemory ? mark.offset : mark.offset - m_bufferOffset);
    } else {
        if (!m_file || ::fseeko(m_file, static_cast<off_t>(mark.offset), SEEK_SET) != 0) {
            m_failed = true;
            return false;
        }
        m_bufferOffset = mark.offset;
        m_pos = 0;
        m_end = 0;
        m_eof = false;
    }
    m_lines = mark.lines;
    m_endedInsideLine = mark.endedInsideLine;
    m_firstLine = mark.firstLine;
    return true;
}

bool LineInput::lineIsAscii(const std::string& line) const
{
    // Text in memory is not read a block at a time: each line is looked at.
    return (m_watching && !m_highByteRead && !m_inMemory) || platform::isAscii(line);
}

} // namespace flatfile_detail

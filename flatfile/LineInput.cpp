// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineInput.h"

#include <cstring>

namespace flatfile_detail {

LineInput::LineInput(const std::string& path) : m_buffer(1 << 16)
{
    m_file = std::fopen(path.c_str(), "rb");
}

LineInput::~LineInput()
{
    if (m_file)
        std::fclose(m_file);
}

bool LineInput::refill()
{
    if (!m_file || m_eof)
        return false;
    m_pos = 0;
    m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
    if (m_end == 0) {
        m_eof = true;
        if (std::ferror(m_file))
            m_failed = true;
        return false;
    }
    return true;
}

bool LineInput::next(std::string& line)
{
    line.clear();
    bool any = false;
    for (;;) {
        if (m_pos >= m_end && !refill())
            break;
        any = true;
        const char* begin = m_buffer.data() + m_pos;
        const void* lf = std::memchr(begin, '\n', m_end - m_pos);
        if (lf) {
            const char* stop = static_cast<const char*>(lf);
            line.append(begin, stop);
            m_pos += static_cast<std::size_t>(stop - begin) + 1;
            break;
        }
        line.append(begin, m_end - m_pos);
        m_pos = m_end;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // A byte-order mark that spreadsheet programs put before UTF-8 text is
    // not part of the first row.
    if (m_firstLine) {
        m_firstLine = false;
        if (line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
    }
    return any;
}

} // namespace flatfile_detail

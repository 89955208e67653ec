// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/TableStream.h"

#include <cerrno>

namespace bindora {

// Writes a table file through a large buffer and keeps the errno of the last failure. The
// destructor drops the result of close(), so a caller who must know that the data went out calls
// close() itself.
TableStream::~TableStream() { close(); }

bool TableStream::open(const std::filesystem::path& path, bool create)
{
    close();
    // "wb+" empties an existing file; "ab+" keeps it and writes at its end.
    m_file = std::fopen(path.c_str(), create ? "wb+" : "ab+");
    if (!m_file) {
        m_error = errno;
        return false;
    }
    // The buffer must be set before any other operation on the stream.
    buffer(m_file, m_buffer);
    return true;
}

bool TableStream::write(const unsigned char* bytes, std::size_t size)
{
    // One item of the full size: a partial write counts as failure, and size must not be 0.
    if (m_file && std::fwrite(bytes, size, 1, m_file) == 1)
        return true;
    m_error = m_file ? errno : EBADF;
    return false;
}

bool TableStream::close()
{
    if (!m_file)
        return true;
    // Buffered bytes may be written only here, so a full disk can first show at this point. The
    // buffer is released afterwards because fclose() still flushes from it.
    const bool closed = std::fclose(m_file) == 0;
    if (!closed)
        m_error = errno;
    m_file = nullptr;
    m_buffer = {};
    return closed;
}

void TableStream::buffer(std::FILE* file, std::vector<char>& bytes)
{
    bytes.resize(256 * 1024);
    std::setvbuf(file, bytes.data(), _IOFBF, bytes.size());
}

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SafeFileWriter::SafeFileWriter(std::filesystem::path target) : m_target(std::move(target))
{
    std::filesystem::path dir = m_target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string pattern = (dir / ("." + m_target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    // mkstemp makes the file 0600; a finished file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    m_temporary = buf.data();
}

SafeFileWriter::~SafeFileWriter()
{
    if (!m_committed) {
        if (m_stream.is_open())
            m_stream.close();
        std::error_code ec;
        std::filesystem::remove(m_temporary, ec);
    }
}

std::ofstream& SafeFileWriter::stream()
{
    if (!m_stream.is_open()) {
        m_stream.open(m_temporary, std::ios::binary | std::ios::trunc);
        if (!m_stream)
            throw std::runtime_error("Cannot write " + m_temporary.string());
    }
    return m_stream;
}

void SafeFileWriter::commit()
{
    if (m_committed)
        return;
    if (m_stream.is_open()) {
        m_stream.flush();
        const bool ok = static_cast<bool>(m_stream);
        m_stream.close();
        if (!ok || m_stream.fail())
            throw std::runtime_error("Cannot write " + m_target.string() + ": the data could not be written");
    }
    std::error_code ec;
    std::filesystem::rename(m_temporary, m_target, ec);
    if (ec)
        throw std::runtime_error("Cannot replace " + m_target.string() + ": " + ec.message());
    m_committed = true;
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    SafeFileWriter writer(target);
    writer.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    writer.commit();
}

} // namespace platform

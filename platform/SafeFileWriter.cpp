// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include "platform/ProcessScratch.h"

#include "WriteProbe.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Follows a chain of symbolic links to the file it names, which need not
// exist yet. A loop gives up after as many steps as the system allows.
fs::path followLinks(fs::path path)
{
    for (int step = 0; step < 40; ++step) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path next = fs::read_symlink(path, ec);
        if (ec)
            return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw std::runtime_error("Cannot create " + path.string() + ": too many levels of symbolic links");
}

// Puts what was written to the file or folder on the disk.
bool syncPath(const fs::path& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = 0;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    // Some file systems cannot sync a folder; that is no failure of the data.
    const bool ok = result == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}

// The temporary names of a target: ".name." then the writing process's id, a
// dot and six characters of mkstemp. Those a killed process left beside the
// target go before the next write of it.
// Beside the target, where another machine's save of a shared file may be
// under way: a temporary counts as left behind only once it has lain
// untouched for a while as well.
ScratchNames temporaryNames(const fs::path& target)
{
    return {"." + target.filename().string() + ".", '.', 6, false, std::chrono::minutes(10)};
}

} // namespace

SafeFileWriter::SafeFileWriter(std::filesystem::path target) : m_target(followLinks(std::move(target)))
{
    const std::string refused = "Cannot create " + m_target.string() + ": ";
    if (m_target.empty() || !m_target.has_filename())
        throw std::runtime_error(refused + "no file name");
    // An existing target must be a file that may be replaced: a folder, a
    // device or a read-only file is left alone, whoever runs the program.
    struct stat existing {};
    const bool exists = ::stat(m_target.c_str(), &existing) == 0;
    if (exists) {
        if (S_ISDIR(existing.st_mode))
            throw std::runtime_error(refused + "it is a folder");
        // A device or a pipe would be replaced by a plain file.
        if (!S_ISREG(existing.st_mode))
            throw std::runtime_error(refused + "it is not a regular file");
        if (::access(m_target.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0)
            throw std::runtime_error(refused + "the file is read-only");
    }
    std::filesystem::path dir = m_target.parent_path();
    if (dir.empty())
        dir = ".";
    removeDeadTemporaries(m_target);
    std::string pattern = (dir / (scratchNameStart(temporaryNames(m_target)) + "XXXXXX")).string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw std::runtime_error("Cannot create a file in " + dir.string() + ": " + std::strerror(errno));
    // mkstemp makes the file 0600: a replaced file keeps its own permissions,
    // a new one gets the usual ones.
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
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

void SafeFileWriter::prepare()
{
    if (m_prepared || m_committed)
        return;
    const std::string unwritten = "Cannot write " + m_target.string() + ": the data could not be written";
    if (m_stream.is_open()) {
        const bool failedBefore = !m_stream;
        errno = 0;
        m_stream.flush();
        bool ok = static_cast<bool>(m_stream);
        int error = ok ? 0 : errno;
        m_stream.close();
        if (ok && m_stream.fail()) {
            ok = false;
            error = errno;
        }
        // A write of the caller's that failed earlier left no reason behind:
        // the disk is asked again.
        if (!ok && (failedBefore || error == 0))
            error = probeWrite(m_temporary, 1);
        if (!ok)
            throw std::runtime_error(unwritten + (error != 0 ? std::string(" (") + std::strerror(error) + ")" : ""));
    }
    // The data is on the disk before the name points at it, so that a crash
    // right after the rename cannot leave an empty file in place of the old.
    if (!syncPath(m_temporary, O_RDONLY))
        throw std::runtime_error(unwritten + " to the disk (" + std::strerror(errno) + ")");
    m_prepared = true;
}

void SafeFileWriter::failWrite()
{
    // The stream has failed: prepare finds the reason and throws with it.
    prepare();
    throw std::runtime_error("Cannot write " + m_target.string() + ": the data could not be written");
}

void SafeFileWriter::commit()
{
    if (m_committed)
        return;
    prepare();
    std::error_code ec;
    std::filesystem::rename(m_temporary, m_target, ec);
    if (ec)
        throw std::runtime_error("Cannot replace " + m_target.string() + ": " + ec.message());
    m_committed = true;
    std::filesystem::path dir = m_target.parent_path();
    syncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
}

bool SafeFileWriter::commitIfNew()
{
    if (m_committed)
        return true;
    prepare();
    if (!renameNoReplace(m_temporary, m_target)) {
        if (errno == EEXIST)
            return false;
        throw std::runtime_error("Cannot create " + m_target.string() + ": " + std::strerror(errno));
    }
    m_committed = true;
    std::filesystem::path dir = m_target.parent_path();
    syncPath(dir.empty() ? "." : dir, O_RDONLY | O_DIRECTORY);
    return true;
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A file system without the flag: a second link to the file refuses a
    // taken name as atomically; one without hard links is checked first.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat taken {};
    if (::lstat(to.c_str(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

void commitPair(SafeFileWriter& first, SafeFileWriter& second)
{
    first.prepare();
    second.prepare();
    // A second name for the first target's old file, so that it can be put
    // back; it has the form of a temporary name, which a later writer of
    // the target removes when a killed process left it.
    const fs::path target = first.target();
    fs::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    fs::path kept;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        std::string pattern = (dir / (scratchNameStart(temporaryNames(target)) + "XXXXXX")).string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkstemp(buf.data());
        if (fd < 0)
            throw std::runtime_error("Cannot create a file in " + dir.string() + ": " + std::strerror(errno));
        ::close(fd);
        kept = buf.data();
        ::unlink(kept.c_str());
        if (::link(target.c_str(), kept.c_str()) != 0)
            throw std::runtime_error("Cannot keep " + target.string() + " while it is replaced: " +
                                     std::strerror(errno));
    }
    try {
        first.commit();
    } catch (const std::exception&) {
        std::error_code ec;
        if (!kept.empty())
            fs::remove(kept, ec);
        throw;
    }
    try {
        second.commit();
    } catch (const std::exception&) {
        std::error_code ec;
        if (kept.empty())
            fs::remove(target, ec);
        else
            fs::rename(kept, target, ec);
        syncPath(dir, O_RDONLY | O_DIRECTORY);
        throw;
    }
    if (!kept.empty()) {
        std::error_code ec;
        fs::remove(kept, ec);
    }
}

int removeDeadTemporaries(const std::filesystem::path& target)
{
    fs::path file;
    try {
        file = followLinks(target);
    } catch (const std::runtime_error&) {
        return 0; // a loop of links names no file, and no writer wrote one
    }
    if (!file.has_filename())
        return 0;
    fs::path dir = file.parent_path();
    if (dir.empty())
        dir = ".";
    return removeDeadProcessScratch(dir, temporaryNames(file));
}

int probeWrite(const std::filesystem::path& scratch, std::uint64_t bytes)
{
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return errno;
    static const char zeros[4096] = {};
    int error = 0;
    for (std::uint64_t done = 0; done < bytes && error == 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof zeros, bytes - done));
        const ssize_t written = ::write(fd, zeros, n);
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0)
            done += static_cast<std::uint64_t>(written);
    }
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    ::close(fd);
    return error;
}

void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    SafeFileWriter writer(target);
    writer.stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The system's reason (a full disk) is told with the failure.
    if (!writer.stream())
        writer.failWrite();
    writer.commit();
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProcessScratch.h"

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The id of the process named in a scratch entry's name; 0 when the name is
// not one of these names.
pid_t processOf(const std::string& name, const ScratchNames& names)
{
    if (name.compare(0, names.prefix.size(), names.prefix) != 0)
        return 0;
    const std::size_t end = name.find(names.separator, names.prefix.size());
    if (end == std::string::npos)
        return 0;
    const std::string digits = name.substr(names.prefix.size(), end - names.prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    if (names.tailSize != 0 && name.size() - end - 1 != names.tailSize)
        return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Only a process that is certainly gone: another user's process, which may
// not be signalled, counts as running.
bool gone(pid_t pid)
{
    return pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::string scratchNameStart(const ScratchNames& names)
{
    return names.prefix + std::to_string(::getpid()) + names.separator;
}

int removeDeadProcessScratch(const std::filesystem::path& folder, const ScratchNames& names)
{
    int removed = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!gone(processOf(it->path().filename().string(), names)))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        if (names.folders ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
            continue;
        if (names.untouchedFor.count() > 0 && ::time(nullptr) - st.st_mtime < names.untouchedFor.count())
            continue;
        std::error_code failed;
        if (names.folders)
            std::filesystem::remove_all(it->path(), failed);
        else
            std::filesystem::remove(it->path(), failed);
        if (!failed)
            ++removed;
    }
    return removed;
}

} // namespace platform

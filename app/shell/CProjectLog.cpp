// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectLog.h"

#include "platform/StoredPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdio.h>
#include <system_error>

namespace {

std::string upperCase(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string CProjectLog::FormatHeading(std::time_t when, const std::string& title)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%d/%m/%Y, %Hh%M", &local);
    char head[96];
    std::snprintf(head, sizeof head, "\n\n%-24s  ", stamp);
    return std::string(head) + title;
}

std::string CProjectLog::FormatEntry(std::time_t when, const std::string& title, const std::string& fileName,
                                     const std::string& moreLines)
{
    return FormatHeading(when, upperCase(title)) + "\n    File Name: " + fileName + moreLines;
}

bool CProjectLog::AppendText(const std::filesystem::path& log, const std::string& text)
{
    std::FILE* file = std::fopen(log.c_str(), "ab");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && written;
}

bool CProjectLog::AppendEntry(const std::filesystem::path& log, const std::string& title,
                              const std::string& fileName, const std::string& moreLines)
{
    const std::function<std::time_t()>& clock = Clock();
    return AppendText(log, FormatEntry(clock ? clock() : std::time(nullptr), title, fileName, moreLines));
}

std::function<std::time_t()>& CProjectLog::Clock()
{
    static std::function<std::time_t()> clock;
    return clock;
}

std::filesystem::path CProjectLog::LogNameForProject(const std::filesystem::path& projectFile)
{
    std::filesystem::path log = projectFile;
    log.replace_extension(".txt");
    return log;
}

bool CProjectLog::MoveLog(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (from == to || !std::filesystem::exists(from, ec))
        return false;
    // renameat2 with RENAME_NOREPLACE refuses atomically when the target
    // exists, so a log written meanwhile by someone else is never lost.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without the flag: check, then rename.
    if (std::filesystem::exists(to, ec))
        return false;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

std::filesystem::path CProjectLog::LocalLogPath(const std::string& stored)
{
    return platform::localPathFromStored(stored);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectLog.h"

#include "platform/StoredPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdio.h>
#include <system_error>
#include <unistd.h>
#include <vector>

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

namespace {

// Renames from to to unless to exists. renameat2 with RENAME_NOREPLACE
// refuses atomically, so a log written meanwhile by someone else is never
// lost; file systems without the flag are checked first.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    std::error_code ec;
    if (std::filesystem::exists(to, ec))
        return false;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

} // namespace

bool CProjectLog::MoveLog(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    if (from == to || !std::filesystem::exists(from, ec))
        return false;
    return renameNoReplace(from, to);
}

bool CProjectLog::CopyLog(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code ec;
    if (from == to || !std::filesystem::exists(from, ec))
        return true; // nothing to copy: the log starts at its new name
    if (std::filesystem::exists(to, ec)) {
        error = "a file of that name is there already";
        return false;
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return false;
    }
    // The copy is whole before it takes the new name.
    std::filesystem::path part = to;
    part += ".part-" + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        std::vector<char> buffer(1 << 16);
        while (out && (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0))
            out.write(buffer.data(), in.gcount());
        out.close();
        written = !out.fail() && !in.bad();
    }
    if (written && !renameNoReplace(part, to)) {
        written = false;
        error = "a file of that name is there already";
    } else if (!written) {
        error = "it could not be written (the disk may be full)";
    }
    if (!written)
        std::filesystem::remove(part, ec);
    return written;
}

std::filesystem::path CProjectLog::LocalLogPath(const std::string& stored)
{
    return platform::localPathFromStored(stored);
}

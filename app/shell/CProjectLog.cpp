// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectLog.h"

#include "platform/SafeFileWriter.h"
#include "platform/StoredPath.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace {

// Changes only bytes below 0x80, so the bytes of a multi-byte UTF-8 letter pass through whole. The
// cast in the test matters where char is signed: without it a byte such as 0xC3 would be negative
// and count as below 0x80.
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
    // A stamp with a four-digit year has 17 characters, so seven blanks pad it to 24 and two more
    // follow: titles line up from the 27th column.
    std::snprintf(head, sizeof head, "\n\n%-24s  ", stamp);
    return std::string(head) + title;
}

std::string CProjectLog::FormatEntry(std::time_t when, const std::string& title, const std::string& fileName,
                                     const std::string& moreLines)
{
    // Only the title goes to upper case; the file name keeps its case, as it may matter to the
    // file system.
    return FormatHeading(when, upperCase(title)) + "\n    File Name: " + fileName + moreLines;
}

bool CProjectLog::AppendText(const std::filesystem::path& log, const std::string& text)
{
    std::FILE* file = std::fopen(log.c_str(), "ab");
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose stands first so that the file is closed after a short write too. Its result counts
    // because buffered bytes may fail only when they are flushed here.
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
    // One clock for the whole program, handed out by reference so that assigning to the result of
    // Clock() replaces it for later entries.
    static std::function<std::time_t()> clock;
    return clock;
}

std::filesystem::path CProjectLog::LogNameForProject(const std::filesystem::path& projectFile)
{
    std::filesystem::path log = projectFile;
    // Only the last extension is replaced: "Pit.v2.dat" gives "Pit.v2.txt", and a name without one
    // gains ".txt".
    log.replace_extension(".txt");
    return log;
}

CProjectLog::Transfer CProjectLog::MoveLog(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::string error;
    return MoveLog(from, to, error);
}

CProjectLog::Transfer CProjectLog::MoveLog(const std::filesystem::path& from, const std::filesystem::path& to,
                                           std::string& error)
{
    std::error_code ec;
    // With an error code exists() does not throw; a path that cannot be examined counts as no log.
    if (from == to || !std::filesystem::exists(from, ec))
        return Transfer::NoLog;
    // The tests below read the errno this call leaves, so no other call may come between them.
    if (platform::renameNoReplace(from, to))
        return Transfer::Done;
    if (errno == EEXIST)
        return Transfer::NameTaken;
    // Onto another file system (an untitled project's log leaving the data
    // folder): copied whole, and only then the old file removed.
    if (errno == EXDEV) {
        const Transfer copied = CopyLog(from, to, error);
        // Any result but Done leaves the log where it was.
        if (copied == Transfer::Done)
            std::filesystem::remove(from, ec);
        return copied;
    }
    error = std::strerror(errno);
    return Transfer::Failed;
}

CProjectLog::Transfer CProjectLog::CopyLog(const std::filesystem::path& from, const std::filesystem::path& to,
                                           std::string& error)
{
    std::error_code ec;
    if (from == to || !std::filesystem::exists(from, ec))
        return Transfer::NoLog;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
        return Transfer::NameTaken;
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        error = "Cannot read " + from.string() + ": " + std::strerror(errno);
        return Transfer::Failed;
    }
    try {
        platform::SafeFileWriter copy(to);
        std::ofstream& out = copy.stream();
        std::vector<char> buffer(1 << 16);
        // The last read usually comes up short and sets the fail state, yet its bytes must be
        // written, hence gcount(). A log of 70000 bytes gives 65536, then 4464, then 0, which ends
        // the loop.
        while (out && (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0))
            out.write(buffer.data(), in.gcount());
        // Reaching the end sets only the eof and fail states; bad() means a real read error.
        // Throwing here skips the commit, so a partial copy does not take the name.
        if (in.bad())
            throw std::runtime_error("Cannot read " + from.string());
        // A file that took the name meanwhile is kept as well.
        return copy.commitIfNew() ? Transfer::Done : Transfer::NameTaken;
    } catch (const std::exception& e) {
        error = e.what();
        return Transfer::Failed;
    }
}

std::filesystem::path CProjectLog::LocalLogPath(const std::string& stored)
{
    return platform::localPathFromStored(stored);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

// The project log: a text file beside the project to which loads, exports,
// estimations and transfers append dated entries. Each entry opens the file
// in append mode and closes it again; a log that cannot be opened loses the
// entry but never stops the command that writes it.
class CProjectLog {
public:
    // "\n\n<%d/%m/%Y, %Hh%M left-aligned in 24>  TITLE\n    File Name: <file>"
    // followed by the caller's own lines, as they stand.
    static std::string FormatEntry(std::time_t when, const std::string& title, const std::string& fileName,
                                   const std::string& moreLines = {});

    // "\n\n<%d/%m/%Y, %Hh%M left-aligned in 24>  TITLE", the title as it stands.
    static std::string FormatHeading(std::time_t when, const std::string& title);
    // Appends text as it stands; false when the log could not be written.
    static bool AppendText(const std::filesystem::path& log, const std::string& text);

    // The time entries are stamped with: the system clock unless a caller
    // (a test) sets another; an empty function puts the system clock back.
    static std::function<std::time_t()>& Clock();

    // Appends an entry stamped with the current local time; false when the
    // log could not be written.
    static bool AppendEntry(const std::filesystem::path& log, const std::string& title,
                            const std::string& fileName, const std::string& moreLines = {});

    // The log of a project file: its path with the extension ".txt".
    static std::filesystem::path LogNameForProject(const std::filesystem::path& projectFile);

    // Moves the log to a new name. An existing file at the new name is never
    // replaced, and a missing log moves nothing; false when nothing moved.
    static bool MoveLog(const std::filesystem::path& from, const std::filesystem::path& to);
    // Copies the log to a new name, leaving it where it is; an existing file
    // at the new name is never replaced and a half-written copy never takes
    // it. True also when there is no log to copy; false with the reason.
    static bool CopyLog(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

    // The local path of a stored log name (".\Quarrix.txt" and the like).
    static std::filesystem::path LocalLogPath(const std::string& stored);
};

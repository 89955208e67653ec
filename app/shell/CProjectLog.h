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

    // What a move or a copy of the log did.
    enum class Transfer {
        Done,      // the log is at the new name
        NoLog,     // there was no log to take there (or it is there already)
        NameTaken, // another file has the new name: it is left as it was
        Failed     // the system refused; the reason says why
    };
    // Moves the log to a new name. An existing file at the new name is never
    // replaced.
    static Transfer MoveLog(const std::filesystem::path& from, const std::filesystem::path& to);
    static Transfer MoveLog(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);
    // Copies the log to a new name, leaving it where it is. The copy is
    // written through a temporary file and put on the disk before it takes
    // the name, which it takes only while no file has it: an existing file
    // is never replaced and a half-written copy never left. A failure comes
    // with the system's reason.
    static Transfer CopyLog(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

    // The local path of a stored log name (".\Quarrix.txt" and the like).
    static std::filesystem::path LocalLogPath(const std::string& stored);
};

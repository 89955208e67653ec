// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace platform {
class SafeFileWriter;
}

// The output file of a plot driver or plot writer. The file is written under
// a temporary name beside the target and put in place when it is closed, so
// a failed or abandoned plot never leaves a half-written file in place of a
// good one. Numbers written to the stream are always in the C locale.
class PlotFile {
public:
    PlotFile();
    // A file that was opened and never closed is removed; the target stays.
    ~PlotFile();
    PlotFile(const PlotFile&) = delete;
    PlotFile& operator=(const PlotFile&) = delete;

    // Abandons a file still open, then starts the new one. False, with the
    // error kept, when the file cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return m_writer != nullptr; }
    // The open file's stream; while no file is open, a stream in the failed
    // state that takes nothing.
    std::ostream& stream();
    // Puts the finished file in place. False, the target left as it was,
    // when a write failed or the file could not be renamed; nothing happens
    // (true) when no file is open.
    bool close();
    // Removes the file being written without touching the target.
    void abandon();

    // The last failure of open, of a write or of close.
    bool inError() const { return !m_error.empty(); }
    const std::string& getError() const { return m_error; }

private:
    std::unique_ptr<platform::SafeFileWriter> m_writer;
    std::ostream m_null{nullptr};
    std::string m_error;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Buffered text output shared by the text writers (not installed).

#include "platform/SafeFileWriter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace flatfile_detail {

// Writes a text file through a temporary file beside the target, which
// replaces the target when the writer is finished, so a failed export never
// leaves a half-written file in place of a good one.
class TextOutput {
public:
    explicit TextOutput(const std::string& path);
    // An output that is not open: every write is dropped.
    TextOutput() = default;
    TextOutput(const TextOutput&) = delete;
    TextOutput& operator=(const TextOutput&) = delete;
    ~TextOutput();

    bool isOpen() const { return m_writer != nullptr; }
    // What the system said when the file could not be created or written.
    const std::string& error() const { return m_error; }
    // True once a write to the file failed (a full disk, a size limit).
    bool failed() const { return m_failed; }
    void write(std::string_view text);
    void put(char c);
    void blanks(std::size_t count);
    // Writes the buffer and puts the finished file in place; false on failure.
    bool finish();
    // Drops the buffer and the temporary file; the target is untouched.
    void abandon();

private:
    void drain();

    std::unique_ptr<platform::SafeFileWriter> m_writer;
    std::string m_buffer;
    std::string m_error;
    bool m_failed = false;
};

// The reason after a writer's message, on a line of its own; nothing when
// there is none.
inline std::string withReason(const std::string& message, const std::string& reason)
{
    return reason.empty() ? message : message + "\n" + reason;
}

// A field of a writer's row in its words: its name in double quotes, or its
// number (from 1) where it has no name.
std::string fieldWords(const std::vector<std::string>& names, long index);
// Why a value cannot be written so that it reads back: no number at all
// (NaN, an infinity), or a number wider than its column. row from 1.
std::string noNumberRefusal(double value, const std::string& field, long row);
std::string tooWideRefusal(std::string_view text, const std::string& field, long row, long width);
// Why a text cannot be written: it holds a line end, which would end its
// row there.
std::string lineEndRefusal(const std::string& field, long row);

// A text as the text writers write it: in UTF-8, so that a file holds one
// encoding (a code-page-1252 text, as a name read from such a file is held,
// converted into storage). False when it holds a line end (CR or LF), which
// no reader would take for part of its row.
bool rowText(std::string_view& text, std::string& storage);

// Number text in the C locale whatever the process locale is.
std::string_view formatFixed(char* buffer, std::size_t size, double value, long decimals);
std::string_view formatLong(char* buffer, std::size_t size, long value);

} // namespace flatfile_detail

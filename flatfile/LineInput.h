// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Buffered line reading shared by the text readers (not installed).

#include <cstdio>
#include <string>
#include <vector>

namespace flatfile_detail {

// Reads a file line by line. Lines of any length are read whole; a carriage
// return before the line feed is dropped, so LF and CR LF files read the
// same; a UTF-8 byte-order mark before the first line is dropped; every
// other byte (0xFF included) is data.
class LineInput {
public:
    explicit LineInput(const std::string& path);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;
    ~LineInput();

    bool isOpen() const { return m_file != nullptr; }
    // The next line without its line end; false at the end of the file when
    // nothing is left. A last line without a line feed is still a line.
    bool next(std::string& line);
    bool failed() const { return m_failed; }

private:
    bool refill();

    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_firstLine = true;
    bool m_failed = false;
};

} // namespace flatfile_detail

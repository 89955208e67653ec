// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Buffered line reading shared by the text readers (not installed).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace flatfile_detail {

// A reader's error for a file in UTF-16 (LineInput::beginsUtf16).
extern const std::string kUtf16Error;

// Reads a file line by line. Lines of any length are read whole. A line ends
// at a line feed, a carriage return, CR LF or CR CR LF, so files from every
// system read the same; a UTF-8 byte-order mark before the first line is
// dropped; every other byte (0xFF included) is data.
class LineInput {
public:
    // A folder or a file that cannot be opened for reading leaves the input
    // closed.
    explicit LineInput(const std::string& path);
    // A stream already open for reading, which the input then owns.
    explicit LineInput(std::FILE* file);
    // Lines of text in memory, which must outlive the input: a part of a
    // file cut after a line feed reads as those lines read in the whole
    // file. Only at the file's start is a byte-order mark dropped.
    // marked: the file the part was cut from began with a UTF-8 byte-order
    // mark (marked()), where the part does not begin the file.
    LineInput(const char* text, std::size_t size, bool fileStart, bool marked = false);
    LineInput(const LineInput&) = delete;
    LineInput& operator=(const LineInput&) = delete;
    ~LineInput();

    bool isOpen() const { return m_file != nullptr || m_inMemory; }
    // Whether the input begins a file in UTF-16 (platform::beginsUtf16), its
    // lines then no text a reader reads; asked before the first line is
    // read. False for a part of a file after its start.
    bool beginsUtf16();
    // The next line without its line end; false at the end of the file when
    // nothing is left, or when reading failed. A last line without a line
    // end is still a line.
    bool next(std::string& line);
    // True once a read failed (an I/O error, not the end of the file).
    bool failed() const { return m_failed; }
    // The lines read so far: the number of the last one, as an editor
    // counts the lines of the text read.
    std::uint64_t linesRead() const { return m_lines; }
    // Whether the input ended inside the last line read, no line end
    // closing it: a file cut there, or saved without its last line end.
    bool endedInsideLine() const { return m_endedInsideLine; }
    // Whether the file began with a UTF-8 byte-order mark, once its first
    // line was read: the file is UTF-8 (platform::TextReadingFile).
    bool marked() const { return m_marked; }
    // Whether a line read holds only ASCII: at once while every byte read
    // so far did, once the input watches them (a reader of fixed columns,
    // before its first line), else by looking at the line.
    void watchHighBytes() { m_watching = true; }
    bool lineIsAscii(const std::string& line) const;

    // A place to come back to: a reader that reads on to see what lies
    // ahead comes back to the line after its own, and reads those lines
    // again as they come, so that it holds none of them. Bytes from the
    // mark on stay in the buffer while they fit; past that, a file is
    // read there again (a stream that cannot seek keeps them all).
    struct Mark {
        std::uint64_t offset = 0; // of the file, or of the text in memory
        std::uint64_t lines = 0;
        bool endedInsideLine = false;
        bool firstLine = false;
    };
    Mark mark();
    // Back to the mark, as the input was there; false, the input failed,
    // when the file cannot be read there again.
    bool rewind(const Mark& mark);

private:
    // The byte k places after the read position, reading on as needed; -1
    // at the end of the file.
    int byteAt(std::size_t k);

    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    const char* m_data = nullptr; // the buffer's bytes, or the text in memory
    bool m_inMemory = false;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_eof = false;
    bool m_firstLine = true;
    bool m_failed = false;
    bool m_endedInsideLine = false;
    bool m_watching = false;
    bool m_marked = false;
    bool m_highByteRead = false; // a byte above 0x7F among those read while watching
    std::uint64_t m_lines = 0;
    // The file offset of the buffer's first byte.
    std::uint64_t m_bufferOffset = 0;
    // While marked: the buffer keeps its bytes from this index on.
    bool m_keeping = false;
    std::size_t m_keepFrom = 0;
};

} // namespace flatfile_detail

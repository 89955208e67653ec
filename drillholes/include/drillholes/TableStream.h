// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record file as a table read writes it: a buffered stream of its own,
// closed on every way out of the read, an error that ends it early too.

#include <cstdio>
#include <filesystem>
#include <vector>

namespace bindora {

class TableStream {
public:
    TableStream() = default;
    TableStream(const TableStream&) = delete;
    TableStream& operator=(const TableStream&) = delete;
    // A stream still open is closed: the records written stay in the file.
    ~TableStream();

    // The file created empty, or opened for appending; false (see error)
    // when it cannot be opened.
    bool open(const std::filesystem::path& path, bool create);
    bool isOpen() const { return m_file != nullptr; }
    // Writes one record at the end; false (see error) when it could not be
    // written. Records gather in the buffer: a write that failed may show
    // only at close.
    bool write(const unsigned char* bytes, std::size_t size);
    // Closes the stream, its buffered records written; false (see error)
    // when they could not be. Closing a closed stream does nothing.
    bool close();
    // The system's error (errno) of the call that failed last.
    int error() const { return m_error; }

    // Gives a record stream its buffer (bytes, kept by the caller while the
    // stream is open): records go out in blocks.
    static void buffer(std::FILE* file, std::vector<char>& bytes);

private:
    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
    int m_error = 0;
};

} // namespace bindora

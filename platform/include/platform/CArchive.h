// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>

namespace platform {

// Raised by CArchive for a read past the end of the data or a malformed record.
// The caller turns it into a message for the user.
class CArchiveException : public std::runtime_error {
public:
    enum Cause { none = 0, genericException = 1, readOnly = 2, endOfFile = 3,
                 writeOnly = 4, badIndex = 5, badClass = 6, badSchema = 7 };

    CArchiveException(Cause cause, const std::string& what)
        : std::runtime_error(what), m_cause(cause) {}

    Cause m_cause;
};

// The byte layout of the project-file records: little-endian fixed-width
// numbers with no padding, length-prefixed strings in code page 1252 and
// 16/32-bit counts. Storing appends to an in-memory buffer; loading reads from
// a copy of the bytes. Strings are UTF-8 on the program side.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Where a loading archive takes its bytes in pieces: a stream of a known
    // size read front to back. read fills exactly size bytes or raises an
    // exception that says why.
    class Source {
    public:
        virtual ~Source() = default;
        virtual std::size_t size() const = 0;
        virtual void read(char* data, std::size_t size) = 0;
    };

    // Where a storing archive hands its bytes in pieces as they are made,
    // so that a large record is never held whole. write takes every byte or
    // raises an exception that says why.
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(const char* data, std::size_t size) = 0;
    };

    // An archive for storing, empty.
    CArchive();
    // An archive for storing into a sink: only a piece is held; Flush hands
    // over the rest.
    explicit CArchive(Sink& sink);
    // An archive for loading the given bytes.
    explicit CArchive(std::string bytes);
    // An archive for loading a stream in pieces: only a window of it is held.
    explicit CArchive(std::unique_ptr<Source> source);

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    // Storing: everything written so far (into a sink: what it has not yet
    // been handed). Loading: the whole input (of an archive read from a
    // source, the window held at the moment).
    const std::string& buffer() const { return m_buffer; }
    std::string takeBuffer();

    // Loading: bytes not yet read, and the read position.
    std::size_t remaining() const { return m_total - m_base - m_pos; }
    std::size_t position() const { return m_base + m_pos; }
    // Loading: every byte not yet read.
    std::string ReadRest();

    void Write(const void* data, std::size_t size);
    // Storing into a sink: hands it what is held.
    void Flush();
    // Storing: the bytes written so far, handed over or held.
    std::size_t storedSize() const { return m_handed + m_buffer.size(); }
    // Storing: room for this many more bytes, so that a large record is not
    // copied as it grows.
    void Reserve(std::size_t additional);
    // Reads exactly size bytes or raises endOfFile.
    void Read(void* data, std::size_t size);

    // Numbers: callers pass fixed-width types (int32_t, not long) so that the
    // stored width is the one the format states.
    template <typename T>
    CArchive& operator<<(T value)
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    {
        requireStoring();
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_buffer.append(bytes, sizeof(T));
        appended();
        return *this;
    }

    template <typename T>
    CArchive& operator>>(T& value)
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
    {
        Read(&value, sizeof(T));
        return *this;
    }

    // Strings: UTF-8 in the program, code page 1252 in the file.
    CArchive& operator<<(const std::string& text);
    CArchive& operator<<(const char* text) { return *this << std::string(text); }
    CArchive& operator>>(std::string& text);

    // Raw byte strings, without code-page conversion (prefix then bytes).
    void WriteRawString(std::string_view bytes);
    std::string ReadRawString();

    // Element counts of stored arrays.
    void WriteCount(std::uint64_t count);
    std::uint64_t ReadCount();
    // Reads a count and refuses one that cannot fit in what is left of the
    // input when every element takes at least minBytesPerElement bytes.
    std::uint64_t ReadCountChecked(std::size_t minBytesPerElement);

    // Characters written as '?' because code page 1252 cannot hold them,
    // each text counted once however often it is written: an envelope's
    // name and its automatic tag are one name to the user.
    std::size_t lostCharacters() const { return m_lostCharacters; }

private:
    void requireStoring() const;
    void requireLoading() const;
    // Storing into a sink: a full piece goes to it.
    void appended()
    {
        if (m_sink && m_buffer.size() >= kSinkPiece)
            Flush();
    }
    static constexpr std::size_t kSinkPiece = 1 << 20;
    std::size_t readStringLength(bool& unicode);
    // Loading: at least size unread bytes in the window, or endOfFile.
    void require(std::size_t size);
    // Counts what text lost, unless that text lost it before.
    void noteLost(std::string_view text, std::size_t lost);

    Mode m_mode;
    std::string m_buffer;
    std::size_t m_pos = 0;
    // Loading: the input's size, and where the window starts in it.
    std::size_t m_total = 0;
    std::size_t m_base = 0;
    std::unique_ptr<Source> m_source;
    Sink* m_sink = nullptr;
    std::size_t m_handed = 0;
    std::size_t m_lostCharacters = 0;
    std::unordered_set<std::string> m_lostTexts;
};

} // namespace platform

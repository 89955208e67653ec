// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CArchive.h"

#include "platform/CodePage1252.h"

#include <algorithm>
#include <utility>

namespace platform {

// Stores or loads a binary archive whose strings and counts carry prefixes that widen with their
// value, and whose text is in code page 1252. The constructor sets the direction, and a call of
// the other kind throws. When storing, bytes gather in m_buffer and Flush hands them to the sink,
// if there is one. When loading, m_buffer is a window on the source: m_base counts the bytes
// already dropped, m_pos is the place within the window, and require must bring bytes in before
// they are read.
CArchive::CArchive() : m_mode(store) {}

CArchive::CArchive(Sink& sink) : m_mode(store), m_sink(&sink)
{
    // Room for a quarter more than a piece, so a write running slightly past one need not
    // reallocate.
    m_buffer.reserve(kSinkPiece + kSinkPiece / 4);
}

void CArchive::Flush()
{
    requireStoring();
    if (!m_sink || m_buffer.empty())
        return;
    // The buffer is cleared only after the sink returns: if write throws, the bytes and m_handed
    // stay as they were.
    m_sink->write(m_buffer.data(), m_buffer.size());
    m_handed += m_buffer.size();
    m_buffer.clear();
}

namespace {

// The window of an archive read from a source grows by at least this much.
constexpr std::size_t kWindow = 1 << 20;

} // namespace

// The size is taken from m_buffer because bytes has been moved from, so m_buffer must be declared
// before m_total. The whole archive is held, and no source is needed.
CArchive::CArchive(std::string bytes) : m_mode(load), m_buffer(std::move(bytes)), m_total(m_buffer.size()) {}

// m_total reads source before it is moved, so it must be declared before m_source.
CArchive::CArchive(std::unique_ptr<Source> source)
    : m_mode(load), m_total(source ? source->size() : 0), m_source(std::move(source))
{
}

// Makes the next size bytes lie together at m_pos, or throws. It may shift or reallocate m_buffer,
// so pointers into it must be taken after this call.
void CArchive::require(std::size_t size)
{
    requireLoading();
    if (size > remaining())
        throw CArchiveException(CArchiveException::endOfFile,
                                "Attempted to read past the end of the archive at byte " +
                                    std::to_string(position()));
    const std::size_t held = m_buffer.size() - m_pos;
    if (held >= size)
        return;
    // What was read goes; the window takes what is asked, and a piece more.
    m_buffer.erase(0, m_pos);
    // What leaves the window moves into m_base, so m_base + m_pos stays the same.
    m_base += m_pos;
    m_pos = 0;
    const std::size_t unfetched = m_total - m_base - m_buffer.size();
    // With 4 bytes held and 10 asked, 6 are missing, but a full kWindow is fetched; with only 300
    // left in the source, 300 are.
    const std::size_t more = std::min(unfetched, std::max(size - held, kWindow));
    const std::size_t at = m_buffer.size();
    m_buffer.resize(at + more);
    try {
        m_source->read(m_buffer.data() + at, more);
    } catch (...) {
        // Drops the unfilled tail, so a failed read never leaves filler bytes in the window to be
        // taken for data.
        m_buffer.resize(at);
        throw;
    }
}

std::string CArchive::ReadRest()
{
    const std::size_t size = remaining();
    require(size);
    std::string rest = m_buffer.substr(m_pos, size);
    m_pos += size;
    return rest;
}

std::string CArchive::takeBuffer()
{
    std::string out = std::move(m_buffer);
    // A moved-from string has no specified content, so it is emptied explicitly. With a sink, the
    // result holds only what was not yet flushed.
    m_buffer.clear();
    m_pos = 0;
    m_base = 0;
    m_total = 0;
    return out;
}

void CArchive::requireStoring() const
{
    if (m_mode != store)
        throw CArchiveException(CArchiveException::readOnly, "Archive is open for reading, not writing");
}

void CArchive::requireLoading() const
{
    if (m_mode != load)
        throw CArchiveException(CArchiveException::writeOnly, "Archive is open for writing, not reading");
}

void CArchive::Reserve(std::size_t additional)
{
    requireStoring();
    // A sink takes the bytes in pieces: there is nothing to make room for.
    if (!m_sink)
        m_buffer.reserve(m_buffer.size() + additional);
}

void CArchive::Write(const void* data, std::size_t size)
{
    requireStoring();
    m_buffer.append(static_cast<const char*>(data), size);
    appended();
}

void CArchive::Read(void* data, std::size_t size)
{
    // Throws before anything is copied or m_pos moves.
    require(size);
    std::memcpy(data, m_buffer.data() + m_pos, size);
    m_pos += size;
}

void CArchive::WriteRawString(std::string_view bytes)
{
    requireStoring();
    const std::size_t len = bytes.size();
    // A length of 300 is stored as 0xFF and then 300 in two bytes. The two-byte form stops below
    // 0xFFFE because readStringLength takes that value as the wide marker.
    if (len < 0xFF) {
        *this << static_cast<std::uint8_t>(len);
    } else if (len < 0xFFFE) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(len);
    } else if (len < 0xFFFFFFFFu) {
        *this << static_cast<std::uint8_t>(0xFF) << static_cast<std::uint16_t>(0xFFFF)
              << static_cast<std::uint32_t>(len);
    } else {
        throw CArchiveException(CArchiveException::genericException, "String too long for the archive");
    }
    m_buffer.append(bytes.data(), len);
    appended();
}

// Returns the length in characters; unicode is set when the string was
// stored with the wide-character marker (0xFF, 0xFFFE), whose characters are
// two bytes each.
std::size_t CArchive::readStringLength(bool& unicode)
{
    unicode = false;
    std::uint8_t b = 0;
    *this >> b;
    if (b < 0xFF)
        return b;
    std::uint16_t w = 0;
    *this >> w;
    if (w == 0xFFFE) {
        unicode = true;
        bool nested = false;
        // An ordinary prefix follows the marker and counts characters: 0xFF, 0xFFFE, 5 means five
        // characters in ten bytes. A second marker there is malformed.
        const std::size_t len = readStringLength(nested);
        if (nested)
            throw CArchiveException(CArchiveException::genericException,
                                    "Malformed string prefix at byte " + std::to_string(position()));
        return len;
    }
    if (w < 0xFFFF)
        return w;
    std::uint32_t dw = 0;
    *this >> dw;
    if (dw < 0xFFFFFFFFu)
        return dw;
    std::uint64_t qw = 0;
    *this >> qw;
    return static_cast<std::size_t>(qw);
}

std::string CArchive::ReadRawString()
{
    bool unicode = false;
    const std::size_t len = readStringLength(unicode);
    const std::size_t bytes = unicode ? len * 2 : len;
    // len is also tested alone because doubling can wrap: with a 64-bit size, 2^63 characters
    // would double to 0 bytes and pass the first test.
    if (bytes > remaining() || (unicode && len > remaining()))
        throw CArchiveException(CArchiveException::endOfFile,
                                "String of " + std::to_string(len) +
                                    " characters runs past the end of the archive");
    require(bytes);
    const char* data = m_buffer.data() + m_pos;
    m_pos += bytes;
    if (!unicode)
        return std::string(data, bytes);
    // Wide strings narrow to code page 1252 so that callers see one form.
    std::u16string wide(len, u'\0');
    // The low byte comes first: 0xAC, 0x20 gives 0x20AC, the euro sign. The unsigned casts keep
    // bytes from 0x80 up from being sign-extended.
    for (std::size_t i = 0; i < len; ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(data[2 * i]) |
                                        (static_cast<unsigned char>(data[2 * i + 1]) << 8));
    std::size_t lost = 0;
    std::string narrow = utf16ToCp1252(wide, &lost);
    noteLost(std::string_view(data, bytes), lost);
    return narrow;
}

CArchive& CArchive::operator<<(const std::string& text)
{
    // A text held as the code page's own bytes (read from a Windows file)
    // keeps them: only a character the code page lacks is lost.
    std::string storage;
    std::size_t lost = 0;
    WriteRawString(utf8ToCp1252(utf8Text(text, storage), &lost));
    noteLost(text, lost);
    return *this;
}

void CArchive::noteLost(std::string_view text, std::size_t lost)
{
    // Each distinct text counts once: one that loses 2 characters and is stored three times adds
    // 2, not 6.
    if (lost > 0 && m_lostTexts.emplace(text).second)
        m_lostCharacters += lost;
}

CArchive& CArchive::operator>>(std::string& text)
{
    text = cp1252ToUtf8(ReadRawString());
    return *this;
}

void CArchive::WriteCount(std::uint64_t count)
{
    // 0xFFFF announces the wider form, so 65534 takes two bytes while 65535 is written as 0xFFFF
    // and then four bytes.
    if (count < 0xFFFF) {
        *this << static_cast<std::uint16_t>(count);
    } else if (count < 0xFFFFFFFFu) {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(count);
    } else {
        *this << static_cast<std::uint16_t>(0xFFFF) << static_cast<std::uint32_t>(0xFFFFFFFFu) << count;
    }
}

std::uint64_t CArchive::ReadCount()
{
    std::uint16_t w = 0;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    std::uint32_t dw = 0;
    *this >> dw;
    if (dw != 0xFFFFFFFFu)
        return dw;
    std::uint64_t qw = 0;
    *this >> qw;
    return qw;
}

// Checks a stored count against the bytes left, so that a caller can size a container by it.
std::uint64_t CArchive::ReadCountChecked(std::size_t minBytesPerElement)
{
    const std::uint64_t count = ReadCount();
    const std::size_t per = minBytesPerElement == 0 ? 1 : minBytesPerElement;
    // Dividing avoids the overflow that count * per could have: 100 bytes left at 8 each allow at
    // most 12 elements.
    if (count > remaining() / per)
        throw CArchiveException(CArchiveException::badIndex,
                                "Stored count " + std::to_string(count) +
                                    " is larger than the data that follows it");
    return count;
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextOutput.h"

#include "platform/CodePage1252.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <exception>

namespace flatfile_detail {

namespace {
constexpr std::size_t kDrainSize = 1 << 16;
}

// A failure does not leave the constructor: its message goes to m_error and isOpen() answers
// false.
TextOutput::TextOutput(const std::string& path)
{
    try {
        auto writer = std::make_unique<platform::SafeFileWriter>(path);
        // The stream is asked for here so that an exception from it is caught now and not in the
        // first drain.
        writer->stream();
        // The member is set only once both steps succeeded, so a writer that is present is an open
        // one.
        m_writer = std::move(writer);
    } catch (const std::exception& e) {
        m_error = e.what();
        m_writer.reset();
    }
    // Between writes the buffer holds less than kDrainSize, so a write of up to 1024 bytes fits
    // without growing it.
    m_buffer.reserve(kDrainSize + 1024);
}

// Output that was neither finished nor abandoned is still committed here; after either call the
// writer is gone and finish() returns at once.
TextOutput::~TextOutput()
{
    finish();
}

void TextOutput::drain()
{
    if (!m_writer || m_buffer.empty())
        return;
    auto& out = m_writer->stream();
    // Cleared so that an older error is not quoted as the reason for this write.
    errno = 0;
    out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    // Only the first failure is worded; m_failed then stays set and keeps finish() from
    // committing.
    if (!out && !m_failed) {
        m_failed = true;
        m_error = "Cannot write " + m_writer->target().string() + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    }
    m_buffer.clear();
}

void TextOutput::write(std::string_view text)
{
    m_buffer.append(text);
    if (m_buffer.size() >= kDrainSize)
        drain();
}

void TextOutput::put(char c)
{
    m_buffer.push_back(c);
    if (m_buffer.size() >= kDrainSize)
        drain();
}

void TextOutput::blanks(std::size_t count)
{
    m_buffer.append(count, ' ');
    if (m_buffer.size() >= kDrainSize)
        drain();
}

bool TextOutput::finish()
{
    if (!m_writer)
        return false;
    // The last write can fail too, so m_failed is read only after it.
    drain();
    bool ok = !m_failed;
    if (ok) {
        try {
            m_writer->commit();
        } catch (const std::exception& e) {
            m_error = e.what();
            ok = false;
        }
    }
    // Dropped on success and failure alike, so a second call returns false even after a good first
    // one.
    m_writer.reset();
    return ok;
}

void TextOutput::abandon()
{
    // The safe writer removes its temporary file when it goes uncommitted.
    m_writer.reset();
    m_buffer.clear();
}

std::string fieldWords(const std::vector<std::string>& names, long index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < names.size() && !names[static_cast<std::size_t>(index)].empty())
        return "field \"" + names[static_cast<std::size_t>(index)] + "\"";
    // The index counts from 0 and the message from 1: an unnamed index 2 is "field 3".
    return "field " + std::to_string(index + 1);
}

std::string noNumberRefusal(double value, const std::string& field, long row)
{
    // NaN is tested first: it compares false with 0 and would otherwise be called "-inf".
    const char* what = std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
    return "Error : the value of " + field + " at row " + std::to_string(row) + " is no number (" + what
           + "): it cannot be written.";
}

std::string tooWideRefusal(std::string_view text, const std::string& field, long row, long width)
{
    return "Error : the value " + std::string(text) + " of " + field + " at row " + std::to_string(row)
           + " does not fit its " + std::to_string(width) + (width == 1 ? " column." : " columns.");
}

std::string lineEndRefusal(const std::string& field, long row)
{
    return "Error : the text of " + field + " at row " + std::to_string(row)
           + " holds a line end, which would split its row: it cannot be written.";
}

bool rowText(std::string_view& text, std::string& storage)
{
    if (text.find_first_of("\r\n") != std::string_view::npos)
        return false;
    // The view may now point into storage, which must then outlive it.
    text = platform::utf8Text(text, storage);
    return true;
}

std::string_view formatFixed(char* buffer, std::size_t size, double value, long decimals)
{
    // Decimals are held within 0 to 30, so -1 writes none and 50 writes 30.
    if (decimals < 0)
        decimals = 0;
    if (decimals > 30)
        decimals = 30;
    const auto result = std::to_chars(buffer, buffer + size, value, std::chars_format::fixed, static_cast<int>(decimals));
    // An empty view means that the number did not fit the buffer, as 1e300 would not fit 100
    // characters.
    if (result.ec != std::errc())
        return {};
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

std::string_view formatLong(char* buffer, std::size_t size, long value)
{
    const auto result = std::to_chars(buffer, buffer + size, value);
    if (result.ec != std::errc())
        return {};
    // No closing null is written; the view's length marks the end, and it lives only as long as
    // the caller's buffer.
    return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

} // namespace flatfile_detail

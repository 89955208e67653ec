// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoDigEnvelopeLines.h"

#include "platform/ByteOrderMark.h"
#include "platform/CodePage1252.h"
#include "platform/TextReading.h"
#include "platform/TextLine.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// The bytes of 2047 characters of four bytes at most.
constexpr std::size_t kReadBytes = static_cast<std::size_t>(GeoDigEnvelopeLines::kColumns) * 4;

} // namespace

GeoDigEnvelopeLines::GeoDigEnvelopeLines(std::FILE* file) : m_file(file)
{
    // A byte-order mark is no part of the first line: its columns count
    // from after it, or the first header would read as a record of no kind.
    if (platform::skipByteOrderMark(m_file)) {
        // The file is UTF-8.
        m_start = 3;
        m_reading.markUtf8();
        return;
    }
    m_utf16 = platform::beginsUtf16(m_file);
}

bool GeoDigEnvelopeLines::read(std::string& line, long& length, bool& ended, platform::TextReadingFile& file,
                               long number)
{
    if (!platform::readTextLine(m_file, line, &ended, kReadBytes))
        return false;
    // Read in one encoding in its file and held in UTF-8: a line read as
    // code page 1252 is converted, each byte one column, and so is a byte
    // of no UTF-8 character beside UTF-8 text.
    if (!platform::isAscii(line))
        platform::holdAsUtf8(line, number > 0 ? m_strays.look(line, number, file) : file.read(line));
    std::size_t bytes = std::min(line.size(), static_cast<std::size_t>(kColumns));
    length = static_cast<long>(bytes);
    // Characters, each line counted by what it holds.
    if (!platform::isAscii(line)) {
        bytes = platform::utf8Offset(line, static_cast<std::size_t>(kColumns));
        length = static_cast<long>(platform::utf8Characters(std::string_view(line).substr(0, bytes)));
    }
    line.resize(bytes);
    return true;
}

bool GeoDigEnvelopeLines::next(std::string& line)
{
    if (!read(line, m_length, m_ended, m_reading, m_number + 1))
        return false;
    ++m_number;
    return true;
}

bool GeoDigEnvelopeLines::failed() const
{
    return std::ferror(m_file) != 0;
}

std::string_view GeoDigEnvelopeLines::field(std::string_view line, long pos, long len) const
{
    if (pos < 1 || len < 1)
        return {};
    return platform::columnText(line, static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len),
                                !platform::isAscii(line));
}

bool GeoDigEnvelopeLines::cutShort(std::vector<FixedLineCut::Column> columns, long idPos, long idLen, long id,
                                   long* length, long* end)
{
    if (m_ended)
        return false;
    FixedLineCut::LastLine last(m_length, std::move(columns));
    *length = last.length();
    *end = last.end();
    if (!last.shortOfEnd())
        return false;
    // The rare case, a last line that stops short: the file's other lines
    // are read again, and the file put back where it was.
    const long here = std::ftell(m_file);
    if (here >= 0 && std::fseek(m_file, m_start, SEEK_SET) == 0) {
        std::string line;
        long other = 0;
        bool ended = false;
        // Read again as they were first read.
        platform::TextReadingFile file(m_start > 0);
        for (long number = 1; number < m_number && read(line, other, ended, file, 0); ++number)
            if (line.find_first_not_of(" \t") != std::string::npos &&
                std::atol(std::string(field(line, idPos, idLen)).c_str()) == id)
                last.other(other);
        std::clearerr(m_file);
        std::fseek(m_file, here, SEEK_SET);
    }
    return last.cut();
}

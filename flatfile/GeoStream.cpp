// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoStream.h"

#include "platform/ByteOrderMark.h"
#include "platform/CArchive.h"
#include "platform/SafeFileWriter.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

static_assert(std::endian::native == std::endian::little,
              "binary mode writes numbers in the machine's byte order");

namespace {

constexpr std::size_t kMaxStringLine = 249999;
constexpr std::size_t kMaxTagLine = 1023;
// The frame line: ten places for the length and a line feed.
constexpr std::int32_t kFrameLineBytes = 11;
const std::string kTrimSet = " \t\r\n";

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// One line without its line feed. A line longer than the limit fails the
// stream as soon as the limit is passed, so a damaged file without line feeds
// is never read whole into memory. A line that the end of the stream cuts
// before its line feed is a short stream unless the caller allows it (a tag
// line: what it closes has been read whole).
std::string readLine(std::istream& in, std::size_t limit, bool cutAllowed = false)
{
    std::string line;
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return line;
    }
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer->sbumpc();
        if (c == '\n')
            return line;
        if (c == std::char_traits<char>::eof()) {
            in.setstate(cutAllowed && !line.empty() ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
            if (!cutAllowed)
                line.clear();
            return line;
        }
        if (line.size() == limit) {
            in.setstate(std::ios::failbit);
            line.clear();
            return line;
        }
        line.push_back(static_cast<char>(c));
    }
}

// Skips blanks and line ends, then takes the characters up to the next blank.
// Number text is parsed here, not by the stream, so that the stream's locale
// can never change what is read.
std::string readToken(std::istream& in)
{
    std::string token;
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return token;
    }
    std::streambuf* buffer = in.rdbuf();
    int c = buffer->sgetc();
    while (c != std::char_traits<char>::eof() && isBlank(c))
        c = buffer->snextc();
    while (c != std::char_traits<char>::eof() && !isBlank(c)) {
        token.push_back(static_cast<char>(c));
        c = buffer->snextc();
    }
    // Every number is followed by a blank or a line end: one that the end of
    // the stream cuts may have lost digits.
    if (c == std::char_traits<char>::eof())
        in.setstate(std::ios::eofbit | std::ios::failbit);
    if (token.empty())
        in.setstate(std::ios::failbit);
    return token;
}

// Takes the next character that is not a blank or a line end.
int nextNonBlank(std::istream& in)
{
    if (!in.good()) {
        in.setstate(std::ios::failbit);
        return std::char_traits<char>::eof();
    }
    std::streambuf* buffer = in.rdbuf();
    int c = buffer->sbumpc();
    while (c != std::char_traits<char>::eof() && isBlank(c))
        c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof())
        in.setstate(std::ios::eofbit | std::ios::failbit);
    return c;
}

// In text mode a number is followed by one blank: take it with the number so
// that the reader stands where the writer stood (a char field or a frame that
// follows is then found at the same place after a number and after a line end).
void takeSeparator(std::istream& in)
{
    if (!in.good())
        return;
    std::streambuf* buffer = in.rdbuf();
    const int c = buffer->sgetc();
    if (c == ' ')
        buffer->sbumpc();
    else if (c == std::char_traits<char>::eof())
        in.setstate(std::ios::eofbit | std::ios::failbit);
}

bool parseLong(const std::string& token, std::int32_t& value)
{
    std::int64_t wide = 0;
    const char* first = token.data();
    if (!token.empty() && token[0] == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, token.data() + token.size(), wide);
    if (ec != std::errc() || end != token.data() + token.size()
        || wide < std::numeric_limits<std::int32_t>::min()
        || wide > std::numeric_limits<std::int32_t>::max())
        return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

bool parseDouble(const std::string& token, double& value)
{
    double parsed = 0.0;
    const char* first = token.data();
    if (!token.empty() && token[0] == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, token.data() + token.size(), parsed);
    if (ec != std::errc() || end != token.data() + token.size())
        return false;
    value = parsed;
    return true;
}

std::string formatLong(std::int32_t value)
{
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// General notation with precision 15, as printf("%.15g") writes it.
std::string formatDouble(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value,
                                      std::chars_format::general, 15);
    return std::string(text, result.ptr);
}

void writeText(std::ostream& out, std::string_view text)
{
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void writeTagLine(std::ostream& out, std::string_view tag, bool closing)
{
    out.put('<');
    if (closing)
        out.put('/');
    writeText(out, tag);
    writeText(out, ">\n");
}

bool parseBool(const std::string& token, bool& value)
{
    if (token != "1" && token != "0")
        return false;
    value = token == "1";
    return true;
}

// One number, bool or char field in the given mode: its raw bytes (mode 0),
// its text and a blank (mode 1), or its opening tag, text and closing tag
// lines (mode 2). The text is made only in the text modes.
template <typename Text>
void putField(std::ostream& out, std::int32_t mode, const void* raw, std::size_t size,
              std::string_view tag, Text text)
{
    switch (mode) {
    case GEO_SERIAL_BINARY:
        out.write(static_cast<const char*>(raw), static_cast<std::streamsize>(size));
        break;
    case GEO_SERIAL_TEXT:
        writeText(out, text());
        out.put(' ');
        break;
    default:
        writeTagLine(out, tag, false);
        writeText(out, text());
        out.put('\n');
        writeTagLine(out, tag, true);
        break;
    }
}

// Reads a number or bool field: its raw bytes (mode 0) or its text, parsed;
// in mode 1 its separator blank is taken with it, in mode 2 the lines around
// it. A value that cannot be parsed fails the stream and leaves value alone.
template <typename T, typename Parse>
void getField(std::istream& in, std::int32_t mode, T& value, Parse parse)
{
    if (mode == GEO_SERIAL_BINARY) {
        T stored{};
        if (in.read(reinterpret_cast<char*>(&stored), sizeof stored))
            value = stored;
        return;
    }
    if (mode == GEO_SERIAL_TAGGED)
        readLine(in, kMaxTagLine);
    if (!parse(readToken(in), value))
        in.setstate(std::ios::failbit);
    if (mode == GEO_SERIAL_TEXT) {
        takeSeparator(in);
    } else {
        nextNonBlank(in); // the "<" of the closing tag
        readLine(in, kMaxTagLine, true);
    }
}

} // namespace

GeoStream::GeoStream() = default;

GeoStream::GeoStream(const GeoStream& other) : CorvaneDomainFramework(other), m_serialMode(other.m_serialMode)
{
}

GeoStream& GeoStream::operator=(const GeoStream& other)
{
    m_serialMode = other.m_serialMode;
    return *this;
}

GeoStream::~GeoStream() = default;

void GeoStream::setSerialMode(std::int32_t mode)
{
    m_serialMode = mode;
}

GeoStream* GeoStream::createInstance(std::int32_t) const
{
    return createInstance();
}

std::int32_t GeoStream::getSerialMode() const
{
    return m_serialMode;
}

void GeoStream::copyTo(GeoStream* target) const
{
    if (!target)
        return;
    auto* self = const_cast<GeoStream*>(this);
    const std::int32_t mode = m_serialMode;
    copyThroughBinary(self, target);
    self->setSerialMode(mode);
    target->setSerialMode(mode);
}

void GeoStream::copyThroughBinary(GeoStream* source, GeoStream* target)
{
    source->setSerialMode(GEO_SERIAL_BINARY);
    target->setSerialMode(GEO_SERIAL_BINARY);
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    source->serialize(&buffer, false, false);
    buffer.seekg(0);
    target->serialize(&buffer, true, false);
}

bool GeoStream::equals(const GeoStream& other) const
{
    auto* self = const_cast<GeoStream*>(this);
    const std::int32_t mode = m_serialMode;
    // Only the mode field: owned objects keep theirs.
    self->m_serialMode = GEO_SERIAL_BINARY;
    std::stringstream otherText(std::ios::in | std::ios::out | std::ios::binary);
    std::stringstream ownText(std::ios::in | std::ios::out | std::ios::binary);
    const_cast<GeoStream&>(other).serialize(&otherText, false, false);
    self->serialize(&ownText, false, false);
    self->m_serialMode = mode;
    return otherText.str() == ownText.str();
}

GeoStream* GeoStream::clone() const
{
    GeoStream* copy = createInstance();
    copyTo(copy);
    return copy;
}

std::string GeoStream::getStream()
{
    setSerialMode(m_serialMode);
    std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
    serialize(&buffer, false, false);
    return buffer.str();
}

void GeoStream::setStream(const std::string& text)
{
    setSerialMode(m_serialMode);
    std::stringstream buffer(text, std::ios::in | std::ios::out | std::ios::binary);
    serialize(&buffer, true, false);
}

void GeoStream::Serialize(platform::CArchive& ar)
{
    setSerialMode(m_serialMode);
    if (ar.IsStoring()) {
        const std::string bytes = getStream();
        if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
            throw platform::CArchiveException(platform::CArchiveException::genericException,
                                              "object too large for an archive record");
        ar << static_cast<std::uint32_t>(bytes.size());
        ar.Write(bytes.data(), bytes.size());
    } else {
        std::uint32_t count = 0;
        ar >> count;
        if (count > ar.remaining())
            throw platform::CArchiveException(platform::CArchiveException::endOfFile,
                                              "object record runs past the end of the archive");
        std::string bytes(count, '\0');
        ar.Read(bytes.data(), count);
        setStream(bytes);
    }
}

bool GeoStream::saveToFile(const char* path, const char* header, bool framed)
{
    if (!path || !*path)
        return false;
    setSerialMode(m_serialMode);
    try {
        // The object is written whole in memory first: frames seek back, and a
        // failure must never leave a half-written file in place of a good one.
        std::stringstream buffer(std::ios::in | std::ios::out | std::ios::binary);
        if (m_serialMode == GEO_SERIAL_TAGGED && header) {
            writeText(buffer, header);
            buffer.put('\n');
        }
        serialize(&buffer, false, framed);
        if (!buffer)
            return false;
        platform::writeFileAtomically(path, buffer.str());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool GeoStream::loadFromFile(const char* path, std::int32_t skipLines, bool framed)
{
    if (!path || !*path)
        return false;
    setSerialMode(m_serialMode);
    std::fstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return false;
    // A file that runs short or fails leaves the object as it was: its stored
    // form is kept to put back.
    const std::int32_t mode = m_serialMode;
    std::stringstream saved(std::ios::in | std::ios::out | std::ios::binary);
    setSerialMode(GEO_SERIAL_BINARY);
    serialize(&saved, false, false);
    setSerialMode(mode);
    // A text file saved again by an editor may begin with a byte-order mark,
    // no part of its first number or tag; a binary file's bytes are data.
    if (m_serialMode != GEO_SERIAL_BINARY)
        platform::skipByteOrderMark(file);
    if (m_serialMode == GEO_SERIAL_TAGGED) {
        for (std::int32_t line = 0; line < skipLines; ++line)
            readLine(file, kMaxTagLine);
    }
    serialize(&file, true, framed);
    if (!file.fail() && !file.bad())
        return true;
    setSerialMode(GEO_SERIAL_BINARY);
    saved.seekg(0);
    serialize(&saved, true, false);
    setSerialMode(mode);
    return false;
}

// ---- field helpers ------------------------------------------------------------

void GeoStream::inout(std::iostream* stream, std::int32_t& value, std::string_view tag, bool reading)
{
    if (reading)
        getLong(stream, value);
    else
        putLong(stream, value, tag);
}

// Integers of every width travel as a signed 32-bit number.
template <typename T>
void GeoStream::inoutAsLong(std::iostream* stream, T& value, std::string_view tag, bool reading)
{
    auto stored = static_cast<std::int32_t>(value);
    if (reading) {
        getLong(stream, stored);
        value = static_cast<T>(stored);
    } else {
        putLong(stream, stored, tag);
    }
}

void GeoStream::inout(std::iostream* stream, long& value, std::string_view tag, bool reading)
{
    inoutAsLong(stream, value, tag, reading);
}

void GeoStream::inout(std::iostream* stream, std::uint32_t& value, std::string_view tag, bool reading)
{
    inoutAsLong(stream, value, tag, reading);
}

void GeoStream::inout(std::iostream* stream, std::int16_t& value, std::string_view tag, bool reading)
{
    inoutAsLong(stream, value, tag, reading);
}

void GeoStream::inout(std::iostream* stream, unsigned char& value, std::string_view tag, bool reading)
{
    inoutAsLong(stream, value, tag, reading);
}

void GeoStream::inout(std::iostream* stream, double& value, std::string_view tag, bool reading)
{
    if (reading)
        getDouble(stream, value);
    else
        putDouble(stream, value, tag);
}

void GeoStream::inout(std::iostream* stream, float& value, std::string_view tag, bool reading)
{
    if (reading) {
        double wide = value;
        getDouble(stream, wide);
        value = static_cast<float>(wide);
    } else {
        putDouble(stream, value, tag);
    }
}

void GeoStream::inout(std::iostream* stream, bool& value, std::string_view tag, bool reading)
{
    if (reading)
        getBool(stream, value);
    else
        putBool(stream, value, tag);
}

void GeoStream::inout(std::iostream* stream, char& value, std::string_view tag, bool reading)
{
    if (reading)
        getChar(stream, value);
    else
        putChar(stream, value, tag);
}

void GeoStream::inout(std::iostream* stream, std::string& value, std::string_view tag, bool reading)
{
    if (reading)
        getString(stream, value);
    else
        putString(stream, value, tag);
}

void GeoStream::XmlHeader(std::iostream* stream, std::string_view name, bool reading)
{
    if (m_serialMode != GEO_SERIAL_TAGGED)
        return;
    if (reading)
        getXML(stream);
    else
        putHeader(stream, name);
}

void GeoStream::XmlFooter(std::iostream* stream, std::string_view name, bool reading)
{
    if (m_serialMode != GEO_SERIAL_TAGGED)
        return;
    if (reading)
        getXML(stream);
    else
        putFooter(stream, name);
}

std::int64_t GeoStream::serializeStart(std::iostream* stream, bool reading, bool framed,
                                       std::int32_t& length)
{
    const bool frame = framed && m_serialMode != GEO_SERIAL_TAGGED;
    if (frame && reading && m_serialMode == GEO_SERIAL_TEXT && stream->good()) {
        // A number in front leaves at most its separator blank; the frame line
        // itself starts with the digits of its length.
        std::streambuf* buffer = stream->rdbuf();
        while (buffer->sgetc() == ' ')
            buffer->sbumpc();
    }
    const std::int64_t start = getStreamPosition(stream, reading);
    if (!frame)
        return start;
    if (reading) {
        const std::string token = readToken(*stream);
        std::int32_t stored = 0;
        // A frame holds at least its own line; a shorter or negative length
        // is damage.
        if (parseLong(token, stored) && stored >= kFrameLineBytes)
            length = stored;
        else
            stream->setstate(std::ios::failbit);
        readLine(*stream, kMaxTagLine);
    } else {
        writeText(*stream, "          \n");
    }
    return start;
}

std::int64_t GeoStream::serializeStart(std::iostream* stream, bool reading, bool framed, long& length)
{
    std::int32_t narrow = static_cast<std::int32_t>(length);
    const std::int64_t start = serializeStart(stream, reading, framed, narrow);
    length = narrow;
    return start;
}

void GeoStream::serializeEnd(std::iostream* stream, bool reading, bool framed, std::int64_t start,
                             std::int64_t length)
{
    if (!framed || m_serialMode == GEO_SERIAL_TAGGED)
        return;
    if (reading) {
        // A frame that claims more bytes than the stream holds is damage.
        const std::int64_t rest = start + length - getStreamPosition(stream, true);
        if (!stream->fail() && rest > 0) {
            stream->ignore(static_cast<std::streamsize>(rest));
            if (stream->gcount() < rest)
                stream->setstate(std::ios::failbit);
        }
        return;
    }
    if (!stream->good())
        return;
    const std::int64_t end = getStreamPosition(stream, false);
    stream->seekp(start);
    writeText(*stream, std::to_string(end - start));
    stream->seekp(end);
}

std::string GeoStream::trimString(const std::string& text, const std::string& set)
{
    const std::size_t last = text.find_last_not_of(set);
    if (last == std::string::npos)
        return std::string();
    const std::size_t first = text.find_first_not_of(set);
    return text.substr(first, last - first + 1);
}

std::int64_t GeoStream::getStreamPosition(std::iostream* stream, bool reading)
{
    const std::streampos position = reading ? stream->tellg() : stream->tellp();
    const auto value = static_cast<std::int64_t>(static_cast<std::streamoff>(position));
    return value < 0 ? 0 : value;
}

void GeoStream::readStreamBytes(std::iostream* stream, std::int64_t count)
{
    if (count > 0)
        stream->ignore(static_cast<std::streamsize>(count));
}

int GeoStream::readNonBlank(std::istream& stream)
{
    return nextNonBlank(stream);
}

// ---- writing -------------------------------------------------------------------

void GeoStream::putLong(std::iostream* stream, std::int32_t value, std::string_view tag)
{
    putField(*stream, m_serialMode, &value, sizeof value, tag, [value] { return formatLong(value); });
}

void GeoStream::putDouble(std::iostream* stream, double value, std::string_view tag)
{
    stream->precision(15);
    putField(*stream, m_serialMode, &value, sizeof value, tag, [value] { return formatDouble(value); });
}

void GeoStream::putBool(std::iostream* stream, bool value, std::string_view tag)
{
    const char byte = value ? '\1' : '\0';
    putField(*stream, m_serialMode, &byte, 1, tag, [value] { return std::string(value ? "1" : "0"); });
}

void GeoStream::putChar(std::iostream* stream, char value, std::string_view tag)
{
    putField(*stream, m_serialMode, &value, 1, tag, [value] { return std::string(1, value); });
}

void GeoStream::putString(std::iostream* stream, const std::string& value, std::string_view tag)
{
    // A line feed inside the text would end the value's line early.
    std::string line = value;
    for (char& c : line) {
        if (c == '\n')
            c = '\r';
    }
    if (m_serialMode == GEO_SERIAL_TAGGED)
        writeTagLine(*stream, tag, false);
    writeText(*stream, line);
    stream->put('\n');
    if (m_serialMode == GEO_SERIAL_TAGGED)
        writeTagLine(*stream, tag, true);
}

void GeoStream::putHeader(std::iostream* stream, std::string_view name)
{
    writeTagLine(*stream, name, false);
}

void GeoStream::putFooter(std::iostream* stream, std::string_view name)
{
    writeTagLine(*stream, name, true);
}

// ---- reading -------------------------------------------------------------------

void GeoStream::getLong(std::iostream* stream, std::int32_t& value)
{
    getField(*stream, m_serialMode, value, parseLong);
}

void GeoStream::getDouble(std::iostream* stream, double& value)
{
    getField(*stream, m_serialMode, value, parseDouble);
}

void GeoStream::getBool(std::iostream* stream, bool& value)
{
    if (m_serialMode != GEO_SERIAL_BINARY) {
        getField(*stream, m_serialMode, value, parseBool);
        return;
    }
    // Any byte but 0 is true.
    char stored = 0;
    if (stream->get(stored))
        value = stored != 0;
}

void GeoStream::getChar(std::iostream* stream, char& value)
{
    switch (m_serialMode) {
    case GEO_SERIAL_BINARY: {
        char stored = 0;
        if (stream->get(stored))
            value = stored;
        break;
    }
    case GEO_SERIAL_TEXT: {
        // Numbers take their separator blank, so the character is the next
        // byte wherever the field stands; it may itself be a blank.
        char stored = 0;
        if (stream->get(stored)) {
            value = stored;
            takeSeparator(*stream);
        }
        break;
    }
    default: {
        getXML(stream);
        char stored = 0;
        if (stream->get(stored))
            value = stored;
        nextNonBlank(*stream);
        readLine(*stream, kMaxTagLine, true);
        break;
    }
    }
}

void GeoStream::getString(std::iostream* stream, std::string& value)
{
    if (m_serialMode == GEO_SERIAL_TAGGED)
        getXML(stream);
    std::string line = readLine(*stream, kMaxStringLine);
    const bool taken = !stream->fail();
    if (m_serialMode == GEO_SERIAL_TAGGED)
        getXML(stream);
    if (!taken) {
        value.clear();
        return;
    }
    line = trimString(line, kTrimSet);
    for (char& c : line) {
        if (c == '\r')
            c = '\n';
    }
    value = std::move(line);
}

void GeoStream::getXML(std::iostream* stream)
{
    if (m_serialMode != GEO_SERIAL_TAGGED)
        return;
    readLine(*stream, kMaxTagLine, true);
}

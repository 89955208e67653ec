// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/DigDataset.h"

#include "platform/ByteOrderMark.h"
#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"
#include "platform/TextBlanks.h"
#include "platform/TextLine.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace dialtrix {

namespace {

// Reads numbers and text from fixed columns of a record line, and builds the file sample in which
// those columns can be counted. An item is given by a position from 1 and a length; its text is
// cut out and filled with blanks, then converted. A position or length below 1 sets the caller's
// error flag and gives empty text or zero. GetFileSample puts a two-row ruler over the first lines
// of a file.
constexpr std::size_t kRulerWidth = 200;
constexpr int kSampleLines = 100;
constexpr int kSampleLineSize = 512;

// The item's columns, blanks standing for columns past the line's end.
std::string item(const std::string& line, std::int32_t start, std::int32_t length, bool* error, bool characters)
{
    if (start < 1 || length < 1) {
        // The flag is set here but not cleared on success, so one flag can serve a row of reads if
        // the caller clears it first.
        if (error)
            *error = true;
        return std::string();
    }
    const std::string_view field = platform::columnText(line, static_cast<std::size_t>(start) - 1,
                                                        static_cast<std::size_t>(length), characters);
    // The fill is counted in the same unit as the columns: with characters on, a two-byte letter
    // counts as one. Three columns found for a length of 5 get two blanks. The field must not
    // exceed the length, or the unsigned difference would wrap.
    const std::size_t columns = characters ? platform::utf8Characters(field) : field.size();
    std::string text(field);
    text.append(static_cast<std::size_t>(length) - columns, ' ');
    return text;
}

std::string rulerLine(const char* ten, std::size_t width)
{
    std::string line;
    while (line.size() < kRulerWidth)
        line += ten;
    // The row is built to 200 columns, so a greater width is cut to that and a smaller one to
    // itself.
    return line.substr(0, width) + "\r\n";
}

} // namespace

// Gives a buffer of fixed width: with size 10 the line "abc" becomes abc, six blanks and the
// closing zero. Returns 0, with the buffer untouched, on bad arguments or when no line is read.
int ReadLine(char* buffer, int size, std::FILE* file)
{
    if (!buffer || size < 1 || !file)
        return 0;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    std::string line;
    if (!platform::readTextLine(file, line, nullptr, room))
        return 0;
    // Both calls depend on the line being held to room bytes by the limit passed above.
    std::memcpy(buffer, line.data(), line.size());
    std::memset(buffer + line.size(), ' ', room - line.size());
    buffer[room] = '\0';
    return 1;
}

std::int32_t ReadInt(const std::string& line, std::int32_t start, std::int32_t length, bool* error, bool characters)
{
    const std::string text = item(line, start, length, error, characters);
    // strtol stops at the first character that does not fit: "12.7" gives 12, and a blank field
    // gives 0 without raising the flag.
    return text.empty() ? 0 : static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

std::int32_t ReadLong(const std::string& line, std::int32_t start, std::int32_t length, bool* error, bool characters)
{
    return ReadInt(line, start, length, error, characters);
}

double ReadDouble(const std::string& line, std::int32_t start, std::int32_t length, bool* error, bool characters)
{
    const std::string text = item(line, start, length, error, characters);
    return text.empty() ? 0.0 : platform::parseClassicDouble(text.c_str());
}

std::string ReadString(const std::string& line, std::int32_t start, std::int32_t length, bool* error,
                       bool characters)
{
    return item(line, start, length, error, characters);
}

std::string trim(const std::string& text)
{
    return platform::trimmed(text);
}

std::string columnRuler(std::size_t width)
{
    // The upper digits stand over every tenth column: 1 over column 10, 2 over column 20.
    return rulerLine("0        1         2         3         4         5         6         7         8         9          ",
                     width)
           + rulerLine("1234567890", width);
}

std::string GetFileSample(const std::string& path)
{
    // Binary mode keeps the line ends and bytes as they are in the file, and the deleter closes it
    // on each way out.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::string();
    // Under the ruler the first line shows the columns the reading counts:
    // those after a byte-order mark.
    platform::TextReadingFile reading(platform::skipByteOrderMark(file.get()));
    std::string lines;
    std::size_t firstLength = 0;
    std::string line;
    for (int n = 0; n < kSampleLines; ++n) {
        if (!platform::readTextLine(file.get(), line, nullptr, kSampleLineSize - 1))
            break;
        // Shown as the reading counts its columns, line by line in its file
        // (GeoDigEnvelopeLines): a UTF-8 character one, and every byte of
        // none, as code page 1252 has it.
        platform::holdLineAsUtf8(line, reading);
        // Measured after the conversion, because the count is one of UTF-8 characters.
        if (n == 0)
            firstLength = platform::utf8Characters(line);
        lines += line + "\r\n";
    }
    // A first line of 30 characters gets a ruler of 60 columns, one of 3 gets 50. An empty file
    // gives the ruler alone, unlike a file that cannot be opened, which gives empty text.
    return columnRuler(firstLength < 5 ? 50 : 2 * firstLength) + lines;
}

} // namespace dialtrix

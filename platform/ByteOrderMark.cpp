// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteOrderMark.h"

#include <cstring>

namespace platform {

namespace {

constexpr char kMark[] = "\xEF\xBB\xBF";

// Back to where the text begins, the got bytes read from start given back:
// a text shorter than what was read has not ended yet for the reader that
// follows.
void giveBack(std::istream& in, std::istream::pos_type start, std::streamsize got)
{
    in.clear();
    if (start != std::istream::pos_type(-1)) {
        in.seekg(start);
    } else {
        for (std::streamsize k = 0; k < got; ++k)
            in.unget();
    }
}

} // namespace

bool skipByteOrderMark(std::FILE* file)
{
    if (!file)
        return false;
    const long start = std::ftell(file);
    unsigned char bytes[3] = {0, 0, 0};
    if (std::fread(bytes, 1, 3, file) == 3 && std::memcmp(bytes, kMark, 3) == 0)
        return true;
    // Back to where the text begins (the end of a file shorter than a mark
    // is no end yet for the reader that follows).
    if (start >= 0)
        std::fseek(file, start, SEEK_SET);
    std::clearerr(file);
    return false;
}

bool skipByteOrderMark(std::istream& in)
{
    if (!in)
        return false;
    const std::istream::pos_type start = in.tellg();
    char bytes[3] = {0, 0, 0};
    in.read(bytes, 3);
    const std::streamsize got = in.gcount();
    if (got == 3 && std::memcmp(bytes, kMark, 3) == 0)
        return true;
    if (in.bad())
        return false;
    giveBack(in, start, got);
    return false;
}

bool skipByteOrderMark(std::string_view& text)
{
    if (!text.starts_with(std::string_view(kMark, 3)))
        return false;
    text.remove_prefix(3);
    return true;
}

bool skipByteOrderMark(std::string& text)
{
    std::string_view view(text);
    if (!skipByteOrderMark(view))
        return false;
    text.erase(0, 3);
    return true;
}

const char* const kUtf16Told =
    "the file is in UTF-16 (a spreadsheet's \"Unicode Text\"): save it as UTF-8 or as ANSI text to load it.";

bool beginsUtf16(std::string_view head)
{
    const auto byte = [head](std::size_t k) { return static_cast<unsigned char>(head[k]); };
    if (head.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF)))
        return true;
    if (head.size() < 4)
        return false;
    // No text of one byte a character holds a zero byte: two characters,
    // little- or big-endian.
    const bool little = byte(0) != 0 && byte(1) == 0 && byte(2) != 0 && byte(3) == 0;
    const bool big = byte(0) == 0 && byte(1) != 0 && byte(2) == 0 && byte(3) != 0;
    return little || big;
}

bool beginsUtf16(std::FILE* file)
{
    if (!file)
        return false;
    const long start = std::ftell(file);
    char head[4];
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::clearerr(file);
    if (start >= 0)
        std::fseek(file, start, SEEK_SET);
    return beginsUtf16(std::string_view(head, got));
}

bool beginsUtf16(std::istream& in)
{
    if (!in)
        return false;
    const std::istream::pos_type start = in.tellg();
    char head[4];
    in.read(head, sizeof head);
    const std::streamsize got = in.gcount();
    if (in.bad())
        return false;
    giveBack(in, start, got);
    return beginsUtf16(std::string_view(head, static_cast<std::size_t>(got)));
}

} // namespace platform

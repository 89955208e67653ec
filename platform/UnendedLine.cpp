// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnendedLine.h"

namespace platform {

long unendedLastLine(std::FILE* file, long start, std::string* text)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long size = std::ftell(file);
    long length = -1;
    if (size > start) {
        // Back from the end to the last line end, a byte at a time: a last
        // line is short, and a whole file is never read for it.
        long at = size;
        bool blank = true;
        for (; at > start; --at) {
            std::fseek(file, at - 1, SEEK_SET);
            const int c = std::fgetc(file);
            if (c == '\n' || c == '\r' || c == EOF)
                break;
            blank = blank && (c == ' ' || c == '\t');
        }
        if (at < size && !blank) {
            length = size - at;
            if (text) {
                text->resize(static_cast<std::size_t>(length));
                std::fseek(file, at, SEEK_SET);
                if (std::fread(text->data(), 1, text->size(), file) != text->size())
                    length = -1;
            }
        }
    }
    std::fseek(file, start, SEEK_SET);
    return length;
}

} // namespace platform

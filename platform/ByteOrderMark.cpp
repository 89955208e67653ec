// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ByteOrderMark.h"

#include <cstring>

namespace platform {

bool skipByteOrderMark(std::FILE* file)
{
    if (!file)
        return false;
    const long start = std::ftell(file);
    unsigned char bytes[3] = {0, 0, 0};
    if (std::fread(bytes, 1, 3, file) == 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
        return true;
    // Back to where the text begins (the end of a file shorter than a mark
    // is no end yet for the reader that follows).
    if (start >= 0)
        std::fseek(file, start, SEEK_SET);
    std::clearerr(file);
    return false;
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StoredPath.h"

#include <cctype>
#include <string>

namespace platform {

// Turns a path stored with backslashes and a drive letter into a local one: "C:\Data\a.txt"
// becomes "/Data/a.txt". resolveStoredPath builds on it, joining relative results to baseDir.
std::filesystem::path localPathFromStored(std::string_view stored)
{
    std::string text(stored);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')
        text.erase(0, 2);
    return std::filesystem::path(text).lexically_normal();
}

std::filesystem::path resolveStoredPath(std::string_view stored, const std::filesystem::path& baseDir)
{
    const std::filesystem::path local = localPathFromStored(stored);
    if (local.empty())
        return local;
    if (local.is_relative())
        return (baseDir / local).lexically_normal();
    std::error_code ec;
    if (std::filesystem::exists(local, ec))
        return local;
    // An absolute path that does not exist gives way to a file of the same name directly in
    // baseDir, if there is one.
    const std::filesystem::path beside = baseDir / local.filename();
    if (!baseDir.empty() && std::filesystem::exists(beside, ec))
        return beside;
    return local;
}

} // namespace platform

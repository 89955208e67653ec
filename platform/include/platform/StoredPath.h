// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Turns a path as stored by the Windows program ("C:\data\pit.dig",
// "..\x", "\\server\share\f") into a local path: backslashes become
// separators and a drive letter is dropped ("C:\data" -> "/data").
std::filesystem::path localPathFromStored(std::string_view stored);

// The local path of a stored path, for a file that belongs with a project in
// baseDir: a relative path is taken from baseDir; an absolute path that does
// not exist here falls back to the same file name in baseDir when that exists.
std::filesystem::path resolveStoredPath(std::string_view stored, const std::filesystem::path& baseDir);

} // namespace platform

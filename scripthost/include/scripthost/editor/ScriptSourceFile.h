// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the script editor's "*.as" files. Each answers the
// text the editor writes to its output window, empty on success.
#pragma once

#include <filesystem>
#include <string>

namespace scriptel {

// The whole file, its bytes unchanged. On failure the bytes are left alone
// and the answer is "File does not exist", "Error opening file", "File of
// zero length", "Memory allocation error" or "Error while reading file".
std::string loadScriptFile(const std::filesystem::path& path, std::string& bytes);

// Writes the bytes through a temporary file beside the target, so that a
// failed write keeps the old file; "Error creating file" or "Error while
// writing file" on failure. An empty text leaves an empty file.
std::string writeScriptFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace scriptel

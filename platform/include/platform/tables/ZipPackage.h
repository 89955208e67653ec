// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Zip archives as the workbook code needs them.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform::tables {

// The entries of a zip archive, in archive order: the full name ("a/b.xml")
// and the uncompressed bytes. Folders are not entries.
using ZipEntries = std::vector<std::pair<std::string, std::string>>;

// Throws TableError (kCannotOpen) for a missing, truncated or damaged file,
// and for a member whose bytes or size do not match its CRC-32 and size in the
// archive's directory (the message names the member).
ZipEntries readZip(const std::filesystem::path& path);

// Writes the entries, deflated, through a temporary file renamed over the
// target; throws TableError on failure and leaves the target as it was.
void writeZip(const std::filesystem::path& path, const ZipEntries& entries);

} // namespace platform::tables

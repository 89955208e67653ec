// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Envelope.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

class GeoProgressBlock;

// The block-limit file (.l3d): one line per row that holds runs, benches
// ascending, then rows: two blanks, the 1-based bench and row, then the
// 1-based first and last column of each run, every number right-aligned in
// three characters, lines ended by CR LF.
namespace BlockLimitFile {

// An index that three characters cannot hold would run into its neighbour.
class IndexTooWide : public std::runtime_error {
public:
    IndexTooWide(std::int32_t bench, std::int32_t row);
    std::int32_t bench, row; // 1-based
};

// The file's text for the runs of a grid whose lowest bench and row are
// izMin and iyMin (0-based). Throws IndexTooWide.
std::string Text(const BlockRuns& runs, std::int32_t izMin, std::int32_t iyMin);

// Writes the runs to path through a temporary file, reporting each bench
// ("%d Benches Saved") to the progress block. Throws IndexTooWide before
// anything is written, std::runtime_error with the reason when the file
// cannot be written; false, with the old file untouched, when the user
// stopped it.
bool Write(const std::filesystem::path& path, const BlockRuns& runs, std::int32_t izMin, std::int32_t iyMin,
           GeoProgressBlock& progress);

} // namespace BlockLimitFile

// "Block &Limits (L3D)": "Select Envelope", then the envelope's block-limit
// file; true once an envelope was chosen, which marks the document modified.
bool OnExportBlockLimits();

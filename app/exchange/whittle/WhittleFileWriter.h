// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class GeoProgressBlock;

// The files that hand the block model to Whittle, written from the Whittle
// export settings over their export extents: the 3-D economic file (.eco,
// a block number and an economic value per line) and the 4X model files
// (.mod, a block line per block with its cost adjustment factors and
// tonnage, then a parcel line for a block with ore). Numbers and indices
// count from the model's first column, row and bench; bench 1 is the lowest.
namespace WhittleFileWriter {

enum class Kind { Economic = 0, SingleModel = 1, MultiModel = 2 };

// The two costs the 4X adjustment factors are relative to, as they stood
// at the end of the file.
struct ReferenceCosts {
    double mining = 0.0;
    double processing = 0.0;
};

// Why the settings cannot be exported as the kind, or empty: settings that
// no longer match the model, a surface that is gone, an index a 4X field
// cannot hold, a single model without a priced first commodity.
std::string Refusal(Kind kind);

// What an export could not weigh for a missing value.
struct LeftOut {
    // Blocks of a thickness model without a thickness or recovery: not
    // written, no tonnage counted.
    std::int64_t unweighed = 0;
    // Per variable of the settings (loaded, then calculated): the blocks of
    // ore without its value, which carry none of that commodity.
    std::vector<std::int64_t> ungraded;
};

// Writes the file through a temporary file renamed over path, reporting
// each bench to the progress block. False, with the old file untouched,
// when the user stopped it; std::runtime_error with the reason when the
// file cannot be written. The project's block-calculation surfaces are the
// settings' while it runs and are put back after. A block of a thickness
// model weighs its area times its thickness and the project's recovery,
// as the resource report weighs it. blocks receives the number of blocks
// the file holds (its block lines), leftOut what was not weighed.
bool Write(Kind kind, const std::filesystem::path& path, GeoProgressBlock& progress, ReferenceCosts& costs,
           std::int64_t* blocks = nullptr, LeftOut* leftOut = nullptr);
// What the end of an export tells: how a thickness model's blocks were
// weighed, and what was left out, by variable; empty when a 3-D model's
// export left nothing out.
std::string EndText(const LeftOut& leftOut);

// The lines, for the writer and its tests: the economic line
// "%10u%20.5lf\n"; the 48-character block line; the parcel lines (n
// commodity values for the multi model) without their line end.
std::string EconomicLine(std::uint32_t number, double value);
std::string BlockLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, int parcels, double mining,
                      double processing, double tonnage);
std::string SingleParcelLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, const std::string& ore,
                             double tonnage, double value);
std::string MultiParcelLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, const std::string& ore,
                            double tonnage, const double* values, std::size_t n);

} // namespace WhittleFileWriter

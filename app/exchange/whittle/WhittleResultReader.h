// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class GeoProgressBlock;

// Whittle's answers read back: the result files (.res) say in which pit
// shell each Whittle block is mined, the 4X mining sequence (.msq) in which
// year. Whittle blocks combine model blocks by the ratios of the combining
// factors (column, row and bench numerators, then denominators, divided as
// real numbers); indices count from the model's first column, row and
// bench, and bench 1 is the lowest.
namespace WhittleResultReader {

enum class Kind { Pit3D, Pit4X };
// How a reading ended: the file read to its end, not opened, a failure
// part-way (error then holds the reason), or a file refused before anything
// changed (a line that cannot be read, or a read that failed; error holds
// the reason).
enum class Outcome { Read, NotOpened, Failed, Refused };

// A whole number ("%ld") read from the 1-based columns first to last of a
// line; 0 when the field holds no digits.
std::int64_t Field(std::string_view line, int first, int last);

// The 0-based model indices one Whittle index (0-based) covers along an
// axis of count model blocks at the given ratio: [first, last], empty when
// first > last.
void Covered(std::int64_t whittle, double ratio, std::int32_t count, std::int32_t& first, std::int32_t& last);

// Lowers the elevation grid ([column][row], counted from the model's first
// ones) to the bottom of every block mined in a shell up to phase. A line
// whose numbers cannot be read, a last line without its line end that stops
// before the last column of its numbers, a file of no block and one in
// UTF-16 fail the read with the reason: the grid is then the caller's to drop.
Outcome ReadPitShell(Kind kind, const std::filesystem::path& path, const std::array<std::int32_t, 6>& factors,
                  std::int32_t phase, std::vector<std::vector<float>>& grid, GeoProgressBlock& progress,
                  std::string& error);

// Stores each mining year in the loaded variable of every model block the
// Whittle block covers, where the stored value is smaller. The whole file is
// read first: a line whose column, row, bench or year is not a whole number,
// a last line without its line end that stops before the year's last
// column, a file without a line that holds a block and one in UTF-16 refuse
// the file with the reason (Refused), no block changed; blank lines hold nothing. After
// the block store fails (Failed) the blocks changed before stay changed.
Outcome ReadMiningSequence(const std::filesystem::path& path, const std::array<std::int32_t, 6>& factors,
                        std::int32_t variable, GeoProgressBlock& progress, std::string& error);

} // namespace WhittleResultReader

// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/WhittleResultReader.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "shell/loaders/FixedColumns.h"

#include "domain/framework/GeoProgressBlock.h"
#include "flatfile/FixedLineCut.h"
#include "platform/ByteOrderMark.h"
#include "platform/TextLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <memory>

namespace WhittleResultReader {

namespace {

// Lines are read up to 511 characters; the rest of a longer line is dropped.
// LF, CR and CR LF end a line alike. A byte-order mark that an editor put
// before the first line is not part of its first field.
class LineReader {
public:
    // Opened in binary so that the line ends reach readTextLine unchanged. Callers must ask IsOpen
    // first, since the other methods use the file handle without a check.
    explicit LineReader(const std::filesystem::path& path) : m_file(std::fopen(path.c_str(), "rb"), &std::fclose) {}
    bool IsOpen() const { return m_file != nullptr; }
    // A file in UTF-16 holds no line these read: it is refused as such
    // before its first line.
    bool Utf16() const { return platform::beginsUtf16(m_file.get()); }

    bool Next(std::string_view& line)
    {
        if (!platform::readTextLine(m_file.get(), m_line, nullptr, kKept))
            return false;
        // The view points into m_line and holds until the next call, so callers take their fields
        // out before reading on.
        line = m_line;
        // Just the view is moved past the mark, which keeps the fixed columns of the first line in
        // step with those of the others.
        if (m_first)
            platform::skipByteOrderMark(line);
        m_first = false;
        return true;
    }
    // Whether the end came from a failed read.
    bool Failed() const { return std::ferror(m_file.get()) != 0; }

private:
    static constexpr std::size_t kKept = 511;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    std::string m_line;
    bool m_first = true;
};

// A factor outside 1..10 (a damaged project) counts as 1.
double ratio(const std::array<std::int32_t, 6>& f, std::size_t axis)
{
    // Entries 0 to 2 are divided by entries 3 to 5, for column, row and bench. Factors 2 and 1
    // give 2, one Whittle block over two model blocks; 1 and 2 give 0.5, two Whittle blocks to one
    // model block. The range check also rules out a division by zero.
    const auto factor = [](std::int32_t v) { return v >= 1 && v <= 10 ? static_cast<double>(v) : 1.0; };
    return factor(f[axis]) / factor(f[axis + 3]);
}

void counted(GeoProgressBlock& progress, std::uint32_t lines, std::uint32_t every)
{
    // The number shown is that of lines read, blank ones included, and the text changes only at
    // multiples of every.
    if (lines % every != 0)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%u Blocks Processed", lines);
    progress.setProgressText(text);
}

std::string readError(const std::filesystem::path& path)
{
    return "The file " + path.string() + " could not be read to its end.";
}

std::string utf16Error(const std::filesystem::path& path)
{
    return path.string() + ": " + platform::kUtf16Told;
}

} // namespace

std::int64_t Field(std::string_view line, int first, int last)
{
    // Columns count from 1 and include both ends: columns 8 to 10 of a 12-character line start at
    // offset 7 and take 3 characters. first must be at least 1 and last not below it.
    const auto from = static_cast<std::size_t>(first - 1);
    if (from >= line.size())
        return 0;
    const std::size_t n = std::min(line.size(), static_cast<std::size_t>(last)) - from;
    // The zeroed buffer keeps a terminator after at most 31 copied characters, which strtoll needs
    // because a string_view has none. A blank field gives 0.
    char text[32] = {};
    std::memcpy(text, line.data() + from, std::min(n, sizeof text - 1));
    return std::strtoll(text, nullptr, 10);
}

void Covered(std::int64_t whittle, double r, std::int32_t count, std::int32_t& first, std::int32_t& last)
{
    // The range ends one before the start of the next Whittle block, so neighbours neither overlap
    // nor leave gaps. With r = 2, block 3 covers 6 to 7; with r = 1.5, block 0 covers 0 and block
    // 1 covers 1 to 2.
    const double a = std::floor(static_cast<double>(whittle) * r);
    const double b = std::floor(static_cast<double>(whittle + 1) * r) - 1.0;
    first = static_cast<std::int32_t>(std::max(0.0, a));
    last = static_cast<std::int32_t>(std::min(static_cast<double>(count) - 1.0, b));
    // An empty range is told by first > last. With r = 0.5, block 0 gives a = 0 and b = -1 and so
    // covers nothing, while block 1 covers model block 0. A block index of -1 also ends here.
    if (a > static_cast<double>(count) || b < 0.0) {
        first = 1;
        last = 0;
    }
}

// Lowers the cells of grid to the floor of the pits numbered 1 to phase. The grid must hold at
// least the model's columns and rows, because it is indexed without a check. It is changed while
// the lines are read, so after Failed it may be partly carved and the caller has to discard it.
Outcome ReadPitShell(Kind kind, const std::filesystem::path& path, const std::array<std::int32_t, 6>& factors,
                  std::int32_t phase, std::vector<std::vector<float>>& grid, GeoProgressBlock& progress,
                  std::string& error)
{
    LineReader reader(path);
    if (!reader.IsOpen()) {
        error = "The file " + path.string() + " could not be opened: " + std::strerror(errno);
        return Outcome::NotOpened;
    }
    if (reader.Utf16()) {
        error = utf16Error(path);
        return Outcome::Failed;
    }
    const BlockModel& m = theBlockModel();
    const std::int32_t columns = m.maxIndexX - m.minIndexX + 1;
    const std::int32_t rows = m.maxIndexY - m.minIndexY + 1;
    const std::int32_t benches = m.maxIndexZ - m.minIndexZ + 1;
    const double rC = ratio(factors, 0), rR = ratio(factors, 1), rB = ratio(factors, 2);
    // The Whittle grid of the 3-D numbers.
    const auto wColumns = static_cast<std::int64_t>(columns / rC + 0.5);
    // Rounded to the nearest whole count: 10 rows at a ratio of 3 give 3.33 + 0.5, cut to 3, and
    // at 0.5 they give 20. Together the three counts bound the block numbers of a 3-D file.
    const auto wRows = static_cast<std::int64_t>(rows / rR + 0.5);
    const auto wBenches = static_cast<std::int64_t>(benches / rB + 0.5);
    const double dz = m.blockSizeZ;

    // The whole-number fields of a record line, each read once: a cut or
    // damaged line is refused with its number, never read as a block at 0.
    struct Column {
        const char* name;
        int first, last;
    };
    static const std::vector<Column> k3D = {{"block number", 1, 10}, {"phase number", 31, 40}};
    static const std::vector<Column> k4X = {
        {"column", 2, 4}, {"row", 5, 7}, {"bench", 8, 10}, {"pit number", 50, 59}};
    // The table also sets the meaning of field: number and phase in slots 0 and 1 for 3-D; column,
    // row, bench and pit in slots 0 to 3 for 4X.
    const std::vector<Column>& columnsRead = kind == Kind::Pit3D ? k3D : k4X;
    std::array<std::int64_t, 4> field{};
    const auto fieldsRead = [&](std::string_view text, std::uint32_t number) {
        for (std::size_t f = 0; f < columnsRead.size(); ++f) {
            const Column& column = columnsRead[f];
            // The tables hold first and last column, both included, while the helper wants a
            // width: 50 to 59 is a width of 10.
            if (!GetColumnWhole64(text, column.first, column.last - column.first + 1, field[f])) {
                const std::string value = GetColumnText(text, column.first, column.last - column.first + 1);
                error = "Line " + std::to_string(number) + " of " + path.string() + ": the " + column.name +
                    " (columns " + std::to_string(column.first) + " to " + std::to_string(column.last) + ") " +
                    (value.empty() ? std::string("is empty") : "holds \"" + value + "\", which is not a whole number") +
                    ".";
                return false;
            }
        }
        return true;
    };

    std::string_view line;
    std::uint32_t count = 0, records = 0;
    while (reader.Next(line)) {
        // Blank lines are counted too, so the line number in an error matches what a text editor
        // shows.
        counted(progress, ++count, 1000);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        if (!fieldsRead(line, count))
            return Outcome::Failed;
        // Counted before the pit and range tests. A file whose blocks all belong to later pits is
        // therefore still read successfully and leaves the grid as it was given.
        ++records;
        std::int64_t ix = 0, iy = 0, iz = 0;
        if (kind == Kind::Pit3D) {
            const std::int64_t number = field[0], p = field[1];
            // Pits are nested, so a phase of 3 takes the blocks of 1, 2 and 3 together. Blocks
            // with 0 or less belong to no pit and are passed over.
            if (p <= 0 || p > phase)
                continue;
            // Checked before the number is split into indices, so the decoding works on a number
            // within the Whittle grid.
            if (number < 1 || number > wColumns * wRows * wBenches)
                continue;
            std::int32_t c = 0, r = 0, b = 0;
            BlockNumberToIndices(static_cast<std::int32_t>(wColumns), static_cast<std::int32_t>(wRows), number, c, r,
                                 b);
            ix = c;
            iy = r;
            iz = b;
        } else {
            ix = field[0];
            iy = field[1];
            iz = field[2];
            if (ix < 1 || ix > columns || iy < 1 || iy > rows)
                continue;
            const std::int64_t p = field[3];
            if (p <= 0 || p > phase)
                continue;
        }
        std::int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0, k0 = 0, k1 = 0;
        // Both formats count from 1 and Covered from 0, hence the subtraction. A bench outside the
        // model is not tested above; it comes back as an empty range and the line is skipped.
        Covered(ix - 1, rC, columns, c0, c1);
        Covered(iy - 1, rR, rows, r0, r1);
        Covered(iz - 1, rB, benches, k0, k1);
        if (c0 > c1 || r0 > r1 || k0 > k1)
            continue;
        // The first model bench of the Whittle block, counted from the bottom.
        const std::int32_t k = dz < 0.0 ? benches - 1 - k0 : k0;
        // The half block is taken off as an absolute value, so it leads downwards for either sign
        // of dz. With dz = 10, originZ = 105, minIndexZ = 0 and k = 2 the position is 125 and the
        // floor 120. For a negative dz, k was mirrored first: bench 2 from the bottom of 10 is
        // index 7.
        const auto elevation =
            static_cast<float>((k + m.minIndexZ) * dz + m.originZ - std::fabs(dz * 0.5));
        for (std::int32_t c = c0; c <= c1; ++c)
            for (std::int32_t r = r0; r <= r1; ++r) {
                float& cell = grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
                // Cells only go down, so the order of the lines and repeated blocks do not matter;
                // the deepest block of a column decides.
                if (cell > elevation)
                    cell = elevation;
            }
    }
    // A read error ends the loop just as the end of the file does, so it has to be told apart here
    // before the result is accepted.
    if (reader.Failed()) {
        error = readError(path);
        return Outcome::Failed;
    }
    // A last line cut inside its last number would read as a shorter one.
    std::vector<FixedLineCut::Column> numbers;
    for (const Column& column : columnsRead)
        numbers.push_back({column.first, column.last});
    const FixedLineCut cut = FixedLineCut::of(path.string(), count, numbers, path.string());
    if (cut.cut()) {
        error = cut.text();
        return Outcome::Failed;
    }
    if (records == 0) {
        error = "No valid pit shell blocks were found in the file " + path.string() + ".";
        return Outcome::Failed;
    }
    return Outcome::Read;
}

// Works in two passes: the first checks and collects every line without touching the model, the
// second writes the years. Refused therefore means no block has changed, and Failed, returned from
// the second pass alone, that some may have. variable must be a valid index of a loaded variable.
Outcome ReadMiningSequence(const std::filesystem::path& path, const std::array<std::int32_t, 6>& factors,
                        std::int32_t variable, GeoProgressBlock& progress, std::string& error)
{
    LineReader reader(path);
    if (!reader.IsOpen()) {
        error = "The file " + path.string() + " could not be opened: " + std::strerror(errno);
        return Outcome::NotOpened;
    }
    if (reader.Utf16()) {
        error = utf16Error(path);
        return Outcome::Refused;
    }
    BlockModel& m = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const std::int32_t columns = m.maxIndexX - m.minIndexX + 1;
    const std::int32_t rows = m.maxIndexY - m.minIndexY + 1;
    const std::int32_t benches = m.maxIndexZ - m.minIndexZ + 1;
    const double rC = ratio(factors, 0), rR = ratio(factors, 1), rB = ratio(factors, 2);
    const auto v = static_cast<std::size_t>(variable);
    // One buffer, sized for the model's variables and seams, is filled anew for each block that is
    // visited.
    Block block(composites.loadedCount, composites.calculatedCount, m.seamEntryCount);

    // The whole file is read first: a cut or damaged line is refused with
    // its number, and a file of no block is refused, before any block has
    // changed; a line is never read as a block at 0 and skipped. The fields
    // are three and four characters wide.
    struct Column {
        const char* name;
        int first, last;
    };
    static const Column kColumns[] = {{"column", 2, 4}, {"row", 5, 7}, {"bench", 8, 10}, {"year", 50, 53}};
    struct Dated {
        // Sixteen bits are enough: three characters reach 999 at most and four reach 9999, so the
        // narrowing below loses nothing.
        std::int16_t field[4];
    };
    std::vector<Dated> dated;
    std::string_view line;
    std::uint32_t count = 0;
    while (reader.Next(line)) {
        counted(progress, ++count, 500);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;
        Dated read{};
        for (std::size_t f = 0; f < 4; ++f) {
            const Column& column = kColumns[f];
            std::int64_t value = 0;
            if (!GetColumnWhole64(line, column.first, column.last - column.first + 1, value)) {
                const std::string text = GetColumnText(line, column.first, column.last - column.first + 1);
                error = "Line " + std::to_string(count) + " of " + path.string() + ": the " + column.name +
                    " (columns " + std::to_string(column.first) + " to " + std::to_string(column.last) + ") " +
                    (text.empty() ? std::string("is empty") : "holds \"" + text + "\", which is not a whole number") +
                    ".";
                return Outcome::Refused;
            }
            read.field[f] = static_cast<std::int16_t>(value);
        }
        dated.push_back(read);
    }
    if (reader.Failed()) {
        error = readError(path);
        return Outcome::Refused;
    }
    // A last line cut inside its year would read as another year.
    std::vector<FixedLineCut::Column> numbers;
    for (const Column& column : kColumns)
        numbers.push_back({column.first, column.last});
    const FixedLineCut cut = FixedLineCut::of(path.string(), count, numbers, path.string());
    if (cut.cut()) {
        error = cut.text();
        return Outcome::Refused;
    }
    if (dated.empty()) {
        error = path.string() + ": no block in the file.";
        return Outcome::Refused;
    }

    for (const Dated& d : dated) {
        // From counting at 1 to counting at 0. A field of 0 or less becomes negative and the line
        // is skipped.
        const std::int64_t ix = d.field[0] - 1;
        const std::int64_t iy = d.field[1] - 1;
        const std::int64_t iz = d.field[2] - 1;
        if (ix < 0 || iy < 0 || iz < 0)
            continue;
        const auto year = static_cast<float>(d.field[3]);
        std::int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0, k0 = 0, k1 = 0;
        // Indices past the model give empty ranges, so the loops below do not run for them.
        Covered(ix, rC, columns, c0, c1);
        Covered(iy, rR, rows, r0, r1);
        Covered(iz, rB, benches, k0, k1);
        for (std::int32_t k = k0; k <= k1; ++k) {
            // Whittle's benches count from the bottom. When the model counts downwards the index
            // is mirrored: with 10 benches, k = 0 becomes 9 before minIndexZ is added.
            const std::int32_t b = (m.blockSizeZ < 0.0 ? benches - 1 - k : k) + m.minIndexZ;
            for (std::int32_t r = r0; r <= r1; ++r)
                for (std::int32_t c = c0; c <= c1; ++c) {
                    const std::int64_t number = m.GetBlockNumber(c + m.minIndexX, r + m.minIndexY, b);
                    m.GetBlock(number, block, true, false, false, false, 0);
                    bool changed = false;
                    for (std::vector<float>& seam : block.values)
                        if (seam.at(v) < year) {
                            seam[v] = year;
                            changed = true;
                        }
                    // Blocks already at this year or a later one are not stored again. A refused
                    // block stops the import at once, and the blocks put before it are not rolled
                    // back.
                    if (changed && !m.PutBlock(number, block)) {
                        error = "The block store refused a block; the import stopped.";
                        return Outcome::Failed;
                    }
                }
        }
    }
    return Outcome::Read;
}

} // namespace WhittleResultReader

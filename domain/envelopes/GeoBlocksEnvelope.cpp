// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoBlocksEnvelope.h"

#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/NumberRows.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <filesystem>
#include <istream>
#include <string>

namespace {

// The default of the block file's columns.
constexpr long kMissing = -999;

} // namespace

GeoBlocksEnvelope::GeoBlocksEnvelope()
    : GeoBlocksEnvelope(GeoBlocksGrid())
{
}

GeoBlocksEnvelope::GeoBlocksEnvelope(GeoBlocksGrid const& grid)
    : m_runs(std::make_unique<GeoL3d>(grid))
{
    setType(GEO_TYPE_BLOCKS_ENVELOPE);
    createDescription();
}

// Works on its own copy, so discretize leaves the caller's runs alone. The runs count as valid
// from the start and no separate blocks are kept.
GeoBlocksEnvelope::GeoBlocksEnvelope(GeoL3d& runs)
    : m_runs(std::make_unique<GeoL3d>(runs))
{
    setType(GEO_TYPE_BLOCKS_ENVELOPE);
    createDescription();
    m_runs->discretize();
    m_runsValid = true;
}

GeoBlocksEnvelope::GeoBlocksEnvelope(const GeoBlocksEnvelope& other)
    : GeoEnvelope(other)
    , m_runs(std::make_unique<GeoL3d>(*other.m_runs))
{
    // Has to come first: copyBlocksPart assigns through m_blockFile, which this call creates.
    createDescription();
    copyBlocksPart(other);
}

GeoBlocksEnvelope& GeoBlocksEnvelope::operator=(const GeoBlocksEnvelope& other)
{
    if (this != &other) {
        GeoEnvelope::operator=(other);
        *m_runs = *other.m_runs;
        copyBlocksPart(other);
    }
    return *this;
}

GeoBlocksEnvelope::~GeoBlocksEnvelope() = default;

// Describes a row of the block file as three index columns, with the missing value as default for
// each.
void GeoBlocksEnvelope::createDescription()
{
    const std::string names[3] = {"ix", "iy", "iz"};
    const long types[3] = {2, 2, 2};
    const double defaults[3] = {kMissing, kMissing, kMissing};
    m_blockFile.reset(UserFlatFileFactory(names, types, defaults, 3));
    m_blockFile->setFormat(0, 0, 3, 0, 0);
    m_blockFile->setMembers(names, types, defaults, 3);
}

// Leaves m_runs to the caller, who must copy it too, since m_runsValid speaks of those runs.
void GeoBlocksEnvelope::copyBlocksPart(const GeoBlocksEnvelope& other)
{
    *m_blockFile = *other.m_blockFile;
    m_blocks = other.m_blocks;
    m_runsValid = other.m_runsValid;
    m_blocksPending = other.m_blocksPending;
}

// Passed on to the two parts that serialize writes inside this object, so that they use the same
// mode.
void GeoBlocksEnvelope::setSerialMode(std::int32_t mode)
{
    GeoEnvelope::setSerialMode(mode);
    m_blockFile->setSerialMode(mode);
    m_runs->setSerialMode(mode);
}

GeoStream* GeoBlocksEnvelope::createInstance() const
{
    return new GeoBlocksEnvelope(m_runs->getGrid());
}

void GeoBlocksEnvelope::setGrid(GeoBlocksGrid const& grid)
{
    m_runs = std::make_unique<GeoL3d>(grid);
    // The new runs do not know the mode of this envelope; the other places that replace m_runs set
    // it again as well.
    m_runs->setSerialMode(getSerialMode());
    setIsModified(true);
    invalidateCaches();
}

GeoBlocksGrid GeoBlocksEnvelope::getGrid() const
{
    return m_runs->getGrid();
}

// X plays no part in the key, so 0.0 is passed for it and its index dropped.
std::pair<std::int32_t, std::int32_t> GeoBlocksEnvelope::rowKey(double y, double z) const
{
    // The grid's own indices: centres that differ only beyond six digits
    // stay apart.
    std::int32_t i = 0, j = 0, k = 0;
    m_runs->getGrid().getBlockIndex(0.0, y, z, &i, &j, &k);
    return {j, k};
}

// Stores the X centre under its row, unsorted, and marks the runs as out of date. m_blocksPending
// is left to the caller: loadBlk and invertXY set it, and crossByYZ does not look at the blocks
// while it is false.
void GeoBlocksEnvelope::addBlock(double x, double y, double z)
{
    setIsModified(true);
    m_blocks[rowKey(y, z)].push_back(x);
    m_runsValid = false;
    invalidateCaches();
}

void GeoBlocksEnvelope::addBlock(long i, long j, long k)
{
    double x = 0, y = 0, z = 0;
    m_runs->getGrid().getBlockCenter(static_cast<std::int32_t>(i), static_cast<std::int32_t>(j),
                                     static_cast<std::int32_t>(k), &x, &y, &z);
    addBlock(x, y, z);
}

// Gives the box of the whole grid, whichever blocks are set. The extents are widened by half a
// block: with a block size of 10 and extents 0 to 40, X runs from -5 to 45.
bool GeoBlocksEnvelope::getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax)
{
    const GeoBlocksGrid grid = m_runs->getGrid();
    *xmin = grid.getXMinGridExtent() - grid.getXBlockSize() / 2.0;
    *xmax = grid.getXMaxGridExtent() + grid.getXBlockSize() / 2.0;
    *ymin = grid.getYMinGridExtent() - grid.getYBlockSize() / 2.0;
    *ymax = grid.getYMaxGridExtent() + grid.getYBlockSize() / 2.0;
    *zmin = grid.getZMinGridExtent() - grid.getZBlockSize() / 2.0;
    *zmax = grid.getZMaxGridExtent() + grid.getZBlockSize() / 2.0;
    return true;
}

// Answers from the runs when they are valid, otherwise from the pending blocks of the row. The
// result holds pairs of entry and exit.
std::vector<double> GeoBlocksEnvelope::crossByYZ(double const& y, double const& z)
{
    const auto [j, k] = rowKey(y, z);
    if (m_runsValid)
        return m_runs->getExactX(j, k);
    if (!m_blocksPending)
        return {};
    const auto found = m_blocks.find({j, k});
    if (found == m_blocks.end() || found->second.empty())
        return {};
    // Sorted in a copy, so the stored row keeps its order.
    std::vector<double> xs = found->second;
    std::sort(xs.begin(), xs.end());
    const double dx = m_runs->getGrid().getXBlockSize();
    // Joins neighbouring centres into runs. With a block size of 10, the centres 0, 10 and 30 give
    // 0, 10, 30, 30; moving the ends out by half a block makes -5 to 15 and 25 to 35, before the
    // inset.
    std::vector<double> result;
    result.push_back(xs.front());
    for (std::size_t p = 1; p < xs.size(); ++p)
        if (xs[p - 1] + dx != xs[p]) {
            result.push_back(xs[p - 1]);
            result.push_back(xs[p]);
        }
    result.push_back(xs.back());
    for (std::size_t p = 0; p + 1 < result.size(); p += 2) {
        // The inset pulls both ends slightly inward, so that a run stops short of the block faces.
        result[p] = result[p] - dx / 2.0 + kFaceInset;
        result[p + 1] = result[p + 1] + dx / 2.0 - kFaceInset;
    }
    return result;
}

// Copies the runs out when they are valid or nothing is pending. Otherwise the base class builds
// them, and the result is kept here in place of the blocks. If that fails, the blocks stay
// pending.
bool GeoBlocksEnvelope::getL3d(GeoL3d* runs)
{
    if (m_runsValid || !m_blocksPending) {
        *runs = *m_runs;
        return true;
    }
    if (!GeoEnvelope::getL3d(runs))
        return false;
    runs->discretize();
    *m_runs = *runs;
    m_runsValid = true;
    // Cleared after the base class is done, because crossByYZ answers from the blocks until then.
    m_blocksPending = false;
    m_blocks.clear();
    return true;
}

// Called before m_runs is used directly. The local runs can be thrown away, as getL3d keeps a copy
// in m_runs.
void GeoBlocksEnvelope::settleBlocks()
{
    if (m_blocksPending && !m_runsValid) {
        GeoL3d runs(m_runs->getGrid());
        getL3d(&runs);
    }
}

GeoFacesEnvelope* GeoBlocksEnvelope::createFace()
{
    // Blocks read but not yet rasterised would give an empty solid.
    settleBlocks();
    return getBlockLimitsEnvelope(m_runs->getGrid(), m_runs.get());
}

// Builds a new envelope on the same grid with X and Y exchanged: a block centred at (40, 10) goes
// to (10, 40). The caller owns the result, which is null if the clone has another type.
GeoEnvelope* GeoBlocksEnvelope::invertXY()
{
    std::unique_ptr<GeoStream> copy(clone());
    auto* mirror = dynamic_cast<GeoBlocksEnvelope*>(copy.get());
    if (!mirror)
        return nullptr;
    // Released after the cast has succeeded; until then the smart pointer frees the clone on the
    // early return.
    copy.release();
    const GeoBlocksGrid grid = m_runs->getGrid();
    mirror->m_blocks.clear();
    mirror->m_runs = std::make_unique<GeoL3d>(grid);
    mirror->m_runs->setSerialMode(getSerialMode());
    mirror->m_runsValid = false;
    // Set here because addBlock does not set it.
    mirror->m_blocksPending = true;

    // Only the blocks whose image lies inside the grid: the runs are turned
    // into runs on that grid, which drops every other block. The X indices
    // whose centres fall within the grid's Y faces are found by arithmetic,
    // so that a run as long as an index can count costs nothing beyond them.
    const double sx = grid.getXBlockSize();
    // The size is a divisor below, so zero or a non-finite value ends with an empty mirror.
    if (!std::isfinite(sx) || sx == 0.0)
        return mirror;
    const double yLow = grid.getYMinGridExtent() - std::fabs(grid.getYBlockSize()) / 2.0;
    const double yHigh = grid.getYMaxGridExtent() + std::fabs(grid.getYBlockSize()) / 2.0;
    const double xLow = grid.getXMinGridExtent() - std::fabs(sx) / 2.0;
    const double xHigh = grid.getXMaxGridExtent() + std::fabs(sx) / 2.0;
    // Turns a position into an X index, with index 1 at the origin. With size 10, origin 0 and Y
    // faces at -5 and 45, a is 0.5 and b is 5.5, so the indices 1 to 5 remain.
    double a = (yLow - grid.getXGridOrigin()) / sx + 1.0;
    double b = (yHigh - grid.getXGridOrigin()) / sx + 1.0;
    // A negative block size reverses the two ends.
    if (a > b)
        std::swap(a, b);
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // Written as a negated test so that NaN returns here too, since comparisons with NaN are
    // false.
    if (!(a <= kHighest && b >= kLowest))
        return mirror;
    // Clamped before the cast, because converting a double beyond the integer's range is
    // undefined.
    const auto firstImage = static_cast<std::int64_t>(std::ceil(std::max(a, kLowest)));
    const auto lastImage = static_cast<std::int64_t>(std::floor(std::min(b, kHighest)));
    for (const auto& [j, k] : m_runs->rowsWithRuns()) {
        double x = 0, y = 0, z = 0;
        grid.getBlockCenter(grid.getXMinGridIndex(), j, k, &x, &y, &z);
        // The row's centre Y becomes the image's X.
        if (!(y >= xLow && y < xHigh))
            continue;
        const std::vector<std::int32_t> runs = m_runs->getX(j, k);
        for (std::size_t p = 0; p + 1 < runs.size(); p += 2) {
            // Cuts the run to the grid and to the indices whose image can lie in it. When nothing
            // is left, from exceeds to and the loop does not run.
            const std::int64_t from = std::max<std::int64_t>({runs[p], grid.getXMinGridIndex(), firstImage});
            const std::int64_t to = std::min<std::int64_t>({runs[p + 1], grid.getXMaxGridIndex(), lastImage});
            // The counter has 64 bits because the last index may be the largest 32-bit value,
            // which a 32-bit counter could not step past.
            for (std::int64_t i = from; i <= to; ++i) {
                grid.getBlockCenter(static_cast<std::int32_t>(i), j, k, &x, &y, &z);
                // The division above may round, so the centre itself decides; the upper face is
                // excluded.
                if (x >= yLow && x < yHigh)
                    mirror->addBlock(y, x, z);
            }
        }
    }
    return mirror;
}

// ---- files ----

bool GeoBlocksEnvelope::load(char const* path)
{
    std::string name = std::filesystem::path(path ? path : "").filename().string();
    // The dot is sought in the file name alone, so one in a folder name is not taken for an
    // extension.
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The extension was lowered, so "RUNS.L3D" is read as runs; other names, also those without an
    // extension, are read as a block file of type 1.
    const bool result = extension == ".l3d" ? loadL3d(path) : loadBlk(path, 1);
    setIsModified(true);
    return result;
}

// Drops the old blocks and runs before the file is opened, so a failed load leaves the envelope
// empty. A file without rows is refused as well.
bool GeoBlocksEnvelope::loadBlk(char const* path, long fileType, std::string* error)
{
    m_blocks.clear();
    m_runs = std::make_unique<GeoL3d>(m_runs->getGrid());
    m_runs->setSerialMode(getSerialMode());
    bool read = false;
    std::string refusal;
    GeoUserFlatFile* description = m_blockFile.get();
    // No field of the rows holds a line end: a quote left open is told.
    m_blockFile->setOneLineRows(true);
    if (UserFlatFileImportSelect(&description, path ? path : "", fileType) && m_blockFile->openForReading()) {
        // Every row is read before a block is added: a file refused at its
        // last line adds none.
        NumberRows rows(*m_blockFile, path ? path : "", 3, true);
        std::vector<double> index;
        std::vector<std::array<long, 3>> blocks;
        while (rows.next(index))
            blocks.push_back({static_cast<long>(index[0]), static_cast<long>(index[1]), static_cast<long>(index[2])});
        refusal = rows.refusal();
        if (refusal.empty()) {
            for (const auto& [i, j, k] : blocks)
                addBlock(i, j, k);
            read = !blocks.empty();
            if (!read)
                refusal = "no block in the file";
        }
    }
    m_blockFile->close();
    if (error)
        *error = refusal;
    // Set after the rows were added; when the load failed it is false, and crossByYZ then finds
    // nothing.
    m_blocksPending = read;
    m_runsValid = false;
    setIsModified(true);
    invalidateCaches();
    return m_blocksPending;
}

// Reads into new runs and replaces the members at the end, so a refused file leaves the present
// blocks and runs in place, unlike loadBlk.
bool GeoBlocksEnvelope::loadL3d(char const* path, std::string* error)
{
    const GeoBlocksGrid grid = m_runs->getGrid();
    auto runs = std::make_unique<GeoL3d>(grid);
    if (!runs->loadL3d(path ? path : "", error))
        return false;
    runs->setSerialMode(getSerialMode());
    // Every block of the runs is pending as well: the runs were checked
    // against the grid, so each one lies in it.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<double>> blocks;
    for (const auto& [y, z] : runs->rowsWithRuns()) {
        std::vector<double>& row = blocks[{y, z}];
        for (const std::int32_t x : runs->getAllX(y, z)) {
            double cx = 0, cy = 0, cz = 0;
            grid.getBlockCenter(x, y, z, &cx, &cy, &cz);
            row.push_back(cx);
        }
    }
    setIsModified(true);
    invalidateCaches();
    m_runs = std::move(runs);
    m_blocks = std::move(blocks);
    // Both flags hold: queries use the runs, while the blocks are the same content kept for a
    // later addBlock. That call makes the runs invalid, and they are then rebuilt from the blocks
    // with the loaded ones still among them.
    m_runsValid = true;
    m_blocksPending = true;
    return true;
}

// The file is written from the runs, so pending blocks have to be turned into runs first.
bool GeoBlocksEnvelope::saveBlk(char const* path, long fileType)
{
    settleBlocks();
    return m_runs->saveBlk(path ? path : "", static_cast<std::int32_t>(fileType));
}

bool GeoBlocksEnvelope::saveL3d(char const* path)
{
    settleBlocks();
    return m_runs->saveL3d(path ? path : "");
}

// ---- stored form ----

void GeoBlocksEnvelope::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    // The blocks are not stored themselves, so they must be in the runs before writing starts.
    if (!reading)
        settleBlocks();
    XmlHeader(stream, "GeoBlocksEnvelope", reading);
    // Reading makes the same calls in the same order, so changing the order would make stored data
    // unreadable.
    GeoEnvelope::serialize(stream, reading, framed);
    m_blockFile->serialize(stream, reading, framed);
    m_runs->serialize(stream, reading, framed);
    XmlFooter(stream, "GeoBlocksEnvelope", reading);
    // After reading or writing, the runs alone hold the content.
    m_runsValid = true;
    m_blocks.clear();
    m_blocksPending = false;
    if (reading)
        setIsModified(false);
    serializeEnd(stream, reading, framed, start, length);
}

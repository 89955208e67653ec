// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoBlocksGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <string>
#include <utility>

namespace {

// A block index from a count of block sizes. A coordinate far outside the
// grid (or not a number) would give a number no 32-bit index holds: it is
// held one block inside the range, so that an index plus or minus one still
// fits.
std::int32_t indexFrom(double steps)
{
    // The range runs from -2147483647 to 2147483646, both of which a double holds exactly, so the
    // cast below does not round past a limit.
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min() + 1.0;
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max() - 1.0;
    // A block size of zero with a zero offset gives 0/0 here. std::clamp would hand a NaN through,
    // and casting it to an integer is undefined.
    if (std::isnan(steps))
        return 0;
    return static_cast<std::int32_t>(std::clamp(steps, kLowest, kHighest));
}

} // namespace

// The qualified call to reset makes plain that this class's own defaults are set, as a derived
// class is not yet built here.
GeoBlocksGrid::GeoBlocksGrid()
{
    m_type = GEO_TYPE_BLOCKS_GRID;
    m_version = 1.0;
    GeoBlocksGrid::reset();
}

GeoBlocksGrid::GeoBlocksGrid(const GeoBlocksGrid& other) : GeoObject(other)
{
    copyGridFields(other);
}

// The self test matters beyond speed: copyGridFields uses memcpy, which must not be given
// overlapping memory.
GeoBlocksGrid& GeoBlocksGrid::operator=(const GeoBlocksGrid& other)
{
    if (this == &other)
        return *this;
    GeoObject::operator=(other);
    copyGridFields(other);
    return *this;
}

GeoBlocksGrid::~GeoBlocksGrid() = default;

// Copies the seven grid arrays and nothing of GeoObject. The copy constructor, the assignment and
// the rollback in serialize all rest on it, so a new grid field has to be added here as well.
void GeoBlocksGrid::copyGridFields(const GeoBlocksGrid& other)
{
    std::memcpy(m_blockSize, other.m_blockSize, sizeof m_blockSize);
    std::memcpy(m_resolution, other.m_resolution, sizeof m_resolution);
    std::memcpy(m_origin, other.m_origin, sizeof m_origin);
    std::memcpy(m_minExtent, other.m_minExtent, sizeof m_minExtent);
    std::memcpy(m_maxExtent, other.m_maxExtent, sizeof m_maxExtent);
    std::memcpy(m_minIndex, other.m_minIndex, sizeof m_minIndex);
    std::memcpy(m_maxIndex, other.m_maxIndex, sizeof m_maxIndex);
}

// Extents are the centres of the first and last block, not their outer faces. With origin 10, size
// 5 and indices 0 to 3 they become 10 and 25, while the blocks themselves reach from 7.5 to 27.5.
void GeoBlocksGrid::placeExtentsOnIndices(int axis)
{
    m_minExtent[axis] = m_origin[axis] + m_blockSize[axis] * m_minIndex[axis];
    m_maxExtent[axis] = m_origin[axis] + m_blockSize[axis] * m_maxIndex[axis];
}

// Gives a default grid, not a copy; the caller owns it and fills it, as GeoDeque::copyTo does with
// its elements.
GeoStream* GeoBlocksGrid::createInstance() const
{
    return new GeoBlocksGrid();
}

// Leaves one block per axis: the stored indices 0 to 0 count as one block, so a fresh grid passes
// isValid.
void GeoBlocksGrid::reset()
{
    for (int axis = 0; axis < 3; ++axis) {
        m_blockSize[axis] = 1.0;
        m_resolution[axis] = 1;
        m_origin[axis] = 0.0;
        m_minExtent[axis] = 0.0;
        m_maxExtent[axis] = 1.0;
        m_minIndex[axis] = 0;
        m_maxIndex[axis] = 0;
    }
}

void GeoBlocksGrid::serialize(std::iostream* stream, bool reading, bool framed)
{
    // A stream that runs short or holds a grid no model can hold leaves the
    // grid as it was, so that nothing sizes tables or keys from it.
    GeoBlocksGrid previous;
    // Needed for reading alone; writing changes no field and returns before the rollback.
    if (reading)
        previous.copyGridFields(*this);
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoBlocksGrid", reading);
    GeoObject::serialize(stream, reading, framed);
    // One sequence serves reading and writing, so the order of these calls is the record's layout.
    // The extents alternate minimum and maximum per axis, whereas the indices below come as three
    // minima and then three maxima.
    for (int axis = 0; axis < 3; ++axis) {
        const std::string suffix = std::to_string(axis);
        inout(stream, m_minExtent[axis], "min_extent_" + suffix, reading);
        inout(stream, m_maxExtent[axis], "max_extent_" + suffix, reading);
    }
    inout(stream, m_minIndex[0], "min_index_0", reading);
    inout(stream, m_minIndex[1], "min_index_1", reading);
    inout(stream, m_minIndex[2], "min_index_2", reading);
    inout(stream, m_maxIndex[0], "max_index_0", reading);
    inout(stream, m_maxIndex[1], "max_index_1", reading);
    inout(stream, m_maxIndex[2], "max_index_2", reading);
    inout(stream, m_blockSize[0], "blockSize_0", reading);
    inout(stream, m_blockSize[1], "blockSize_1", reading);
    inout(stream, m_blockSize[2], "blockSize_2", reading);
    inout(stream, m_origin[0], "origin_0", reading);
    inout(stream, m_origin[1], "origin_1", reading);
    inout(stream, m_origin[2], "origin_2", reading);
    inout(stream, m_resolution[0], "blockResolution_0", reading);
    inout(stream, m_resolution[1], "blockResolution_1", reading);
    inout(stream, m_resolution[2], "blockResolution_2", reading);
    XmlFooter(stream, "GeoBlocksGrid", reading);
    serializeEnd(stream, reading, framed, start, length);
    if (!reading)
        return;
    // Swapped stored indices still name a proper range (the getters take the
    // smaller and the larger); counts and keys need them in order.
    for (int axis = 0; axis < 3; ++axis)
        if (m_minIndex[axis] > m_maxIndex[axis])
            std::swap(m_minIndex[axis], m_maxIndex[axis]);
    // The swap above has to come first: indices stored as 5 and 2 would count as no blocks and be
    // refused. After the rollback the fail bit tells the caller, also where the stream itself was
    // read without trouble.
    if (stream->fail() || !isValid()) {
        copyGridFields(previous);
        stream->setstate(std::ios::failbit);
    }
}

// Takes one-based, inclusive block numbers and stores them zero-based: first 1 and last 10 become
// 0 and 9, ten blocks. The extents are then derived from the indices, so both descriptions of the
// grid agree.
void GeoBlocksGrid::setGridA(double sizeX, double sizeY, double sizeZ, double originX,
                             double originY, double originZ, std::int32_t firstI,
                             std::int32_t firstJ, std::int32_t firstK, std::int32_t lastI,
                             std::int32_t lastJ, std::int32_t lastK)
{
    const double sizes[3] = {sizeX, sizeY, sizeZ};
    const double origins[3] = {originX, originY, originZ};
    const std::int32_t firsts[3] = {firstI, firstJ, firstK};
    const std::int32_t lasts[3] = {lastI, lastJ, lastK};
    for (int axis = 0; axis < 3; ++axis) {
        m_blockSize[axis] = sizes[axis];
        m_origin[axis] = origins[axis];
        m_minIndex[axis] = firsts[axis] - 1;
        // A last index below the first is raised to it, which leaves one block on the axis instead
        // of none.
        m_maxIndex[axis] = std::max(lasts[axis] - 1, m_minIndex[axis]);
        placeExtentsOnIndices(axis);
    }
}

// Takes the range as coordinates and rounds both ends up to a block. With origin 0, size 10 and a
// range from 12 to 38 the steps are 1.2 and 3.8, the stored indices 2 and 4, and the extents end
// up at 20 and 40.
void GeoBlocksGrid::setGridB(double sizeX, double sizeY, double sizeZ, double originX,
                             double originY, double originZ, double minX, double minY,
                             double minZ, double maxX, double maxY, double maxZ)
{
    const double sizes[3] = {sizeX, sizeY, sizeZ};
    const double origins[3] = {originX, originY, originZ};
    const double mins[3] = {minX, minY, minZ};
    const double maxs[3] = {maxX, maxY, maxZ};
    for (int axis = 0; axis < 3; ++axis) {
        m_blockSize[axis] = sizes[axis];
        m_origin[axis] = origins[axis];
        m_minExtent[axis] = mins[axis];
        // A maximum below the minimum is raised to it, so that the indices derived below come out
        // in order.
        m_maxExtent[axis] = std::max(maxs[axis], mins[axis]);
        // A block size of zero makes the quotient infinite or NaN; indexFrom turns either into a
        // number that fits.
        m_minIndex[axis] = indexFrom(std::ceil((m_minExtent[axis] - m_origin[axis]) / m_blockSize[axis]));
        m_maxIndex[axis] = indexFrom(std::ceil((m_maxExtent[axis] - m_origin[axis]) / m_blockSize[axis]));
        // The coordinates asked for served to find the indices; from here on the extents are the
        // centres of the end blocks.
        placeExtentsOnIndices(axis);
    }
}

// The numbers are stored without a range check, and neither the block indices nor equals depend on
// them.
void GeoBlocksGrid::setDiscretization(std::int32_t x, std::int32_t y, std::int32_t z)
{
    m_resolution[0] = x;
    m_resolution[1] = y;
    m_resolution[2] = z;
}

// The smaller and larger of the two are taken, so the extent getters hold whichever way round the
// pair is stored.
double GeoBlocksGrid::getXMinGridExtent() const { return std::min(m_minExtent[0], m_maxExtent[0]); }
double GeoBlocksGrid::getYMinGridExtent() const { return std::min(m_minExtent[1], m_maxExtent[1]); }
double GeoBlocksGrid::getZMinGridExtent() const { return std::min(m_minExtent[2], m_maxExtent[2]); }
double GeoBlocksGrid::getXMaxGridExtent() const { return std::max(m_minExtent[0], m_maxExtent[0]); }
double GeoBlocksGrid::getYMaxGridExtent() const { return std::max(m_minExtent[1], m_maxExtent[1]); }
double GeoBlocksGrid::getZMaxGridExtent() const { return std::max(m_minExtent[2], m_maxExtent[2]); }

// Indices are stored from zero and given out from one; the plus one here undoes the minus one in
// setGridA.
std::int32_t GeoBlocksGrid::getXMinGridIndex() const { return std::min(m_minIndex[0], m_maxIndex[0]) + 1; }
std::int32_t GeoBlocksGrid::getYMinGridIndex() const { return std::min(m_minIndex[1], m_maxIndex[1]) + 1; }
std::int32_t GeoBlocksGrid::getZMinGridIndex() const { return std::min(m_minIndex[2], m_maxIndex[2]) + 1; }
std::int32_t GeoBlocksGrid::getXMaxGridIndex() const { return std::max(m_minIndex[0], m_maxIndex[0]) + 1; }
std::int32_t GeoBlocksGrid::getYMaxGridIndex() const { return std::max(m_minIndex[1], m_maxIndex[1]) + 1; }
std::int32_t GeoBlocksGrid::getZMaxGridIndex() const { return std::max(m_minIndex[2], m_maxIndex[2]) + 1; }

// Both ends are inclusive, so 0 to 9 gives 10 blocks, and a reversed pair gives 0. The subtraction
// is done in 64 bits because two 32-bit indices can lie almost 2^32 apart.
std::int64_t GeoBlocksGrid::axisBlocks(int axis) const
{
    return std::max<std::int64_t>(0, std::int64_t{m_maxIndex[axis]} - m_minIndex[axis] + 1);
}

namespace {
std::int32_t countOf(std::int64_t blocks)
{
    // Capped before the cast, so a count too large for the result type does not wrap round.
    return static_cast<std::int32_t>(std::min(blocks, GeoBlocksGrid::kMaxBlocks));
}
} // namespace

std::int32_t GeoBlocksGrid::getXNumberOfBlocks() const { return countOf(axisBlocks(0)); }
std::int32_t GeoBlocksGrid::getYNumberOfBlocks() const { return countOf(axisBlocks(1)); }
std::int32_t GeoBlocksGrid::getZNumberOfBlocks() const { return countOf(axisBlocks(2)); }

std::int64_t GeoBlocksGrid::getNumberOfBlocks() const
{
    // An axis holds up to 2^32 blocks, so even two of them can pass 2^63:
    // the product is taken with overflow checks and saturates.
    std::int64_t product = 1;
    for (int axis = 0; axis < 3; ++axis)
        if (__builtin_mul_overflow(product, axisBlocks(axis), &product))
            return std::numeric_limits<std::int64_t>::max();
    return product;
}

// Looks at the axes one after the other and then at the total, and stops at the first problem, so
// the text names one reason. The total is tested last because an axis without blocks would make it
// zero and hide the cause.
bool GeoBlocksGrid::isValid(std::string* reason) const
{
    static const char* const kAxis[3] = {"X", "Y", "Z"};
    std::string why;
    for (int axis = 0; axis < 3 && why.empty(); ++axis) {
        if (axisBlocks(axis) == 0)
            why = std::string("the block grid holds no block along ") + kAxis[axis] + " (first index "
                + std::to_string(m_minIndex[axis] + 1) + " above last index " + std::to_string(m_maxIndex[axis] + 1) + ")";
    }
    if (why.empty() && getNumberOfBlocks() > kMaxBlocks)
        why = "the block grid holds " + std::to_string(getNumberOfBlocks()) + " blocks, more than the "
            + std::to_string(kMaxBlocks) + " a model can hold";
    // Written on success too, which empties a text left from an earlier call.
    if (reason)
        *reason = why;
    return why.empty();
}

// Takes one-based indices; the first and the last block both count as inside.
bool GeoBlocksGrid::isInLimits(std::int32_t i, std::int32_t j, std::int32_t k) const
{
    const std::int32_t index[3] = {i - 1, j - 1, k - 1};
    for (int axis = 0; axis < 3; ++axis) {
        if (index[axis] < m_minIndex[axis] || index[axis] > m_maxIndex[axis])
            return false;
    }
    return true;
}

// The centre is computed also for a block outside the grid; the result alone tells whether the
// block exists. With origin 10 and size 5, block 3 has its centre at 20. A null pointer leaves
// that coordinate out.
bool GeoBlocksGrid::getBlockCenter(std::int32_t i, std::int32_t j, std::int32_t k, double* x,
                                   double* y, double* z) const
{
    if (x)
        *x = m_origin[0] + (i - 1) * m_blockSize[0];
    if (y)
        *y = m_origin[1] + (j - 1) * m_blockSize[1];
    if (z)
        *z = m_origin[2] + (k - 1) * m_blockSize[2];
    return isInLimits(i, j, k);
}

// The index and the result answer different questions. The index names the block whose centre is
// nearest, the result tells whether the point lies between the end-block centres. With origin 10
// and size 5, x = 17 gives 1.4 + 0.5, cut to 1, hence block 2 with its centre at 15.
bool GeoBlocksGrid::getBlockIndex(double x, double y, double z, std::int32_t* i, std::int32_t* j,
                                  std::int32_t* k) const
{
    const double point[3] = {x, y, z};
    std::int32_t* out[3] = {i, j, k};
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
        const double steps = std::trunc((point[axis] - m_origin[axis]) / m_blockSize[axis] + 0.5);
        // An axis without blocks (or of blocks without size), or a point so
        // far out that its index has no number, gives no block: index 0.
        const bool numbered = axisBlocks(axis) > 0 && std::isfinite(steps)
            && steps >= std::numeric_limits<std::int32_t>::min() && steps < std::numeric_limits<std::int32_t>::max();
        // The test above stops short of the highest 32-bit value, which leaves room for the plus
        // one.
        if (out[axis])
            *out[axis] = numbered ? static_cast<std::int32_t>(steps) + 1 : 0;
        const double low = std::min(m_minExtent[axis], m_maxExtent[axis]);
        const double high = std::max(m_minExtent[axis], m_maxExtent[axis]);
        // A point in the outer half of an end block gets that block's index but counts as outside
        // here. Callers that want whole blocks test the index with isInLimits, as declustSimple
        // does.
        if (!numbered || point[axis] < low || point[axis] > high)
            inside = false;
    }
    return inside;
}

// Moves a point to the nearest place between the end-block centres. Coordinates already inside
// stay as they are, and null pointers are passed over.
void GeoBlocksGrid::round(double* x, double* y, double* z) const
{
    double* point[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        if (!point[axis])
            continue;
        const double low = std::min(m_minExtent[axis], m_maxExtent[axis]);
        const double high = std::max(m_minExtent[axis], m_maxExtent[axis]);
        *point[axis] = std::clamp(*point[axis], low, high);
    }
}

// Compares the numbers exactly, without a tolerance. Extents and discretization do not take part,
// so two grids that differ in those alone are equal.
bool GeoBlocksGrid::equals(const GeoBlocksGrid& other) const
{
    for (int axis = 0; axis < 3; ++axis) {
        if (m_blockSize[axis] != other.m_blockSize[axis] || m_origin[axis] != other.m_origin[axis]
            || m_minIndex[axis] != other.m_minIndex[axis]
            || m_maxIndex[axis] != other.m_maxIndex[axis])
            return false;
    }
    return true;
}

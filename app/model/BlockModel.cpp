// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockModel.h"

#include "model/BlockClassification.h"
#include "model/BlockProgress.h"
#include "model/CEstimationSettings.h"
#include "model/CalculatedField.h"

#include "exchange/WhittleExportSettings.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "flatfile/FlatFileWriter.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Keeps a block model's grid, its stored blocks and the tables of field names and text positions
// used for import and export. A block is addressed by column, row and bench indices or by one
// number derived from them, and that number keys the block store. Setting up or clearing the grid
// puts a fresh store in place, so the index limits must be final before the store is built. Blocks
// travel to and from the store as a flat list of numbers, whose layout the writers, the readers
// and the record check share. Values that can be derived, such as coordinates, surface fractions
// and calculated variables, are worked out again on reading.
struct FixedField {
    const char* name;
    std::int32_t start, width, decimals;
};

// Starts count from 1 and each field begins where the one before ends: 1 + 3 gives 4, 10 + 10
// gives 20. GetExportColumns and the variable tables rely on this order.
constexpr FixedField kValueFieldDefaults[BlockModel::kFixedValueFields] = {
    {"IX (Column)", 1, 3, 0},
    {"IY (Row)", 4, 3, 0},
    {"IZ (Bench)", 7, 3, 0},
    {"Envelope", 10, 10, 0},
    {"% Between Topos", 20, 5, 2},
};

// Carries on at column 25, right after the 20 + 5 of the last value field. The order must match
// the BlockField enumerators, which index the table.
constexpr FixedField kBlockFieldDefaults[BlockModel::kBlockFields] = {
    {"% Overburden", 25, 5, 2},
    {"% In Seam", 30, 5, 2},
    {"% Ore", 35, 5, 2},
    {"% Waste", 40, 5, 2},
    {"Spec Gravity", 45, 10, 2},
    {"Classification", 55, 10, 2},
    {"X Coordinate", 65, 10, 2},
    {"Y Coordinate", 75, 10, 2},
    {"Z Coordinate", 85, 10, 2},
};

// Positions of the further fixed fields.
enum BlockField { kOverburden, kInSeam, kOre, kWaste, kSpecGravity, kClassification, kX, kY, kZ };

// Column types handed out by GetExportColumns. WriteExportRow must call the matching put function
// for each column.
constexpr long kText = 1;
constexpr long kLong = 2;
constexpr long kDouble = 3;
constexpr double kExportDefault = -999.0;

// A model of type 1 has no bench, so its export leaves out the bench, surface, seam and Z columns.
bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

} // namespace

// ---- field table ----------------------------------------------------------------

void BlockFieldTable::Resize(std::size_t n)
{
    // The four vectors are parallel: entry i of each describes the same field, so they must change
    // length together.
    names.resize(n);
    starts.resize(n);
    widths.resize(n);
    decimals.resize(n);
}

void BlockFieldTable::Insert(std::size_t at, const std::string& name, std::int32_t start, std::int32_t width,
                             std::int32_t decimalCount)
{
    // A position equal to the size is allowed and adds the entry at the end.
    if (at > size())
        throw std::out_of_range("Field table entry outside the table");
    const auto offset = static_cast<std::ptrdiff_t>(at);
    names.insert(names.begin() + offset, name);
    starts.insert(starts.begin() + offset, start);
    widths.insert(widths.begin() + offset, width);
    decimals.insert(decimals.begin() + offset, decimalCount);
}

void BlockFieldTable::Erase(std::size_t at)
{
    // Here a position equal to the size is refused, because no entry stands there to erase.
    if (at >= size())
        throw std::out_of_range("Field table entry outside the table");
    const auto offset = static_cast<std::ptrdiff_t>(at);
    names.erase(names.begin() + offset);
    starts.erase(starts.begin() + offset);
    widths.erase(widths.begin() + offset);
    decimals.erase(decimals.begin() + offset);
}

// ---- the model --------------------------------------------------------------------

BlockModel& theBlockModel()
{
    // Constructed on the first call, so the constructor may run at any point in the program that
    // first asks for the model.
    static BlockModel model;
    return model;
}

BlockModel::BlockModel()
{
    for (const FixedField& f : kValueFieldDefaults)
        valueFields.Append(f.name, f.start, f.width, f.decimals);
    for (const FixedField& f : kBlockFieldDefaults)
        blockFields.Append(f.name, f.start, f.width, f.decimals);
    exportRotation.SetInverse(1);
    // The store is made for the index limits held at this moment. It must exist from the start, as
    // the block methods dereference it without a test.
    blockStore.reset(new GeoGridValues(GetBlocksGrid()));
}

BlockModel::~BlockModel() = default;

BlockModel::BlockModel(const BlockModel&) = default;
BlockModel& BlockModel::operator=(BlockModel&&) noexcept = default;

// Divides the limit instead of multiplying the counts, so huge counts can't overflow. Were the
// limit 1000, 3 seam entries would allow up to 333 variables. Zero seam entries are let through
// first, which also avoids dividing by zero.
bool BlockModel::FitsBlockStore(std::int64_t seamEntries, std::int64_t loadedVariables)
{
    return seamEntries >= 0 && loadedVariables >= 0
        && (seamEntries == 0 || loadedVariables <= kMaxValuePairs / seamEntries);
}

// Tests whether a raw record has the layout BuildRecord writes: the expected number of values, the
// block's own number first, and the right type at each position. The length-aware test comes first
// because the later accessors aren't given the length.
bool BlockModel::IsBlockRecord(const char* record, std::uint32_t length, std::int64_t number, std::int32_t count)
{
    if (!GeoGridValues::numbersOnly(record, length) || GeoGridValues::recordCount(record) != count
        || GeoGridValues::recordLong(record, 0) != static_cast<std::int32_t>(number))
        return false;
    for (std::int32_t n = 0; n < count; ++n) {
        // After the head of longs come groups of four: value, error and extra value as doubles,
        // then the sample count as a long. With a head of 3, positions 3 to 5 are doubles and
        // position 6 is a long.
        const bool isLong = n < kListHead || (n - kListHead) % 4 == 3;
        if (GeoGridValues::recordType(record, n) != (isLong ? GEO_VALUE_LONG : GEO_VALUE_DOUBLE))
            return false;
    }
    return true;
}

// ---- grid ---------------------------------------------------------------------------

GeoBlocksGrid BlockModel::GetBlocksGrid() const
{
    GeoBlocksGrid grid;
    // The grid object counts indices one higher than the model does: columns 0 to 9 here are 1 to
    // 10 there.
    grid.setGridA(blockSizeX, blockSizeY, blockSizeZ, originX, originY, originZ, minIndexX + 1, minIndexY + 1,
                  minIndexZ + 1, maxIndexX + 1, maxIndexY + 1, maxIndexZ + 1);
    return grid;
}

// The index limits are inclusive, so 0..9, 0..4 and 0..1 give 10 * 5 * 2 = 100 blocks. A reversed
// range gives 0, which makes InsideGrid refuse every number.
std::int64_t BlockModel::BlockCount() const
{
    // Widened before the subtraction, since the difference of two 32-bit limits may not fit in 32
    // bits.
    const std::int64_t columns = std::int64_t{maxIndexX} - minIndexX + 1;
    const std::int64_t rows = std::int64_t{maxIndexY} - minIndexY + 1;
    const std::int64_t benches = std::int64_t{maxIndexZ} - minIndexZ + 1;
    if (columns <= 0 || rows <= 0 || benches <= 0)
        return 0;
    // Each count reaches 2^32 for indices read from a damaged record: the
    // product saturates rather than wrapping round to a small number.
    std::int64_t count = 0;
    if (__builtin_mul_overflow(columns, rows, &count) || __builtin_mul_overflow(count, benches, &count))
        return std::numeric_limits<std::int64_t>::max();
    return count;
}

// GetBlockNumber and its inverse work with these counts, so they must be derived again whenever
// the index limits change.
void BlockModel::DeriveCounts()
{
    columnCount = static_cast<std::int32_t>(std::int64_t{maxIndexX} - minIndexX + 1);
    rowCount = static_cast<std::int32_t>(std::int64_t{maxIndexY} - minIndexY + 1);
    benchCount = static_cast<std::int32_t>(std::int64_t{maxIndexZ} - minIndexZ + 1);
}

bool BlockModel::SetUpGrid(double sizeX, double sizeY, double sizeZ, double x0, double y0, double z0,
                           std::int32_t minX, std::int32_t minY, std::int32_t minZ, std::int32_t maxX,
                           std::int32_t maxY, std::int32_t maxZ)
{
    // The sizes are checked before anything is touched, so a refused grid leaves the current model
    // as it was. The total must fit in 32 bits because the store's keys are 32-bit block numbers.
    const std::int64_t columns = std::int64_t{maxX} - minX + 1;
    const std::int64_t rows = std::int64_t{maxY} - minY + 1;
    const std::int64_t benches = std::int64_t{maxZ} - minZ + 1;
    if (columns <= 0 || rows <= 0 || benches <= 0
        || columns * rows > std::numeric_limits<std::int32_t>::max()
        || columns * rows * benches > std::numeric_limits<std::int32_t>::max())
        return false;
    // Has to come before the assignments, as it zeroes the origin, the index limits and the export
    // choices.
    Reset();
    blockSizeX = sizeX;
    blockSizeY = sizeY;
    blockSizeZ = sizeZ;
    originX = x0;
    originY = y0;
    originZ = z0;
    minIndexX = minX;
    minIndexY = minY;
    minIndexZ = minZ;
    maxIndexX = maxX;
    maxIndexY = maxY;
    maxIndexZ = maxZ;
    // Copies the index limits, so it must follow their assignment.
    ShowWholeGrid();
    // The extents are the centres of the first and the last block.
    GetBlockCoordinates(minX, minY, minZ, minExtentX, minExtentY, minExtentZ);
    GetBlockCoordinates(maxX, maxY, maxZ, maxExtentX, maxExtentY, maxExtentZ);
    DeriveCounts();
    gridBlockCount = static_cast<std::int32_t>(columns * rows * benches);
    ResetIndexWindows();
    gridDefined = 1;
    theEnvelopeSet().limitsValid = 0;
    // Comes last because the new store is built from the block sizes, origin and index limits set
    // above.
    InitializeBlocks();
    return true;
}

// Numbers start at 0 and run along X first, then Y, then Z. With 10 columns, 5 rows and limits
// starting at 0, block (3, 2, 1) is (1 * 5 + 2) * 10 + 3 = 73. Indices aren't checked here.
std::int64_t BlockModel::GetBlockNumber(std::int32_t ix, std::int32_t iy, std::int32_t iz) const
{
    return ((std::int64_t{iz} - minIndexZ) * rowCount + (std::int64_t{iy} - minIndexY)) * columnCount
        + (std::int64_t{ix} - minIndexX);
}

// Inverse of GetBlockNumber. With 10 columns and 5 rows, 73 leaves 23 after one bench of 50,
// giving row 2 and column 3. The indices are written even when the result is false, and the result
// tests the upper limits alone, so the number must not be negative.
bool BlockModel::BlockNumberToIndices(std::int64_t number, std::int32_t& ix, std::int32_t& iy,
                                      std::int32_t& iz) const
{
    // Counts of zero are raised to 1 to keep the divisions below defined.
    const std::int64_t columns = std::max<std::int64_t>(1, columnCount);
    const std::int64_t perBench = columns * std::max<std::int64_t>(1, rowCount);
    const std::int64_t r = number % perBench;
    iz = static_cast<std::int32_t>(number / perBench + minIndexZ);
    iy = static_cast<std::int32_t>(r / columns + minIndexY);
    ix = static_cast<std::int32_t>(r % columns + minIndexX);
    return !(iz > maxIndexZ || iy > maxIndexY || ix > maxIndexX);
}

// Starts at 1, unlike GetBlockNumber. In a grid of 10 columns, 5 rows and 2 benches, block (3, 2,
// 1) becomes 74.
std::int64_t BlockModel::GetExportBlockNumber(std::int32_t ix, std::int32_t iy, std::int32_t iz) const
{
    // Counted from the model's first column, row and bench.
    const std::int64_t i = std::int64_t{ix} - minIndexX + 1;
    const std::int64_t j = std::int64_t{iy} - minIndexY + 1;
    std::int64_t k = std::int64_t{iz} - minIndexZ + 1;
    // With a negative bench height Z falls as the index rises, so the benches are counted from the
    // other end. Bench 2 of 2 becomes 1, and the 74 of the example above becomes 24.
    if (blockSizeZ < 0.0)
        k = benchCount - k + 1;
    return ((k - 1) * rowCount + j - 1) * columnCount + i;
}

// The origin is the centre of the block with index 0, not a corner: size 20 and origin 1000 put
// index 3 at 1060.
void BlockModel::GetBlockCoordinates(std::int32_t ix, std::int32_t iy, std::int32_t iz, double& x, double& y,
                                     double& z) const
{
    x = ix * blockSizeX + originX;
    y = iy * blockSizeY + originY;
    z = iz * blockSizeZ + originZ;
}

// Guards the casts to the store's 32-bit keys; callers test this before they cast.
bool BlockModel::InsideGrid(std::int64_t number) const
{
    return number >= 0 && number < BlockCount();
}

bool BlockModel::InsideGrid(std::int32_t ix, std::int32_t iy, std::int32_t iz) const
{
    return ix >= minIndexX && ix <= maxIndexX && iy >= minIndexY && iy <= maxIndexY && iz >= minIndexZ
        && iz <= maxIndexZ;
}

void BlockModel::ResetIndexWindows()
{
    // An east-west slice is numbered along Y, a north-south one along X.
    exportEastWestFrom = exportNorthSouthFrom = exportPlanFrom = 1;
    // Slice windows count from 1, so a highest index of 9 gives a window of 1 to 10.
    exportEastWestTo = maxIndexY + 1;
    exportNorthSouthTo = maxIndexX + 1;
    exportPlanTo = maxIndexZ + 1;
}

// Empties the store but keeps the grid, and sets the export windows back to their full range.
void BlockModel::ClearBlocks()
{
    gridBlockCount = static_cast<std::int32_t>(BlockCount());
    gridDefined = 1;
    InitializeBlocks();
    ResetIndexWindows();
}

// Unlike ClearBlocks, this leaves the export windows and the grid's block count alone and makes
// the full index range visible again.
void BlockModel::ClearBlocksForLoad()
{
    gridDefined = 1;
    InitializeBlocks();
    ShowWholeGrid();
}

void BlockModel::ShowWholeGrid()
{
    visibleMinIndexX = minIndexX;
    visibleMinIndexY = minIndexY;
    visibleMinIndexZ = minIndexZ;
    visibleMaxIndexX = maxIndexX;
    visibleMaxIndexY = maxIndexY;
    visibleMaxIndexZ = maxIndexZ;
}

int BlockModel::InitializeBlocks()
{
    // The wait cursor lasts as long as this object, so until the method returns.
    CPersistentWaitCursor wait;
    // A new store rather than an emptied one, because the grid may have changed since the old one
    // was made.
    blockStore.reset(new GeoGridValues(GetBlocksGrid()));
    blockStore->clearBlocks();
    // The classification belonged to the blocks just dropped. Clearing the flag also makes
    // SelectorSurfaces refuse selector 0.
    classified = 0;
    theProjectSettings().m_bBlocksLoaded = 0;
    storedBlockCount = 0;
    AfterNewStore();
    return 1;
}

void BlockModel::AfterNewStore()
{
    // The blocks left to draw were the old store's.
    DropBlocksLeftToDraw();
    // Clamped because a negative count converted to size_t would ask for an enormous vector.
    const auto entries = static_cast<std::size_t>(std::max(0, seamEntryCount));
    seamClaimTop.assign(entries, 0.0f);
    seamClaimBottom.assign(entries, 0.0f);
    CProjectSettings& ps = theProjectSettings();
    // Blocks become selectable here if composites, envelopes and surfaces are all unloaded.
    if (!ps.m_bCompositesLoaded && !ps.m_bEnvelopesLoaded && !ps.m_bSurfacesLoaded) {
        GetRedrawRequests().MakeBlocksSelectable();
    }
    ps.UpdateProjectExtents();
}

// Returns the model to an undefined grid. With the limits at 0 to 0 BlockCount still gives 1, so
// gridDefined is what tells that no grid exists.
void BlockModel::Reset()
{
    DropBlocksLeftToDraw();
    originX = originY = originZ = 0.0;
    minExtentX = minExtentY = minExtentZ = 0.0;
    maxExtentX = maxExtentY = maxExtentZ = 0.0;
    minIndexX = minIndexY = minIndexZ = 0;
    maxIndexX = maxIndexY = maxIndexZ = 0;
    visibleMinIndexX = visibleMinIndexY = visibleMinIndexZ = 0;
    visibleMaxIndexX = visibleMaxIndexY = visibleMaxIndexZ = 0;
    gridDefined = 0;
    displaySeam = 0;
    gridBlockCount = 0;
    storedBlockCount = 0;
    classified = 0;
    exportEnvelopes.clear();
    exportBySlices = 0;
    exportSliceKind = 0;
    exportEastWestFrom = exportEastWestTo = 0;
    exportNorthSouthFrom = exportNorthSouthTo = 0;
    exportPlanFrom = exportPlanTo = 0;
    // Must follow the zeroed limits; the counts then become 1, not 0, because the limits are
    // inclusive.
    DeriveCounts();
    // The store is replaced, not released, so later calls still find one to dereference.
    blockStore.reset(new GeoGridValues(GetBlocksGrid()));
}

// ---- block store ------------------------------------------------------------------

void BlockModel::CheckBlockSizes(const Block& block) const
{
    const CompositeModel& composites = theCompositeModel();
    // The loops that write and read a block take their bounds from the block itself. One made
    // before the counts changed would shift the positions in the list, so it is refused with an
    // exception instead of a false result.
    if (block.LoadedCount() != composites.loadedCount || block.CalculatedCount() != composites.calculatedCount
        || block.SeamEntryCount() != seamEntryCount || block.values.size() != block.seamFraction.size())
        throw std::out_of_range("The block was made for other variable or seam counts");
}

// Fills the store's current list with number, status and class index, then four values per
// variable for each seam entry. Two seam entries with 3 variables make 3 + 2 * 3 * 4 = 27 values.
// The layout must stay the same in BuildRecord, readStoredValues and IsBlockRecord. It writes to
// shared scratch members although it is const, so calls must not overlap.
bool BlockModel::BuildValueList(GeoGridValues& store, std::int64_t number, const Block& block) const
{
    // Two values reused for every element: the list is built for every
    // block written.
    GeoValue& number32 = m_longValue;
    GeoValue& real = m_doubleValue;
    // Without this the new values would be added behind those of the block handled before.
    store.clearValues();
    auto pushLong = [&](std::int32_t v) {
        number32.setValue(v);
        return store.pushValue(number32);
    };
    // The list holds longs and doubles, so floats are widened here and narrowed again on reading,
    // which loses nothing.
    auto pushDouble = [&](float v) {
        real.setValue(static_cast<double>(v));
        return store.pushValue(real);
    };
    // The first failed push ends the chain and both loops, and the caller must then not store the
    // partial list.
    bool pushed = pushLong(static_cast<std::int32_t>(number)) && pushLong(block.status) && pushLong(block.classIndex);
    const std::size_t seams = block.values.size();
    const std::size_t loaded = block.blockValues.size();
    for (std::size_t s = 0; pushed && s < seams; ++s) {
        for (std::size_t v = 0; pushed && v < loaded; ++v) {
            pushed = pushDouble(block.values[s][v]) && pushDouble(block.errors[s][v])
                && pushDouble(block.extraValues[s][v]) && pushLong(block.sampleCounts[s][v]);
        }
    }
    return pushed;
}

// Writes the same layout as BuildValueList, but into a separate record for AppendBlock. A change
// to one must be made to the other.
bool BlockModel::BuildRecord(GeoGridValues::Record& record, std::int64_t number, const Block& block) const
{
    record.start(static_cast<std::int32_t>(number));
    bool pushed = record.pushLong(static_cast<std::int32_t>(number)) && record.pushLong(block.status)
        && record.pushLong(block.classIndex);
    const std::size_t seams = block.values.size();
    const std::size_t loaded = block.blockValues.size();
    for (std::size_t s = 0; pushed && s < seams; ++s) {
        const std::vector<float>& values = block.values[s];
        const std::vector<float>& errors = block.errors[s];
        const std::vector<float>& extras = block.extraValues[s];
        const std::vector<std::int32_t>& counts = block.sampleCounts[s];
        for (std::size_t v = 0; pushed && v < loaded; ++v)
            pushed = record.pushDouble(values[v]) && record.pushDouble(errors[v]) && record.pushDouble(extras[v])
                && record.pushLong(counts[v]);
    }
    return pushed;
}

namespace {

// A stored block's list read into the block, through the value accessors of
// the store's current block or of a record view.
template <typename LongAt, typename FloatAt>
void readStoredValues(const LongAt& longAt, const FloatAt& floatAt, Block& block)
{
    // A missing status reads as 0 and a missing class index as -1, the same values GetBlock gives
    // an absent block.
    block.status = longAt(1, 0);
    block.classIndex = longAt(2, -1);
    // Moves on by four per variable. With a head of 3 and 3 variables, seam entry 1, variable 2
    // starts at 3 + (1 * 3 + 2) * 4 = 23.
    std::int32_t k = BlockModel::kListHead;
    const std::size_t seams = block.values.size();
    const std::size_t loaded = block.blockValues.size();
    for (std::size_t s = 0; s < seams; ++s) {
        for (std::size_t v = 0; v < loaded; ++v, k += 4) {
            block.values[s][v] = floatAt(k);
            block.errors[s][v] = floatAt(k + 1);
            block.extraValues[s][v] = floatAt(k + 2);
            block.sampleCounts[s][v] = longAt(k + 3, -1);
        }
    }
}

} // namespace

void BlockModel::ReadValueList(const GeoGridValues& store, std::int64_t number, Block& block) const
{
    // Position isn't part of the list; it follows from the number and the current grid.
    BlockNumberToIndices(number, block.ix, block.iy, block.iz);
    GetBlockCoordinates(block.ix, block.iy, block.iz, block.x, block.y, block.z);
    auto longAt = [&store](std::int32_t k, std::int32_t otherwise) {
        // The type is tested before the slot is read, so an absent or differently typed value
        // gives the fallback.
        const GeoValue* value = store.getValueAt(k);
        return value && value->isLong() ? value->longSlot() : otherwise;
    };
    auto floatAt = [&store](std::int32_t k) {
        const GeoValue* value = store.getValueAt(k);
        return value && value->isDouble() ? static_cast<float>(value->doubleSlot()) : 0.0f;
    };
    readStoredValues(longAt, floatAt, block);
}

// Does the same as ReadValueList for a record view, without going through the store's current
// block.
void BlockModel::ReadRecord(const GeoGridValues::RecordView& record, std::int64_t number, Block& block) const
{
    BlockNumberToIndices(number, block.ix, block.iy, block.iz);
    GetBlockCoordinates(block.ix, block.iy, block.iz, block.x, block.y, block.z);
    auto longAt = [&record](std::int32_t k, std::int32_t otherwise) { return record.longAt(k, otherwise); };
    auto floatAt = [&record](std::int32_t k) { return static_cast<float>(record.doubleAt(k, 0.0)); };
    readStoredValues(longAt, floatAt, block);
}

// Adds or replaces one block. False means the number lies outside the grid, the counts exceed the
// limit, or the store didn't take the values.
bool BlockModel::PutBlock(std::int64_t number, const Block& block)
{
    CheckBlockSizes(block);
    if (!InsideGrid(number) || !FitsBlockStore(block.SeamEntryCount(), block.LoadedCount()))
        return false;
    GeoGridValues& store = *blockStore;
    if (!BuildValueList(store, number, block))
        return false;
    // The store answers false for a block it added and for a failed write;
    // its block count tells them apart.
    const std::int32_t before = store.size();
    const bool replaced = store.putBlock(static_cast<std::int32_t>(number));
    if (store.size() > before) {
        ++storedBlockCount;
        return true;
    }
    return replaced;
}

// Counts each success as a new block, without the comparison of sizes that PutBlock makes, so it
// is meant for numbers not stored yet.
bool BlockModel::AppendBlock(std::int64_t number, const Block& block)
{
    CheckBlockSizes(block);
    if (!InsideGrid(number) || !FitsBlockStore(block.SeamEntryCount(), block.LoadedCount()))
        return false;
    GeoGridValues& store = *blockStore;
    if (!BuildRecord(m_record, number, block) || !store.setNext(m_record))
        return false;
    ++storedBlockCount;
    return true;
}

bool BlockModel::BlockExists(std::int64_t number)
{
    // The index answers: a load asks this for every row it reads.
    return InsideGrid(number) && blockStore->contains(static_cast<std::int32_t>(number));
}

void BlockModel::EvaluateSeamCalculations(Block& block)
{
    const CompositeModel& composites = theCompositeModel();
    const std::size_t loaded = block.blockValues.size();
    const std::size_t calculated = block.blockCalcValues.size();
    if (calculated == 0)
        return;
    // Fetched once for the block, as the names are the same for each seam entry.
    composites.GetVariableNames(m_names, m_calculated);
    for (std::size_t s = 0; s < block.values.size(); ++s) {
        // A calculated variable sees the loaded values of its seam entry and
        // the calculated variables defined before it; the later ones read 0.
        m_scratch.assign(loaded + calculated, 0.0);
        // Loaded values fill the front and results follow. With 3 loaded and 2 calculated
        // variables, the first result goes to slot 3, where the second formula can read it.
        std::copy(block.values[s].begin(), block.values[s].end(), m_scratch.begin());
        for (std::size_t c = 0; c < calculated; ++c) {
            int status = 0;
            const double result = EvaluateCalculatedField(composites.calcDefaultValues.at(c), m_names, m_calculated,
                                                          m_scratch, composites.compiledFormulas.at(c), status);
            block.calcValues[s][c] = static_cast<float>(result);
            // Later formulas get the full double, while the block keeps it rounded to float.
            m_scratch[loaded + c] = result;
        }
    }
}

bool BlockModel::SelectorSurfaces(int selector, std::int32_t& top, std::int32_t& bottom,
                                  std::int32_t& overburden) const
{
    // Picks whose surface choice applies: 0 the classification, 1 the estimation, 3 the export
    // settings, 5 the project. Other selectors return false and leave the three outputs untouched.
    switch (selector) {
    case 0: {
        // The classification's surfaces count only once the blocks have been classified.
        if (classified != 1)
            return false;
        const BlockClassificationSettings& settings = theClassificationSettings();
        top = settings.topSurface;
        bottom = settings.bottomSurface;
        overburden = settings.overburdenSurface;
        return true;
    }
    case 1: {
        const CEstimationSettings& settings = theEstimationSettings();
        top = settings.m_topSurface;
        bottom = settings.m_bottomSurface;
        overburden = settings.m_overburdenSurface;
        return true;
    }
    case 3: {
        const WhittleExportSettings& settings = theWhittleExportSettings();
        top = settings.topSurface;
        bottom = settings.bottomSurface;
        overburden = settings.overburdenSurface;
        return true;
    }
    case 5: {
        const CProjectSettings& settings = theProjectSettings();
        top = settings.m_nTopSurface;
        bottom = settings.m_nBottomSurface;
        overburden = settings.m_nOverburdenSurface;
        return true;
    }
    default:
        return false;
    }
}

// Returns true only for a stored block. With fillWhenAbsent an absent block is filled with
// defaults, but the result is still false, so callers can't take false to mean that the block is
// unchanged.
bool BlockModel::GetBlock(std::int64_t number, Block& block, bool fillWhenAbsent, bool findEnvelope,
                          bool computeSurfaceFractions, bool computeSeamFractions, int surfaceSelector)
{
    CheckBlockSizes(block);
    GeoGridValues& store = *blockStore;
    // A successful getBlock makes the block the store's current one, which ReadValueList then
    // reads.
    const bool present = InsideGrid(number) && store.getBlock(static_cast<std::int32_t>(number));
    if (!present && !fillWhenAbsent)
        return false;
    if (present) {
        ReadValueList(store, number, block);
    } else {
        BlockNumberToIndices(number, block.ix, block.iy, block.iz);
        GetBlockCoordinates(block.ix, block.iy, block.iz, block.x, block.y, block.z);
        block.status = 0;
        block.classIndex = -1;
    }
    // Needs the indices and coordinates, so it follows both branches above.
    DeriveBlockParts(block, findEnvelope, computeSurfaceFractions, computeSeamFractions, surfaceSelector);
    if (!present) {
        const CompositeModel& composites = theCompositeModel();
        for (std::size_t s = 0; s < block.values.size(); ++s) {
            for (std::size_t v = 0; v < block.blockValues.size(); ++v) {
                block.values[s][v] = static_cast<float>(composites.defaultValues.at(v));
                block.errors[s][v] = 0.0f;
                block.extraValues[s][v] = 0.0f;
                // -1 sets an absent block apart from one estimated with 0 samples.
                block.sampleCounts[s][v] = -1;
            }
            for (std::size_t c = 0; c < block.blockCalcValues.size(); ++c)
                block.calcValues[s][c] = static_cast<float>(composites.calcDefaultValues.at(c));
        }
        return false;
    }
    // Formulas work on the loaded values, so they run after the list is read. An absent block
    // takes the calculated variables' defaults instead.
    EvaluateSeamCalculations(block);
    return true;
}

// Fills the parts of a block that aren't stored. Parts not asked for keep their earlier contents,
// except that seam entry 0 is given the whole block, 1.0, when no seam fractions are wanted.
void BlockModel::DeriveBlockParts(Block& block, bool findEnvelope, bool computeSurfaceFractions,
                                  bool computeSeamFractions, int surfaceSelector)
{
    if (findEnvelope)
        FindBlockEnvelope(block);
    // -1 stands for no surface chosen; without an overburden surface the overburden fraction is
    // left as it was.
    std::int32_t top = -1, bottom = -1, overburden = -1;
    const bool between = computeSurfaceFractions && SelectorSurfaces(surfaceSelector, top, bottom, overburden);
    if (between) {
        block.fracBetweenTopos = FractionBetweenSurfaces(block, top, bottom, false);
        if (overburden != -1)
            block.fracOverburden = FractionBetweenSurfaces(block, top, overburden, true);
    }
    // The seams share the part between the surfaces just taken.
    if (computeSeamFractions && between)
        ComputeSeamFractions(block, top, bottom);
    else if (computeSeamFractions)
        ComputeSeamFractions(block);
    else
        block.seamFraction.at(0) = 1.0f;
}

// ---- field table upkeep ---------------------------------------------------------

void BlockModel::ForgetBlocksOfOtherVariables()
{
    // The stored lists were laid out for the former variables and would be read at wrong
    // positions, so the blocks are dropped.
    theProjectSettings().m_bBlocksEstimated = 0;
    gridBlockCount = static_cast<std::int32_t>(BlockCount());
    // ClearBlocks marks the grid as defined, so it must not run for a model that has none.
    if (gridDefined)
        ClearBlocks();
}

void BlockModel::FollowVariableFields(const ListChange& loaded, const ListChange& calculated)
{
    // After the fixed fields the table has three groups of equal length: values, errors and sample
    // counts. With 5 fixed fields and old variables A and B, the error field of B is at 5 + 1 * 2
    // + 1 = 8, and it moves along with B when the list is reordered.
    const auto fixed = static_cast<std::size_t>(kFixedValueFields);
    // Copies the position and width of an old field under the new name, or gives a new variable 0,
    // 0 and 2 decimals.
    const auto take = [](BlockFieldTable& to, const BlockFieldTable& from, std::size_t at, const std::string& name) {
        if (at < from.size())
            to.Append(name, from.starts[at], from.widths[at], from.decimals[at]);
        else
            to.Append(name, 0, 0, 2);
    };
    // The largest size_t, so it fails the range tests below and selects the defaults for a new
    // field.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The size test stops the unsigned subtraction from wrapping when the table is shorter than
    // its fixed part.
    const std::size_t oldCount = valueFields.size() > fixed ? (valueFields.size() - fixed) / 3 : 0;
    const std::vector<std::int32_t> from = loaded.Origins();
    BlockFieldTable values;
    for (std::size_t i = 0; i < fixed && i < valueFields.size(); ++i)
        take(values, valueFields, i, valueFields.names[i]);
    const char* const groups[] = {"", "Error ", "#Samples "};
    for (std::size_t g = 0; g < 3; ++g)
        for (std::size_t j = 0; j < from.size(); ++j) {
            const std::size_t k = from[j] >= 0 ? static_cast<std::size_t>(from[j]) : kNone;
            const std::size_t at = k < oldCount ? fixed + g * oldCount + k : kNone;
            take(values, valueFields, at, groups[g] + loaded.NewNames()[j]);
        }
    // Replaced only now, because the loops above still read the old table.
    valueFields = std::move(values);

    const std::vector<std::int32_t> calculatedFrom = calculated.Origins();
    BlockFieldTable fields;
    for (std::size_t j = 0; j < calculatedFrom.size(); ++j)
        take(fields, calculatedFields,
             calculatedFrom[j] >= 0 ? static_cast<std::size_t>(calculatedFrom[j]) : kNone,
             calculated.NewNames()[j]);
    calculatedFields = std::move(fields);
}

// Makes the value fields follow the list of names: variables not listed lose their three fields,
// listed ones without fields gain them, and the stored blocks are dropped.
void BlockModel::RemoveVariableFields(const std::vector<std::string>& names, int previousLoadedCount)
{
    const std::size_t fixed = kFixedValueFields;
    auto listed = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    std::size_t n = (valueFields.size() - fixed) / 3;
    // Runs backwards so that an erased entry doesn't shift those still to be visited.
    for (std::size_t entry = fixed + static_cast<std::size_t>(std::max(0, previousLoadedCount)); entry-- > fixed;) {
        if (listed(valueFields.names.at(entry)))
            continue;
        // The highest position goes first to keep the lower ones valid. With 5 fixed fields and 3
        // variables, entry 6 loses positions 12, 9 and 6.
        valueFields.Erase(entry + 2 * n);
        valueFields.Erase(entry + n);
        valueFields.Erase(entry);
        --n;
    }
    for (const std::string& name : names) {
        if (std::find(valueFields.names.begin() + static_cast<std::ptrdiff_t>(fixed), valueFields.names.end(), name)
            != valueFields.names.end())
            continue;
        valueFields.Insert(fixed + n, name, 0, 0, 2);
        // The extra 1 allows for the name just inserted. With 5 fixed fields and n = 2 the name
        // goes to 7 and its error field to 10, the end of the error group; the sample field is
        // last in the table.
        valueFields.Insert(fixed + 2 * n + 1, "Error " + name, 0, 0, 2);
        valueFields.Append("#Samples " + name, 0, 0, 2);
        ++n;
    }
    ForgetBlocksOfOtherVariables();
}

// Works on the calculated fields: drops those not listed and appends the missing ones, while kept
// fields hold their order and format. Calculated values aren't stored, so the blocks can stay.
void BlockModel::AddVariableFields(const std::vector<std::string>& names)
{
    for (std::size_t entry = calculatedFields.size(); entry-- > 0;)
        if (std::find(names.begin(), names.end(), calculatedFields.names[entry]) == names.end())
            calculatedFields.Erase(entry);
    for (const std::string& name : names)
        if (std::find(calculatedFields.names.begin(), calculatedFields.names.end(), name)
            == calculatedFields.names.end())
            calculatedFields.Append(name, 0, 0, 2);
}

// ---- export columns and rows ----------------------------------------------------

int BlockModel::GetExportColumns(std::vector<std::string>& names, std::vector<long>& types,
                                 std::vector<double>& defaults) const
{
    // The conditions and the order here must match WriteExportRow exactly, or values would land
    // under the wrong headings.
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    const bool threeD = !twoDimensional();
    const auto loaded = static_cast<std::size_t>(composites.loadedCount);
    names.clear();
    types.clear();
    // Room for the largest case: up to 14 columns besides the variables, and three for each loaded
    // one.
    names.reserve(composites.calculatedCount + 3 * loaded + 15);
    auto add = [&](const std::string& name, long type) {
        names.push_back(name);
        types.push_back(type);
    };
    add(valueFields.names.at(0), kLong);
    add(valueFields.names.at(1), kLong);
    if (threeD)
        add(valueFields.names.at(2), kLong);
    if (theEnvelopeSet().count >= 1)
        add(valueFields.names.at(3), kText);
    if (threeD) {
        if (theSurfaceSet().count >= 1) {
            add(valueFields.names.at(4), kDouble);
            add(blockFields.names.at(kOverburden), kDouble);
        }
        if (theSeamSet().count > 1)
            add(blockFields.names.at(kInSeam), kDouble);
    }
    for (const int f : {kOre, kWaste, kSpecGravity, kX, kY})
        add(blockFields.names.at(static_cast<std::size_t>(f)), kDouble);
    if (threeD)
        add(blockFields.names.at(kZ), kDouble);
    for (std::size_t v = 0; v < loaded; ++v) {
        // Value, error and sample fields lie one group apart in the table but are exported side by
        // side. With 5 fixed fields and 3 variables, variable 1 uses entries 6, 9 and 12.
        add(valueFields.names.at(kFixedValueFields + v), kDouble);
        if (ps.m_aShowErrors.at(v))
            add(valueFields.names.at(kFixedValueFields + loaded + v), kDouble);
        if (ps.m_aShowSamples.at(v))
            add(valueFields.names.at(kFixedValueFields + 2 * loaded + v), kLong);
    }
    for (std::size_t c = 0; c < static_cast<std::size_t>(composites.calculatedCount); ++c)
        add(calculatedFields.names.at(c), kDouble);
    add(blockFields.names.at(kClassification), kText);
    defaults.assign(names.size(), kExportDefault);
    return static_cast<int>(names.size());
}

void BlockModel::WriteExportRow(FlatFileWriter& writer, const Block& block)
{
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    const bool threeD = !twoDimensional();
    // "Entire Model" writes the whole block's values, and the part outside
    // all seams as its seam column.
    const std::int32_t entry = ExportSeamEntry();
    // A negative entry stands for the entire model; its seam, error and sample columns are then
    // taken from entry 0.
    const auto seam = static_cast<std::size_t>(std::max(entry, 0));
    // Exported indices start at 1, those in the block at 0.
    writer.putLong(block.ix + 1);
    writer.putLong(block.iy + 1);
    if (threeD)
        writer.putLong(block.iz + 1);
    const EnvelopeSet& envelopes = theEnvelopeSet();
    // An envelope of -1 means the block lies in none, and a fixed text is written in place of a
    // name.
    if (envelopes.count >= 1)
        writer.putString(block.envelope == -1 ? kNoEnvelope
                                              : envelopes.envelopes.at(static_cast<std::size_t>(block.envelope)).name.c_str());
    if (threeD) {
        if (theSurfaceSet().count >= 1) {
            writer.putDouble(block.fracBetweenTopos);
            writer.putDouble(block.fracOverburden);
        }
        if (theSeamSet().count > 1)
            writer.putDouble(block.seamFraction.at(seam));
    }
    writer.putDouble(block.fracOre);
    writer.putDouble(block.fracWaste);
    writer.putDouble(block.specificGravity);
    double x = block.x, y = block.y, z = block.z;
    // Rotates copies of the coordinates; the block itself keeps its grid position.
    if (rotateExportOutput) {
        DPoint3D rotated;
        exportRotation.Transform(x, y, z, rotated);
        x = rotated.x;
        y = rotated.y;
        z = rotated.z;
    }
    writer.putDouble(x);
    writer.putDouble(y);
    if (threeD)
        writer.putDouble(z);
    const auto loaded = static_cast<std::size_t>(composites.loadedCount);
    for (std::size_t v = 0; v < loaded; ++v) {
        writer.putDouble(entry >= 0 ? block.values.at(seam).at(v) : block.blockValues.at(v));
        if (ps.m_aShowErrors.at(v))
            writer.putDouble(block.errors.at(seam).at(v));
        if (ps.m_aShowSamples.at(v))
            writer.putLong(block.sampleCounts.at(seam).at(v));
    }
    for (std::size_t c = 0; c < static_cast<std::size_t>(composites.calculatedCount); ++c)
        writer.putDouble(entry >= 0 ? block.calcValues.at(seam).at(c) : block.blockCalcValues.at(c));
    const std::vector<BlockClassification>& classes = theClassificationSettings().selectedClasses;
    // The index may be -1 or lie beyond the classes now selected. The field is written either way,
    // so the row keeps its full number of columns.
    if (block.classIndex >= 0 && static_cast<std::size_t>(block.classIndex) < classes.size())
        writer.putString(classes[static_cast<std::size_t>(block.classIndex)].classLabel.c_str());
    else
        writer.putString("");
    writer.writeLine();
}

// Works on numbers and indices that start at 1 and needs no model. With 10 columns and 5 rows, 74
// gives column 4, row 3, bench 2, which undoes GetExportBlockNumber when the benches aren't
// reversed. The bench has no upper limit here, and the result is always true.
bool BlockNumberToIndices(std::int32_t columns, std::int32_t rows, std::int64_t number, std::int32_t& column,
                          std::int32_t& row, std::int32_t& bench)
{
    const std::int64_t perRow = std::max<std::int64_t>(1, columns);
    const std::int64_t perBench = perRow * std::max<std::int64_t>(1, rows);
    const std::int64_t r = (number - 1) % perBench;
    column = static_cast<std::int32_t>(r % perRow + 1);
    row = static_cast<std::int32_t>(r / perRow + 1);
    bench = static_cast<std::int32_t>((number - 1) / perBench + 1);
    return true;
}

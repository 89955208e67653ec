// SPDX-License-Identifier: GPL-3.0-or-later
// The block model's record of the project file: the column formats, the
// grid header, the field table, every stored block and the export settings.
#include "model/BlockModel.h"

#include "model/ArchiveArrays.h"
#include "model/BlockProgress.h"
#include "model/CalculatedField.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::int32_t kVersionExportSettings = 538;
constexpr std::int32_t kVersionExportOrder = 544;
constexpr std::int32_t kVersionSlices = 1075;
constexpr std::int32_t kVersionCoordinateFields = 1076;
constexpr std::int32_t kVersionClassified = 1081;
constexpr std::int32_t kVersionRotation = 1082;
constexpr std::int32_t kVersionFlatFiles = 1095;

// Block fields of the record before and after the coordinate entries.
constexpr std::size_t kEarlyBlockFields = 6;

void storeField(platform::CArchive& ar, const BlockFieldTable& table, std::size_t i)
{
    ar << table.starts.at(i) << table.widths.at(i) << table.decimals.at(i) << table.names.at(i);
}

void loadField(platform::CArchive& ar, BlockFieldTable& table, std::size_t i)
{
    ar >> table.starts.at(i) >> table.widths.at(i) >> table.decimals.at(i) >> table.names.at(i);
}

platform::CArchiveException damaged(const std::string& what)
{
    return platform::CArchiveException(platform::CArchiveException::badIndex, what);
}

} // namespace

int BlockModel::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring())
        Store(ar);
    else
        Load(ar);
    return 1;
}

void BlockModel::Store(platform::CArchive& ar)
{
    GeoGridValues& store = *blockStore;
    // The count written is the store's own, so that it always matches the
    // records that follow.
    const std::int32_t n = store.size();
    BlockProgress progress("Saving Blocks", n);

    exportFile->Serialize(ar);
    importFile->Serialize(ar);
    ar << gridDefined << displaySeam << blockSizeX << blockSizeY << blockSizeZ;
    ar << discretisationX << discretisationY << discretisationZ;
    ar << originX << originY << originZ << minExtentX << minExtentY << minExtentZ;
    ar << maxExtentX << maxExtentY << maxExtentZ;
    ar << minIndexX << minIndexY << minIndexZ << maxIndexX << maxIndexY << maxIndexZ;
    ar << visibleMinIndexX << minIndexX << visibleMinIndexY << minIndexY << visibleMinIndexZ << minIndexZ;
    ar << visibleMaxIndexX << maxIndexX << visibleMaxIndexY << maxIndexY << visibleMaxIndexZ << maxIndexZ;
    ar << gridBlockCount << seamEntryCount << reserved;

    const CompositeModel& composites = theCompositeModel();
    const auto loaded = static_cast<std::size_t>(composites.loadedCount);
    const auto calculated = static_cast<std::size_t>(composites.calculatedCount);
    for (std::size_t i = 0; i < kFixedValueFields + 3 * loaded; ++i)
        storeField(ar, valueFields, i);
    for (std::size_t i = 0; i < kEarlyBlockFields; ++i)
        storeField(ar, blockFields, i);
    for (std::size_t i = 0; i < calculated; ++i)
        storeField(ar, calculatedFields, i);

    ar << n;
    // The blocks and the rows after them.
    ar.Reserve(static_cast<std::size_t>(n) * Block::RecordBytes(static_cast<std::size_t>(seamEntryCount), loaded)
               + 4 * exportEnvelopes.size() + 1024);
    // The record carries what the store keeps; the derived fields keep the
    // values of a new block (no envelope, wholly between the topographies
    // and in every seam entry).
    Block block(composites.loadedCount, composites.calculatedCount, seamEntryCount);
    store.resetIterator();
    std::int32_t key = 0;
    std::int64_t written = 0;
    const GeoGridValues::RecordView* record = nullptr;
    while (written < n && store.getNext(&key, &record)) {
        ++written;
        if (progress.Due(written)) {
            progress.StepIt();
            progress.SetText(std::to_string(written) + " of " + std::to_string(n) + " Blocks Saved");
        }
        ReadRecord(*record, key, block);
        block.Serialize(ar);
    }
    if (written != n)
        throw platform::CArchiveException(platform::CArchiveException::genericException,
                                          "The blocks cannot be read back from their file: " + store.getError());

    StoreArray(ar, exportEnvelopes);
    ar << exportTopSurface << exportBottomSurface << exportOverburdenSurface << exportSeam << exportEmptyBlocks;
    ar << exportOrder;
    ar << exportBySlices << exportSliceKind << exportEastWestFrom << exportEastWestTo << exportNorthSouthFrom
       << exportNorthSouthTo << exportPlanFrom << exportPlanTo;
    for (std::size_t i = kEarlyBlockFields; i < kBlockFields; ++i)
        storeField(ar, blockFields, i);
    ar << classified;
    exportRotation.Serialize(ar);
}

void BlockModel::Load(platform::CArchive& ar)
{
    DropBlocksLeftToDraw();
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    BlockProgress progress("Loading Blocks", 0);
    progress.SetText("Initializing Block Grid");

    // Everything is read into a copy, which replaces the model only when the
    // record is complete.
    BlockModel read(*this);
    if (version >= kVersionFlatFiles) {
        read.exportFile->Serialize(ar);
        read.importFile->Serialize(ar);
    }
    ar >> read.gridDefined >> read.displaySeam >> read.blockSizeX >> read.blockSizeY >> read.blockSizeZ;
    ar >> read.discretisationX >> read.discretisationY >> read.discretisationZ;
    ar >> read.originX >> read.originY >> read.originZ >> read.minExtentX >> read.minExtentY >> read.minExtentZ;
    ar >> read.maxExtentX >> read.maxExtentY >> read.maxExtentZ;
    ar >> read.minIndexX >> read.minIndexY >> read.minIndexZ >> read.maxIndexX >> read.maxIndexY >> read.maxIndexZ;
    ar >> read.visibleMinIndexX >> read.minIndexX >> read.visibleMinIndexY >> read.minIndexY;
    ar >> read.visibleMinIndexZ >> read.minIndexZ >> read.visibleMaxIndexX >> read.maxIndexX;
    ar >> read.visibleMaxIndexY >> read.maxIndexY >> read.visibleMaxIndexZ >> read.maxIndexZ;
    ar >> read.gridBlockCount >> read.seamEntryCount >> read.reserved;
    // The grid takes the indices 1-based: each must leave room for one more.
    for (const std::int32_t index : {read.minIndexX, read.minIndexY, read.minIndexZ, read.maxIndexX, read.maxIndexY,
                                     read.maxIndexZ})
        if (index == std::numeric_limits<std::int32_t>::max())
            throw damaged("The block grid of the record is not valid: a block index of " + std::to_string(index));
    const GeoBlocksGrid grid = read.GetBlocksGrid();
    std::string reason;
    if (read.BlockCount() == 0 || !grid.isValid(&reason))
        throw damaged("The block grid of the record is not valid: " + reason);
    read.DeriveCounts();

    const CompositeModel& composites = theCompositeModel();
    const auto loaded = static_cast<std::size_t>(composites.loadedCount);
    const auto calculated = static_cast<std::size_t>(composites.calculatedCount);
    // Every seam entry holds at least one value pair in the store.
    if (read.seamEntryCount < 1 || !FitsBlockStore(read.seamEntryCount, std::max<std::size_t>(1, loaded)))
        throw damaged("The block record holds " + std::to_string(read.seamEntryCount) + " seam entries");
    read.valueFields.Resize(kFixedValueFields + 3 * loaded);
    for (std::size_t i = 0; i < read.valueFields.size(); ++i)
        loadField(ar, read.valueFields, i);
    for (std::size_t i = 0; i < kEarlyBlockFields; ++i)
        loadField(ar, read.blockFields, i);
    read.calculatedFields.Resize(calculated);
    for (std::size_t i = 0; i < calculated; ++i)
        loadField(ar, read.calculatedFields, i);

    const auto seams = static_cast<std::size_t>(read.seamEntryCount);
    const std::int32_t n = ReadStoredCount(ar, Block::RecordBytes(seams, loaded));
    // A block keeps a seam entry for every seam of the list read before it:
    // its seam fractions would run past fewer entries.
    const std::int32_t seamCount = theSeamSet().count;
    if (n > 0 && seamCount > read.seamEntryCount)
        throw damaged("The blocks keep " + std::to_string(read.seamEntryCount) +
                      (read.seamEntryCount == 1 ? " seam entry" : " seam entries") + ", fewer than the " +
                      std::to_string(seamCount) + " seams of the seam list");
    progress.SetItemCount(n);
    if (version < kVersionClassified)
        read.classified = 1;
    read.blockStore.reset(new GeoGridValues(grid));
    GeoGridValues& store = *read.blockStore;
    if (store.hasError())
        throw platform::CArchiveException(platform::CArchiveException::genericException, store.getError());
    store.clearBlocks();
    // The count was checked against the bytes left: the index takes every
    // block at once rather than growing by them.
    store.reserve(static_cast<std::size_t>(std::max(0, n)));
    // The store has just been emptied: the blocks are appended.
    Block block(composites.loadedCount, composites.calculatedCount, read.seamEntryCount);
    for (std::int32_t i = 0; i < n; ++i) {
        if (progress.Due(i)) {
            progress.StepIt();
            progress.SetText(std::to_string(n - i) + " Blocks Left to Retrieve");
        }
        block.Serialize(ar);
        // A block outside the grid has no number: it is left out.
        if (!read.InsideGrid(block.ix, block.iy, block.iz))
            continue;
        const std::int64_t number = read.GetBlockNumber(block.ix, block.iy, block.iz);
        if (!read.BuildRecord(read.m_record, number, block) || !store.setNext(read.m_record))
            throw platform::CArchiveException(platform::CArchiveException::genericException,
                                              "The blocks cannot be kept: " + store.getError());
    }

    if (version >= kVersionExportSettings) {
        LoadArray(ar, read.exportEnvelopes);
        ar >> read.exportTopSurface >> read.exportBottomSurface >> read.exportOverburdenSurface >> read.exportSeam
            >> read.exportEmptyBlocks;
    }
    if (version >= kVersionExportOrder)
        ar >> read.exportOrder;
    if (version >= kVersionSlices)
        ar >> read.exportBySlices >> read.exportSliceKind >> read.exportEastWestFrom >> read.exportEastWestTo
            >> read.exportNorthSouthFrom >> read.exportNorthSouthTo >> read.exportPlanFrom >> read.exportPlanTo;
    if (version >= kVersionCoordinateFields)
        for (std::size_t i = kEarlyBlockFields; i < kBlockFields; ++i)
            loadField(ar, read.blockFields, i);
    if (version >= kVersionClassified)
        ar >> read.classified;
    if (version >= kVersionRotation) {
        CParamsRotation rotation(read.exportRotation);
        rotation.Serialize(ar);
        read.exportRotation = rotation;
    }

    read.storedBlockCount = store.size();
    *this = std::move(read);
    AfterNewStore();
    // The blocks' envelopes are found over the new grid.
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.limitsValid = 0;
    envelopes.ComputeBenchEstimationLimits();
    DrawLoadedBlocks();
}

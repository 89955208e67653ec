// SPDX-License-Identifier: GPL-3.0-or-later
// Block processing: every stored block is derived again and the model is
// drawn anew, colour bin by colour bin.
#include "model/BlockModel.h"

#include "model/BlockProgress.h"
#include "model/CalculatedField.h"

#include "objects/EnvelopeSet.h"

#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "dialogs/CPersistentWaitCursor.h"

#include <string>

namespace {

std::string leftToProcess(std::int64_t n)
{
    return std::to_string(n) + " Blocks Left To Process In Model";
}

// Element 2 of a stored block's list is its class.
constexpr std::int32_t kClassElement = 2;

bool classCleared(const GeoGridValues& store)
{
    const GeoValue* value = store.getValueAt(kClassElement);
    return value && value->isLong() && value->longSlot() == -1;
}

} // namespace

bool BlockModel::Visible(const Block& block) const
{
    return block.status != 0 && block.ix >= visibleMinIndexX && block.ix <= visibleMaxIndexX
        && block.iy >= visibleMinIndexY && block.iy <= visibleMaxIndexY && block.iz >= visibleMinIndexZ
        && block.iz <= visibleMaxIndexZ;
}

void BlockModel::ResetStoredClasses()
{
    GeoGridValues& store = *blockStore;
    store.resetIterator();
    std::int32_t key = 0;
    while (store.getNextRW(&key)) {
        if (classCleared(store))
            continue;
        store.setValue(kClassElement, GeoValue(std::int32_t{-1}));
        store.putCurrentBlockRW();
    }
}

void BlockModel::ProcessBlocks()
{
    theEnvelopeSet().ComputeBenchEstimationLimits();
    CPersistentWaitCursor wait;
    const CProjectSettings& ps = theProjectSettings();
    if (!ps.m_bBlocksLoaded && !ps.m_bBlocksEstimated)
        return;

    RedrawRequests& redraw = GetRedrawRequests();
    redraw.FlushBlockBins();
    redraw.ApplyBinVisibility();

    const std::int64_t count = storedBlockCount;
    BlockProgress progress("Processing Blocks", count);
    progress.SetText(leftToProcess(count));

    const CompositeModel& composites = theCompositeModel();
    Block block(composites.loadedCount, composites.calculatedCount, seamEntryCount);
    GeoGridValues& store = *blockStore;
    store.resetIterator();
    std::int32_t key = 0;
    std::int64_t i = 0;
    const GeoGridValues::RecordView* record = nullptr;
    while (store.getNext(&key, &record)) {
        ReadRecord(*record, key, block);
        // An unclassified model holds no classes: they go from the store.
        if (classified == 0) {
            block.classIndex = -1;
            if (record->longAt(kClassElement, 0) != -1 && store.getBlock(key)) {
                store.setValue(kClassElement, GeoValue(std::int32_t{-1}));
                store.putCurrentBlockRW();
            }
        }
        EvaluateSeamCalculations(block);
        // A failing script function is reported for the first block only.
        reportScriptErrors = false;
        if (progress.Due(++i)) {
            progress.StepIt();
            progress.SetText(leftToProcess(count - i));
        }
        if (!Visible(block))
            continue;
        FindBlockEnvelope(block);
        ComputeSurfaceFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface, ps.m_nOverburdenSurface);
        DrawBlock(key, block);
    }
}

void BlockModel::ClearClassifications()
{
    classified = 0;
    ProcessBlocks();
    // Processing leaves the store alone while no blocks were loaded or
    // estimated; the classes go all the same.
    const CProjectSettings& ps = theProjectSettings();
    if (!ps.m_bBlocksLoaded && !ps.m_bBlocksEstimated)
        ResetStoredClasses();
}

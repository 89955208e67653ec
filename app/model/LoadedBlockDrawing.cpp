// SPDX-License-Identifier: GPL-3.0-or-later
// A loaded block model drawn into the scene. A large model is drawn the view
// first: the blocks the view shows, nearest the eye first, then the others,
// as many as the load has time for before the window opens and the rest a
// part at a time while the window runs. A block left to draw is read from
// the store when its turn comes, so that it shows the store as it is then.
#include "model/BlockModel.h"

#include "model/CalculatedField.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/ProjectLoadSteps.h"
#include "project/RedrawRequests.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A part drawn while the window runs: short enough to keep it answering.
constexpr double kDrawnAtATime = 0.03;
// Blocks drawn between looks at the clock.
constexpr std::size_t kClockStride = 256;

// Loads of more stored blocks than this leave some to the window, after
// drawing for so many seconds before the window opens.
std::size_t g_drawnAtOnce = 100'000;
double g_drawnWithTheLoad = 0.4;

} // namespace

void BlockModel::SetDrawnWithTheLoad(std::size_t blocks, double seconds)
{
    g_drawnAtOnce = blocks;
    g_drawnWithTheLoad = seconds;
}

int BlockModel::BlockBin(const Block& block)
{
    if (block.status == 0)
        return CColorTable::kUnbinned;
    // Loaded values, the display seam's errors and sample counts, the
    // calculated values, the class index.
    const auto seam = static_cast<std::size_t>(theBlockModel().displaySeam);
    static std::vector<float> colourValues; // the user-interface thread's only
    colourValues.assign(block.blockValues.begin(), block.blockValues.end());
    const std::vector<float>& errors = block.errors.at(seam);
    colourValues.insert(colourValues.end(), errors.begin(), errors.end());
    for (const std::int32_t n : block.sampleCounts.at(seam))
        colourValues.push_back(static_cast<float>(n));
    colourValues.insert(colourValues.end(), block.blockCalcValues.begin(), block.blockCalcValues.end());
    colourValues.push_back(static_cast<float>(block.classIndex));
    return theColorTable().GetBlockBin(colourValues);
}

void BlockModel::DrawBlock(std::int64_t number, const Block& block) const
{
    RedrawRequests& redraw = GetRedrawRequests();
    if (redraw.Segments().sceneInitialised == 0)
        return;
    redraw.InsertBlockItem(number, BlockBin(block), block.x, block.y, block.z);
}

bool BlockModel::PrepareStoredBlock(std::int32_t number, Block& block, int& bin)
{
    GeoGridValues& store = *blockStore;
    if (!store.getBlock(number))
        return false;
    ReadValueList(store, number, block);
    if (!Visible(block))
        return false;
    const CProjectSettings& ps = theProjectSettings();
    FindBlockEnvelope(block);
    EvaluateSeamCalculations(block);
    ComputeSurfaceFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface, ps.m_nOverburdenSurface);
    bin = BlockBin(block);
    return true;
}

void BlockModel::DropBlocksLeftToDraw()
{
    m_leftToDraw.clear();
    m_leftToDraw.shrink_to_fit();
    m_nextToDraw = 0;
}

bool BlockModel::DrawLeftBlocks(double seconds)
{
    if (!BlocksLeftToDraw())
        return false;
    const CompositeModel& composites = theCompositeModel();
    RedrawRequests& redraw = GetRedrawRequests();
    Block block(composites.loadedCount, composites.calculatedCount, seamEntryCount);
    // A part's blocks go into the scene a bin at a time, in their order.
    std::vector<std::pair<int, RedrawRequests::BlockAt>> part;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    do {
        const std::size_t to = std::min(m_leftToDraw.size(), m_nextToDraw + kClockStride);
        part.clear();
        for (; m_nextToDraw < to; ++m_nextToDraw) {
            const std::int32_t number = m_leftToDraw[m_nextToDraw];
            int bin = 0;
            if (PrepareStoredBlock(number, block, bin))
                part.push_back({bin, {number, block.x, block.y, block.z}});
        }
        std::stable_sort(part.begin(), part.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<RedrawRequests::BlockAt> ofBin;
        for (std::size_t i = 0; i < part.size();) {
            ofBin.clear();
            const int bin = part[i].first;
            for (; i < part.size() && part[i].first == bin; ++i)
                ofBin.push_back(part[i].second);
            redraw.InsertBlockItems(bin, ofBin.data(), ofBin.data() + ofBin.size());
        }
    } while (BlocksLeftToDraw() && Clock::now() < until);
    if (BlocksLeftToDraw())
        return true;
    DropBlocksLeftToDraw();
    return false;
}

void BlockModel::DrawLoadedBlocks()
{
    DropBlocksLeftToDraw();
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    RedrawRequests& redraw = GetRedrawRequests();
    const SceneSegments& view = redraw.Segments();
    GeoGridValues& store = *blockStore;
    Block block(composites.loadedCount, composites.calculatedCount, seamEntryCount);
    const bool large = static_cast<std::size_t>(std::max<std::int64_t>(storedBlockCount, 0)) > g_drawnAtOnce;
    if (view.sceneInitialised == 0 || !large) {
        store.resetIterator();
        std::int32_t key = 0;
        const GeoGridValues::RecordView* record = nullptr;
        while (store.getNext(&key, &record)) {
            ReadRecord(*record, key, block);
            if (!Visible(block))
                continue;
            FindBlockEnvelope(block);
            EvaluateSeamCalculations(block);
            // Without a scene nothing is drawn: the first block has told
            // what its scripts found, as drawing would have.
            if (view.sceneInitialised == 0)
                break;
            ComputeSurfaceFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface, ps.m_nOverburdenSurface);
            DrawBlock(key, block);
        }
        reportScriptErrors = false;
        return;
    }

    // The numbers of the visible part of the grid: those the view shows,
    // nearest the eye first, then the others in the grid's order. A grid
    // that holds far more places than blocks is walked through the store.
    const ViewVolume volume = redraw.CurrentViewVolume();
    const double margin =
        0.5 * std::sqrt(blockSizeX * blockSizeX + blockSizeY * blockSizeY + blockSizeZ * blockSizeZ);
    std::vector<std::pair<float, std::int32_t>> shown;
    std::vector<std::int32_t> others;
    const auto place = [&](std::int32_t number, std::int32_t ix, std::int32_t iy, std::int32_t iz) {
        double x = 0.0, y = 0.0, z = 0.0, depth = 0.0;
        GetBlockCoordinates(ix, iy, iz, x, y, z);
        if (volume.Shows(x, y, z, margin, depth))
            shown.emplace_back(static_cast<float>(depth), number);
        else
            others.push_back(number);
    };
    const std::int64_t places = std::int64_t{visibleMaxIndexX - visibleMinIndexX + 1}
        * (visibleMaxIndexY - visibleMinIndexY + 1) * (visibleMaxIndexZ - visibleMinIndexZ + 1);
    if (places <= 4 * std::max<std::int64_t>(storedBlockCount, 1)) {
        for (std::int32_t iz = visibleMinIndexZ; iz <= visibleMaxIndexZ; ++iz)
            for (std::int32_t iy = visibleMinIndexY; iy <= visibleMaxIndexY; ++iy)
                for (std::int32_t ix = visibleMinIndexX; ix <= visibleMaxIndexX; ++ix) {
                    const auto number = static_cast<std::int32_t>(GetBlockNumber(ix, iy, iz));
                    if (store.contains(number))
                        place(number, ix, iy, iz);
                }
    } else {
        store.resetIterator();
        std::int32_t key = 0;
        while (store.getNext(&key)) {
            std::int32_t ix = 0, iy = 0, iz = 0;
            BlockNumberToIndices(key, ix, iy, iz);
            if (ix >= visibleMinIndexX && ix <= visibleMaxIndexX && iy >= visibleMinIndexY && iy <= visibleMaxIndexY
                && iz >= visibleMinIndexZ && iz <= visibleMaxIndexZ)
                place(key, ix, iy, iz);
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_leftToDraw.reserve(shown.size() + others.size());
    for (const auto& [depth, number] : shown)
        m_leftToDraw.push_back(number);
    m_leftToDraw.insert(m_leftToDraw.end(), others.begin(), others.end());
    m_nextToDraw = 0;
    const bool more = DrawLeftBlocks(g_drawnWithTheLoad);
    // The first block drawn has told what its scripts found.
    reportScriptErrors = false;
    if (more)
        GetProjectLoadSteps().DrawWhileIdle([this] { return DrawLeftBlocks(kDrawnAtATime); });
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockClassificationRun.h"

#include "model/BlockClassification.h"
#include "model/BlockEstimation.h"
#include "model/BlockModel.h"
#include "model/FormatText.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"
#include "model/RowPipeline.h"
#include "model/RunProgress.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "shell/CProjectSettings.h"
#include "shell/UserBreak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

ClassificationRunStats g_lastRun;

constexpr double kSmall = 1e-6;


} // namespace

std::int32_t FindRuleEllipsoid(const BlockClassification& rule)
{
    const std::vector<Ellipsoid>& list = theEstimationSettings().m_ellipsoids;
    for (std::size_t e = 0; e < list.size(); ++e)
        if (list[e].name == rule.ellipsoidName)
            return static_cast<std::int32_t>(e);
    return -1;
}

ClassificationCount::ClassificationCount()
    : m_composites(theCompositeModel(), theCompositeModel().classificationFilter,
                   theCompositeModel().classificationTagCounts, theClassificationSettings().betweenSurfacesOnly == 1)
{
    for (const ::Ellipsoid& e : theEstimationSettings().m_ellipsoids)
        m_ellipsoids.emplace_back(e, e.rotated != 0);
}

std::int32_t ClassificationCount::Count(std::size_t ellipsoid, std::int32_t maxSameName, std::int32_t first,
                                        std::int32_t last, const double centre[3], Scratch& scratch) const
{
    m_composites.RowCandidates(first, last, centre[1], m_ellipsoids.at(ellipsoid).ReachY(), scratch.candidates);
    return CountCandidates(ellipsoid, maxSameName, scratch.candidates, centre, scratch);
}

std::int32_t ClassificationCount::CountCandidates(std::size_t ellipsoid, std::int32_t maxSameName,
                                                  const SearchComposites::Candidates& candidates,
                                                  const double centre[3], Scratch& scratch) const
{
    const SearchEllipsoid& e = m_ellipsoids.at(ellipsoid);
    const double reachX = e.ReachX();
    const bool limited = maxSameName >= 1;
    if (limited && scratch.perName.size() < static_cast<std::size_t>(m_composites.NameCount()))
        scratch.perName.assign(static_cast<std::size_t>(m_composites.NameCount()), 0);
    std::int32_t count = 0;
    for (std::size_t k = 0; k < candidates.index.size(); ++k) {
        double dx = candidates.x[k] - centre[0];
        if (std::fabs(dx) > reachX)
            continue;
        double dy = candidates.y[k] - centre[1];
        double dz = candidates.z[k] - centre[2];
        // On the surface is inside.
        if (e.Distance2(dx, dy, dz) > e.maxDistance2)
            continue;
        if (!limited) {
            ++count;
            continue;
        }
        const auto name = static_cast<std::size_t>(m_composites.nameId[static_cast<std::size_t>(candidates.index[k])]);
        std::int32_t& seen = scratch.perName[name];
        if (seen >= maxSameName)
            continue;
        if (seen == 0)
            scratch.touched.push_back(static_cast<std::int32_t>(name));
        ++seen;
        ++count;
    }
    for (const std::int32_t name : scratch.touched)
        scratch.perName[static_cast<std::size_t>(name)] = 0;
    scratch.touched.clear();
    return count;
}

std::int32_t CountSamplesInEllipsoid(std::int32_t ellipsoidIndex, std::int32_t maxSameName, std::int32_t first,
                                     std::int32_t last, double x, double y, double z, std::int32_t& count)
{
    const ClassificationCount counting;
    ClassificationCount::Scratch scratch;
    const double centre[3] = {x, y, z};
    count = counting.Count(static_cast<std::size_t>(ellipsoidIndex), maxSameName, first, last, centre, scratch);
    return count;
}

namespace {

// One row of blocks between its reading and its commit.
struct ClassRow {
    std::int32_t bench = 0, row = 0;
    std::size_t count = 0;
    std::int64_t visited = 0;
    std::vector<Block> blocks;
    std::vector<std::int64_t> numbers;
    std::vector<std::uint8_t> repeat;
    std::vector<std::int32_t> classes;
};

class ClassificationRun {
public:
    int Run();

private:
    void SetUp();
    bool ReadAndCheck(std::int64_t number, Block& block);
    void ReadRow(ClassRow& slot, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges, bool repeats);
    void RowCandidates(const ClassRow& slot, ClassificationCount::Scratch& scratch) const;
    std::int32_t Classify(const Block& block, ClassificationCount::Scratch& scratch) const;
    void ComputeRow(ClassRow& slot, ClassificationCount::Scratch& scratch) const;
    void CommitRow(ClassRow& slot);
    void Store(Block& block, std::int64_t number, std::int32_t classIndex);
    void Walk(RunProgress& progress, bool stepPerBench, const std::function<std::string(std::int32_t, std::int32_t)>& text,
              const BlockRuns* runs);

    BlockModel& m_blocks = theBlockModel();
    BlockClassificationSettings& m_settings = theClassificationSettings();
    RowExtents m_ext;
    bool m_seamFractions = true;
    std::vector<std::int32_t> m_seams; // the seams a block must be in; empty: any
    std::vector<std::int32_t> m_ruleEllipsoid; // -1: the rule gives no class
    double m_reachY = 0.0;
    std::optional<ClassificationCount> m_count;
    std::unique_ptr<RowPipeline> m_pipeline;
    std::vector<ClassRow> m_slots;
    std::vector<ClassificationCount::Scratch> m_scratch;
    ClassificationCount::Scratch m_inlineScratch;
    Block m_prototype;
    Block m_inlineBlock;
    std::vector<std::int64_t> m_columnRow;
    std::int64_t m_rowSerial = 0;
    ClassificationRunStats m_stats;
};

void ClassificationRun::SetUp()
{
    const CompositeModel& model = theCompositeModel();
    m_prototype = Block(model.loadedCount, model.calculatedCount, m_blocks.seamEntryCount);
    m_inlineBlock = m_prototype;
    // A rule whose ellipsoid is gone keeps its index and gives no class.
    m_ruleEllipsoid.clear();
    for (BlockClassification& rule : m_settings.selectedClasses) {
        const std::int32_t e = FindRuleEllipsoid(rule);
        if (e >= 0)
            rule.ellipsoidIndex = e;
        m_ruleEllipsoid.push_back(e);
    }
    g_bUserBreak = 0;
    PrepareClassificationSearch();

    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.ComputeBenchEstimationLimits();
    CompositeModel& composites = theCompositeModel();
    composites.TagCompositesByEnvelope();
    composites.TagCompositesBySeam();
    m_blocks.classified = 0;

    SurfaceSet& surfaces = theSurfaceSet();
    for (std::int32_t s = 0; s < surfaces.count; ++s)
        if (s == m_settings.topSurface || s == m_settings.bottomSurface || s == m_settings.overburdenSurface)
            surfaces.ActivateSurface(s, true);
    composites.TagCompositesBetweenSurfaces(m_settings.topSurface, m_settings.bottomSurface);

    envelopes.classificationEntries.clear();
    CompositeFilter& filter = composites.classificationFilter;
    filter.envelopeTags.clear();
    for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e) {
        if (envelopes.envelopes[e].classificationSelected == 1)
            envelopes.classificationEntries.push_back(static_cast<std::int32_t>(e));
        if (envelopes.envelopes[e].classificationTagSelected == 1)
            filter.envelopeTags.push_back(static_cast<std::int32_t>(e));
    }
    if (envelopes.classifyOutside == 1)
        envelopes.classificationEntries.push_back(-1);
    if (envelopes.classificationOutsideTagSelected == 1)
        filter.envelopeTags.push_back(-1);
    SeamSet& seams = theSeamSet();
    seams.classificationSeams.clear();
    filter.seamTags.clear();
    for (std::size_t s = 0; s < seams.seams.size() && static_cast<std::int32_t>(s) < seams.count; ++s) {
        if (seams.seams[s].classify == 1)
            seams.classificationSeams.push_back(static_cast<std::int32_t>(s));
        if (seams.seams[s].classifyMark == 1)
            filter.seamTags.push_back(static_cast<std::int32_t>(s));
    }
    if (seams.classificationOutsideTagSelected == 1)
        filter.seamTags.push_back(0);
    m_seamFractions = seams.classifyEntireModel != 1;
    if (m_seamFractions)
        m_seams = seams.classificationSeams;

    m_count.emplace();
    m_reachY = 0.0;
    for (const std::int32_t e : m_ruleEllipsoid)
        if (e >= 0)
            m_reachY = std::max(m_reachY, m_count->Ellipsoid(static_cast<std::size_t>(e)).ReachY());
    m_ext = {m_settings.startIx, m_settings.endIx, m_settings.startIy,
             m_settings.endIy,   m_settings.startIz, m_settings.endIz};
    // Blocks outside the grid are neither stored nor have a window.
    m_ext.firstX = std::max(m_ext.firstX, m_blocks.minIndexX);
    m_ext.lastX = std::min(m_ext.lastX, m_blocks.maxIndexX);
    m_ext.firstY = std::max(m_ext.firstY, m_blocks.minIndexY);
    m_ext.lastY = std::min(m_ext.lastY, m_blocks.maxIndexY);
    m_ext.firstZ = std::max(m_ext.firstZ, m_blocks.minIndexZ);
    m_ext.lastZ = std::min(m_ext.lastZ, m_blocks.maxIndexZ);
}

bool ClassificationRun::ReadAndCheck(std::int64_t number, Block& block)
{
    if (!m_blocks.GetBlock(number, block, false, true, true, m_seamFractions, 0))
        return false;
    // The part of the block between the classification's own surfaces.
    block.fracBetweenTopos = m_blocks.FractionBetweenSurfaces(block, m_settings.topSurface, m_settings.bottomSurface,
                                                              false);
    if (!(block.fracBetweenTopos > 0.0f))
        return false;
    if (m_seams.empty())
        return true;
    for (const std::int32_t s : m_seams)
        if (block.seamFraction.at(static_cast<std::size_t>(s)) > kSmall)
            return true;
    return false;
}

void ClassificationRun::ReadRow(ClassRow& slot, const std::vector<std::pair<std::int32_t, std::int32_t>>& ranges,
                                bool repeats)
{
    slot.count = 0;
    slot.visited = 0;
    ++m_rowSerial;
    for (const auto& [from, to] : ranges) {
        for (std::int32_t ix = std::max(from, m_ext.firstX); ix <= std::min(to, m_ext.lastX); ++ix) {
            ++slot.visited;
            const std::int64_t number = m_blocks.GetBlockNumber(ix, slot.row, slot.bench);
            const std::size_t k = slot.count;
            if (slot.blocks.size() <= k) {
                slot.blocks.push_back(m_prototype);
                slot.numbers.push_back(0);
                slot.repeat.push_back(0);
            }
            bool again = false;
            if (repeats) {
                std::int64_t& seen = m_columnRow.at(static_cast<std::size_t>(ix - m_blocks.minIndexX));
                again = seen == m_rowSerial;
                seen = m_rowSerial;
            }
            if (!again && !ReadAndCheck(number, slot.blocks[k]))
                continue;
            slot.numbers[k] = number;
            slot.repeat[k] = again ? 1 : 0;
            ++slot.count;
        }
    }
}

void ClassificationRun::RowCandidates(const ClassRow& slot, ClassificationCount::Scratch& scratch) const
{
    const CompositeModel& model = theCompositeModel();
    const auto b = static_cast<std::size_t>(slot.bench - m_blocks.minIndexZ);
    const double rowY = slot.row * m_blocks.blockSizeY + m_blocks.originY;
    m_count->Composites().RowCandidates(model.windowFirst.at(b), model.windowLast.at(b), rowY, m_reachY,
                                        scratch.candidates);
}

std::int32_t ClassificationRun::Classify(const Block& block, ClassificationCount::Scratch& scratch) const
{
    const double centre[3] = {block.x, block.y, block.z};
    const std::vector<BlockClassification>& rules = m_settings.selectedClasses;
    for (std::size_t k = 0; k < rules.size(); ++k) {
        if (m_ruleEllipsoid[k] < 0)
            continue;
        const BlockClassification& rule = rules[k];
        // Every count holds at least no sample.
        if (rule.minSamples <= 0
            || m_count->CountCandidates(static_cast<std::size_t>(m_ruleEllipsoid[k]), rule.maxSameName,
                                        scratch.candidates, centre, scratch)
                   >= rule.minSamples)
            return static_cast<std::int32_t>(k);
    }
    return -1;
}

void ClassificationRun::ComputeRow(ClassRow& slot, ClassificationCount::Scratch& scratch) const
{
    if (slot.count == 0)
        return;
    RowCandidates(slot, scratch);
    slot.classes.resize(slot.count);
    for (std::size_t k = 0; k < slot.count; ++k)
        if (!slot.repeat[k])
            slot.classes[k] = Classify(slot.blocks[k], scratch);
}

void ClassificationRun::Store(Block& block, std::int64_t number, std::int32_t classIndex)
{
    block.classIndex = classIndex;
    if (m_blocks.PutBlock(number, block)) {
        ++m_stats.stored;
        if (classIndex >= 0)
            ++m_stats.classified;
    }
}

void ClassificationRun::CommitRow(ClassRow& slot)
{
    for (std::size_t k = 0; k < slot.count; ++k) {
        if (!slot.repeat[k]) {
            Store(slot.blocks[k], slot.numbers[k], slot.classes[k]);
            continue;
        }
        // Met again in its row: read now that the first visit is stored.
        if (!ReadAndCheck(slot.numbers[k], m_inlineBlock))
            continue;
        RowCandidates(slot, m_inlineScratch);
        Store(m_inlineBlock, slot.numbers[k], Classify(m_inlineBlock, m_inlineScratch));
    }
    ++m_stats.rows;
    m_stats.visited += slot.visited;
}

void ClassificationRun::Walk(RunProgress& progress, bool stepPerBench,
                             const std::function<std::string(std::int32_t, std::int32_t)>& text, const BlockRuns* runs)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    const auto read = [&](int slot, std::int32_t bench, std::int32_t row) {
        ClassRow& s = m_slots[static_cast<std::size_t>(slot)];
        s.bench = bench;
        s.row = row;
        ranges.clear();
        if (!runs) {
            ranges.emplace_back(m_ext.firstX, m_ext.lastX);
        } else {
            const std::int64_t bi = std::int64_t{bench} - m_blocks.minIndexZ;
            const std::int64_t ri = std::int64_t{row} - m_blocks.minIndexY;
            if (bi >= 0 && static_cast<std::size_t>(bi) < runs->size()) {
                const auto& rows = (*runs)[static_cast<std::size_t>(bi)];
                if (ri >= 0 && static_cast<std::size_t>(ri) < rows.size()) {
                    const std::vector<std::int32_t>& pairs = rows[static_cast<std::size_t>(ri)];
                    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
                        ranges.emplace_back(pairs[k], pairs[k + 1]);
                }
            }
        }
        ReadRow(s, ranges, runs != nullptr);
    };
    const auto compute = [this](int slot, int thread) {
        ComputeRow(m_slots[static_cast<std::size_t>(slot)], m_scratch[static_cast<std::size_t>(thread)]);
    };
    const auto commit = [this](int slot) { CommitRow(m_slots[static_cast<std::size_t>(slot)]); };
    if (!WalkBlockRows(*m_pipeline, progress, m_ext, stepPerBench, text, read, compute, commit))
        m_stats.stopped = true;
}

int ClassificationRun::Run()
{
    {
        RunProgressScope progress("Classifying Blocks");
        SetUp();
        m_pipeline = std::make_unique<RowPipeline>();
        m_slots.assign(static_cast<std::size_t>(m_pipeline->Slots()), ClassRow());
        m_scratch.assign(static_cast<std::size_t>(m_pipeline->Threads()), ClassificationCount::Scratch());
        m_columnRow.assign(static_cast<std::size_t>(std::max(1, m_blocks.columnCount)), 0);

        const EnvelopeSet& envelopes = theEnvelopeSet();
        const std::vector<std::int32_t>& entries = envelopes.classificationEntries;
        if (!entries.empty()) {
            progress->SetRange(static_cast<int>(entries.size()));
            const auto total = static_cast<int>(entries.size());
            for (std::size_t n = 0; n < entries.size() && !g_bUserBreak; ++n) {
                const std::int32_t e = entries[n];
                // The last entry, -1, is a pass over the blocks outside all envelopes.
                const BlockRuns& runs =
                    e < 0 ? envelopes.outsideRuns : envelopes.envelopes.at(static_cast<std::size_t>(e)).Runs();
                const std::string name = e < 0 ? std::string() : envelopes.envelopes[static_cast<std::size_t>(e)].name;
                const int number = static_cast<int>(n) + 1;
                const std::int32_t lowest = m_blocks.minIndexZ;
                Walk(progress.get(), false,
                     [&](std::int32_t bench, std::int32_t) {
                         if (e < 0)
                             return FormatText("Classifying Blocks Outside Envelopes (%d of %d) - Bench #%d", number, total,
                                           bench - lowest + 1);
                         return FormatText("Classifying Envelope %s (%d of %d) - Bench #%d", name.c_str(), number, total,
                                       bench - lowest + 1);
                     },
                     &runs);
                progress->StepIt();
            }
        } else {
            progress->SetRange(std::max(0, m_settings.endIz - m_settings.startIz + 1));
            Walk(progress.get(), true,
                 [](std::int32_t bench, std::int32_t row) {
                     return FormatText("Classifying Blocks - Bench #%d  Row #%d", bench + 1, row + 1);
                 },
                 nullptr);
        }
        m_stats.stopped = m_stats.stopped || g_bUserBreak != 0;
        // Set also when stopped: the stored classes are the model's.
        m_blocks.classified = 1;
    }
    g_lastRun = m_stats;
    return 1;
}

} // namespace

int ClassifyBlocks()
{
    return ClassificationRun().Run();
}

const ClassificationRunStats& LastClassificationRun()
{
    return g_lastRun;
}

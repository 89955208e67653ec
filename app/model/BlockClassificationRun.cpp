// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockClassificationRun.h"

#include "model/BlockClassification.h"
#include "model/BlockEstimation.h"
#include "model/BlockModel.h"
#include "model/FormatText.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"
#include "model/BlockRowWalk.h"
#include "model/RunProgress.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "project/UserBreak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Replaced whole from a run's own m_stats, once on refusal and once at the end. While a run is
// under way it therefore still describes the run before, and until the first run it holds the
// zeros of a default object.
ClassificationRunStats g_lastRun;

// The share of a block that must lie in a chosen seam before ReadAndCheck takes the block as
// inside it. It keeps a rounding residue close to zero from counting as a real share.
constexpr double kSmall = 1e-6;

// The selected rules that name no ellipsoid of the list, told by name; empty
// when every rule has its ellipsoid.
std::string rulesWithoutEllipsoid(const std::vector<BlockClassification>& rules)
{
    std::string lines;
    int count = 0;
    for (const BlockClassification& rule : rules) {
        // The same lookup that SetUp uses, so a rule that passes here also gets an index there.
        if (FindRuleEllipsoid(rule) >= 0)
            continue;
        ++count;
        // Each line begins with its own newline, so the headline, whose wording depends on the
        // final count, can be put in front afterwards.
        lines += FormatText("\nRule \"%s\" (class \"%s\"): ", rule.name.c_str(), rule.classLabel.c_str())
                 + (rule.ellipsoidName.empty() ? std::string("its ellipsoid was removed.")
                                               : FormatText("\"%s\" is not a search ellipsoid of the project.",
                                                            rule.ellipsoidName.c_str()));
    }
    if (count == 0)
        return {};
    return (count == 1 ? std::string("No block was classified: a selected class rule has no search ellipsoid.")
                       : FormatText("No block was classified: %d selected class rules have no search ellipsoid.",
                                    count))
           + lines
           + "\nChoose an ellipsoid for each on the \"Define Classes\" page of \"Classification Setup\", or "
             "take the rule out of the selected classes.";
}

} // namespace

// Compares the names exactly, so case and blanks matter, and the first of several equal names
// wins. The result is a position in m_ellipsoids and goes stale when that list changes, which is
// why each run looks it up again.
std::int32_t FindRuleEllipsoid(const BlockClassification& rule)
{
    const std::vector<Ellipsoid>& list = theEstimationSettings().m_ellipsoids;
    for (std::size_t e = 0; e < list.size(); ++e)
        if (list[e].name == rule.ellipsoidName)
            return static_cast<std::int32_t>(e);
    return -1;
}

// Reads the filter, the tag counts and the switch from the process-wide objects at the moment of
// construction. Tagging the composites, filling the filter and preparing the ellipsoids must be
// finished before one is made, as SetUp does.
ClassificationCount::ClassificationCount()
    : m_composites(theCompositeModel(), theCompositeModel().classificationFilter,
                   theCompositeModel().classificationTagCounts, theClassificationSettings().betweenSurfacesOnly == 1)
{
    // Built in list order, so an index from FindRuleEllipsoid addresses the same ellipsoid here.
    for (const ::Ellipsoid& e : theEstimationSettings().m_ellipsoids)
        m_ellipsoids.emplace_back(e, e.rotated != 0);
}

// For a single centre: gathers candidates with this ellipsoid's own Y reach, then counts them. The
// run skips this step and shares one gathering among all rules and blocks of a row.
// CountCandidates changes just the tallies in scratch, so handing it scratch.candidates along with
// scratch is sound.
std::int32_t ClassificationCount::Count(std::size_t ellipsoid, std::int32_t maxSameName, std::int32_t first,
                                        std::int32_t last, const double centre[3], Scratch& scratch) const
{
    m_composites.RowCandidates(first, last, centre[1], m_ellipsoids.at(ellipsoid).ReachY(), scratch.candidates);
    return CountCandidates(ellipsoid, maxSameName, scratch.candidates, centre, scratch);
}

// Without a limit each hit counts. With one, hits are tallied per name id and those past the limit
// are ignored: with maxSameName 2, hits of holes A, A, A, B give 3. On entry the tallies in
// scratch must be zero and touched empty, and the function leaves them so. An ellipsoid index past
// the list throws from at().
std::int32_t ClassificationCount::CountCandidates(std::size_t ellipsoid, std::int32_t maxSameName,
                                                  const SearchComposites::Candidates& candidates,
                                                  const double centre[3], Scratch& scratch) const
{
    const bool limited = maxSameName >= 1;
    // Allocates only when the names outgrow the buffer. Otherwise the zeros left by the previous
    // call are reused, so a Scratch kept from block to block costs no refill.
    if (limited && scratch.perName.size() < static_cast<std::size_t>(m_composites.NameCount()))
        scratch.perName.assign(static_cast<std::size_t>(m_composites.NameCount()), 0);
    std::int32_t count = 0;
    ForEachInside(m_ellipsoids.at(ellipsoid), candidates, centre, [&](std::size_t k, double, double, double, double) {
        if (!limited) {
            ++count;
            return;
        }
        const auto name = static_cast<std::size_t>(m_composites.nameId[static_cast<std::size_t>(candidates.index[k])]);
        std::int32_t& seen = scratch.perName[name];
        if (seen >= maxSameName)
            return;
        // A name is noted at its first hit alone, so touched holds no duplicates and the reset
        // below costs the names met, not all names of the model.
        if (seen == 0)
            scratch.touched.push_back(static_cast<std::int32_t>(name));
        ++seen;
        ++count;
    });
    // Without this reset the next block would start from these tallies and reach the limit too
    // early.
    for (const std::int32_t name : scratch.touched)
        scratch.perName[static_cast<std::size_t>(name)] = 0;
    scratch.touched.clear();
    return count;
}

// Builds a complete ClassificationCount per call, so it follows the current filter and ellipsoids
// but is costly in a loop over blocks. The index must be valid: -1 turns into a huge size_t and
// at() throws.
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
struct ClassRow : BlockRowSlot {
    // Parallel to the slot's blocks and numbers. ComputeRow leaves the entries of repeated blocks
    // unset, so check repeat before reading one.
    std::vector<std::int32_t> classes;
};

// Serves one run: the counts, the met blocks and m_seams are expected to start empty. A row passes
// through ReadAndCheck, ComputeRow and CommitRow. The compute step is const and gets its working
// memory from outside, so changes to the model and the counts stay in the reading and committing
// steps.
class ClassificationRun {
public:
    int Run();

private:
    void SetUp();
    bool ReadAndCheck(std::int64_t number, Block& block);
    // Whether the block of that number is met for the first time in this
    // run; notes it.
    bool FirstMeeting(std::int64_t number);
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
    // Optional because it can be built only after SetUp has tagged the composites and filled the
    // filter.
    std::optional<ClassificationCount> m_count;
    std::unique_ptr<BlockRowWalk<ClassRow, ClassificationCount::Scratch>> m_walk;
    Block m_prototype;
    Block m_inlineBlock;
    ClassificationRunStats m_stats;
    // The blocks of the extents met so far: a block in several envelopes is
    // counted once.
    std::vector<bool> m_met;
};

// The order matters. The rules and the search are prepared first, then the composites are tagged
// and the filter lists filled, then m_count is built from them. Last come the extents, clamped
// before m_met is sized by them.
void ClassificationRun::SetUp()
{
    const CompositeModel& model = theCompositeModel();
    m_prototype = Block(model.loadedCount, model.calculatedCount, m_blocks.seamEntryCount);
    m_inlineBlock = m_prototype;
    // Every rule has its ellipsoid: the run refuses to start otherwise.
    m_ruleEllipsoid.clear();
    for (BlockClassification& rule : m_settings.selectedClasses) {
        // The index is written to the shared settings and also to m_ruleEllipsoid, which stays
        // parallel to selectedClasses and is what Classify reads.
        rule.ellipsoidIndex = FindRuleEllipsoid(rule);
        m_ruleEllipsoid.push_back(rule.ellipsoidIndex);
    }
    // A break left over from an earlier run would end the envelope loop before its first pass.
    g_bUserBreak = 0;
    PrepareClassificationSearch();

    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.ComputeBenchEstimationLimits();
    CompositeModel& composites = theCompositeModel();
    composites.TagCompositesByEnvelope();
    composites.TagCompositesBySeam();
    m_blocks.classified = 0;

    SurfaceSet& surfaces = theSurfaceSet();
    // The chosen surfaces are activated before the composites are tagged between them. A choice of
    // -1 matches no s, as s starts at 0.
    for (std::int32_t s = 0; s < surfaces.count; ++s)
        if (s == m_settings.topSurface || s == m_settings.bottomSurface || s == m_settings.overburdenSurface)
            surfaces.ActivateSurface(s, true);
    composites.TagCompositesBetweenSurfaces(m_settings.topSurface, m_settings.bottomSurface);

    envelopes.classificationEntries.clear();
    CompositeFilter& filter = composites.classificationFilter;
    filter.envelopeTags.clear();
    for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e) {
        // Two separate choices: classificationSelected says whose blocks are walked,
        // classificationTagSelected which envelope tags go into the composite filter.
        if (envelopes.envelopes[e].classificationSelected == 1)
            envelopes.classificationEntries.push_back(static_cast<std::int32_t>(e));
        if (envelopes.envelopes[e].classificationTagSelected == 1)
            filter.envelopeTags.push_back(static_cast<std::int32_t>(e));
    }
    // With no envelope selected this still makes the list non-empty, so the run visits just the
    // blocks outside the envelopes instead of the whole extents.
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
    // For seams the outside tag is 0, where for envelopes it is -1.
    if (seams.classificationOutsideTagSelected == 1)
        filter.seamTags.push_back(0);
    // When the entire model is classified, m_seams stays empty and ReadAndCheck asks for no seam.
    m_seamFractions = seams.classifyEntireModel != 1;
    if (m_seamFractions)
        m_seams = seams.classificationSeams;

    m_count.emplace();
    m_reachY = 0.0;
    // The widest Y reach of the rules, so that candidates gathered once per row serve each of
    // them. What a smaller ellipsoid does not hold is dropped when its samples are counted.
    for (const std::int32_t e : m_ruleEllipsoid)
        if (e >= 0)
            m_reachY = std::max(m_reachY, m_count->Ellipsoid(static_cast<std::size_t>(e)).ReachY());
    m_ext = {m_settings.startIx, m_settings.endIx, m_settings.startIy,
             m_settings.endIy,   m_settings.startIz, m_settings.endIz};
    ClampToModel(m_ext);
    // Both ends are included: 3 to 7 gives 5. Reversed ends such as 7 to 3 give -3, raised to 0,
    // so m_met is then empty.
    const auto span = [](std::int32_t first, std::int32_t last) {
        return static_cast<std::size_t>(std::max(0, last - first + 1));
    };
    m_met.assign(span(m_ext.firstX, m_ext.lastX) * span(m_ext.firstY, m_ext.lastY) * span(m_ext.firstZ, m_ext.lastZ),
                 false);
}

// ReadAndCheck and Store share these marks, so a block adds to one of the four block counts at
// most once in a run. A block beyond the extents has no place in m_met and is reported as new each
// time.
bool ClassificationRun::FirstMeeting(std::int64_t number)
{
    std::int32_t ix = 0, iy = 0, iz = 0;
    m_blocks.BlockNumberToIndices(number, ix, iy, iz);
    if (ix < m_ext.firstX || ix > m_ext.lastX || iy < m_ext.firstY || iy > m_ext.lastY || iz < m_ext.firstZ
        || iz > m_ext.lastZ)
        return true;
    const auto columns = static_cast<std::size_t>(m_ext.lastX - m_ext.firstX + 1);
    const auto rows = static_cast<std::size_t>(m_ext.lastY - m_ext.firstY + 1);
    // Bench by bench, row by row, then by column. With 20 rows of 10 columns, the offsets bench 2,
    // row 3, column 4 give (2 * 20 + 3) * 10 + 4 = 434.
    const std::size_t at =
        (static_cast<std::size_t>(iz - m_ext.firstZ) * rows + static_cast<std::size_t>(iy - m_ext.firstY)) * columns
        + static_cast<std::size_t>(ix - m_ext.firstX);
    if (m_met[at])
        return false;
    m_met[at] = true;
    return true;
}

// True means the block is to be classified and stored. False leaves it as it is, either because it
// could not be read or because it lies outside the surfaces or the chosen seams. CommitRow calls
// it again for repeated blocks.
bool ClassificationRun::ReadAndCheck(std::int64_t number, Block& block)
{
    if (!m_blocks.GetBlock(number, block, false, true, true, false, 0))
        return false;
    // The part of the block between the classification's own surfaces, and
    // the seams' parts of it.
    block.fracBetweenTopos = m_blocks.FractionBetweenSurfaces(block, m_settings.topSurface, m_settings.bottomSurface,
                                                              false);
    if (m_seamFractions)
        m_blocks.ComputeSeamFractions(block, m_settings.topSurface, m_settings.bottomSurface);
    bool inside = block.fracBetweenTopos > 0.0f;
    // One chosen seam is enough: shares of 0 in the first and 0.3 in the second let the block in.
    if (inside && !m_seams.empty()) {
        inside = false;
        for (const std::int32_t s : m_seams)
            inside = inside || block.seamFraction.at(static_cast<std::size_t>(s)) > kSmall;
    }
    // A stored block outside the surfaces or seams keeps its class, told.
    if (!inside && FirstMeeting(number))
        ++(block.classIndex >= 0 ? m_stats.outsideKept : m_stats.outsideWithout);
    return inside;
}

// The windows are indexed from the lowest bench: with minIndexZ 5, bench 7 uses entry 2. The
// result replaces what the scratch held and is good for this bench and row alone.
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
    // Once per row, since its blocks share bench and Y.
    RowCandidates(slot, scratch);
    slot.classes.resize(slot.count);
    for (std::size_t k = 0; k < slot.count; ++k)
        if (!slot.repeat[k])
            slot.classes[k] = Classify(slot.blocks[k], scratch);
}

void ClassificationRun::Store(Block& block, std::int64_t number, std::int32_t classIndex)
{
    block.classIndex = classIndex;
    // The block is marked as met only after it was written, so a failed write adds to no count. A
    // block found in three envelopes is written three times and counted once; a class of -1 counts
    // as stored but not as classified.
    if (m_blocks.PutBlock(number, block) && FirstMeeting(number)) {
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
        // The candidates of ComputeRow went into that step's scratch, so they are gathered anew
        // here.
        ClassificationCount::Scratch& scratch = m_walk->ReaderScratch();
        RowCandidates(slot, scratch);
        Store(m_inlineBlock, slot.numbers[k], Classify(m_inlineBlock, scratch));
    }
    ++m_stats.rows;
    m_stats.visited += slot.visited;
}

void ClassificationRun::Walk(RunProgress& progress, bool stepPerBench,
                             const std::function<std::string(std::int32_t, std::int32_t)>& text, const BlockRuns* runs)
{
    const bool walked = m_walk->Walk(
        progress, m_ext, stepPerBench, text,
        [&](std::int32_t bench, std::int32_t row, ColumnRanges& ranges) {
            // Without runs the whole width of the extents is one range; with them just the columns
            // the envelope covers in this row.
            if (runs)
                AppendBlockRuns(*runs, bench, row, ranges);
            else
                ranges.emplace_back(m_ext.firstX, m_ext.lastX);
        },
        [&](ClassRow& slot, const ColumnRanges& ranges) {
            m_walk->ReadColumns(slot, ranges, m_ext, runs != nullptr, m_prototype,
                                [this](std::int64_t number, Block& block) { return ReadAndCheck(number, block); });
        },
        [this](ClassRow& slot, ClassificationCount::Scratch& scratch) { ComputeRow(slot, scratch); },
        [this](ClassRow& slot) { CommitRow(slot); });
    // The flag is set and not cleared, so a later pass cannot hide an earlier stop.
    if (!walked)
        m_stats.stopped = true;
}

// The refusal comes before SetUp, because SetUp already changes tags, filter lists and the
// classified flag. A run the user stopped still returns 1; the difference shows in the stats.
int ClassificationRun::Run()
{
    m_stats.refusal = rulesWithoutEllipsoid(m_settings.selectedClasses);
    if (!m_stats.refusal.empty()) {
        g_lastRun = m_stats;
        return 0;
    }
    {
        RunProgressScope progress("Classifying Blocks");
        SetUp();
        m_walk = std::make_unique<BlockRowWalk<ClassRow, ClassificationCount::Scratch>>();

        const EnvelopeSet& envelopes = theEnvelopeSet();
        const std::vector<std::int32_t>& entries = envelopes.classificationEntries;
        if (!entries.empty()) {
            progress->SetRange(static_cast<int>(entries.size()));
            const auto total = static_cast<int>(entries.size());
            for (std::size_t n = 0; n < entries.size() && !g_bUserBreak; ++n) {
                const std::int32_t e = entries[n];
                // The last entry, -1, is a pass over the blocks outside all envelopes.
                const BlockRuns& runs = envelopes.EntryRuns(e);
                const std::string name = envelopes.EntryName(e);
                const int number = static_cast<int>(n) + 1;
                const std::int32_t lowest = m_blocks.minIndexZ;
                // The bar counts envelopes here, so the walk does not step per bench and StepIt
                // follows each pass. In the branch without envelopes it counts benches instead.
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
        // Also catches a break that arrived after the last walk had returned.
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
    // A fresh object per call gives each run empty counts and an empty m_met.
    return ClassificationRun().Run();
}

const ClassificationRunStats& LastClassificationRun()
{
    return g_lastRun;
}

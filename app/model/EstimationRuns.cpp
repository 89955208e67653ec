// SPDX-License-Identifier: GPL-3.0-or-later
// The four estimation runs: which blocks each visits, and what a visit reads,
// computes and writes.
#include "model/BlockEstimation.h"

#include "model/BlockModel.h"
#include "model/FormatText.h"
#include "model/CEstimationSettings.h"
#include "model/FrameworkObjects.h"
#include "model/BlockRowWalk.h"
#include "model/RunProgress.h"
#include "model/SampleWeighting.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"
#include "project/UserBreak.h"

#include "dialogs/CPersistentWaitCursor.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>

namespace {

// Outcome of the latest run, handed out by LastEstimationRun. Run clears it first, so a refused
// run leaves just its refusal text and zeroed counts, and a run that gets past the checks replaces
// it whole with its own m_stats at the end.
EstimationRunStats g_lastRun;

// Fractions at or below this count as zero, both for the part of a block between the surfaces and
// for its part in a seam, so rounding residue neither qualifies a block nor receives a grade.
constexpr double kSmall = 1e-6;

// The kind settles where the columns of a row come from and how composites are chosen. Extents
// takes the whole box, EnvelopeSetGrid the columns covered by the limiting framework envelope.
// Envelopes and EnvelopeSet both walk the selected envelope entries, but EnvelopeSet admits
// composites by the screening framework envelope instead of by tags.
enum class RunKind { Extents, Envelopes, EnvelopeSetGrid, EnvelopeSet };


// A block index of a coordinate, kept within the 32-bit indices.
std::int32_t indexOf(double coordinate, double origin, double size)
{
    // Blocks are centred on origin + index * size, so the half moves the cut to the block faces.
    // With origin 100 and size 10, coordinate 126 gives 2.6 + 0.5 = 3.1, hence index 3, whose
    // centre is 130.
    const double v = std::trunc((coordinate - origin) / size + 0.5);
    // Written as a negated comparison so that a NaN also ends here. Converting a NaN or an
    // out-of-range double to an integer is undefined, so both limits must be tested before the
    // cast.
    if (!(v > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (!(v < std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// The first composite, in the order of the list, with a value the weights
// would read that is not a finite number: the refusal the framework's
// estimators give for it. Empty when there is none. A value the cutoffs or
// the missing value keep out is never read.
std::string nonFiniteRefusal(const CEstimationSettings& settings)
{
    const CompositeModel& model = theCompositeModel();
    // One acceptance test per chosen assay, built once before the composites are walked.
    std::vector<AssayAcceptance> assays;
    for (const std::int32_t v : settings.m_assays)
        assays.emplace_back(model, theProjectSettings(), v);
    for (std::size_t i = 0; i < model.composites.size(); ++i) {
        const Composite& c = model.composites[i];
        for (const AssayAcceptance& assay : assays) {
            std::int32_t variable = 0;
            float value = 0.0f;
            // NonFinite reports which variable failed through its argument, and that variable, not
            // the chosen assay, is the one named in the message.
            if (!assay.NonFinite(c, variable, value))
                continue;
            std::vector<std::string> names;
            std::vector<bool> calculated;
            model.GetVariableNames(names, calculated);
            // Composites are numbered from 1 in the message, so the one at index 0 is reported as
            // 1.
            return GeoEstimationAlgorithm::nonFiniteCompositeError(i + 1, c.name,
                                                                   names.at(static_cast<std::size_t>(variable)), value);
        }
    }
    return {};
}

// Why no block could be estimated, before anything is: no search ellipsoid
// (the one chosen was removed), or a specific gravity that every chosen
// grade is weighted by and no composite holds. Empty when the run may go.
std::string settingsRefusal(const CEstimationSettings& settings)
{
    if (!settings.ChosenEllipsoid())
        return "No search ellipsoid is chosen for the estimation: the one it searched in was removed.\n"
               "Choose one on the \"Estimation\" page of \"Estimation Settings\".";
    const CProjectSettings& project = theProjectSettings();
    // The gravity matters here only when the variable option is on, the method is 0 and some assay
    // is chosen. In the other cases there is nothing to refuse.
    if (project.m_bVariableSG == 0 || settings.m_method != 0 || settings.m_assays.empty())
        return {};
    const std::int32_t gravity = project.m_nSGVariable;
    // A grade the gravity does not weigh (the thickness of a flat model)
    // is estimated without it.
    for (const std::int32_t v : settings.m_assays)
        if (v != gravity && v == project.m_nThicknessVariable)
            return {};
    const CompositeModel& model = theCompositeModel();
    std::vector<std::string> names;
    std::vector<bool> calculated;
    model.GetVariableNames(names, calculated);
    const char* const turnOff = "turn \"Use Variable SG In Estimation\" off, in \"Calculation Settings\".";
    // A negative index must be caught before the cast to size_t, which would turn it into a huge
    // number. An index past the last variable is refused in the same way.
    if (gravity < 0 || static_cast<std::size_t>(gravity) >= names.size())
        return std::string("\"Use Variable SG In Estimation\" is on but names no variable: every grade is weighted "
                           "by it, so no block could be estimated.\nChoose its variable, or ")
               + turnOff;
    // A single composite holding the gravity is enough to let the run go. Blocks out of its reach
    // are dealt with one by one during the weighting.
    for (const Composite& c : model.composites)
        if (HoldsValue(model, c, gravity))
            return {};
    return FormatText("No composite holds a value of \"%s\", the variable of \"Use Variable SG In Estimation\": "
                      "every grade is weighted by it, so no block could be estimated.\nLoad its values into the "
                      "composites, or ",
                      names[static_cast<std::size_t>(gravity)].c_str())
           + turnOff;
}

// One row of blocks between its reading and its commit: the blocks to
// estimate as read, and what the weighting gave each.
struct RowSlot : BlockRowSlot {
    std::vector<std::int32_t> flags;
    // Flat array with the assays of one block side by side: assay a of block k is at k * assays +
    // a. With 3 assays, assay 1 of block 2 is element 7. ComputeRow and CommitRow must agree on
    // this layout.
    std::vector<double> values;       // [block][assay]
    std::vector<std::int32_t> used;   // [block][assay]
    // One text per block, sized only when the weighting produces a listing. CommitRow joins them
    // in block order, so the listing does not depend on which thread computed what.
    std::vector<std::string> listings;
};

// What a thread searches and weights with.
struct ThreadScratch {
    // Holds the bucket search's working data and also the candidate list that RowCandidates fills
    // for the scan.
    SampleSearch::Scratch search;
    SampleLists lists;
    std::vector<double> values;
    std::vector<std::int32_t> used;
    // Whether the candidates hold the row's, for the blocks the bucket grid
    // leaves to the scan.
    bool rowReady = false;
};

// One object carries out one run. Run checks the refusals, SetUp fixes the extents, tags, search
// and weighting, and Pass sends rows through three stages: ReadAndCheck picks the blocks,
// ComputeRow estimates them, and CommitRow writes them. ComputeRow is const and writes just to its
// slot and scratch, which is what lets threads share the object; changes to the block store and
// m_stats belong in the commit stage.
class EstimationRun {
public:
    explicit EstimationRun(RunKind kind) : m_kind(kind) {}
    int Run();

private:
    // Why the run's envelopes refuse it: an external envelope switched on
    // that holds none, or a choice of envelopes whose envelopes all went.
    std::string EnvelopeRefusal() const;
    bool MayRun() const;
    void SetUp(RunProgress& progress);
    void NarrowToSeams(bool columnsToo);
    std::vector<std::int32_t> OrderedEntries() const;
    // Walks the benches and rows of the extents with the columns of ranges.
    void Pass(RunProgress& progress, const std::function<std::string(std::int32_t, std::int32_t)>& text,
              const std::function<void(std::int32_t, std::int32_t, ColumnRanges&)>& ranges, bool repeats);

    bool ReadAndCheck(std::int64_t number, Block& block);
    void ComputeRow(RowSlot& slot, ThreadScratch& scratch) const;
    void RowCandidates(std::int32_t bench, std::int32_t row, ThreadScratch& scratch) const;
    std::int32_t Estimate(const Block& block, std::int32_t bench, std::int32_t row, ThreadScratch& scratch,
                          std::string* listing) const;
    void CommitRow(RowSlot& slot);
    void Apply(Block& block, std::int64_t number, std::int32_t flags, const double* values,
               const std::int32_t* used);

    RunKind m_kind;
    BlockModel& m_blocks = theBlockModel();
    CEstimationSettings& m_settings = theEstimationSettings();
    // Working copy of the extents. Clamping and seam narrowing change this copy and leave the
    // user's chosen box in the settings alone.
    RowExtents m_ext;
    bool m_seamFractions = true;
    bool m_checkSeams = false;
    std::vector<std::int32_t> m_estimatedSeams;
    // Copy of the chosen variables. The position in this list, not the variable number, indexes
    // the values and used arrays.
    std::vector<std::int32_t> m_assays;
    // Empty until SetUp has tagged the composites. The weighting takes its ellipsoid from the
    // search, so the search must be created first and live as long.
    std::optional<SampleSearch> m_search;
    std::optional<SampleWeighting> m_weighting;
    // Upper bound on the samples a search returns; the largest size_t stands for no bound.
    std::size_t m_keep = std::numeric_limits<std::size_t>::max();
    // One flag per composite, in the order of the model. The search is given a pointer to this
    // vector, so it is a member and not a local of SetUp.
    std::vector<std::uint8_t> m_screen;
    std::unique_ptr<GeoL3d> m_limitRuns;
    std::unique_ptr<BlockRowWalk<RowSlot, ThreadScratch>> m_walk;
    // Block with its arrays sized for the current variables and seams, used as the pattern for the
    // blocks of a slot.
    Block m_prototype;
    // Reused for blocks visited a second time in a row, which are read and estimated again during
    // the commit.
    Block m_inlineBlock;
    EstimationRunStats m_stats;
};

// The framework envelope of the run's own kind is examined first, and its message wins over one
// about the selections. The grid run leaves kEstimation out of its mask because it walks the
// limiting envelope and no selected entries.
std::string EstimationRun::EnvelopeRefusal() const
{
    using namespace GoneEnvelopeChoices;
    const EnvelopeSet& set = theEnvelopeSet();
    // Every kind of run takes its composites through the choice of them.
    constexpr std::int32_t composites = kEstimationComposites | kEstimationSeamComposites | kEstimationUserTags;
    switch (m_kind) {
    case RunKind::EnvelopeSetGrid: {
        const std::string limit =
            FrameworkEnvelopeRefusal(set.estimationLimit, "limits the estimated blocks", "Estimation Settings");
        return limit.empty() ? Refusal(composites) : limit;
    }
    case RunKind::EnvelopeSet: {
        const std::string screen =
            FrameworkEnvelopeRefusal(set.estimationScreen, "screens the composites", "Estimation Settings");
        return screen.empty() ? Refusal(kEstimation | composites) : screen;
    }
    default:
        return Refusal(kEstimation | composites);
    }
}

// A false answer stops the run without a message, as Run returns with an empty refusal. The two
// framework envelopes exclude each other: the grid run needs the limit without the screen, and the
// screened run needs the screen without the limit.
bool EstimationRun::MayRun() const
{
    const EnvelopeSet& set = theEnvelopeSet();
    switch (m_kind) {
    case RunKind::EnvelopeSetGrid:
        return set.estimationLimit.selected && set.estimationLimit.getEnvelope() && !set.estimationScreen.selected;
    case RunKind::EnvelopeSet:
        return set.estimationScreen.selected && set.estimationScreen.getEnvelope() && !set.estimationLimit.selected;
    default:
        return true;
    }
}

// Prepares the state the passes read. The order matters: composites are tagged and the filter
// lists filled before the search is built on the model, and the search exists before the weighting
// that uses its ellipsoid.
void EstimationRun::SetUp(RunProgress& progress)
{
    const CompositeModel& composites = theCompositeModel();
    m_prototype = Block(composites.loadedCount, composites.calculatedCount, m_blocks.seamEntryCount);
    m_inlineBlock = m_prototype;
    SetEstimationParameters();
    m_assays = m_settings.m_assays;

    // Progress counts benches, both ends included: benches 10 to 19 make 10 steps. Run sets the
    // range again once the extents have been clamped and narrowed.
    progress.SetRange(m_settings.m_lastZ - m_settings.m_firstZ + 1);
    progress.SetText("Preprocessing Envelope, Surface, and Composite Data");

    // A break left over from an earlier operation would otherwise end the envelope loop in Run
    // before its first entry.
    g_bUserBreak = 0;
    PrepareEstimation();
    EnvelopeSet& envelopes = theEnvelopeSet();
    envelopes.ComputeBenchEstimationLimits();
    CompositeModel& model = theCompositeModel();
    const bool screened = m_kind == RunKind::EnvelopeSet;
    // The screened run picks its composites by position inside the framework envelope, so the
    // tagging by envelope, seam and surface is left out for it.
    if (!screened) {
        model.TagCompositesByEnvelope();
        model.TagCompositesBySeam();
    }

    SurfaceSet& surfaces = theSurfaceSet();
    // Remembers which surfaces are already active, since neighbouring seams can share one. The max
    // keeps a negative count from becoming a huge size.
    std::vector<std::uint8_t> active(static_cast<std::size_t>(std::max(0, surfaces.count)), 0);
    auto activate = [&](std::int32_t s) {
        if (s < 0 || static_cast<std::size_t>(s) >= active.size() || active[static_cast<std::size_t>(s)])
            return;
        active[static_cast<std::size_t>(s)] = 1;
        surfaces.ActivateSurface(s, true);
    };
    for (const std::int32_t s : {m_settings.m_topSurface, m_settings.m_bottomSurface, m_settings.m_overburdenSurface})
        activate(s);
    SeamSet& seams = theSeamSet();
    // Bounds the loops by both the declared count and the vector's real length, so neither a
    // negative nor an excessive count leads outside the vector.
    const auto seamCount = static_cast<std::size_t>(std::clamp<std::int32_t>(seams.count, 0,
                                                                             static_cast<std::int32_t>(seams.seams.size())));
    // Only these two kinds test blocks against the seams, so only they activate the seam surfaces.
    // Entry 0 stands for the space outside all seams, hence the start at 1.
    if (m_kind == RunKind::Extents || m_kind == RunKind::EnvelopeSetGrid)
        for (std::size_t s = 1; s < seamCount; ++s) {
            activate(seams.seams[s].topSurface);
            activate(seams.seams[s].bottomSurface);
        }

    // The seams whose share of a block gets written. This list is separate from the seam tags
    // below, which are filled from estimateMark and concern composites.
    seams.estimationSeams.clear();
    for (std::size_t s = 0; s < seamCount; ++s)
        if (seams.seams[s].estimate)
            seams.estimationSeams.push_back(static_cast<std::int32_t>(s));
    m_estimatedSeams = seams.estimationSeams;
    if (!screened) {
        std::vector<std::int32_t>& tags = model.estimationFilter.seamTags;
        tags.clear();
        for (std::size_t s = 0; s < seamCount; ++s)
            if (seams.seams[s].estimateMark)
                tags.push_back(static_cast<std::int32_t>(s));
        // Tag 0 stands for composites outside the seams, matching entry 0 of the seam list.
        if (seams.estimationOutsideTagSelected)
            tags.push_back(0);
    }
    if (m_kind == RunKind::Envelopes || m_kind == RunKind::EnvelopeSet) {
        envelopes.estimationEntries.clear();
        for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e)
            if (envelopes.envelopes[e].estimationSelected)
                envelopes.estimationEntries.push_back(static_cast<std::int32_t>(e));
        // The entry for blocks outside the envelopes is -1 and goes last; OrderedEntries looks for
        // it at the back of the list.
        if (envelopes.estimateOutside)
            envelopes.estimationEntries.push_back(-1);
    }
    // The list of accepted envelope tags is rebuilt for this kind alone. As with the entries, -1
    // stands for outside.
    if (m_kind == RunKind::Envelopes) {
        std::vector<std::int32_t>& tags = model.estimationFilter.envelopeTags;
        tags.clear();
        for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e)
            if (envelopes.envelopes[e].estimationTagSelected)
                tags.push_back(static_cast<std::int32_t>(e));
        if (envelopes.estimationOutsideTagSelected)
            tags.push_back(-1);
    }
    if (!screened)
        model.TagCompositesBetweenSurfaces(m_settings.m_topSurface, m_settings.m_bottomSurface);
    m_seamFractions = seams.estimateEntireModel == 0;
    m_checkSeams = m_kind == RunKind::Extents || m_kind == RunKind::EnvelopeSetGrid;
    // A flat model has one bench, so the bench range is forced to 0. This changes the settings
    // themselves, not just the run's copy, and must come before m_ext is taken from them.
    if (theProjectSettings().m_nModelType == 1)
        m_settings.m_firstZ = m_settings.m_lastZ = 0;
    m_ext = {m_settings.m_firstX, m_settings.m_lastX, m_settings.m_firstY,
             m_settings.m_lastY,  m_settings.m_firstZ, m_settings.m_lastZ};

    // Composites screened by the framework envelope: those inside it only.
    const std::vector<std::uint8_t>* screen = nullptr;
    if (screened) {
        GeoEnvelope* envelope = envelopes.estimationScreen.getEnvelope();
        // One flag is pushed for each composite without skipping, so that flag i belongs to
        // composite i.
        m_screen.clear();
        for (const Composite& c : model.composites)
            m_screen.push_back(envelope->isInside(c.x, c.y, c.z) ? 1 : 0);
        screen = &m_screen;
    }
    m_search.emplace(model, m_settings, theProjectSettings(), screen);
    // Number of points a block is divided into: 4 by 4 by 2 gives 32. A division of zero or less
    // counts as 1, so the product is at least 1 for ordinary divisions.
    const std::int32_t n = std::max(1, m_blocks.discretisationX) * std::max(1, m_blocks.discretisationY)
        * std::max(1, m_blocks.discretisationZ);
    m_weighting.emplace(model, m_settings, theProjectSettings(), m_blocks, m_search->Ellipsoid(), n);
    // Only the nearest samples are weighted; without the same-name rule the
    // search keeps no more.
    if (!m_search->SameNameLimited() && m_settings.m_maxSamples >= 1)
        m_keep = static_cast<std::size_t>(m_settings.m_maxSamples);
}

// Shrinks the extents to the box around the surfaces of the estimated seams. It intersects with
// the current extents and so can never widen them, but it can leave a last index below its first,
// which means no blocks.
void EstimationRun::NarrowToSeams(bool columnsToo)
{
    const SeamSet& seams = theSeamSet();
    if (seams.estimateEntireModel)
        return;
    // Blocks outside all seams lie anywhere: chosen, they keep the extents
    // whole, or those above and below every seam would go unestimated.
    if (!seams.seams.empty() && seams.seams.front().estimate)
        return;
    const SurfaceSet& surfaces = theSurfaceSet();
    // Both ends start inverted, so the first surface with points replaces them whatever its
    // coordinates.
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
                    std::numeric_limits<double>::lowest()};
    bool any = false;
    for (std::size_t s = 1; s < seams.seams.size() && static_cast<std::int32_t>(s) < seams.count; ++s) {
        if (!seams.seams[s].estimate)
            continue;
        for (const std::int32_t k : {seams.seams[s].topSurface, seams.seams[s].bottomSurface}) {
            // A negative index means the seam has no such surface; its other surface still counts
            // towards the box.
            if (k < 0)
                continue;
            const SurfaceStd& surface = surfaces.surfaces.at(static_cast<std::size_t>(k));
            // A surface without points has no box to narrow by.
            if (surface.minX > surface.maxX || surface.minY > surface.maxY || surface.minZ > surface.maxZ)
                continue;
            const double smin[3] = {surface.minX, surface.minY, surface.minZ};
            const double smax[3] = {surface.maxX, surface.maxY, surface.maxZ};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], smin[a]);
                hi[a] = std::max(hi[a], smax[a]);
            }
            any = true;
        }
    }
    // With no usable surface the box is still inverted, and narrowing by it would leave nothing to
    // estimate. The extents are kept whole instead.
    if (!any)
        return;
    const BlockModel& m = m_blocks;
    // The grid run takes its columns from the envelope's runs, so for it only rows and benches are
    // narrowed.
    if (columnsToo) {
        m_ext.firstX = std::max(m_ext.firstX, indexOf(lo[0], m.originX, m.blockSizeX));
        m_ext.lastX = std::min(m_ext.lastX, indexOf(hi[0], m.originX, m.blockSizeX));
    }
    m_ext.firstY = std::max(m_ext.firstY, indexOf(lo[1], m.originY, m.blockSizeY));
    m_ext.lastY = std::min(m_ext.lastY, indexOf(hi[1], m.originY, m.blockSizeY));
    if (theProjectSettings().m_nModelType == 1) {
        m_ext.firstZ = m_ext.lastZ = 0;
        return;
    }
    // A downward bench axis turns the lowest elevation into the highest bench.
    std::int32_t zLow = indexOf(lo[2], m.originZ, m.blockSizeZ);
    std::int32_t zHigh = indexOf(hi[2], m.originZ, m.blockSizeZ);
    // With origin 100 and a bench size of -5, elevations 60 and 90 give benches 8 and 2. Unless
    // they are swapped, the range would run from 8 to 2 and hold no bench.
    if (zLow > zHigh)
        std::swap(zLow, zHigh);
    m_ext.firstZ = std::max(m_ext.firstZ, zLow);
    m_ext.lastZ = std::min(m_ext.lastZ, zHigh);
}

// Puts the selected entries in priority order, which decides which envelope is visited first where
// envelopes overlap. With distinct names, a priority of 2, 1, 0 and entries 0, 2, -1 give 2, 0,
// -1.
std::vector<std::int32_t> EstimationRun::OrderedEntries() const
{
    const EnvelopeSet& set = theEnvelopeSet();
    const std::vector<std::int32_t>& entries = set.estimationEntries;
    std::vector<std::int32_t> order;
    // The priority order, with every envelope it leaves out after it.
    set.CompletedPriority(order);
    std::vector<std::int32_t> ordered;
    for (const std::int32_t p : order) {
        if (p < 0)
            continue;
        // Priorities are matched to entries by envelope name and not by index.
        const std::string& name = set.envelopes.at(static_cast<std::size_t>(p)).name;
        for (const std::int32_t e : entries)
            if (e >= 0 && set.envelopes.at(static_cast<std::size_t>(e)).name == name)
                ordered.push_back(e);
    }
    if (!entries.empty() && entries.back() == -1)
        ordered.push_back(-1);
    return ordered;
}

// Reads a block and decides whether it is to be estimated. It serves the first reading of a row
// and also the second reading of repeated blocks in CommitRow, so both apply the same rules.
bool EstimationRun::ReadAndCheck(std::int64_t number, Block& block)
{
    // Any method other than 0 estimates nothing: the rows are still walked, but no block is read
    // or qualifies.
    if (m_settings.m_method != 0)
        return false;
    m_blocks.GetBlock(number, block, true, true, true, m_seamFractions, 1);
    // A sample count of -1 marks a value not yet estimated. Without re-estimation, one such mark
    // for a chosen assay in any seam entry is enough to let the block through; Apply then decides
    // for each seam and assay separately.
    if (!m_settings.m_reEstimate) {
        bool pending = false;
        for (const auto& counts : block.sampleCounts)
            for (const std::int32_t v : m_assays)
                if (counts.at(static_cast<std::size_t>(v)) == -1)
                    pending = true;
        if (!pending)
            return false;
    }
    // The negated comparison also turns away a fraction that is NaN.
    if (!(block.fracBetweenTopos > kSmall))
        return false;
    if (m_checkSeams) {
        bool inSeam = false;
        for (const std::int32_t s : m_estimatedSeams)
            if (block.seamFraction.at(static_cast<std::size_t>(s)) > kSmall)
                inSeam = true;
        if (!inSeam)
            return false;
    }
    return true;
}

// Collects the composites within the ellipsoid's reach in Y of this row, taken from the window of
// its bench. The list holds for the whole row, whatever the column.
void EstimationRun::RowCandidates(std::int32_t bench, std::int32_t row, ThreadScratch& scratch) const
{
    const CompositeModel& model = theCompositeModel();
    // The windows are stored from the lowest bench index on: with minIndexZ at 1, bench 3 uses
    // entry 2.
    const auto b = static_cast<std::size_t>(bench - m_blocks.minIndexZ);
    const double rowY = row * m_blocks.blockSizeY + m_blocks.originY;
    m_search->Composites().RowCandidates(model.windowFirst.at(b), model.windowLast.at(b), rowY,
                                         m_search->Ellipsoid().ReachY(), scratch.search.candidates);
}

// Searches the samples around the block centre and weights them. The values and counts are left in
// scratch, where the next call overwrites them, so the caller copies or applies them first. The
// returned flags are zero when every assay fell back to its missing value.
std::int32_t EstimationRun::Estimate(const Block& block, std::int32_t bench, std::int32_t row,
                                     ThreadScratch& scratch, std::string* listing) const
{
    const double centre[3] = {block.x, block.y, block.z};
    const CompositeModel& model = theCompositeModel();
    const auto b = static_cast<std::size_t>(bench - m_blocks.minIndexZ);
    // When the bucket search returns false the block has to be scanned. The row's candidates are
    // gathered at the first such block and reused by the later ones.
    if (!m_search->SearchBlock(scratch.lists, model.windowFirst.at(b), model.windowLast.at(b), centre,
                               scratch.search, m_keep)) {
        if (!scratch.rowReady) {
            RowCandidates(bench, row, scratch);
            scratch.rowReady = true;
        }
        if (m_search->OctantSearch())
            m_search->SearchCandidatesByOctant(scratch.lists, scratch.search.candidates, centre, scratch.search);
        else
            m_search->SearchCandidates(scratch.lists, scratch.search.candidates, centre, m_keep);
    }
    return m_weighting->Weight(scratch.lists, centre, scratch.values, &scratch.used, listing);
}

// Worker stage of a row. It fills the slot's flags, values and counts for first visits and leaves
// the block store untouched.
void EstimationRun::ComputeRow(RowSlot& slot, ThreadScratch& scratch) const
{
    if (slot.count == 0)
        return;
    // The scratch may still hold the candidates of another row, which would give this one the
    // wrong samples.
    scratch.rowReady = false;
    const std::size_t assays = m_assays.size();
    slot.flags.resize(slot.count);
    slot.values.resize(slot.count * assays);
    slot.used.resize(slot.count * assays);
    const bool listing = m_weighting->Listing();
    slot.listings.resize(listing ? slot.count : 0);
    for (std::size_t k = 0; k < slot.count; ++k) {
        // A block met again in the row must see what its first visit wrote, and nothing is written
        // yet. CommitRow estimates it, and its places in the arrays stay meaningless until then.
        if (slot.repeat[k])
            continue;
        std::string* text = nullptr;
        if (listing) {
            slot.listings[k].clear();
            text = &slot.listings[k];
        }
        slot.flags[k] = Estimate(slot.blocks[k], slot.bench, slot.row, scratch, text);
        std::copy(scratch.values.begin(), scratch.values.end(), slot.values.begin() + static_cast<std::ptrdiff_t>(k * assays));
        std::copy(scratch.used.begin(), scratch.used.end(), slot.used.begin() + static_cast<std::ptrdiff_t>(k * assays));
    }
}

// Puts one estimate into the block and stores it. The estimate is made once per block, so each
// estimated seam the block lies in receives the same values.
void EstimationRun::Apply(Block& block, std::int64_t number, std::int32_t flags, const double* values,
                          const std::int32_t* used)
{
    ++m_stats.estimated;
    block.status |= flags;
    bool wrote = false;
    for (std::size_t a = 0; a < m_assays.size(); ++a) {
        const auto v = static_cast<std::size_t>(m_assays[a]);
        for (const std::int32_t s : m_estimatedSeams) {
            const auto seam = static_cast<std::size_t>(s);
            if (!(block.seamFraction.at(seam) > kSmall))
                continue;
            std::int32_t& count = block.sampleCounts.at(seam).at(v);
            // Without re-estimation, a value that already has a count is kept, even when the block
            // was let through because of another assay or seam.
            if (!m_settings.m_reEstimate && count != -1)
                continue;
            block.values.at(seam).at(v) = static_cast<float>(values[a]);
            count = used[a];
            wrote = true;
        }
    }
    // A block whose every assay fell back to its missing value stays as it
    // was: with its earlier values when the store held it, else without.
    if (wrote && flags != 0 && m_blocks.PutBlock(number, block))
        ++m_stats.stored;
    else if (m_blocks.BlockExists(number))
        ++m_stats.kept;
}

// Writes a computed row to the block store and adds it to the statistics. Blocks go in slot order,
// so a repeated block is read after its earlier visit has been stored.
void EstimationRun::CommitRow(RowSlot& slot)
{
    const std::size_t assays = m_assays.size();
    const bool listing = m_weighting->Listing();
    std::string text;
    for (std::size_t k = 0; k < slot.count; ++k) {
        if (!slot.repeat[k]) {
            if (listing)
                text += slot.listings[k];
            Apply(slot.blocks[k], slot.numbers[k], slot.flags[k], slot.values.data() + k * assays,
                  slot.used.data() + k * assays);
            continue;
        }
        // Read again now that the first visit is written, as one walk would.
        if (!ReadAndCheck(slot.numbers[k], m_inlineBlock))
            continue;
        ThreadScratch& scratch = m_walk->ReaderScratch();
        // This scratch can hold candidates of an earlier row, so they are gathered again if a scan
        // is needed.
        scratch.rowReady = false;
        std::string inlineText;
        const std::int32_t flags =
            Estimate(m_inlineBlock, slot.bench, slot.row, scratch, listing ? &inlineText : nullptr);
        text += inlineText;
        Apply(m_inlineBlock, slot.numbers[k], flags, scratch.values.data(), scratch.used.data());
    }
    ++m_stats.rows;
    m_stats.visited += slot.visited;
    if (listing)
        AppendDebugListing(text);
}

// Sends the rows of m_ext through reading, computing and committing. The repeats flag tells the
// reader whether the ranges may name a block more than once in a row.
void EstimationRun::Pass(RunProgress& progress, const std::function<std::string(std::int32_t, std::int32_t)>& text,
                         const std::function<void(std::int32_t, std::int32_t, ColumnRanges&)>& ranges, bool repeats)
{
    const bool walked = m_walk->Walk(
        progress, m_ext, true, text, ranges, [&](RowSlot& slot, const ColumnRanges& r) {
            m_walk->ReadColumns(slot, r, m_ext, repeats, m_prototype,
                                [this](std::int64_t number, Block& block) { return ReadAndCheck(number, block); });
        },
        [this](RowSlot& slot, ThreadScratch& scratch) { ComputeRow(slot, scratch); },
        [this](RowSlot& slot) { CommitRow(slot); });
    // An interrupted walk keeps the rows it has committed; the flag just tells the caller that the
    // run is incomplete.
    if (!walked)
        m_stats.stopped = true;
}

// Checks, prepares and carries out the run. The result is 0 in every case, so callers learn the
// outcome from LastEstimationRun. All refusals come before SetUp, the first step that changes the
// model or the settings.
int EstimationRun::Run()
{
    // A run that cannot start did nothing: no earlier run's counts stand.
    g_lastRun = {};
    g_lastRun.refusal = EnvelopeRefusal();
    if (!g_lastRun.refusal.empty() || !MayRun())
        return 0;
    g_lastRun.refusal = settingsRefusal(m_settings);
    if (!g_lastRun.refusal.empty())
        return 0;
    // A grade that is not a number would reach every block near it: the run
    // changes nothing.
    if (m_settings.m_method == 0) {
        g_lastRun.refusal = nonFiniteRefusal(m_settings);
        if (!g_lastRun.refusal.empty())
            return 0;
    }
    m_stats.noAssay = m_settings.m_assays.empty();
    m_stats.otherMethod = m_settings.m_method != 0;
    CPersistentWaitCursor wait;
    // Becomes false when no envelope entry is selected, so that the blocks are not processed after
    // a run without a pass.
    bool touched = true;
    {
        // The inner scope closes the progress display before ProcessBlocks runs.
        RunProgressScope progress("Estimating Blocks");
        SetUp(progress.get());
        ClampToModel(m_ext);
        if (m_kind == RunKind::Extents || m_kind == RunKind::EnvelopeSetGrid) {
            NarrowToSeams(m_kind == RunKind::Extents);
            ClampToModel(m_ext);
        }
        m_walk = std::make_unique<BlockRowWalk<RowSlot, ThreadScratch>>();
        // Narrowing can leave first 5 and last 3, which gives -1; an empty range is shown as zero
        // steps.
        progress->SetRange(std::max(0, m_ext.lastZ - m_ext.firstZ + 1));

        const EnvelopeSet& envelopes = theEnvelopeSet();
        switch (m_kind) {
        case RunKind::Extents:
            Pass(progress.get(),
                 [](std::int32_t b, std::int32_t r) { return FormatText("Estimating Bench #%d  Row #%d", b + 1, r + 1); },
                 [this](std::int32_t, std::int32_t, ColumnRanges& out) { out.emplace_back(m_ext.firstX, m_ext.lastX); },
                 false);
            break;
        case RunKind::EnvelopeSetGrid: {
            const GeoBlocksGrid modelGrid = m_blocks.GetBlocksGrid();
            m_limitRuns = std::make_unique<GeoL3d>(modelGrid);
            // If the envelope yields no runs they are cleared, and the pass then finds no columns
            // to visit.
            if (!envelopes.estimationLimit.getEnvelope()->getL3d(m_limitRuns.get()))
                m_limitRuns->clear();
            Pass(progress.get(),
                 [](std::int32_t b, std::int32_t r) { return FormatText("Estimating Bench #%d  Row #%d", b + 1, r + 1); },
                 [this, &modelGrid](std::int32_t b, std::int32_t r, ColumnRanges& out) {
                     // Each column the envelope's runs cover, once, 1-based on the
                     // grid. The runs of a blocks envelope keep the envelope's own
                     // grid: they are clipped to the model's columns before listing.
                     std::vector<std::int32_t> xs = m_limitRuns->getAllX(
                         r + 1, b + 1, modelGrid.getXMinGridIndex(), modelGrid.getXMaxGridIndex());
                     // unique removes only neighbouring duplicates, so the columns are sorted
                     // first. They must be distinct because this pass is run with repeats off.
                     std::sort(xs.begin(), xs.end());
                     xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
                     // Grid columns count from 1 and block indices from 0: grid column 7 becomes
                     // the range 6 to 6.
                     for (const std::int32_t x : xs)
                         out.emplace_back(x - 1, x - 1);
                 },
                 false);
            break;
        }
        case RunKind::Envelopes:
        case RunKind::EnvelopeSet: {
            const std::vector<std::int32_t> ordered = OrderedEntries();
            if (ordered.empty()) {
                touched = false;
                break;
            }
            const auto total = static_cast<int>(ordered.size());
            // The break is tested between entries too, so that stopping one envelope does not
            // start the next.
            for (std::size_t n = 0; n < ordered.size() && !g_bUserBreak; ++n) {
                const std::int32_t e = ordered[n];
                const BlockRuns& runs = envelopes.EntryRuns(e);
                const std::string name = envelopes.EntryName(e);
                const int number = static_cast<int>(n) + 1;
                const auto text = [&](std::int32_t b, std::int32_t r) {
                    if (e < 0)
                        return FormatText("Estimating Blocks Outside Envelopes (%d of %d)  Bench #%d   Column #%d", number,
                                      total, b + 1, r + 1);
                    return FormatText("Estimating Envelope %s (%d of %d)  Bench #%d   Row #%d", name.c_str(), number,
                                  total, b + 1, r + 1);
                };
                const auto columns = [&runs](std::int32_t b, std::int32_t r, ColumnRanges& out) {
                    AppendBlockRuns(runs, b, r, out);
                };
                // Each entry sees every block the entries before it wrote.
                Pass(progress.get(), text, columns, true);
            }
            break;
        }
        }
        // Covers a break raised outside a walk, which Pass would not have recorded.
        m_stats.stopped = m_stats.stopped || g_bUserBreak != 0;
    }
    g_lastRun = m_stats;
    if (!touched)
        return 0;
    if (m_stats.stored > 0)
        theProjectSettings().m_bBlocksEstimated = 1;
    // Done after a stopped run as well, since its committed rows have already changed the blocks.
    m_blocks.ProcessBlocks();
    return 0;
}

} // namespace

int EstimateBlocksInExtents()
{
    return EstimationRun(RunKind::Extents).Run();
}

int EstimateBlocksByEnvelopes()
{
    return EstimationRun(RunKind::Envelopes).Run();
}

int EstimateBlocksByEnvelopeSetGrid()
{
    return EstimationRun(RunKind::EnvelopeSetGrid).Run();
}

int EstimateBlocksByEnvelopeSet()
{
    return EstimationRun(RunKind::EnvelopeSet).Run();
}

// Refers to the one shared record, which the next run overwrites. Copy it to keep the counts.
const EstimationRunStats& LastEstimationRun()
{
    return g_lastRun;
}

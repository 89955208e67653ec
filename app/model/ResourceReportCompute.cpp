// SPDX-License-Identifier: GPL-3.0-or-later
// The resource report's computation: volumes, tonnages and grade sums of
// the blocks the settings select, by class column and by bench, turned into
// densities and grade averages at the end.
#include "model/ResourceReport.h"

#include "model/Block.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/ProjectSurfacesSwap.h"
#include "model/RunProgress.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "project/UserBreak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Walks the blocks the settings select, weighs each and adds it to totals by class column and
// bench, then turns the sums into densities and mean grades. Compute refuses an unusable project
// before it touches the totals. After that Rules fixes what applies, InitializeTotals sizes the
// settings, ResetTotals zeroes the accumulators, and the walk hands blocks one at a time to the
// process lambda. During the walk the grade arrays hold sums, with their divisors in parallel
// arrays, and only the finalisation makes averages of them.
template <typename T>
void SizeKeeping(std::vector<T>& v, std::size_t n)
{
    v.resize(n, T{});
}

// A quotient that is 0 where nothing was counted.
double Ratio(double sum, double divisor)
{
    return divisor != 0.0 ? sum / divisor : 0.0;
}

// What one computation reads of the project, fixed before the walk.
struct ReportContext {
    std::size_t loaded = 0;
    // The variable indices run through the loaded variables and on into the calculated ones: with
    // 5 loaded, index 6 is the second calculated variable. -1 means not in use and matches no
    // variable in the grade loop.
    std::int32_t densityVariable = -1;
    std::int32_t recoveryVariable = -1;
    std::int32_t thicknessVariable = -1;
    bool twoD = false;
    bool byBench = false;
    bool byClass = false;
    double volume = 0.0;
    std::size_t seamsInUse = 0;
};

// Whether a value of variable (-1 none) is its missing value; only loaded
// variables have one. Blocks hold values as floats.
bool Missing(double value, const CompositeModel& composites, std::int32_t variable)
{
    const auto v = static_cast<std::size_t>(variable);
    // Both sides are narrowed to float because a block's value has already lost its extra digits:
    // 0.1 stored as a float and widened again is not equal to the double 0.1. The test for a
    // negative index comes before the subscript, since -1 cast to size_t is huge.
    return variable >= 0 && variable < composites.loadedCount && v < composites.missingValues.size()
           && static_cast<float>(value) == static_cast<float>(composites.missingValues[v]);
}

// A factor of a block's weight (its thickness, recovery or density) that
// weighs: not missing, not negative, a number.
bool Weighs(double value, const CompositeModel& composites, std::int32_t variable)
{
    // A NaN fails the comparison with 0, so it is turned away here without a test of its own. A
    // value of exactly 0 weighs.
    return value >= 0.0 && !Missing(value, composites, variable);
}

} // namespace

ResourceReport::Applied ResourceReport::Rules() const
{
    const CProjectSettings& ps = theProjectSettings();
    Applied a;
    // A mode other than 1 or 2 counts as no recovery.
    a.recoveryMode = ps.m_nRecoveryMode == 1 || ps.m_nRecoveryMode == 2 ? ps.m_nRecoveryMode : 0;
    a.fixedRecovery = ps.m_dFixedRecovery;
    a.recoveryVariable = a.recoveryMode == 2 ? ps.m_nRecoveryVariable : -1;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        a.envelopeEntries = a.envelopeEntries || e.reportSelected == 1;
    a.outsideEntry = outsideAllEnvelopes == 1;
    if (entireModelSeams == 0) {
        // Entry 0 of the seam set is "Outside All Seams" and named seams start at 1, hence the
        // size test and the loop's start. With entries 0, 1 and 2, both seams reported and the
        // outside chosen, seamsInUse is 3.
        const std::vector<Seam>& seams = theSeamSet().seams;
        // "Outside All Seams" is a part of the blocks like a seam's.
        if (outsideAllSeams == 1 && seams.size() > 1)
            ++a.seamsInUse;
        for (std::size_t s = 1; s < seams.size(); ++s)
            a.seamsInUse += seams[s].report == 1 ? 1 : 0;
    }
    // A thickness model's weight carries the recovery whatever the entries;
    // otherwise only a report through envelopes recovers its tonnage, and
    // then every entry alike, "Outside All Envelopes" too, so that a TOTAL
    // never adds recovered and unrecovered tonnage.
    const bool twoD = ps.m_nModelType == 1;
    // A three-dimensional report with no envelope entry leaves its tonnage unrecovered even when a
    // recovery mode is set. A two-dimensional one without seams in use recovers it in either case.
    a.recoveryApplied = a.recoveryMode != 0 && ((twoD && a.seamsInUse == 0) || a.envelopeEntries || a.outsideEntry);
    a.thicknessModel = ps.m_nThicknessVariable >= 0;
    a.seamsDefined = theSeamSet().count > 1;
    a.seamsValued = BlockModel::SeamsValued() && !a.thicknessModel;
    // Sized here because Compute counts into these by loaded variable through at(), which throws
    // past the end.
    a.missingValues.assign(static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount)), 0);
    a.missingUnderCutoff = a.missingValues;
    return a;
}

int ResourceReport::InitializeTotals()
{
    const CompositeModel& composites = theCompositeModel();
    const BlockModel& model = theBlockModel();
    const auto L = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const auto C = static_cast<std::size_t>(std::max(0, composites.calculatedCount));
    // One more than the selected classes, for column 0, which takes every counted block.
    const std::size_t columns = theClassificationSettings().selectedClasses.size() + 1;
    // Both end benches count: indices 2 to 5 make 4 benches. A model whose maximum lies below its
    // minimum gives 0, not a huge unsigned size.
    const auto B = static_cast<std::size_t>(std::max(0, model.maxIndexZ - model.minIndexZ + 1));
    blockCount = 0;
    SizeKeeping(loadedMinCutoffs, L);
    SizeKeeping(loadedMaxCutoffs, L);
    SizeKeeping(loadedSelected, L);
    SizeKeeping(calculatedMinCutoffs, C);
    SizeKeeping(calculatedMaxCutoffs, C);
    SizeKeeping(calculatedSelected, C);
    SizeKeeping(classBlockCounts, columns);
    SizeKeeping(classTonnage, columns);
    SizeKeeping(classVolume, columns);
    SizeKeeping(classBlocks2D, columns);
    SizeKeeping(classDensity, columns);
    SizeKeeping(classGrades, columns);
    for (auto& g : classGrades)
        SizeKeeping(g, L);
    SizeKeeping(benchBlockCounts, B);
    SizeKeeping(benchTonnage, B);
    SizeKeeping(benchVolume, B);
    SizeKeeping(benchDensity, B);
    SizeKeeping(benchGrades, B);
    // The outer lists must have their new length before this loop, which sizes the rows within
    // them. Benches or columns added by the resize start empty and are filled with zeros here.
    for (std::size_t b = 0; b < B; ++b) {
        SizeKeeping(benchBlockCounts[b], columns);
        SizeKeeping(benchTonnage[b], columns);
        SizeKeeping(benchVolume[b], columns);
        SizeKeeping(benchDensity[b], columns);
        SizeKeeping(benchGrades[b], columns);
        for (auto& g : benchGrades[b])
            SizeKeeping(g, L);
    }
    return 1;
}

// Unlike InitializeTotals this discards what the accumulators held. The grade divisors and
// classThickness are sized nowhere else, so the walk can't index them until this has run. The
// cutoffs and selection flags are not touched.
void ResourceReport::ResetTotals()
{
    const CompositeModel& composites = theCompositeModel();
    const BlockModel& model = theBlockModel();
    const auto L = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const std::size_t columns = theClassificationSettings().selectedClasses.size() + 1;
    const auto B = static_cast<std::size_t>(std::max(0, model.maxIndexZ - model.minIndexZ + 1));
    blockCount = 0;
    classBlockCounts.assign(columns, 0);
    classTonnage.assign(columns, 0.0);
    classVolume.assign(columns, 0.0);
    classBlocks2D.assign(columns, 0.0);
    classDensity.assign(columns, 0.0);
    classGrades.assign(columns, std::vector<double>(L, 0.0));
    classGradeDivisors.assign(columns, std::vector<double>(L, 0.0));
    classThickness.assign(columns, 0.0);
    benchBlockCounts.assign(B, std::vector<std::int32_t>(columns, 0));
    benchTonnage.assign(B, std::vector<double>(columns, 0.0));
    benchVolume.assign(B, std::vector<double>(columns, 0.0));
    benchDensity.assign(B, std::vector<double>(columns, 0.0));
    benchGrades.assign(B, std::vector<std::vector<double>>(columns, std::vector<double>(L, 0.0)));
    benchGradeDivisors.assign(B, std::vector<std::vector<double>>(columns, std::vector<double>(L, 0.0)));
}

int ResourceReport::Compute()
{
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    EnvelopeSet& envelopes = theEnvelopeSet();
    const SeamSet& seams = theSeamSet();

    ReportContext ctx;
    ctx.loaded = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    ctx.twoD = ps.m_nModelType == 1;
    ctx.densityVariable = ps.m_bVariableSG ? ps.m_nSGVariable : -1;
    ctx.recoveryVariable = ps.m_nRecoveryMode == 2 ? ps.m_nRecoveryVariable : -1;
    ctx.thicknessVariable = ctx.twoD ? ps.m_nThicknessVariable : -1;
    const std::int32_t variables = composites.loadedCount + composites.calculatedCount;
    error.clear();
    // An index at or past the count of loaded and calculated variables is refused like an unset
    // one, so that the lookups during the walk stay in range.
    if (ctx.twoD && (ctx.thicknessVariable < 0 || ctx.thicknessVariable >= variables)) {
        error = "A two-dimensional model needs a thickness variable for the resource report.";
        return 0;
    }
    if (ps.m_nRecoveryMode == 2 && (ctx.recoveryVariable < 0 || ctx.recoveryVariable >= variables)) {
        error = "The recovery is set by a variable, but no recovery variable is chosen.";
        return 0;
    }

    // A surface kept across a new project, or left by a surface load that
    // replaced them all, names none the project has.
    if (!ctx.twoD)
        for (const std::int32_t surface : {topSurface, bottomSurface, overburdenSurface})
            if (surface != -1 && !theSurfaceSet().Holds(surface)) {
                error = "A surface of the resource report settings no longer exists.\n"
                        "Choose the surfaces again in \"Resource Report Settings\".";
                return 0;
            }

    error = GoneEnvelopeChoices::Refusal(GoneEnvelopeChoices::kReport | GoneEnvelopeChoices::kReportSeams);
    if (!error.empty())
        return 0;

    // Taken only after the last refusal, so a refused run leaves the rules and tallies of the
    // previous one in place. The assignment also sets the tallies of unweighed blocks back to
    // zero.
    applied = Rules();
    applied.computed = true;
    Block block(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    // An unclassified model is reported without classes; the choice stays.
    ctx.byClass = byClass == 1 && model.classified != 0;
    ctx.byBench = byBench == 1;
    computedByClass = ctx.byClass ? 1 : 0;
    // A named local, so it lives until Compute returns and covers the walk and the finalisation.
    // An unnamed temporary would be destroyed at the end of this line.
    const ProjectSurfacesSwap surfaces(topSurface, bottomSurface, overburdenSurface);
    // A break left over from an earlier run would otherwise end the walk at its first test.
    g_bUserBreak = 0;
    stopped = false;
    envelopes.ComputeBenchEstimationLimits();
    // The cutoff test indexes the loaded flags and limits up to the loaded count without a bounds
    // check, so they must have that length before the walk.
    InitializeTotals();

    // Named envelopes come first and "Outside All Envelopes" last, as -1. An empty list is what
    // sends the walk below through the whole extents instead.
    envelopeList.clear();
    for (std::size_t e = 0; e < envelopes.envelopes.size(); ++e)
        if (envelopes.envelopes[e].reportSelected == 1)
            envelopeList.push_back(static_cast<std::int32_t>(e));
    if (outsideAllEnvelopes == 1)
        envelopeList.push_back(-1);
    // Filled also when entireModelSeams is set. seamsInUse is then 0, and the list is stored but
    // does not steer the walk.
    seamList.clear();
    for (std::size_t s = 1; s < seams.seams.size(); ++s)
        if (seams.seams[s].report == 1)
            seamList.push_back(static_cast<std::int32_t>(s));
    ctx.seamsInUse = static_cast<std::size_t>(applied.seamsInUse);
    // The seam entries whose parts are reported: "Outside All Seams" (entry
    // 0, never in seamList) first.
    std::vector<std::size_t> seamEntries;
    if (ctx.seamsInUse > 0) {
        if (outsideAllSeams == 1)
            seamEntries.push_back(0);
        for (const std::int32_t s : seamList)
            seamEntries.push_back(static_cast<std::size_t>(s));
    }
    // The absolute value keeps volumes positive when a block size is negative.
    ctx.volume = std::fabs(model.blockSizeX * model.blockSizeY * model.blockSizeZ);
    ResetTotals();

    // The report's extents within the model.
    const std::int32_t firstColumn = std::max(minColumn, model.minIndexX);
    const std::int32_t lastColumn = std::min(maxColumn, model.maxIndexX);
    const std::int32_t firstRow = std::max(minRow, model.minIndexY);
    const std::int32_t lastRow = std::min(maxRow, model.maxIndexY);
    const std::int32_t firstBench = std::max(minBench, model.minIndexZ);
    const std::int32_t lastBench = std::min(maxBench, model.maxIndexZ);

    // A part of a block that is weighed on its own: a seam entry's part when
    // seams are in use, else the block as a whole.
    struct Part {
        // 0 serves twice: it is the "Outside All Seams" entry when seams are in use, and the plain
        // default when the block is weighed whole.
        std::size_t entry = 0;
        bool own = false; // valued by its seam entry, not by the block values
        // Stays 1 when no recovery mode is set.
        double recovery = 1.0;
        double density = 0.0;
        double weight = 0.0;
    };
    std::vector<Part> parts;
    std::vector<char> partMissing(ctx.loaded, 0), cutoffMissing(ctx.loaded, 0);
    const std::int32_t L = composites.loadedCount;
    auto variableValue = [&](std::int32_t j) -> double {
        return j < L ? block.blockValues.at(static_cast<std::size_t>(j))
                     : block.blockCalcValues.at(static_cast<std::size_t>(j - L));
    };
    auto valueOf = [&](const Part& p, std::int32_t j) -> double {
        if (!p.own)
            return variableValue(j);
        return j < L ? block.values.at(p.entry).at(static_cast<std::size_t>(j))
                     : block.calcValues.at(p.entry).at(static_cast<std::size_t>(j - L));
    };
    // Whether a loaded variable's value in a part is no value: its missing
    // value, or a seam's own entry that was never estimated (only the
    // estimation writes a seam's entry, with its sample count; one never
    // estimated holds the variables' defaults).
    auto missingIn = [&](const Part& p, std::int32_t j, double v) {
        if (Missing(v, composites, j))
            return true;
        return p.own && p.entry > 0 && j >= 0 && j < L
               && block.sampleCounts.at(p.entry).at(static_cast<std::size_t>(j)) == -1;
    };
    // Whether a part passes the cutoffs; a value missing under an active
    // cutoff neither passes nor fails, and is marked in partMissing.
    auto passes = [&](const Part& p, bool throughEnvelope) {
        // partMissing is shared scratch, valid only until the next call, so the caller has to read
        // it before it tests another part.
        std::fill(partMissing.begin(), partMissing.end(), 0);
        for (std::size_t i = 0; i < ctx.loaded; ++i) {
            // Equal limits switch a cutoff off. A newly sized variable has 0 and 0 and so lets
            // every value through.
            if (loadedSelected[i] != 1 || loadedMinCutoffs[i] == loadedMaxCutoffs[i])
                continue;
            const double v = valueOf(p, static_cast<std::int32_t>(i));
            if (missingIn(p, static_cast<std::int32_t>(i), v)) {
                // Marked rather than decided, and the loop goes on, because a later cutoff may
                // still reject the part. Such a part is plainly out, and its missing value is not
                // told.
                partMissing[i] = 1;
                continue;
            }
            // The upper limit belongs to the range only within a named envelope. With limits 1.0
            // and 2.0 a grade of 2.0 counts there, but not in "Outside All Envelopes" or in a walk
            // of the whole extents.
            if (v < loadedMinCutoffs[i] || (throughEnvelope ? v > loadedMaxCutoffs[i] : v >= loadedMaxCutoffs[i]))
                return false;
        }
        // Calculated variables have no missing value, so there is nothing to mark, and their upper
        // limit is left out of the range in every walk.
        for (std::size_t i = 0; i < calculatedSelected.size() && i < block.blockCalcValues.size(); ++i) {
            if (calculatedSelected[i] != 1 || calculatedMinCutoffs[i] == calculatedMaxCutoffs[i])
                continue;
            const double v = valueOf(p, L + static_cast<std::int32_t>(i));
            if (v < calculatedMinCutoffs[i] || v >= calculatedMaxCutoffs[i])
                return false;
        }
        return true;
    };
    auto process = [&](std::int32_t ix, std::int32_t iy, std::int32_t iz, bool throughEnvelope) {
        const auto b = static_cast<std::size_t>(iz - model.minIndexZ);
        if (!model.GetBlock(model.GetBlockNumber(ix, iy, iz), block, false, true, false, entireModelSeams != 0, 2))
            return;
        model.ComputeSurfaceFractions(block, topSurface, bottomSurface, overburdenSurface);
        parts.clear();
        if (ctx.seamsInUse > 0) {
            // A seam entry that fills a millionth of the block or less makes no part. A block left
            // with no part is skipped without entering any tally.
            for (const std::size_t s : seamEntries)
                if (block.seamFraction.at(s) > 1e-6f) {
                    Part p;
                    p.entry = s;
                    p.own = applied.seamsValued;
                    parts.push_back(p);
                }
            if (parts.empty())
                return;
        } else {
            parts.emplace_back();
        }

        // Cutoffs, part by part: a part out of them is left out; a part
        // whose value under a cutoff is missing leaves the block unweighed.
        std::fill(cutoffMissing.begin(), cutoffMissing.end(), 0);
        bool cutoffValueMissing = false;
        // Cutoffs are tested before the weight factors, so a block outside the range is never told
        // as lacking a density or recovery. A rejected part returns before its marks are copied,
        // so only parts that stay can leave the block unweighed.
        parts.erase(std::remove_if(parts.begin(), parts.end(),
                                   [&](const Part& p) {
                                       if (!passes(p, throughEnvelope))
                                           return true;
                                       for (std::size_t i = 0; i < ctx.loaded; ++i)
                                           if (partMissing[i]) {
                                               cutoffMissing[i] = 1;
                                               cutoffValueMissing = true;
                                           }
                                       return false;
                                   }),
                    parts.end());
        if (parts.empty())
            return;
        // One such part holds back the whole block: if seam 1 passes and seam 2 has no value under
        // a cutoff, neither is added, and withoutCutoffValue goes up by 1, not by the number of
        // variables.
        if (cutoffValueMissing) {
            ++applied.withoutCutoffValue;
            for (std::size_t i = 0; i < ctx.loaded; ++i)
                applied.missingUnderCutoff.at(i) += cutoffMissing[i];
            return;
        }

        // The factors of the block's weight. One that is missing weighs
        // nothing: the block adds no tonnage, volume or grade, and is told.
        for (Part& p : parts) {
            if (applied.recoveryMode == 1)
                p.recovery = applied.fixedRecovery;
            else if (applied.recoveryMode == 2)
                p.recovery = valueOf(p, ctx.recoveryVariable);
            // A missing recovery stops the block only where the tonnage is recovered. Elsewhere it
            // is just another variable to average, and the grade loop passes over it. With a fixed
            // recovery the variable is -1, so only the sign and NaN are tested.
            if (applied.recoveryApplied
                && !(p.recovery >= 0.0 && !missingIn(p, ctx.recoveryVariable, p.recovery))) {
                ++applied.withoutRecovery;
                return;
            }
        }
        double t = 0.0;
        if (ctx.seamsInUse == 0 && ctx.twoD) {
            t = ctx.thicknessVariable < L
                    ? block.values.at(0).at(static_cast<std::size_t>(ctx.thicknessVariable))
                    : block.calcValues.at(0).at(static_cast<std::size_t>(ctx.thicknessVariable - L));
            if (!Weighs(t, composites, ctx.thicknessVariable)) {
                ++applied.withoutThickness;
                return;
            }
        }
        // Here too a single part without a usable density drops the block with all its parts.
        for (Part& p : parts) {
            // Each seam's part at its own density.
            p.density = ctx.seamsInUse > 0 ? model.SeamPartDensity(block, p.entry) : double{block.oreDensity};
            if (!Weighs(p.density, composites, ctx.densityVariable)) {
                ++applied.withoutDensity;
                return;
            }
        }

        const std::int32_t c = block.classIndex;
        // A class index below 0 or past the last column adds the block to column 0 alone. Class 1
        // adds it to columns 0 and 2, so the class columns may sum to less than column 0.
        const bool inClass = ctx.byClass && c >= 0 && static_cast<std::size_t>(c) + 1 < classTonnage.size();
        const std::size_t columns[2] = {0, inClass ? static_cast<std::size_t>(c) + 1 : 0};
        const std::size_t columnCount = inClass ? 2 : 1;
        // Every test that can drop the block lies above this line. A return placed below it would
        // leave the block counted but its totals incomplete.
        ++blockCount;
        for (std::size_t k = 0; k < columnCount; ++k) {
            ++classBlockCounts[columns[k]];
            if (ctx.byBench)
                ++benchBlockCounts[b][columns[k]];
        }

        double tonnage = 0.0, volume = 0.0;
        // The weight is a volume. A block of 10 by 10 by 5 with fracOre 0.8 weighs 400, and at
        // density 2.5 gives a tonnage of 1000. A recovery of 0.9, where applied, makes these 360
        // and 900: it scales volume and tonnage alike, so their quotient stays the density. A seam
        // filling 0.25 of that block weighs 100 before recovery.
        for (Part& p : parts) {
            const double E = applied.recoveryApplied ? p.recovery : 1.0;
            if (ctx.seamsInUse > 0)
                p.weight = block.seamFraction.at(p.entry) * block.fracOre * ctx.volume * E;
            else if (ctx.twoD)
                p.weight = model.blockSizeX * model.blockSizeY * t * E;
            else
                p.weight = block.fracOre * ctx.volume * E;
            tonnage += p.weight * p.density;
            volume += p.weight;
        }
        for (std::size_t k = 0; k < columnCount; ++k) {
            const std::size_t col = columns[k];
            classTonnage[col] += tonnage;
            classVolume[col] += volume;
            // t is read only for a two-dimensional block weighed whole, so with seams in use there
            // is no thickness to sum.
            if (ctx.twoD && ctx.seamsInUse == 0) {
                classBlocks2D[col] += 1.0;
                classThickness[col] += t;
            }
            if (ctx.byBench) {
                benchTonnage[b][col] += tonnage;
                benchVolume[b][col] += volume;
            }
        }

        // Each variable gathers a sum and its own divisor over the block's parts, and both go to
        // the same columns. Grades are weighted by tonnage, a density by volume, and a recovery
        // counts equally wherever it was read.
        for (std::size_t i = 0; i < ctx.loaded; ++i) {
            const auto var = static_cast<std::int32_t>(i);
            double grade = 0.0, divisor = 0.0;
            bool missed = false;
            for (const Part& p : parts) {
                const double v = valueOf(p, var);
                // A missing value enters neither sum nor divisor, though the block's tonnage is
                // already in. With 1000 t at grade 2 and 500 t without a value, the average is
                // 2000 / 1000 = 2, not 1.33. The flag keeps the tally to one per block however
                // many parts lack the value.
                if (missingIn(p, var, v)) {
                    missed = true;
                    continue;
                }
                const double w = p.weight;
                // Only here can a block have several parts, so this branch adds up while the
                // others assign. Parts of 100 t at 2.0 and 300 t at 4.0 give 1400 over 400, which
                // is 3.5.
                if (ctx.seamsInUse > 0) {
                    if (var == ctx.densityVariable) {
                        grade += v * w;
                        divisor += w;
                    } else if (var == ctx.recoveryVariable) {
                        // Counted per part, so a block with two reported seams enters the
                        // recovery's average twice.
                        grade += v;
                        divisor += 1.0;
                    } else {
                        grade += v * w * p.density;
                        divisor += w * p.density;
                    }
                } else if (ctx.twoD) {
                    // A plain mean over the blocks, whatever they weigh: thicknesses 2 and 4
                    // average 3.
                    if (var == ctx.thicknessVariable || var == ctx.recoveryVariable) {
                        grade = v;
                        divisor = 1.0;
                    } else if (var == ctx.densityVariable) {
                        // A density averages over the volume, as in three dimensions.
                        grade = v * block.fracOre * w;
                        divisor = w;
                    } else {
                        grade = v * block.fracOre * w * p.density;
                        divisor = tonnage;
                    }
                } else if (var == ctx.densityVariable) {
                    grade = v * w;
                    divisor = volume;
                } else if (var == ctx.recoveryVariable) {
                    grade = v;
                    divisor = 1.0;
                } else {
                    grade = v * w * p.density;
                    divisor = tonnage;
                }
            }
            if (missed)
                ++applied.missingValues[i];
            for (std::size_t k = 0; k < columnCount; ++k) {
                const std::size_t col = columns[k];
                classGrades[col][i] += grade;
                classGradeDivisors[col][i] += divisor;
                if (ctx.byBench) {
                    benchGrades[b][col][i] += grade;
                    benchGradeDivisors[b][col][i] += divisor;
                }
            }
        }
    };

    RunProgressScope progress("Generating Report");
    // Once set, stopped holds even if the break flag is cleared later. Every loop tests it, so a
    // stop in the innermost loop ends the outer ones as well.
    auto stop = [&] {
        if (g_bUserBreak)
            stopped = true;
        return stopped;
    };
    if (!envelopeList.empty()) {
        const auto n = static_cast<std::int32_t>(envelopeList.size());
        progress->SetRange(n);
        // Each entry walks its own runs, so a block that lies in the runs of two chosen entries is
        // added once for each.
        for (std::int32_t k = 0; k < n && !stop(); ++k) {
            const std::int32_t entry = envelopeList[static_cast<std::size_t>(k)];
            const BlockRuns& runs = envelopes.EntryRuns(entry);
            const std::string name = entry >= 0 ? envelopes.EntryName(entry) : "Outside All Envelopes";
            for (std::int32_t iz = firstBench; iz <= lastBench && !stop(); ++iz) {
                char text[512];
                // Indices are shown from 1. A very long envelope name is cut to fit the buffer,
                // not written past it.
                std::snprintf(text, sizeof text, "Processing envelope %s (%d of %d) Resources from Bench #%d",
                              name.c_str(), k + 1, n, iz + 1);
                progress->SetText(text);
                const auto w = static_cast<std::size_t>(iz - model.minIndexZ);
                for (std::int32_t iy = firstRow; iy <= lastRow && !stop(); ++iy) {
                    progress->PollRow();
                    const auto r = static_cast<std::size_t>(iy - model.minIndexY);
                    // The runs may hold fewer benches or rows than the model; what lies beyond
                    // them has no block of this entry.
                    if (w >= runs.size() || r >= runs[w].size())
                        continue;
                    // Pairs of first and last column, both included. With 3, 7, 12, 12 and a first
                    // column of 5, the blocks taken are 5, 6, 7 and 12. An unpaired last number is
                    // ignored.
                    const std::vector<std::int32_t>& pairs = runs[w][r];
                    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2)
                        for (std::int32_t ix = std::max(pairs[p], firstColumn);
                             ix <= std::min(pairs[p + 1], lastColumn) && !stop(); ++ix)
                            process(ix, iy, iz, entry >= 0);
                }
            }
            progress->StepIt();
        }
    } else {
        // With no entry chosen, progress advances by bench. The range is held at 0 when the
        // extents miss the model.
        progress->SetRange(std::max(0, lastBench - firstBench + 1));
        for (std::int32_t iz = firstBench; iz <= lastBench && !stop(); ++iz) {
            for (std::int32_t iy = firstRow; iy <= lastRow && !stop(); ++iy) {
                char text[128];
                std::snprintf(text, sizeof text, "Processing Resources from Bench #%d Row %d", iz + 1, iy + 1);
                progress->SetText(text);
                progress->PollRow();
                for (std::int32_t ix = firstColumn; ix <= lastColumn && !stop(); ++ix)
                    process(ix, iy, iz, false);
            }
            progress->StepIt();
        }
    }

    // Finalisation, also after a stop.
    reportArea = blockCount * model.blockSizeX * model.blockSizeY;
    // Sums are replaced by averages in place, so this may run only once after each ResetTotals; a
    // second pass would divide the averages again.
    for (std::size_t col = 0; col < classTonnage.size(); ++col) {
        classDensity[col] = Ratio(classTonnage[col], classVolume[col]);
        for (std::size_t i = 0; i < ctx.loaded; ++i)
            classGrades[col][i] = Ratio(classGrades[col][i], classGradeDivisors[col][i]);
        if (!ctx.byBench)
            continue;
        // Benches outside the extents are left out, as they still hold the zeros of ResetTotals.
        for (std::int32_t iz = firstBench; iz <= lastBench; ++iz) {
            const auto b = static_cast<std::size_t>(iz - model.minIndexZ);
            // A bench volume of 0.1 or less is treated as empty, so its density and grades are 0
            // rather than quotients of tiny sums. The class columns have no such threshold and
            // give 0 only for a divisor of 0.
            const bool counted = benchVolume[b][col] > 0.1;
            benchDensity[b][col] = counted ? benchTonnage[b][col] / benchVolume[b][col] : 0.0;
            for (std::size_t i = 0; i < ctx.loaded; ++i) {
                // The recovery is an average over the bench's blocks, counted or not.
                double& g = benchGrades[b][col][i];
                g = counted || static_cast<std::int32_t>(i) == ctx.recoveryVariable
                        ? Ratio(g, benchGradeDivisors[b][col][i])
                        : 0.0;
            }
        }
    }
    // A stopped run returns 1 too; stopped tells it from a complete one.
    return 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/WhittleFileWriter.h"

#include "exchange/WhittleExportSettings.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/RunEndTexts.h"
#include "model/WeightFactor.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SurfaceSet.h"

#include "project/CProjectSettings.h"

#include "domain/framework/GeoProgressBlock.h"

#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace WhittleFileWriter {

namespace {

// Writes the economic file and the two 4X model files as fixed-column text and checks beforehand
// whether the settings allow it. Refusal compares the settings with the model, and Write calls it
// again before it opens the file. BlockWalk then reads block after block into one shared Block and
// hands its indices to a visitor, either writeEconomic or ModelWriter::Visit, which forms the
// lines. The surfaces of the project settings are swapped for the length of the run, and the
// output counts only after commit. EndText afterwards tells what was left out, and the line
// functions at the end give single lines from the same formatters.
constexpr std::size_t kLineWidth = 510;
// A 4X index is written in three characters.
constexpr std::int64_t kMaxIndex = 999;

// Fields as printf writes them, right-aligned in their width, without
// its cost: "%*.*lf" and "%*u". The texts are the same to the character.
std::size_t fixedField(char* out, std::size_t size, double value, int decimals, std::size_t width)
{
    // The longest finite double has 309 digits before the point; with a sign, the point and the 5
    // decimals used at most here that makes 316 characters, so 400 hold it.
    char digits[400];
    const auto r = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    const auto n = static_cast<std::size_t>(r.ptr - digits);
    // Pads on the left: 12.5 with 3 decimals in width 10 is "12.500", 6 characters, after 4
    // blanks. A text longer than its width gets no blanks and is written in full.
    const std::size_t pad = width > n ? width - n : 0;
    // The copy stops at the size of the buffer, and the return value is the number of characters
    // really placed there.
    const std::size_t total = std::min(pad + n, size);
    std::memset(out, ' ', std::min(pad, total));
    if (total > pad)
        std::memcpy(out + pad, digits, total - pad);
    return total;
}

// Gives "  7" for 7 in width 3, but four characters for 1000, which would shift the fields after
// it. There is no size check: the caller's buffer must hold the wider of the width and the 10
// digits a 32-bit number can have.
std::size_t unsignedField(char* out, std::uint32_t value, std::size_t width)
{
    char digits[16];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    const auto n = static_cast<std::size_t>(r.ptr - digits);
    const std::size_t pad = width > n ? width - n : 0;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, digits, n);
    return pad + n;
}

// One line of a 4X file: fields copied at fixed offsets into blanks,
// a longer field running into the next as the format has it.
class Line {
public:
    // Needed before a line is reused: End leaves a line feed inside the text, and fields overwrite
    // just their own columns.
    void Clear() { std::memset(m_text, ' ', kLineWidth); }
    void Put(std::size_t offset, const char* field, std::size_t n)
    {
        // A field that starts past the line is dropped, and one that crosses its end is cut, so
        // the copy stays inside m_text.
        if (offset >= kLineWidth)
            return;
        std::memcpy(m_text + offset, field, std::min(n, kLineWidth - offset));
    }
    // "%*.*lf", at most the first most characters of it.
    void Fixed(std::size_t offset, std::size_t width, int decimals, double value, std::size_t most = kLineWidth)
    {
        // The field is formed in m_field first and then cut to its leading characters, which keeps
        // a column from running into the next where most is given.
        Put(offset, m_field, std::min(fixedField(m_field, sizeof m_field, value, decimals, width), most));
    }
    // "%3u%3u%3u".
    void Indices(std::uint32_t column, std::uint32_t row, std::uint32_t bench)
    {
        // Three fields of three characters fill columns 1 to 9; columns 0 and 10 stay blank. The
        // numbers have to be 999 or less to keep to these places, which Refusal checks for the 4X
        // files.
        std::size_t n = unsignedField(m_field, column, 3);
        n += unsignedField(m_field + n, row, 3);
        n += unsignedField(m_field + n, bench, 3);
        Put(1, m_field, n);
    }
    // "%2d" of a parcel count (0 or 1).
    void Count(int parcels) { Put(11, parcels == 0 ? " 0" : " 1", 2); }
    // "%4.4s".
    void Name(const char* name)
    {
        // Cuts to four characters and aligns to the right: "AU" becomes "  AU" and "GOLD1" becomes
        // "GOLD".
        const std::size_t n = std::min<std::size_t>(std::strlen(name), 4);
        std::memset(m_field, ' ', 4 - n);
        std::memcpy(m_field + 4 - n, name, n);
        Put(11, m_field, 4);
    }
    // The line cut at its length, ended by a line feed.
    const char* End(std::size_t length, std::size_t& size)
    {
        // The line feed replaces the character at length, so text beyond it is not written. The
        // returned pointer is to the line itself and holds until the next change of it.
        length = std::min(length, kLineWidth);
        m_text[length] = '\n';
        size = length + 1;
        return m_text;
    }

private:
    // One character more than kLineWidth, so that a line of full length still has room for its
    // line feed.
    char m_text[kLineWidth + 1];
    char m_field[400];
};

// Lays out the line that stands for a block in both 4X kinds. The tonnage field begins at 37,
// right where the processing field ends (27 + 10), so just the blanks of its own width part the
// two.
void blockLine(Line& line, std::uint32_t column, std::uint32_t row, std::uint32_t bench, int parcels, double mining,
               double processing, double tonnage)
{
    line.Clear();
    line.Indices(column, row, bench);
    line.Count(parcels);
    line.Fixed(16, 10, 3, mining);
    line.Fixed(27, 10, 3, processing);
    line.Fixed(37, 11, 3, tonnage);
}

// Lays out the part the single and the multi parcel lines share, up to column 25. The caller adds
// its value fields from column 27, without clearing the line again.
void parcelHead(Line& line, std::uint32_t column, std::uint32_t row, std::uint32_t bench, const char* ore,
                double tonnage)
{
    line.Clear();
    line.Indices(column, row, bench);
    line.Name(ore);
    line.Fixed(16, 10, 3, tonnage);
}

// The last field of a block line starts at 37 and is 11 wide: 37 + 11 = 48.
constexpr std::size_t kBlockLine = 48;
// The single value starts at 27 and is 10 wide: 27 + 10 = 37.
constexpr std::size_t kSingleParcelLine = 37;

// Two values give 28 + 22 = 50, although the second ends at 48; the line closes with two blanks.
// Up to 44 values fit into kLineWidth, as the 44th starts at 27 + 11 * 43 = 500 and ends at 510.
std::size_t multiParcelLength(std::size_t n)
{
    return 28 + 11 * n;
}

// "%10u%20.5lf\n"; its length.
std::size_t economicLine(char (&line)[400], std::uint32_t number, double value)
{
    std::size_t n = unsignedField(line, number, 10);
    // One character of the buffer is kept back for the line feed. Usual values give 10 + 20 + 1 =
    // 31 characters.
    n += fixedField(line + n, sizeof line - n - 1, value, 5, 20);
    line[n] = '\n';
    return n + 1;
}

// Takes the line from End and drops the line feed, so the returned string is the bare text.
std::string text(Line& line, std::size_t length)
{
    std::size_t size = 0;
    const char* p = line.End(length, size);
    return std::string(p, size - 1);
}

// The project's block-calculation surfaces are the settings' while a file
// is written, and the project's again after.
class SurfaceSwap {
public:
    // Saves the three surface indices before it overwrites them; the destructor puts them back on
    // a normal return, on a break and on an exception alike. An index of -1 stands for no surface
    // and is not activated.
    explicit SurfaceSwap(const WhittleExportSettings& ws)
    {
        CProjectSettings& ps = theProjectSettings();
        m_top = ps.m_nTopSurface;
        m_overburden = ps.m_nOverburdenSurface;
        m_bottom = ps.m_nBottomSurface;
        ps.m_nTopSurface = ws.topSurface;
        ps.m_nOverburdenSurface = ws.overburdenSurface;
        ps.m_nBottomSurface = ws.bottomSurface;
        for (const std::int32_t s : {ws.topSurface, ws.bottomSurface, ws.overburdenSurface})
            if (s != -1)
                theSurfaceSet().ActivateSurface(s, true);
    }
    ~SurfaceSwap()
    {
        CProjectSettings& ps = theProjectSettings();
        ps.m_nTopSurface = m_top;
        ps.m_nOverburdenSurface = m_overburden;
        ps.m_nBottomSurface = m_bottom;
    }
    // A copy would restore the saved indices a second time, perhaps after someone has changed
    // them, so copying is ruled out.
    SurfaceSwap(const SurfaceSwap&) = delete;
    SurfaceSwap& operator=(const SurfaceSwap&) = delete;

private:
    std::int32_t m_top, m_overburden, m_bottom;
};

// The export extents inside the model.
struct Extents {
    std::int32_t c0, c1, r0, r1, b0, b1;
};

// Settings may reach past the model: a last column of 500 in a model that ends at index 119
// becomes 119. If the first index is still above the last after this, the loops of Run do not
// execute.
Extents clampedExtents(const WhittleExportSettings& ws, const BlockModel& m)
{
    auto clamp = [](std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::min(std::max(v, lo), hi); };
    return {clamp(ws.exportMinColumn, m.minIndexX, m.maxIndexX), clamp(ws.exportMaxColumn, m.minIndexX, m.maxIndexX),
            clamp(ws.exportMinRow, m.minIndexY, m.maxIndexY),    clamp(ws.exportMaxRow, m.minIndexY, m.maxIndexY),
            clamp(ws.exportMinBench, m.minIndexZ, m.maxIndexZ),  clamp(ws.exportMaxBench, m.minIndexZ, m.maxIndexZ)};
}

// The 1-based bench of the files: bench 1 is the lowest.
std::int64_t fileBench(const BlockModel& m, std::int32_t b)
{
    // With a negative block height the bench index grows downwards, so the count starts from the
    // other end: for indices 0 to 19, index 19 is bench 1 and index 0 is bench 20. With a positive
    // height index 0 is bench 1.
    return m.blockSizeZ < 0.0 ? std::int64_t{m.maxIndexZ} - b + 1 : std::int64_t{b} - m.minIndexZ + 1;
}

// The walk over the export extents shared by the writers: reads each block
// with its fractions for the settings' surfaces and hands it on.
class BlockWalk {
public:
    // Binds the shared model, settings and envelopes and copies the weighing settings once for the
    // whole run, so Weigh does not look them up for each block.
    BlockWalk()
        : m(theBlockModel()), ws(theWhittleExportSettings()), envelopes(theEnvelopeSet()),
          block(theCompositeModel().loadedCount, theCompositeModel().calculatedCount, m.seamEntryCount),
          volume(std::fabs(m.blockSizeX * m.blockSizeY * m.blockSizeZ)),
          area(std::fabs(m.blockSizeX * m.blockSizeY))
    {
        // The blocks' envelopes are read from the bench limits.
        envelopes.ComputeBenchEstimationLimits();
        const CProjectSettings& ps = theProjectSettings();
        twoD = ps.m_nModelType == 1;
        thicknessVariable = ps.m_nThicknessVariable;
        // A mode other than 1 (fixed) or 2 (by variable) becomes 0, for which Weigh uses a
        // recovery of 1.
        recoveryMode = ps.m_nRecoveryMode == 1 || ps.m_nRecoveryMode == 2 ? ps.m_nRecoveryMode : 0;
        fixedRecovery = ps.m_dFixedRecovery;
        recoveryVariable = recoveryMode == 2 ? ps.m_nRecoveryVariable : -1;
        // One counter per variable, not per commodity, so that k means the same variable here, in
        // the settings and in the scratch.
        leftOut.ungraded.assign(ws.useAsCommodity.size(), 0);
    }

    // The volume the block read weighs: the grid's block; in a thickness
    // model its area times its thickness and the project's recovery, as the
    // resource report and the figures weigh it. False, counted, for a block
    // whose thickness or recovery is missing: it is not weighed.
    bool Weigh(double& v)
    {
        v = volume;
        if (!twoD)
            return true;
        // Variable numbers run through the loaded values first and then the calculated ones: with
        // 5 loaded, variable 7 is the calculated value 2. Refusal has checked the range, and at()
        // throws should it still not fit.
        const auto loaded = static_cast<std::int32_t>(block.blockValues.size());
        const double thickness = thicknessVariable < loaded
            ? block.values.at(0).at(static_cast<std::size_t>(thicknessVariable))
            : block.calcValues.at(0).at(static_cast<std::size_t>(thicknessVariable - loaded));
        double recovery = 1.0;
        if (recoveryMode == 1)
            recovery = fixedRecovery;
        else if (recoveryMode == 2)
            recovery = recoveryVariable < loaded
                ? block.blockValues.at(static_cast<std::size_t>(recoveryVariable))
                : block.blockCalcValues.at(static_cast<std::size_t>(recoveryVariable - loaded));
        // Both factors have to be usable. A block that lacks both is counted once, and the caller
        // must not use v after a false, since it still holds the plain grid volume.
        if (!WeighsAsFactor(thickness, thicknessVariable) || !WeighsAsFactor(recovery, recoveryVariable)) {
            ++leftOut.unweighed;
            return false;
        }
        // An area of 100, a thickness of 2.5 and a recovery of 0.9 give 225. The density is
        // applied later, by the code that uses the volume.
        v = area * thickness * recovery;
        return true;
    }

    // Counts, by commodity, a block of ore whose grade of it is missing;
    // after ComputeBlockRecoveries.
    void CountUngraded()
    {
        // Looks at variables used as commodities, as a gap in another one takes nothing from the
        // file. The loop ends at the shorter of the two lists.
        for (std::size_t k = 0; k < scratch.missing.size() && k < leftOut.ungraded.size(); ++k)
            if (scratch.missing[k] && ws.useAsCommodity.at(k) == 1)
                ++leftOut.ungraded[k];
    }

    // Fills the block; false when the envelope selection or the empty-block
    // rule leaves it out (F the fraction between the surfaces is > 0).
    bool Selected() const
    {
        // Overburden comes first: a block that holds some is taken whatever its envelope or
        // status, since it has to be moved to reach what lies below.
        if (block.fracOverburden > 0.0001f)
            return true;
        // Applies to blocks that lie practically whole between the surfaces and have status 0; one
        // cut by a surface goes on to the envelope test.
        if (block.fracBetweenTopos >= 0.99999f && block.status == 0 && ws.exportEmptyBlocks == 0)
            return false;
        // A negative envelope number means the block lies in no envelope, which has a choice of
        // its own.
        if (block.envelope < 0)
            return envelopes.whittleOutside != 0;
        const auto e = static_cast<std::size_t>(block.envelope);
        // The range test comes before the access, so a number without an envelope leaves the block
        // out.
        return e < envelopes.envelopes.size() && envelopes.envelopes[e].whittleSelected != 0;
    }

    // Returns true when the extents were walked to the end and false when the user broke off. The
    // visitor gets the indices alone and finds the values in the block member, which the next
    // block overwrites.
    template <typename Visit>
    bool Run(GeoProgressBlock& progress, std::ofstream& out, const std::filesystem::path& path, Visit visit)
    {
        const Extents x = clampedExtents(ws, m);
        const std::int32_t benches = x.b1 - x.b0 + 1;
        char text[64];
        for (std::int32_t b = x.b0; b <= x.b1; ++b) {
            std::snprintf(text, sizeof text, "Processing Bench %d", b + 1);
            progress.setProgressText(text);
            // Progress runs in thousandths and stays below 1000 until the end: 10 benches give 90
            // for the first and 909 for the last. The long long factor keeps the product from
            // overflowing 32 bits.
            progress.setProgressValue(static_cast<std::int32_t>(1000LL * (b - x.b0 + 1) / (benches + 1)));
            // The break is looked at once per bench, so a run stops between benches and not inside
            // one.
            if (progress.getBreakFlag())
                return false;
            for (std::int32_t r = x.r0; r <= x.r1; ++r)
                for (std::int32_t c = x.c0; c <= x.c1; ++c) {
                    m.GetBlock(m.GetBlockNumber(c, r, b), block, true, true, false, false, 0);
                    // Has to follow GetBlock and precede the visitor: Selected and both writers
                    // decide by these fractions.
                    m.ComputeSurfaceFractions(block, ws.topSurface, ws.bottomSurface, ws.overburdenSurface);
                    visit(c, r, b);
                }
            // A stream that has failed stays failed, so one test per bench catches an error in any
            // of its lines. The exception leaves Write before commit.
            if (!out)
                throw std::runtime_error("Cannot write " + path.string());
        }
        return true;
    }

    // Members are initialised in the order of declaration, and block, volume and area are built
    // from m, so m has to stay ahead of them.
    BlockModel& m;
    const WhittleExportSettings& ws;
    EnvelopeSet& envelopes;
    Block block;
    BlockValueScratch scratch;
    const double volume;
    const double area;
    bool twoD = false;
    std::int32_t thicknessVariable = -1;
    int recoveryMode = 0;
    double fixedRecovery = 1.0;
    std::int32_t recoveryVariable = -1;
    LeftOut leftOut;
};

// Writes one line for a block that passes and none for one left out. The outcome goes back through
// finished and lines, the latter counting the lines written and not the blocks visited.
void writeEconomic(BlockWalk& walk, GeoProgressBlock& progress, std::ofstream& out, const std::filesystem::path& path,
                   bool& finished, std::int64_t& lines)
{
    char line[400];
    finished = walk.Run(progress, out, path, [&](std::int32_t c, std::int32_t r, std::int32_t b) {
        const Block& block = walk.block;
        double value = 0.0;
        // A block with practically nothing between the surfaces skips the selection and the
        // weighing and is written with the value 0.
        if (block.fracBetweenTopos > 0.0001f) {
            double volume = 0.0;
            if (!walk.Selected() || !walk.Weigh(volume))
                return;
            ComputeBlockEconomicValue(block, volume, value, walk.scratch);
            // Asked only for blocks with ore mass, and after the valuation, because CountUngraded
            // reads the scratch that was handed to it.
            if (block.fracOre * block.oreDensity > 0.0f)
                walk.CountUngraded();
            // Keeps rock that is worth exactly nothing apart from the blocks outside the surfaces:
            // it is printed as -0.00100, the others as 0.00000.
            if (value == 0.0)
                value = -0.001;
        }
        const std::size_t n =
            economicLine(line, static_cast<std::uint32_t>(walk.m.GetExportBlockNumber(c, r, b)), value);
        out.write(line, static_cast<std::streamsize>(n));
        ++lines;
    });
}

// The 4X model files.
class ModelWriter {
public:
    // Settles the costs that the factors are divided by. Both references end above 0, as zero or
    // less becomes 1, so the divisions by them are defined.
    ModelWriter(BlockWalk& walk, Kind kind) : w(walk), ws(walk.ws), kind(kind)
    {
        const std::size_t envelopeCount = walk.envelopes.envelopes.size();
        // With costs by envelope the first envelope sets the reference; otherwise, or without
        // envelopes, the fixed cost does.
        reference.mining = ws.miningCostMode == 1 && envelopeCount > 0 ? ws.envMiningCost.at(0) : ws.fixedMiningCost;
        if (reference.mining <= 0.0)
            reference.mining = 1.0;
        reference.processing = ws.fixedProcessCost;
        if (ws.processCostMode == 1 && envelopeCount > 0) {
            // A cost by formula is not known before a block is read, so the reference waits for
            // the first value that FromFormula sees.
            provisional = true;
        } else if (ws.processCostMode == 2 && envelopeCount > 0) {
            provisional = true;
            reference.processing = 1.0;
            // The first envelope with a plain cost gives the reference. If they all use formulas,
            // the reference remains provisional, as in mode 1.
            for (std::size_t e = 0; e < envelopeCount; ++e)
                if (ws.envProcessUsesFormula.at(e) == 0) {
                    reference.processing = ws.envProcessCost.at(e);
                    provisional = false;
                    break;
                }
        }
        if (reference.processing <= 0.0)
            reference.processing = 1.0;
        overburdenGravity = theProjectSettings().m_dOverburdenSG;
        // The order found here is the order of the value columns in the multi model file.
        for (std::size_t k = 0; k < ws.useAsCommodity.size(); ++k)
            if (ws.useAsCommodity[k] == 1)
                commodities.push_back(k);
    }

    // Writes a block as one line, followed by a parcel line if it is ore. A block left out by
    // selection or weighing writes nothing and is not counted.
    void Visit(std::int32_t c, std::int32_t r, std::int32_t b, std::ofstream& out)
    {
        const Block& block = w.block;
        const BlockModel& m = w.m;
        // The file counts columns and rows from 1, while the model's indices start at minIndexX
        // and minIndexY.
        const auto column = static_cast<std::uint32_t>(c - m.minIndexX + 1);
        const auto row = static_cast<std::uint32_t>(r - m.minIndexY + 1);
        const auto bench = static_cast<std::uint32_t>(fileBench(m, b));
        const double F = block.fracBetweenTopos;
        std::size_t size = 0;
        // A block with practically nothing between the surfaces is written with zeros and no
        // parcel. This comes before Selected, so it appears whatever envelopes are chosen.
        if (F < 0.00001) {
            blockLine(line, column, row, bench, 0, 0.0, 0.0, 0.0);
            const char* p = line.End(kBlockLine, size);
            out.write(p, static_cast<std::streamsize>(size));
            ++blocks;
            return;
        }
        double V = 0.0;
        if (!w.Selected() || !w.Weigh(V))
            return;
        // Each tonnage is a fraction of the weighed volume times its density: V 1000, fracOre 0.6
        // and oreDensity 2.5 make tOre 1500.
        const double tOb = block.fracOverburden * V * overburdenGravity;
        const double tOre = block.fracOre * V * block.oreDensity;
        const double tWaste = block.fracWaste * V * block.wasteDensity;
        const double tTotal = tOb + tOre + tWaste;
        // The status decides what ore is, not the tonnage; a block with neither flag is written
        // without a parcel, its tonnage still in tTotal.
        const bool ore = (block.status & (Block::kEstimated | Block::kLoaded)) != 0;
        const double mining = MiningFactor(block, ore, tOb, tOre, tWaste, tTotal, F);
        double processing = 0.0;
        if (ore) {
            // The grades and recoveries the factors and parcels read.
            ComputeBlockRecoveries(block, w.scratch, false);
            processing = ProcessingFactor(block);
            w.CountUngraded();
        }
        // The count of 1 announces the parcel line, so it must agree with the test of ore below
        // that decides whether one follows.
        blockLine(line, column, row, bench, ore ? 1 : 0, mining, processing, tTotal);
        const char* p = line.End(kBlockLine, size);
        out.write(p, static_cast<std::streamsize>(size));
        ++blocks;
        if (!ore)
            return;

        // The pointer refers to a string of the settings or of an envelope and is used at once;
        // Name takes its first four characters.
        const char* oreName = ws.defaultOreName.c_str();
        if (ws.oreByEnvelope == 1 && block.envelope >= 0)
            oreName = w.envelopes.envelopes.at(static_cast<std::size_t>(block.envelope)).name.c_str();
        parcelHead(line, column, row, bench, oreName, tOre);
        if (kind == Kind::SingleModel) {
            double value = 0.0;
            ComputeSingleModelValue(block, tOre, value, w.scratch);
            line.Fixed(27, 10, 2, value);
            p = line.End(kSingleParcelLine, size);
        } else {
            // A commodity without a grade still gets its field, as 0.00, so that the later ones
            // keep their columns. A grade of 2 in 1500 of ore with a recovery of 0.9 gives
            // 2700.00.
            for (std::size_t i = 0; i < commodities.size(); ++i) {
                const std::size_t k = commodities[i];
                // A missing grade adds no metal.
                const double metal = w.scratch.missing[k] ? 0.0 : w.scratch.grades[k] * tOre * w.scratch.recoveries[k];
                line.Fixed(27 + 11 * i, 10, 2, metal, 10);
            }
            p = line.End(multiParcelLength(commodities.size()), size);
        }
        out.write(p, static_cast<std::streamsize>(size));
    }

    // To be read after the walk: the processing cost can still be provisional until a formula has
    // been evaluated.
    ReferenceCosts reference;
    std::int64_t blocks = 0;

private:
    // Gives the block's mining cost per tonne relative to the reference, with the tonnages as
    // weights. tTotal has to be the sum of the three tonnages, since it is the denominator.
    double MiningFactor(const Block& block, bool ore, double tOb, double tOre, double tWaste, double tTotal,
                        double F) const
    {
        const bool byBench = ws.benchCostsEnabled == 1;
        const bool byEnvelope = ws.miningCostMode == 1;
        // With neither bench nor envelope costs there is nothing that varies by block, so the
        // factor is 1.
        if (!byBench && !byEnvelope)
            return 1.0;
        const double ob = ws.overburdenMiningCost;
        // A block in no envelope falls back to the fixed cost.
        const double menv = byEnvelope && block.envelope >= 0
            ? ws.envMiningCost.at(static_cast<std::size_t>(block.envelope))
            : ws.fixedMiningCost;
        // The bench increment is added to the cost of ore and waste but not to that of overburden.
        // With 1500 ore, 500 waste, no overburden, a cost of 2, an increment of 0.5 and a
        // reference of 2, the factor is 2000 * 2.5 / 4000 = 1.25.
        const double G = byBench ? BenchCostIncrement(block.iz) : 0.0;
        double numerator = 0.0;
        if (!byBench)
            numerator = ore ? (tWaste * F + tOre) * menv + ob * tOb * F : (tOre + tWaste) * menv + ob * tOb;
        else if (!byEnvelope)
            numerator = (tOre + tWaste) * (ws.fixedMiningCost + G) + ob * tOb;
        else
            // The ore tonnage is mined with or without a parcel, as the
            // denominator counts it.
            numerator = (tOre + tWaste) * (menv + G) + ob * tOb;
        // The reference is above 0 since the constructor, so the product is 0 when tTotal is.
        const double denominator = tTotal * reference.mining;
        // A block without tonnage has nothing to mine.
        return denominator != 0.0 ? numerator / denominator : 0.0;
    }

    // Needs the scratch filled by ComputeBlockRecoveries for this block, as the formulas are
    // evaluated on it. It is not const because FromFormula may settle the reference.
    double ProcessingFactor(const Block& block)
    {
        switch (ws.processCostMode) {
        case 1:
            return FromFormula(EvaluateBlockFormula(ws.processRpn, -1.0, w.scratch));
        case 2:
            if (block.envelope >= 0) {
                const auto e = static_cast<std::size_t>(block.envelope);
                if (ws.envProcessUsesFormula.at(e) == 1)
                    return FromFormula(EvaluateBlockFormula(ws.envProcessRpn.at(e), -1.0, w.scratch));
                return ws.envProcessCost.at(e) / reference.processing;
            }
            // Ore in no envelope takes the fixed processing cost.
            return ws.fixedProcessCost / reference.processing;
        default:
            return 1.0;
        }
    }

    // The first formula value settles a provisional reference; one not
    // above 0 becomes 1, as a fixed one does.
    double FromFormula(double value)
    {
        // A first value of 4 becomes the reference and gives the factor 1; a later 6 then gives
        // 1.5. The order of the walk therefore decides which block sets the reference.
        if (provisional) {
            reference.processing = value > 0.0 ? value : 1.0;
            provisional = false;
        }
        return value / reference.processing;
    }

    BlockWalk& w;
    const WhittleExportSettings& ws;
    Kind kind;
    bool provisional = false;
    double overburdenGravity = 0.0;
    std::vector<std::size_t> commodities;
    Line line;
};

// Tests the highest column and row alone, as clamped indices cannot give less than 1. Index 998 in
// a model that starts at 0 is number 999 and fits; index 999 does not.
bool indexTooWide(const BlockModel& m, const Extents& x)
{
    // With a negative block height the first bench index has the highest file number, so both ends
    // are compared.
    const std::int64_t lowBench = std::min(fileBench(m, x.b0), fileBench(m, x.b1));
    const std::int64_t highBench = std::max(fileBench(m, x.b0), fileBench(m, x.b1));
    return std::int64_t{x.c1} - m.minIndexX + 1 > kMaxIndex || std::int64_t{x.r1} - m.minIndexY + 1 > kMaxIndex
        || highBench > kMaxIndex || lowBench < 1;
}

} // namespace

// Returns the text to show, or an empty string when the file can be written. The checks run from
// the model to the settings to the kind, and the writers' indexing by variable and envelope relies
// on the sizes compared here.
std::string Refusal(Kind kind)
{
    const WhittleExportSettings& ws = theWhittleExportSettings();
    const BlockModel& m = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    const auto variables = static_cast<std::size_t>(composites.loadedCount + composites.calculatedCount);
    const std::size_t envelopes = theEnvelopeSet().envelopes.size();
    if (!m.gridDefined)
        return "There is no block model to export.";
    bool matches = ws.variableNames.size() == variables && ws.useAsCommodity.size() == variables
        && ws.unitPrice.size() == variables && ws.fixedRecovery.size() == variables
        && ws.recoveryMode.size() == variables && ws.recoveryRpn.size() == variables
        && ws.envRecovery.size() == variables && ws.envRecoveryUsesFormula.size() == variables
        && ws.envRecoveryRpn.size() == variables && ws.envProcessUsesFormula.size() == envelopes
        && ws.envMiningCost.size() == envelopes && ws.envProcessCost.size() == envelopes
        && ws.envProcessRpn.size() == envelopes;
    // The loop stops at the first mismatch and does not start if the outer sizes differ, so no
    // list is indexed beyond its end.
    for (std::size_t k = 0; matches && k < variables; ++k)
        matches = ws.envRecovery[k].size() == envelopes && ws.envRecoveryUsesFormula[k].size() == envelopes
            && ws.envRecoveryRpn[k].size() == envelopes;
    if (!matches)
        return "The Whittle export settings do not match the block model's variables and envelopes.\n"
               "Open \"Whittle Export Settings\" to bring them up to date.";
    // A thickness model's block weighs by its thickness, as in the report.
    const CProjectSettings& ps = theProjectSettings();
    const auto held = static_cast<std::int32_t>(variables);
    // Weigh indexes the block's values with this number, so it has to lie within the loaded and
    // calculated variables together.
    if (ps.m_nModelType == 1 && (ps.m_nThicknessVariable < 0 || ps.m_nThicknessVariable >= held))
        return "A two-dimensional model needs a thickness variable to weigh its blocks for Whittle.\n"
               "Choose its \"Thickness Variable\" in \"Calculation Settings\". Nothing was written.";
    if (ps.m_nModelType == 1 && ps.m_nRecoveryMode == 2
        && (ps.m_nRecoveryVariable < 0 || ps.m_nRecoveryVariable >= held))
        return "The recovery is set by a variable, but no recovery variable is chosen. Nothing was written.";
    const auto surfaces = static_cast<std::int32_t>(theSurfaceSet().surfaces.size());
    // -1 is allowed and means no surface; other numbers have to name an existing one before
    // SurfaceSwap activates it.
    for (const std::int32_t s : {ws.topSurface, ws.overburdenSurface, ws.bottomSurface})
        if (s < -1 || s >= surfaces)
            return "A surface of the Whittle export settings no longer exists.\n"
                   "Choose the bounding surfaces again in \"Whittle Export Settings\".";
    if (std::string gone = GoneEnvelopeChoices::Refusal(GoneEnvelopeChoices::kWhittle); !gone.empty())
        return gone;
    // Settings never confirmed for this project choose no block at all: the
    // file would hold nothing to optimise, in place of one that did.
    const EnvelopeSet& set = theEnvelopeSet();
    if (set.whittleOutside == 0
        && std::none_of(set.envelopes.begin(), set.envelopes.end(),
                        [](const Envelope& e) { return e.whittleSelected != 0; }))
        return "No block is chosen for the Whittle export: no envelope, and not the blocks outside all "
               "envelopes.\nChoose them in \"Whittle Export Settings\" (none chosen there is the whole model). "
               "Nothing was written.";
    // The economic file numbers its blocks with a single number, so the limits on indices and
    // commodities below do not concern it.
    if (kind == Kind::Economic)
        return {};
    if (indexTooWide(m, clampedExtents(ws, m)))
        return "A Whittle 4X model file holds column, row and bench numbers up to 999.\n"
               "Reduce the extents to export. Nothing was written.";
    if (kind == Kind::SingleModel) {
        // The flags are searched in the order of the variables, and the position found is also the
        // index of the unit price.
        const auto first = std::find(ws.useAsCommodity.begin(), ws.useAsCommodity.end(), 1);
        if (first == ws.useAsCommodity.end())
            return "A Whittle 4X single model file needs at least one variable used as a commodity.";
        if (ws.unitPrice.at(static_cast<std::size_t>(first - ws.useAsCommodity.begin())) == 0.0)
            return "The first commodity of a Whittle 4X single model file needs a unit price above 0.";
    }
    return {};
}

// Returns true once the file is in place and false after a break; refusals and write errors are
// thrown. blocks and leftOut may be null and are filled after commit alone.
bool Write(Kind kind, const std::filesystem::path& path, GeoProgressBlock& progress, ReferenceCosts& costs,
           std::int64_t* blocks, LeftOut* leftOut)
{
    const std::string refused = Refusal(kind);
    if (!refused.empty())
        throw std::runtime_error(refused);
    const WhittleExportSettings& ws = theWhittleExportSettings();
    // The window shows the title from the start.
    progress.setProgressTitle(kind == Kind::Economic ? "Saving Whittle Economic File" : "Saving Whittle Model File");
    // Stands before the walk so that the settings' surfaces hold from its constructor on. Being
    // declared first, it is destroyed last, after the writer and the walk.
    SurfaceSwap surfaces(ws);
    BlockWalk walk;
    platform::SafeFileWriter writer(path);
    std::ofstream& out = writer.stream();
    bool finished = false;
    std::int64_t written = 0;
    if (kind == Kind::Economic) {
        writeEconomic(walk, progress, out, path, finished, written);
    } else {
        ModelWriter model(walk, kind);
        finished = walk.Run(progress, out, path,
                            [&](std::int32_t c, std::int32_t r, std::int32_t b) { model.Visit(c, r, b, out); });
        // Copied after Run, when a reference taken from a formula has had its chance to settle.
        costs = model.reference;
        written = model.blocks;
    }
    // Leaves before commit, so a broken-off run does not replace the file at path.
    if (!finished)
        return false;
    writer.commit();
    if (blocks)
        *blocks = written;
    if (leftOut)
        *leftOut = walk.leftOut;
    return true;
}

// Joins one line per remark and returns an empty string when there is nothing to tell. It reads
// the settings as they are now, so it belongs directly after Write.
std::string EndText(const LeftOut& leftOut)
{
    const CProjectSettings& ps = theProjectSettings();
    const WhittleExportSettings& ws = theWhittleExportSettings();
    std::vector<std::string> names;
    std::vector<bool> calculated;
    theCompositeModel().GetVariableNames(names, calculated);
    const auto nameOf = [&](std::int32_t i) {
        // A number outside the list gives "(none)" and no access, which covers the -1 of a
        // variable not chosen.
        return i >= 0 && static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)]
                                                                     : std::string("(none)");
    };
    std::vector<std::string> lines;
    if (ps.m_nModelType == 1) {
        std::string weight = "Blocks weighed by their area x thickness (" + nameOf(ps.m_nThicknessVariable) + ")";
        char recovery[64];
        std::snprintf(recovery, sizeof recovery, " x recovery %.4lf", ps.m_dFixedRecovery);
        if (ps.m_nRecoveryMode == 1)
            weight += recovery;
        else if (ps.m_nRecoveryMode == 2)
            weight += " x recovery (" + nameOf(ps.m_nRecoveryVariable) + ")";
        lines.push_back(weight + " x specific gravity, as the resource report weighs them.");
    }
    if (leftOut.unweighed > 0)
        lines.push_back(CountOf(leftOut.unweighed, "block", "blocks") + " without a thickness or recovery "
                        + (leftOut.unweighed == 1 ? "was" : "were") + " not written: no tonnage counted.");
    // The counters stand by variable, so k also finds the name; variables without a gap add no
    // line.
    for (std::size_t k = 0; k < leftOut.ungraded.size(); ++k) {
        if (leftOut.ungraded[k] <= 0)
            continue;
        const std::string name = k < ws.variableNames.size() ? ws.variableNames[k] : nameOf(static_cast<std::int32_t>(k));
        lines.push_back(CountOf(leftOut.ungraded[k], "block", "blocks") + " of ore without a grade of " + name
                        + ": none of " + (leftOut.ungraded[k] == 1 ? "its " : "their ") + name + " counted.");
    }
    std::string text;
    // The line feed goes in front of a line unless it is the first, so the text neither starts nor
    // ends with one.
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The string keeps its line feed, unlike those of the three functions below, which go through text
// and lose it.
std::string EconomicLine(std::uint32_t number, double value)
{
    char line[400];
    return std::string(line, economicLine(line, number, value));
}

std::string BlockLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, int parcels, double mining,
                      double processing, double tonnage)
{
    Line line;
    blockLine(line, column, row, bench, parcels, mining, processing, tonnage);
    return text(line, kBlockLine);
}

// Repeats the steps of ModelWriter::Visit for a single parcel; a change of columns there has to be
// made here too.
std::string SingleParcelLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, const std::string& ore,
                             double tonnage, double value)
{
    Line line;
    parcelHead(line, column, row, bench, ore.c_str(), tonnage);
    line.Fixed(27, 10, 2, value);
    return text(line, kSingleParcelLine);
}

// values must hold n numbers. Field offsets, the limit of 10 characters and the length are those
// of the writer, so the text is what the file would get.
std::string MultiParcelLine(std::uint32_t column, std::uint32_t row, std::uint32_t bench, const std::string& ore,
                            double tonnage, const double* values, std::size_t n)
{
    Line line;
    parcelHead(line, column, row, bench, ore.c_str(), tonnage);
    for (std::size_t k = 0; k < n; ++k)
        line.Fixed(27 + 11 * k, 10, 2, values[k], 10);
    return text(line, multiParcelLength(n));
}

} // namespace WhittleFileWriter

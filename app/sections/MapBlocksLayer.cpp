// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapBlocksLayer.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/SampleSearch.h"
#include "model/WeightFactor.h"
#include "objects/EnvelopeSet.h"
#include "objects/PlaneGeometry.h"
#include "objects/SeamSet.h"
#include "sections/CGPlot.h"
#include "sections/HatchFill.h"
#include "sections/MapLayerText.h"
#include "sections/MapProfileDef.h"
#include "project/BinVariableSource.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "view/ViewSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarrix {

namespace {

// Draws the blocks that a plan or vertical section cuts, as rectangles on the map's paper.
// PlotBlocksLayer first narrows the block indices to a window, with slabWindow setting the range
// along the section's normal, then walks that window with one reused Block. A block has to pass
// the envelope, map edge and bin visibility tests before anything of it is drawn. Its outline
// comes first, then the hatching, then the texts from BlockTexts. The hatch count and the text
// grid are measured once, on the first block that needs them, which works because the blocks share
// one size.
struct IndexWindow {
    std::int32_t lo[3], hi[3];
};

// The indices along the section's normal whose block centres lie in the
// slab; false when none does.
bool slabWindow(const BlockModel& m, int axis, const CSection& section, double depthMin, double depthMax,
                std::int32_t& lo, std::int32_t& hi)
{
    const std::int32_t first = axis == 0 ? m.minIndexX : axis == 1 ? m.minIndexY : m.minIndexZ;
    const std::int32_t last = axis == 0 ? m.maxIndexX : axis == 1 ? m.maxIndexY : m.maxIndexZ;
    // The range starts inside out, one past each end, so the first block centre within the slab
    // sets both bounds, and a slab that holds no centre leaves lo above hi, which the return value
    // reports.
    lo = last + 1;
    hi = first - 1;
    for (std::int32_t i = first; i <= last; ++i) {
        // Only the coordinate along the normal changes from step to step; the other two stay at
        // the section's anchor. The index is passed for all three axes because just the one along
        // the normal is read back.
        double p[3] = {section.anchorX, section.anchorY, section.anchorZ};
        double x = 0.0, y = 0.0, z = 0.0;
        m.GetBlockCoordinates(i, i, i, x, y, z);
        p[axis] = axis == 0 ? x : axis == 1 ? y : z;
        double u = 0.0, v = 0.0, depth = 0.0;
        WorldToSection(p[0], p[1], p[2], u, v, depth, 1);
        if (depth < depthMin || depth > depthMax)
            continue;
        lo = std::min(lo, i);
        hi = std::max(hi, i);
    }
    return lo <= hi;
}

// The list the colour tables bin a block by: loaded values, the current
// seam's errors and sample counts, calculated values, class index.
void colourValues(const Block& b, std::size_t seam, std::vector<float>& out)
{
    // Position decides what a colour table reads, so the order is fixed: n loaded values, n
    // errors, n sample counts, the calculated values, then the class.
    out.assign(b.blockValues.begin(), b.blockValues.end());
    if (seam < b.errors.size()) {
        out.insert(out.end(), b.errors[seam].begin(), b.errors[seam].end());
        for (const std::int32_t n : b.sampleCounts[seam])
            out.push_back(static_cast<float>(n));
    } else {
        // A seam without estimates still takes up its 2n places as zeros. With 3 loaded values the
        // calculated ones start at index 9 either way; without the padding they would slide to 3
        // and be read as errors.
        out.resize(out.size() + 2 * b.blockValues.size(), 0.0f);
    }
    out.insert(out.end(), b.blockCalcValues.begin(), b.blockCalcValues.end());
    out.push_back(static_cast<float>(b.classIndex));
}

// Settings number the variables in one run, loaded first and calculated after. With 3 loaded and 2
// calculated values, index 4 reads the second calculated value, while -1 and 5 both give 0.
float variableValue(const Block& b, std::int32_t index)
{
    if (index < 0)
        return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    if (i < b.blockValues.size())
        return b.blockValues[i];
    const std::size_t c = i - b.blockValues.size();
    return c < b.blockCalcValues.size() ? b.blockCalcValues[c] : 0.0f;
}

// What one text of a block says and in which colour; false writes nothing.
class BlockTexts {
public:
    BlockTexts()
    {
        // The names are copied once for the whole layer, since Text runs for each block and
        // plotted variable. The name of loaded value i sits at field i + 5; a missing name still
        // takes an entry, so that positions in m_loaded keep matching those in blockValues.
        const CompositeModel& model = theCompositeModel();
        for (std::int32_t i = 0; i < model.loadedCount; ++i)
            m_loaded.push_back(static_cast<std::size_t>(i + 5) < model.fieldNames.size()
                                   ? model.fieldNames[static_cast<std::size_t>(i + 5)]
                                   : std::string());
        m_calculated = model.calcNames;
        if (const BinVariableSource* source = GetBinVariableSource())
            m_classes = source->ClassNames();
    }

    // volume: what the block weighs, or below 0 for a block of a thickness
    // model without a thickness.
    bool Text(const MapVariablesDef& v, const Block& b, const std::vector<float>& values, std::size_t seam,
              double volume, std::string& text, long& colour) const
    {
        const CProjectSettings& ps = theProjectSettings();
        const auto value = [&](double x) {
            text = ValueField(x, v.fieldWidth, v.decimals);
            return true;
        };
        const auto name = [&](const std::string& s) {
            text = NameField(s, v.fieldWidth);
            return true;
        };
        // Colour 0 stands for the variables that set no colour of their own, such as the block
        // indices, the percentages and the ore figures.
        colour = 0L;
        int bin = CColorTable::kUnbinned;
        // Sets bin and colour together. It has to run before BinLabel is asked for a label,
        // because until then bin is still kUnbinned. A table number out of range is never looked
        // up.
        const auto variableColour = [&]() {
            bin = v.searchTable >= 0 && v.searchTable < CColorTable::kTables
                ? theColorTable().GetBlockBin(values, GetBinVariableSource(), v.searchTable)
                : CColorTable::kUnbinned;
            colour = BinColour(v.searchTable, bin);
        };
        // A symbolic variable writes its bin's label.
        const auto binned = [&](double x) {
            variableColour();
            if (v.variableType == 1)
                return BinLabel(v.searchTable, bin, text);
            return value(x);
        };
        // The ore part is already the part of the whole block under the
        // topography, weighed at the ore's density, as the report and the
        // exports weigh it.
        const double ore = b.fracOre;
        // The fixed names are compared before the project's own, so a loaded or calculated
        // variable that shares one of them is shown as the fixed figure.
        if (v.name == "Specific Gravity") {
            variableColour();
            return value(b.specificGravity);
        }
        if (v.name == "Block Indices") {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%d-%d-%d", b.ix, b.iy, b.iz);
            return name(buffer);
        }
        if (v.name == "Envelope") {
            // An envelope's text takes the envelope's own colour, not one from a colour table. A
            // block outside the envelopes, or tagged beyond their list, writes nothing.
            const auto& envelopes = theEnvelopeSet().envelopes;
            if (b.envelope < 0 || static_cast<std::size_t>(b.envelope) >= envelopes.size())
                return false;
            const Envelope& e = envelopes[static_cast<std::size_t>(b.envelope)];
            colour = RgbColour(e.red, e.green, e.blue);
            return name(e.name);
        }
        if (v.name == "Classes") {
            variableColour();
            // Without a bin variable source m_classes is empty, so each block reads as
            // Unclassified.
            const bool known = b.classIndex >= 0 && static_cast<std::size_t>(b.classIndex) < m_classes.size();
            return name(known ? m_classes[static_cast<std::size_t>(b.classIndex)] : std::string("Unclassified"));
        }
        // A block without its thickness or recovery has no ore figure: it
        // says so in place of a number that a missing value made up.
        const auto unweighed = [&]() { return name("missing"); };
        if (v.name == "Ore Volume")
            return volume < 0.0 ? unweighed() : value(ore * volume);
        if (v.name == "Ore Tonnage") {
            // Recovery stays 1 unless the mode is 1 (a fixed figure) or 2 (a variable of the
            // block). An ore part of 0.5 in a volume of 1000 at density 3 and recovery 0.9 gives
            // 1350.
            double recovery = 1.0;
            if (ps.m_nRecoveryMode == 1)
                recovery = ps.m_dFixedRecovery;
            else if (ps.m_nRecoveryMode == 2)
                recovery = variableValue(b, ps.m_nRecoveryVariable);
            // WeighsAsFactor gets the variable along with the number; -1 tells it that the
            // recovery was not read from a block variable.
            const std::int32_t recoveryVariable = ps.m_nRecoveryMode == 2 ? ps.m_nRecoveryVariable : -1;
            if (volume < 0.0 || !WeighsAsFactor(recovery, recoveryVariable))
                return unweighed();
            return value(ore * volume * b.oreDensity * recovery);
        }
        if (v.name == "%Ore")
            return value(ore);
        if (v.name == "%Topography")
            return value(b.fracBetweenTopos * 100.0);
        if (v.name == "%Overburden")
            return value(b.fracOverburden * 100.0);
        if (v.name == "%Waste")
            return value(b.fracWaste * 100.0);
        for (std::size_t i = 0; i < m_loaded.size(); ++i) {
            // One index serves the value, its error and its sample count, since the three lists
            // follow the order of the loaded variables. A block without data for the seam shows 0.
            if (v.name == m_loaded[i])
                return binned(i < b.blockValues.size() ? b.blockValues[i] : 0.0);
            if (v.name == "Error " + m_loaded[i])
                return binned(seam < b.errors.size() ? b.errors[seam].at(i) : 0.0);
            if (v.name == "#Samples " + m_loaded[i]) {
                variableColour();
                if (v.variableType == 1)
                    return BinLabel(v.searchTable, bin, text);
                const std::int32_t n = seam < b.sampleCounts.size() ? b.sampleCounts[seam].at(i) : 0;
                return name(std::to_string(n));
            }
        }
        for (std::size_t c = 0; c < m_calculated.size(); ++c)
            if (v.name == m_calculated[c])
                return binned(c < b.blockCalcValues.size() ? b.blockCalcValues[c] : 0.0);
        const std::string seamPrefix = "%Seam: ";
        // The rest of the name after the prefix is the seam's name: "%Seam: A" looks for seam A.
        // The seam's position in the seam set is also its position in seamFraction.
        if (v.name.compare(0, seamPrefix.size(), seamPrefix) == 0) {
            const std::vector<Seam>& seams = theSeamSet().seams;
            for (std::size_t s = 0; s < seams.size(); ++s)
                if (seams[s].name == v.name.substr(seamPrefix.size()))
                    return value(s < b.seamFraction.size() ? b.seamFraction[s] : 0.0);
        }
        return false; // a variable no longer in the project
    }

private:
    std::vector<std::string> m_loaded;
    std::vector<std::string> m_calculated;
    std::vector<std::string> m_classes;
};

} // namespace

void PlotBlocksLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                     CSection& section)
{
    MapProfileDef& profile = CurrentMapProfile();
    MapStyleDef& style = profile.style;
    if (!style.plotBlocks)
        return;
    const int kind = section.planeKind;
    if (kind < 0 || kind > 2)
        return; // no rectangle is defined across an oblique section
    BlockModel& model = theBlockModel();
    if (model.gridDefined == 0 || model.Store().isEmpty())
        return; // no block to draw
    const CProjectSettings& ps = theProjectSettings();
    // In a model of type 1 the volume comes from a thickness variable instead of the block's
    // height, and a plan view draws the single layer 0.
    const bool twoD = ps.m_nModelType == 1;
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;

    // The index window: the coordinate box or the model, then the slab
    // along the normal.
    IndexWindow win{{model.minIndexX, model.minIndexY, model.minIndexZ},
                    {model.maxIndexX, model.maxIndexY, model.maxIndexZ}};
    const MapExtentDef& extent = profile.extent;
    if (extent.extentMode == 1) {
        WorldToBlockIndex(extent.boxMin[0], extent.boxMin[1], extent.boxMin[2], win.lo[0], win.lo[1], win.lo[2]);
        WorldToBlockIndex(extent.boxMax[0], extent.boxMax[1], extent.boxMax[2], win.hi[0], win.hi[1], win.hi[2]);
        // The z index can run against the elevation, so the bottom of the box may give the higher
        // index. Bottom 12 and top 3 become the window 3 to 12; unswapped, the loop over z would
        // not run at all.
        if (win.hi[2] < win.lo[2])
            std::swap(win.lo[2], win.hi[2]);
        win.lo[0] = std::max(win.lo[0], model.minIndexX);
        win.lo[1] = std::max(win.lo[1], model.minIndexY);
        win.lo[2] = std::max(win.lo[2], model.minIndexZ);
    }
    // The normal's axis for each kind of plane: kind 0 is a plan, cut across z, kind 1 is cut
    // across x and kind 2 across y. The corners below follow the same order.
    const int axis = kind == 0 ? 2 : kind == 2 ? 1 : 0;
    if (section.corridorMinus == 0.0f && section.corridorPlus == 0.0f) {
        const double along = axis == 2 ? model.maxExtentZ - model.minExtentZ
            : axis == 1                ? model.maxExtentY - model.minExtentY
                                       : model.maxExtentX - model.minExtentX;
        section.corridorMinus = section.corridorPlus = static_cast<float>(along);
    }
    // A plan of a type 1 model takes layer 0 whatever the slab's depth. In the other cases
    // slabWindow replaces the window's range along the normal, and an empty slab ends the layer.
    if (kind == 0 && twoD) {
        win.lo[2] = win.hi[2] = 0;
    } else if (!slabWindow(model, axis, section, depthMin, depthMax, win.lo[axis], win.hi[axis])) {
        return;
    }

    // The text grid's size and the block's half sizes.
    int columns = 0, rows = 0;
    for (const MapVariablesDef& v : profile.blockVariables)
        if (v.plot) {
            // Only plotted variables make room. One at column 1 with width 8 and another at column
            // 10 with width 6 need 16 columns.
            columns = std::max(columns, v.column + v.fieldWidth);
            rows = std::max(rows, v.row);
        }
    // With no envelopes defined there is nothing to limit by, so the limits are switched off in
    // the current profile itself. The reference extent sees the change, and without it blocks that
    // have no envelope would be skipped below.
    if (theEnvelopeSet().envelopes.empty()) {
        profile.extent.noBlockEnvelopeLimit = 1;
        profile.extent.noCompositeEnvelopeLimit = 1;
    }
    const double fullVolume = std::abs(model.blockSizeX * model.blockSizeY * model.blockSizeZ);
    // Half sizes are kept positive whatever the sign of the block size. A block 10 wide at plot
    // scale 0.9 reaches 4.5 to each side of its centre.
    const double hx = std::abs(style.blockPlotScale * model.blockSizeX * 0.5);
    const double hy = std::abs(style.blockPlotScale * model.blockSizeY * 0.5);
    const double hz = std::abs(style.blockPlotScale * model.blockSizeZ * 0.5);

    CGPlot& plot = theMapPlot();
    CurrentTableScope tableScope;
    const CompositeModel& composites = theCompositeModel();
    Block block(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    const auto seam = static_cast<std::size_t>(std::max(model.displaySeam, 0));
    const BlockTexts texts;
    std::vector<float> values;
    // -1 means not counted yet; 0 is a valid count, for blocks lower than one hatch spacing.
    int fillLines = -1;
    bool gridSet = false;
    double t = 0.0, s = 0.0, mx = 0.0, my = 0.0;
    const int outlineTable = style.blockOutlineTable;
    const bool validOutlineTable = outlineTable >= 0 && outlineTable < CColorTable::kTables;

    for (std::int32_t ix = win.lo[0]; ix <= win.hi[0]; ++ix)
        for (std::int32_t iy = win.lo[1]; iy <= win.hi[1]; ++iy)
            for (std::int32_t iz = win.lo[2]; iz <= win.hi[2]; ++iz) {
                const std::int64_t number = model.GetBlockNumber(ix, iy, iz);
                if (!model.GetBlock(number, block, false, true, false, false, 5))
                    continue;
                // While the limit is on, a block needs an envelope whose flag is set. With flags 1
                // and 0, envelope 0 is drawn; envelope 1, envelope 2 (past the list) and a block
                // without an envelope are not.
                if (block.envelope < 0) {
                    if (!extent.noBlockEnvelopeLimit)
                        continue;
                } else if (!extent.noBlockEnvelopeLimit) {
                    const auto e = static_cast<std::size_t>(block.envelope);
                    if (e >= extent.envelopePlotBlocks.size() || extent.envelopePlotBlocks[e] == 0)
                        continue;
                }
                const double x = block.x, y = block.y, z = block.z;
                double corners[5][3];
                // The corner order matters later: side 0 to 1 runs across the paper and side 1 to
                // 2 runs up it, and the hatching and the text grid take their width and height
                // from these two sides.
                if (kind == 0) {
                    const double c[4][3] = {{x - hx, y - hy, z}, {x + hx, y - hy, z}, {x + hx, y + hy, z},
                                            {x - hx, y + hy, z}};
                    std::copy(&c[0][0], &c[0][0] + 12, &corners[0][0]);
                } else if (kind == 1) {
                    const double c[4][3] = {{x, y - hy, z - hz}, {x, y + hy, z - hz}, {x, y + hy, z + hz},
                                            {x, y - hy, z + hz}};
                    std::copy(&c[0][0], &c[0][0] + 12, &corners[0][0]);
                } else {
                    const double c[4][3] = {{x - hx, y, z - hz}, {x + hx, y, z - hz}, {x + hx, y, z + hz},
                                            {x - hx, y, z + hz}};
                    std::copy(&c[0][0], &c[0][0] + 12, &corners[0][0]);
                }
                std::copy(corners[0], corners[0] + 3, corners[4]);
                PaperPoint paper[5];
                double x0 = 0.0, y0 = 0.0;
                for (int i = 0; i < 5; ++i) {
                    paper[i] = WorldToPaper(corners[i][0], corners[i][1], corners[i][2], xMin, yMin);
                    // The smallest x and y of the corners are where the texts are laid out from,
                    // whichever corner they belong to.
                    x0 = i == 0 ? paper[i].x : std::min(x0, paper[i].x);
                    y0 = i == 0 ? paper[i].y : std::min(y0, paper[i].y);
                }
                // A block that crosses the map's edge is left out, not trimmed: the first side
                // that does not pass the clip whole ends the test. The clip works on copies, so
                // paper keeps its corners.
                bool whole = true;
                for (int i = 0; i < 4 && whole; ++i) {
                    PaperPoint a = paper[i], b = paper[i + 1];
                    whole = ClipSegmentToMap(depthMin, depthMax, 0.0, W, 0.0, H, a, b) == 3;
                }
                if (!whole)
                    continue;

                // Set again for each block, because the texts of the block before left the scope
                // at -1.
                tableScope.Set(outlineTable);
                // Done before the texts, which read the block's fractions, and after the tests
                // above, so that blocks left out cost no surface work.
                model.ComputeSurfaceFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface, ps.m_nOverburdenSurface);
                double volume = fullVolume;
                if (twoD) {
                    const double thickness = variableValue(block, ps.m_nThicknessVariable);
                    // A 10 by 10 block with thickness 2.5 weighs as 250. The -1 marks a thickness
                    // that cannot be used, and makes BlockTexts write "missing" for the ore
                    // figures.
                    volume = WeighsAsFactor(thickness, ps.m_nThicknessVariable)
                        ? std::abs(model.blockSizeX * model.blockSizeY) * thickness
                        : -1.0;
                }
                colourValues(block, seam, values);
                const int bin = validOutlineTable
                    ? theColorTable().GetBlockBin(values, GetBinVariableSource(), outlineTable)
                    : CColorTable::kUnbinned;
                // A hidden bin drops the whole block, its texts included. Without a valid outline
                // table no visibility is looked up.
                if (validOutlineTable
                    && theViewSettings().binVisibility[static_cast<std::size_t>(outlineTable)]
                                                      [static_cast<std::size_t>(bin)] != 1)
                    continue;
                plot.NewColor(BinColour(outlineTable, bin));
                // Pen code 3 moves without drawing and 2 draws a line. The fifth point repeats the
                // first and closes the rectangle.
                plot.Plot(paper[0].x, paper[0].y, 3);
                for (int i = 1; i < 5; ++i)
                    plot.Plot(paper[i].x, paper[i].y, 2);

                if (style.blockFill && style.blockHatchSpacing > 0.0) {
                    // Lines closer than a pen width are solid: a pen width
                    // apart, so that the work is bounded by the page.
                    const double spacing = std::max(style.blockHatchSpacing, kPlotPenWidth);
                    if (fillLines < 0)
                        fillLines = static_cast<int>(std::abs(paper[1].y - paper[2].y) / spacing);
                    for (int i = 1; i <= fillLines; ++i) {
                        const double ly = paper[0].y + i * spacing;
                        plot.Plot(paper[0].x, ly, 3);
                        plot.Plot(paper[1].x, ly, 2);
                    }
                }
                if (!gridSet) {
                    gridSet = true;
                    const double w = std::abs(paper[0].x - paper[1].x), h = std::abs(paper[1].y - paper[2].y);
                    const bool vertical = style.blockTextAlignment == 1;
                    const double a = rows > 0 ? (vertical ? w : h) / rows : 0.0;
                    const double b = columns > 0 ? (vertical ? h : w) / columns : 0.0;
                    // The letters take 95% of the tighter pitch, so they fit both ways. A block
                    // 1.0 wide and 0.6 high with 3 rows and 10 columns has pitches 0.2 and 0.1,
                    // which gives s = 0.1 and t = 0.095.
                    t = std::min(0.95 * a, 0.95 * b);
                    s = std::min(a, b);
                    profile.style.blockLayerScratch = {t, s, w, h};
                    // These centre the rows: mx across the block for upright text, my down it for
                    // level text. In that example my is (0.6 + 0.285) / 2 = 0.4425, so row 1 sits
                    // at 0.3325 above the block's bottom and row 3 at 0.1125.
                    mx = (w - t * rows) / 2.0;
                    my = (h + t * rows) / 2.0;
                }
                for (const MapVariablesDef& v : profile.blockVariables) {
                    if (!v.plot)
                        continue;
                    tableScope.Set(-1);
                    std::string text;
                    long colour = 0L;
                    if (!texts.Text(v, block, values, seam, volume, text, colour))
                        continue;
                    plot.NewColor(colour);
                    // Upright text turns the grid by 90 degrees: rows then step to the right and
                    // columns climb. Rows and columns count from 1, so column 1 starts one letter
                    // size in from the edge.
                    if (style.blockTextAlignment == 1)
                        MapText(x0 + mx + v.row * 1.1 * s, y0 + t + (v.column - 1) * s, t, text, 90.0);
                    else
                        MapText(x0 + t + (v.column - 1) * s, y0 + my - v.row * 1.1 * s, t, text, 0.0);
                }
            }
}

} // namespace quarrix

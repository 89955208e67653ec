// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapLegend.h"

#include "model/CompositeModel.h"
#include "objects/SeamSet.h"
#include "sections/CGPlot.h"
#include "sections/MapDrawing.h"
#include "sections/MapProfileDef.h"
#include "project/CColorTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace quarrix {

namespace {

// Sizes the page of a section map and draws the legend below it: sample outlines with the label
// layout of figures and blocks, then, for frame type 0, colour keys of the plotted block
// variables. BlockVariableKey decides from the model's names and the colour table whether a
// variable has a key and how many bins it lists; LegendLayout widens the page by that count and
// PlotLegend arranges the entries with it. PlotLegend works from right to left with one running
// position, so the order of the keys fixes their places.
std::vector<std::string> loadedNames()
{
    const CompositeModel& model = theCompositeModel();
    std::vector<std::string> out;
    // Loaded variables start at index 5 of fieldNames; indices past its end are skipped.
    for (std::int32_t i = 0; i < model.loadedCount; ++i)
        if (static_cast<std::size_t>(i + 5) < model.fieldNames.size())
            out.push_back(model.fieldNames[static_cast<std::size_t>(i + 5)]);
    return out;
}

std::vector<std::string> calculatedNames()
{
    const CompositeModel& model = theCompositeModel();
    // A negative count becomes zero and a count beyond the stored names is cut, so the end
    // iterator stays within the vector.
    const auto n = std::min(model.calcNames.size(), static_cast<std::size_t>(std::max(model.calculatedCount, 0)));
    return {model.calcNames.begin(), model.calcNames.begin() + static_cast<std::ptrdiff_t>(n)};
}

bool isLoadedName(const std::string& name)
{
    // Names must match in full: a loaded variable "X" also admits "Error X" and "#Samples X", the
    // names derived from it.
    for (const std::string& l : loadedNames())
        if (name == l || name == "Error " + l || name == "#Samples " + l)
            return true;
    return false;
}

bool isCalculatedName(const std::string& name)
{
    const auto names = calculatedNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void text(double x, double y, double height, const std::string& s, double angle = 0.0)
{
    theMapPlot().Symbol(x, y, height, s, 0, angle, static_cast<short>(s.size()));
}

void line(double x1, double y1, double x2, double y2)
{
    theMapPlot().Plot(x1, y1, 3);
    theMapPlot().Plot(x2, y2, 2);
}

void binColour(const ColorBin& bin)
{
    theMapPlot().NewColor(static_cast<long>(bin.m_red) | (static_cast<long>(bin.m_green) << 8)
                          | (static_cast<long>(bin.m_blue) << 16));
}

// "%-*.*s": cut or padded to the field width.
std::string field(const std::string& s, int width)
{
    // A negative width would turn into a huge unsigned size, so it is raised to zero first.
    const auto w = static_cast<std::size_t>(std::max(width, 0));
    std::string out = s.substr(0, w);
    out.resize(w, ' ');
    return out;
}

// The label key of figures or blocks: the variables' abbreviations laid
// out on the grid of rows and columns the profile gives them.
void labelGrid(const std::vector<MapVariablesDef>& variables, double keyOrigin, double base, int alignment,
               std::string (*abbreviate)(const std::string&))
{
    // a is the rightmost character position in use and m the last row. The smaller quotient wins,
    // so the grid fits a sample one unit wide and high in both directions. For one field of width
    // 8 at column 1, row 2, a = 9 and m = 2 give a text height t = 0.075 and a pitch s = 0.1.
    int a = 0, m = 0;
    for (const MapVariablesDef& v : variables)
        if (v.plot) {
            a = std::max(a, v.fieldWidth + v.column);
            m = std::max(m, v.row);
        }
    const double t = std::min(0.75 / (a + 1), 0.75 / (m + 1));
    const double s = std::min(1.0 / (a + 1), 1.0 / (m + 1));
    const double mx = (1.0 - t * a) / 2.0, my = (t * m + 1.0) / 2.0;
    // This is the left edge of the sample outline, which PlotLegend draws from 1.5 to 0.5 left of
    // the same origin.
    const double L = keyOrigin - 1.5;
    for (const MapVariablesDef& v : variables) {
        if (!v.plot)
            continue;
        const std::string label = field(abbreviate(v.name), v.fieldWidth);
        // With alignment 1 the text is turned by 90 degrees, so rows advance to the right and
        // columns upwards.
        if (alignment == 1)
            text(mx + L + v.row * s, t + base + (v.column - 1) * s, t, label, 90.0);
        else
            text(t + L + (v.column - 1) * s, base + my - v.row * s, t, label);
    }
}

} // namespace

LegendKey BlockVariableKey(const std::string& name, int searchTable, bool upperAboveLower)
{
    LegendKey key;
    key.classes = name == "Classes";
    // An unknown name or a table number out of range returns before key.table is set; callers skip
    // a key whose table is negative.
    if (!key.classes && !isLoadedName(name) && !isCalculatedName(name))
        return key;
    if (searchTable < 0 || searchTable >= CColorTable::kTables)
        return key;
    key.table = searchTable;
    const CColorTable& tables = theColorTable();
    for (int i = 0; i < CColorTable::kBinsPerTable; ++i) {
        const ColorBin& bin = tables.Bin(searchTable, i);
        if (key.classes) {
            // Classes count each bin in use. Other variables count the bins carrying their name,
            // and the flag sets how strict the limits are: a bin from 5 down to 2 counts for
            // LegendLayout but not for PlotLegend.
            if (bin.IsInUse())
                ++key.bins;
        } else if (bin.GetVariableName() == name && (upperAboveLower ? bin.m_dHigh > bin.m_dLow : bin.m_dHigh != bin.m_dLow)) {
            ++key.bins;
        }
    }
    return key;
}

std::string FigureLabelAbbreviation(const std::string& name)
{
    static const std::pair<const char*, const char*> table[] = {
        {"Specific Gravity", "S.G."},   {"Volume", "Volume"},  {"Ore Tonnage", "Ore Ton"},
        {"%Ore", "%Ore"},               {"Overburden Tonnage", "Ovbd Ton"}, {"Waste Tonnage", "Waste Ton"}};
    for (const auto& [full, shortName] : table)
        if (name == full)
            return shortName;
    return name;
}

std::string BlockLabelAbbreviation(const std::string& name)
{
    static const std::pair<const char*, const char*> table[] = {
        {"Specific Gravity", "S.G."}, {"Block Indices", "Indices"}, {"Envelope", "Envelope"},
        {"Classes", "Class"},         {"Ore Volume", "Ore Vol"},    {"Ore Tonnage", "Ore Ton"},
        {"%Ore", "%Ore"},             {"%Topography", "%Topo"},     {"%Overburden", "%Over"},
        {"%Waste", "%Waste"}};
    for (const auto& [full, shortName] : table)
        if (name == full)
            return shortName;
    // The prefix is shortened only for a seam in the current set: "%Seam: Upper" becomes "%Upper"
    // if a seam Upper exists, and otherwise stays whole.
    const std::string seam = "%Seam: ";
    if (name.compare(0, seam.size(), seam) == 0) {
        const std::string rest = name.substr(seam.size());
        for (const Seam& s : theSeamSet().seams)
            if (s.name == rest)
                return "%" + rest;
    }
    return name;
}

PageLayout LegendLayout(double width, double height)
{
    int columns = 0;
    for (const MapVariablesDef& v : CurrentMapProfile().blockVariables) {
        if (!v.plot)
            continue;
        const LegendKey key = BlockVariableKey(v.name, v.searchTable, false);
        if (key.table < 0)
            continue;
        // A key of 14 bins or more takes two columns. Variables with 20 and 5 bins make three
        // columns, so the map is at least 7.5 + 6 = 13.5 wide.
        columns += key.bins >= 14 ? 2 : key.bins >= 1 ? 1 : 0;
    }
    PageLayout page;
    page.mapWidth = std::max(width, 7.5 + 2.0 * columns);
    page.pageWidth = page.mapWidth + 3.0;
    // Of the extra 3.5, originY puts 2.5 below the map, where PlotLegend draws at negative y, and
    // leaves 1 above.
    page.pageHeight = height + 3.5;
    page.originX = 1.5;
    page.originY = 2.5;
    return page;
}

void PlotLegend(double x)
{
    CGPlot& plot = theMapPlot();
    const MapProfileDef& profile = CurrentMapProfile();
    const int frameType = profile.frame.frameType;
    const double top = frameType == 0 ? -0.5 : -0.55;
    const double bottom = frameType == 0 ? -2.5 : -2.55;
    // O is the right edge of the space still free. A label key takes 2.0 of it, a colour key 1.5
    // or 3.0. With frame type 0 and x = 16, it starts at 7 and stands at 3 after both label keys.
    double O = frameType == 0 ? x - 9.0 : frameType == 2 ? x - 10.25 : x;

    // The figure and block label keys: a separator, a sample outline, the
    // title, then the variables' grid.
    const auto labelKey = [&](const double (*sample)[2], int points, const char* title,
                              const std::vector<MapVariablesDef>& variables, double base, int alignment,
                              std::string (*abbreviate)(const std::string&)) {
        line(O - 2.0, top, O - 2.0, bottom);
        for (int i = 0; i < points; ++i)
            plot.Plot(O + sample[i][0], sample[i][1], i == 0 ? 3 : 2);
        text(O - 1.4, -0.8, 0.12, title);
        // Kept before O moves on, because labelGrid must write inside the outline just drawn.
        const double keyOrigin = O;
        O -= 2.0;
        labelGrid(variables, keyOrigin, base, alignment, abbreviate);
    };
    static const double figure[6][2] = {{-1.5, -2.1}, {-1.5, -1.3}, {-1.0, -1.1},
                                        {-0.5, -1.3}, {-0.5, -2.1}, {-1.5, -2.1}};
    static const double block[5][2] = {{-0.5, -1.05}, {-1.5, -1.05}, {-1.5, -2.05}, {-0.5, -2.05}, {-0.5, -1.05}};
    if (profile.style.plotFigures)
        labelKey(figure, 6, "FIGURES", profile.figureVariables, -2.1, profile.style.figureTextAlignment,
                 &FigureLabelAbbreviation);
    if (profile.style.plotBlocks)
        labelKey(block, 5, "BLOCKS", profile.blockVariables, -2.05, profile.style.blockTextAlignment,
                 &BlockLabelAbbreviation);
    if (frameType != 0)
        return;

    const CColorTable& tables = theColorTable();
    char buffer[64];
    for (const MapVariablesDef& v : profile.blockVariables) {
        if (!v.plot)
            continue;
        const LegendKey key = BlockVariableKey(v.name, v.searchTable, true);
        if (key.table < 0)
            continue;
        const bool two = key.bins >= 14;
        // The first column gets the larger share: 14 bins split into 8 and 6, 15 into 8 and 7. A
        // single column holds 13 at most.
        const int rows = two ? key.bins / 2 + 1 : key.bins;
        // The previous key leaves the pen in the colour of its last bin, so headings and
        // separators need black set again.
        plot.NewColor(0L);
        if (two) {
            O -= 3.0;
            text(O + 0.5, -0.72, 0.12, v.name);
        } else {
            O -= 1.5;
            text(O, -0.72, 0.11, v.name);
        }
        line(O - 0.2, -0.5, O - 0.2, -2.5);
        // The bins a key lists, in table order.
        std::vector<const ColorBin*> bins;
        for (int i = 0; i < CColorTable::kBinsPerTable; ++i) {
            const ColorBin& bin = tables.Bin(key.table, i);
            // This must agree with the test in BlockVariableKey when upperAboveLower is true,
            // since rows comes from its count.
            if (key.classes ? bin.IsInUse() : (bin.GetVariableName() == v.name && bin.m_dHigh > bin.m_dLow))
                bins.push_back(&bin);
        }
        const auto column = [&](std::size_t from, double x0) {
            std::size_t k = 0;
            for (std::size_t i = from; i < bins.size() && k < static_cast<std::size_t>(rows); ++i, ++k) {
                binColour(*bins[i]);
                if (key.classes)
                    std::snprintf(buffer, sizeof buffer, "%-16.16s", bins[i]->GetVariableName().c_str());
                else
                    std::snprintf(buffer, sizeof buffer, "%7.2f %7.2f", bins[i]->m_dLow, bins[i]->m_dHigh);
                text(x0, -1.02 - static_cast<double>(k) * 0.11, 0.08, buffer);
            }
            // Returns the index of the first bin not yet listed, where the second column picks up.
            return from + k;
        };
        if (!key.classes)
            text(O, -0.9, 0.09, "  FROM     TO");
        const std::size_t shown = column(0, O);
        if (two) {
            O += 1.5;
            plot.NewColor(0L);
            if (key.classes) {
                column(shown, O);
            } else {
                text(O, -0.9, 0.09, "FROM     TO");
                // The second heading lacks the two leading blanks of the first, so its ranges
                // start 0.2 further left to stay beneath it.
                column(shown, O - 0.2);
            }
            // Back to the key's left edge, from which the next key moves on.
            O -= 1.5;
        }
    }
}

} // namespace quarrix

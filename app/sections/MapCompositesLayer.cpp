// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapCompositesLayer.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "sections/CGPlot.h"
#include "sections/MapLayerText.h"
#include "sections/MapProfileDef.h"
#include "sections/MapRunCache.h"
#include "project/BinVariableSource.h"
#include "project/CColorTable.h"
#include "view/ViewSettings.h"

#include <algorithm>

namespace quarrix {

namespace {

// Marks the composites within the map's slab with a plus sign, and writes their names and chosen
// variables beside it. PlotCompositesLayer tests depth, envelope and position first, and only then
// has the run cache evaluate the composite, so those left out cost little. The values are then put
// in one list, loaded before calculated, which serves both the colour tables and the variable
// texts. The helpers choose bins, tell which are hidden and keep texts that would leave the map
// from being written.
bool onMap(const TextBox& box, double W, double H)
{
    const auto inside = [&](double x, double y) { return x >= 0.0 && x <= W && y >= 0.0 && y <= H; };
    return inside(box.x0, box.y0) && inside(box.x1, box.y1);
}

// A table or bin out of range counts as visible, so composites without a usable colour table are
// still drawn. Within range, only a visibility of 1 shows the bin.
bool hiddenBin(int table, int bin)
{
    if (table < 0 || table >= ViewSettings::kTables || bin < 0 || bin >= ViewSettings::kBins)
        return false;
    return theViewSettings().binVisibility[static_cast<std::size_t>(table)][static_cast<std::size_t>(bin)] != 1;
}

int binOf(const std::vector<float>& values, int table)
{
    if (table < 0 || table >= CColorTable::kTables)
        return CColorTable::kUnbinned;
    return theColorTable().GetCompositeBin(values, GetBinVariableSource(), table);
}

} // namespace

void PlotCompositesLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax)
{
    MapProfileDef& profile = CurrentMapProfile();
    MapStyleDef& style = profile.style;
    if (!style.plotComposites)
        return;
    CGPlot& plot = theMapPlot();
    CurrentTableScope tableScope;
    tableScope.Set(style.compositeNameTable);
    // A size below 0.001, zero and negative included, becomes 0.05, and the profile keeps the new
    // value.
    if (style.compositeTextSize < 0.001)
        style.compositeTextSize = 0.05;
    const double size = style.compositeTextSize;
    // Without envelopes the limits are lifted in the profile, or the composites tagged -1 would be
    // skipped below.
    if (theEnvelopeSet().envelopes.empty()) {
        profile.extent.noBlockEnvelopeLimit = 1;
        profile.extent.noCompositeEnvelopeLimit = 1;
    }
    const MapExtentDef& extent = profile.extent;
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;

    CompositeModel& model = theCompositeModel();
    const auto loaded = static_cast<std::size_t>(std::max(model.loadedCount, 0));
    std::vector<std::string> loadedNames;
    for (std::size_t i = 0; i < loaded; ++i)
        loadedNames.push_back(i + 5 < model.fieldNames.size() ? model.fieldNames[i + 5] : std::string());
    MapRunScope run;
    std::vector<float> values;
    for (std::size_t i = 0; i < model.composites.size(); ++i) {
        const Composite& c = model.composites[i];
        const PaperPoint p = WorldToPaper(c.x, c.y, c.z, xMin, yMin);
        // The lower left corner of the mark, which centres it on the point: a point at 2.0 with
        // size 0.05 starts at 1.975. The map test below uses this corner, so a point 0.01 inside
        // the left edge is left out.
        const double mx = p.x - size / 2.0, my = p.y - size / 2.0;
        if (p.depth < depthMin || p.depth > depthMax)
            continue;
        if (c.envelopeTag == -1 && !extent.noCompositeEnvelopeLimit)
            continue;
        // The flags are looked up by the envelope the run cache gives, not by the composite's
        // stored tag, which only serves above to turn down -1 early.
        const std::int32_t tag = run.Cache().CompositeEnvelope(i);
        if (!extent.noCompositeEnvelopeLimit
            && (tag < 0 || static_cast<std::size_t>(tag) >= extent.envelopePlotComposites.size()
                || extent.envelopePlotComposites[static_cast<std::size_t>(tag)] == 0))
            continue;
        if (mx < 0.0 || mx > W || my < 0.0 || my > H)
            continue;
        // Has to come before calcValues is copied into the list below.
        run.Cache().EvaluateComposite(i);
        // Loaded values, then calculated ones, each list at the model's length.
        values.assign(c.values.begin(), c.values.begin() + static_cast<std::ptrdiff_t>(std::min(loaded, c.values.size())));
        // Padding keeps positions fixed: with 3 loaded variables and a composite that holds 2
        // values, the third place is 0 and the calculated values still start at index 3.
        values.resize(loaded, 0.0f);
        values.insert(values.end(), c.calcValues.begin(), c.calcValues.end());
        values.resize(loaded + model.calcNames.size(), 0.0f);
        const int bin = binOf(values, style.compositeNameTable);
        if (hiddenBin(style.compositeNameTable, bin))
            continue;
        const long colour = BinColour(style.compositeNameTable, bin);
        plot.NewColor(colour);
        MapText(mx, my, size, "+", 0.0);
        if (style.plotCompositeName) {
            const std::string name = PlainText(c.name);
            const TextBox box = TextBoxAtAngle(mx, my, style.compositeNameAngle, size, name);
            // A name that would run off the map is dropped as a whole, while the mark stays.
            if (onMap(box, W, H))
                MapText(box.x0, box.y0, size, name, box.angle);
        }
        for (const MapVariablesDef& v : profile.compositeVariables) {
            tableScope.Set(v.searchTable);
            if (!v.plot)
                continue;
            double value = 0.0;
            // A loaded variable wins over a calculated one of the same name. With 3 loaded
            // variables, the second calculated one is read at index 4.
            const auto l = std::find(loadedNames.begin(), loadedNames.end(), v.name);
            const auto calc = std::find(model.calcNames.begin(), model.calcNames.end(), v.name);
            if (l != loadedNames.end())
                value = values[static_cast<std::size_t>(l - loadedNames.begin())];
            else if (calc != model.calcNames.end())
                value = values[loaded + static_cast<std::size_t>(calc - model.calcNames.begin())];
            else
                continue; // a variable no longer in the project
            const int vbin = binOf(values, v.searchTable);
            std::string text;
            if (v.variableType == 1) {
                if (!BinLabel(v.searchTable, vbin, text))
                    continue;
            } else {
                text = ValueField(value, v.fieldWidth, v.decimals, true);
            }
            const TextBox box = TextBoxAtAngle(mx, my, v.textAngle, v.auxSize, text);
            if (onMap(box, W, H)) {
                plot.NewColor(BinColour(v.searchTable, vbin));
                MapText(box.x0, box.y0, v.auxSize, text, box.angle);
            }
        }
        // The variables moved the scope to their own tables; the next composite's mark and name
        // need the name table again.
        tableScope.Set(style.compositeNameTable);
    }
}

} // namespace quarrix

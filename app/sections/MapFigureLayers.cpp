// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapFigureLayers.h"

#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureCone.h"
#include "objects/FigureSet.h"
#include "objects/Triangulate.h"
#include "sections/CGPlot.h"
#include "sections/HatchFill.h"
#include "sections/MapLayerText.h"
#include "sections/MapProfileDef.h"
#include "project/BinVariableSource.h"
#include "project/CColorTable.h"
#include "project/CPoint3D.h"
#include "view/ViewSettings.h"

#include <algorithm>

namespace quarrix {

namespace {

// The reserves a label writes, of a figure or of a whole cone.
struct Reserves {
    // Null for a cone, which also makes Label colour the specific gravity by the outline's bin
    // instead of the variable's own.
    const std::string* name = nullptr; // figures only
    double specificGravity, volume, oreTonnage, percentOre, overburdenTonnage, wasteTonnage;
    const std::vector<double>* grades;
    const std::vector<double>* calculated;
};

// The layer's settings, figures' or cones'.
struct LayerStyle {
    double textSize;
    int outlineTable;
    int alignment;
    const std::vector<MapVariablesDef>* variables;
};

// The layer's settings; a text size below 0.001 becomes 0.05 in the profile.
LayerStyle layerStyle(double& textSize, int outlineTable, int alignment, const std::vector<MapVariablesDef>& variables)
{
    if (textSize < 0.001)
        textSize = 0.05;
    return {textSize, outlineTable, alignment, &variables};
}

int binIn(int table, const std::vector<double>& values)
{
    // A table number outside the range, such as a negative one, counts as unbinned rather than
    // reaching the colour table.
    if (table < 0 || table >= CColorTable::kTables)
        return CColorTable::kUnbinned;
    return theColorTable().GetFigureBin(values, GetBinVariableSource(), table);
}

// The values a figure or cone is binned by: grades, then calculated values,
// as many as the composite model has.
std::vector<double> binValues(const std::vector<double>& grades, const std::vector<double>& calculated)
{
    const CompositeModel& model = theCompositeModel();
    std::vector<double> values(grades.begin(), grades.end());
    // Padding or cutting the grades to loadedCount keeps the calculated values starting at that
    // index: with a count of 3, two grades and two calculated values give g0, g1, 0, c0, c1. The
    // max keeps a negative count from becoming a huge size.
    values.resize(static_cast<std::size_t>(std::max(model.loadedCount, 0)), 0.0);
    values.insert(values.end(), calculated.begin(), calculated.end());
    values.resize(static_cast<std::size_t>(std::max(model.loadedCount, 0)) + model.calcNames.size(), 0.0);
    return values;
}

// Draws the outlines and labels of one layer call, with the map and label block sizes worked out
// once in the constructor. Callers run Outline first, derive a point from the ends it recorded,
// have LabelCorner turn that into a corner on the map, and only then call Label.
class FigureDrawer {
public:
    FigureDrawer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                 const LayerStyle& style)
        : m_xMin(xMin), m_yMin(yMin), m_depthMin(depthMin), m_depthMax(depthMax), m_style(style)
    {
        const MapPaperFactors& k = theMapPaperFactors();
        m_W = (xMax - xMin) * k.horizontal;
        m_H = (yMax - yMin) * k.vertical;
        int columns = 0, rows = 0;
        for (const MapVariablesDef& v : *style.variables) {
            // The block is sized from every variable, plotted or not. A single field in column 1
            // of width 8 needs 10 columns, which at text size 0.05 is 10 * 0.0575 = 0.575 wide.
            columns = std::max(columns, v.column + v.fieldWidth + 1);
            rows = std::max(rows, v.row + 1);
        }
        m_L = 1.15 * style.textSize;
        m_labelWidth = columns * m_L;
        m_labelHeight = rows * m_L;
        const CompositeModel& model = theCompositeModel();
        // Names of the loaded values start at index 5 of fieldNames, so m_loaded[i] matches
        // grades[i]; a missing name becomes an empty entry that keeps the positions aligned.
        for (std::int32_t i = 0; i < model.loadedCount; ++i)
            m_loaded.push_back(static_cast<std::size_t>(i + 5) < model.fieldNames.size()
                                   ? model.fieldNames[static_cast<std::size_t>(i + 5)]
                                   : std::string());
    }

    // Draws one outline; true when a segment kept an end on the map, with
    // the ends the clip left of every segment.
    bool Outline(const Figure& f, long colour, std::vector<PaperPoint>& ends)
    {
        // Cleared before any return, so the caller never sees the previous outline's points.
        ends.clear();
        if (f.outline.empty())
            return false;
        std::vector<PaperPoint> paper;
        paper.reserve(f.outline.size());
        for (const DPoint3D& p : f.outline)
            paper.push_back(WorldToPaper(p.x, p.y, p.z, m_xMin, m_yMin));
        // The first point alone decides whether the outline is taken as within the slab; the
        // polyline then still clips every segment by depth.
        if (paper.front().depth < m_depthMin || paper.front().depth > m_depthMax)
            return false;
        theMapPlot().NewColor(colour);
        MapPolyline line(m_depthMin, m_depthMax, m_W, m_H);
        line.RecordEnds(&ends);
        for (const PaperPoint& p : paper)
            line.Add(p);
        line.Close();
        // Segments cut at both ends have been drawn by now but do not count, so an outline with
        // only such segments gets no fill and no label.
        if (!line.KeptAnEnd())
            return false;
        FillClippedOutline(paper, m_W, m_H, colour);
        return true;
    }

    // The label point moved to the label block's corner; false off the map.
    bool LabelCorner(double x, double y, double& cx, double& cy) const
    {
        // The block is shifted left by a third of its width. Its corner is the lower one for
        // alignment 1, whose columns run up the paper, and the upper one otherwise, as rows then
        // go down. Only this corner is tested against the map, so the block itself may reach past
        // the border.
        cx = x - m_labelWidth / 3.0;
        cy = m_style.alignment == 1 ? y - m_labelHeight / 2.0 : y + m_labelHeight / 2.0;
        return cx >= 0.0 && cx <= m_W && cy >= 0.0 && cy <= m_H;
    }

    void Label(double cx, double cy, const Reserves& r, long binColour) const
    {
        CurrentTableScope tables;
        const std::vector<double> values = binValues(*r.grades, *r.calculated);
        const CompositeModel& model = theCompositeModel();
        const double size = m_style.textSize;
        for (const MapVariablesDef& v : *m_style.variables) {
            tables.Set(v.searchTable);
            if (!v.plot)
                continue;
            const int bin = binIn(v.searchTable, values);
            const long colour = BinColour(v.searchTable, bin);
            std::string text;
            long textColour = 0L;
            const auto value = [&](double x) { text = ValueField(x, v.fieldWidth, v.decimals); };
            // Type 1 writes the label of the bin instead of the number, and BinLabel's result
            // decides whether anything is written.
            const auto graded = [&](double x) {
                textColour = colour;
                if (v.variableType == 1)
                    return BinLabel(v.searchTable, bin, text);
                value(x);
                return true;
            };
            bool write = true;
            const auto loaded = std::find(m_loaded.begin(), m_loaded.end(), v.name);
            const auto calc = std::find(model.calcNames.begin(), model.calcNames.end(), v.name);
            // The fixed names are tried first, then loaded and then calculated variables, so a
            // loaded field called Volume would show the reserve's volume.
            if (v.name == "Figure Name" && r.name)
                text = NameField(*r.name, v.fieldWidth);
            else if (v.name == "Specific Gravity") {
                value(r.specificGravity);
                textColour = r.name ? colour : binColour;
            } else if (v.name == "Volume")
                value(r.volume);
            else if (v.name == "Ore Tonnage")
                value(r.oreTonnage);
            else if (v.name == "%Ore")
                value(r.percentOre);
            else if (v.name == "Overburden Tonnage")
                value(r.overburdenTonnage);
            else if (v.name == "Waste Tonnage")
                value(r.wasteTonnage);
            else if (loaded != m_loaded.end()) {
                const auto i = static_cast<std::size_t>(loaded - m_loaded.begin());
                write = graded(i < r.grades->size() ? (*r.grades)[i] : 0.0);
            } else if (calc != model.calcNames.end()) {
                const auto i = static_cast<std::size_t>(calc - model.calcNames.begin());
                write = graded(i < r.calculated->size() ? (*r.calculated)[i] : 0.0);
            } else
                write = false; // a variable no longer in the project
            if (!write)
                continue;
            theMapPlot().NewColor(textColour);
            // With size 0.05, row 1 and column 3 lie 0.0575 right and 0.115 up here, and 0.115
            // right and 0.0575 down in the other case, both plus a margin of size / 4.
            if (m_style.alignment == 1)
                MapText(cx + size / 4.0 + v.row * m_L, cy + size / 4.0 + (v.column - 1) * m_L, size, text, 90.0);
            else
                MapText(cx + size / 4.0 + (v.column - 1) * m_L, cy + size / 4.0 - v.row * m_L, size, text, 0.0);
        }
    }

private:
    double m_xMin, m_yMin, m_depthMin, m_depthMax;
    LayerStyle m_style;
    double m_W = 0.0, m_H = 0.0, m_L = 0.0, m_labelWidth = 0.0, m_labelHeight = 0.0;
    std::vector<std::string> m_loaded;
};

void meanOfFirstThree(const std::vector<PaperPoint>& ends, double& x, double& y)
{
    const std::size_t n = std::min<std::size_t>(3, ends.size());
    x = y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        x += ends[i].x / static_cast<double>(n);
        y += ends[i].y / static_cast<double>(n);
    }
}

// A point inside the recorded outline: the centroid of the first triangle
// of its constrained triangulation that lies inside, else the mean of its
// first three points.
void coneLabelPoint(const std::vector<PaperPoint>& ends, double& x, double& y)
{
    // Set first, so that too few points, a failed triangulation or no inside triangle still leave
    // a result.
    meanOfFirstThree(ends, x, y);
    const auto n = static_cast<std::int32_t>(ends.size());
    if (n < 3)
        return;
    std::vector<CPoint3D> points(ends.size());
    std::vector<DPoint3D> contour(ends.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
        points[i].x = static_cast<float>(ends[i].x);
        points[i].y = static_cast<float>(ends[i].y);
        contour[i] = DPoint3D(ends[i].x, ends[i].y, 0.0);
    }
    // The inside test gets a closed ring of n + 1 points, while the triangulation gets n points
    // and closes the ring through its last segment, n - 1 to 0.
    contour.push_back(contour.front());
    Triangulate t;
    t.points = points.data();
    t.pointCount = n;
    t.switches = "pzcQ";
    for (std::int32_t i = 0; i < n; ++i) {
        t.segments.push_back(i);
        t.segments.push_back((i + 1) % n);
    }
    t.segmentCount = n;
    if (t.Run() != 1)
        return;
    for (std::int32_t k = 0; k < t.triangleCount; ++k) {
        double cx = 0.0, cy = 0.0;
        for (int j = 0; j < 3; ++j) {
            // Corner numbers index ends directly, so the triangulation must number from 0 and add
            // no points of its own.
            const auto& p = ends[static_cast<std::size_t>(t.triangles[static_cast<std::size_t>(3 * k + j)])];
            cx += p.x / 3.0;
            cy += p.y / 3.0;
        }
        // A triangle may fill a notch of a concave outline, so its centroid has to be tested
        // against the ring.
        if (PointInContourXY(contour.data(), n + 1, DPoint3D(cx, cy, 0.0)) == 1) {
            x = cx;
            y = cy;
            return;
        }
    }
}

} // namespace

void PlotFiguresLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                      int planeKind)
{
    MapStyleDef& style = CurrentMapProfile().style;
    if (!style.plotFigures || !theViewSettings().figuresVisible)
        return;
    const LayerStyle layer = layerStyle(style.figureTextSize, style.figureOutlineTable, style.figureTextAlignment,
                                        CurrentMapProfile().figureVariables);
    FigureDrawer drawer(xMin, xMax, yMin, yMax, depthMin, depthMax, layer);
    CurrentTableScope tables;
    std::vector<PaperPoint> ends;
    for (const Figure& f : theFigureSet().figures) {
        // Selected again for each figure, because Label selects the variables' tables in between.
        tables.Set(layer.outlineTable);
        if (!f.visible || f.orientation != planeKind)
            continue;
        const int bin = binIn(layer.outlineTable, binValues(f.grades, f.calculatedValues));
        const long colour = BinColour(layer.outlineTable, bin);
        if (!drawer.Outline(f, colour, ends))
            continue;
        double x = 0.0, y = 0.0, cx = 0.0, cy = 0.0;
        meanOfFirstThree(ends, x, y);
        if (!drawer.LabelCorner(x, y, cx, cy))
            continue;
        // The values are matched to the fields by position and many are plain doubles, so swapping
        // two would still compile and print them under the wrong names.
        const Reserves r{&f.name, f.specificGravity, f.volume, f.oreTonnage, f.coverage, f.overburdenTonnage,
                         f.wasteTonnage, &f.grades, &f.calculatedValues};
        drawer.Label(cx, cy, r, colour);
    }
}

void PlotConeLayer(const FigureCone& cone, double xMin, double xMax, double yMin, double yMax, double depthMin,
                   double depthMax, int planeKind)
{
    MapStyleDef& style = CurrentMapProfile().style;
    if (!style.plotCones || !theViewSettings().conesVisible)
        return;
    const LayerStyle layer = layerStyle(style.coneTextSize, style.coneOutlineTable, style.coneTextAlignment,
                                        CurrentMapProfile().coneVariables);
    FigureDrawer drawer(xMin, xMax, yMin, yMax, depthMin, depthMax, layer);
    CurrentTableScope tables;
    tables.Set(layer.outlineTable);
    // One colour serves all levels, since the bin comes from the values of the whole cone.
    const int bin = binIn(layer.outlineTable, binValues(cone.loadedGrades, cone.calculatedGrades));
    const long colour = BinColour(layer.outlineTable, bin);
    const Reserves r{nullptr, cone.specificGravity, cone.volume, cone.oreTonnage, cone.coverage,
                     cone.overburdenTonnage, cone.wasteTonnage, &cone.loadedGrades, &cone.calculatedGrades};
    bool labelled = false;
    std::vector<PaperPoint> ends;
    for (const Figure& level : cone.levels) {
        if (!level.visible || level.orientation != planeKind)
            continue;
        // Outline has to stay the first operand, so that levels after the labelled one are still
        // drawn.
        if (!drawer.Outline(level, colour, ends) || labelled)
            continue;
        double x = 0.0, y = 0.0, cx = 0.0, cy = 0.0;
        coneLabelPoint(ends, x, y);
        if (!drawer.LabelCorner(x, y, cx, cy))
            continue;
        drawer.Label(cx, cy, r, colour);
        // Set only once a label is placed, so a level whose corner falls off the map passes the
        // label on to the next.
        labelled = true;
    }
}

} // namespace quarrix

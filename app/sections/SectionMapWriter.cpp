// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/SectionMapWriter.h"

#include "objects/ConeSet.h"
#include "objects/PlaneGeometry.h"
#include "sections/CGPlot.h"
#include "sections/MapBlocksLayer.h"
#include "sections/MapCompositesLayer.h"
#include "sections/MapDrawing.h"
#include "sections/MapEnvelopeLayers.h"
#include "sections/MapFigureLayers.h"
#include "sections/MapGraduations.h"
#include "sections/MapLegend.h"
#include "sections/MapProfileDef.h"
#include "sections/MapRunCache.h"
#include "sections/MapTitleBlocks.h"
#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>

namespace quarrix {

namespace {

// Draws one section map into a plot file. PlotSectionMap sets up the shared plot, paper factors
// and projection, projects the extent to find the map's bounds and depth range, opens the file,
// and then draws the frame and the data layers with those bounds. PlotMapFrame moves the plot
// origin and draws the title block, graduations and legend that the profile asks for. Much of the
// state is global: the layers get no plot or projection passed in, so the setup has to be complete
// before the first of them runs, and two maps cannot be drawn at once.
SectionMapGeometry& geometry()
{
    static SectionMapGeometry g;
    return g;
}

struct Margins {
    double x, y;
};

// Left and bottom offsets of the map area on the paper, by frame type; types other than 1 and 2
// share the widest left margin.
Margins marginsOf(int frameType)
{
    switch (frameType) {
    case 1:
        return {0.25, 0.25};
    case 2:
        return {0.2, 2.56};
    default:
        return {1.5, 2.5};
    }
}

// With no prompts installed the message is dropped, and the caller learns of a failure only from
// the returned false.
void tell(const std::string& text)
{
    if (SectionMapPrompts* prompts = sectionMapPrompts())
        prompts->Message(text);
}

} // namespace

// Returns the pointer by reference so that a caller can install its own prompts; it starts as
// null.
SectionMapPrompts*& sectionMapPrompts()
{
    static SectionMapPrompts* prompts = nullptr;
    return prompts;
}

std::string& mapOwnerText()
{
    static std::string text;
    return text;
}

// The geometry is stored before the file is opened, so after a failed write it describes the map
// that failed.
const SectionMapGeometry& lastSectionMapGeometry()
{
    return geometry();
}

bool PlotSectionMap(const std::string& ownerText, CSection section, const std::string& path, int outputType,
                    int worldCoordinates)
{
    CGPlot& plot = theMapPlot();
    MapProfileDef& profile = CurrentMapProfile();
    plot.Reset();
    plot.PlotAsDxf(outputType == 1);
    plot.TraceInWorldCoordinates(outputType == 1 && worldCoordinates != 0);
    // The scale is a divisor below, so zero becomes 1; the change stays in the current profile.
    if (profile.style.mapScale == 0.0)
        profile.style.mapScale = 1.0;
    plot.SetPlotScale(profile.style.mapScale);
    plot.SetLayer(0, "0", 7);
    for (short i = 1; i <= 7; ++i)
        plot.SetLayer(i, std::to_string(i), i);
    const bool metric = profile.style.unitSystem == 1;
    // Paper inches per model unit. At 1:500 in metres this is about 0.0787, so 100 m takes 7.87
    // inches; at 1:600 in feet it is 0.02, so 500 ft takes 10 inches.
    const double k = metric ? (1.0 / profile.style.mapScale) / 2.54 * 100.0 : (1.0 / profile.style.mapScale) * 12.0;
    theMapPaperFactors() = {k, k};
    plot.TraceInMetric(metric);

    SectionProjection& projection = theSectionProjection();
    // The angles must be in place before the first WorldToSection call, and built is cleared
    // because they have changed. A dip of -90 (plan) gives a3 = 0, a dip of 0 (vertical) gives 90.
    projection.a1 = -section.azimuth;
    projection.a2 = 0.0;
    projection.a3 = section.dip + 90.0;
    projection.cx = projection.cy = projection.cz = 0.0;
    projection.built = 0;

    const CProjectSettings& project = theProjectSettings();
    std::array<double, 3> lo = project.m_ptMin, hi = project.m_ptMax;
    const MapExtentDef& extent = profile.extent;
    // A box whose two corners are equal has no size, so the project's extent is kept.
    if (extent.extentMode && extent.boxMin != extent.boxMax) {
        lo = extent.boxMin;
        hi = extent.boxMax;
    }
    SectionMapGeometry g;
    double dMin = 0.0, dMax = 0.0;
    // The bits of c choose the low or high end on each axis: c = 5 is high x, low y, high z. All
    // eight corners are needed, since rotation can bring any of them to an edge of the map.
    for (int c = 0; c < 8; ++c) {
        double u, v, w;
        WorldToSection(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2], u, v, w, 1);
        if (c == 0) {
            g.xMin = g.xMax = u;
            g.yMin = g.yMax = v;
            dMin = dMax = w;
        }
        g.xMin = std::min(g.xMin, u);
        g.xMax = std::max(g.xMax, u);
        g.yMin = std::min(g.yMin, v);
        g.yMax = std::max(g.yMax, v);
        dMin = std::min(dMin, w);
        dMax = std::max(dMax, w);
    }
    double u, v;
    WorldToSection(section.anchorX, section.anchorY, section.anchorZ, u, v, g.rA, 1);
    // The plus side lies towards smaller depths: an anchor depth of 100 with plus 5 and minus 3
    // gives 95 to 103.
    if (section.corridorMinus != 0.0f || section.corridorPlus != 0.0f) {
        g.depthMin = g.rA - section.corridorPlus;
        g.depthMax = g.rA + section.corridorMinus;
    } else {
        // With no corridor the slab is as thick as the whole extent and centred on the anchor's
        // depth.
        g.depthMin = g.rA - (dMax - dMin) / 2.0;
        g.depthMax = g.rA + (dMax - dMin) / 2.0;
    }
    if (project.m_nModelType == 1) {
        g.depthMin = -10.0;
        g.depthMax = 10.0;
    }
    double real[3][3];
    // Lower left, lower right and upper right of the map, turned back into world coordinates by
    // the final 0. SetPaperArea below takes its corners in the same order, so each real corner
    // meets its own paper corner.
    const double corners[3][2] = {{g.xMin, g.yMin}, {g.xMax, g.yMin}, {g.xMax, g.yMax}};
    for (int i = 0; i < 3; ++i)
        WorldToSection(corners[i][0], corners[i][1], g.rA, real[i][0], real[i][1], real[i][2], 0);
    plot.SetRealArea(real[0][0], real[0][1], real[0][2], real[1][0], real[1][1], real[1][2], real[2][0], real[2][1],
                     real[2][2]);
    g.k = k;
    g.W = (g.xMax - g.xMin) * k;
    g.H = (g.yMax - g.yMin) * k;
    const Margins m = marginsOf(profile.frame.frameType);
    plot.SetPaperArea(m.x, m.y, m.x + g.W, m.y, m.x + g.W, m.y + g.H);
    geometry() = g;

    if (!plot.Plots(path)) {
        tell("The section map could not be written.\n" + plot.GetError());
        return false;
    }
    plot.SetCurrentLayer("Frame");
    // The frame comes before the layers because PlotMapFrame moves the plot origin to the place
    // they are drawn from.
    PlotMapFrame(ownerText, g.xMin, g.xMax, g.yMin, g.yMax, g.rA, &section);
    MapRunScope run;
    plot.SetCurrentLayer("Composites");
    PlotCompositesLayer(g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax);
    plot.SetCurrentLayer("Blocks");
    PlotBlocksLayer(g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax, section);
    plot.SetCurrentLayer("Figures");
    PlotFiguresLayer(g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax, section.planeKind);
    plot.SetCurrentLayer("Cones");
    for (const FigureCone& cone : theConeSet().cones)
        PlotConeLayer(cone, g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax, section.planeKind);
    plot.SetCurrentLayer("Envelopes");
    PlotEnvelopesLayer(g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax, section.planeKind);
    if (profile.style.plotTopography) {
        plot.SetCurrentLayer("Topography");
        PlotTopographyLayer(g.xMin, g.xMax, g.yMin, g.yMax, g.depthMin, g.depthMax, section);
    }
    plot.Plot(0.0, 0.0, 999);
    // Checked once after the closing 999, so an error raised while any layer was drawn is reported
    // here.
    if (plot.InError()) {
        tell("The section map could not be written.\n" + plot.GetError());
        return false;
    }
    return true;
}

void PlotMapFrame(const std::string& ownerText, double xMin, double xMax, double yMin, double yMax, double rA,
                  const CSection* section)
{
    CGPlot& plot = theMapPlot();
    const MapProfileDef& profile = CurrentMapProfile();
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;
    plot.NewColor(0L);
    const int type = profile.frame.frameType;
    const PageLayout page = type == 1 ? MinimalFrameLayout(W, H) : type == 2 ? InsideFrameLayout(W, H) : LegendLayout(W, H);
    // The -3 moves the origin without drawing. It stands before the plotFrame test because the
    // layers need the new origin even when no frame is drawn.
    plot.Plot(page.originX, page.originY, -3);
    if (!profile.frame.plotFrame)
        return;
    // A null section leaves the name in the title block empty.
    const std::string name = section ? section->name : std::string();
    double prevX = 0.0, prevY = 0.0;
    switch (type) {
    case 0:
        PlotStandardTitleBlock(ownerText, page.mapWidth, W, H, name);
        PlotOutsideGraduations(xMin, xMax, yMin, yMax, &prevX, &prevY, rA);
        if (profile.style.plotLegend)
            PlotLegend(page.mapWidth);
        break;
    case 1:
        PlotMinimalTitleBlock(ownerText, page.mapWidth, W, H, name);
        PlotInsideGraduations(xMin, xMax, yMin, yMax, &prevX, &prevY, rA);
        break;
    case 2:
        PlotInsideTitleBlock(ownerText, page.mapWidth, W, H, name);
        PlotInsideGraduations(xMin, xMax, yMin, yMax, &prevX, &prevY, rA);
        if (profile.style.plotLegend)
            PlotLegend(page.mapWidth);
        break;
    default: // no title block for a frame the profile pages never make
        break;
    }
}

} // namespace quarrix

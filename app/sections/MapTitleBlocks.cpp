// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapTitleBlocks.h"

#include "sections/CGPlot.h"
#include "sections/MapDrawing.h"
#include "sections/MapProfileDef.h"

#include <cstdio>

#ifndef QUARRIX_VERSION_MAJOR
// A build that does not define the version numbers writes 0.0 on the maps.
#define QUARRIX_VERSION_MAJOR 0
#endif
#ifndef QUARRIX_VERSION_MINOR
#define QUARRIX_VERSION_MINOR 0
#endif

namespace quarrix {

namespace {

void text(double x, double y, double height, const std::string& s, double angle = 0.0)
{
    theMapPlot().Symbol(x, y, height, s, 0, angle, static_cast<short>(s.size()));
}

// Code 3 moves to a point without drawing and code 2 draws a line to it from the last position, so
// the order of the calls matters.
void line(double x1, double y1, double x2, double y2)
{
    theMapPlot().Plot(x1, y1, 3);
    theMapPlot().Plot(x2, y2, 2);
}

void rectangle(double x1, double y1, double x2, double y2)
{
    CGPlot& plot = theMapPlot();
    plot.Plot(x1, y1, 3);
    plot.Plot(x1, y2, 2);
    plot.Plot(x2, y2, 2);
    plot.Plot(x2, y1, 2);
    plot.Plot(x1, y1, 2);
}

// The title block shared by the standard and the grads-inside frames,
// laid out from the outer frame's lower right corner (R, B).
void sharedTitleBlock(const std::string& ownerText, double W, double H, double R, double B, double L, double T,
                      bool backToOrigin, const std::string& section)
{
    // Coordinates are those of the map, with its lower left corner at (0, 0). The map's own border
    // is W by H; L, B, R and T are the edges of the frame around it, and the block fills the
    // lowest 2.0 of that frame.
    CGPlot& plot = theMapPlot();
    const MapProfileDef& profile = CurrentMapProfile();
    plot.NewColor(0L);
    rectangle(0.0, 0.0, W, H);
    plot.Plot(L, B, 3);
    plot.Plot(R, B, 2);
    plot.Plot(R, T, 2);
    plot.Plot(L, T, 2);
    plot.Plot(L, B, 2);
    // Two rules 0.02 apart close the block at the top.
    line(L, B + 2.0, R, B + 2.0);
    line(R, B + 2.02, L, B + 2.02);
    if (backToOrigin)
        plot.Plot(0.0, 0.0, 3);
    // Measured leftwards from R, the block has three columns: 10.5 to 7.0 for scale ruler and
    // north arrow, 7.0 to 5.0 for the small cells, and the last 5.0 for owner and titles.
    line(R - 10.5, B, R - 10.5, B + 2.0);
    line(R - 7.0, B + 2.0, R - 7.0, B);
    line(R - 5.0, B + 2.0, R - 5.0, B);
    line(R - 7.0, B + 0.4, R - 5.0, B + 0.4);
    line(R - 5.0, B + 1.28, R - 7.0, B + 1.28);
    line(R - 5.0, B + 0.8, R - 10.5, B + 0.8);
    line(R, B + 1.04, R - 7.0, B + 1.04);
    line(R, B + 1.52, R - 7.0, B + 1.52);
    line(R - 7.0, B + 1.76, R - 5.0, B + 1.76);
    line(R - 6.0, B + 2.0, R - 6.0, B + 0.8);

    const MapFrameDef& f = profile.frame;
    text(R - 4.9, B + 1.68, 0.16, ownerText);
    text(R - 4.9, B + 1.2, 0.16, f.mainTitle);
    // Heights of the four subtitles above B, from the top down in steps of 0.23.
    const double subY[4] = {0.8, 0.57, 0.34, 0.11};
    for (int i = 0; i < 4; ++i)
        text(R - 4.9, B + subY[i], 0.12, f.subTitles[static_cast<std::size_t>(i)]);
    text(R - 6.95, B + 0.13, 0.08, "DWG " + f.drawingNumber + "   " + section);
    text(R - 6.82, B + 1.84, 0.08, "DRAWN BY");
    text(R - 5.66, B + 1.84, 0.08, "DATE");
    text(R - 6.9, B + 1.36, 0.08, "REVISED BY");
    text(R - 5.66, B + 1.36, 0.08, "DATE");
    text(R - 6.95, B + 0.53, 0.08, "SCALE ");
    text(R - 6.23, B + 0.53, 0.08, "1:");
    plot.Number(R - 5.99, B + 0.53, 0.08, profile.style.mapScale, 0.0, -1);

    if (f.plotScaleRuler)
        DrawScaleRuler(R - 10.25, B + 0.2, profile.style.unitSystem == 1, profile.style.mapScale);
    // The x is the middle of the column between R - 10.5 and R - 7.0. The y is fixed rather than
    // taken from B, and lies 1.4 above a bottom edge at -2.5. The bearing is turned into an angle
    // from the x axis: 0 gives 90, 30 gives 60.
    if (f.plotNorthArrow)
        DrawNorthArrow(R - 8.75, -1.1, 90.0 - f.northArrowBearing);

    // The texts from here on run upwards just outside the right edge of the frame, each starting
    // at its own height above B.
    text(R + 0.25, B, 0.06, "KTRA", 90.0);
    text(R + 0.25, B + 0.3, 0.06, "QUARRA v" + MapVersionText(), 90.0);
    text(R + 0.25, B + 1.22, 0.06, "DATE", 90.0);
    text(R + 0.25, B + 1.52, 0.06, MapDateText(), 90.0);
    text(R + 0.25, B + 2.85, 0.06, plot.GetFilePath(), 90.0);
}

// Room set aside for a string at text height 0.1, with four characters to spare: 20 characters
// take 2.4. Subtracted from an edge, it gives the start of a text that ends near that edge.
double along(const std::string& s)
{
    return (static_cast<double>(s.size()) + 4.0) * 0.1;
}

} // namespace

// Returned by reference so that a caller can put another clock in place; MapDateText takes its
// time from here.
std::function<std::time_t()>& mapClock()
{
    static std::function<std::time_t()> clock = [] { return std::time(nullptr); };
    return clock;
}

std::string MapDateText()
{
    const std::time_t now = mapClock()();
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%m/%d/%Y  %H:%M", &local);
    return buffer;
}

std::string MapVersionText()
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%i.%i", QUARRIX_VERSION_MAJOR, QUARRIX_VERSION_MINOR);
    return buffer;
}

PageLayout MinimalFrameLayout(double width, double height)
{
    // The origin shift of 0.25 brings the outer border, drawn at -0.25, to the page edge. A width
    // of 10 gives a page of 10.5, and the border runs from -0.25 to 10.25.
    return {width, width + 0.5, height + 0.5, 0.25, 0.25};
}

PageLayout InsideFrameLayout(double width, double height)
{
    // 10.1 is the narrowest map area that holds the title block: its right edge is then 10.1 + 0.2
    // = 10.3, and the leftmost column line at 10.3 - 10.5 = -0.2 falls on the frame's left edge.
    const double M = width >= 10.1 ? width : 10.1;
    return {M, M + 0.4, height + 2.4, 0.2, 2.56};
}

void PlotStandardTitleBlock(const std::string& ownerText, double M, double W, double H, const std::string& section)
{
    // The edges are 1.5 beyond the map area at both sides, 2.5 below it and 1.0 above it.
    sharedTitleBlock(ownerText, W, H, M + 1.5, -2.5, -1.5, H + 1.0, false, section);
}

void PlotInsideTitleBlock(const std::string& ownerText, double M, double W, double H, const std::string& section)
{
    // The frame lies 0.2 outside the map area except below, where the title block needs 2.56. Here
    // the pen also goes back to the origin after the frame is drawn.
    sharedTitleBlock(ownerText, W, H, M + 0.2, -2.56, -0.2, H + 0.2, true, section);
}

// The map-area width and the section are not used here; the parameters match those of the other
// two title blocks.
void PlotMinimalTitleBlock(const std::string& ownerText, double /*M*/, double W, double H, const std::string& /*section*/)
{
    CGPlot& plot = theMapPlot();
    const MapProfileDef& profile = CurrentMapProfile();
    const MapFrameDef& f = profile.frame;
    plot.Plot(-0.25, -0.25, 3);
    plot.Plot(-0.25, H + 0.25, 2);
    plot.Plot(W + 0.25, H + 0.25, 2);
    plot.Plot(W + 0.25, -0.25, 2);
    plot.Plot(-0.25, -0.25, 2);
    rectangle(0.0, 0.0, W, H);
    // The heading is written twice, below and above the map, ending near the right edge both
    // times.
    const std::string heading = plot.GetFilePath() + std::string(10, ' ') + f.mainTitle;
    text(W - along(heading), -0.175, 0.1, heading);
    text(W - along(heading), H + 0.075, 0.1, heading);
    text(W + 0.175, H - along(ownerText), 0.1, ownerText, 90.0);
    char scale[64];
    // The scale is rounded to a whole number: 1000.0 gives SCALE 1:1000.
    std::snprintf(scale, sizeof scale, "SCALE 1:%.0f", profile.style.mapScale);
    text(W + 0.175, 0.175, 0.1, scale, 90.0);
    // This frame has places for three subtitles: the third at the left edge, the second below the
    // map and the first above it. The fourth is not written.
    text(-0.075, H - along(f.subTitles[2]), 0.1, f.subTitles[2], 90.0);
    // Shares the left edge with the third subtitle: this one starts at the bottom, while the other
    // is placed to end near the top.
    text(-0.075, 0.0, 0.06,
         "DWG " + f.drawingNumber + "    KTRA QUARRA v" + MapVersionText() + "    DATE " + MapDateText(), 90.0);
    text(0.0, -0.175, 0.06, f.subTitles[1]);
    text(0.0, H + 0.075, 0.1, f.subTitles[0]);
}

} // namespace quarrix

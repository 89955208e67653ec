// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace quarrix {

// The page of the standard frame, widened for the legend's colour keys:
// map-area width, page width, page height, origin x and origin y.
struct PageLayout {
    double mapWidth = 0.0, pageWidth = 0.0, pageHeight = 0.0, originX = 0.0, originY = 0.0;
};
PageLayout LegendLayout(double width, double height);

// The legend in the strip below the map: the figure and block label keys
// and, on the standard frame, one colour key per plotted block variable;
// x is the map-area width the layout gave.
void PlotLegend(double x);

// The colour table of a block variable's key and its bin count, by the
// layout's rule (bounds differ) or the legend's (upper above lower); -1
// table when the variable has no key.
struct LegendKey {
    int table = -1;
    bool classes = false;
    int bins = 0;
};
LegendKey BlockVariableKey(const std::string& name, int searchTable, bool upperAboveLower);

// The short name a label key writes for a figure or block variable.
std::string FigureLabelAbbreviation(const std::string& name);
std::string BlockLabelAbbreviation(const std::string& name);

} // namespace quarrix

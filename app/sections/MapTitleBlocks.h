// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapLegend.h"

#include <ctime>
#include <functional>
#include <string>

namespace quarrix {

// The clock whose local time the title blocks print; tests pin it.
std::function<std::time_t()>& mapClock();
// "%m/%d/%Y  %H:%M" of the clock's local time.
std::string MapDateText();
// The program's version: major and minor joined by a point.
std::string MapVersionText();

PageLayout MinimalFrameLayout(double width, double height);
PageLayout InsideFrameLayout(double width, double height);

// The title blocks of the three frames, drawn relative to the map's lower
// left corner; M is the map-area width of the page layout.
void PlotStandardTitleBlock(const std::string& ownerText, double M, double W, double H, const std::string& section);
void PlotInsideTitleBlock(const std::string& ownerText, double M, double W, double H, const std::string& section);
void PlotMinimalTitleBlock(const std::string& ownerText, double M, double W, double H, const std::string& section);

} // namespace quarrix

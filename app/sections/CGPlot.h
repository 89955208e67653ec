// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/PlotterCalls.h"

namespace quarrix {

// The program's plot writer, through which the section maps are written:
// one binary plot file or one DXF file at a time, with the same records and
// DXF as the framework's plot writer, but no canvas and no origin of its own
// (a negative pen moves the origin of later DXF points only).
//
// Plots answers false when the file cannot be created; Reset restores the
// defaults (scale 1, metric, paper coordinates, layers "0" to "7", layer
// "0") and keeps the output mode; Plot with pen 999 ends the drawing and
// closes the file; InError tells whether it could be written.
class CGPlot : public PlotterCalls {
public:
    CGPlot();
    ~CGPlot() override;
};

} // namespace quarrix

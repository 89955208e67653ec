// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/GeoCanvas2D.h"

#include <string>

// A canvas driver that writes the drawing as a binary CalComp plot file
// (the plot-file records of PlotRecordWriter). Texts are not plotted: each
// leaves a pen-up move at the current position.
class CalCompPlotDriver : public GeoCanvas2D {
public:
    CalCompPlotDriver();
    ~CalCompPlotDriver() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Opens the file and writes the header record; false when the file
    // cannot be created.
    bool open(std::string path) override;
    // Writes the queued drawing and closes the file.
    void close() override;
    std::string GetFilePath() const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

#include <string>

namespace quarrix {

// Where the map writer tells the user about a file it could not write; the
// command installs one that shows a message box, tests one that records.
class SectionMapPrompts {
public:
    virtual ~SectionMapPrompts() = default;
    virtual void Message(const std::string& text) = 0;
};
SectionMapPrompts*& sectionMapPrompts();

// The organisation line the title blocks print; empty when not set.
std::string& mapOwnerText();

// The geometry of one map, kept for the layers and for tests.
struct SectionMapGeometry {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    double rA = 0.0, depthMin = 0.0, depthMax = 0.0;
    double k = 0.0, W = 0.0, H = 0.0;
};
const SectionMapGeometry& lastSectionMapGeometry();

// Writes one section map of the current map profile into path (a DXF file
// for outputType 1, else a plot file). False with the message "The supplied
// plot file name is not valid" when the file could not be created or
// written; an earlier file of that name then stays.
bool PlotSectionMap(const std::string& ownerText, CSection section, const std::string& path, int outputType,
                    int worldCoordinates);

// The "Frame" layer: origin move, title block, graduations and legend.
void PlotMapFrame(const std::string& ownerText, double xMin, double xMax, double yMin, double yMax, double rA,
                  const CSection* section);

} // namespace quarrix

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSection.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quarrix {

// One run of plan or vertical sections through the block model: 1-based
// bench, row or column numbers from first to last.
struct SectionMapRange {
    std::int32_t enabled = 0;
    std::int32_t last = 1;
    std::int32_t first = 1;
};

// The generator's choices as the document keeps them: the six ranges
// (Plan, Reverse Plan, East-West, West-East, North-South, South-North) as
// 18 numbers, then the output type (1 DXF) and the world-coordinates switch.
struct SectionMapSettings {
    enum Range { kPlan, kReversePlan, kEastWest, kWestEast, kNorthSouth, kSouthNorth };
    std::array<SectionMapRange, 6> ranges;
    std::int32_t outputType = 0;
    std::int32_t worldCoordinates = 0;

    static SectionMapSettings FromChoices(const std::array<std::int32_t, 18>& choices,
                                          const std::array<std::int32_t, 2>& extra);
    void ToChoices(std::array<std::int32_t, 18>& choices, std::array<std::int32_t, 2>& extra) const;
};

// Highest number a range may run to: the model's largest 0-based index
// along the range's axis, plus one.
int RangeLimit(int range);

// The folder, one "/", the section name with ".", "/" and control
// characters as "_", then ".dxf" (outputType 1) or ".plt".
std::string SectionMapFilePath(const std::string& folder, const std::string& sectionName, int outputType);

// Whether a user section can be mapped: azimuth and dip, truncated to
// whole degrees, are multiples of 90.
bool OfferedForMaps(const CSection& section);
std::vector<std::string> OfferedSectionNames();

// The section of number k (1-based) of a range.
CSection RangeSection(int range, int k);
// A user section as it is mapped: viewed at its anchor, its plane kind and
// view field from the project extents.
CSection UserSectionForMap(CSection section);

// The path of path with " (n)" before its extension.
std::string NumberedMapPath(const std::string& path, int n);

// Writes every chosen map: the user sections by name (a name no longer in
// the set is skipped), then each enabled range. Each map is drawn from a
// fresh copy of profile profileIndex; status hears "Generating section …
// into …" before it. A map whose file name another map of the run already
// took gets the first free " (2)", " (3)"… before its extension, so no map
// of the run overwrites another. The user's Escape (g_bUserBreak) stops the
// run after the map being written. No profile (index below 0): nothing.
// Returns the number of files written; written, when given, receives their
// paths in the order written.
int GenerateSectionMaps(const SectionMapSettings& settings, const std::vector<std::string>& userSections,
                        int profileIndex, const std::string& folder, const std::string& ownerText,
                        const std::function<void(const std::string&)>& status,
                        std::vector<std::string>* written = nullptr);

// What the end of a run tells: the number of files written and the name of
// each ("No section map was written." when none was). Past the first
// listed, the rest are named in more.
std::string SectionMapSummary(const std::vector<std::string>& written, std::string* more = nullptr);

} // namespace quarrix

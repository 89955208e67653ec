// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/SectionMapGenerator.h"

#include "model/BlockModel.h"
#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"
#include "sections/MapRunCache.h"
#include "sections/SectionMapWriter.h"
#include "project/CProjectSettings.h"
#include "project/UserBreak.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>

namespace quarrix {

// Turns the user's choices into a run of section map files. FromChoices and ToChoices convert
// between the stored numbers and the six ranges. GenerateSectionMaps takes the named user sections
// first and then the enabled ranges, builds a CSection for each map with UserSectionForMap or
// RangeSection, picks a file path not yet used in the run and hands both to PlotSectionMap. The
// block model, the project settings, the section set and the current map profile are shared state,
// and the current profile is overwritten for each map.
SectionMapSettings SectionMapSettings::FromChoices(const std::array<std::int32_t, 18>& choices,
                                                   const std::array<std::int32_t, 2>& extra)
{
    SectionMapSettings s;
    // Each range takes three numbers in the order enabled, last, first: 1, 12, 4 at places 3 to 5
    // runs the reverse plans from 4 to 12.
    for (std::size_t i = 0; i < 6; ++i)
        s.ranges[i] = {choices[3 * i], choices[3 * i + 1], choices[3 * i + 2]};
    s.outputType = extra[0];
    s.worldCoordinates = extra[1];
    return s;
}

void SectionMapSettings::ToChoices(std::array<std::int32_t, 18>& choices, std::array<std::int32_t, 2>& extra) const
{
    // The same order as in FromChoices; changing one without the other would swap the ends of the
    // ranges in stored documents.
    for (std::size_t i = 0; i < 6; ++i) {
        choices[3 * i] = ranges[i].enabled;
        choices[3 * i + 1] = ranges[i].last;
        choices[3 * i + 2] = ranges[i].first;
    }
    extra[0] = outputType;
    extra[1] = worldCoordinates;
}

int RangeLimit(int range)
{
    const BlockModel& model = theBlockModel();
    switch (range) {
    case SectionMapSettings::kPlan:
    case SectionMapSettings::kReversePlan:
        return model.maxIndexZ + 1;
    case SectionMapSettings::kEastWest:
    case SectionMapSettings::kWestEast:
        return model.maxIndexY + 1;
    default:
        return model.maxIndexX + 1;
    }
}

std::string SectionMapFilePath(const std::string& folder, const std::string& sectionName, int outputType)
{
    std::string name = sectionName;
    for (char& c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '.' || c == '/' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    std::string path = folder;
    if (path.empty() || path.back() != '/')
        path += '/';
    return path + name + (outputType == 1 ? ".dxf" : ".plt");
}

bool OfferedForMaps(const CSection& section)
{
    // The fraction is dropped before the test: 90.7 counts as 90 and passes, 89.9 counts as 89 and
    // fails, and -270 passes.
    const auto whole = [](float v) { return static_cast<long>(std::trunc(v)) % 90 == 0; };
    return whole(section.azimuth) && whole(section.dip);
}

std::vector<std::string> OfferedSectionNames()
{
    std::vector<std::string> names;
    for (const CSection& s : theSectionSet().sections)
        if (OfferedForMaps(s))
            names.push_back(s.name);
    return names;
}

namespace {

struct ExtentSizes {
    double x, y, z;
};

// The absolute differences keep the sizes positive even if the minimum and maximum corners are
// swapped.
ExtentSizes extentSizes()
{
    const CProjectSettings& p = theProjectSettings();
    return {std::abs(p.m_ptMax[0] - p.m_ptMin[0]), std::abs(p.m_ptMax[1] - p.m_ptMin[1]),
            std::abs(p.m_ptMax[2] - p.m_ptMin[2])};
}

// Picks the two extents that lie in the section's plane, so planeKind must be set before. With
// extents of 400 by 300 by 50, a plan gets 400 by 300, an east-west section 400 by 50 and a
// north-south one 300 by 50.
void viewField(CSection& s, const ExtentSizes& e)
{
    const double w = s.planeKind == CSection::kNorthSouth || s.planeKind == CSection::kOblique ? e.y : e.x;
    const double h = s.planeKind == CSection::kPlan ? e.y : e.z;
    s.viewWidth = static_cast<float>(w);
    s.viewHeight = static_cast<float>(h);
}

} // namespace

CSection RangeSection(int range, int k)
{
    const BlockModel& model = theBlockModel();
    const CProjectSettings& project = theProjectSettings();
    const auto O = project.m_ptOrigin;
    const int i = k - 1;
    struct Row {
        const char* format;
        int axis;
        float azimuth, dip;
        int kind;
    };
    // The rows stand in the order of SectionMapSettings::Range, since range indexes them directly
    // and must be 0 to 5. The axis is the one the run steps along, and the two rows of a pair face
    // opposite ways. Each format takes exactly one double.
    static const Row rows[6] = {
        {"Plan %.2f", 2, 0.0f, -90.0f, CSection::kPlan},
        {"Reverse Plan %.2f", 2, 0.0f, 90.0f, CSection::kPlan},
        {"East-West %.2f", 1, 0.0f, 0.0f, CSection::kEastWest},
        {"West-East %.2f", 1, 180.0f, 0.0f, CSection::kEastWest},
        {"North-South %.2f", 0, 270.0f, 0.0f, CSection::kNorthSouth},
        {"South-North %.2f", 0, 90.0f, 0.0f, CSection::kNorthSouth},
    };
    const Row& row = rows[range];
    const double size[3] = {model.blockSizeX, model.blockSizeY, model.blockSizeZ};
    const double origin[3] = {model.originX, model.originY, model.originZ};
    // The plane of block index i: with blocks of 10 and a model origin of 100 on the axis, k = 3
    // gives 120 and the name "Plan 120.00". The other two anchor coordinates stay at the project
    // origin.
    const float c = static_cast<float>(i * size[row.axis] + origin[row.axis]);
    float anchor[3] = {static_cast<float>(O[0]), static_cast<float>(O[1]), static_cast<float>(O[2])};
    anchor[row.axis] = c;
    CSection s;
    char name[128];
    std::snprintf(name, sizeof name, row.format, static_cast<double>(c));
    s.name = name;
    s.anchorX = s.viewCentreX = anchor[0];
    s.anchorY = s.viewCentreY = anchor[1];
    s.anchorZ = s.viewCentreZ = anchor[2];
    s.azimuth = row.azimuth;
    s.dip = row.dip;
    s.planeKind = row.kind;
    // Half a block on either side, so the corridor is one block thick: 5 and 5 for a block size of
    // 10.
    s.corridorMinus = s.corridorPlus = static_cast<float>(std::abs(size[row.axis] / 2.0));
    viewField(s, extentSizes());
    return s;
}

CSection UserSectionForMap(CSection section)
{
    section.viewCentreX = section.anchorX;
    section.viewCentreY = section.anchorY;
    section.viewCentreZ = section.anchorZ;
    // Called for its effect on the section, as the result is dropped; it comes before viewField,
    // which reads planeKind.
    section.GetPlaneKind();
    viewField(section, extentSizes());
    return section;
}

std::string NumberedMapPath(const std::string& path, int n)
{
    const std::filesystem::path p(path);
    std::filesystem::path numbered = p.parent_path() / p.stem();
    // The += operator appends to the file name, where / would start a new path component:
    // "maps/SEC_1.plt" with 2 becomes "maps/SEC_1 (2).plt".
    numbered += " (" + std::to_string(n) + ")";
    numbered += p.extension();
    return numbered.string();
}

int GenerateSectionMaps(const SectionMapSettings& settings, const std::vector<std::string>& userSections,
                        int profileIndex, const std::string& folder, const std::string& ownerText,
                        const std::function<void(const std::string&)>& status, std::vector<std::string>* written)
{
    if (profileIndex < 0 || static_cast<std::size_t>(profileIndex) >= MapProfiles().size())
        return 0;
    const MapProfileDef& chosen = *std::next(MapProfiles().begin(), profileIndex);
    // Surfaces are triangulated and composites evaluated once for all maps.
    const MapRunCache run;
    int count = 0;
    // Names like "SEC.1" and "SEC_1", or one section chosen twice, make one
    // file name: each map of the run keeps a file of its own.
    std::set<std::string> taken;
    // False once the user has pressed Escape: the run ends there.
    const auto map = [&](const CSection& section) {
        // PlotSectionMap can change the current profile, for one when it replaces a zero map
        // scale, so each map starts again from the chosen one.
        CurrentMapProfile() = chosen;
        const std::string plain = SectionMapFilePath(folder, section.name, settings.outputType);
        std::string path = plain;
        // Each try starts from the plain path, so a third map gets " (3)" and not " (2) (3)". Only
        // names of this run count; files already in the folder are not looked at.
        for (int n = 2; taken.count(path) != 0; ++n)
            path = NumberedMapPath(plain, n);
        taken.insert(path);
        if (status)
            status("Generating section " + section.name + " into " + path);
        // A map that fails is not counted or listed, but its name stays taken and the run goes on.
        if (PlotSectionMap(ownerText, section, path, settings.outputType, settings.worldCoordinates)) {
            ++count;
            if (written)
                written->push_back(path);
        }
        return g_bUserBreak == 0;
    };
    // Clears an Escape left from before, which would otherwise end the run after its first map.
    g_bUserBreak = 0;
    for (const std::string& name : userSections) {
        const int index = theSectionSet().FindSection(name);
        if (index < 0)
            continue;
        if (!map(UserSectionForMap(theSectionSet().sections[static_cast<std::size_t>(index)])))
            return count;
    }
    if (theProjectSettings().m_nModelType == 1)
        return count; // a 2-D model has no plan or vertical runs
    for (int range = 0; range < 6; ++range) {
        const SectionMapRange& r = settings.ranges[static_cast<std::size_t>(range)];
        if (!r.enabled)
            continue;
        // Both ends are included; a first number above the last gives no map.
        for (int k = r.first; k <= r.last; ++k)
            if (!map(RangeSection(range, k)))
                return count;
    }
    return count;
}

std::string SectionMapSummary(const std::vector<std::string>& written, std::string* more)
{
    if (written.empty())
        return "No section map was written.";
    // A box names a dozen files; a long run's others go to the details.
    constexpr std::size_t kListed = 12;
    std::string text = written.size() == 1 ? "1 section map was written:"
                                           : std::to_string(written.size()) + " section maps were written:";
    for (std::size_t i = 0; i < written.size(); ++i) {
        // With 14 paths and a details string, 12 are listed here, followed by "... and 2 more",
        // and the last two go to the details. Without a details string all 14 are listed.
        if (i < kListed || !more) {
            text += "\n" + written[i];
        } else {
            if (i == kListed)
                text += "\n... and " + std::to_string(written.size() - kListed) + " more (see the details).";
            *more += (more->empty() ? "" : "\n") + written[i];
        }
    }
    return text;
}

} // namespace quarrix

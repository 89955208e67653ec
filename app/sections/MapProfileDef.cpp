// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapProfileDef.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

namespace {

// The version whose profiles carry their block variables without a count.
constexpr std::int32_t kVersionUncountedBlocks = 527;
// From here on each constant is the first file version that carries its group of fields, compared
// with >=: a version 531 file has the figure fields and a version 530 file does not.
constexpr std::int32_t kVersionFigures = 531;
constexpr std::int32_t kVersionFigureText = 533;
constexpr std::int32_t kVersionScratch = 535;
constexpr std::int32_t kVersionPatternFile = 536;
constexpr std::int32_t kVersionBlockPlotScale = 545;
constexpr std::int32_t kVersionCones = 1071;
constexpr std::int32_t kVersionConeText = 1072;
constexpr std::int32_t kVersionComposites = 1074;
constexpr std::int32_t kVersionEnvelopeLimits = 1077;
constexpr std::int32_t kVersionVariableText = 1083;
constexpr std::int32_t kVersionNameAngle = 1084;
constexpr std::int32_t kVersionStyleMode = 1085;
constexpr std::int32_t kVersionVariableMode = 1086;

// The smallest variable record: an empty name and the numbers of the
// oldest layout.
constexpr std::size_t kMinVariableBytes = 1 + 3 * 4 + 2 * 8 + 4 * 4;

// One archive and the loaded version: every item goes the archive's way,
// gated items only when the version carries them (storing writes them all).
class Io {
public:
    // The version is taken once, here, so the project settings must already hold the loaded file's
    // version when an Io is made.
    explicit Io(platform::CArchive& ar) : m_ar(ar), m_version(theProjectSettings().m_nFileVersion) {}

    // True for every gate while storing, so a project loaded from an older version is written back
    // in the newest layout.
    bool has(std::int32_t version) const { return m_ar.IsStoring() || m_version >= version; }
    bool storing() const { return m_ar.IsStoring(); }
    std::int32_t version() const { return m_version; }
    platform::CArchive& archive() { return m_ar; }

    // The comma fold runs from left to right, so the order of the arguments is the order in the
    // file. Swapping two of them changes the format for stored projects.
    template <typename... T>
    void operator()(T&... values)
    {
        (item(values), ...);
    }

private:
    template <typename T>
    void item(T& value)
    {
        // One list of fields serves both directions: the same reference is the source when storing
        // and the target when loading.
        if (m_ar.IsStoring())
            m_ar << value;
        else
            m_ar >> value;
    }

    platform::CArchive& m_ar;
    std::int32_t m_version;
};

// Gated fields that the loaded version lacks are left alone, so a newly made entry keeps its
// defaults, such as a text angle of 90.0.
void serializeVariable(Io& io, MapVariablesDef& v)
{
    io(v.name, v.plot, v.row, v.column, v.maxCutoff, v.minCutoff, v.variableType, v.fieldWidth, v.decimals,
       v.searchTable);
    if (io.has(kVersionVariableText))
        io(v.auxSize, v.textAngle);
    if (io.has(kVersionVariableMode))
        io(v.auxMode);
}

void serializeVariables(Io& io, std::vector<MapVariablesDef>& list)
{
    if (io.storing()) {
        std::int32_t n = static_cast<std::int32_t>(list.size());
        io(n);
    } else {
        // The count comes before the entries, and the reader is given the smallest entry size, 1 +
        // 12 + 16 + 16 = 45 bytes. Entries already in the list survive the resize and lend their
        // values to the fields the version lacks; in a list that starts empty those are the
        // defaults.
        list.resize(static_cast<std::size_t>(ReadStoredCount(io.archive(), kMinVariableBytes)));
    }
    for (MapVariablesDef& v : list)
        serializeVariable(io, v);
}

void serializeFrame(Io& io, MapFrameDef& f)
{
    io(f.frameType, f.mainTitle, f.plotNorthArrow, f.northArrowBearing, f.plotFrame, f.plotScaleRuler);
    // No count is stored for the titles, so the array's length of four is part of the format.
    for (std::string& title : f.subTitles)
        io(title);
    io(f.drawingNumber);
}

// The groups stand in the order of their versions, and each loads only what its version wrote; a
// group placed between older ones would shift all that follows it. compositeNameTable is not part
// of this record and keeps its value through a load.
void serializeStyle(Io& io, MapStyleDef& s)
{
    io(s.charHeight, s.plotBlocks, s.plotFigures, s.plotComposites, s.plotEnvelopes, s.plotTopography, s.plotLegend,
       s.mapScale, s.unitSystem, s.blockFill, s.blockHatchSpacing, s.blockOutlineTable, s.blockTextAlignment);
    if (io.has(kVersionFigures))
        io(s.figureFill, s.figureHatchPattern, s.figureOutlineTable, s.figureTextAlignment);
    if (io.has(kVersionFigureText))
        io(s.figureTextSize);
    if (io.has(kVersionScratch)) {
        // The file holds slot 1 before slot 0, so the order of these arguments must stay as it is.
        std::array<double, 4>& w = s.blockLayerScratch;
        // The text size comes a second time; the second is the one kept.
        io(w[1], w[0], w[2], w[3], s.figureTextSize, s.plotCompositeName, s.compositeTextSize);
    }
    if (io.has(kVersionPatternFile))
        io(s.patternFile);
    if (io.has(kVersionBlockPlotScale))
        io(s.blockPlotScale);
    if (io.has(kVersionCones))
        io(s.plotCones, s.coneFill, s.coneHatchPattern, s.coneOutlineTable, s.coneTextAlignment);
    if (io.has(kVersionConeText))
        io(s.coneTextSize);
    if (io.has(kVersionNameAngle))
        io(s.compositeNameAngle);
    if (io.has(kVersionStyleMode))
        io(s.styleMode);
}

void serializeGraduations(Io& io, MapGraduationsDef& g)
{
    // The graduations are stored field by field, not axis by axis: three intervals, then three
    // negative notations, and so on.
    for (double& v : g.interval)
        io(v);
    for (std::string& t : g.negativeNotation)
        io(t);
    for (std::string& t : g.positiveNotation)
        io(t);
    for (double& v : g.graduationValue)
        io(v);
    for (std::int32_t& m : g.graduationMode)
        io(m);
}

void serializeExtent(Io& io, MapExtentDef& e)
{
    for (double& v : e.boxMax)
        io(v);
    for (double& v : e.boxMin)
        io(v);
    io(e.extentMode);
    // Leaving early works because the gated fields are the last of the record. An older file
    // leaves the limits and both envelope lists as they were.
    if (!io.has(kVersionEnvelopeLimits))
        return;
    io(e.noBlockEnvelopeLimit, e.noCompositeEnvelopeLimit);
    std::int32_t n = static_cast<std::int32_t>(e.envelopePlotBlocks.size());
    if (io.storing()) {
        io(n);
    } else {
        // One count serves both lists, and each envelope takes a pair of 4-byte numbers, hence 8
        // bytes as the smallest entry.
        n = ReadStoredCount(io.archive(), 2 * sizeof(std::int32_t));
        e.envelopePlotBlocks.assign(static_cast<std::size_t>(n), 0);
    }
    // Both lists have one length; a shorter second one is written with 0.
    e.envelopePlotComposites.resize(static_cast<std::size_t>(n), 0);
    // The pairs are interleaved: the block choice of envelope 0, its composite choice, then the
    // block choice of envelope 1.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        io(e.envelopePlotBlocks[i], e.envelopePlotComposites[i]);
}

} // namespace

// The order of the parts is the file format. The name comes first, and style, graduations and
// extent close the record in both layouts.
int MapProfileDef::Serialize(platform::CArchive& ar)
{
    Io io(ar);
    io(name);
    // Storing is tested first, since it must write the counted layout whatever version was loaded.
    // On loading, versions 528 to 530 bring block variables alone; figures join at 531, cones at
    // 1071 and composites at 1074.
    if (io.storing() || io.version() > kVersionUncountedBlocks) {
        serializeVariables(io, blockVariables);
        if (io.has(kVersionFigures))
            serializeVariables(io, figureVariables);
        if (io.has(kVersionCones))
            serializeVariables(io, coneVariables);
        if (io.has(kVersionComposites))
            serializeVariables(io, compositeVariables);
        serializeFrame(io, frame);
    } else {
        // The oldest layout: the frame, then as many block variables as the
        // profile read into already holds, without a count.
        serializeFrame(io, frame);
        CheckStoredCount(ar, static_cast<std::int32_t>(blockVariables.size()), kMinVariableBytes);
        for (MapVariablesDef& v : blockVariables)
            serializeVariable(io, v);
    }
    serializeStyle(io, style);
    serializeGraduations(io, graduations);
    serializeExtent(io, extent);
    return 1;
}

MapProfileDef& CurrentMapProfile()
{
    // Made on the first call and shared from then on, so every caller works on the same profile.
    static MapProfileDef profile;
    return profile;
}

std::list<MapProfileDef>& MapProfiles()
{
    // A std::list keeps references to its profiles valid while others are added or removed.
    static std::list<MapProfileDef> profiles;
    return profiles;
}

ClearedChoices FollowMapProfiles(const std::function<ChoiceLeft(MapProfileDef&)>& follow)
{
    ClearedChoices cleared;
    // follow runs before the name is taken, so the report uses the name the profile has after the
    // change.
    const auto followOne = [&follow, &cleared](MapProfileDef& profile) {
        const ChoiceLeft left = follow(profile);
        cleared.Add(profile.SettingsName(), left);
    };
    for (MapProfileDef& profile : MapProfiles())
        followOne(profile);
    // The current profile is an object of its own, not an element of the list, and would stay out
    // of step if only the list were walked.
    followOne(CurrentMapProfile());
    return cleared;
}

std::string& lastMapFolder()
{
    static std::string folder;
    return folder;
}

std::int32_t& lastMapProfile()
{
    static std::int32_t index = 0;
    return index;
}

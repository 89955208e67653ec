// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureCone.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>

namespace {

// Reads and writes a cone's project record: its settings and results, its azimuth sectors, its
// level figures and grades, then the ramp block and the crests and toes. Writing puts out every
// block, while reading takes the last two only from file versions that hold them. The version
// comes from the project settings, which must therefore be set before a cone is read. Members an
// older record lacks keep the values they had.
constexpr std::int32_t kVersionRamp = 1087;
constexpr std::int32_t kVersionCrestsAndToes = 1089;

// The smallest figure record (two empty names, numbers, two empty lists).
constexpr std::size_t kMinFigureBytes = 193;

// The count is followed by each figure's own record, so padding of grades and removal of
// near-duplicate points happen inside Figure::Serialize.
void serializeFigures(platform::CArchive& ar, std::vector<Figure>& figures)
{
    if (ar.IsStoring())
        ar << static_cast<std::int32_t>(figures.size());
    else
        figures.resize(static_cast<std::size_t>(ReadStoredCount(ar, kMinFigureBytes)));
    for (Figure& figure : figures)
        figure.Serialize(ar);
}

// On reading, the list becomes exactly as long as the record says, whatever size the constructor
// gave it; no minimum is applied.
void serializeValues(platform::CArchive& ar, std::vector<double>& values)
{
    if (ar.IsStoring())
        ar << static_cast<std::int32_t>(values.size());
    else
        values.assign(static_cast<std::size_t>(ReadStoredCount(ar, sizeof(double))), 0.0);
    for (double& v : values) {
        if (ar.IsStoring())
            ar << v;
        else
            ar >> v;
    }
}

} // namespace

FigureCone::FigureCone(std::int32_t loadedCount, std::int32_t calculatedCount)
    : loadedGrades(static_cast<std::size_t>(std::max(0, loadedCount)), 0.0),
      calculatedGrades(static_cast<std::size_t>(std::max(0, calculatedCount)), 0.0), rampGrade(0.0), rampWidth(0.0)
{
}

int FigureCone::Serialize(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    if (ar.IsStoring()) {
        ar << name << colour << visible << colourByTable;
        ar << startBench << finishBench << contract << renderMode;
        ar << totalTonnage << oreTonnage << wasteTonnage << overburdenTonnage << volume << coverage
           << specificGravity;
        // One count serves three parallel lists. If endAzimuths or coneAngles is shorter than
        // startAzimuths, at() throws instead of reading past the end.
        ar << static_cast<std::int32_t>(startAzimuths.size());
        for (std::size_t i = 0; i < startAzimuths.size(); ++i)
            ar << startAzimuths[i] << endAzimuths.at(i) << coneAngles.at(i);
    } else {
        ar >> name >> colour >> visible >> colourByTable;
        ar >> startBench >> finishBench >> contract >> renderMode;
        ar >> totalTonnage >> oreTonnage >> wasteTonnage >> overburdenTonnage >> volume >> coverage >>
            specificGravity;
        const auto sectors = static_cast<std::size_t>(ReadStoredCount(ar, 3 * sizeof(double)));
        startAzimuths.assign(sectors, 0.0);
        endAzimuths.assign(sectors, 0.0);
        coneAngles.assign(sectors, 0.0);
        for (std::size_t i = 0; i < sectors; ++i)
            ar >> startAzimuths[i] >> endAzimuths[i] >> coneAngles[i];
    }
    serializeFigures(ar, levels);
    serializeValues(ar, loadedGrades);
    serializeValues(ar, calculatedGrades);
    if (ar.IsStoring()) {
        ar << hasRamp << generateCrest << generateToe << rampRotation << wideBenchInterval;
        // A file of version 1088 holds the ramp block but no crests or toes; one of 1086 holds
        // neither, and reading fields it lacks would shift everything after them.
        ar << benchFaceAngle << rampGrade << rampWidth << wideBenchSize;
    } else if (version >= kVersionRamp) {
        ar >> hasRamp >> generateCrest >> generateToe >> rampRotation >> wideBenchInterval;
        ar >> benchFaceAngle >> rampGrade >> rampWidth >> wideBenchSize;
    }
    if (ar.IsStoring() || version >= kVersionCrestsAndToes) {
        serializeFigures(ar, crests);
        serializeFigures(ar, toes);
    }
    return 1;
}

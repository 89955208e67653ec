// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ResourceReport.h"

#include "model/ArchiveArrays.h"

#include "project/CProjectSettings.h"

namespace {

// Saves and loads the report's record through one routine for both directions, so that the two
// keep the same field order. It also clears the report for a new project and moves what is held
// per variable when the variable lists change. A load fills a copy and replaces the report only
// when the whole record has been read, so that an error thrown midway changes nothing.
constexpr std::int32_t kVersionCalculatedCutoffs = 524;
constexpr std::int32_t kVersionCalculatedSelected = 525;
constexpr std::int32_t kVersionSurfaces = 526;
constexpr std::int32_t kVersionEnvelopesAndSeams = 540;
constexpr std::int32_t kVersionBlockCounts = 1069;

// The folds run from left to right: values go into the archive, and come out of it, in the order
// of the arguments. Reordering a call's arguments changes the file format.
template <typename... T>
void serializeValues(platform::CArchive& ar, T&... values)
{
    if (ar.IsStoring())
        (ar << ... << values);
    else
        (ar >> ... >> values);
}

// The record in the archive's direction; reading skips what the version
// does not hold.
void serializeRecord(platform::CArchive& ar, ResourceReport& r)
{
    // The version of the file being opened must already be in the project settings when a load
    // gets here, as the gates below depend on it.
    const std::int32_t version = ar.IsStoring() ? CProjectSettings::kCurrentFileVersion
                                                : theProjectSettings().m_nFileVersion;
    serializeValues(ar, r.settingsConfirmed, r.byBench, r.wholeModelOnly, r.byClass);
    serializeValues(ar, r.minColumn, r.minRow, r.minBench, r.maxColumn, r.maxRow, r.maxBench);
    SerializeArray(ar, r.loadedSelected);
    SerializeArray(ar, r.loadedMinCutoffs);
    SerializeArray(ar, r.loadedMaxCutoffs);
    SerializeArray(ar, r.classTonnage);
    SerializeArray(ar, r.classVolume);
    SerializeArray(ar, r.classDensity);
    SerializeArray(ar, r.classGrades);
    // A gated group sits in the middle of the record, so a wrong gate shifts all that follows. A
    // file of version 525 has the calculated cutoffs and flags, then goes straight on to
    // benchTonnage without surfaces.
    if (version >= kVersionCalculatedCutoffs) {
        SerializeArray(ar, r.calculatedMinCutoffs);
        SerializeArray(ar, r.calculatedMaxCutoffs);
    }
    if (version >= kVersionCalculatedSelected)
        SerializeArray(ar, r.calculatedSelected);
    if (version >= kVersionSurfaces)
        serializeValues(ar, r.topSurface, r.bottomSurface, r.overburdenSurface);
    SerializeArray(ar, r.benchTonnage);
    SerializeArray(ar, r.benchVolume);
    SerializeArray(ar, r.benchDensity);
    SerializeArray(ar, r.benchGrades);
    if (version >= kVersionEnvelopesAndSeams) {
        serializeValues(ar, r.outsideAllEnvelopes, r.outsideAllSeams, r.entireModelSeams);
        SerializeArray(ar, r.envelopeList);
        SerializeArray(ar, r.seamList);
    }
    if (version >= kVersionBlockCounts) {
        serializeValues(ar, r.blockCount);
        SerializeArray(ar, r.classBlockCounts);
        SerializeArray(ar, r.benchBlockCounts);
    }
}

} // namespace

ResourceReport& theResourceReport()
{
    static ResourceReport report;
    return report;
}

void ResourceReport::Reset()
{
    settingsConfirmed = 0;
    byBench = 0;
    wholeModelOnly = 1;
    byClass = 0;
    minColumn = minRow = minBench = 0;
    maxColumn = maxRow = maxBench = 0;
    loadedMinCutoffs.clear();
    loadedMaxCutoffs.clear();
    classTonnage.clear();
    classVolume.clear();
    classDensity.clear();
    classGrades.clear();
    benchTonnage.clear();
    benchVolume.clear();
    benchDensity.clear();
    benchGrades.clear();
    applied = Applied{};
}

int ResourceReport::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        serializeRecord(ar, *this);
        return 1;
    }
    // Starting from a copy rather than an empty report lets fields that an older file lacks keep
    // their present values.
    ResourceReport read(*this);
    serializeRecord(ar, read);
    // Totals read from a file were computed under rules it does not hold.
    read.applied = Applied{};
    *this = std::move(read);
    return 1;
}

bool ResourceReport::FollowVariables(const ListChange& loaded, const ListChange& calculated)
{
    // Choices are checked against the old positions, so both loops must run before Carry changes
    // the lists.
    bool chosenGone = false;
    for (std::size_t k = 0; k < loadedSelected.size(); ++k)
        chosenGone = chosenGone || (loadedSelected[k] == 1 && loaded.Removes(static_cast<std::int32_t>(k)));
    for (std::size_t k = 0; k < calculatedSelected.size(); ++k)
        chosenGone = chosenGone || (calculatedSelected[k] == 1 && calculated.Removes(static_cast<std::int32_t>(k)));
    loaded.Carry(loadedSelected, std::int32_t{0});
    loaded.Carry(loadedMinCutoffs, 0.0);
    loaded.Carry(loadedMaxCutoffs, 0.0);
    calculated.Carry(calculatedSelected, std::int32_t{0});
    calculated.Carry(calculatedMinCutoffs, 0.0);
    calculated.Carry(calculatedMaxCutoffs, 0.0);
    // Grade totals are held per loaded variable only, so the calculated list's change does not
    // touch them.
    for (std::vector<double>& grades : classGrades)
        loaded.Carry(grades, 0.0);
    for (std::vector<std::vector<double>>& bench : benchGrades)
        for (std::vector<double>& grades : bench)
            loaded.Carry(grades, 0.0);
    return chosenGone;
}

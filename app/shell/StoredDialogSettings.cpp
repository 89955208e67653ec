// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StoredDialogSettings.h"

#include "model/FrameworkObjects.h"
#include "objects/SeamSet.h"
#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "sections/MapProfileDef.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <list>
#include <set>

namespace {

enum Which : std::int32_t {
    kClassifyEntireModel = 1,
    kEstimationMinSamples = 2,
    kClassificationMinSamples = 3,
    kCompositeNameTables = 4,
};
constexpr std::int32_t kKinds = 4;

// The smallest setting in the stream: its number and one int32.
constexpr std::size_t kMinSettingBytes = 4 + 4;

[[noreturn]] void damaged(const std::string& what)
{
    throw platform::CArchiveException(platform::CArchiveException::badSchema, what);
}

std::int32_t minSamples(const GeoEstimationAlgorithm& estimator)
{
    std::int32_t least = 0;
    estimator.getSearchParameters(nullptr, &least, nullptr, nullptr, nullptr, nullptr);
    return least;
}

// Only the fewest samples changes: the per-hole count passes as it stands
// when its limit is on, and as 0 (which leaves it) when off.
void setMinSamples(GeoEstimationAlgorithm& estimator, std::int32_t least)
{
    std::int32_t type = 0, most = 0, octants = 0, perOctant = 0, perHole = 0;
    estimator.getSearchParameters(&type, nullptr, &most, &octants, &perOctant, &perHole);
    estimator.setSearchParameters(type, least, most, octants, perOctant,
                                  estimator.getLimitPerDrillhole() ? perHole : 0);
}

// The settings of kinds this program does not know that the project holds,
// as its file gave them.
std::vector<std::string>& otherKinds()
{
    static std::vector<std::string> kept;
    return kept;
}

std::string mapProfiles(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " map profile" : " map profiles");
}

} // namespace

StoredDialogSettings StoredDialogSettings::Taken()
{
    StoredDialogSettings taken;
    taken.m_classifyEntireModel = theSeamSet().classifyEntireModel;
    taken.m_estimationMinSamples = minSamples(theEstimationByScript());
    taken.m_classificationMinSamples = minSamples(theClassificationByScript());
    const std::list<MapProfileDef>& profiles = MapProfiles();
    const auto coloured = [](const MapProfileDef& p) { return p.style.compositeNameTable != 0; };
    if (std::any_of(profiles.begin(), profiles.end(), coloured))
        for (const MapProfileDef& profile : profiles)
            taken.m_compositeNameTables.push_back(profile.style.compositeNameTable);
    taken.m_otherKinds = otherKinds();
    return taken;
}

std::string StoredDialogSettings::Bytes() const
{
    const StoredDialogSettings defaults;
    const std::array<bool, kKinds> listed{m_classifyEntireModel != defaults.m_classifyEntireModel,
                                          m_estimationMinSamples != defaults.m_estimationMinSamples,
                                          m_classificationMinSamples != defaults.m_classificationMinSamples,
                                          !m_compositeNameTables.empty()};
    const auto count = static_cast<std::int32_t>(std::count(listed.begin(), listed.end(), true) +
                                                 static_cast<std::ptrdiff_t>(m_otherKinds.size()));
    if (count == 0)
        return std::string();
    platform::CArchive ar;
    ar << count;
    if (listed[0])
        ar << static_cast<std::int32_t>(kClassifyEntireModel) << m_classifyEntireModel;
    if (listed[1])
        ar << static_cast<std::int32_t>(kEstimationMinSamples) << m_estimationMinSamples;
    if (listed[2])
        ar << static_cast<std::int32_t>(kClassificationMinSamples) << m_classificationMinSamples;
    if (listed[3]) {
        ar << static_cast<std::int32_t>(kCompositeNameTables)
           << static_cast<std::int32_t>(m_compositeNameTables.size());
        for (const std::int32_t table : m_compositeNameTables)
            ar << table;
    }
    for (const std::string& setting : m_otherKinds)
        ar.Write(setting.data(), setting.size());
    return ar.takeBuffer();
}

StoredDialogSettings StoredDialogSettings::FromBytes(const std::string& bytes)
{
    StoredDialogSettings read;
    platform::CArchive ar(bytes);
    const std::int32_t count = ReadStoredCount(ar, kMinSettingBytes);
    if (count == 0)
        damaged("it lists no setting");
    std::set<std::int32_t> seen;
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string which = "setting " + std::to_string(k + 1) + " of " + std::to_string(count);
        const std::size_t start = bytes.size() - ar.remaining();
        std::int32_t number = 0;
        ar >> number;
        if (number < 1)
            damaged(which + " is of no kind (" + std::to_string(number) + ")");
        if (!seen.insert(number).second)
            damaged(which + " is given twice (" + std::to_string(number) + ")");
        // The fewest samples a search page takes.
        const auto samples = [&which](std::int32_t least, const char* of) {
            if (least < 1)
                damaged(which + ", the fewest samples of the script " + of + ", is below 1 (" +
                        std::to_string(least) + ")");
        };
        switch (number) {
        case kClassifyEntireModel:
            ar >> read.m_classifyEntireModel;
            if (read.m_classifyEntireModel != 0 && read.m_classifyEntireModel != 1)
                damaged(which + ", \"Entire Model\", is neither 0 nor 1");
            break;
        case kEstimationMinSamples:
            ar >> read.m_estimationMinSamples;
            samples(read.m_estimationMinSamples, "estimation");
            break;
        case kClassificationMinSamples:
            ar >> read.m_classificationMinSamples;
            samples(read.m_classificationMinSamples, "classification");
            break;
        case kCompositeNameTables: {
            const std::int32_t profiles = ReadStoredCount(ar, sizeof(std::int32_t));
            if (profiles == 0)
                damaged(which + " gives colour tables for no map profile");
            read.m_compositeNameTables.assign(static_cast<std::size_t>(profiles), 0);
            for (std::int32_t& table : read.m_compositeNameTables) {
                ar >> table;
                if (table < -1 || table >= CColorTable::kTables)
                    damaged(which + " names a colour table that is none of the " +
                            std::to_string(CColorTable::kTables) + " (" + std::to_string(table) + ")");
            }
            break;
        }
        default: {
            // A later version's setting: the size of its value, then the
            // value, kept whole.
            const std::int32_t size = ReadStoredCount(ar, 1);
            std::string value(static_cast<std::size_t>(size), '\0');
            ar.Read(value.data(), value.size());
            read.m_otherKinds.push_back(bytes.substr(start, 2 * sizeof(std::int32_t)) + value);
            break;
        }
        }
    }
    if (ar.remaining() != 0)
        damaged(std::to_string(ar.remaining()) + " bytes follow the last setting");
    return read;
}

void StoredDialogSettings::Set() const
{
    theSeamSet().classifyEntireModel = m_classifyEntireModel;
    setMinSamples(theEstimationByScript(), m_estimationMinSamples);
    setMinSamples(theClassificationByScript(), m_classificationMinSamples);
    // Tables for another number of profiles fit none of them.
    std::list<MapProfileDef>& profiles = MapProfiles();
    const bool fit = m_compositeNameTables.size() == profiles.size();
    std::size_t place = 0;
    for (MapProfileDef& profile : profiles) {
        profile.style.compositeNameTable = fit ? m_compositeNameTables[place] : 0;
        ++place;
    }
    otherKinds() = m_otherKinds;
}

std::string StoredDialogSettings::Apply() const
{
    const std::list<MapProfileDef>& profiles = MapProfiles();
    std::string told;
    if (!m_compositeNameTables.empty() && m_compositeNameTables.size() != profiles.size())
        told = "It keeps colour tables of composite names for " + mapProfiles(m_compositeNameTables.size()) +
               ", and it holds " + mapProfiles(profiles.size()) +
               ": the tables were left out, and every map profile names its composites in the first colour table.";
    Set();
    // The profile maps are drawn from is the last one read, as it was the
    // last one written.
    if (!profiles.empty())
        CurrentMapProfile().style.compositeNameTable = profiles.back().style.compositeNameTable;
    return told;
}

void StoredDialogSettings::PutBack() const
{
    Set();
}

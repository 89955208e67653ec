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
    kPlacedNameTables = 4,
    kNamedNameTables = 5,
};
constexpr std::int32_t kKinds = 5;

// The smallest setting in the stream: its number and one int32.
constexpr std::size_t kMinSettingBytes = 4 + 4;
// The smallest table by name: an empty name's length and the table.
constexpr std::size_t kMinNamedTableBytes = 1 + 4;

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

std::int32_t maxSamples(const GeoEstimationAlgorithm& estimator)
{
    std::int32_t most = 0;
    estimator.getSearchParameters(nullptr, nullptr, &most, nullptr, nullptr, nullptr);
    return most;
}

// Only the fewest and the most samples change: the per-hole count passes as
// it stands when its limit is on, and as 0 (which leaves it) when off.
void setSamples(GeoEstimationAlgorithm& estimator, std::int32_t least, std::int32_t most)
{
    std::int32_t type = 0, octants = 0, perOctant = 0, perHole = 0;
    estimator.getSearchParameters(&type, nullptr, nullptr, &octants, &perOctant, &perHole);
    estimator.setSearchParameters(type, least, most, octants, perOctant,
                                  estimator.getLimitPerDrillhole() ? perHole : 0);
}

void setMinSamples(GeoEstimationAlgorithm& estimator, std::int32_t least)
{
    setSamples(estimator, least, maxSamples(estimator));
}

// The words for a count of a script search brought to the 1 its search page
// takes at least.
std::string samplesSetToOne(const char* count, const char* of, std::int32_t was)
{
    return "It keeps the " + std::string(count) + " samples of the script " + of + " at " + std::to_string(was) +
           ", and its search page takes 1 or more: they were set to 1.";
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

void checkTable(std::int32_t table, const std::string& which)
{
    if (table < -1 || table >= CColorTable::kTables)
        damaged(which + " names a colour table that is none of the " + std::to_string(CColorTable::kTables) + " (" +
                std::to_string(table) + ")");
}

// "A", "A" and "B", "A", "B" and "C".
std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (n > 0)
            list += n + 1 == names.size() ? " and " : ", ";
        list += "\"" + names[n] + "\"";
    }
    return list;
}

void addParagraph(std::string& words, const std::string& paragraph)
{
    if (!paragraph.empty())
        words += (words.empty() ? "" : "\n\n") + paragraph;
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
            taken.m_namedTables.push_back({profile.name, profile.style.compositeNameTable});
    taken.m_otherKinds = otherKinds();
    return taken;
}

std::string StoredDialogSettings::Bytes() const
{
    const StoredDialogSettings defaults;
    const std::array<bool, kKinds> listed{m_classifyEntireModel != defaults.m_classifyEntireModel,
                                          m_estimationMinSamples != defaults.m_estimationMinSamples,
                                          m_classificationMinSamples != defaults.m_classificationMinSamples,
                                          !m_placedTables.empty(), !m_namedTables.empty()};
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
        ar << static_cast<std::int32_t>(kPlacedNameTables) << static_cast<std::int32_t>(m_placedTables.size());
        for (const std::int32_t table : m_placedTables)
            ar << table;
    }
    if (listed[4]) {
        platform::CArchive value;
        value << static_cast<std::int32_t>(m_namedTables.size());
        for (const NamedTable& named : m_namedTables)
            value << named.profile << named.table;
        const std::string bytes = value.takeBuffer();
        ar << static_cast<std::int32_t>(kNamedNameTables) << static_cast<std::int32_t>(bytes.size());
        ar.Write(bytes.data(), bytes.size());
    }
    for (const std::string& setting : m_otherKinds)
        ar.Write(setting.data(), setting.size());
    return ar.takeBuffer();
}

std::vector<StoredDialogSettings::NamedTable> StoredDialogSettings::ReadNamedTables(const std::string& value,
                                                                                    const std::string& which)
{
    platform::CArchive ar(value);
    const std::int32_t profiles = ReadStoredCount(ar, kMinNamedTableBytes);
    if (profiles == 0)
        damaged(which + " gives colour tables for no map profile");
    std::vector<NamedTable> tables(static_cast<std::size_t>(profiles));
    for (NamedTable& named : tables) {
        ar >> named.profile >> named.table;
        checkTable(named.table, which);
    }
    if (ar.remaining() != 0)
        damaged(which + " is followed by " + std::to_string(ar.remaining()) + " bytes within its size");
    return tables;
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
        // A fewest samples its search page does not take (a script could
        // set one once) is the nearest it takes.
        const auto samples = [&read](std::int32_t& least, const char* of) {
            if (least >= 1)
                return;
            addParagraph(read.m_adjusted, samplesSetToOne("fewest", of, least));
            least = 1;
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
        case kPlacedNameTables: {
            const std::int32_t profiles = ReadStoredCount(ar, sizeof(std::int32_t));
            if (profiles == 0)
                damaged(which + " gives colour tables for no map profile");
            read.m_placedTables.assign(static_cast<std::size_t>(profiles), 0);
            for (std::int32_t& table : read.m_placedTables) {
                ar >> table;
                checkTable(table, which);
            }
            break;
        }
        default: {
            // The size of the value, then the value: one of a later version
            // is kept whole.
            const std::int32_t size = ReadStoredCount(ar, 1);
            std::string value(static_cast<std::size_t>(size), '\0');
            ar.Read(value.data(), value.size());
            if (number == kNamedNameTables)
                read.m_namedTables = ReadNamedTables(value, which);
            else
                read.m_otherKinds.push_back(bytes.substr(start, 2 * sizeof(std::int32_t)) + value);
            break;
        }
        }
    }
    if (ar.remaining() != 0)
        damaged(std::to_string(ar.remaining()) + " bytes follow the last setting");
    return read;
}

std::string StoredDialogSettings::Set() const
{
    theSeamSet().classifyEntireModel = m_classifyEntireModel;
    setMinSamples(theEstimationByScript(), m_estimationMinSamples);
    setMinSamples(theClassificationByScript(), m_classificationMinSamples);
    otherKinds() = m_otherKinds;

    std::list<MapProfileDef>& profiles = MapProfiles();
    for (MapProfileDef& profile : profiles)
        profile.style.compositeNameTable = 0;
    std::string told;
    if (!m_placedTables.empty()) {
        if (!m_namedTables.empty())
            told = "It keeps colour tables of composite names both by the map profiles' names and by their places, "
                   "as a program that does not know those by name writes them: the tables by place were taken, "
                   "those by name left out.";
        // Tables for another number of profiles fit none of them.
        if (m_placedTables.size() != profiles.size()) {
            addParagraph(told, "It keeps colour tables of composite names for " + mapProfiles(m_placedTables.size()) +
                                   ", and it holds " + mapProfiles(profiles.size()) +
                                   ": the tables were left out, and every map profile names its composites in the "
                                   "first colour table.");
            return told;
        }
        std::size_t place = 0;
        for (MapProfileDef& profile : profiles)
            profile.style.compositeNameTable = m_placedTables[place++];
        return told;
    }
    // Each table goes to the first profile of its name that none took yet.
    std::vector<bool> taken(profiles.size(), false);
    std::vector<std::string> gone;
    for (const NamedTable& named : m_namedTables) {
        std::size_t place = 0;
        auto profile = profiles.begin();
        while (profile != profiles.end() && (taken[place] || profile->name != named.profile)) {
            ++profile;
            ++place;
        }
        if (profile != profiles.end()) {
            taken[place] = true;
            profile->style.compositeNameTable = named.table;
        } else if (named.table != 0) {
            gone.push_back(named.profile);
        }
    }
    if (!gone.empty())
        told = "It keeps " + std::string(gone.size() == 1 ? "a colour table" : "colour tables") +
               " of composite names for the map " + (gone.size() == 1 ? "profile " : "profiles ") + quotedList(gone) +
               ", which it does not hold: " + (gone.size() == 1 ? "the table was" : "the tables were") +
               " left out.";
    return told;
}

std::string StoredDialogSettings::Apply() const
{
    std::string told = m_adjusted;
    // The most samples is the records': one below 1 (a script could set one
    // once) is the nearest its search page takes.
    const std::pair<GeoEstimationAlgorithm*, const char*> searches[] = {
        {&theEstimationByScript(), "estimation"}, {&theClassificationByScript(), "classification"}};
    for (const auto& [estimator, of] : searches)
        if (const std::int32_t most = maxSamples(*estimator); most < 1) {
            addParagraph(told, samplesSetToOne("most", of, most));
            setSamples(*estimator, minSamples(*estimator), 1);
        }
    addParagraph(told, Set());
    // The profile maps are drawn from is the last one read, as it was the
    // last one written.
    const std::list<MapProfileDef>& profiles = MapProfiles();
    if (!profiles.empty())
        CurrentMapProfile().style.compositeNameTable = profiles.back().style.compositeNameTable;
    return told;
}

void StoredDialogSettings::PutBack() const
{
    Set();
}

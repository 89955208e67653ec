// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/StoredDialogSettings.h"

#include "model/CEstimationSettings.h"
#include "model/FrameworkObjects.h"
#include "objects/SeamSet.h"
#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "sections/MapProfileDef.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "platform/CArchive.h"
#include "platform/DataExchange.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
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

void addParagraph(std::string& words, const std::string& paragraph)
{
    if (!paragraph.empty())
        words += (words.empty() ? "" : "\n\n") + paragraph;
}

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
// What the search pages take for the samples of one drill hole while the
// limit is on.
constexpr std::int32_t kMostPerHole = 100000;

// A framework estimator's search as its search page edits it.
struct Search {
    std::int32_t type = 0, least = 0, most = 0, octants = 0, perOctant = 0, perHole = 0;
    bool limitPerHole = false;
};

Search searchOf(const GeoEstimationAlgorithm& estimator)
{
    Search s;
    estimator.getSearchParameters(&s.type, &s.least, &s.most, &s.octants, &s.perOctant, &s.perHole);
    s.limitPerHole = estimator.getLimitPerDrillhole();
    return s;
}

// A count of 0 for the samples of one hole switches the limit off and keeps
// the count the estimator holds.
void setSearch(GeoEstimationAlgorithm& estimator, const Search& s)
{
    estimator.setSearchParameters(s.type, s.least, s.most, s.octants, s.perOctant, s.limitPerHole ? s.perHole : 0);
}

void setMinSamples(GeoEstimationAlgorithm& estimator, std::int32_t least)
{
    Search s = searchOf(estimator);
    s.least = least;
    setSearch(estimator, s);
}

// "1 or more", "0 to 8".
std::string takes(std::int32_t least, std::int32_t most)
{
    return std::to_string(least) + (most == kNoLimit ? " or more" : " to " + std::to_string(most));
}

// Brings a stored count into what its page takes, the nearest value there;
// the words say what it was and what it became, else they are empty.
// what names the setting, page where it is set, set is "it was" or "they
// were".
std::string intoRange(std::int32_t& value, std::int32_t least, std::int32_t most, const std::string& what,
                      const char* page, const char* set, const std::string& range = std::string())
{
    if (value >= least && value <= most)
        return std::string();
    const std::int32_t was = value;
    value = std::clamp(value, least, most);
    return "It keeps " + what + " at " + std::to_string(was) + ", and " + page + " takes " +
           (range.empty() ? takes(least, most) : range) + ": " + set + " set to " + std::to_string(value) + ".";
}

// A colour table of composite names past the tables, or below none, is the
// nearest table or none.
std::string tableIntoRange(std::int32_t& table, const std::string& profile)
{
    return intoRange(table, -1, CColorTable::kTables - 1,
                     "the colour table of composite names of the map profile \"" + profile + "\"", "its page",
                     "it was", "-1 (none) to " + std::to_string(CColorTable::kTables - 1));
}

// The searches of the framework's estimators as their search pages take
// them: at least 1 sample, and while the limit of samples of one drill hole
// is on, 1 to 100000 of them. A limit on with no sample (a count of 0 is
// how the program switches it off) is switched off.
std::string searchIntoRange(GeoEstimationAlgorithm& estimator, const std::string& of, bool fewestStored)
{
    Search s = searchOf(estimator);
    std::string told;
    if (fewestStored)
        addParagraph(told,
                     intoRange(s.least, 1, kNoLimit, "the fewest samples of " + of, "its search page", "they were"));
    addParagraph(told, intoRange(s.most, 1, kNoLimit, "the most samples of " + of, "its search page", "they were"));
    if (s.limitPerHole && s.perHole < 1) {
        addParagraph(told, "It keeps the limit of samples per drill hole of " + of + " on with a count of " +
                               std::to_string(s.perHole) + ", and its search page takes a count of " +
                               takes(1, kMostPerHole) + " while the limit is on: the limit was switched off.");
        s.limitPerHole = false;
    } else if (s.limitPerHole) {
        addParagraph(told, intoRange(s.perHole, 1, kMostPerHole, "the samples per drill hole of " + of,
                                     "its search page", "they were"));
    }
    if (!told.empty())
        setSearch(estimator, s);
    return told;
}

// The settings of the records that their pages take only within bounds,
// brought into them; the words say which.
std::string recordsIntoRange()
{
    std::string told;
    CEstimationSettings& e = theEstimationSettings();
    const char* estimationPage = "its page of \"Estimation Settings\"";
    const auto estimation = [&](std::int32_t& value, std::int32_t least, std::int32_t most, const char* label) {
        addParagraph(told, intoRange(value, least, most, "\"" + std::string(label) + "\"", estimationPage, "it was"));
    };
    estimation(e.m_maxSamples, 1, kNoLimit, "Maximum Number of Samples To Use");
    estimation(e.m_minSamples, 1, kNoLimit, "Minimum Number of Samples To Use");
    estimation(e.m_sameNameMax, 1, 1000, "Limit Number of Samples with Same Names");
    estimation(e.m_minOctants, 0, 8, "Min# Octants with at least 1 sample");
    estimation(e.m_maxPerOctant, 0, 1000, "Maximum # of Samples per Octant");

    // The kriging keeps its fewest samples in its record; the script
    // searches keep theirs beside the records.
    addParagraph(told, searchIntoRange(theKrigingObject(), "the kriging", true));
    addParagraph(told, searchIntoRange(theEstimationByScript(), "the script estimation", false));
    addParagraph(told, searchIntoRange(theClassificationByScript(), "the script classification", false));

    // The classical classification's factor, which its method page takes
    // from 1 to 100 whatever the method.
    GeoClassificationByScript& classification = theClassificationByScript();
    double factor = 0.0, p2 = 0.0, p3 = 0.0;
    const std::int32_t method = classification.getMethod(&factor, &p2, &p3);
    if (!(factor >= 1.0 && factor <= 100.0)) {
        const double was = factor;
        factor = factor > 100.0 ? 100.0 : 1.0;
        classification.setMethod(method, factor, p2, p3);
        addParagraph(told, "It keeps the \"Indicated ellipsoid size\" of the script classification at " +
                               platform::formatExchangeNumber(was) +
                               ", and its method page takes 1 to 100: it was set to " +
                               platform::formatExchangeNumber(factor) + ".");
    }
    return told;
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

} // namespace

StoredDialogSettings StoredDialogSettings::Taken()
{
    StoredDialogSettings taken;
    taken.m_classifyEntireModel = theSeamSet().classifyEntireModel;
    taken.m_estimationMinSamples = searchOf(theEstimationByScript()).least;
    taken.m_classificationMinSamples = searchOf(theClassificationByScript()).least;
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
    for (NamedTable& named : tables)
        ar >> named.profile >> named.table;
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
        // A value its page does not take (a script could set a fewest
        // samples below 1 once) is the nearest it takes.
        const auto samples = [&read](std::int32_t& least, const char* of) {
            addParagraph(read.m_adjusted, intoRange(least, 1, kNoLimit,
                                                    std::string("the fewest samples of the script ") + of,
                                                    "its search page", "they were"));
        };
        switch (number) {
        case kClassifyEntireModel:
            ar >> read.m_classifyEntireModel;
            if (read.m_classifyEntireModel != 0 && read.m_classifyEntireModel != 1) {
                const std::int32_t was = read.m_classifyEntireModel;
                read.m_classifyEntireModel = was > 1 ? 1 : 0;
                addParagraph(read.m_adjusted,
                             "It keeps \"Entire Model\" of the classification's seams at " + std::to_string(was) +
                                 ", and its page takes 0 (off) or 1 (on): it was set to " +
                                 (read.m_classifyEntireModel == 1 ? "1 (on)." : "0 (off)."));
            }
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
            for (std::int32_t& table : read.m_placedTables)
                ar >> table;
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
        for (MapProfileDef& profile : profiles) {
            profile.style.compositeNameTable = m_placedTables[place++];
            addParagraph(told, tableIntoRange(profile.style.compositeNameTable, profile.name));
        }
        return told;
    }
    // Each table goes to the first profile of its name that none took yet.
    std::vector<bool> taken(profiles.size(), false);
    std::vector<std::string> gone;
    std::string brought;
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
            addParagraph(brought, tableIntoRange(profile->style.compositeNameTable, profile->name));
        } else if (named.table != 0) {
            gone.push_back(named.profile);
        }
    }
    if (!gone.empty())
        told = "It keeps " + std::string(gone.size() == 1 ? "a colour table" : "colour tables") +
               " of composite names for the map " + (gone.size() == 1 ? "profile " : "profiles ") + quotedList(gone) +
               ", which it does not hold: " + (gone.size() == 1 ? "the table was" : "the tables were") +
               " left out.";
    addParagraph(told, brought);
    return told;
}

std::string StoredDialogSettings::Apply() const
{
    std::string told = m_adjusted;
    addParagraph(told, recordsIntoRange());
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

// SPDX-License-Identifier: GPL-3.0-or-later
// One load: source rows into scratch record files, duplicates out, traces,
// the user's choice, then the merged final tables written anew and put in
// place of the old ones only when every table is whole.
#include "drillholes/LoadSession.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/HoleTrace.h"
#include "drillholes/IntervalPlacement.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/RecordBytes.h"
#include "drillholes/WrapperCards.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

namespace bindora {

namespace {
using Record = std::vector<unsigned char>;
using Table = LoaderGeoDatabase::Table;
constexpr int kTables = LoaderGeoDatabase::kTables;

// The collar field holding the first record of each child table.
constexpr std::size_t kFirstOffset[kTables] = {0,
                                               records::hole::firstSurvey,
                                               records::hole::firstAssay,
                                               records::hole::firstLithology,
                                               records::hole::firstRqd,
                                               records::hole::firstGeochem,
                                               records::hole::firstAlteration,
                                               records::hole::firstMineralization,
                                               records::hole::firstStructure};
const char* const kWords[kTables] = {"",          "",           "assay",          "lithology", "rqd",
                                     "geochemistry", "alteration", "mineralization", "structure"};
const char* const kSorting[kTables] = {"", "", "Sorting Assays.", "Sorting Lithologies.", "Sorting RQD's.",
                                       "Sorting Geochemistries.", "Sorting Alterations.", "Sorting Mineralizations.",
                                       "Sorting Structures."};
const char* const kUnsorted[kTables] = {"UnsortedHole",    "UnsortedSurvey",     "UnsortedAssay",
                                        "UnsortedGeology", "UnsortedRQD",        "UnsortedGeochem",
                                        "UnsortedAlteration", "UnsortedMineralization", "UnsortedStructure"};

std::string nameOf(const Record& r) { return getText(r.data(), 0, records::kNameWidth); }

std::vector<Record> readAll(WrapperForTable& table)
{
    std::vector<Record> all;
    if (!table.openRecordFile(true))
        return all;
    while (const unsigned char* record = table.readNext())
        all.emplace_back(record, record + table.recordSize());
    table.closeRecordFile();
    return all;
}

// Positions sorted by (hole name, depth); the records stay where they are.
std::vector<std::size_t> sortedByHole(const std::vector<Record>& all, std::size_t depthOffset)
{
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<std::string> names(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        names[i] = nameOf(all[i]);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (names[a] != names[b])
            return names[a] < names[b];
        return getDouble(all[a].data(), depthOffset) < getDouble(all[b].data(), depthOffset);
    });
    return order;
}

// One hole of the merged result: its collar and its chain in each child table.
struct Hole {
    Record collar;
    std::array<std::vector<Record>, kTables> chains;
};

// The chains of a hole already in the final tables.
Hole existingHole(const Record& collar, const std::array<std::vector<Record>, kTables>& tables,
                  const std::array<long, kTables>& nextOffsets)
{
    Hole hole{collar, {}};
    for (int t = 1; t < kTables; ++t) {
        long index = getInt32(collar.data(), kFirstOffset[t]);
        for (std::size_t guard = 0; index > 0 && static_cast<std::size_t>(index) < tables[t].size() &&
                                    guard < tables[t].size();
             ++guard) {
            hole.chains[t].push_back(tables[t][index]);
            index = getInt32(tables[t][index].data(), static_cast<std::size_t>(nextOffsets[t]));
        }
    }
    return hole;
}

} // namespace

LoadSession::LoadSession(LoaderGeoDatabase& loader) : m_loader(loader)
{
    for (int t = 0; t < kTables; ++t) {
        m_unsorted[t] = LoaderGeoDatabase::makeTable(static_cast<Table>(t), loader.m_folder);
        m_unsorted[t]->setTempName(kUnsorted[t]);
        m_unsorted[t]->setMissingValue(loader.m_missingValue);
    }
    m_unsorted[Table::Assays]->setExtraFields(loader.m_assayNames, loader.m_assayDefaults, loader.m_assaySlots);
    static_cast<WrapperDrillHole&>(*m_unsorted[Table::Collars]).useAltCoordinates(loader.m_altCoordinates);
    static_cast<WrapperSurveyCard&>(*m_unsorted[Table::Surveys]).useAltAzimuth(loader.m_altCoordinates);
}

LoadSession::~LoadSession()
{
    for (auto& table : m_unsorted)
        table->removeRecordFile();
}

long LoadSession::tracedStations() const
{
    long stations = 0;
    for (const Traced& hole : m_traced)
        stations += static_cast<long>(hole.stations.size());
    return stations;
}

bool LoadSession::traceHoles()
{
    LoaderGeoDatabase& loader = m_loader;
    m_traced.clear();
    loader.m_extent = ExtentBox{};

    // Collars without duplicates, by name; their surveys by depth.
    if (loader.passToReader("Sorting", "Sorting collars and deviations.", true))
        return false;
    const std::vector<Record> sourceCollars = readAll(*m_unsorted[Table::Collars]);
    std::vector<std::size_t> kept;
    {
        std::unordered_map<std::string, bool> seen;
        bool prompt = true;
        for (std::size_t i = 0; i < sourceCollars.size(); ++i) {
            const std::string name = nameOf(sourceCollars[i]);
            if (seen.emplace(name, true).second) {
                kept.push_back(i);
                continue;
            }
            const std::string line = "Warning, hole " + name + " already exist in collars table. Duplicate is ignored.\n";
            loader.m_log += line;
            if (prompt && importMessageBox(line + "Press cancel for not prompt in the future.",
                                           LoaderPrompts::Icon::Information,
                                           LoaderPrompts::Buttons::OkCancel) == LoaderPrompts::Answer::Cancel)
                prompt = false;
        }
        std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            return nameOf(sourceCollars[a]) < nameOf(sourceCollars[b]);
        });
    }
    const std::vector<Record> sourceSurveys = readAll(*m_unsorted[Table::Surveys]);
    const std::vector<std::size_t> surveyOrder = sortedByHole(sourceSurveys, records::survey::depth);

    HoleTrace tracer(loader.ifMetric(10));
    if (loader.m_useLimits)
        tracer.setImportLimits(loader.m_importBox);
    bool ignoreAll = false;
    std::size_t cursor = 0;
    if (loader.passToReader("Traces", "Process drill hole trace.", true))
        return false;
    for (std::size_t index : kept) {
        const Record& record = sourceCollars[index];
        if (loader.passToReader(nameOf(record), "Processing hole " + nameOf(record)))
            return false;
        const unsigned char* c = record.data();
        const CollarSurvey collar{nameOf(record),
                                  getDouble(c, records::hole::east),
                                  getDouble(c, records::hole::north),
                                  getDouble(c, records::hole::elevation),
                                  getDouble(c, records::hole::azimuth),
                                  getDouble(c, records::hole::dip),
                                  getDouble(c, records::hole::length)};
        while (cursor < surveyOrder.size() && nameOf(sourceSurveys[surveyOrder[cursor]]) < collar.name)
            ++cursor; // surveys of holes without a collar are dropped
        std::vector<SurveyReading> readings;
        for (; cursor < surveyOrder.size() && nameOf(sourceSurveys[surveyOrder[cursor]]) == collar.name; ++cursor) {
            const unsigned char* s = sourceSurveys[surveyOrder[cursor]].data();
            readings.push_back({getDouble(s, records::survey::depth), getDouble(s, records::survey::azimuth),
                                getDouble(s, records::survey::dip), getInt32(s, records::survey::azimuthMissing) != 0});
        }
        bool azimuthMissing = false;
        auto input = tracer.stations(collar, readings, ignoreAll, azimuthMissing, loader.m_log);
        Traced hole{record, {}};
        if (!input ||
            !tracer.process(collar, std::move(*input), azimuthMissing, loader.m_extent, hole.stations, loader.m_log))
            continue;
        putInt32(hole.collar.data(), records::hole::azimuthMissing, azimuthMissing ? 1 : 0);
        m_traced.push_back(std::move(hole));
    }
    return true;
}

std::vector<std::string> LoadSession::offeredHoles()
{
    LoaderGeoDatabase& loader = m_loader;
    const std::vector<std::string> loaded = loader.holeNames();
    if (loaded.empty())
        loader.m_append = loader.m_overwrite = false;
    const std::unordered_set<std::string> known(loaded.begin(), loaded.end());
    std::vector<std::string> offered;
    for (const Traced& hole : m_traced) {
        const bool exists = known.count(nameOf(hole.collar)) != 0;
        if ((!loader.m_append && !loader.m_overwrite) || (exists ? loader.m_overwrite : loader.m_append))
            offered.push_back(nameOf(hole.collar));
    }
    if (offered.empty()) {
        const bool append = loader.m_append, overwrite = loader.m_overwrite;
        const char* text = append && !overwrite   ? "The selected file don't contains a different hole to append."
                           : overwrite && !append ? "The selected file don't contains an existing hole to overwrite."
                                                  : "The selected file don't contains a drill hole.";
        importMessageBox(text, LoaderPrompts::Icon::Information);
    }
    return offered;
}

std::vector<std::string> LoadSession::selectHoles()
{
    LoaderPrompts& prompts = LoaderPrompts::current();
    prompts.showProgress(false);
    const std::vector<std::string> offered = offeredHoles();
    if (offered.empty())
        return {};
    std::vector<std::string> chosen = prompts.selectHoles(offered);
    if (!chosen.empty())
        prompts.showProgress(true);
    return chosen;
}

bool LoadSession::merge(std::vector<std::string> chosen)
{
    LoaderGeoDatabase& loader = m_loader;
    std::sort(chosen.begin(), chosen.end());
    auto& unsorted = m_unsorted;

    // What is loaded already.
    std::array<std::vector<Record>, kTables> old;
    for (int t = 0; t < kTables; ++t)
        old[t] = readAll(*loader.m_final[t]);
    std::unordered_map<std::string, std::size_t> loaded; // upper-case name to position
    for (std::size_t i = 0; i < old[Table::Collars].size(); ++i)
        loaded.emplace(nameOf(old[Table::Collars][i]), i);

    // The merged holes: those kept from before, in their order, then the new.
    std::array<long, kTables> nextOffsets{};
    for (int t = 0; t < kTables; ++t)
        nextOffsets[t] = loader.m_final[t]->layout().next;
    std::vector<Hole> merged;
    if (loader.m_append || loader.m_overwrite)
        for (const Record& collar : old[Table::Collars])
            merged.push_back(existingHole(collar, old, nextOffsets));

    std::array<std::vector<Record>, kTables> intervals;
    std::array<std::vector<std::size_t>, kTables> intervalOrder;
    std::array<std::vector<std::string>, kTables> intervalNames;
    for (int t = Table::Assays; t < kTables; ++t) {
        loader.passToReader("Sorting", kSorting[t], true);
        intervals[t] = readAll(*unsorted[t]);
        for (const Record& r : intervals[t])
            intervalNames[t].push_back(nameOf(r));
        intervalOrder[t] = sortedByHole(intervals[t], static_cast<std::size_t>(unsorted[t]->layout().depth));
    }
    std::array<IntervalPlacement, kTables> placements{
        IntervalPlacement(""),          IntervalPlacement(""),           IntervalPlacement(kWords[2]),
        IntervalPlacement(kWords[3]),   IntervalPlacement(kWords[4]),    IntervalPlacement(kWords[5]),
        IntervalPlacement(kWords[6]),   IntervalPlacement(kWords[7]),    IntervalPlacement(kWords[8])};
    placements[Table::Assays].setDilution(loader.m_dilution, loader.m_increment);

    for (const Traced& traceOf : m_traced) {
        const std::string name = nameOf(traceOf.collar);
        if (!std::binary_search(chosen.begin(), chosen.end(), name))
            continue;
        if (loader.passToReader(name, "Loading hole " + name))
            return false;
        Hole hole{traceOf.collar, {}};
        const double holeDepth = getDouble(hole.collar.data(), records::hole::length);
        for (const Dev& d : traceOf.stations) {
            Record r(records::survey::size, 0);
            putText(r.data(), 0, records::kNameWidth, name);
            putDouble(r.data(), records::survey::depth, d.depth);
            putDouble(r.data(), records::survey::azimuth, d.azimuth);
            putDouble(r.data(), records::survey::dip, d.dip);
            putDouble(r.data(), records::survey::x, d.x);
            putDouble(r.data(), records::survey::y, d.y);
            putDouble(r.data(), records::survey::z, d.z);
            r[records::survey::interpolated] = d.interpolated;
            hole.chains[Table::Surveys].push_back(std::move(r));
        }
        loader.m_counters[Table::Surveys] += static_cast<long>(traceOf.stations.size());
        for (int t = Table::Assays; t < kTables; ++t) {
            auto& all = intervals[t];
            const auto& names = intervalNames[t];
            const auto& order = intervalOrder[t];
            const auto first = std::lower_bound(order.begin(), order.end(), name,
                                                [&](std::size_t i, const std::string& n) { return names[i] < n; });
            auto last = first;
            while (last != order.end() && names[*last] == name)
                ++last;
            const bool structure = t == Table::Structures;
            const std::size_t a = structure ? 56 : records::interval::from;
            const std::size_t b = structure ? 64 : records::interval::to;
            std::vector<std::pair<double, double>> spans;
            for (auto it = first; it != last; ++it)
                spans.emplace_back(getDouble(all[*it].data(), a), getDouble(all[*it].data(), b));
            const long before = placements[t].counted();
            for (const PlacedInterval& p : placements[t].place(name, holeDepth, traceOf.stations, spans, loader.m_log)) {
                Record r;
                if (p.source >= 0) {
                    r = std::move(all[*(first + p.source)]); // placed once, then not needed
                } else {
                    r.assign(unsorted[t]->recordSize(), 0);
                    putText(r.data(), 0, records::kNameWidth, name);
                    std::vector<double> values(31, 0.0);
                    unsorted[Table::Assays]->fillExtraDefaults(values.data());
                    for (std::size_t k = 0; k < values.size(); ++k)
                        putDouble(r.data(), 120 + 8 * k, values[k]);
                }
                if (structure) {
                    for (int k = 0; k < 3; ++k)
                        putDouble(r.data(), 32 + 8 * k, p.start[k]);
                } else {
                    putDouble(r.data(), records::interval::from, p.from);
                    putDouble(r.data(), records::interval::to, p.to);
                    for (int k = 0; k < 3; ++k) {
                        putDouble(r.data(), records::interval::startX + 8 * k, p.start[k]);
                        putDouble(r.data(), records::interval::endX + 8 * k, p.end[k]);
                    }
                    if (t == Table::Assays)
                        r[96] = p.found ? 1 : 0;
                }
                hole.chains[t].push_back(std::move(r));
            }
            loader.m_counters[t] += placements[t].counted() - before;
            if (!loader.m_originSet && placements[t].origin()) {
                loader.m_origin = *placements[t].origin();
                loader.m_originSet = true;
            }
        }
        ++loader.m_counters[Table::Collars];
        const auto found = loaded.find(name);
        if (loader.m_overwrite && found != loaded.end())
            merged[found->second] = std::move(hole);
        else
            merged.push_back(std::move(hole));
    }

    // Every table written anew beside the final one, then put in its place.
    std::array<std::unique_ptr<WrapperForTable>, kTables> staged;
    auto abandon = [&](const std::string& text) {
        for (auto& table : staged)
            if (table)
                table->removeRecordFile();
        importMessageBox(text, LoaderPrompts::Icon::Error);
        return false;
    };
    for (int t = 0; t < kTables; ++t) {
        staged[t] = LoaderGeoDatabase::makeTable(static_cast<Table>(t), loader.m_folder);
        staged[t]->setTempName(std::string("Merge") + (kUnsorted[t] + 8));
        const bool opened = t == Table::Collars ? staged[t]->openRecordFile(false) : staged[t]->emptyWithPlaceholder();
        if (!opened)
            return abandon("Unable to create temporary file " + staged[t]->recordPath().string() + ".");
    }
    for (std::size_t h = 0; h < merged.size(); ++h) {
        Hole& hole = merged[h];
        for (int t = 1; t < kTables; ++t) {
            WrapperForTable& table = *staged[t];
            const auto& layout = table.layout();
            const auto& chain = hole.chains[t];
            const auto start = static_cast<int32_t>(table.currentIndex());
            putInt32(hole.collar.data(), kFirstOffset[t], chain.empty() ? 0 : start);
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const auto position = start + static_cast<int32_t>(i);
                std::memcpy(table.currentRecord(), chain[i].data(), table.recordSize());
                table.setLink(layout.holeIndex, static_cast<int32_t>(h));
                table.setLink(layout.previous, i == 0 ? 0 : position - 1);
                table.setLink(layout.next, i + 1 == chain.size() ? 0 : position + 1);
                table.setLink(layout.ownIndex, position);
                if (!table.writeCurrent())
                    return abandon(table.errorText());
            }
        }
        if (!staged[Table::Collars]->writeBytes(hole.collar.data()))
            return abandon(staged[Table::Collars]->errorText());
    }
    for (int t = 0; t < kTables; ++t) {
        staged[t]->closeRecordFile();
        loader.m_final[t]->closeRecordFile();
    }
    for (int t = 0; t < kTables; ++t) {
        std::error_code error;
        std::filesystem::rename(staged[t]->recordPath(), loader.m_final[t]->recordPath(), error);
        if (error)
            return abandon("Unable to replace " + loader.m_final[t]->recordPath().string() + ".");
    }
    return true;
}

void LoadSession::tableNotLoaded(Table table, const std::string& why)
{
    const std::string& name = m_unsorted[table]->displayName();
    m_loader.m_log += "Warning, the " + name + " table could not be loaded" + (why.empty() ? "" : ": " + why) + ".\n";
    m_notLoaded.push_back(name);
}

void LoadSession::finalize()
{
    const auto& counters = m_loader.m_counters;
    std::string text = "A total of " + std::to_string(counters[Table::Collars]) + " holes are loaded.\n" +
                       std::to_string(counters[Table::Surveys]) + " deviations are loaded or calculated.\n" +
                       std::to_string(counters[Table::Assays]) + " assays are loaded.\n" +
                       std::to_string(counters[Table::Lithologies]) + " lithologies are loaded.\n" +
                       std::to_string(counters[Table::Rqds]) + " rqds are loaded.\n" +
                       std::to_string(counters[Table::Geochems]) + " geochemistries are loaded.\n" +
                       std::to_string(counters[Table::Alterations]) + " alterations are loaded.\n" +
                       std::to_string(counters[Table::Mineralizations]) + " mineralizations are loaded.\n" +
                       std::to_string(counters[Table::Structures]) + " structures are loaded.";
    for (const std::string& name : m_notLoaded)
        text += "\nThe " + name + " table could not be loaded.";
    importMessageBox(text, LoaderPrompts::Icon::Information);
}

bool LoaderGeoDatabase::loadFromReaders(const std::array<FlatFileReader*, kTables>& readers)
{
    if (m_assayNames.empty()) {
        importMessageBox("You must define assay variables before.", LoaderPrompts::Icon::Error);
        return false;
    }
    m_log.clear();
    m_counters.fill(0);
    m_extent = ExtentBox{};

    struct CloseProgress {
        ~CloseProgress() { LoaderPrompts::current().closeProgress(); }
    } closeProgress;
    LoadSession session(*this);
    for (int t = 0; t < kTables; ++t) {
        if (!readers[t])
            continue;
        WrapperForTable& table = session.unsorted(static_cast<Table>(t));
        if (table.readTable(*readers[t], true, m_log) < 0 || table.inError())
            return false;
    }
    if (!session.traceHoles())
        return false;
    const std::vector<std::string> chosen = session.selectHoles();
    if (chosen.empty() || !session.merge(chosen))
        return false;
    session.finalize();
    return true;
}

} // namespace bindora

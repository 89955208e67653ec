// SPDX-License-Identifier: GPL-3.0-or-later
// One load: source rows into scratch record files, duplicates out, traces,
// the user's choice, then the merged final tables written anew and put in
// place of the old ones only when every table is whole.
#include "drillholes/LoaderGeoDatabase.h"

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
// Indexed by table. The first two are empty because collars and surveys are not placed as
// intervals.
const char* const kWords[kTables] = {"",          "",           "assay",          "lithology", "rqd",
                                     "geochemistry", "alteration", "mineralization", "structure"};
// The eight letters of "Unsorted" are cut off when the merged files are named, so an entry with
// another prefix would get a garbled name there.
const char* const kUnsorted[kTables] = {"UnsortedHole",    "UnsortedSurvey",     "UnsortedAssay",
                                        "UnsortedGeology", "UnsortedRQD",        "UnsortedGeochem",
                                        "UnsortedAlteration", "UnsortedMineralization", "UnsortedStructure"};

// The name leads the record in a field of fixed width, and it is the key that joins collars,
// surveys and intervals during the load.
std::string nameOf(const Record& r) { return getText(r.data(), 0, records::kNameWidth); }

// A table that cannot be opened gives the same empty result as one without records. Positions in
// the result serve as record indices in existingHole(), so no record may be skipped or reordered
// here.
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
    // Names are extracted once, as the sort compares each of them many times.
    std::vector<std::string> names(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        names[i] = nameOf(all[i]);
    // Stable, so rows with the same hole and depth stay in the order of the source.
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
    // Indexed by table; slot 0 stays empty, since the collar has its own field.
    std::array<std::vector<Record>, kTables> chains;
};

// The chains of a hole already in the final tables.
Hole existingHole(const Record& collar, const std::array<std::vector<Record>, kTables>& tables,
                  const std::array<long, kTables>& nextOffsets)
{
    Hole hole{collar, {}};
    for (int t = 1; t < kTables; ++t) {
        long index = getInt32(collar.data(), kFirstOffset[t]);
        // An index of 0 ends the chain. The range test stops at a link that points outside the
        // table, and the guard ends a chain that loops back on itself after as many steps as the
        // table has records.
        for (std::size_t guard = 0; index > 0 && static_cast<std::size_t>(index) < tables[t].size() &&
                                    guard < tables[t].size();
             ++guard) {
            hole.chains[t].push_back(tables[t][index]);
            index = getInt32(tables[t][index].data(), static_cast<std::size_t>(nextOffsets[t]));
        }
    }
    return hole;
}

// Owns the temporary tables of one load. Its destructor removes their files, so the many early
// returns of loadFromReaders() need no cleanup of their own.
class Scratch {
public:
    explicit Scratch(const std::filesystem::path& folder)
    {
        for (int t = 0; t < kTables; ++t) {
            tables[t] = LoaderGeoDatabase::makeTable(static_cast<Table>(t), folder);
            tables[t]->setTempName(kUnsorted[t]);
        }
    }
    ~Scratch()
    {
        for (auto& table : tables)
            table->removeRecordFile();
    }
    std::array<std::unique_ptr<WrapperForTable>, kTables> tables;
};
} // namespace

// Runs the whole load in memory between two sets of files: the readers fill the scratch tables,
// and the merged holes go to staged files that are renamed over the final ones. False means that
// the load was stopped, refused or failed. The log, counters and extent start afresh, while
// m_originSet keeps its value.
bool LoaderGeoDatabase::loadFromReaders(const std::array<FlatFileReader*, kTables>& readers)
{
    if (m_assayNames.empty()) {
        importMessageBox("You must define assay variables before.", LoaderPrompts::Icon::Error);
        return false;
    }
    m_log.clear();
    m_counters.fill(0);
    m_extent = ExtentBox{};

    // Source rows into the unsorted record files.
    Scratch scratch(m_folder);
    auto& unsorted = scratch.tables;
    for (auto& table : unsorted)
        table->setMissingValue(m_missingValue);
    unsorted[Assays]->setExtraFields(m_assayNames, m_assayDefaults, m_assaySlots);
    static_cast<WrapperDrillHole&>(*unsorted[Collars]).useAltCoordinates(m_altCoordinates);
    static_cast<WrapperSurveyCard&>(*unsorted[Surveys]).useAltAzimuth(m_altCoordinates);
    // A null reader means that there is no source for that table, which then gets no rows. A
    // failed or stopped read ends the load before the final tables are opened.
    for (int t = 0; t < kTables; ++t) {
        if (!readers[t])
            continue;
        if (unsorted[t]->readTable(*readers[t], true, m_log) < 0 || unsorted[t]->inError())
            return false;
    }

    // Collars without duplicates, by name; their surveys by depth.
    passToReader("Sorting", "Sorting collars and deviations.", true);
    const std::vector<Record> sourceCollars = readAll(*unsorted[Collars]);
    // Holds positions in sourceCollars, first the surviving rows in source order, then sorted by
    // name for the walk through the surveys.
    std::vector<std::size_t> kept;
    {
        std::unordered_map<std::string, bool> seen;
        bool prompt = true;
        for (std::size_t i = 0; i < sourceCollars.size(); ++i) {
            const std::string name = nameOf(sourceCollars[i]);
            // The first row of a name wins. Each later one is logged even after Cancel, which
            // silences the message box but not the log.
            if (seen.emplace(name, true).second) {
                kept.push_back(i);
                continue;
            }
            const std::string line = "Warning, hole " + name + " already exist in collars table. Duplicate is ignored.\n";
            m_log += line;
            if (prompt && importMessageBox(line + "Press cancel for not prompt in the future.",
                                           LoaderPrompts::Icon::Information,
                                           LoaderPrompts::Buttons::YesNoCancel) == LoaderPrompts::Answer::Cancel)
                prompt = false;
        }
        std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            return nameOf(sourceCollars[a]) < nameOf(sourceCollars[b]);
        });
    }
    const std::vector<Record> sourceSurveys = readAll(*unsorted[Surveys]);
    const std::vector<std::size_t> surveyOrder = sortedByHole(sourceSurveys, records::survey::depth);

    // Traces.
    struct Traced {
        Record collar;
        std::vector<Dev> stations;
    };
    std::vector<Traced> traced;
    // One tracer serves the whole loop, so the import limits are set once before the first hole.
    HoleTrace tracer(ifMetric(10));
    if (m_useLimits)
        tracer.setImportLimits(m_importBox);
    // Declared outside the loop, so its value carries over from one hole to the next.
    bool ignoreAll = false;
    // Only moves forward. Collars and surveys are both sorted by name, so one pass joins them; if
    // either order changed, surveys would be skipped without notice.
    std::size_t cursor = 0;
    if (passToReader("Traces", "Process drill hole trace.", true))
        return false;
    for (std::size_t index : kept) {
        const Record& record = sourceCollars[index];
        if (passToReader(nameOf(record), "Processing hole " + nameOf(record)))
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
        // Stays empty for a collar without surveys, and the tracer is still asked for stations, as
        // the collar has its own azimuth and dip.
        std::vector<SurveyReading> readings;
        for (; cursor < surveyOrder.size() && nameOf(sourceSurveys[surveyOrder[cursor]]) == collar.name; ++cursor) {
            const unsigned char* s = sourceSurveys[surveyOrder[cursor]].data();
            readings.push_back({getDouble(s, records::survey::depth), getDouble(s, records::survey::azimuth),
                                getDouble(s, records::survey::dip), getInt32(s, records::survey::azimuthMissing) != 0});
        }
        bool azimuthMissing = false;
        auto input = tracer.stations(collar, readings, ignoreAll, azimuthMissing, m_log);
        Traced hole{record, {}};
        // A hole without usable stations, or one that the tracer turns down, is left out here and
        // so is never offered to the user.
        if (!input || !tracer.process(collar, std::move(*input), azimuthMissing, m_extent, hole.stations, m_log))
            continue;
        // The flag is written into the hole's own copy of the collar, leaving the source record as
        // it was read.
        putInt32(hole.collar.data(), records::hole::azimuthMissing, azimuthMissing ? 1 : 0);
        traced.push_back(std::move(hole));
    }

    // What is loaded already, and the holes offered.
    std::array<std::vector<Record>, kTables> old;
    for (int t = 0; t < kTables; ++t)
        old[t] = readAll(*m_final[t]);
    // With no holes loaded there is nothing to append to or overwrite, so both flags are dropped
    // and the load is handled as a new one.
    if (old[Collars].empty())
        m_append = m_overwrite = false;
    // The positions match those in merged, which starts with the old holes in the same order
    // whenever overwriting is on.
    std::unordered_map<std::string, std::size_t> loaded; // upper-case name to position
    for (std::size_t i = 0; i < old[Collars].size(); ++i)
        loaded.emplace(nameOf(old[Collars][i]), i);
    std::vector<std::string> offered;
    for (const Traced& hole : traced) {
        const bool exists = loaded.count(nameOf(hole.collar)) != 0;
        // With append alone, a hole already loaded is held back and a new one offered; with
        // overwrite alone it is the other way round. With both or neither, all traced holes are
        // offered.
        if ((!m_append && !m_overwrite) || (exists ? m_overwrite : m_append))
            offered.push_back(nameOf(hole.collar));
    }
    if (offered.empty()) {
        const char* text = m_append && !m_overwrite   ? "The selected file don't contains a different hole to append."
                           : m_overwrite && !m_append ? "The selected file don't contains an existing hole to overwrite."
                                                      : "The selected file don't contains a drill hole.";
        importMessageBox(text, LoaderPrompts::Icon::Information);
        return false;
    }
    std::vector<std::string> chosen = LoaderPrompts::current().selectHoles(offered);
    if (chosen.empty())
        return false;
    // The later binary_search() needs this order, whatever order the dialog returned.
    std::sort(chosen.begin(), chosen.end());

    // The merged holes: those kept from before, in their order, then the new.
    std::array<long, kTables> nextOffsets{};
    // existingHole() follows the old chains in raw bytes, so it needs the offset of the link to
    // the next record for each table.
    for (int t = 0; t < kTables; ++t)
        nextOffsets[t] = m_final[t]->layout().next;
    std::vector<Hole> merged;
    // Without either flag the merged list starts empty, so the old holes disappear from the result
    // and the chosen ones replace them.
    if (m_append || m_overwrite)
        for (const Record& collar : old[Collars])
            merged.push_back(existingHole(collar, old, nextOffsets));

    std::array<std::vector<Record>, kTables> intervals;
    std::array<std::vector<std::size_t>, kTables> intervalOrder;
    // Kept apart from the records, because these are moved out as holes are placed while the name
    // search below still has to work on the full order.
    std::array<std::vector<std::string>, kTables> intervalNames;
    for (int t = Assays; t < kTables; ++t) {
        intervals[t] = readAll(*unsorted[t]);
        for (const Record& r : intervals[t])
            intervalNames[t].push_back(nameOf(r));
        intervalOrder[t] = sortedByHole(intervals[t], static_cast<std::size_t>(unsorted[t]->layout().depth));
    }
    std::array<IntervalPlacement, kTables> placements{
        IntervalPlacement(""),          IntervalPlacement(""),           IntervalPlacement(kWords[2]),
        IntervalPlacement(kWords[3]),   IntervalPlacement(kWords[4]),    IntervalPlacement(kWords[5]),
        IntervalPlacement(kWords[6]),   IntervalPlacement(kWords[7]),    IntervalPlacement(kWords[8])};
    placements[Assays].setDilution(m_dilution, m_increment);
    if (m_increment <= 0)
        m_increment = 1;

    // Goes through the traced holes rather than the chosen names, so new holes are added in name
    // order. Stopping here still leaves the final tables as they were, since the staged files do
    // not exist yet.
    for (const Traced& traceOf : traced) {
        const std::string name = nameOf(traceOf.collar);
        if (!std::binary_search(chosen.begin(), chosen.end(), name))
            continue;
        if (passToReader(name, "Loading hole " + name))
            return false;
        Hole hole{traceOf.collar, {}};
        const double holeDepth = getDouble(hole.collar.data(), records::hole::length);
        for (const Dev& d : traceOf.stations) {
            // Starts zeroed; the link fields are filled in when the record is written, once its
            // position is known.
            Record r(records::survey::size, 0);
            putText(r.data(), 0, records::kNameWidth, name);
            putDouble(r.data(), records::survey::depth, d.depth);
            putDouble(r.data(), records::survey::azimuth, d.azimuth);
            putDouble(r.data(), records::survey::dip, d.dip);
            putDouble(r.data(), records::survey::x, d.x);
            putDouble(r.data(), records::survey::y, d.y);
            putDouble(r.data(), records::survey::z, d.z);
            r[records::survey::interpolated] = d.interpolated;
            hole.chains[Surveys].push_back(std::move(r));
        }
        m_counters[Surveys] += static_cast<long>(traceOf.stations.size());
        for (int t = Assays; t < kTables; ++t) {
            auto& all = intervals[t];
            const auto& names = intervalNames[t];
            const auto& order = intervalOrder[t];
            // The order is sorted by name, so the rows of a hole lie together: the search finds
            // the first of them and the loop below runs to the end of the group. If both meet at
            // once, the hole has no rows in this table.
            const auto first = std::lower_bound(order.begin(), order.end(), name,
                                                [&](std::size_t i, const std::string& n) { return names[i] < n; });
            auto last = first;
            while (last != order.end() && names[*last] == name)
                ++last;
            const bool structure = t == Structures;
            // Structure records keep the two depths at other offsets than the interval tables do,
            // so the pair is chosen once and the rest of the loop reads both kinds alike.
            const std::size_t a = structure ? 56 : records::interval::from;
            const std::size_t b = structure ? 64 : records::interval::to;
            // Built in the same order as the rows from first to last, because the source of a
            // placed interval is a position in this list.
            std::vector<std::pair<double, double>> spans;
            for (auto it = first; it != last; ++it)
                spans.emplace_back(getDouble(all[*it].data(), a), getDouble(all[*it].data(), b));
            // The count runs on over all holes, so the difference after place() is what this hole
            // added.
            const long before = placements[t].counted();
            for (const PlacedInterval& p : placements[t].place(name, holeDepth, traceOf.stations, spans, m_log)) {
                Record r;
                if (p.source >= 0) {
                    // The source is relative to the hole's first row: if first stands at place 10
                    // of the order, source 2 means the record at order[12].
                    r = std::move(all[*(first + p.source)]); // placed once, then not needed
                } else {
                    // A negative source marks an interval without a row behind it. It gets a
                    // zeroed record with the hole name and the default assay values: 31 doubles
                    // from byte 120, the last at 360, so the record must hold at least 368 bytes.
                    r.assign(unsorted[t]->recordSize(), 0);
                    putText(r.data(), 0, records::kNameWidth, name);
                    std::vector<double> values(31, 0.0);
                    unsorted[Assays]->fillExtraDefaults(values.data());
                    for (std::size_t k = 0; k < values.size(); ++k)
                        putDouble(r.data(), 120 + 8 * k, values[k]);
                }
                // A structure gets a single point, three doubles at 32, 40 and 48, which end just
                // before its depths at 56. The other tables get both ends, and their depths are
                // rewritten because placing may have changed them.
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
                    if (t == Assays)
                        r[96] = p.found ? 1 : 0;
                }
                hole.chains[t].push_back(std::move(r));
            }
            m_counters[t] += placements[t].counted() - before;
            // The first origin found is kept, and later holes and tables leave it alone.
            if (!m_originSet && placements[t].origin()) {
                m_origin = *placements[t].origin();
                m_originSet = true;
            }
        }
        ++m_counters[Collars];
        const auto found = loaded.find(name);
        // An overwritten hole takes the place of the old one with all its chains, so old intervals
        // do not mix with new ones and the other holes keep their positions.
        if (m_overwrite && found != loaded.end())
            merged[found->second] = std::move(hole);
        else
            merged.push_back(std::move(hole));
    }

    // Every table written anew beside the final one, then put in its place.
    std::array<std::unique_ptr<WrapperForTable>, kTables> staged;
    // Removes whichever staged files exist, shows the reason and returns false, so that a failing
    // step can return its result directly.
    auto abandon = [&](const std::string& text) {
        for (auto& table : staged)
            if (table)
                table->removeRecordFile();
        importMessageBox(text, LoaderPrompts::Icon::Error);
        return false;
    };
    for (int t = 0; t < kTables; ++t) {
        staged[t] = makeTable(static_cast<Table>(t), m_folder);
        // Skips the eight letters of "Unsorted": "UnsortedSurvey" becomes "MergeSurvey".
        staged[t]->setTempName(std::string("Merge") + (kUnsorted[t] + 8));
        // Child tables start with a placeholder record, because index 0 stands for "none" in the
        // links and no real record may use it. Collars have none, so their indices start at 0 and
        // equal the position in merged.
        const bool opened = t == Collars ? staged[t]->openRecordFile(false) : staged[t]->emptyWithPlaceholder();
        if (!opened)
            return abandon("Unable to create temporary file " + staged[t]->recordPath().string() + ".");
    }
    for (std::size_t h = 0; h < merged.size(); ++h) {
        Hole& hole = merged[h];
        for (int t = 1; t < kTables; ++t) {
            WrapperForTable& table = *staged[t];
            const auto& layout = table.layout();
            const auto& chain = hole.chains[t];
            // The chain of a hole is written in one run, so the links follow from the position
            // alone. With start 5 and three records, the positions are 5, 6 and 7, the previous
            // links 0, 5 and 6, and the next links 6, 7 and 0.
            const auto start = static_cast<int32_t>(table.currentIndex());
            putInt32(hole.collar.data(), kFirstOffset[t], chain.empty() ? 0 : start);
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const auto position = start + static_cast<int32_t>(i);
                // The old links come along with the copied bytes and are wrong in the new file, so
                // all four are set after the copy and before the write.
                std::memcpy(table.currentRecord(), chain[i].data(), table.recordSize());
                table.setLink(layout.holeIndex, static_cast<int32_t>(h));
                table.setLink(layout.previous, i == 0 ? 0 : position - 1);
                table.setLink(layout.next, i + 1 == chain.size() ? 0 : position + 1);
                table.setLink(layout.ownIndex, position);
                if (!table.writeCurrent())
                    return abandon(table.errorText());
            }
        }
        // The collar goes last, after the loop above has set its first-record fields. Collars are
        // written in the order of merged, which keeps the hole index stored in the child records
        // right.
        if (!staged[Collars]->writeBytes(hole.collar.data()))
            return abandon(staged[Collars]->errorText());
    }
    // Both sides are closed before the renames, as some platforms refuse to move or replace a file
    // that is open.
    for (int t = 0; t < kTables; ++t) {
        staged[t]->closeRecordFile();
        m_final[t]->closeRecordFile();
    }
    for (int t = 0; t < kTables; ++t) {
        std::error_code error;
        std::filesystem::rename(staged[t]->recordPath(), m_final[t]->recordPath(), error);
        if (error)
            return abandon("Unable to replace " + m_final[t]->recordPath().string() + ".");
    }

    // The totals cover the holes of this load; holes kept from before are not counted.
    importMessageBox("A total of " + std::to_string(m_counters[Collars]) + " holes are loaded.\n" +
                         std::to_string(m_counters[Surveys]) + " deviations are loaded or calculated.\n" +
                         std::to_string(m_counters[Assays]) + " assays are loaded.\n" +
                         std::to_string(m_counters[Lithologies]) + " lithologies are loaded.\n" +
                         std::to_string(m_counters[Rqds]) + " rqds are loaded.\n" +
                         std::to_string(m_counters[Geochems]) + " geochemistries are loaded.\n" +
                         std::to_string(m_counters[Alterations]) + " alterations are loaded.\n" +
                         std::to_string(m_counters[Mineralizations]) + " mineralizations are loaded.\n" +
                         std::to_string(m_counters[Structures]) + " structures are loaded.",
                     LoaderPrompts::Icon::Information);
    return true;
}

} // namespace bindora

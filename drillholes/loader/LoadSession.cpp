// SPDX-License-Identifier: GPL-3.0-or-later
// One load: source rows into scratch record files, duplicates out, traces,
// the user's choice, then the merged final tables written anew in a folder
// of their own, which takes the place of the old tables only when every
// table is whole.
#include "drillholes/LoadSession.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/HoleTrace.h"
#include "drillholes/IntervalPlacement.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/RecordBytes.h"
#include "drillholes/WrapperCards.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace bindora {

// Records of one table whose hole has no collar, by hole: how many, and the
// index of the first in the table's file.
struct OrphanRecords {
    struct Hole {
        long count = 0;
        long first = 0;
    };
    std::map<std::string, Hole, std::less<>> holes;
    void add(std::string_view name, long index)
    {
        auto found = holes.find(name);
        if (found == holes.end())
            found = holes.emplace(std::string(name), Hole{0, index}).first;
        ++found->second.count;
        found->second.first = std::min(found->second.first, index);
    }
};

// Records of one table whose hole name was cut to the stored name of
// another hole (or the other's cut to theirs), by the name they were read
// with: how many, the index of the first, the stored name and the whole name
// of the hole kept under it.
struct StrayRecords {
    struct Hole {
        long count = 0;
        long first = 0;
        std::string stored;
        std::string kept;
    };
    std::map<std::string, Hole, std::less<>> holes;
    void add(std::string_view whole, std::string_view stored, std::string_view kept, long index)
    {
        auto found = holes.find(whole);
        if (found == holes.end())
            found = holes.emplace(std::string(whole), Hole{0, index, std::string(stored), std::string(kept)}).first;
        ++found->second.count;
        found->second.first = std::min(found->second.first, index);
    }
};

namespace {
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
const char* const kRecords[kTables] = {"", "", "Assay records SKIPPED", "Lithology records SKIPPED",
                                       "Rqd records SKIPPED", "Geochemistry records SKIPPED",
                                       "Alteration records SKIPPED", "Mineralization records SKIPPED",
                                       "Structure records SKIPPED"};
const char* const kUnsorted[kTables] = {"UnsortedHole",    "UnsortedSurvey",     "UnsortedAssay",
                                        "UnsortedGeology", "UnsortedRQD",        "UnsortedGeochem",
                                        "UnsortedAlteration", "UnsortedMineralization", "UnsortedStructure"};

std::string_view nameView(const unsigned char* record)
{
    const auto* text = reinterpret_cast<const char*>(record);
    return {text, strnlen(text, records::kNameWidth)};
}

std::string nameOf(const unsigned char* record) { return std::string(nameView(record)); }

// The name a record's hole was read with: the stored one, or the whole
// name its field cut.
std::string_view wholeName(const WrapperForTable& table, long index, std::string_view stored)
{
    const std::string_view whole = table.fullNameOf(index, stored);
    return whole.empty() ? stored : whole;
}

// The whole name of the collar kept under a stored name.
std::string_view keptName(const std::map<std::string, std::string, std::less<>>& cutCollars, std::string_view stored)
{
    const auto found = cutCollars.find(stored);
    return found == cutCollars.end() ? stored : std::string_view(found->second);
}

// The stored names under which a record of the table may be of another hole
// than the collar kept under that name: a long name read whole where the
// kept collar's was cut, or cut from another whole name than the kept
// collar's. The records of every other name are the kept collar's, whatever
// their number: their whole names need no look.
std::unordered_set<std::string_view> mixedNames(const WrapperForTable& table,
                                                const std::map<std::string, std::string, std::less<>>& cutCollars)
{
    std::unordered_set<std::string_view> mixed;
    if (cutCollars.empty() && !table.hasCutNames())
        return mixed;
    table.forEachLongName([&](std::string_view stored, std::string_view whole) {
        if ((whole.empty() ? stored : whole) != keptName(cutCollars, stored))
            mixed.insert(stored);
    });
    return mixed;
}

// Why two hole names are stored alike: the file's column cut one of them, or
// a record holds no more bytes; for the log and for the summary's counts.
std::string storedAlikeWhy(bool atColumn)
{
    return atColumn ? "the hole name column of the file cut it"
                    : "a hole name holds at most " + std::to_string(records::kNameWidth - 1) + " bytes";
}
std::string storedAlikeCount(bool atColumn)
{
    return atColumn ? "names cut by their column in the file"
                    : "names cut to " + std::to_string(records::kNameWidth - 1) + " bytes";
}

// "record 3, line 4 of collars.csv", or "record 3" where the place is not
// known.
std::string placeText(const WrapperForTable& table, long index)
{
    const SourcePlace place = table.placeOf(index);
    return place.known() ? place.text() : "record " + std::to_string(index + 1);
}

std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The records of a table file, one after the other in one block.
struct RecordBlock {
    std::size_t size = 1;
    std::vector<unsigned char> bytes;
    std::size_t count() const { return bytes.size() / size; }
    const unsigned char* at(std::size_t i) const { return bytes.data() + i * size; }
};

RecordBlock readAll(WrapperForTable& table)
{
    RecordBlock block;
    block.size = table.recordSize();
    if (!table.openRecordFile(true))
        return block;
    block.bytes.reserve(static_cast<std::size_t>(table.recordCount()) * block.size);
    while (const unsigned char* record = table.readNext())
        block.bytes.insert(block.bytes.end(), record, record + block.size);
    table.closeRecordFile();
    return block;
}

// Reads records of a table file by position: the few of one hole at a time,
// consecutive ones in one call, without the stream's read-ahead.
class PositionReader {
public:
    PositionReader(const std::filesystem::path& path, std::size_t size)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)), m_size(size)
    {
    }
    ~PositionReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PositionReader(const PositionReader&) = delete;
    PositionReader& operator=(const PositionReader&) = delete;

    bool read(uint32_t position, std::size_t count, unsigned char* out) const
    {
        std::size_t bytes = count * m_size;
        auto offset = static_cast<off_t>(position) * static_cast<off_t>(m_size);
        while (bytes > 0) {
            const ssize_t n = ::pread(m_fd, out, bytes, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            out += n;
            bytes -= static_cast<std::size_t>(n);
            offset += n;
        }
        return true;
    }

private:
    int m_fd;
    std::size_t m_size;
};

// Where one chosen hole's record of a table lies in its unsorted file, and
// its bytes kept in memory when they fit.
struct IntervalKey {
    uint32_t hole;     // the hole's place among the traced holes
    uint32_t position; // the record's place in the unsorted file
    double depth;
    uint32_t kept;     // where its kept bytes begin, in 8-byte units
    uint16_t length;   // how many bytes were kept
    bool operator<(const IntervalKey& other) const
    {
        if (hole != other.hole)
            return hole < other.hole;
        if (depth != other.depth)
            return depth < other.depth;
        return position < other.position; // the source's order among equals
    }
};

// The records of one interval table that belong to chosen holes, sorted by
// hole then depth, with where each hole's run begins. A source row fills only
// the name and the fields from the depths on: those fields, cut of their
// trailing zeros, are kept in memory while the load's budget allows, so that
// the records need not be read again; else they are read back by position.
struct IntervalIndex {
    std::vector<IntervalKey> keys;
    std::vector<uint32_t> starts; // one more than there are traced holes
    std::size_t from = 0;         // the first byte kept of a record
    bool inMemory = true;

    // The kept bytes, in blocks that never move; a record's bytes lie in one
    // block, on 8-byte bounds.
    static constexpr uint32_t kBlockUnits = 1u << 19;
    std::vector<std::unique_ptr<uint64_t[]>> blocks;
    uint32_t used = 0; // units taken, the last block's unused tail included

    // Keeps length bytes; where they begin, in 8-byte units.
    uint32_t keep(const unsigned char* bytes, std::size_t length)
    {
        const auto units = static_cast<uint32_t>((length + 7) / 8);
        if (used % kBlockUnits + units > kBlockUnits)
            used = (used / kBlockUnits + 1) * kBlockUnits;
        while (used / kBlockUnits >= blocks.size())
            blocks.push_back(std::make_unique_for_overwrite<uint64_t[]>(kBlockUnits));
        const uint32_t at = used;
        std::memcpy(blocks.back().get() + at % kBlockUnits, bytes, length);
        used += units;
        return at;
    }
    const unsigned char* kept(uint32_t at) const
    {
        return reinterpret_cast<const unsigned char*>(blocks[at / kBlockUnits].get() + at % kBlockUnits);
    }
    std::size_t bytesKept() const { return blocks.size() * kBlockUnits * 8; }
};

// Reads a chain of a table by its links, seeking only where it jumps.
class ChainReader {
public:
    explicit ChainReader(WrapperForTable& table) : m_table(table), m_count(table.recordCount()) {}
    // Appends the chain from first to chain; a broken link ends it.
    void read(long first, std::vector<unsigned char>& chain)
    {
        const std::size_t size = m_table.recordSize();
        long index = first;
        for (long guard = 0; index > 0 && index < m_count && guard < m_count; ++guard) {
            if (index != m_at && !m_table.seekRecord(index))
                break;
            const unsigned char* record = m_table.readNext();
            m_at = record ? index + 1 : -1;
            if (!record)
                break;
            chain.insert(chain.end(), record, record + size);
            index = m_table.link(m_table.layout().next);
        }
    }

private:
    WrapperForTable& m_table;
    long m_count;
    long m_at = -1;
};

// The records of chosen holes in an unsorted table, their fields from byte
// `from` on kept while `kept` (the bytes kept for the whole load) stays
// within budget. A record of a hole that is not among the collars (sorted;
// none given: not looked for) goes to the orphans; one whose name was cut
// to that of a collar of another hole (cutCollars: the whole names of the
// collars whose name was cut) goes to the strays.
IntervalIndex indexIntervals(WrapperForTable& table, std::size_t from,
                             const std::unordered_map<std::string_view, uint32_t>& chosen, std::size_t holes,
                             std::size_t& kept, std::size_t budget, const std::vector<std::string>* collars,
                             OrphanRecords& orphans,
                             const std::map<std::string, std::string, std::less<>>& cutCollars, StrayRecords& strays)
{
    IntervalIndex index;
    const auto depthOffset = static_cast<std::size_t>(table.layout().depth);
    const std::size_t size = table.recordSize();
    index.from = from;
    if (table.openRecordFile(true)) {
        const std::unordered_set<std::string_view> mixed = mixedNames(table, cutCollars);
        uint32_t position = 0;
        while (const unsigned char* record = table.readNext()) {
            const std::string_view name = nameView(record);
            const auto found = chosen.find(name);
            const bool collar = found != chosen.end() ||
                                (collars && std::binary_search(collars->begin(), collars->end(), name, std::less<>()));
            if (!collar && collars)
                orphans.add(name, position);
            if (collar && !mixed.empty() && mixed.count(name) != 0) {
                const std::string_view whole = wholeName(table, position, name);
                if (const std::string_view hole = keptName(cutCollars, name); whole != hole) {
                    strays.add(whole, name, hole, position);
                    ++position;
                    continue;
                }
            }
            if (found != chosen.end()) {
                IntervalKey key{found->second, position, getDouble(record, depthOffset), 0, 0};
                if (index.inMemory) {
                    std::size_t end = size;
                    while (end > from && record[end - 1] == 0)
                        --end;
                    key.length = static_cast<uint16_t>(end - from);
                    const std::size_t before = index.bytesKept();
                    key.kept = index.keep(record + from, key.length);
                    kept += index.bytesKept() - before;
                    if (kept > budget) {
                        // Too much for memory: read back from disk.
                        index.inMemory = false;
                        kept -= index.bytesKept();
                        index.blocks.clear();
                        index.blocks.shrink_to_fit();
                    }
                }
                index.keys.push_back(key);
            }
            ++position;
        }
        table.closeRecordFile();
    }
    std::sort(index.keys.begin(), index.keys.end());
    index.keys.shrink_to_fit();
    index.starts.assign(holes + 1, 0);
    for (const IntervalKey& key : index.keys)
        ++index.starts[key.hole + 1];
    std::partial_sum(index.starts.begin(), index.starts.end(), index.starts.begin());
    return index;
}

} // namespace

LoadSession::LoadSession(LoaderGeoDatabase& loader) : m_loader(loader)
{
    for (int t = 0; t < kTables; ++t) {
        m_unsorted[t] = LoaderGeoDatabase::makeTable(static_cast<Table>(t), loader.m_folder);
        m_unsorted[t]->setTempName(kUnsorted[t]);
        m_unsorted[t]->setMissingValue(loader.m_missingValue);
        // The progress window's Stop stops a table's read at its next row.
        m_unsorted[t]->setStopCheck([&loader] { return loader.stopAsked(); });
    }
    m_unsorted[Table::Assays]->setExtraFields(loader.m_assayNames, loader.m_assayDefaults, loader.m_assaySlots);
    static_cast<WrapperDrillHole&>(*m_unsorted[Table::Collars]).useAltCoordinates(loader.m_altCoordinates);
    m_unsorted[Table::Collars]->keepNamesPastBlank();
    static_cast<WrapperSurveyCard&>(*m_unsorted[Table::Surveys]).useAltAzimuth(loader.m_altCoordinates);
}

std::size_t LoadSession::s_keptBudget = std::size_t(320) << 20;

LoadSession::~LoadSession()
{
    for (auto& table : m_unsorted)
        table->removeRecordFile();
    std::error_code ignored;
    std::filesystem::remove_all(mergeFolder(), ignored);
}

std::filesystem::path LoadSession::mergeFolder() const { return m_loader.m_folder / "Merge"; }

void LoadSession::countDropped(std::vector<std::pair<std::string, long>>& tally, const std::string& why, long count)
{
    for (auto& [text, n] : tally)
        if (text == why) {
            n += count;
            return;
        }
    tally.emplace_back(why, count);
}

void LoadSession::tellOrphans(const WrapperForTable& table, const OrphanRecords& orphans, Tally& tally)
{
    long total = 0;
    for (const auto& [hole, o] : orphans.holes) {
        const SourcePlace place = table.placeOf(o.first);
        const bool one = o.count == 1;
        std::string line = hole.empty() ? "Warning, the " + table.displayName() + " table has " +
                                              (one ? "a record" : std::to_string(o.count) + " records") +
                                              " without a hole name: " + (one ? "it is" : "they are") + " SKIPPED"
                                        : "Warning, hole " + hole + " has no collar: its " +
                                              (one ? "record" : std::to_string(o.count) + " records") + " of the " +
                                              table.displayName() + " table " + (one ? "is" : "are") + " SKIPPED";
        if (place.known())
            line += std::string(one ? " (" : " (the first at ") + place.text() + ")";
        m_loader.m_log += line + ".\n";
        total += o.count;
    }
    if (total > 0)
        countDropped(tally, "Records of the " + table.displayName() + " table whose hole has no collar", total);
}

void LoadSession::tellStrays(const WrapperForTable& table, const StrayRecords& strays, Tally& tally)
{
    long total[2] = {0, 0}; // cut to the record's bytes, by the file's column
    const WrapperForTable& collars = *m_unsorted[Table::Collars];
    for (const auto& [whole, s] : strays.holes) {
        const bool atColumn = table.cutAtColumn(whole) || collars.cutAtColumn(s.kept);
        const SourcePlace place = table.placeOf(s.first);
        const bool one = s.count == 1;
        std::string line = "Warning, hole " + whole + " and hole " + s.kept + " are both stored as " + s.stored +
                           ": " + (one ? "the record" : "the " + std::to_string(s.count) + " records") +
                           " of hole " + whole + " in the " + table.displayName() + " table " +
                           (one ? "is" : "are") + " SKIPPED, not stored on hole " + s.kept;
        if (place.known())
            line += std::string(one ? " (" : " (the first at ") + place.text() + ")";
        m_loader.m_log += line + ".\n";
        total[atColumn ? 1 : 0] += s.count;
    }
    for (const bool atColumn : {false, true})
        if (total[atColumn ? 1 : 0] > 0)
            countDropped(tally,
                         "Records of the " + table.displayName() +
                             " table whose hole name is stored as that of another hole (" +
                             storedAlikeCount(atColumn) + ")",
                         total[atColumn ? 1 : 0]);
}

long LoadSession::tracedStations() const
{
    long stations = 0;
    for (const Traced& hole : m_traced)
        stations += static_cast<long>(hole.stations.size());
    return stations;
}

double LoadSession::depthLimit() const { return m_loader.m_metric ? 100000.0 : 100000.0 / 0.3048; }

bool LoadSession::traceHoles()
{
    LoaderGeoDatabase& loader = m_loader;
    m_traced.clear();
    m_traceDropped.clear();
    loader.m_extent = ExtentBox{};
    auto dropped = [this](const std::string& why, long count = 1) { countDropped(m_traceDropped, why, count); };

    // Collars without duplicates, by name; their surveys by depth.
    if (loader.passToReader("Sorting", "Sorting collars and deviations.", true))
        return tellStopped("Sorting collars and deviations.");
    const RecordBlock sourceCollars = readAll(*m_unsorted[Table::Collars]);
    std::vector<std::size_t> kept;
    // Two holes whose names were cut alike are not one: the first collar
    // keeps the stored name, the other is told and left out with its
    // records of every table.
    WrapperForTable& collarTable = *m_unsorted[Table::Collars];
    m_cutCollars.clear();
    {
        // The stored name: the kept hole's whole name and its collar.
        std::unordered_map<std::string_view, std::pair<std::string_view, std::size_t>> seen;
        bool prompt = true;
        for (std::size_t i = 0; i < sourceCollars.count(); ++i) {
            const std::string_view name = nameView(sourceCollars.at(i));
            const std::string_view whole = wholeName(collarTable, static_cast<long>(i), name);
            const auto [first, inserted] = seen.emplace(name, std::make_pair(whole, i));
            if (inserted) {
                kept.push_back(i);
                if (whole != name)
                    m_cutCollars.emplace(name, whole);
                continue;
            }
            std::string line;
            const std::string_view kept = first->second.first;
            const std::size_t keptAt = first->second.second;
            if (kept != whole) {
                const bool atColumn = collarTable.cutAtColumn(whole) || collarTable.cutAtColumn(kept);
                line = "Warning, hole " + std::string(whole) + " and hole " + std::string(kept) +
                       " are both stored as " + std::string(name) + " (" + storedAlikeWhy(atColumn) + "). Hole " +
                       std::string(kept) + " is kept: this collar of hole " + std::string(whole) +
                       " is SKIPPED, and so are its records of the other tables.\n";
                dropped("Collars whose hole name is stored as that of another hole (" + storedAlikeCount(atColumn) +
                        ")");
            } else if (const std::string_view pastKept = collarTable.namePastBlankOf(static_cast<long>(keptAt)),
                       pastThis = collarTable.namePastBlankOf(static_cast<long>(i));
                       pastKept != pastThis) {
                // Twin holes whose names a column cut at their blank: the
                // collars may be alike, the holes are not.
                line = "Warning, hole " + std::string(whole) + " is read from two collars whose lines go on past "
                       "the hole name column as \"" + std::string(pastKept.empty() ? kept : pastKept) +
                       "\" and \"" + std::string(pastThis.empty() ? whole : pastThis) + "\" (" +
                       placeText(collarTable, static_cast<long>(keptAt)) + "; " +
                       placeText(collarTable, static_cast<long>(i)) +
                       "): the first is kept and this one is SKIPPED, but the records of hole " + std::string(whole) +
                       " in the other tables cannot be told apart by its name and are all stored on the first.\n";
                dropped("Collars of a hole name that an earlier collar has, their lines going on past the hole name "
                        "column with other text");
            } else if (std::memcmp(sourceCollars.at(keptAt), sourceCollars.at(i), sourceCollars.size) == 0) {
                line = "Warning, hole " + std::string(whole) + " already exist in collars table. Duplicate is ignored.\n";
                dropped("Duplicate collars");
            } else {
                // Two collars of one name: the rows of the other tables
                // cannot be told apart by it, and all stay with the first.
                line = "Warning, hole " + std::string(whole) + " has two collars of other values (" +
                       placeText(collarTable, static_cast<long>(keptAt)) + "; " +
                       placeText(collarTable, static_cast<long>(i)) +
                       "): the first is kept and this one is SKIPPED, but the records of hole " + std::string(whole) +
                       " in the other tables cannot be told apart by its name and are all stored on the first.\n";
                dropped("Collars of a hole name that an earlier collar of other values has");
            }
            loader.m_log += line;
            if (prompt && importMessageBox(line + "Press cancel for not prompt in the future.",
                                           LoaderPrompts::Icon::Information,
                                           LoaderPrompts::Buttons::OkCancel) == LoaderPrompts::Answer::Cancel)
                prompt = false;
        }
        std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) {
            return nameView(sourceCollars.at(a)) < nameView(sourceCollars.at(b));
        });
    }
    // The holes that have a collar, for the tables read after: a table's
    // rows of any other hole are told. Collars read for some zones only
    // leave out holes that have one: then nothing is told.
    m_collarNames.clear();
    m_collarsFiltered = m_unsorted[Table::Collars]->filtersKeys();
    for (std::size_t index : kept)
        m_collarNames.emplace_back(nameView(sourceCollars.at(index)));
    const RecordBlock sourceSurveys = readAll(*m_unsorted[Table::Surveys]);
    std::vector<std::size_t> surveyOrder(sourceSurveys.count());
    std::iota(surveyOrder.begin(), surveyOrder.end(), 0);
    std::stable_sort(surveyOrder.begin(), surveyOrder.end(), [&](std::size_t a, std::size_t b) {
        const std::string_view x = nameView(sourceSurveys.at(a)), y = nameView(sourceSurveys.at(b));
        if (x != y)
            return x < y;
        return getDouble(sourceSurveys.at(a), records::survey::depth) <
               getDouble(sourceSurveys.at(b), records::survey::depth);
    });

    // Surveys of holes without a collar: told a hole at a time after the
    // trace, and counted.
    WrapperForTable& surveyTable = *m_unsorted[Table::Surveys];
    OrphanRecords orphans;
    StrayRecords strays;
    const std::unordered_set<std::string_view> mixed = mixedNames(surveyTable, m_cutCollars);
    const auto orphan = [&](std::size_t index) {
        if (!m_collarsFiltered)
            orphans.add(nameView(sourceSurveys.at(index)), static_cast<long>(index));
    };

    HoleTrace tracer(loader.ifMetric(10));
    if (loader.m_useLimits)
        tracer.setImportLimits(loader.m_importBox);
    const double limit = depthLimit();
    bool ignoreAll = false;
    std::size_t cursor = 0;
    long rising = 0;
    RepeatedDepths repeated;
    if (loader.passToReader("Traces", "Process drill hole trace.", true))
        return tellStopped("Process drill hole trace.");
    for (std::size_t index : kept) {
        const unsigned char* c = sourceCollars.at(index);
        const std::string name = nameOf(c);
        if (loader.passToReader(name, "Processing hole " + name))
            return tellStopped("Processing hole " + name);
        const CollarSurvey collar{name,
                                  getDouble(c, records::hole::east),
                                  getDouble(c, records::hole::north),
                                  getDouble(c, records::hole::elevation),
                                  getDouble(c, records::hole::azimuth),
                                  getDouble(c, records::hole::dip),
                                  getDouble(c, records::hole::length)};
        while (cursor < surveyOrder.size() && nameView(sourceSurveys.at(surveyOrder[cursor])) < name)
            orphan(surveyOrder[cursor++]);
        std::vector<SurveyReading> readings;
        for (; cursor < surveyOrder.size() && nameView(sourceSurveys.at(surveyOrder[cursor])) == name; ++cursor) {
            const unsigned char* s = sourceSurveys.at(surveyOrder[cursor]);
            if (!mixed.empty() && mixed.count(name) != 0) {
                const auto at = static_cast<long>(surveyOrder[cursor]);
                const std::string_view whole = wholeName(surveyTable, at, name);
                if (const std::string_view hole = keptName(m_cutCollars, name); whole != hole) {
                    strays.add(whole, name, hole, at);
                    continue;
                }
            }
            readings.push_back({getDouble(s, records::survey::depth), getDouble(s, records::survey::azimuth),
                                getDouble(s, records::survey::dip), getInt32(s, records::survey::azimuthMissing) != 0,
                                surveyTable.placeOf(static_cast<long>(surveyOrder[cursor]))});
        }
        // A length a damaged file gives, or none at all, traces nothing.
        if (!std::isfinite(collar.depth) || collar.depth > limit) {
            loader.m_log += "Warning, hole " + name + " has the length " + formatted("%g", collar.depth) +
                            ", which is no finite number or is beyond 100 km. This hole is SKIPPED.\n";
            dropped("Holes whose length is no finite number or is beyond 100 km");
            continue;
        }
        if (collar.depth <= 0) {
            loader.m_log += "Warning, hole " + name + " has the length " + formatted("%.2lf", collar.depth) +
                            ", not above 0. This hole is SKIPPED.\n";
            dropped("Holes of length 0 or less");
            continue;
        }
        // The gaps between assays are made one increment at a time along
        // the whole hole: their count is bounded before any is made.
        if (loader.m_dilution) {
            const double gaps = IntervalPlacement::gapCount(collar.depth, loader.m_increment);
            if (!(gaps <= IntervalPlacement::kMaxGapIntervals)) {
                loader.m_log += "Warning, hole " + name + " of length " + formatted("%.2lf", collar.depth) +
                                " would take " + formatted("%.0f", gaps) + " gap intervals of " +
                                formatted("%g", loader.m_increment) + ", more than " +
                                std::to_string(IntervalPlacement::kMaxGapIntervals) + ". This hole is SKIPPED.\n";
                dropped("Holes whose assay gaps would take more than " +
                        std::to_string(IntervalPlacement::kMaxGapIntervals) + " intervals");
                continue;
            }
        }
        bool azimuthMissing = false;
        long leftOut = 0;
        RepeatedDepths repeatedHere;
        auto input =
            tracer.stations(collar, readings, ignoreAll, azimuthMissing, loader.m_log, &leftOut, &repeatedHere);
        if (leftOut > 0)
            dropped("Deviations left out (deeper than their hole, above their collar, without dip or at no finite "
                    "depth)",
                    leftOut);
        if (!input) {
            dropped("Holes dropped at the question on a deviation deeper than the hole");
            continue;
        }
        Traced hole{std::vector<unsigned char>(c, c + records::hole::size), {}};
        HoleTrace::Refusal refusal = HoleTrace::Refusal::OutsideLimits;
        if (!tracer.process(collar, std::move(*input), azimuthMissing, loader.m_extent, hole.stations, loader.m_log,
                            &refusal)) {
            if (refusal == HoleTrace::Refusal::NoAzimuth)
                dropped("Holes without azimuth that are not vertical");
            else if (refusal == HoleTrace::Refusal::NoDip)
                dropped("Holes without dip");
            else
                dropped("Holes outside the import limits");
            continue;
        }
        if (collar.dip > 0 && collar.dip != records::kMissing)
            ++rising;
        putInt32(hole.collar.data(), records::hole::azimuthMissing, azimuthMissing ? 1 : 0);
        m_traced.push_back(std::move(hole));
        // Told for the holes traced: a hole left out takes its surveys along.
        repeated.add(repeatedHere);
    }
    while (cursor < surveyOrder.size())
        orphan(surveyOrder[cursor++]);
    tellOrphans(surveyTable, orphans, m_traceDropped);
    tellStrays(surveyTable, strays, m_traceDropped);
    if (repeated.count > 0) {
        loader.m_log += repeated.text();
        dropped("Deviations at a depth their hole already held", repeated.count);
    }
    if (rising > 0)
        loader.m_log += "Warning, " + std::to_string(rising) +
                        " holes have a collar dip above 0 and rise from their collar: dips are negative downward.\n";
    return true;
}

std::vector<std::string> LoadSession::offeredHoles()
{
    LoaderGeoDatabase& loader = m_loader;
    // The loaded holes matter only to add to them or replace some.
    std::vector<std::string> loaded;
    if (loader.m_append || loader.m_overwrite)
        loaded = loader.holeNames();
    if (loaded.empty())
        loader.m_append = loader.m_overwrite = false;
    const std::unordered_set<std::string> known(loaded.begin(), loaded.end());
    std::vector<std::string> offered;
    for (const Traced& hole : m_traced) {
        const std::string name = nameOf(hole.collar.data());
        const bool exists = known.count(name) != 0;
        if ((!loader.m_append && !loader.m_overwrite) || (exists ? loader.m_overwrite : loader.m_append))
            offered.push_back(name);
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
    const std::filesystem::path staging = mergeFolder();
    std::array<std::unique_ptr<WrapperForTable>, kTables> staged;
    // Whatever ends the merge short leaves the final tables as they were.
    auto abandon = [&](const std::string& text) {
        for (auto& table : staged)
            if (table)
                table->closeRecordFile();
        std::error_code ignored;
        std::filesystem::remove_all(staging, ignored);
        if (!text.empty())
            importMessageBox(text, LoaderPrompts::Icon::Error);
        return false;
    };
    std::string failure;
    m_stopStep.clear();
    if (!mergeInto(std::move(chosen), staging, staged, failure)) {
        abandon(failure);
        return m_stopStep.empty() ? false : tellStopped(m_stopStep);
    }
    for (auto& table : staged) {
        if (!table->closeRecordFile())
            return abandon(table->errorText());
        table.reset();
    }
    if (!m_loader.replaceTables(staging, failure))
        return abandon(failure);
    return true;
}

bool LoadSession::mergeInto(std::vector<std::string> chosen, const std::filesystem::path& staging,
                            std::array<std::unique_ptr<WrapperForTable>, kTables>& staged, std::string& failure)
{
    LoaderGeoDatabase& loader = m_loader;
    std::sort(chosen.begin(), chosen.end());
    const bool keepOld = loader.m_append || loader.m_overwrite;

    // The chosen holes by name, as places among the traced ones.
    std::vector<std::string> tracedNames;
    tracedNames.reserve(m_traced.size());
    for (const Traced& hole : m_traced)
        tracedNames.push_back(nameOf(hole.collar.data()));
    // The keys of chosenHoles lie side by side in one block, as short names
    // do inside their strings: every record's lookup reads one, where a long
    // name's own string would be a read anywhere in memory.
    std::vector<char> chosenNames(m_traced.size() * records::kNameWidth);
    std::unordered_map<std::string_view, uint32_t> chosenHoles;
    for (std::size_t h = 0; h < tracedNames.size(); ++h)
        if (std::binary_search(chosen.begin(), chosen.end(), tracedNames[h])) {
            char* key = chosenNames.data() + h * records::kNameWidth;
            const std::size_t length = tracedNames[h].copy(key, records::kNameWidth);
            chosenHoles.emplace(std::string_view(key, length), static_cast<uint32_t>(h));
        }

    // The merged holes: those kept from before in their order (an overwritten
    // one in its place), then the new ones in name order.
    struct Slot {
        bool old;
        uint32_t index; // into the old collars, or the traced holes
    };
    RecordBlock oldCollars;
    if (keepOld)
        oldCollars = readAll(*loader.m_final[Table::Collars]);
    std::vector<Slot> slots;
    std::vector<bool> placed(m_traced.size(), false);
    for (std::size_t i = 0; i < oldCollars.count(); ++i) {
        const auto found = chosenHoles.find(nameView(oldCollars.at(i)));
        if (loader.m_overwrite && found != chosenHoles.end()) {
            slots.push_back({false, found->second});
            placed[found->second] = true;
        } else {
            slots.push_back({true, static_cast<uint32_t>(i)});
        }
    }
    for (std::size_t h = 0; h < m_traced.size(); ++h)
        if (!placed[h] && chosenHoles.count(tracedNames[h]))
            slots.push_back({false, static_cast<uint32_t>(h)});

    // Where each chosen hole's intervals lie in the unsorted tables, their
    // fields kept in memory while they fit.
    std::array<IntervalIndex, kTables> intervals;
    std::size_t kept = 0;
    for (int t = Table::Assays; t < kTables; ++t) {
        if (loader.passToReader("Sorting", kSorting[t], true)) {
            m_stopStep = kSorting[t];
            return false;
        }
        OrphanRecords orphans;
        StrayRecords strays;
        intervals[t] = indexIntervals(*m_unsorted[t], t == Table::Structures ? 56 : records::interval::from,
                                      chosenHoles, m_traced.size(), kept, s_keptBudget,
                                      m_collarsFiltered ? nullptr : &m_collarNames, orphans, m_cutCollars, strays);
        tellOrphans(*m_unsorted[t], orphans, m_dropped);
        tellStrays(*m_unsorted[t], strays, m_dropped);
    }

    std::array<IntervalPlacement, kTables> placements{
        IntervalPlacement(""),          IntervalPlacement(""),           IntervalPlacement(kWords[2]),
        IntervalPlacement(kWords[3]),   IntervalPlacement(kWords[4]),    IntervalPlacement(kWords[5]),
        IntervalPlacement(kWords[6]),   IntervalPlacement(kWords[7]),    IntervalPlacement(kWords[8])};
    placements[Table::Assays].setDilution(loader.m_dilution, loader.m_increment);
    for (IntervalPlacement& placement : placements)
        placement.setDepthLimit(depthLimit());

    // The new tables, in a folder of their own.
    std::error_code ignored;
    std::filesystem::remove_all(staging, ignored);
    std::error_code error;
    if (!std::filesystem::create_directory(staging, error)) {
        failure = "Unable to create the folder " + staging.string() + ": " + error.message() + ".";
        return false;
    }
    for (int t = 0; t < kTables; ++t) {
        staged[t] = LoaderGeoDatabase::makeTable(static_cast<Table>(t), staging);
        const bool opened = t == Table::Collars ? staged[t]->openRecordFile(false) : staged[t]->emptyWithPlaceholder();
        if (!opened) {
            const int error = errno;
            failure = staged[t]->inError() ? staged[t]->errorText()
                                           : "Unable to create the temporary file " + staged[t]->recordPath().string() +
                                                 ": " + std::strerror(error) + ".";
            return false;
        }
    }

    // Writes one record of a hole's chain at the end of its table; the
    // tables after their placeholder record count from 1.
    std::array<int32_t, kTables> ends;
    ends.fill(1);
    auto writeLinked = [&](int t, const unsigned char* bytes, std::size_t i, std::size_t count, int32_t start,
                           std::size_t hole) {
        WrapperForTable& table = *staged[t];
        const auto& layout = table.layout();
        const auto position = start + static_cast<int32_t>(i);
        ++ends[t];
        std::memcpy(table.currentRecord(), bytes, table.recordSize());
        table.setLink(layout.holeIndex, static_cast<int32_t>(hole));
        table.setLink(layout.previous, i == 0 ? 0 : position - 1);
        table.setLink(layout.next, i + 1 == count ? 0 : position + 1);
        table.setLink(layout.ownIndex, position);
        if (table.writeCurrent())
            return true;
        failure = table.errorText();
        return false;
    };

    // The old tables, read only to keep their holes.
    std::array<std::unique_ptr<ChainReader>, kTables> oldChains;
    if (keepOld)
        for (int t = 1; t < kTables; ++t)
            if (loader.m_final[t]->openRecordFile(true))
                oldChains[t] = std::make_unique<ChainReader>(*loader.m_final[t]);
    struct CloseOld {
        LoaderGeoDatabase& loader;
        ~CloseOld()
        {
            for (int t = 0; t < kTables; ++t)
                loader.m_final[t]->closeRecordFile();
        }
    } closeOld{loader};

    std::array<std::unique_ptr<PositionReader>, kTables> sources;
    for (int t = Table::Assays; t < kTables; ++t)
        if (!intervals[t].keys.empty() && !intervals[t].inMemory)
            sources[t] = std::make_unique<PositionReader>(m_unsorted[t]->recordPath(), m_unsorted[t]->recordSize());

    // A gap interval: the hole's name and every assay's default.
    std::vector<unsigned char> gap(m_unsorted[Table::Assays]->recordSize(), 0);
    {
        std::vector<double> values(31, 0.0);
        m_unsorted[Table::Assays]->fillExtraDefaults(values.data());
        for (std::size_t k = 0; k < values.size(); ++k)
            putDouble(gap.data(), 120 + 8 * k, values[k]);
    }

    std::vector<unsigned char> chain, holeRecords, collar, out;
    std::vector<std::pair<double, double>> spans;
    std::vector<SourcePlace> places;
    for (std::size_t h = 0; h < slots.size(); ++h) {
        const Slot slot = slots[h];
        if (slot.old) {
            collar.assign(oldCollars.at(slot.index), oldCollars.at(slot.index) + records::hole::size);
            for (int t = 1; t < kTables; ++t) {
                chain.clear();
                if (oldChains[t])
                    oldChains[t]->read(getInt32(collar.data(), kFirstOffset[t]), chain);
                const std::size_t size = staged[t]->recordSize(), count = chain.size() / size;
                const int32_t start = ends[t];
                putInt32(collar.data(), kFirstOffset[t], count == 0 ? 0 : start);
                for (std::size_t i = 0; i < count; ++i)
                    if (!writeLinked(t, chain.data() + i * size, i, count, start, h))
                        return false;
            }
        } else {
            const Traced& traced = m_traced[slot.index];
            const std::string& name = tracedNames[slot.index];
            if (loader.passToReader(name, "Loading hole " + name)) {
                m_stopStep = "Loading hole " + name;
                return false;
            }
            collar = traced.collar;
            const double holeDepth = getDouble(collar.data(), records::hole::length);

            const std::size_t stations = traced.stations.size();
            int32_t start = ends[Table::Surveys];
            putInt32(collar.data(), kFirstOffset[Table::Surveys], stations == 0 ? 0 : start);
            std::vector<unsigned char>& r = out;
            r.resize(records::survey::size);
            for (std::size_t i = 0; i < stations; ++i) {
                const Dev& d = traced.stations[i];
                std::fill(r.begin(), r.end(), 0);
                putText(r.data(), 0, records::kNameWidth, name);
                putDouble(r.data(), records::survey::depth, d.depth);
                putDouble(r.data(), records::survey::azimuth, d.azimuth);
                putDouble(r.data(), records::survey::dip, d.dip);
                putDouble(r.data(), records::survey::x, d.x);
                putDouble(r.data(), records::survey::y, d.y);
                putDouble(r.data(), records::survey::z, d.z);
                r[records::survey::interpolated] = d.interpolated;
                if (!writeLinked(Table::Surveys, r.data(), i, stations, start, h))
                    return false;
            }
            loader.m_counters[Table::Surveys] += static_cast<long>(stations);

            for (int t = Table::Assays; t < kTables; ++t) {
                const IntervalIndex& index = intervals[t];
                const uint32_t first = index.starts[slot.index], last = index.starts[slot.index + 1];
                const std::size_t size = m_unsorted[t]->recordSize();
                holeRecords.assign((last - first) * size, 0);
                if (index.inMemory) {
                    for (uint32_t k = first; k < last; ++k)
                        std::memcpy(holeRecords.data() + (k - first) * size + index.from,
                                    index.kept(index.keys[k].kept), index.keys[k].length);
                }
                for (uint32_t k = first; k < last && !index.inMemory;) {
                    uint32_t run = k + 1;
                    while (run < last && index.keys[run].position == index.keys[run - 1].position + 1)
                        ++run;
                    if (!sources[t]->read(index.keys[k].position, run - k, holeRecords.data() + (k - first) * size)) {
                        failure = "Unable to read the temporary file " + m_unsorted[t]->recordPath().string() + ".";
                        return false;
                    }
                    k = run;
                }
                const bool structure = t == Table::Structures;
                const std::size_t a = structure ? 56 : records::interval::from;
                const std::size_t b = structure ? 64 : records::interval::to;
                spans.clear();
                places.clear();
                for (uint32_t k = 0; k < last - first; ++k) {
                    spans.emplace_back(getDouble(holeRecords.data() + k * size, a),
                                       getDouble(holeRecords.data() + k * size, b));
                    places.push_back(m_unsorted[t]->placeOf(static_cast<long>(index.keys[first + k].position)));
                }
                const long before = placements[t].counted();
                const std::vector<PlacedInterval> placedIntervals =
                    placements[t].place(name, holeDepth, traced.stations, spans, loader.m_log, places.data());
                start = ends[t];
                putInt32(collar.data(), kFirstOffset[t], placedIntervals.empty() ? 0 : start);
                out.resize(size);
                for (std::size_t i = 0; i < placedIntervals.size(); ++i) {
                    const PlacedInterval& p = placedIntervals[i];
                    if (p.source >= 0)
                        std::memcpy(out.data(), holeRecords.data() + static_cast<std::size_t>(p.source) * size, size);
                    else
                        std::memcpy(out.data(), gap.data(), size);
                    putText(out.data(), 0, records::kNameWidth, name);
                    if (structure) {
                        for (int k = 0; k < 3; ++k)
                            putDouble(out.data(), 32 + 8 * k, p.start[k]);
                    } else {
                        putDouble(out.data(), records::interval::from, p.from);
                        putDouble(out.data(), records::interval::to, p.to);
                        for (int k = 0; k < 3; ++k) {
                            putDouble(out.data(), records::interval::startX + 8 * k, p.start[k]);
                            putDouble(out.data(), records::interval::endX + 8 * k, p.end[k]);
                        }
                        if (t == Table::Assays)
                            out[96] = p.found ? 1 : 0;
                    }
                    if (!writeLinked(t, out.data(), i, placedIntervals.size(), start, h))
                        return false;
                }
                loader.m_counters[t] += placements[t].counted() - before;
                if (!loader.m_originSet && placements[t].origin()) {
                    loader.m_origin = *placements[t].origin();
                    loader.m_originSet = true;
                }
            }
            ++loader.m_counters[Table::Collars];
        }
        if (!staged[Table::Collars]->writeBytes(collar.data())) {
            failure = staged[Table::Collars]->errorText();
            return false;
        }
    }
    for (int t = Table::Assays; t < kTables; ++t)
        if (placements[t].skipped() > 0)
            countDropped(m_dropped, kRecords[t], placements[t].skipped());
    return true;
}

bool LoadSession::tellStopped(const std::string& step)
{
    const std::string text = "he load was stopped at \"" + step +
                             "\": no hole was loaded, and the tables held before are kept as they were.";
    m_loader.m_log += "Warning, t" + text + "\n";
    importMessageBox("T" + text, LoaderPrompts::Icon::Information);
    return false;
}

void LoadSession::tableNotLoaded(Table table, const std::string& why)
{
    const std::string& name = m_unsorted[table]->displayName();
    m_loader.m_log += "Warning, the " + name + " table could not be loaded" + (why.empty() ? "" : ": " + why) + ".\n";
    m_notLoaded.push_back(name);
}

void LoadSession::finalize()
{
    // What was left out, by table and reason, after the counts.
    std::vector<std::pair<std::string, long>> dropped;
    std::vector<std::pair<std::string, long>> toldStored;
    std::vector<std::string> notRead;
    for (const auto& table : m_unsorted) {
        notRead.insert(notRead.end(), table->notRead().begin(), table->notRead().end());
        dropped.insert(dropped.end(), table->dropped().begin(), table->dropped().end());
        toldStored.insert(toldStored.end(), table->toldStored().begin(), table->toldStored().end());
    }
    dropped.insert(dropped.end(), m_traceDropped.begin(), m_traceDropped.end());
    dropped.insert(dropped.end(), m_dropped.begin(), m_dropped.end());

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
    for (const std::string& told : notRead)
        text += "\n" + told;
    if (!dropped.empty()) {
        text += "\nLeft out (the log names each):";
        for (const auto& [why, count] : dropped)
            text += "\n" + why + ": " + std::to_string(count) + ".";
    }
    if (!toldStored.empty()) {
        text += "\nLoaded as read, though not as meant (the log names each):";
        for (const auto& [why, count] : toldStored)
            text += "\n" + why + ": " + std::to_string(count) + ".";
    }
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
        ~CloseProgress()
        {
            LoaderPrompts::current().closeProgress();
            returnMemory();
        }
    } closeProgress;
    try {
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
    } catch (const std::bad_alloc&) {
        tellMemoryFailure();
        return false;
    }
}

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scratch state of one load: the unsorted tables the sources fill, the
// traced holes, the choice and the merge into the loader's final tables.
// Both loads (database and flat files) drive the same steps; the tables are
// removed with the session.

#include "drillholes/Dev.h"
#include "drillholes/LoaderGeoDatabase.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bindora {

struct OrphanRecords;
struct StrayRecords;

class LoadSession {
public:
    using Table = LoaderGeoDatabase::Table;
    static constexpr int kTables = LoaderGeoDatabase::kTables;

    // Makes the unsorted tables (with the loader's missing value, assay
    // schema and coordinate naming); nothing is written yet.
    explicit LoadSession(LoaderGeoDatabase& loader);
    // Removes the unsorted tables' files.
    ~LoadSession();
    LoadSession(const LoadSession&) = delete;
    LoadSession& operator=(const LoadSession&) = delete;

    WrapperForTable& unsorted(Table table) { return *m_unsorted[table]; }

    // Collars without duplicates sorted by name, their surveys by depth, and
    // the trace of every hole that can be desurveyed; false when the user
    // stopped (told). May run again after the tables changed.
    bool traceHoles();
    long tracedHoles() const { return static_cast<long>(m_traced.size()); }
    long tracedStations() const;

    // The traced holes that append and overwrite allow, in name order; when
    // there is none, the message that says why. Clears both flags when the
    // final tables hold no hole.
    std::vector<std::string> offeredHoles();
    // The offer, then the user's choice (empty: none or cancelled).
    std::vector<std::string> selectHoles();

    // The chosen holes with their intervals from the unsorted tables placed
    // on their traces, merged with what the final tables keep (read only when
    // appending or overwriting), written to a folder of their own that then
    // takes the old tables' place as one. False, with a message naming the
    // file, when a table could not be written, or saying where, when the
    // user stopped it: the final tables are then as they were.
    bool merge(std::vector<std::string> chosen);

    // How many bytes of the chosen holes' interval records a merge keeps in
    // memory; beyond it, it reads them back from their scratch tables.
    static void setKeptBudget(std::size_t bytes) { s_keptBudget = bytes; }

    // An interval table that could not be read: named in the log now and in
    // the summary.
    void tableNotLoaded(Table table, const std::string& why);
    // The summary of the load.
    void finalize();

private:
    struct Traced {
        std::vector<unsigned char> collar;
        std::vector<Dev> stations;
    };
    using Tally = std::vector<std::pair<std::string, long>>;

    // Logs, a hole at a time, the records of the table whose hole has no
    // collar, and counts them in the tally.
    void tellOrphans(const WrapperForTable& table, const OrphanRecords& orphans, Tally& tally);
    // The same for the records of a hole whose name was stored as that of
    // another hole.
    void tellStrays(const WrapperForTable& table, const StrayRecords& strays, Tally& tally);
    bool mergeInto(std::vector<std::string> chosen, const std::filesystem::path& staging,
                   std::array<std::unique_ptr<WrapperForTable>, kTables>& staged, std::string& failure);
    std::filesystem::path mergeFolder() const;
    // 100 km in the loader's unit: no depth or length of a hole goes beyond.
    double depthLimit() const;
    static void countDropped(Tally& tally, const std::string& why, long count = 1);
    // The user's Stop at the step the progress line showed: nothing is
    // loaded, which the log and a message say. False, for the caller.
    bool tellStopped(const std::string& step);

    LoaderGeoDatabase& m_loader;
    std::array<std::unique_ptr<WrapperForTable>, kTables> m_unsorted;
    std::vector<Traced> m_traced;
    std::vector<std::string> m_notLoaded;
    // The names of the holes that have a collar, sorted, as the trace found
    // them; whether the collars were read for some keys (zones) only.
    std::vector<std::string> m_collarNames;
    bool m_collarsFiltered = false;
    // The whole names of the collars kept whose name was cut to fit, by the
    // stored name: a record of the same stored name read with another whole
    // name is of another hole.
    std::map<std::string, std::string, std::less<>> m_cutCollars;
    // What the summary counts as left out, by why: at the trace (which may
    // run again) and at the merge.
    Tally m_traceDropped;
    Tally m_dropped;
    static std::size_t s_keptBudget;
    // The step of the merge at which the user stopped it; empty when not.
    std::string m_stopStep;
};

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
// The load from a Borevault database: options, units, assay captions, then
// collars and surveys, the choice, and the interval tables of the holes
// chosen.
#include "drillholes/LoaderGeoDatabase.h"

#include "drillholes/BorevaultSource.h"
#include "drillholes/LoadSession.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/WrapperCards.h"

#include <new>

namespace bindora {

namespace {
// Caps the zone list offered to the user. The size is tested before the next row is read, so once
// 1000 zones are held the table is not read further.
constexpr std::size_t kMaxZones = 1000;

// Closes the progress window on every way out.
struct ProgressWindow {
    // Early returns close the window before their message box and this destructor closes it again,
    // so closeProgress has to bear a second call.
    ProgressWindow() { LoaderPrompts::current().showProgress(true); }
    ~ProgressWindow() { LoaderPrompts::current().closeProgress(); }
};
} // namespace

// False covers more than imperial units: a table that does not open, has no row or fails in its
// field gives it too. loadFromBorevault compares the answer with m_metric, so such a database is
// handled as an imperial one.
bool LoaderGeoDatabase::dataBaseIsMetric(const std::string& path) const
{
    try {
        const auto properties = openBorevaultTable(path, "DatabaseProperties", {"Unit System"});
        if (properties->inError() || !properties->readLine())
            return false;
        // Only the value 1 means metric; the fallback -999 differs from it and so answers false.
        // The error is tested again because reading the field can itself fail.
        const long units = properties->getLong(-999);
        return !properties->inError() && units == 1;
    } catch (const std::exception&) {
        return false;
    }
}

// Fills zones completely or leaves it empty: a reader error and an exception both end in the one
// message below, and the rows read before the failure are discarded.
bool LoaderGeoDatabase::getBorevaultZones(const std::string& path, std::vector<std::string>& zones) const
{
    zones.clear();
    std::string error;
    try {
        const auto table = openBorevaultTable(path, "Zone", {"Zone"});
        while (!table->inError() && zones.size() < kMaxZones && table->readLine()) {
            std::string zone = table->getString();
            if (!table->inError())
                zones.push_back(std::move(zone));
        }
        if (table->inError())
            error = table->getError();
    } catch (const std::exception& failure) {
        error = failure.what();
    }
    if (error.empty())
        return true;
    zones.clear();
    importMessageBox(error, LoaderPrompts::Icon::Error);
    return false;
}

// Runs in stages, each needing the one before: options and units, assay captions, collars, surveys
// and tracing, the choice of holes, then their interval tables and the merge. True only when the
// merge succeeded.
bool LoaderGeoDatabase::loadFromBorevault(const std::string& path)
{
    if (m_assayNames.empty()) {
        importMessageBox("You must define assay variables before.", LoaderPrompts::Icon::Error);
        return false;
    }
    passToReader("Loading", "Loading data from database.", true);
    m_log.clear();
    m_extent = ExtentBox{};
    m_counters.fill(0);

    std::vector<std::string> zones;
    if (!getBorevaultZones(path, zones))
        return false;
    ImportOptions options{m_useLimits, m_dilution, m_append, m_overwrite, m_altCoordinates, m_importBox, m_increment};
    if (!LoaderPrompts::current().borevaultOptions(options, zones))
        return false;
    const bool metric = dataBaseIsMetric(path);
    if (metric != m_metric) {
        importMessageBox(metric ? "Error, the database use metric units." : "Error, the database use imperial units.",
                         LoaderPrompts::Icon::Error);
        return false;
    }
    // Taken over only now, so that a cancelled dialog or a unit mismatch leaves the loader's
    // settings as they were.
    m_overwrite = options.overwrite;
    m_append = options.append;
    m_altCoordinates = options.altCoordinates;
    m_dilution = options.fillGaps;
    m_useLimits = options.useLimits;
    m_increment = options.interval;
    m_importBox = options.box;

    ProgressWindow progress;
    bool loaded = false;
    try {
        // Lives inside the try block, so its tables are already destroyed when the memory failure
        // is told and when returnMemory runs.
        LoadSession session(*this);
        // The wanted assays against the database's captions.
        WrapperForTable& assays = session.unsorted(Assays);
        std::string error;
        if (!assays.readBorevaultSchema(path, error)) {
            LoaderPrompts::current().closeProgress();
            importMessageBox(error, LoaderPrompts::Icon::Error);
            return false;
        }
        // Captions are copied and repeats told while the extra fields still hold the database's
        // own; a successful matchExtraFields replaces them with the wanted ones.
        const std::vector<std::string> captions = assays.extraFieldNames();
        assays.tellRepeatedCaptions(m_assayNames, path, m_log);
        const std::vector<std::string> unmatched = assays.matchExtraFields(m_assayNames, m_assaySlots, m_assayDefaults);
        if (!unmatched.empty()) {
            LoaderPrompts::current().closeProgress();
            LoaderPrompts::current().noMatchedFields(captions, m_assayNames, unmatched);
            return false;
        }
        // The tables keep at most 30 wanted assays.
        if (assays.extraFields().size() > 30) {
            auto kept = assays.extraFields();
            // Keeps the first 30 in their order: of 34 matched fields the last four are dropped.
            kept.resize(30);
            assays.setDatabaseFields(std::move(kept));
        }

        // Collars and surveys.
        passToReader("Loading", "Loading collars from database.", true);
        session.unsorted(Collars).setKeyFilter(zones);
        // Only a negative result, the user's stop, ends the load here; 0 goes on. The zones serve
        // as the key filter, which must be set before the read.
        bool traced = session.unsorted(Collars).readFromBorevault(path, true, m_log) >= 0;
        if (traced && !session.unsorted(Geochems).readBorevaultSchema(path, error)) {
            importMessageBox(error, LoaderPrompts::Icon::Error);
            traced = false;
        }
        if (traced) {
            passToReader("Loading", "Loading deviations from database.", true);
            // Holes are traced only when the surveys were not stopped.
            traced = session.unsorted(Surveys).readFromBorevault(path, true, m_log) >= 0 && session.traceHoles();
        }
        if (traced) {
            const std::vector<std::string> chosen = session.selectHoles();
            if (!chosen.empty()) {
                // Only the chosen holes' intervals are read.
                static const char* const texts[] = {"Loading Assays.",         "Loading Lithologies.",
                                                    "Loading RQD's.",          "Loading Geochemistries.",
                                                    "Loading Alterations.",    "Loading Mineralizations.",
                                                    "Loading Structures."};
                bool stopped = false;
                // Relies on the tables from Assays to kTables being consecutive and in the order
                // of texts: the table two after Assays takes texts[2], "Loading RQD's."
                for (int t = Assays; t < kTables; ++t) {
                    WrapperForTable& table = session.unsorted(static_cast<Table>(t));
                    // The loop goes on after a stop so that each remaining table is reported as
                    // not loaded.
                    if (stopped) {
                        session.tableNotLoaded(static_cast<Table>(t), "the load of an earlier table was stopped");
                        continue;
                    }
                    if (passToReader("Loading", texts[t - Assays], true)) {
                        stopped = true;
                        session.tableNotLoaded(static_cast<Table>(t), "stopped by the user");
                        continue;
                    }
                    // The keys are now hole names, no longer zones.
                    table.setKeyFilter(chosen);
                    const int read = table.readFromBorevault(path, true, m_log);
                    if (read < 0) {
                        stopped = true;
                        session.tableNotLoaded(static_cast<Table>(t), "stopped by the user");
                    } else if (table.inError()) {
                        // An error costs this table only; the next one is still read.
                        session.tableNotLoaded(static_cast<Table>(t), table.errorText());
                    }
                }
                // Reached after a stop as well, so the tables read until then are still merged.
                loaded = session.merge(chosen);
                if (loaded)
                    session.finalize();
            } else {
                // With no hole chosen the session is finalized without a merge, and loaded stays
                // false.
                session.finalize();
            }
        }
    } catch (const std::bad_alloc&) {
        LoaderPrompts::current().closeProgress();
        tellMemoryFailure();
        loaded = false;
    }
    LoaderPrompts::current().closeProgress();
    returnMemory();
    // Shown for a stopped or failed load too, not just a successful one.
    if (!m_log.empty())
        LoaderPrompts::current().finalLog(m_log);
    return loaded;
}

} // namespace bindora

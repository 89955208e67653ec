// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/FlatFileLoad.h"

#include "drillholes/LoadSession.h"
#include "drillholes/WrapperCards.h"

#include <exception>
#include <new>

namespace bindora {

namespace {
// Indexed by Table, as kTexts is, so an entry must stand at its enum value:
// loadedText(Table::Assays, 12) picks the third word and gives "12 assays loaded."
const char* const kWords[LoaderGeoDatabase::kTables] = {"collars",     "deviations",  "assays",
                                                        "lithologies", "rqds",        "geochimies",
                                                        "alterations", "mineralizations", "structures"};
const char* const kTexts[LoaderGeoDatabase::kTables] = {
    "Loading collars from flat file.",         "Loading deviations from flat file.",
    "Loading assays from flat file.",          "Loading lithologies from flat file.",
    "Loading rqds from flat file.",            "Loading geochemistries from flat file.",
    "Loading alterations from flat file.",     "Loading mineralizations from flat file.",
    "Loading structures from flat file."};
} // namespace

// The options start as a copy of the loader's settings. Changing them leaves the loader alone
// until accept() hands them over, and the fifth one starts false whatever the loader holds.
FlatFileLoad::FlatFileLoad(LoaderGeoDatabase& loader, LoadSession& session)
    : options{loader.m_useLimits, loader.m_dilution, loader.m_append, loader.m_overwrite, false, loader.m_importBox,
              loader.m_increment},
      m_loader(loader), m_session(session)
{
}

std::string FlatFileLoad::loadedText(Table table, long count)
{
    return std::to_string(count) + " " + kWords[table] + " loaded.";
}

// Gives the number of rows stored by one read. A stopped read counts the rows that came before the
// stop, and a negative answer without a stop becomes 0, so callers can add or print the result
// directly.
long FlatFileLoad::readTable(Table table)
{
    // A Stop asked as the import begins stops its read at its first row.
    m_loader.keepStop(m_loader.passToReader("Loading", kTexts[table], true));
    // The destructor runs on the early return and on exceptions too, so a Stop kept for this read
    // cannot end the next one.
    struct ForgetStop {
        LoaderGeoDatabase& loader;
        ~ForgetStop() { loader.keepStop(false); }
    } forgetStop{m_loader};
    WrapperForTable& wrapper = m_session.unsorted(table);
    try {
        // A new collar load replaces the one before, once its file is open:
        // a file that cannot be read, or a cancelled dialog, keeps it.
        const bool replaces = table == Table::Collars;
        // Both switches are cleared before the read because they belong to the wrapper and would
        // otherwise keep an earlier value. The casts rely on the session holding these wrapper
        // types in these two slots.
        if (table == Table::Collars)
            static_cast<WrapperDrillHole&>(wrapper).useAltCoordinates(false);
        else if (table == Table::Surveys)
            static_cast<WrapperSurveyCard&>(wrapper).useAltAzimuth(false);
        const int read = wrapper.readFromFlatFile(replaces, m_loader.m_log);
        // A Cancel or a Stop answers -1, yet the rows stored before it stay.
        if (const auto& stop = wrapper.stopped())
            return stop->stored;
        return read > 0 ? read : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

long FlatFileLoad::importTable(Table table)
{
    LoaderPrompts& prompts = LoaderPrompts::current();
    prompts.showProgress(true);
    // Compared after the read: an unchanged number means that no read began, so the rows from the
    // earlier import are still there.
    const long readsBefore = m_session.unsorted(table).readsBegun();
    long read = 0;
    try {
        read = readTable(table);
    } catch (const std::bad_alloc&) {
        prompts.showProgress(false);
        LoaderGeoDatabase::tellMemoryFailure();
    }
    prompts.showProgress(false);
    // Collars not replaced keep their count, and say so.
    std::string kept;
    // With 120 collars loaded and the dialog then cancelled, the message reads "0 collars loaded.
    // The 120 collars loaded before are kept." and the count stays 120, which accept() needs to go
    // on.
    if (table == Table::Collars && m_session.unsorted(table).readsBegun() == readsBefore && m_counts[table] > 0)
        kept = " The " + std::to_string(m_counts[table]) + " collars loaded before are kept.";
    else
        m_counts[table] = read;
    // An import that stopped part way says where, and what it kept.
    const std::string stop = m_session.unsorted(table).stopText();
    importMessageBox(loadedText(table, read) + (stop.empty() ? "" : " " + stop) + kept,
                     LoaderPrompts::Icon::Information);
    return read;
}

// Runs trace, choice, merge and finalize in that order. False means that no collars were loaded or
// no hole was chosen; true only means that the work was attempted, and m_loaded tells whether the
// merge succeeded.
bool FlatFileLoad::accept()
{
    if (m_counts[Table::Collars] == 0) {
        importMessageBox("You must load collars to import drill holle.", LoaderPrompts::Icon::Error);
        return false;
    }
    // The loader receives the edited options before tracing, choosing and merging start, so these
    // steps run with the settings accepted here.
    m_loader.appendToFile(options.append);
    m_loader.overwriteInFile(options.overwrite);
    m_loader.useAltCoordinate(false);
    m_loader.useDilutionForAssays(options.fillGaps);
    m_loader.setAssaysIncrement(options.interval);
    m_loader.setModelImportLimits(options.box, options.useLimits);

    LoaderPrompts& prompts = LoaderPrompts::current();
    prompts.showProgress(true);
    try {
        std::vector<std::string> chosen;
        if (m_session.traceHoles()) {
            m_counts[Table::Surveys] = m_session.tracedStations();
            chosen = m_session.selectHoles();
        }
        // From here the count means chosen holes, not rows read, and it is taken before the list
        // is moved into merge(). An empty choice leaves it at 0, so another accept() stops at the
        // first test until collars are imported again.
        m_counts[Table::Collars] = static_cast<long>(chosen.size());
        if (chosen.empty()) {
            m_counts[Table::Surveys] = 0;
            prompts.showProgress(false);
            return false;
        }
        m_loaded = m_session.merge(std::move(chosen));
        if (m_loaded)
            m_session.finalize();
    } catch (const std::bad_alloc&) {
        // The dialog closes: what was read is too large to go on with.
        m_loaded = false;
        prompts.showProgress(false);
        LoaderGeoDatabase::tellMemoryFailure();
    }
    prompts.showProgress(false);
    return true;
}

bool LoaderGeoDatabase::loadFromFlatFiles()
{
    if (m_assayNames.empty()) {
        importMessageBox("You must define assay variables before.", LoaderPrompts::Icon::Error);
        return false;
    }
    passToReader("Loading", "Loading data from flatfile.", true);
    m_log.clear();
    LoaderPrompts& prompts = LoaderPrompts::current();
    prompts.showProgress(false);
    m_extent = ExtentBox{};
    m_counters.fill(0);
    bool loaded = false;
    try {
        // The load refers to the session, so it is declared after it and destroyed first. Both are
        // gone when this block ends, before returnMemory() runs.
        LoadSession session(*this);
        FlatFileLoad load(*this, session);
        prompts.importFlatFiles(load);
        loaded = load.loaded();
    } catch (const std::bad_alloc&) {
        tellMemoryFailure();
    }
    prompts.closeProgress();
    returnMemory();
    // The log is shown whether or not the load succeeded, since it may explain why nothing was
    // loaded.
    if (!m_log.empty())
        prompts.finalLog(m_log);
    return loaded;
}

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the flat-file import dialog does: each button reads one table from a
// file the user picks in Tabulix's import dialog into the load's scratch
// tables, and OK runs the rest of the load. The dialog is a face over it, so
// tests drive it without one.

#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/LoaderPrompts.h"

#include <array>

namespace bindora {

class LoadSession;

class FlatFileLoad {
public:
    using Table = LoaderGeoDatabase::Table;

    FlatFileLoad(LoaderGeoDatabase& loader, LoadSession& session);

    // Seeded from the loader; the dialog edits them, OK passes them back.
    ImportOptions options;

    // One import button: the table read (collars replace the earlier ones,
    // the other tables add to theirs) with the progress window shown, its
    // count kept and reported ("12 collars loaded."). The count read.
    long importTable(Table table);
    // The count of the last import of each table; after OK the deviations
    // are the stations traced and the collars the holes chosen.
    long count(Table table) const { return m_counts[table]; }

    // OK: needs collars, then traces, the choice and the merge. True when
    // the dialog may close; false keeps it open (no collars, none chosen).
    bool accept();
    // Whether an OK merged the holes chosen into the final tables.
    bool loaded() const { return m_loaded; }

    // The message after an import, as the dialog shows it.
    static std::string loadedText(Table table, long count);

private:
    long readTable(Table table);

    LoaderGeoDatabase& m_loader;
    LoadSession& m_session;
    std::array<long, LoaderGeoDatabase::kTables> m_counts{};
    bool m_loaded = false;
};

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
// Chosen holes of the final tables shown in the column viewer or written to
// a flat file.
#include "drillholes/HoleTableView.h"

#include "drillholes/DrillHoleRecords.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/LoaderPrompts.h"
#include "drillholes/RecordBytes.h"

#include "columnview/GeoFlatEditor.h"

#include <unordered_map>

namespace bindora {

namespace {
// The collar field holding the first record of each table kind.
constexpr std::size_t kFirst[] = {records::hole::firstSurvey,    records::hole::firstAssay,
                                  records::hole::firstLithology, records::hole::firstRqd,
                                  records::hole::firstGeochem,   records::hole::firstAlteration,
                                  records::hole::firstMineralization, records::hole::firstStructure};
} // namespace

// Passes the choice on with the mode fixed when the view was made, so the same call either fills
// the viewer or writes the file.
void HoleTableView::show(const std::vector<std::string>& selected, Kind kind)
{
    m_loader.viewExportHoleData(selected, kind, m_exporting);
}

// Names come in file order. A collar file that cannot be opened gives an empty list, which
// userViewExportHoles() reports in the same way as a table without holes.
std::vector<std::string> LoaderGeoDatabase::holeNames() const
{
    std::vector<std::string> names;
    WrapperForTable& collars = *m_final[Collars];
    if (!collars.openRecordFile(true))
        return names;
    while (collars.readNext())
        names.push_back(collars.holeName());
    collars.closeRecordFile();
    return names;
}

void LoaderGeoDatabase::userViewHoles() { userViewExportHoles(false); }

void LoaderGeoDatabase::userExportHoles() { userViewExportHoles(true); }

// Both user commands meet here and differ by the flag alone. The view takes over the list of names
// and later calls back into viewExportHoleData() with the chosen ones.
void LoaderGeoDatabase::userViewExportHoles(bool exporting)
{
    std::vector<std::string> names = holeNames();
    if (names.empty()) {
        importMessageBox(exporting ? "No hole to export." : "No hole to display.", LoaderPrompts::Icon::Information);
        return;
    }
    HoleTableView view(*this, std::move(names), exporting);
    LoaderPrompts::current().viewHoles(view);
}

// Works in two passes: it first matches the chosen names to collars that have records of the kind,
// then walks those holes into the viewer or the export. Nothing is opened for output until at
// least one hole has matched.
void LoaderGeoDatabase::viewExportHoleData(const std::vector<std::string>& names, int kind, bool exporting)
{
    if (names.empty()) {
        importMessageBox("No hole specified.", LoaderPrompts::Icon::Information);
        return;
    }
    // Must come before the lookup below, since kind indexes both m_final and kFirst.
    if (kind < 0 || kind > HoleTableView::Collars)
        return;
    const bool collarTable = kind == HoleTableView::Collars;
    // Kinds other than collars sit one place lower than their table, because the collar table
    // comes first: kind 0 is table 1, whose first record is found through firstSurvey.
    WrapperForTable& table = *m_final[collarTable ? Collars : kind + 1];

    // The collars by upper-case name, the first of a name kept.
    std::unordered_map<std::string, std::vector<unsigned char>> collars;
    {
        // This may be the same wrapper as table when collars are shown, so its file is closed
        // again before the output starts. The records are copied, as they are used after that.
        WrapperForTable& holes = *m_final[Collars];
        if (holes.openRecordFile(true)) {
            while (const unsigned char* record = holes.readNext())
                collars.emplace(upperCase(holes.holeName()), std::vector<unsigned char>(record, record + holes.recordSize()));
            holes.closeRecordFile();
        }
    }

    // The chosen holes that have records of the kind, with their first one.
    std::vector<std::pair<std::string, const std::vector<unsigned char>*>> found;
    // The order and spelling of the chosen names are kept for the output, while the match ignores
    // case. A first-record field of 0 means that the hole has no records of this kind. The
    // pointers stay valid because the map is not changed any more.
    for (const std::string& name : names) {
        const auto collar = collars.find(upperCase(name));
        if (collar != collars.end() && (collarTable || getInt32(collar->second.data(), kFirst[kind]) != 0))
            found.emplace_back(name, &collar->second);
    }
    if (found.empty()) {
        // Nothing is asked and no empty file is written.
        importMessageBox("No data for this hole(s) in \"" + table.displayName() + "\".",
                         LoaderPrompts::Icon::Information);
        return;
    }

    // Stays null when exporting; the branches that dereference it run only when viewing.
    std::unique_ptr<GeoFlatEditor> viewer;
    if (exporting) {
        if (!table.prepareExport())
            return;
    } else {
        viewer = table.makeViewer();
    }
    if (!collarTable)
        table.openRecordFile(true);
    for (const auto& [name, collar] : found) {
        if (collarTable) {
            // The collar bytes are already in memory, so they are put into the table's current
            // record and go out from there without reading the file again.
            std::copy(collar->begin(), collar->end(), table.currentRecord());
            if (exporting)
                table.writeCurrentToExport(name);
            else
                table.writeRecord(name, *viewer);
            continue;
        }
        // The collar gives only the index of the first record; the table follows the rest of the
        // hole's chain from there.
        const long first = getInt32(collar->data(), kFirst[kind]);
        if (exporting)
            table.writeHoleChainToExport(name, first);
        else
            table.writeHoleChain(name, *viewer, first);
    }
    table.closeRecordFile();
    if (exporting)
        table.closeExport();
    else
        LoaderPrompts::current().showTable(*viewer, 5);
}

} // namespace bindora

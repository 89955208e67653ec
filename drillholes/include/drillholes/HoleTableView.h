// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the "Holes to display" and "Holes to export" dialog does: each table
// button shows or writes the chosen holes' records of one table.

#include <string>
#include <vector>

namespace bindora {

class LoaderGeoDatabase;

class HoleTableView {
public:
    // The table buttons' kinds, in the loader's numbering.
    enum Kind { Deviations, Assays, Lithologies, Rqds, Geochems, Alterations, Mineralizations, Structures, Collars };

    HoleTableView(LoaderGeoDatabase& loader, std::vector<std::string> names, bool exporting)
        : m_loader(loader), m_names(std::move(names)), m_exporting(exporting)
    {
    }

    // The final collars' names in file order.
    const std::vector<std::string>& names() const { return m_names; }
    bool exporting() const { return m_exporting; }
    // A table button with the holes selected, in the list's order.
    void show(const std::vector<std::string>& selected, Kind kind);

private:
    LoaderGeoDatabase& m_loader;
    std::vector<std::string> m_names;
    bool m_exporting;
};

} // namespace bindora

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tabulix's import dialogs answered with delimited files of a scratch folder:
// the next file named, read in column order, or by the titles of its first
// line with some columns left unmapped.

#include "drillholes/FlatFileLoad.h"

#include "ScriptedDialogs.h"
#include "TableFixtures.h"

#include <fstream>
#include <set>
#include <string>

namespace bindora_test {

class CsvFiles {
public:
    CsvFiles()
    {
        dialogs.open = [this](FileOpenChoice& choice) {
            if (next.empty())
                return false;
            choice.chosenPath = (folder.path() / next).string();
            choice.typeIndex = 2;
            return true;
        };
        dialogs.csv = [this](DialogImportCsv& d) {
            d.setHeader(byTitles);
            d.setReadMethod(byTitles ? 1 : 0);
            // Every column by its own name, but those left unmapped.
            for (int i = 0; byTitles && i < static_cast<int>(d.names().size()); ++i) {
                d.selectField(i);
                const std::string& name = d.names()[static_cast<std::size_t>(i)];
                d.chooseTitle(unmapped.count(name) ? "Not used" : name);
            }
            return true;
        };
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder.path() / name) << text; }
    long import(bindora::FlatFileLoad& load, bindora::LoaderGeoDatabase::Table table, const std::string& name)
    {
        next = name;
        return load.importTable(table);
    }
    ScratchFolder folder;
    tabulix_test::ScriptedDialogs dialogs;
    std::string next;
    // Files with a title line read by name, and the columns left out.
    bool byTitles = false;
    std::set<std::string> unmapped;
};

} // namespace bindora_test

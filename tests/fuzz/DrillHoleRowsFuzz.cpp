// SPDX-License-Identifier: GPL-3.0-or-later
// The drill-hole loader's rows from flat files: the input holds the
// collars, deviations, assays and lithologies as delimited files, parted by
// NUL bytes. They are imported as the user would import them, the holes
// desurveyed and their intervals placed.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderGeoDatabase.h"

#include "ScriptedDialogs.h"
#include "TableFixtures.h"

using Table = bindora::LoaderGeoDatabase::Table;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    const std::vector<std::string> tables = fuzz::parts(fuzz::text(data, size), std::string(1, '\0'), 4);
    const std::string names[] = {"collars.csv", "surveys.csv", "assays.csv", "lithology.csv"};
    const Table kinds[] = {Table::Collars, Table::Surveys, Table::Assays, Table::Lithologies};
    for (std::size_t t = 0; t < 4; ++t)
        fuzz::file(names[t], tables[t]);

    std::string next;
    tabulix_test::ScriptedDialogs dialogs;
    dialogs.open = [&](FileOpenChoice& choice) {
        if (next.empty())
            return false;
        choice.chosenPath = (fuzz::scratch() / next).string();
        choice.typeIndex = 2;
        return true;
    };
    dialogs.csv = [](DialogImportCsv& d) {
        d.setHeader(false);
        d.setReadMethod(0);
        return true;
    };
    bindora_test::ScriptedPrompts prompts;
    bindora::LoaderGeoDatabase loader;
    bindora_test::withSchema(loader);
    prompts.flatFiles = [&](bindora::FlatFileLoad& load) {
        for (std::size_t t = 0; t < 4; ++t) {
            next = names[t];
            load.importTable(kinds[t]);
        }
        load.accept();
    };
    loader.loadFromFlatFiles();
    (void)loader.getNbHoles();
    return 0;
}

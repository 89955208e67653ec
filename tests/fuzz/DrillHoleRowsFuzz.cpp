// SPDX-License-Identifier: GPL-3.0-or-later
// The drill-hole loader's rows from flat files: the input holds the
// collars, deviations, assays, lithologies, RQDs, geochemistries,
// alterations, mineralizations and structures as delimited files, parted by
// NUL bytes (the tables left out are empty). They are imported as the user
// would import them, the holes desurveyed and their intervals placed.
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
    constexpr std::size_t kTables = bindora::LoaderGeoDatabase::kTables;
    const std::vector<std::string> tables = fuzz::parts(fuzz::text(data, size), std::string(1, '\0'), kTables);
    const std::string names[kTables] = {"collars.csv", "surveys.csv",    "assays.csv",  "lithology.csv", "rqd.csv",
                                        "geochem.csv", "alteration.csv", "mineral.csv", "structure.csv"};
    for (std::size_t t = 0; t < kTables; ++t)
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
        for (std::size_t t = 0; t < kTables; ++t) {
            next = names[t];
            load.importTable(static_cast<Table>(t));
        }
        load.accept();
    };
    loader.loadFromFlatFiles();
    (void)loader.getNbHoles();
    return 0;
}

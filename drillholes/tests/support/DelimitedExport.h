// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tabulix's export dialogs answered as a user exporting to a delimited file.

#include "ScriptedDialogs.h"

#include <string>

namespace bindora_test {

// The file dialog gives the delimited type and path; the columns are kept.
inline void exportTo(tabulix_test::ScriptedDialogs& dialogs, const std::string& path)
{
    dialogs.save = [path](CFileExportDialog& d) {
        d.OnTypeChange(1, "");
        d.chosenPath = path;
        return true;
    };
    dialogs.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
}

} // namespace bindora_test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedDialogs.h"

namespace tabulix_test {

// The import dialogs answered for a delimited file read in column order,
// without a title line, with the delimiter set here.
struct DelimitedRowsDialogs : ScriptedDialogs {
    char delimiter = ';';

    DelimitedRowsDialogs()
    {
        csv = [this](DialogImportCsv& d) {
            d.setDelimiterText(DialogImportCsv::delimiterToText(delimiter));
            d.setHeader(false);
            d.setReadMethod(0);
            return true;
        };
    }
};

} // namespace tabulix_test

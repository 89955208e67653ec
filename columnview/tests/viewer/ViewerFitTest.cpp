// SPDX-License-Identifier: GPL-3.0-or-later
// The column viewer fits the smallest screen and tabs in reading order.
#include "viewer/CColumnViewerDlg.h"

#include "DialogLayoutChecks.h"
#include "columnview/GeoFlatEditor.h"

#include <gtest/gtest.h>

#include <string>

// Fills the viewer with 500 rows of one text and three float columns and hands it, not yet shown,
// to the shared layout checks. These return a list of failures: an empty list passes, otherwise
// the joined texts are printed. The table is declared first so that it outlives the dialog.
TEST(ViewerFitTest, TheViewerFitsTheSmallestScreenAndTabsInReadingOrder)
{
    static const std::string names[] = {"HOLE", "FROM", "TO", "AU"};
    static const long types[] = {1, 3, 3, 3};
    GeoFlatEditor data("Assays", names, types, 4);
    data.openForWriting();
    for (int r = 0; r < 500; ++r) {
        data.putString(("DH" + std::to_string(r)).c_str());
        data.putDouble(r);
        data.putDouble(r + 1.0);
        data.putDouble(0.25 * r);
        data.writeLine();
    }
    CColumnViewerDlg dialog(true);
    dialog.setTable(&data);
    const QStringList failures = dialog_checks::layoutFailures(dialog, QStringLiteral("Column Viewer"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}

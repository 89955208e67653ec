// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CBinVisDialog.h"
#include "project/CColorTable.h"

#include "SettingsVersionGuard.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace {

// Drives the bin visibility dialog through its members and handlers, without running it modally.
// The flags go in first, OnInitDialog splits the 26 entries between a visible and a hidden list,
// and the handlers then move entries across. Flags 0 to 24 belong to the entries Bin#01 to Bin#25
// and flag 25 to the unbinned blocks. Accepting yields the visible entries as text, which
// VisibilityFromEntries turns back into flags. The list helper keeps row order, so comparing its
// result checks the order too.
std::vector<std::string> texts(const QListWidget* list)
{
    std::vector<std::string> out;
    for (int r = 0; r < list->count(); ++r)
        out.push_back(list->item(r)->text().toStdString());
    return out;
}

} // namespace

TEST(CBinVisDialogTest, listsAllTwentySixEntriesSplitByTheFlags)
{
    SettingsVersionGuard guard(1095);
    // The dialog lists the bins of the table chosen in the settings, so this has to match the
    // table index filled below.
    theProjectSettings().m_nColourTable = 2;
    CColorTable table;
    table.Bin(2, 0).SetVariableName("Cu");
    table.Bin(2, 0).m_dLow = 0.5;
    table.Bin(2, 0).m_dHigh = 1.25;

    CBinVisDialog dlg;
    dlg.m_pTable = &table;
    dlg.m_strTableName = "Copper";
    dlg.m_abVisible.fill(1);
    dlg.m_abVisible[1] = 0;
    dlg.m_abVisible[25] = 0;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Visibility Settings for Colour Table Copper"));
    EXPECT_EQ(dlg.visibleList()->count() + dlg.hiddenList()->count(), 26);
    EXPECT_EQ(texts(dlg.visibleList()).front(), "Bin#01: 0.500 <= Cu < 1.250");
    // Labels count from 1, so flag 1 is Bin#02; it was never filled in and shows an empty name
    // with zero limits.
    EXPECT_EQ(texts(dlg.hiddenList()),
              (std::vector<std::string>{"Bin#02: 0.000 <=  < 0.000", "Unbinned Blocks and Composites"}));
}

TEST(CBinVisDialogTest, movesKeepBinOrderAndSelectTheFollowingEntry)
{
    CBinVisDialog dlg;
    dlg.m_abVisible.fill(1);
    dlg.OnInitDialog();
    QListWidget* shown = dlg.visibleList();
    QListWidget* hidden = dlg.hiddenList();

    shown->clearSelection();
    dlg.OnHide(); // nothing selected: nothing moves
    EXPECT_EQ(shown->count(), 26);

    // Row 3 holds Bin#04. Once it leaves, Bin#05 moves up into row 3 and becomes the current
    // entry.
    shown->setCurrentRow(3);
    dlg.OnHide();
    EXPECT_EQ(shown->count(), 25);
    EXPECT_EQ(hidden->item(0)->text().left(6), QStringLiteral("Bin#04"));
    EXPECT_EQ(shown->currentItem()->text().left(6), QStringLiteral("Bin#05"));

    shown->setCurrentRow(0);
    dlg.OnHide();
    EXPECT_EQ(texts(hidden).size(), 2u);
    EXPECT_EQ(hidden->item(0)->text().left(6), QStringLiteral("Bin#01")); // sorted
    // Bin#04 is the last hidden row. It returns between Bin#03 and Bin#05, at row 2 because Bin#01
    // is still hidden.
    hidden->setCurrentRow(1);
    dlg.OnShow();
    EXPECT_EQ(shown->item(2)->text().left(6), QStringLiteral("Bin#04")); // back in bin order
    EXPECT_EQ(hidden->currentRow(), -1); // nothing left at the old position

    dlg.OnHideAll();
    EXPECT_EQ(shown->count(), 0);
    EXPECT_EQ(hidden->count(), 26);
    EXPECT_EQ(hidden->item(25)->text(), QStringLiteral("Unbinned Blocks and Composites"));
    dlg.OnShowAll();
    EXPECT_EQ(shown->count(), 26);
}

TEST(CBinVisDialogTest, okReturnsTheVisibleEntriesThatCallersTurnIntoFlags)
{
    // The other flags start clear, so exactly these three entries come back.
    CBinVisDialog dlg;
    dlg.m_abVisible[0] = 1;
    dlg.m_abVisible[11] = 1;
    dlg.m_abVisible[25] = 1;
    dlg.OnInitDialog();
    dlg.accept();
    ASSERT_EQ(dlg.m_aVisibleBins.size(), 3u);
    EXPECT_EQ(dlg.m_aVisibleBins[2], "Unbinned Blocks and Composites");
    EXPECT_EQ(CBinVisDialog::VisibilityFromEntries(dlg.m_aVisibleBins), dlg.m_abVisible);

    CBinVisDialog cancelled;
    cancelled.m_aVisibleBins = {"kept"};
    // The list is filled beforehand to show that neither opening nor rejecting the dialog touches
    // it.
    cancelled.OnInitDialog();
    cancelled.reject();
    EXPECT_EQ(cancelled.m_aVisibleBins, std::vector<std::string>{"kept"});

    // Bin#25 sets flag 24. The two malformed numbers set neither flag 0 nor flag 1, and flag 25 is
    // set although no entry carries the unbinned text.
    const auto flags = CBinVisDialog::VisibilityFromEntries({"Bin#00: x", "Bin#2x", "Bin#25: y"});
    EXPECT_EQ(flags[25], 1);
    EXPECT_EQ(flags[24], 1);
    EXPECT_EQ(flags[0] + flags[1], 0);
}

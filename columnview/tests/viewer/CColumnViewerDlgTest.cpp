// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/CColumnViewerDlg.h"

#include "columnview/GeoFlatEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

std::unique_ptr<GeoFlatEditor> table(int rows)
{
    static const std::string names[] = {"FROM", "AU"};
    static const long types[] = {2, 3};
    auto made = std::make_unique<GeoFlatEditor>("Drill holes", names, types, 2);
    made->openForWriting();
    for (int r = 0; r < rows; ++r) {
        made->putLong(7 * (r + 1));
        made->putDouble(12.5 * (r + 1));
        made->writeLine();
    }
    return made;
}

bool italicFont(QWidget*, QFont& font)
{
    font.setPointSize(font.pointSize() + 1);
    return true;
}

} // namespace

TEST(CColumnViewerDlg, ShowsTheTableReadOnlyWithNamesAndRowNumbers)
{
    auto data = table(3);
    std::int32_t decimals = 4;
    CTableCellFloat::Decimals(decimals, true);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    CTableGrid* grid = dialog.grid();
    EXPECT_EQ("Drill holes", dialog.windowTitle().toStdString());
    ASSERT_EQ(3, grid->GetColumnCount());
    ASSERT_EQ(4, grid->GetRowCount());
    EXPECT_EQ("", grid->GetCellText(0, 0).toStdString());
    EXPECT_EQ("FROM", grid->GetCellText(0, 1).toStdString());
    EXPECT_EQ("AU", grid->GetCellText(0, 2).toStdString());
    EXPECT_EQ("3", grid->GetCellText(3, 0).toStdString());
    EXPECT_EQ("              7", grid->GetCellText(1, 1).toStdString());
    EXPECT_EQ("        12.5000", grid->GetCellText(1, 2).toStdString());
    EXPECT_STREQ("CTableCellNumeric", grid->CellAt(1, 1)->GetRuntimeClass()->name);
    for (int r = 1; r < 4; ++r)
        for (int c = 1; c < 3; ++c)
            EXPECT_FALSE(grid->CanEditCell(r, c)) << r << c;
    EXPECT_EQ(RGB(255, 255, 224), grid->GetDefaultCell(false, false)->GetBackColor());
}

TEST(CColumnViewerDlg, CommandStatesOfTheViewOnlyWindow)
{
    auto data = table(3);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    dialog.updateCommandStates();
    for (int command : {CColumnViewerDlg::kCut, CColumnViewerDlg::kPaste, CColumnViewerDlg::kInsertRowAtCursor,
                        CColumnViewerDlg::kInsertRowAtEnd, CColumnViewerDlg::kDeleteRow, CColumnViewerDlg::kCopy})
        EXPECT_FALSE(dialog.action(command)->isEnabled()) << command;
    EXPECT_TRUE(dialog.action(CColumnViewerDlg::kHorizontalLines)->isChecked());
    EXPECT_TRUE(dialog.action(CColumnViewerDlg::kVerticalLines)->isChecked());
    EXPECT_FALSE(dialog.action(CColumnViewerDlg::kSortOnHeaderClick)->isChecked());
    EXPECT_FALSE(dialog.grid()->GetSortOnHeadingClick());
    dialog.action(CColumnViewerDlg::kSelectAll)->trigger();
    EXPECT_TRUE(dialog.action(CColumnViewerDlg::kCopy)->isEnabled());
    dialog.action(CColumnViewerDlg::kCopy)->trigger();
    EXPECT_EQ("              7\t        12.5000\r\n             14\t        25.0000\r\n             21\t        37.5000",
              QGuiApplication::clipboard()->text().toStdString());
    dialog.action(CColumnViewerDlg::kHorizontalLines)->trigger();
    EXPECT_EQ(2, dialog.grid()->GetGridLineMode());
}

TEST(CColumnViewerDlg, EnterAndEscapeNeverCloseIt)
{
    auto data = table(2);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QDialog::Rejected, dialog.result());
}

TEST(CColumnViewerDlg, EachFontChangeFlipsTheItalicHeadings)
{
    auto data = table(2);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    ASSERT_TRUE(dialog.italicHeaders());
    EXPECT_TRUE(dialog.grid()->GetDefaultCell(true, false)->GetFont()->font.italic());
    auto* previous = CColumnViewerDlg::chooseFont;
    CColumnViewerDlg::chooseFont = italicFont;
    dialog.changeFont();
    EXPECT_FALSE(dialog.italicHeaders());
    dialog.changeFont();
    EXPECT_TRUE(dialog.italicHeaders());
    EXPECT_TRUE(dialog.grid()->GetDefaultCell(true, true)->GetFont()->font.italic());
    CColumnViewerDlg::chooseFont = previous;
}

TEST(CColumnViewerDlg, ManyRowsAreShownAndCloseWithOk)
{
    auto data = table(100001);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    EXPECT_EQ(100002, dialog.grid()->GetRowCount());
    EXPECT_EQ("100001", dialog.grid()->GetCellText(100001, 0).toStdString());
    dialog.accept();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

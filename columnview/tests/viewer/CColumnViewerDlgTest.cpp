// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/CColumnViewerDlg.h"

#include "columnview/GeoFlatEditor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

// Drives CColumnViewerDlg in view-only mode over GeoFlatEditor tables and checks what the window
// shows, which commands it enables and how it reacts to keys, resizing, drops, sorting and font
// changes. A test builds its table, passes it by pointer to setTable and then calls show, because
// the dialog fills its grid in the show event. The table is declared before the dialog so that it
// outlives it, as the grid's texts are read from it on demand. Grid row 0 holds the column names
// and grid column 0 the row numbers, so table cell (r, c) is found at grid cell (r + 1, c + 1).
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

// Takes the place of the font dialog: it returns true, as if a font had been accepted, with the
// size one point larger. It leaves the slant alone, since the dialog flips the headings' italics
// itself.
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
    // Decimals is a static of the float cell class, so it is set here to make the texts below
    // predictable: 12.5 shows as 12.5000.
    CTableCellFloat::Decimals(decimals, true);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    CTableGrid* grid = dialog.grid();
    EXPECT_EQ("Drill holes", dialog.windowTitle().toStdString());
    ASSERT_EQ(3, grid->GetColumnCount());
    // Three table rows and the heading row.
    ASSERT_EQ(4, grid->GetRowCount());
    EXPECT_EQ("", grid->GetCellText(0, 0).toStdString());
    EXPECT_EQ("FROM", grid->GetCellText(0, 1).toStdString());
    EXPECT_EQ("AU", grid->GetCellText(0, 2).toStdString());
    EXPECT_EQ("3", grid->GetCellText(3, 0).toStdString());
    // Numbers are padded on the left to 15 characters, so 7 and 12.5000 end at the same place.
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
    // Copy becomes enabled without another call because the Select All handler refreshes the
    // command states itself.
    dialog.action(CColumnViewerDlg::kSelectAll)->trigger();
    EXPECT_TRUE(dialog.action(CColumnViewerDlg::kCopy)->isEnabled());
    dialog.action(CColumnViewerDlg::kCopy)->trigger();
    // The copied text leaves out headings and row numbers, keeps the padding, puts a tab between
    // cells and CR LF between rows, and has no line end after the last row.
    EXPECT_EQ("              7\t        12.5000\r\n             14\t        25.0000\r\n             21\t        37.5000",
              QGuiApplication::clipboard()->text().toStdString());
    dialog.action(CColumnViewerDlg::kHorizontalLines)->trigger();
    // Horizontal lines are bit 1 and vertical lines bit 2; both start on, so switching the
    // horizontal ones off leaves 3 - 1 = 2.
    EXPECT_EQ(2, dialog.grid()->GetGridLineMode());
}

TEST(CColumnViewerDlg, EnterAndEscapeNeverCloseIt)
{
    auto data = table(2);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    // The keys are sent to the dialog itself, so its own key handling is what is tested. Rejected
    // is also the result a dialog starts with, which is why visibility is checked too.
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
    // chooseFont is a static shared by all viewers, so the previous function is kept and put back
    // at the end.
    auto* previous = CColumnViewerDlg::chooseFont;
    CColumnViewerDlg::chooseFont = italicFont;
    // The headings are italic once the window is shown; each accepted font flips that, so two
    // changes bring the italics back.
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
    // The heading row is counted too, so the last table row, 100000 counted from 0, is grid row
    // 100001.
    EXPECT_EQ(100002, dialog.grid()->GetRowCount());
    EXPECT_EQ("100001", dialog.grid()->GetCellText(100001, 0).toStdString());
    dialog.accept();
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

// Shrunk to a client 100 pixels high or 1 wide the window moves nothing;
// otherwise the grid follows the bottom-right corner and OK the right edge.
TEST(CColumnViewerDlg, ResizingMovesTheGridAndButtonsByItsRules)
{
    auto data = table(3);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.resize(600, 360);
    dialog.show();
    // Lets the event loop run so that pending layout work is done before positions are measured.
    QTest::qWait(10);
    auto* ok = dialog.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    // Positions are taken in the dialog's coordinates, because the controls sit on an inner page:
    // a move of that page has to count as well.
    auto place = [&](QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
    const QRect grid = place(dialog.grid());
    const QRect button = place(ok);
    // The first two sizes meet the height rule (100 or less), the third the width rule (1 or
    // less).
    for (const QSize small : {QSize(600, 100), QSize(600, 60), QSize(1, 300)}) {
        dialog.resize(small);
        QTest::qWait(10);
        EXPECT_EQ(grid, place(dialog.grid())) << small.width() << "x" << small.height();
        EXPECT_EQ(button, place(ok)) << small.width() << "x" << small.height();
    }
    // From 600 x 360 this adds 100 to the width and 60 to the height: the grid takes both, while
    // OK only moves 100 to the right.
    dialog.resize(700, 420);
    QTest::qWait(10);
    EXPECT_EQ(grid.topLeft(), place(dialog.grid()).topLeft());
    EXPECT_EQ(grid.size() + QSize(100, 60), place(dialog.grid()).size());
    EXPECT_EQ(button.topLeft() + QPoint(100, 0), place(ok).topLeft());
}

// The viewer lets text be dragged, but its read-only cells take no drop.
TEST(CColumnViewerDlg, DropsOnItsReadOnlyCellsAreRefused)
{
    auto data = table(3);
    CColumnViewerDlg dialog(true);
    dialog.setTable(data.get());
    dialog.show();
    CTableGrid* grid = dialog.grid();
    EXPECT_TRUE(grid->GetDragAndDropAllowed());
    GridRect cell;
    ASSERT_TRUE(grid->CellRect(2, 1, &cell));
    // Two pixels in from the corner, so that the point lies inside the cell.
    const QPoint at(cell.left + 2, cell.top + 2);
    QMimeData text;
    text.setText(QStringLiteral("99"));
    EXPECT_EQ(CTableGrid::DROPEFFECT_NONE, grid->DragEnter(&text, {}, at));
    EXPECT_EQ(CTableGrid::DROPEFFECT_NONE, grid->DragOver(&text, Qt::ControlModifier, at));
    // The drop is also tried directly, so the refusal does not rest on the drag effects alone.
    EXPECT_FALSE(grid->DropText(&text, CTableGrid::DROPEFFECT_COPY, at));
    EXPECT_EQ("             14", grid->GetCellText(2, 1).toStdString());
}

// Sorting reorders the rows shown, row numbers with them, by the numbers the
// cells show (equal ones keep their order); the table stays as written.
TEST(CColumnViewerDlg, SortsTheRowsShownNotTheTable)
{
    static const std::string names[] = {"HOLE", "FROM", "AU"};
    static const long types[] = {1, 2, 3};
    GeoFlatEditor data("Assays", names, types, 3);
    data.openForWriting();
    // The rows are out of order in every column, and the AU values of B and C differ only in the
    // fifth decimal, which four shown decimals hide.
    const struct {
        const char* hole;
        long from;
        double au;
    } rows[] = {{"B", 30, 1.00004}, {"A", 10, 2.5}, {"C", 20, 1.00001}, {"D", 40, 0.25}};
    for (const auto& row : rows) {
        data.putString(row.hole);
        data.putLong(row.from);
        data.putDouble(row.au);
        data.writeLine();
    }
    std::int32_t decimals = 4;
    CTableCellFloat::Decimals(decimals, true);
    CColumnViewerDlg dialog(true);
    dialog.setTable(&data);
    dialog.show();
    CTableGrid* grid = dialog.grid();
    // Collects a column's data rows from top to bottom, without the heading and the padding.
    auto shown = [grid](int col) {
        std::string text;
        for (int r = 1; r < grid->GetRowCount(); ++r)
            text += grid->GetCellText(r, col).trimmed().toStdString() + " ";
        return text;
    };
    // 1.00004 and 1.00001 both show 1.0000: they keep their order.
    ASSERT_TRUE(grid->SortByColumn(3, true));
    // A row number names the table row and travels with it: D, written fourth, now stands first
    // with number 4.
    EXPECT_EQ("4 1 3 2 ", shown(0));
    EXPECT_EQ("D B C A ", shown(1));
    EXPECT_EQ("0.2500 1.0000 1.0000 2.5000 ", shown(3));
    ASSERT_TRUE(grid->SortByColumn(2, false));
    EXPECT_EQ("40 30 20 10 ", shown(2));
    // FROM descending, 40 30 20 10, also gives D B C A, so the row numbers are the same as before.
    EXPECT_EQ("4 1 3 2 ", shown(0));
    // A copy takes the sorted rows.
    grid->SelectArea(CCellArea(1, 1, 2, 2));
    EXPECT_EQ("D\t             40\r\nB\t             30", grid->BuildClipboardData().value_or(""));
    EXPECT_EQ("30", data.cellText(0, 1));
    EXPECT_EQ("A", data.cellText(1, 0));
}

// Each column is as wide as its widest text, the row numbers' included, and
// every data row as high as its cells.
TEST(CColumnViewerDlg, ColumnsFitTheirWidestTexts)
{
    static const std::string names[] = {"N", "X", "NAME"};
    static const long types[] = {2, 3, 1};
    GeoFlatEditor data("Blocks", names, types, 3);
    data.openForWriting();
    for (int r = 0; r < 1200; ++r) {
        // The widest values lie in the middle of the table, so measuring just the first or last
        // rows would miss them. The negative numbers are the widest of their columns although they
        // are the smallest.
        data.putLong(r == 700 ? -1234567890L : r);
        data.putDouble(r == 300 ? -98765432.123 : r * 0.5);
        data.putString(r == 900 ? "a much longer name than the others" : "short");
        data.writeLine();
    }
    CColumnViewerDlg dialog(true);
    dialog.setTable(&data);
    dialog.show();
    CTableGrid* grid = dialog.grid();
    // Each pair is the grid cell of a column's widest text: row number 1200, then table rows 700,
    // 300 and 900, each one further down because of the heading row.
    for (const auto& [row, col] : {std::pair{1200, 0}, std::pair{701, 1}, std::pair{301, 2}, std::pair{901, 3}}) {
        const CTableCellBase* cell = grid->CellAt(row, col);
        ASSERT_NE(nullptr, cell);
        EXPECT_GE(grid->GetColumnWidth(col), cell->GetCellExtent(nullptr).width()) << col;
        int height = 0;
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            height = std::max(height, grid->CellAt(row, c)->GetCellExtent(nullptr).height());
        EXPECT_EQ(height, grid->GetRowHeight(row)) << row;
    }
    EXPECT_LT(grid->GetColumnWidth(1), grid->GetColumnWidth(3));
}

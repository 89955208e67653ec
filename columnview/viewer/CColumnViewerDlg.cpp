// SPDX-License-Identifier: GPL-3.0-or-later
#include "CColumnViewerDlg.h"

#include "columnview/GeoFlatEditor.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSizeGrip>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Shows a GeoFlatEditor table in a CTableGrid, with menus, a toolbar and buttons around it. The
// show event sets everything up through fillGrid: a view-only window puts the grid in owner-data
// mode, where it asks for texts through onGridDisplayRequest, while otherwise fillStoredCells
// copies the texts into the grid. Sorting the view-only grid reorders m_order, the table rows in
// the order shown, and leaves the table as it is. The grid reports to the dialog as its listener,
// and updateCommandStates brings the actions in line with the selection, the clipboard and the
// view settings.
bool askFont(QWidget* parent, QFont& font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent);
    // On Cancel the caller's font stays as it was.
    if (ok)
        font = chosen;
    return ok;
}

} // namespace

// A replaceable function shared by all viewers, so that a font can be supplied without opening a
// dialog.
bool (*CColumnViewerDlg::chooseFont)(QWidget*, QFont&) = askFont;
QPrinter* CColumnViewerDlg::printer = nullptr;

// Builds the controls and menus but puts no data in the grid; that waits for showEvent. Widgets
// created with the dialog as parent pass to m_page when the layouts take them, and Qt's parent
// ownership deletes them.
CColumnViewerDlg::CColumnViewerDlg(bool viewOnly, QWidget* parent) : QDialog(parent), m_viewOnly(viewOnly)
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    // The controls sit on a page that the window sizes by its own rules.
    m_page = new QWidget(this);
    auto* layout = new QVBoxLayout(m_page);
    auto* menuBar = new QMenuBar(m_page);
    layout->setMenuBar(menuBar);
    m_toolBar = new QToolBar(this);
    layout->addWidget(m_toolBar);
    auto* body = new QHBoxLayout;
    m_grid = new CTableGrid(0, 0, 0, 0, this);
    m_grid->SetControlId(1004);
    // From here on the grid calls back into this dialog; the destructor has to undo it.
    m_grid->SetListener(this);
    body->addWidget(m_grid, 1);
    auto* side = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, which would let Return
    // press one of them.
    m_ok->setAutoDefault(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    side->addWidget(m_ok);
    side->addWidget(m_cancel);
    auto* rows = new QHBoxLayout;
    m_rowsLabel = new QLabel(QStringLiteral("Rows"), this);
    auto* spin = new QSpinBox(this);
    m_rowsEdit = spin;
    rows->addWidget(m_rowsLabel);
    rows->addWidget(spin);
    side->addLayout(rows);
    side->addStretch(1);
    m_grip = new QSizeGrip(this);
    side->addWidget(m_grip, 0, Qt::AlignRight | Qt::AlignBottom);
    body->addLayout(side);
    layout->addLayout(body, 1);
    // 395 x 220 dialog units of the original's 8-point font.
    resize(600, 360);
    // Comes last because it uses the menu bar set on the page's layout, the toolbar and the grid.
    buildMenus();
}

CColumnViewerDlg::~CColumnViewerDlg()
{
    // The grid is a child widget, so Qt deletes it only after this class's own members are gone.
    // Without this line a late notification could reach a listener that is already partly
    // destroyed.
    m_grid->SetListener(nullptr);
}

QAction* CColumnViewerDlg::action(int command) const
{
    // An unknown command gives null. updateCommandStates uses the result unchecked, so each
    // command it names must be added in buildMenus.
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void CColumnViewerDlg::buildMenus()
{
    auto* bar = static_cast<QMenuBar*>(m_page->layout()->menuBar());
    // Creates a menu entry and records it under its command number, which is how action() finds it
    // later. The part of the text after a tab is only displayed beside the entry; it binds no key.
    auto add = [this](QMenu* menu, const char* text, int command, std::function<void()> run) {
        QAction* act = menu->addAction(QString::fromUtf8(text));
        connect(act, &QAction::triggered, this, [run] { run(); });
        m_actions[command] = act;
        return act;
    };
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    QAction* print = add(file, "&Print...\tCtrl+P", kPrint, [this] {
        // A negative result means that printing failed, and PrintError then supplies the text to
        // show.
        if (m_grid->PrintGrid(printer) < 0)
            QMessageBox::warning(this, windowTitle(), m_grid->PrintError());
    });
    add(file, "E&xit", kExit, [this] { reject(); });
    file->addSeparator();
    QAction* about = file->addAction(QStringLiteral("&About Column Viewer..."));
    connect(about, &QAction::triggered, this, [this] {
        QMessageBox::about(this, QStringLiteral("About Column Viewer"),
                           QStringLiteral("Column Viewer\nShows a table of columns in a grid."));
    });

    QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
    add(edit, "Cu&t\tCtrl+X", kCut, [] {});
    add(edit, "&Copy\tCtrl+C", kCopy, [this] { m_grid->CopyToClipboard(); });
    add(edit, "&Paste\tCtrl+V", kPaste, [] {});
    add(edit, "Select All\tCtrl-A", kSelectAll, [this] {
        m_grid->SelectAllCommand();
        updateCommandStates();
    });

    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    QMenu* lines = view->addMenu(QStringLiteral("Grid &Lines"));
    add(lines, "Show &Horizonal Lines", kHorizontalLines, [this] {
        // Qt has already flipped the action's check mark when this runs. The member is what
        // counts: updateCommandStates sets the mark from it again, so the two cannot drift apart.
        m_horizontalLines = !m_horizontalLines;
        applyGridLines();
    })->setCheckable(true);
    add(lines, "Show &Vertical Lines", kVerticalLines, [this] {
        m_verticalLines = !m_verticalLines;
        applyGridLines();
    })->setCheckable(true);
    QMenu* sizing = view->addMenu(QStringLiteral("Cell &Sizing"));
    add(sizing, "Auto&size cells", kAutosize, [this] { autosizeCells(); });
    add(sizing, "&Fit Cells to Grid", kFit, [this] { m_grid->FitCellsToGrid(m_fitUsesFixed); });
    add(view, "Change &Font...", kChangeFont, [this] { changeFont(); });

    QMenu* sort = bar->addMenu(QStringLiteral("&Sort"));
    add(sort, "&Sort on Header Click", kSortOnHeaderClick, [this] {
        // Here the grid holds the setting, and the check mark is read back from it.
        m_grid->SetSortOnHeadingClick(!m_grid->GetSortOnHeadingClick());
        updateCommandStates();
    })->setCheckable(true);

    QMenu* rows = bar->addMenu(QStringLiteral("&Rows"));
    add(rows, "Insert &Row at Cursor", kInsertRowAtCursor, [] {});
    add(rows, "Insert Row at the &End", kInsertRowAtEnd, [] {});
    add(rows, "&Delete Row at Cursor", kDeleteRow, [] {});

    // Refreshing as a menu opens picks up changes that nothing reports to the dialog, such as new
    // text on the clipboard.
    for (QMenu* menu : {file, edit, view, sort, rows})
        connect(menu, &QMenu::aboutToShow, this, [this] { updateCommandStates(); });

    m_toolBar->addAction(print);
    m_toolBar->addSeparator();
    m_toolBar->addAction(action(kCopy));
    print->setToolTip(QStringLiteral("Print"));
    action(kCopy)->setToolTip(QStringLiteral("Copy"));
}

void CColumnViewerDlg::updateCommandStates()
{
    const bool selected = m_grid->GetSelectedCount() > 0;
    action(kCut)->setEnabled(selected && !m_viewOnly);
    action(kCopy)->setEnabled(selected);
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    // The clipboard's data pointer can be null, so it is tested before hasText.
    action(kPaste)->setEnabled(!m_viewOnly && clip && clip->hasText());
    for (int command : {kInsertRowAtCursor, kInsertRowAtEnd, kDeleteRow})
        action(command)->setEnabled(!m_viewOnly);
    action(kHorizontalLines)->setChecked(m_horizontalLines);
    action(kVerticalLines)->setChecked(m_verticalLines);
    action(kSortOnHeaderClick)->setChecked(m_grid->GetSortOnHeadingClick());
}

void CColumnViewerDlg::applyGridLines()
{
    // Bit 1 stands for horizontal lines and bit 2 for vertical ones: both on give 3, vertical
    // alone gives 2.
    m_grid->SetGridLineMode((m_horizontalLines ? 1 : 0) | (m_verticalLines ? 2 : 0));
    updateCommandStates();
}

// Flips the flag and gives the three kinds of heading cell a copy of the data cells' font with the
// new slant. Since the copy starts from the data font, the headings also take over its family and
// size. The flag flips even when there is no font to copy.
void CColumnViewerDlg::toggleItalicHeaders()
{
    m_italicHeaders = !m_italicHeaders;
    const CellFont* current = m_grid->GetDefaultCell(false, false)->GetFont();
    if (!current)
        return;
    CellFont font = *current;
    font.font.setItalic(m_italicHeaders);
    m_grid->GetDefaultCell(true, false)->SetFont(&font);
    m_grid->GetDefaultCell(false, true)->SetFont(&font);
    m_grid->GetDefaultCell(true, true)->SetFont(&font);
    m_grid->RedrawAll();
    // The change of slant can change the width of the heading texts, so they are measured again.
    m_grid->AutosizeColumns(CTableGrid::AUTOSIZE_HEADINGS);
    updateCommandStates();
}

// The order matters: SetGridFont comes first because toggleItalicHeaders derives the heading font
// from the data cells' font, and the sizing comes last so that it measures the final fonts. A
// cancelled choice changes nothing, not even the italics.
void CColumnViewerDlg::changeFont()
{
    const CellFont* current = m_grid->GetDefaultCell(false, false)->GetFont();
    QFont font = current ? current->font : m_grid->font();
    if (!chooseFont(this, font))
        return;
    m_grid->SetGridFont(CellFont{font, 0});
    toggleItalicHeaders();
    autosizeCells();
}

namespace {

// Maps a table column type to the grid's cell class: 1 is text, 2 a whole number, 3 a float. Other
// types give null, the value fillStoredCells also uses to clear a column's class.
const CellClass* classOfType(std::int32_t type)
{
    switch (type) {
    case 1:
        return &CTableCell::kClass;
    case 2:
        return &CTableCellNumeric::kClass;
    case 3:
        return &CTableCellFloat::kClass;
    default:
        return nullptr;
    }
}

// Rows whose texts are kept when the grid hints at them: a window's worth
// and a large copy, not a whole column.
constexpr int kCachedRows = 8192;

} // namespace

// Runs at each show event, so it starts from scratch: the cached texts are dropped and, for a
// view-only window, the rows return to the table's own order.
void CColumnViewerDlg::fillGrid()
{
    if (m_viewOnly) {
        m_cancel->hide();
        m_rowsLabel->hide();
        m_rowsEdit->hide();
    }
    // A last row of -1 marks the cache as empty, since no data row is that small.
    m_cacheLast = -1;
    m_cache.clear();
    if (!m_viewOnly) {
        fillStoredCells();
        return;
    }
    // The viewer's cells are the table's: the grid asks for the ones it
    // draws, copies or measures and stores none.
    m_grid->SetOwnerDataMode(true);
    if (!m_table)
        return;
    setWindowTitle(QString::fromStdString(m_table->title()));
    const int columns = m_table->columnCount();
    const int rows = m_table->rowCount();
    // At first grid row r + 1 shows table row r; sorting later permutes these entries.
    m_order.resize(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        m_order[static_cast<std::size_t>(r)] = r;
    // One row and one column more than the table has, for the column names and the row numbers. If
    // the grid refuses a step, the rest of the setup is left out.
    if (!m_grid->SetColumnCount(columns + 1) || !m_grid->SetRowCount(rows + 1) || !m_grid->SetFixedRowCount(1)
        || !m_grid->SetFixedColumnCount(1))
        return;
    for (int c = 1; c <= columns; ++c)
        m_grid->SetColumnCellClass(c, classOfType(m_table->columnType(c - 1)));
    m_grid->MarkModified(true);
    autosizeCells();
    updateCommandStates();
}

// Copies the table's texts into the grid's own cells, as they are at this moment; fillGrid uses it
// for a window that is not view-only.
void CColumnViewerDlg::fillStoredCells()
{
    m_grid->RemoveAllCells();
    if (!m_table)
        return;
    setWindowTitle(QString::fromStdString(m_table->title()));
    const int columns = m_table->columnCount();
    const int rows = m_table->rowCount();
    // Each data cell is made once, of its column's class, in its row's block;
    // the columns and the heading row come first so that every data row is
    // made whole.
    if (!m_grid->SetColumnCount(columns + 1) || !m_grid->SetRowCount(1))
        return;
    for (int c = 1; c <= columns; ++c)
        m_grid->SetColumnCellClass(c, classOfType(m_table->columnType(c - 1)));
    const bool shaped = m_grid->SetRowCount(rows + 1)
                        && m_grid->SetFixedRowCount(1) && m_grid->SetFixedColumnCount(1);
    // The column classes are needed only while the rows are being made. They are cleared after a
    // failure too, which is why the result is tested after this loop and not before it.
    for (int c = 1; c <= columns; ++c)
        m_grid->SetColumnCellClass(c, nullptr);
    if (!shaped)
        return;
    for (int r = 1; r <= rows; ++r)
        m_grid->SetCellTextUtf8(r, 0, std::to_string(r));
    for (int c = 1; c <= columns; ++c)
        m_grid->SetCellTextUtf8(0, c, m_table->columnName(c - 1));
    // Read-only in the viewer, and marked modified as any stored text;
    // numbers and floats format the text as it is set.
    const std::uint32_t marks = (m_viewOnly ? CELL_READ_ONLY : 0u) | CELL_MODIFIED;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            m_grid->StoreCellTextUtf8(r, c, m_table->cellText(r - 1, c - 1), marks);
    m_grid->MarkModified(true);
    m_grid->AutosizeCells();
    updateCommandStates();
}

// Gives the unformatted text of a grid cell. Row 0 yields the column names and column 0 the number
// of the table row shown there, so after a sort that brings table row 3 to the top, cell (1, 0)
// reads 4. The upper bounds are inclusive because of the heading row and column; outside them the
// text is empty.
std::string CColumnViewerDlg::rawText(int row, int col) const
{
    if (!m_table || row < 0 || col < 0 || row > m_table->rowCount() || col > m_table->columnCount())
        return {};
    if (row == 0)
        return col == 0 ? std::string() : m_table->columnName(col - 1);
    if (col == 0)
        return std::to_string(tableRow(row) + 1);
    // The cache holds whole rows one after another. With m_cacheFirst 5 and three columns, cell
    // (7, 2) is at (7 - 5) * 3 + 1 = 7.
    if (row >= m_cacheFirst && row <= m_cacheLast)
        return m_cache[static_cast<std::size_t>(row - m_cacheFirst) * static_cast<std::size_t>(m_table->columnCount())
                       + static_cast<std::size_t>(col - 1)];
    return m_table->cellText(tableRow(row), col - 1);
}

int CColumnViewerDlg::onGridDisplayRequest(CTableGrid&, GRID_DISPLAY_REQUEST& request)
{
    GRID_ITEM& item = request.item;
    // The answer cell of a data column formats the text as the column's
    // stored cells did; the data cells stay read-only and marked modified.
    item.text = QString::fromStdString(rawText(item.row, item.col));
    // Heading cells keep the state that came with the request.
    if (item.row > 0 && item.col > 0)
        item.state |= (m_viewOnly ? CELL_READ_ONLY : 0u) | CELL_MODIFIED;
    return 0;
}

// Makes the texts of the rows the grid is about to ask for. The hint is cut down to data rows, and
// whole rows are kept whichever columns it names.
int CColumnViewerDlg::onGridCacheHint(CTableGrid&, const CCellArea& area)
{
    if (!m_table || !area.IsValid())
        return 0;
    const int first = std::max(area.minRow, 1);
    const int last = std::min(area.maxRow, m_table->rowCount());
    // Nothing is done for an empty range, for more than kCachedRows rows, or when the cache
    // already covers the range: a hint of 10 to 20 costs nothing while 1 to 50 are held.
    if (last < first || last - first + 1 > kCachedRows || (first >= m_cacheFirst && last <= m_cacheLast))
        return 0;
    // The hinted rows' texts are made now, the others when asked for.
    m_cacheLast = -1;
    const int columns = m_table->columnCount();
    m_cache.resize(static_cast<std::size_t>(last - first + 1) * static_cast<std::size_t>(columns));
    std::size_t k = 0;
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < columns; ++c)
            m_cache[k++] = m_table->cellText(tableRow(r), c);
    // The bounds are set only once all texts are in place, so a partly filled cache is never taken
    // for a valid one.
    m_cacheFirst = first;
    m_cacheLast = last;
    return 0;
}

// Sorts by permuting m_order instead of moving cells. The entries of order must be grid rows from
// low to high, because they index the keys; on return they stand in sorted sequence. A range
// beyond the data rows or a column that does not exist is refused with false, and nothing changes.
bool CColumnViewerDlg::onGridSortRows(CTableGrid&, int col, bool ascending, int low, int high, std::vector<int>& order)
{
    if (!m_table || low < 1 || high > m_table->rowCount() || col < 0 || col > m_table->columnCount())
        return false;
    // The rows compare as the viewer's comparison reads the texts shown: as
    // numbers, each read once.
    const std::int32_t type = col == 0 ? 2 : m_table->columnType(col - 1);
    std::vector<double> keys(static_cast<std::size_t>(high - low + 1));
    // The extra character leaves room for the terminator that strtod needs.
    char shown[CTableCellFloat::kFormatCapacity + 1];
    for (int r = low; r <= high; ++r) {
        double& key = keys[static_cast<std::size_t>(r - low)];
        if (col == 0) {
            key = tableRow(r) + 1;
        } else if (type == 2) {
            key = m_table->numberAt(tableRow(r), col - 1);
        } else if (type == 3) {
            // The key is read from the formatted text, so values that look equal are equal: with
            // four decimals 1.00004 and 1.00001 both give 1.0000 and keep their order.
            const std::size_t n = CTableCellFloat::formatUtf8(m_table->cellText(tableRow(r), col - 1), shown);
            shown[n] = '\0';
            key = std::strtod(shown, nullptr);
        } else {
            // A text that does not start with a number reads as 0, so such rows tie and stay in
            // their present order.
            key = std::strtod(m_table->cellText(tableRow(r), col - 1).c_str(), nullptr);
        }
    }
    // Stable: rows that compare equal keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const double a = keys[static_cast<std::size_t>(x - low)];
        const double b = keys[static_cast<std::size_t>(y - low)];
        // Descending order uses the opposite strict comparison, not the negated one, so equal keys
        // remain equal, as stable_sort requires.
        return ascending ? a < b : a > b;
    });
    // The new table rows are gathered in a separate vector because tableRow must still see the old
    // order. From an unsorted table, order 4 1 3 2 gives table rows 3 0 2 1.
    std::vector<int> moved(order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        moved[k] = tableRow(order[k]);
    std::copy(moved.begin(), moved.end(), m_order.begin() + (low - 1));
    // The cached texts belong to the old order.
    m_cacheLast = -1;
    return true;
}

// Lets the grid size itself first and then widens the columns for data cells that it does not
// store. With stored cells, or without rows, the grid's own sizing is enough.
void CColumnViewerDlg::autosizeCells()
{
    m_grid->AutosizeCells();
    if (!m_grid->GetOwnerDataMode() || !m_table || m_table->rowCount() == 0)
        return;
    // The grid measures the headings; the data cells are measured here on
    // the texts that are widest: the largest row number, a number column's
    // smallest and largest values (the figures of a font are of one width),
    // a text column's longest text.
    const int columns = m_table->columnCount();
    const int rows = m_table->rowCount();
    // Each holds, per column, the table row with the smallest or largest value.
    std::vector<int> lowest, highest;
    m_table->numberExtremes(lowest, highest);
    int height = 0;
    auto measure = [&](int col, const std::string& text) {
        // Row 1 serves as the measuring cell for every column; it exists because an empty table
        // has returned above. The text set here is only for measuring and does not reach the
        // table.
        CTableCellBase* cell = m_grid->CellAt(1, col);
        if (!cell)
            return 0;
        cell->SetText(QString::fromStdString(text));
        const QSize extent = cell->GetCellExtent(nullptr);
        height = std::max(height, extent.height());
        return extent.width();
    };
    for (int c = 0; c <= columns; ++c) {
        int width = 0;
        if (c == 0) {
            width = measure(0, std::to_string(rows));
        } else if (m_table->columnType(c - 1) == 2 || m_table->columnType(c - 1) == 3) {
            const auto k = static_cast<std::size_t>(c - 1);
            // Both ends are measured because the smallest value can be the wider one: -1234567890
            // takes more room than 1199.
            width = std::max(measure(c, m_table->cellText(lowest[k], c - 1)),
                             measure(c, m_table->cellText(highest[k], c - 1)));
        } else {
            // If all texts are empty, at stays 0 and the first row is measured.
            std::size_t longest = 0;
            int at = 0;
            for (int r = 0; r < rows; ++r) {
                const std::size_t length = m_table->cellText(r, c - 1).size();
                if (length > longest) {
                    longest = length;
                    at = r;
                }
            }
            width = measure(c, m_table->cellText(at, c - 1));
        }
        // A column of width 0 stays that way, and the others only grow, so a heading wider than
        // its data still fits.
        if (m_grid->GetColumnWidth(c) > 0 && width > m_grid->GetColumnWidth(c))
            m_grid->SetColumnWidth(c, width);
    }
    // All data rows get one height, that of the tallest cell measured.
    if (height > 0)
        m_grid->SetRowHeights(1, rows, height);
    m_grid->RedrawAll();
}

void CColumnViewerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_grid->SetDragAndDropAllowed(true);
    m_grid->GetDefaultCell(false, false)->SetBackColor(RGB(255, 255, 224));
    // The grid as a whole accepts editing; in a view-only window it is the read-only mark on each
    // data cell that prevents it.
    m_grid->SetEditable(true);
    fillGrid();
    m_grid->SetWholeRowMode(false);
    // Cleared first so that the toggle ends with italic headings, whatever an earlier show left
    // behind.
    m_italicHeaders = false;
    toggleItalicHeaders();
    m_grid->SetTrackFocusHeadings(true);
    m_grid->SetFrameFocusCell(true);
    m_horizontalLines = m_verticalLines = true;
    applyGridLines();
    m_grid->SetSelectionEnabled(true);
    m_grid->SetSortOnHeadingClick(false);
    m_fitUsesFixed = true;
    m_grid->SetHeadingClickSelects(true, true);
    updateCommandStates();
    // The sizes made in fillGrid predate the italic heading font, so they are worked out again.
    autosizeCells();
    m_grid->SetRowComparer(CTableGrid::CompareCellNumbers);
    m_lastClient = size();
    m_grid->setFocus();
}

void CColumnViewerDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the grid: neither closes the viewer.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepting the key keeps it from QDialog, where Escape would reject and Enter could press
        // a default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CColumnViewerDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A window shrunk to a line lays nothing out: the controls stay where
    // they were. Otherwise the grid follows the bottom-right corner and the
    // buttons the right edge (the page's layout).
    const QSize client = event->size();
    // A client of 600 x 100 leaves the page alone, one of 600 x 101 lays it out.
    if (client.width() <= 1 || client.height() <= 100)
        return;
    // The dialog itself has no layout, so this call is what gives the page its size.
    m_page->setGeometry(rect());
    m_lastClient = client;
    // A maximized window cannot be resized by dragging, so the grip is hidden.
    m_grip->setVisible(!isMaximized());
}

// A changed selection decides whether Cut and Copy are available; other codes need no action, and
// the answer is 0 for all of them.
int CColumnViewerDlg::onGridNotify(CTableGrid&, int code, int, int)
{
    if (code == GRID_SELECTION_CHANGED)
        updateCommandStates();
    return 0;
}

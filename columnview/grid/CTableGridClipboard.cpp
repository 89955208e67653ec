// SPDX-License-Identifier: GPL-3.0-or-later
// Copying the selected cells and sorting the rows by a column.
#include "columnview/CTableGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

// The area starts at the first cell past the fixed rows and columns, so headings are not part of
// the selection.
void CTableGrid::SelectAll()
{
    if (m_selectionEnabled)
        SelectArea(CCellArea(m_fixedRows, m_fixedCols, m_rows - 1, m_cols - 1));
}

// SelectAll itself sends no notification, so the pair is sent around it here, and it goes out even
// when selection is disabled. The first carries -1, -1, the second the focus cell.
void CTableGrid::SelectAllCommand()
{
    notify(-1, -1, GRID_SELECTION_CHANGING);
    SelectAll();
    notify(m_focus.row, m_focus.col, GRID_SELECTION_CHANGED);
}

// An empty selection comes back with its minimum beyond its maximum, for example (10, 4, -1, -1)
// in a grid of 10 rows and 4 columns, so a loop from minimum to maximum runs zero times.
CCellArea CTableGrid::SelectionBounds() const
{
    const CCellArea bounds = m_selected.bounds();
    return bounds.IsValid() ? bounds : CCellArea(m_rows, m_cols, -1, -1);
}

// The selection, the focus and the sort mark are dropped before the mode changes. Selecting by row
// heading is switched off for either value of the argument, so a caller that wants it must turn it
// on afterwards.
void CTableGrid::SetWholeRowMode(bool on)
{
    ClearSelection();
    SetSortedColumn(-1);
    m_wholeRow = on;
    m_rowHeadingSelects = false;
    RedrawAll();
}

// Walks the rectangle around the selection and joins cells with tabs and rows with CRLF. An
// unselected cell inside it gives an empty field, which keeps the columns aligned: with only (1,1)
// "a" and (2,2) "b" selected the result is a, tab, CRLF, tab, b. Returns nullopt when nothing is
// selected.
std::optional<std::string> CTableGrid::BuildClipboardData()
{
    const CCellArea area = SelectionBounds();
    if (!area.IsValid())
        return std::nullopt;
    if (m_ownerData)
        sendCacheHint(area);
    std::string text;
    for (int r = area.minRow; r <= area.maxRow; ++r) {
        // A row of zero height adds neither text nor a line break, and a column of zero width
        // below adds no tab.
        if (m_heights.at(r) == 0)
            continue;
        for (int c = area.minCol; c <= area.maxCol; ++c) {
            if (m_widths.at(c) == 0)
                continue;
            const CTableCellBase* cell = cellView(r, c);
            if (cell && m_selected.contains(r, c))
                text += cell->GetText().toStdString();
            if (c != area.maxCol)
                text += '\t';
        }
        if (r != area.maxRow)
            text += "\r\n";
    }
    if (m_ownerData)
        sendCacheHint(CCellArea());
    return text;
}

void CTableGrid::CopyToClipboard()
{
    // Without a selection the clipboard keeps what it already holds.
    const std::optional<std::string> text = BuildClipboardData();
    if (!text)
        return;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(*text));
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

// Compares the UTF-8 bytes, without regard to locale or case: "10" comes before "9", and "Z"
// before "a". A null cell counts as equal to the other one.
int CTableGrid::CompareCellText(const CTableCellBase* a, const CTableCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    const QByteArray left = a->GetText().toUtf8();
    const QByteArray right = b->GetText().toUtf8();
    const int order = std::strcmp(left.constData(), right.constData());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// strtod reads the number at the start of the text and ignores the rest: "12 kg" counts as 12, and
// text without a leading number as 0.
int CTableGrid::CompareCellNumbers(const CTableCellBase* a, const CTableCellBase* b, std::intptr_t)
{
    if (!a || !b)
        return 0;
    const double left = std::strtod(a->GetText().toUtf8().constData(), nullptr);
    const double right = std::strtod(b->GetText().toUtf8().constData(), nullptr);
    return left < right ? -1 : left > right ? 1 : 0;
}

bool CTableGrid::SortByColumn(int col, bool ascending, std::intptr_t user)
{
    SetSortedColumn(col);
    m_sortAscending = ascending;
    ClearSelection();
    MoveFocusTo(-1, -1);
    return SortRows(m_compare ? m_compare : CompareCellText, col, ascending, user, m_fixedRows, -1);
}

// Sorts rows low to high, both included, by first building a permutation: order[k] is the present
// row that ends up at low + k. Rows 1 to 3 holding c, a, b give the order 2, 3, 1 when ascending.
// A negative high means the last row.
bool CTableGrid::SortRows(CompareCells compare, int col, bool ascending, std::intptr_t user, int low, int high)
{
    if (high < 0)
        high = m_rows - 1;
    // A range of one row or none counts as sorted and returns true, even with a bad column; for a
    // longer range a bad argument returns false.
    if (col < 0 || col >= m_cols || low < 0 || high >= m_rows || low >= high)
        return low >= high;
    // A stable order of the rows, then the rows and their heights moved.
    std::vector<int> order(static_cast<std::size_t>(high - low + 1));
    std::iota(order.begin(), order.end(), low);
    if (m_ownerData) {
        // The owner keeps the rows: it orders them and the grid moves the
        // heights with them.
        if (!m_listener || !m_listener->onGridSortRows(*this, col, ascending, low, high, order))
            return false;
    } else if (compare == CompareCellNumbers || compare == CompareCellText) {
        // The built-in orders read each text once, not at every comparison.
        const bool numbers = compare == CompareCellNumbers;
        // Keys are indexed by row minus low, and only one of the two key vectors is filled,
        // according to the order chosen.
        std::vector<double> numberKeys;
        std::vector<QByteArray> textKeys;
        std::vector<char> present;
        for (int r = low; r <= high; ++r) {
            const CTableCellBase* cell = cellView(r, col);
            present.push_back(cell != nullptr);
            const QByteArray text = cell ? cell->GetText().toUtf8() : QByteArray();
            if (numbers)
                numberKeys.push_back(std::strtod(text.constData(), nullptr));
            else
                textKeys.push_back(text);
        }
        auto missing = [&](int x, int y) { return !present[static_cast<std::size_t>(x - low)] || !present[static_cast<std::size_t>(y - low)]; };
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            if (missing(x, y))
                return false;
            int c = 0;
            if (numbers) {
                const double a = numberKeys[static_cast<std::size_t>(x - low)];
                const double b = numberKeys[static_cast<std::size_t>(y - low)];
                c = a < b ? -1 : a > b ? 1 : 0;
            } else {
                c = std::strcmp(textKeys[static_cast<std::size_t>(x - low)].constData(),
                                textKeys[static_cast<std::size_t>(y - low)].constData());
            }
            // Descending tests for c > 0 instead of reversing an ascending result, so rows with
            // equal keys keep their earlier order in both directions.
            return ascending ? c < 0 : c > 0;
        });
    } else {
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            const int c = compare(cellView(x, col, 0), cellView(y, col, 1), user);
            return ascending ? c < 0 : c > 0;
        });
    }
    std::vector<Row> rows;
    std::vector<std::uint32_t> heights(static_cast<std::size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        heights[static_cast<std::size_t>(r)] = static_cast<std::uint32_t>(m_heights.at(r));
    // Heights of rows outside the sorted range are carried over unchanged, since the assign at the
    // end takes a value for every row.
    std::vector<std::uint32_t> sortedHeights = heights;
    if (!m_ownerData)
        rows.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Rows are first moved out to a separate vector; writing them straight to their new places
        // would overwrite rows not yet read.
        if (!m_ownerData)
            rows.push_back(std::move(m_store[static_cast<std::size_t>(order[k])]));
        sortedHeights[static_cast<std::size_t>(low) + k] = heights[static_cast<std::size_t>(order[k])];
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int r = low + static_cast<int>(k);
        m_store[static_cast<std::size_t>(r)] = std::move(rows[k]);
        const Row& moved = m_store[static_cast<std::size_t>(r)];
        // Cell objects hold their own position, so each one must be told its new row. With owner
        // data the vector is empty and this loop does nothing.
        if (moved.hasObjects())
            for (int c = 0; c < moved.count(); ++c)
                if (CTableCellBase* cell = moved.object(c))
                    cell->SetPosition(r, c);
    }
    m_heights.assign(std::move(sortedHeights));
    RedrawAll();
    return true;
}

// Sorting comes before selecting because SortByColumn clears the selection. A click on the column
// already sorted flips the direction; another column starts ascending.
void CTableGrid::OnColumnHeadingClick(CCellID cell)
{
    if (!IsValidCell(cell))
        return;
    if (m_sortOnHeadingClick) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SortByColumn(cell.col, cell.col == m_sortColumn ? !m_sortAscending : true);
        QApplication::restoreOverrideCursor();
        RedrawAll();
    }
    if (m_columnHeadingSelects) {
        m_mouseState = cell.col < m_fixedCols ? SELECTING_ALL : SELECTING_COLUMNS;
        ExtendSelection(cell);
    }
}

void CTableGrid::OnRowHeadingClick(CCellID cell)
{
    if (!IsValidCell(cell) || !m_rowHeadingSelects)
        return;
    m_mouseState = cell.row < m_fixedRows ? SELECTING_ALL : SELECTING_ROWS;
    ExtendSelection(cell);
}


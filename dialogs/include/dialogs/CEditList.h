// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTreeWidget>

#include <optional>
#include <string>
#include <vector>

class CEditListListener;

// The list of the list dialog (control 1002): a report list that keeps its
// rows sorted by the first column as they are inserted, paints each cell in
// the listener's colours and edits cells in place on a double-click: a text
// edit, a drop-down of the listener's choices or the colour popup, by the
// column's kind. The Delete key deletes the selected rows the listener
// agrees to. Without a listener cells are black on white and edits are
// written as typed.
class CEditList : public QTreeWidget {
public:
    explicit CEditList(QWidget* parent = nullptr);

    void setListener(CEditListListener* listener) { m_listener = listener; }
    CEditListListener* listener() const { return m_listener; }

    // Columns: position, title, width and alignment (Qt::AlignLeft, Right
    // or HCenter).
    void insertColumn(int position, const std::string& title, int width, Qt::Alignment alignment);
    int columnCountShown() const { return columnCount(); }
    std::string columnTitle(int column) const;

    // Rows by 0-based index.
    int InsertItem(const std::string& text);
    // A row with the texts of its first columns at once.
    int InsertItem(const std::vector<std::string>& texts);
    int GetItemCount() const { return topLevelItemCount(); }
    std::string GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const std::string& text);
    bool DeleteItem(int row);
    void DeleteAllItems() { clear(); }
    std::vector<int> selectedRows() const;
    void setRowSelected(int row, bool selected);

    // Each column as wide as the wider of its contents and its header.
    void autoSizeColumns();

    // Starts the in-place edit of a cell, as a double-click on it does.
    void editCell(int row, int column);
    // An in-place edit ended with the text (none when it was cancelled).
    void endLabelEdit(int row, int column, const std::optional<std::string>& text);

    // The cell's rectangle in the viewport, with the right edge at the left
    // edge plus the column width, kept inside the viewport.
    QRect editorRect(int row, int column);

    // The colour cell whose popup is open (-1 none).
    int colourRow() const { return m_colourRow; }
    int colourColumn() const { return m_colourColumn; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openTextEdit(int row, int column);
    void openDropDown(int row, int column);
    void openColourPopup(int row, int column);

    CEditListListener* m_listener = nullptr;
    int m_colourRow = -1;
    int m_colourColumn = -1;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CEditList.h"

#include "dialogs/CComboItem.h"
#include "dialogs/CEditItem.h"
#include "dialogs/GeoListDialogPeer.h"

#include "scripthost/CColourPopup.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints every cell in the listener's colours, with grid lines.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(CEditList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(QColor(208, 208, 208));
        // Each cell draws only its right and bottom edges, so neighbours share one line instead of
        // doubling it.
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        QColor text(Qt::black);
        QColor background(Qt::white);
        // Colours are asked for at each paint, so a change in the listener shows at the next
        // repaint. The listener takes the column before the row; without one, cells are black on
        // white.
        if (CEditListListener* listener = m_list->listener()) {
            text = CColourPopup::toQColor(listener->GetCellFGColor(index.column(), index.row()));
            background = CColourPopup::toQColor(listener->GetCellBGColor(index.column(), index.row()));
        }
        option->palette.setColor(QPalette::Text, text);
        option->backgroundBrush = background;
    }

private:
    CEditList* m_list;
};

} // namespace

CEditList::CEditList(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("1002"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    // InsertItem keeps the rows in order itself and relies on the view not reordering them.
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's own editors stay off; editing goes through editCell, which places its own widgets over
    // the cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new CellDelegate(this));
    setColumnCount(0);
}

void CEditList::insertColumn(int position, const std::string& title, int width, Qt::Alignment alignment)
{
    QTreeWidgetItem* header = headerItem();
    const int count = columnCount();
    // A position outside the present columns means the nearest end.
    position = std::clamp(position, 0, count);
    QStringList titles;
    std::vector<Qt::Alignment> alignments;
    std::vector<int> widths;
    // Titles, alignments and widths are collected before the column count changes, then written
    // back with the new column among them.
    for (int c = 0; c < count; ++c) {
        titles << header->text(c);
        alignments.push_back(Qt::Alignment(header->textAlignment(c)));
        widths.push_back(columnWidth(c));
    }
    titles.insert(position, QString::fromStdString(title));
    alignments.insert(alignments.begin() + position, alignment);
    widths.insert(widths.begin() + position, width);
    setColumnCount(count + 1);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        // Runs from the right so that no text is overwritten before it has been copied. Inserting
        // at 1 among three columns copies 2 to 3, then 1 to 2, and then blanks 1.
        for (int c = count; c > position; --c)
            item->setText(c, item->text(c - 1));
        item->setText(position, QString());
    }
    setHeaderLabels(titles);
    for (int c = 0; c <= count; ++c) {
        const Qt::Alignment a = alignments[static_cast<std::size_t>(c)] | Qt::AlignVCenter;
        headerItem()->setTextAlignment(c, a);
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        // The rows take their alignment from the header, so existing cells have to follow the
        // shifted columns.
        for (int r = 0; r < topLevelItemCount(); ++r)
            topLevelItem(r)->setTextAlignment(c, a);
    }
}

std::string CEditList::columnTitle(int column) const
{
    return headerItem()->text(column).toStdString();
}

int CEditList::InsertItem(const std::string& text)
{
    return InsertItem(std::vector<std::string>{text});
}

int CEditList::InsertItem(const std::vector<std::string>& texts)
{
    const QString label = texts.empty() ? QString() : QString::fromStdString(texts.front());
    // After every row whose name sorts before or equal to it: the rows are
    // kept in that order, so the place is found by halving.
    int low = 0;
    int high = topLevelItemCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        // Equal names move the search to the right, so a new row lands after its equals. With rows
        // A, b, B, d and the new name b, the probes are row 2 (equal, low becomes 3) and row 3
        // (greater, high becomes 3), and the row goes in at 3.
        if (QString::compare(topLevelItem(middle)->text(0), label, Qt::CaseInsensitive) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    auto* item = new QTreeWidgetItem;
    // At least one text is taken even while there are no columns, so the name is kept; texts
    // beyond the columns are dropped.
    for (std::size_t c = 0; c < texts.size() && static_cast<int>(c) < std::max(1, columnCount()); ++c)
        item->setText(static_cast<int>(c), QString::fromStdString(texts[c]));
    for (int c = 0; c < columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(headerItem()->textAlignment(c)));
    insertTopLevelItem(low, item);
    return low;
}

std::string CEditList::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    // A row that does not exist reads as empty text.
    return item ? item->text(column).toStdString() : std::string();
}

void CEditList::SetItemText(int row, int column, const std::string& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(column, QString::fromStdString(text));
}

bool CEditList::DeleteItem(int row)
{
    // Taking the item out of the tree passes its ownership to this method.
    QTreeWidgetItem* item = takeTopLevelItem(row);
    delete item;
    return item != nullptr;
}

std::vector<int> CEditList::selectedRows() const
{
    std::vector<int> rows;
    // The walk gives the rows in ascending order, and keyPressEvent relies on this to delete from
    // the top.
    for (int r = 0; r < topLevelItemCount(); ++r) {
        if (topLevelItem(r)->isSelected())
            rows.push_back(r);
    }
    return rows;
}

void CEditList::setRowSelected(int row, bool selected)
{
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setSelected(selected);
}

void CEditList::autoSizeColumns()
{
    // Repainting is held back until all columns have their new widths.
    setUpdatesEnabled(false);
    const QFontMetrics headerMetrics(header()->font());
    for (int c = 0; c < columnCount(); ++c) {
        // The wider of contents and title wins; the title gets 16 pixels of room.
        const int contents = sizeHintForColumn(c);
        const int title = headerMetrics.horizontalAdvance(headerItem()->text(c)) + 16;
        setColumnWidth(c, std::max(contents, title));
    }
    setUpdatesEnabled(true);
}

QRect CEditList::editorRect(int row, int column)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return QRect();
    QRect rect = visualItemRect(item);
    rect.setLeft(header()->sectionViewportPosition(column));
    if (rect.left() < 0) {
        // A column cut off on the left is scrolled into view: with its edge at -30 and the scroll
        // bar at 80, the bar goes to 50. The position is then read again, because the bar may stop
        // at its limit.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + rect.left());
        rect.moveLeft(header()->sectionViewportPosition(column));
    }
    rect.setWidth(columnWidth(column));
    // The right edge is cut at the viewport, so the editor of a wide column stays visible.
    if (rect.right() > viewport()->width() - 1)
        rect.setRight(viewport()->width() - 1);
    return rect;
}

void CEditList::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        editCell(index.row(), index.column());
}

void CEditList::editCell(int row, int column)
{
    // Taking the focus first lets an editor that is still open end its edit. That can run the
    // listener and change the rows, so the item is looked up only afterwards.
    setFocus();
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item || column < 0 || column >= columnCount())
        return;
    // Without a listener each column is edited as plain text.
    const int type = m_listener ? m_listener->GetColumnType(column) : CEditListListener::kText;
    if (type == CEditListListener::kNotEditable)
        return;
    // The row must be scrolled into view before its rectangle is measured; a cell that still lies
    // outside the viewport is not edited.
    scrollToItem(item);
    const QRect rect = editorRect(row, column);
    if (!rect.isValid() || !rect.intersects(viewport()->rect()))
        return;
    if (type == CEditListListener::kColour)
        openColourPopup(row, column);
    else if (type == CEditListListener::kChoice)
        openDropDown(row, column);
    else
        openTextEdit(row, column);
}

void CEditList::openTextEdit(int row, int column)
{
    // The editor is not kept here: it reports through endLabelEdit and deletes itself.
    auto* editor = new CEditItem(this, row, column, GetItemText(row, column));
    editor->setGeometry(editorRect(row, column));
    editor->setAlignment(Qt::Alignment(headerItem()->textAlignment(column)));
    editor->show();
    editor->setFocus();
}

void CEditList::openDropDown(int row, int column)
{
    std::vector<std::string> choices;
    // Without a listener the drop-down opens with no choices.
    if (m_listener)
        m_listener->GetCellList(column, row, &choices);
    auto* combo = new CComboItem(this, row, column, choices, GetItemText(row, column));
    combo->setGeometry(editorRect(row, column));
    combo->show();
    combo->setFocus();
    // The popup comes last, since its place and size follow from the box's geometry.
    combo->showPopup();
}

void CEditList::openColourPopup(int row, int column)
{
    // The cell is remembered in members until the popup answers, as its signals do not say which
    // cell they belong to.
    m_colourRow = row;
    m_colourColumn = column;
    std::int32_t* custom = nullptr;
    if (m_listener)
        m_listener->GetCustomColorsPtr(&custom);
    const QPoint corner = viewport()->mapToGlobal(editorRect(row, column).bottomLeft());
    auto* popup = new CColourPopup(custom, this, corner.x(), corner.y());
    connect(popup, &CColourPopup::colourChosen, this, [this](std::uint32_t colour, int, int) {
        const int r = m_colourRow;
        const int c = m_colourColumn;
        // Cleared before the listener is called, so the finished edit leaves no cell marked while
        // the listener runs.
        m_colourRow = m_colourColumn = -1;
        if (!m_listener)
            return;
        // A colour goes straight to the listener and does not pass through endLabelEdit.
        m_listener->SetCellColor(c, r, colour);
        m_listener->OnUpdateAll();
    });
    connect(popup, &CColourPopup::colourCancelled, this, [this](std::uint32_t, int, int) {
        m_colourRow = m_colourColumn = -1;
    });
}

void CEditList::endLabelEdit(int row, int column, const std::optional<std::string>& text)
{
    // No text means the edit was cancelled. The row is checked against the present count because
    // rows may have gone while the editor was open.
    if (row < 0 || !text || row >= topLevelItemCount())
        return;
    if (m_listener) {
        // The listener sees at most the first 255 bytes of the old text.
        const std::string oldText = GetItemText(row, column).substr(0, 255);
        std::string newText = *text;
        // The listener may rewrite the new text through the pointer, and what it leaves there is
        // shown; on false the cell keeps its old text.
        if (m_listener->OnChangeCell(column, row, oldText, &newText))
            SetItemText(row, column, newText);
        // Called whichever way the listener answered. It may remove rows, hence the second check
        // of the row below.
        m_listener->OnUpdateAll();
    } else {
        SetItemText(row, column, *text);
    }
    // Rewriting the name refreshes the whole row.
    if (column != 0 && row < topLevelItemCount())
        SetItemText(row, 0, GetItemText(row, 0));
}

void CEditList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Delete) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (!m_listener || selectedRows().empty())
        return;
    for (;;) {
        // The selection is read anew on each pass because a deletion shifts the rows below it:
        // with rows 2 and 5 selected, deleting 2 turns 5 into 4. The first refusal stops the loop
        // and leaves the remaining rows in place.
        const std::vector<int> rows = selectedRows();
        if (rows.empty() || !m_listener->OnDeleteRow(rows.front()))
            break;
        DeleteItem(rows.front());
    }
    // One update serves the whole run, even if the first row was refused.
    m_listener->OnUpdateAll();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The grid's model: counts, the cell store, default cells, per-cell access,
// owner-data mode, fonts and colours.
#include "columnview/CTableGrid.h"

#include "columnview/CTableCell.h"
#include "columnview/CTableCellFloat.h"

#include <QMessageBox>
#include <QScrollBar>

#include <algorithm>
#include <new>

namespace {

enum DefaultCellIndex { kNormal = 0, kHeadingColumn = 1, kHeadingRow = 2, kCorner = 3 };

} // namespace

// Starts from an empty grid and grows it through the public setters. The counts come before the
// fixed counts: a fixed count larger than the grid would otherwise enlarge the grid itself.
CTableGrid::CTableGrid(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QAbstractScrollArea(parent), m_cellClass(&CTableCell::kClass)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt then no longer clears the viewport before a paint event, so painting has to cover the
    // whole exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Borders show their sizing cursor as the mouse passes over them.
    viewport()->setMouseTracking(true);

    m_sysWindowText = sysColour(SysColour::WindowText);
    m_sysWindow = sysColour(SysColour::Window);
    m_sys3DFace = sysColour(SysColour::Face3D);
    m_sys3DShadow = sysColour(SysColour::Shadow3D);

    // The four default cells begin with the heading look; the normal one gets the window
    // background just after the loop.
    for (auto& cell : m_defaultCells) {
        cell = std::make_unique<CTableDefaultCell>();
        cell->SetGrid(this);
        cell->SetTextColor(m_sysWindowText);
        cell->SetBackColor(m_sys3DFace);
    }
    m_defaultCells[kNormal]->SetBackColor(m_sysWindow);
    m_gridBackColour = m_sys3DShadow;

    // actionTriggered comes from user actions such as a step or a drag, not from setValue, so
    // values set by the grid's own code do not come back through here.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(true, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { scrollBarAction(false, action); });

    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CTableGrid::~CTableGrid()
{
    // Detached first, so that notify and sendCacheHint find no listener while the grid is being
    // emptied.
    m_listener = nullptr;
    RemoveAllCells();
}

void CTableGrid::reportMemoryError()
{
    QMessageBox::critical(this, QStringLiteral("Column Viewer"), QStringLiteral("Out of memory."));
}

// --- Cells -------------------------------------------------------------------

void CTableGrid::initialiseCell(CTableCellBase* cell, int row, int col)
{
    // The fixed marks are added to the state the cell already has. A cell in both a fixed row and
    // a fixed column, such as (0, 0) with one of each, gets both the row and the column mark.
    cell->SetGrid(this);
    cell->SetPosition(row, col);
    std::uint32_t state = cell->GetState();
    if (col < m_fixedCols)
        state |= CELL_FIXED | CELL_FIXED_COLUMN;
    if (row < m_fixedRows)
        state |= CELL_FIXED | CELL_FIXED_ROW;
    cell->SetState(state);
    // The default cell's format is inherited (left unset) rather than
    // copied: a cell then keeps no attributes of its own.
}

// Makes a full object of the grid's default class, or returns null when the class cannot create
// one. The cell is not yet in the store; the caller takes it over, as growRow does by handing it
// to the row.
CTableCellBase* CTableGrid::MakeCell(int row, int col)
{
    if (!m_cellClass || !m_cellClass->derivesFrom(&CTableCellBase::kClass) || !m_cellClass->create)
        return nullptr;
    CTableCellBase* cell = m_cellClass->create();
    if (!cell)
        return nullptr;
    initialiseCell(cell, row, col);
    return cell;
}

// Gives the number under which a class is kept in compact slots, registering it on first use. The
// number is the index in m_compactClasses plus one, so the first class is 1, and 0 means that
// cells of this class have to be objects. With 255 classes registered the byte is full and further
// ones get 0.
std::uint8_t CTableGrid::compactKind(const CellClass* cellClass)
{
    if (!cellClass || !cellClass->construct || !cellClass->create)
        return 0;
    for (std::size_t k = 0; k < m_compactClasses.size(); ++k)
        if (m_compactClasses[k] == cellClass)
            return static_cast<std::uint8_t>(k + 1);
    if (m_compactClasses.size() >= 255)
        return 0;
    // Only ordinary cells (a text, a state, attributes of their own) are
    // kept compactly; their stand-ins are made with the class.
    std::unique_ptr<CTableCell> standIns[2];
    for (auto& standIn : standIns) {
        std::unique_ptr<CTableCellBase> made(cellClass->create());
        auto* plain = dynamic_cast<CTableCell*>(made.get());
        if (!plain)
            return 0;
        made.release();
        standIn.reset(plain);
        standIn->SetGrid(this);
    }
    m_compactClasses.push_back(cellClass);
    m_standIns[0].push_back(std::move(standIns[0]));
    m_standIns[1].push_back(std::move(standIns[1]));
    return static_cast<std::uint8_t>(m_compactClasses.size());
}

// Resizes a row and fills the columns from fromCol up to, but not including, toCol; with toCol at
// or below fromCol it just cuts the row. Growing from 3 to 5 fills columns 3 and 4. A column's own
// class is looked at only when the default class can be kept compactly.
void CTableGrid::growRow(Row& row, int rowIndex, int fromCol, int toCol)
{
    if (toCol <= fromCol) {
        row.resize(toCol);
        return;
    }
    row.resize(toCol);
    const std::uint8_t defaultKind = compactKind(m_cellClass);
    for (int c = fromCol; c < toCol; ++c) {
        std::uint8_t kind = defaultKind;
        if (kind && static_cast<std::size_t>(c) < m_columnClasses.size() && m_columnClasses[static_cast<std::size_t>(c)])
            kind = compactKind(m_columnClasses[static_cast<std::size_t>(c)]);
        if (!kind) {
            if (CTableCellBase* cell = MakeCell(rowIndex, c))
                row.setObject(c, cell);
            continue;
        }
        std::uint32_t state = 0;
        if (c < m_fixedCols)
            state |= CELL_FIXED | CELL_FIXED_COLUMN;
        if (rowIndex < m_fixedRows)
            state |= CELL_FIXED | CELL_FIXED_ROW;
        // The slot stores one byte of state, so the fixed marks must stay within the low eight
        // bits.
        row.setCompact(c, kind, static_cast<std::uint8_t>(state));
    }
}

// A row may be shorter than the column count, for instance when growth stopped halfway, so the
// column is checked against the row itself.
void CTableGrid::destroyCell(Row& row, int col)
{
    if (col < row.count())
        row.drop(col);
}

void CTableGrid::DropCell(int row, int col)
{
    if (m_ownerData || !IsValidCell(row, col) || static_cast<std::size_t>(row) >= m_store.size())
        return;
    // Setting the state to 0 also takes the cell out of m_selected, which destroyCell knows
    // nothing of.
    SetCellState(row, col, 0);
    destroyCell(m_store[static_cast<std::size_t>(row)], col);
}

// The common gate to stored cells: null in owner-data mode, for an invalid position, and for a row
// or column the store does not hold yet. A row that comes back can still have an empty slot at
// col, with neither object nor kind, so callers test for that too.
CTableGrid::Row* CTableGrid::rowOf(int row, int col) const
{
    if (m_ownerData || !IsValidCell(row, col) || static_cast<std::size_t>(row) >= m_store.size())
        return nullptr;
    Row& r = const_cast<Row&>(m_store[static_cast<std::size_t>(row)]);
    return col < r.count() ? &r : nullptr;
}

// Replaces a compact slot by a full cell of the same class with the same state and text, or
// returns null for an empty slot. State and text are copied before setObject, which takes the slot
// over and with it the ownership of the cell. Views of the slot's old text should not be used
// afterwards.
CTableCellBase* CTableGrid::makeObject(Row& row, int rowIndex, int col)
{
    const std::uint8_t kind = row.kind(col);
    if (!kind)
        return nullptr;
    std::unique_ptr<CTableCellBase> made(m_compactClasses[kind - 1u]->create());
    auto* cell = dynamic_cast<CTableCell*>(made.get());
    if (!cell)
        return nullptr;
    cell->SetGrid(this);
    cell->SetPosition(rowIndex, col);
    cell->SetState(row.state(col));
    cell->SetStoredTextUtf8(row.text(col));
    row.setObject(col, made.release());
    return cell;
}

// Gives a cell that may be changed and kept by the store. For a compact slot this costs a
// conversion even if the caller just reads, so reading code goes through cellView instead. In
// owner-data mode the result is the shared answer cell, and changes to it are not stored.
CTableCellBase* CTableGrid::CellAt(int row, int col) const
{
    if (!IsValidCell(row, col))
        return nullptr;
    if (m_ownerData)
        return ownerDataCell(row, col);
    Row* r = rowOf(row, col);
    if (!r)
        return nullptr;
    if (CTableCellBase* object = r->object(col))
        return object;
    // Asked for as an object: from now on the cell is one.
    return const_cast<CTableGrid*>(this)->makeObject(*r, row, col);
}

CTableCellBase* CTableGrid::cellView(int row, int col, int which) const
{
    if (!IsValidCell(row, col))
        return nullptr;
    if (m_ownerData)
        return ownerDataCell(row, col);
    const Row* r = rowOf(row, col);
    if (!r)
        return nullptr;
    if (CTableCellBase* object = r->object(col))
        return object;
    const std::uint8_t kind = r->kind(col);
    if (!kind)
        return nullptr;
    CTableCell* standIn = m_standIns[which ? 1 : 0][kind - 1u].get();
    standIn->SetState(r->state(col));
    standIn->SetStoredTextUtf8(r->text(col));
    return standIn;
}

std::uint32_t CTableGrid::storedState(const Row& row, int col) const
{
    if (const CTableCellBase* object = row.object(col))
        return object->GetState();
    return row.state(col);
}

// A state of 0xFF still fits the slot, while 0x100 turns the cell into an object first. An empty
// slot is left as it is.
void CTableGrid::setStoredState(Row& row, int rowIndex, int col, std::uint32_t state)
{
    CTableCellBase* object = row.object(col);
    // A state past the marks a compact cell keeps makes the cell an object.
    if (!object && row.kind(col) && state > 0xFFu)
        object = makeObject(row, rowIndex, col);
    if (object)
        object->SetState(state);
    else if (row.kind(col))
        row.setState(col, static_cast<std::uint8_t>(state));
}

void CTableGrid::setCompactText(Row& row, int col, std::string_view utf8, const QString* text)
{
    const std::uint8_t kind = row.kind(col);
    CTableCell* standIn = m_standIns[0][kind - 1u].get();
    if (m_compactClasses[kind - 1u] == &CTableCell::kClass) {
        // An ordinary cell keeps what it is given.
        if (text) {
            const QByteArray bytes = text->toUtf8();
            row.setText(col, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        } else {
            row.setText(col, utf8);
        }
        return;
    }
    // Number cells write what they keep straight into the slot.
    const CellClass* cellClass = m_compactClasses[kind - 1u];
    if (!text && (cellClass == &CTableCellFloat::kClass || cellClass == &CTableCellNumeric::kClass)) {
        char formatted[CTableCellFloat::kFormatCapacity];
        const std::size_t length = cellClass == &CTableCellFloat::kClass
                                       ? CTableCellFloat::formatUtf8(utf8, formatted)
                                       : CTableCellNumeric::formatUtf8(utf8, formatted);
        row.setText(col, std::string_view(formatted, length));
        return;
    }
    // Other classes read and format it as their cells do.
    standIn->SetState(row.state(col));
    if (text)
        standIn->SetText(*text);
    else
        standIn->SetTextUtf8(utf8);
    row.setText(col, standIn->GetTextUtf8());
}

// Takes ownership of the cell on success; on false it still belongs to the caller. The position is
// set here, but the grid and the fixed marks are not, so the caller sees to those.
bool CTableGrid::PutCell(int row, int col, CTableCellBase* cell)
{
    if (m_ownerData || !IsValidCell(row, col) || !cell)
        return false;
    Row* r = rowOf(row, col);
    if (!r)
        return false;
    cell->SetPosition(row, col);
    r->setObject(col, cell);
    return true;
}

// Records the class for cells made later; cells already in the column keep theirs. Null goes back
// to the default class. The column need not exist yet: column 5 on an empty list makes six
// entries, the first five null.
bool CTableGrid::SetColumnCellClass(int col, const CellClass* cellClass)
{
    if (col < 0 || (cellClass && (!cellClass->derivesFrom(&CTableCellBase::kClass) || !cellClass->construct)))
        return false;
    if (static_cast<std::size_t>(col) >= m_columnClasses.size())
        m_columnClasses.resize(static_cast<std::size_t>(col) + 1, nullptr);
    m_columnClasses[static_cast<std::size_t>(col)] = cellClass;
    return true;
}

// Takes the cheapest of three ways: a compact slot changes its kind, an object with nothing of its
// own goes back to a compact slot, and the rest becomes a new object copied from the old one. The
// modified flag is left alone.
bool CTableGrid::ChangeCellClass(int row, int col, const CellClass* cellClass)
{
    if (m_ownerData || !IsValidCell(row, col) || !cellClass || !cellClass->derivesFrom(&CTableCellBase::kClass)
        || !cellClass->create)
        return false;
    Row* r = rowOf(row, col);
    if (!r)
        return false;
    const std::uint8_t kind = compactKind(cellClass);
    if (kind && !r->object(col) && r->kind(col)) {
        const std::uint8_t state = r->state(col);
        if (r->text(col).empty()) {
            // A cell with nothing of its own but its state: made again with
            // that state, as a copy would give it.
            r->setCompact(col, kind, state);
            return true;
        }
        // Made again of the new class: the text read as that class reads a
        // copied text.
        const QString text = QString::fromUtf8(r->text(col).data(), static_cast<int>(r->text(col).size()));
        r->setCompact(col, kind, state);
        setCompactText(*r, col, {}, &text);
        return true;
    }
    // When the new class cannot be compact, a compact slot becomes an object here, so that
    // CopyFrom has a cell to copy.
    CTableCellBase* old = CellAt(row, col);
    const auto* plain = dynamic_cast<const CTableCell*>(old);
    // A slot has room for a state byte and a text alone. The object may go back to one only if
    // font, image, data, colours, format and margin are those it would inherit, and no edit is
    // running in it.
    if (kind && plain && plain->GetState() <= 0xFFu && plain->IsDefaultFont() && plain->GetTextUtf8().empty() && plain->GetImage() == -1
        && plain->GetData() == 0 && plain->GetTextColor() == CLR_DEFAULT && plain->GetBackColor() == CLR_DEFAULT
        && !plain->IsEditing()
        && plain->GetFormat() == (plain->GetDefaultCell() ? plain->GetDefaultCell()->GetFormat() : 0xFFFFFFFFu)
        && plain->GetMargin() == (plain->GetDefaultCell() ? plain->GetDefaultCell()->GetMargin() : 0u)) {
        r->setCompact(col, kind, static_cast<std::uint8_t>(old->GetState()));
        return true;
    }
    CTableCellBase* made = cellClass->create();
    if (!made)
        return false;
    if (old)
        made->CopyFrom(*old);
    else
        initialiseCell(made, row, col);
    // CopyFrom may have brought the old cell's data along, so the position is set again. The old
    // cell is dropped after the copy, since it is the source.
    made->SetPosition(row, col);
    r->drop(col);
    r->setObject(col, made);
    return true;
}

// Applies to cells made from now on; the store is not converted.
bool CTableGrid::SetDefaultCellClass(const CellClass* cellClass)
{
    if (!cellClass || !cellClass->derivesFrom(&CTableCellBase::kClass))
        return false;
    m_cellClass = cellClass;
    return true;
}

// A corner cell has its own default, so both flags are tested before the single ones.
CTableDefaultCell* CTableGrid::GetDefaultCell(bool fixedRow, bool fixedCol) const
{
    if (fixedRow && fixedCol)
        return m_defaultCells[kCorner].get();
    if (fixedRow)
        return m_defaultCells[kHeadingRow].get();
    if (fixedCol)
        return m_defaultCells[kHeadingColumn].get();
    return m_defaultCells[kNormal].get();
}

// Goes through cellView so that reading a text leaves a compact cell compact; a missing cell gives
// an empty string.
QString CTableGrid::GetCellText(int row, int col) const
{
    const CTableCellBase* cell = cellView(row, col);
    return cell ? cell->GetText() : QString();
}

bool CTableGrid::SetCellText(int row, int col, const QString& text)
{
    if (m_ownerData)
        return false;
    // A compact slot is written in place. CellAt would work too, but would make an object of each
    // cell whose text is set.
    Row* r = rowOf(row, col);
    if (r && !r->object(col) && r->kind(col))
        setCompactText(*r, col, {}, &text);
    else if (CTableCellBase* cell = CellAt(row, col))
        cell->SetText(text);
    else
        return false;
    MarkModified(true, row, col);
    return true;
}

bool CTableGrid::SetCellTextUtf8(int row, int col, std::string_view text)
{
    if (m_ownerData)
        return false;
    Row* r = rowOf(row, col);
    if (r && !r->object(col) && r->kind(col))
        setCompactText(*r, col, text, nullptr);
    else if (CTableCellBase* cell = CellAt(row, col))
        cell->SetTextUtf8(text);
    else
        return false;
    MarkModified(true, row, col);
    return true;
}

// Stores a text and adds marks to those the cell has, without MarkModified: neither the modified
// flag nor the sort column changes. The selected mark is dropped from marks because m_selected
// holds it.
bool CTableGrid::StoreCellTextUtf8(int row, int col, std::string_view text, std::uint32_t marks)
{
    Row* r = rowOf(row, col);
    if (!r)
        return false;
    marks &= ~CELL_SELECTED;
    CTableCellBase* cell = r->object(col);
    // Tested on the combined state: a slot with 0x01 and marks of 0x100 would lose the upper bit
    // in the byte.
    if (!cell && r->kind(col) && ((r->state(col) | marks) > 0xFFu))
        cell = makeObject(*r, row, col);
    if (cell) {
        cell->SetState(cell->GetState() | marks);
        cell->SetTextUtf8(text);
    } else if (r->kind(col)) {
        r->setState(col, static_cast<std::uint8_t>(r->state(col) | marks));
        setCompactText(*r, col, text, nullptr);
    } else {
        return false;
    }
    return true;
}

// Joins the stored marks with the selection kept in m_selected. A stray selected bit in the cell
// is masked out first, so the selection set alone decides.
std::uint32_t CTableGrid::GetCellState(int row, int col) const
{
    std::uint32_t state = 0;
    if (m_ownerData) {
        const CTableCellBase* cell = CellAt(row, col);
        if (!cell)
            return 0;
        state = cell->GetState();
    } else {
        const Row* r = rowOf(row, col);
        if (!r || (!r->object(col) && !r->kind(col)))
            return 0;
        state = storedState(*r, col);
    }
    // The selected mark is the grid's: a cell carries it only while drawn.
    state &= ~CELL_SELECTED;
    return m_selected.contains(row, col) ? state | CELL_SELECTED : state;
}

// Replaces the whole state rather than adding to it. The selected bit goes to m_selected, and just
// when it differs from the present selection; the remaining bits go to the cell. In owner-data
// mode there is no cell to keep them, so the selection is the one thing that changes.
bool CTableGrid::SetCellState(int row, int col, std::uint32_t state)
{
    if (!IsValidCell(row, col))
        return false;
    const bool selected = CellIsSelected(row, col);
    if (selected != static_cast<bool>(state & CELL_SELECTED) && (selected || (state & CELL_SELECTED)))
        m_selected.set(CCellArea(row, col, row, col), state & CELL_SELECTED);
    if (!m_ownerData) {
        Row* r = rowOf(row, col);
        if (!r || (!r->object(col) && !r->kind(col)))
            return false;
        setStoredState(*r, row, col, state & ~CELL_SELECTED);
    }
    return true;
}

// Copies into the cell the fields that item->mask names. Fields other than text and state need an
// object, so a colour or font in the mask makes CellAt convert the slot.
bool CTableGrid::ApplyItem(const GRID_ITEM* item)
{
    if (!item || m_ownerData)
        return false;
    // A text and a state alone leave a compact cell compact.
    Row* r = rowOf(item->row, item->col);
    const bool compact = r && !r->object(item->col) && r->kind(item->col) && !(item->mask & ~(ITEM_TEXT | ITEM_STATE));
    CTableCellBase* cell = compact ? nullptr : CellAt(item->row, item->col);
    if (!compact && !cell)
        return false;
    MarkModified(true, item->row, item->col);
    if (compact) {
        if (item->mask & ITEM_TEXT)
            setCompactText(*r, item->col, {}, &item->text);
        if (item->mask & ITEM_STATE)
            SetCellState(item->row, item->col, item->state);
        return true;
    }
    if (item->mask & ITEM_TEXT)
        cell->SetText(item->text);
    if (item->mask & ITEM_PARAM)
        cell->SetData(item->param);
    if (item->mask & ITEM_IMAGE)
        cell->SetImage(item->image);
    if (item->mask & ITEM_STATE)
        SetCellState(item->row, item->col, item->state);
    if (item->mask & ITEM_FORMAT)
        cell->SetFormat(item->format);
    if (item->mask & ITEM_BACK_COLOUR)
        cell->SetBackColor(item->backColour);
    if (item->mask & ITEM_TEXT_COLOUR)
        cell->SetTextColor(item->textColour);
    if (item->mask & ITEM_FONT)
        cell->SetFont(&item->font);
    if (item->mask & ITEM_MARGIN)
        cell->SetMargin(item->margin);
    return true;
}

// A compact slot has no room for a colour, so CellAt makes the cell an object. SetCellTextColour
// and SetCellFont do the same.
bool CTableGrid::SetCellBackColour(int row, int col, COLORREF colour)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetBackColor(colour);
    return true;
}

bool CTableGrid::SetCellTextColour(int row, int col, COLORREF colour)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetTextColor(colour);
    return true;
}

bool CTableGrid::SetCellFont(int row, int col, const CellFont* font)
{
    CTableCellBase* cell = m_ownerData ? nullptr : CellAt(row, col);
    if (!cell)
        return false;
    cell->SetFont(font);
    return true;
}

bool CTableGrid::IsCellBeingEdited(int row, int col) const
{
    // A compact cell has no editor, so the slot's object pointer is enough and nothing gets
    // converted by asking.
    const Row* r = rowOf(row, col);
    const CTableCellBase* cell = r ? r->object(col) : (m_ownerData ? CellAt(row, col) : nullptr);
    return cell && cell->IsEditing();
}

QSize CTableGrid::MeasureCellText(int row, int col, const QString& text) const
{
    const CTableCellBase* cell = cellView(row, col);
    return cell ? cell->GetTextExtent(&text, nullptr) : QSize(0, 0);
}

// Compares the upper corner alone with the counts and leaves the rest to IsValid. Rows and columns
// count from 0, so with 10 rows a maxRow of 9 is the last that passes.
bool CTableGrid::IsValidArea(const CCellArea& area) const
{
    return area.IsValid() && area.maxRow < m_rows && area.maxCol < m_cols;
}

bool CTableGrid::CanEditCell(int row, int col) const
{
    return m_editable && IsValidCell(row, col) && !(GetCellState(row, col) & CELL_READ_ONLY);
}

// Sets or clears the modified mark of one cell, or of the grid when the position names no stored
// cell. A change to the sorted column, or one without a column, also forgets the sort column,
// since its order may no longer hold. Clearing a single cell leaves m_modified as it was.
void CTableGrid::MarkModified(bool on, int row, int col)
{
    if (col < 0 || col == m_sortColumn)
        m_sortColumn = -1;
    Row* r = rowOf(row, col);
    if (r && (r->object(col) || r->kind(col))) {
        const std::uint32_t state = storedState(*r, col);
        if (on) {
            setStoredState(*r, row, col, state | CELL_MODIFIED);
            m_modified = true;
        } else {
            setStoredState(*r, row, col, state & ~CELL_MODIFIED);
        }
    } else {
        m_modified = on;
    }
    // With the grid unmodified, no cell may still claim a change. Clearing a bit does not take a
    // state past 0xFF, so this pass makes no objects out of compact cells.
    if (!m_modified && !m_ownerData) {
        for (std::size_t k = 0; k < m_store.size(); ++k) {
            Row& stored = m_store[k];
            for (int c = 0; c < stored.count(); ++c)
                setStoredState(stored, static_cast<int>(k), c, storedState(stored, c) & ~CELL_MODIFIED);
        }
    }
}

// --- Counts ------------------------------------------------------------------

bool CTableGrid::SetRowCount(int rows)
{
    if (rows < 0)
        return false;
    if (rows == m_rows)
        return true;
    m_firstScrolled = CCellID(-1, -1);
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    if (m_focus.row >= rows)
        MoveFocusTo(-1, -1);
    bool ok = true;
    if (rows < m_rows) {
        // Both selections are clipped, or rows added again later would appear selected.
        m_selected.clip(rows, m_cols);
        m_previousSelected.clip(rows, m_cols);
        if (!m_ownerData) {
            for (int r = rows; r < m_rows; ++r) {
                Row& row = m_store[static_cast<std::size_t>(r)];
                for (int c = 0; c < row.count(); ++c)
                    destroyCell(row, c);
            }
            m_store.resize(static_cast<std::size_t>(rows));
        }
        m_rows = rows;
        m_heights.resize(rows, 0);
    } else {
        const std::uint32_t height = static_cast<std::uint32_t>(m_defaultCells[kNormal]->GetHeight());
        if (m_ownerData) {
            m_heights.resize(rows, height);
            m_rows = rows;
        } else {
            try {
                m_store.reserve(static_cast<std::size_t>(rows));
                std::vector<std::uint32_t> heights;
                heights.reserve(static_cast<std::size_t>(rows));
                for (int r = 0; r < m_rows; ++r)
                    heights.push_back(static_cast<std::uint32_t>(m_heights.at(r)));
                // The count goes up last, after the row has its cells. If growRow throws, the
                // store is one row longer than m_rows, and that is how the handler finds the
                // unfinished row.
                while (m_rows < rows) {
                    m_store.emplace_back();
                    growRow(m_store.back(), m_rows, 0, m_cols);
                    heights.push_back(height);
                    ++m_rows;
                }
                m_heights.assign(std::move(heights));
            } catch (const std::bad_alloc&) {
                // Only completed rows count.
                if (m_store.size() > static_cast<std::size_t>(m_rows))
                    m_store.resize(static_cast<std::size_t>(m_rows));
                // The collected heights are lost at this point and m_heights still has the old
                // count. Growing from 10 to 1000 and stopping after 500 rows keeps the first 10
                // heights and gives the other 490 the default.
                m_heights.resize(m_rows, height);
                reportMemoryError();
                ok = false;
            }
        }
    }
    MarkModified(true);
    UpdateScrollBars();
    RedrawAll();
    return ok;
}

// Adds or removes columns at the right in each stored row. Unlike rows, columns are all or
// nothing: if memory runs out in one row, the others are cut back to the old count, because a
// partly added column would leave rows of different lengths.
bool CTableGrid::SetColumnCount(int cols)
{
    if (cols < 0)
        return false;
    if (cols == m_cols)
        return true;
    m_firstScrolled = CCellID(-1, -1);
    if (cols < m_fixedCols)
        m_fixedCols = cols;
    if (m_focus.col >= cols)
        MoveFocusTo(-1, -1);
    bool ok = true;
    const int old = m_cols;
    if (cols < old) {
        m_selected.clip(m_rows, cols);
        m_previousSelected.clip(m_rows, cols);
    }
    if (!m_ownerData && cols < old) {
        for (int r = 0; r < static_cast<int>(m_store.size()); ++r)
            for (int c = cols; c < old; ++c)
                destroyCell(m_store[static_cast<std::size_t>(r)], c);
    }
    const std::uint32_t width = static_cast<std::uint32_t>(m_defaultCells[kHeadingColumn]->GetWidth());
    int completed = old;
    try {
        if (!m_ownerData) {
            // The new columns go in every row; cols counts them only when
            // every row has them.
            m_cols = cols;
            for (int r = 0; r < static_cast<int>(m_store.size()); ++r) {
                Row& row = m_store[static_cast<std::size_t>(r)];
                if (cols < old)
                    row.resize(cols);
                else
                    growRow(row, r, old, cols);
            }
        }
        completed = cols;
        m_widths.resize(cols, width);
    } catch (const std::bad_alloc&) {
        // Consistent again: every row cut back to the columns all rows have.
        for (int r = 0; r < static_cast<int>(m_store.size()); ++r) {
            Row& row = m_store[static_cast<std::size_t>(r)];
            for (int c = old; c < row.count(); ++c)
                destroyCell(row, c);
            row.resize(std::min(old, row.count()));
        }
        completed = old;
        m_widths.resize(old, width);
        reportMemoryError();
        ok = false;
    }
    m_cols = completed;
    MarkModified(true);
    UpdateScrollBars();
    RedrawAll();
    return ok;
}

// Changes the fixed marks of one stored cell, setting first and clearing second, so a bit in both
// masks ends up cleared. With defaultColours an object gives up its own colours and takes those of
// the default cell for its new place.
void CTableGrid::changeFixedMarks(int row, int col, std::uint32_t set, std::uint32_t clear, bool defaultColours)
{
    Row* r = rowOf(row, col);
    if (!r)
        return;
    if (CTableCellBase* cell = r->object(col)) {
        cell->SetState((cell->GetState() | set) & ~clear);
        if (defaultColours) {
            cell->SetBackColor(CLR_DEFAULT);
            cell->SetTextColor(CLR_DEFAULT);
        }
    } else if (r->kind(col)) {
        // A compact cell has no colours of its own.
        r->setState(col, static_cast<std::uint8_t>((r->state(col) | set) & ~clear));
    }
}

bool CTableGrid::SetFixedRowCount(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows == m_fixedRows)
        return true;
    ClearSelection();
    m_firstScrolled = CCellID(-1, -1);
    // Rows added here are made while m_fixedRows still has its old value, so they lack the fixed
    // marks until the loop below. Going from 0 to 3 fixed rows in a grid of 2 adds one row, then
    // marks rows 0 to 2.
    if (fixedRows > m_rows && !SetRowCount(fixedRows))
        return false;
    if (m_focus.row < fixedRows)
        MoveFocusTo(-1, -1);
    if (!m_ownerData) {
        if (fixedRows > m_fixedRows) {
            for (int r = m_fixedRows; r < fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    changeFixedMarks(r, c, CELL_FIXED | CELL_FIXED_ROW, 0, true);
        } else {
            for (int r = fixedRows; r < m_fixedRows; ++r)
                for (int c = 0; c < m_cols; ++c)
                    if (c < m_fixedCols)
                        changeFixedMarks(r, c, 0, CELL_FIXED_ROW, false);
                    else
                        changeFixedMarks(r, c, 0, CELL_FIXED | CELL_FIXED_ROW, true);
        }
    }
    m_fixedRows = fixedRows;
    RedrawAll();
    return true;
}

// The counterpart of SetFixedRowCount for columns: the grid grows if it has too few, and cells in
// fixed rows keep CELL_FIXED when their column is released. A focus inside the fixed part is moved
// to (-1, -1).
bool CTableGrid::SetFixedColumnCount(int fixedCols)
{
    if (fixedCols < 0)
        return false;
    if (fixedCols == m_fixedCols)
        return true;
    if (fixedCols > m_cols && !SetColumnCount(fixedCols))
        return false;
    if (m_focus.col < fixedCols)
        MoveFocusTo(-1, -1);
    ClearSelection();
    m_firstScrolled = CCellID(-1, -1);
    if (!m_ownerData) {
        if (fixedCols > m_fixedCols) {
            for (int r = 0; r < m_rows; ++r)
                for (int c = m_fixedCols; c < fixedCols; ++c)
                    changeFixedMarks(r, c, CELL_FIXED | CELL_FIXED_COLUMN, 0, true);
        } else {
            for (int r = 0; r < m_rows; ++r)
                for (int c = fixedCols; c < m_fixedCols; ++c)
                    if (r < m_fixedRows)
                        changeFixedMarks(r, c, 0, CELL_FIXED_COLUMN, false);
                    else
                        changeFixedMarks(r, c, 0, CELL_FIXED | CELL_FIXED_COLUMN, true);
        }
    }
    m_fixedCols = fixedCols;
    RedrawAll();
    return true;
}

// Inserts a row before the given one, or appends it when row is negative, and returns its index or
// -1. Rows cannot go in among the fixed ones, and row == m_rows is refused: appending takes a
// negative value. The heading goes into column 0, so a grid without columns gets one first.
int CTableGrid::InsertRow(const QString* heading, int row)
{
    if (row >= 0 && (row < m_fixedRows || row >= m_rows))
        return -1;
    const int index = row < 0 ? m_rows : row;
    m_firstScrolled = CCellID(-1, -1);
    ClearSelection();
    if (m_cols == 0)
        SetColumnCount(1);
    try {
        m_heights.insert(index, 0);
        if (!m_ownerData)
            m_store.emplace(m_store.begin() + index);
    } catch (const std::bad_alloc&) {
        reportMemoryError();
        return -1;
    }
    ++m_rows;
    if (!m_ownerData) {
        growRow(m_store[static_cast<std::size_t>(index)], index, 0, m_cols);
        // The rows after it move down one.
        for (int r = index + 1; r < m_rows; ++r) {
            const Row& moved = m_store[static_cast<std::size_t>(r)];
            // Objects remember their position, while a compact slot is known by its place in the
            // row. Rows without objects can be passed over, which matters when inserting near the
            // top of a long table.
            if (moved.hasObjects())
                for (int c = 0; c < moved.count(); ++c)
                    if (CTableCellBase* cell = moved.object(c))
                        cell->SetPosition(r, c);
        }
    }
    const QString text = heading ? *heading : QString();
    SetCellText(index, 0, text);
    // A heading text decides the height by its own measure; without one the row gets the heading
    // row's default height.
    const int height = !text.isEmpty() ? MeasureCellText(index, 0, text).height()
                                       : m_defaultCells[kHeadingRow]->GetHeight();
    m_heights.set(index, static_cast<std::uint32_t>(std::max(0, height)));
    UpdateScrollBars();
    MarkModified(true);
    return index;
}

// Removes a row with its height. Deleting a fixed row also lowers m_fixedRows, so with 2 fixed
// rows, deleting row 0 leaves 1.
bool CTableGrid::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows)
        return false;
    ClearSelection();
    if (!m_ownerData) {
        if (static_cast<std::size_t>(row) >= m_store.size())
            return false;
        Row& r = m_store[static_cast<std::size_t>(row)];
        for (int c = 0; c < r.count(); ++c)
            DropCell(row, c);
        m_store.erase(m_store.begin() + row);
    }
    m_heights.erase(row);
    --m_rows;
    if (row < m_fixedRows)
        --m_fixedRows;
    m_firstScrolled = CCellID(-1, -1);
    UpdateScrollBars();
    MarkModified(true);
    return true;
}

// Brings the grid back to 0 rows and 0 columns. Default cells, column classes and the registered
// compact classes stay, so a grid filled again makes its cells as before.
bool CTableGrid::RemoveAllCells()
{
    ClearSelection();
    m_heights.clear();
    m_widths.clear();
    m_store.clear();
    m_selected.clear();
    m_previousSelected.clear();
    m_focus = CCellID(-1, -1);
    m_rows = m_cols = m_fixedRows = m_fixedCols = 0;
    m_firstScrolled = CCellID(-1, -1);
    UpdateScrollBars();
    MarkModified(true);
    return true;
}

// The range is checked against the heights themselves; -1 stands for no such row, since 0 is a
// valid height.
int CTableGrid::GetRowHeight(int row) const
{
    return row >= 0 && row < m_heights.count() ? m_heights.at(row) : -1;
}

int CTableGrid::GetColumnWidth(int col) const
{
    return col >= 0 && col < m_widths.count() ? m_widths.at(col) : -1;
}

bool CTableGrid::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    m_heights.set(row, static_cast<std::uint32_t>(height));
    UpdateScrollBars();
    return true;
}

// Sets the rows from and to and those between; 2 to 4 changes three rows. The heights are rebuilt
// in one list and handed over once, with a single scroll bar update instead of one per row.
bool CTableGrid::SetRowHeights(int from, int to, int height)
{
    if (from < 0 || to >= m_rows || from > to || height < 0)
        return false;
    std::vector<std::uint32_t> heights(static_cast<std::size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        heights[static_cast<std::size_t>(r)] =
            r >= from && r <= to ? static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(m_heights.at(r));
    m_heights.assign(std::move(heights));
    UpdateScrollBars();
    return true;
}

bool CTableGrid::SetColumnWidth(int col, int width)
{
    if (col < 0 || col >= m_cols || width < 0)
        return false;
    m_widths.set(col, static_cast<std::uint32_t>(width));
    UpdateScrollBars();
    return true;
}

// The sum of the heights ahead of the first row that scrolls; 0 without fixed rows.
int CTableGrid::GetFixedRowsHeight() const
{
    return static_cast<int>(m_heights.before(m_fixedRows));
}

int CTableGrid::GetFixedColumnsWidth() const
{
    return static_cast<int>(m_widths.before(m_fixedCols));
}

void CTableGrid::SetGridLineMode(int mode)
{
    m_gridLines = mode;
    RedrawAll();
}

// --- Owner data --------------------------------------------------------------

void CTableGrid::SetOwnerDataMode(bool on)
{
    RemoveAllCells();
    m_ownerData = on;
    if (on) {
        m_editable = false;
        m_autosizeScope = AUTOSIZE_HEADINGS;
    }
}

// The argument is kept as a plain pointer and passed back with each request, so it must outlive
// its use by the callback. A callback set here takes precedence over the listener.
void CTableGrid::SetDisplayCallback(DisplayCallback callback, void* argument)
{
    m_displayCallback = callback;
    m_displayArgument = argument;
}

// Works out the marks from selection, fixed counts and focus at the time of asking, since
// owner-data cells have no state of their own between requests.
std::uint32_t CTableGrid::displayState(int row, int col) const
{
    std::uint32_t state = 0;
    if (m_selectionEnabled && m_selected.contains(row, col))
        state |= CELL_SELECTED;
    if (row < m_fixedRows)
        state |= CELL_FIXED | CELL_FIXED_ROW;
    if (col < m_fixedCols)
        state |= CELL_FIXED | CELL_FIXED_COLUMN;
    if (m_focus == CCellID(row, col))
        state |= CELL_FOCUSED;
    return state;
}

// Finds or makes the answer cell of the class. Cells are held by pointer, so adding one for
// another class leaves references already given out valid. Heading cells use the plain class, so a
// number column's heading text is not read as a number.
CTableCellBase& CTableGrid::ownerAnswerCell(int row, int col) const
{
    // A data cell answers in its column's class, so that a number column's
    // cells format the text they are given as its stored cells would.
    const CellClass* cellClass = &CTableCell::kClass;
    if (row >= m_fixedRows && col >= m_fixedCols && static_cast<std::size_t>(col) < m_columnClasses.size()
        && m_columnClasses[static_cast<std::size_t>(col)])
        cellClass = m_columnClasses[static_cast<std::size_t>(col)];
    for (const auto& [answerClass, answer] : m_ownerDataCells)
        if (answerClass == cellClass)
            return *answer;
    m_ownerDataCells.emplace_back(cellClass, std::unique_ptr<CTableCellBase>(cellClass->create()));
    return *m_ownerDataCells.back().second;
}

// Fills a request with the default cell's attributes and the current marks, lets the callback or
// listener change it, then copies the result into the answer cell. What the owner leaves untouched
// thus looks like the default. Without a callback or listener the cell has the default look and
// the request's initial text.
CTableCellBase* CTableGrid::ownerDataCell(int row, int col) const
{
    // One request record and one answer cell per grid: a caller uses the cell
    // before asking for the next.
    const CTableDefaultCell* def = GetDefaultCell(row < m_fixedRows, col < m_fixedCols);
    GRID_DISPLAY_REQUEST request;
    request.code = GRID_GET_DISPLAY_INFO;
    request.controlId = m_controlId;
    GRID_ITEM& item = request.item;
    item.row = row;
    item.col = col;
    item.mask = 0xFFFFFFFFu;
    item.format = def->GetFormat();
    item.image = def->GetImage();
    item.backColour = def->GetBackColor();
    item.textColour = def->GetTextColor();
    item.param = def->GetData();
    if (def->GetFont())
        item.font = *def->GetFont();
    item.margin = def->GetMargin();
    item.state = displayState(row, col);
    if (m_displayCallback)
        m_displayCallback(&request, m_displayArgument);
    else if (m_listener)
        m_listener->onGridDisplayRequest(const_cast<CTableGrid&>(*this), request);
    // Fetched after the callback has run, so a callback that itself asks for other cells does not
    // disturb the answer being built.
    CTableCellBase& cell = ownerAnswerCell(row, col);
    cell.SetGrid(const_cast<CTableGrid*>(this));
    cell.SetState(item.state);
    cell.SetFormat(item.format);
    cell.SetImage(item.image);
    cell.SetBackColor(item.backColour);
    cell.SetTextColor(item.textColour);
    cell.SetData(item.param);
    cell.SetFont(&item.font);
    cell.SetMargin(item.margin);
    cell.SetText(item.text);
    return &cell;
}

// Returns the listener's answer, or 0 without a listener, so callers need no check of their own.
int CTableGrid::notify(int row, int col, int code) const
{
    return m_listener ? m_listener->onGridNotify(const_cast<CTableGrid&>(*this), code, row, col) : 0;
}

void CTableGrid::sendCacheHint(const CCellArea& area) const
{
    if (m_listener)
        m_listener->onGridCacheHint(const_cast<CTableGrid&>(*this), area);
}

// --- Fonts and colours -------------------------------------------------------

void CTableGrid::SetGridFont(const CellFont& font)
{
    setFont(font.font);
    for (auto& cell : m_defaultCells)
        cell->SetFont(&font);
    RedrawAll();
}

// Moves text, window and shadow colours over to the new palette where they still equal the
// remembered system colour; a colour the program chose differs and stays. The remembered values
// are replaced after the comparisons, which need the old ones.
void CTableGrid::OnSysColorChange()
{
    const COLORREF windowText = sysColour(SysColour::WindowText);
    const COLORREF window = sysColour(SysColour::Window);
    const COLORREF shadow = sysColour(SysColour::Shadow3D);
    for (auto& cell : m_defaultCells) {
        if (cell->GetTextColor() == m_sysWindowText)
            cell->SetTextColor(windowText);
        if (cell->GetBackColor() == m_sysWindow)
            cell->SetBackColor(window);
    }
    if (m_gridBackColour == m_sys3DShadow)
        m_gridBackColour = shadow;
    m_sysWindowText = windowText;
    m_sysWindow = window;
    m_sys3DFace = sysColour(SysColour::Face3D);
    m_sys3DShadow = shadow;
}

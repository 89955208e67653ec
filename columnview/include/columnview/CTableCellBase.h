// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/GridTypes.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <string_view>

class CTableCellBase;
class CTableGrid;
class QPainter;
class QWidget;

// The run-time class of a cell: its name, its base, and how to make one, on
// the heap or in a slot of memory. One factory makes cells from these names.
struct CellClass {
    const char* name;
    const CellClass* base;
    CTableCellBase* (*create)();
    // Null for classes that do not fit a slot of an ordinary cell's size;
    // the grid keeps the cells of the others compactly.
    CTableCellBase* (*construct)(void* slot);

    bool derivesFrom(const CellClass* other) const;
    // "CTableCellBase", "CTableCell", "CTableDefaultCell", "CTableCellFloat",
    // "CTableCellNumeric"; null for any other name.
    static const CellClass* byName(std::string_view name);
};

// The interface of every cell of the grid control: attributes, drawing,
// measuring, printing, editing and the mouse hooks. The state is the only
// field of the base.
class CTableCellBase {
public:
    CTableCellBase() = default;
    CTableCellBase(const CTableCellBase&) = delete;
    CTableCellBase& operator=(const CTableCellBase&) = delete;
    virtual ~CTableCellBase() = default;

    static const CellClass kClass;
    virtual const CellClass* GetRuntimeClass() const { return &kClass; }

    virtual void SetText(const QString& text) = 0;
    // The same text given as UTF-8 (what the column table holds).
    virtual void SetTextUtf8(std::string_view text) { SetText(QString::fromUtf8(text.data(), static_cast<int>(text.size()))); }
    virtual void SetImage(int image) = 0;
    virtual void SetData(std::intptr_t data) = 0;
    virtual void SetState(std::uint32_t state) { m_state = state; }
    virtual void SetFormat(std::uint32_t format) = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual void SetBackColor(COLORREF colour) = 0;
    virtual void SetFont(const CellFont* font) = 0;
    virtual void SetMargin(std::uint32_t margin) = 0;
    virtual void SetGrid(CTableGrid* grid) = 0;
    virtual void SetPosition(int /*row*/, int /*col*/) {}

    virtual QString GetText() const = 0;
    virtual QString GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual std::intptr_t GetData() const = 0;
    virtual std::uint32_t GetState() const { return m_state; }
    virtual std::uint32_t GetFormat() const = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual COLORREF GetBackColor() const = 0;
    virtual const CellFont* GetFont() const = 0;
    virtual const QFont* GetFontObject() const = 0;
    virtual CTableGrid* GetGrid() const = 0;
    virtual QWidget* GetEditWindow() const = 0;
    virtual std::uint32_t GetMargin() const = 0;
    virtual CTableCellBase* GetDefaultCell() const;
    virtual bool IsDefaultFont() const = 0;
    virtual bool IsEditing() const = 0;
    bool IsFocused() const { return GetState() & CELL_FOCUSED; }
    bool IsFixed() const { return GetState() & CELL_FIXED; }
    bool IsFixedColumn() const { return GetState() & CELL_FIXED_COLUMN; }
    bool IsFixedRow() const { return GetState() & CELL_FIXED_ROW; }
    bool IsSelected() const { return GetState() & CELL_SELECTED; }
    bool IsReadOnly() const { return GetState() & CELL_READ_ONLY; }
    bool IsModified() const { return GetState() & CELL_MODIFIED; }
    bool IsDropHighlighted() const { return GetState() & CELL_DROP_TARGET; }

    virtual void CopyFrom(const CTableCellBase& other);
    virtual void Reset() { m_state = 0; }

    // Screen drawing of the cell in rect (inclusive), dc a painter on the
    // grid's surface; false when nothing was drawn.
    virtual bool Draw(QPainter* dc, int row, int col, GridRect rect, bool eraseBackground);
    virtual bool GetTextRect(GridRect& rect) const;
    virtual bool GetTipTextRect(GridRect& rect) const { return GetTextRect(rect); }
    // The size the text needs in this cell; dc may be null.
    virtual QSize GetTextExtent(const QString* text, QPainter* dc) const;
    virtual QSize GetCellExtent(QPainter* dc) const;
    // GetCellExtent from a text extent already measured.
    QSize cellExtentFrom(QSize textSize) const;
    virtual bool Edit(int /*row*/, int /*col*/, GridRect /*rect*/, QPoint /*point*/, int /*controlId*/, int /*firstChar*/)
    {
        return false;
    }
    virtual bool ValidateEdit(const QString& /*text*/) { return true; }
    virtual void EndEdit() {}
    // Printing of the cell on a page; monochrome tells a two-colour device.
    virtual bool Print(QPainter* dc, int row, int col, GridRect rect, bool monochrome = false);
    virtual void OnEndEdit() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    virtual void OnClick(QPoint) {}
    virtual void OnButtonDown(QPoint) {}
    virtual void OnRightClick(QPoint) {}
    virtual void OnDoubleClick(QPoint) {}
    // The cursor the cell wants over it; true when it set one.
    virtual bool OnSetCursor();

protected:
    std::uint32_t m_state = 0;
};

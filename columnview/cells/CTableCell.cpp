// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableCell.h"

#include "TextDrawing.h"
#include "columnview/CInPlaceEdit.h"
#include "columnview/CTableGrid.h"

#include <new>

namespace {
// Implements the ordinary cell: its text is kept as UTF-8, and the image, data, format, colours,
// font, margin and editor sit in one attribute block allocated on first need. Without a block the
// getters answer with fixed defaults, while format, font and margin go on to ask the grid's
// default cell. Editing runs from Edit through openEditor, which creates the widget and records it
// in the block, to OnEndEdit, which forgets it.
CTableCellBase* createCell() { return new CTableCell; }
// Placement new: the slot belongs to the caller, so such a cell must be ended by a destructor call
// and not by delete.
CTableCellBase* constructCell(void* slot) { return new (slot) CTableCell; }
} // namespace

const CellClass CTableCell::kClass = {"CTableCell", &CTableCellBase::kClass, createCell, constructCell};

CTableCell::~CTableCell()
{
    // An editor still open reports nowhere once its cell is gone.
    if (m_attributes && m_attributes->editor)
        m_attributes->editor->deleteLater();
}

CTableCell::Attributes& CTableCell::attributes()
{
    if (!m_attributes)
        m_attributes = std::make_unique<Attributes>();
    return *m_attributes;
}

void CTableCell::SetText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    m_text.assign(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void CTableCell::SetImage(int image)
{
    // A cell without a block already reports -1, so storing it matters only when a block exists
    // that may hold another index. The other setters skip their own default values the same way.
    if (image != -1 || m_attributes)
        attributes().image = image;
}

void CTableCell::SetData(std::intptr_t data)
{
    if (data != 0 || m_attributes)
        attributes().data = data;
}

void CTableCell::SetFormat(std::uint32_t format)
{
    // All bits set means "no format of its own", which sends GetFormat to the default cell.
    if (format != 0xFFFFFFFFu || m_attributes)
        attributes().format = format;
}

void CTableCell::SetTextColor(COLORREF colour)
{
    if (colour != CLR_DEFAULT || m_attributes)
        attributes().textColour = colour;
}

void CTableCell::SetBackColor(COLORREF colour)
{
    if (colour != CLR_DEFAULT || m_attributes)
        attributes().backColour = colour;
}

void CTableCell::SetFont(const CellFont* font)
{
    // Null returns the cell to the inherited font; the block stays, since it may hold other
    // settings.
    if (!font) {
        if (m_attributes)
            m_attributes->font.reset();
        return;
    }
    Attributes& a = attributes();
    if (!a.font)
        a.font = std::make_unique<CellFont>();
    *a.font = *font;
}

void CTableCell::SetMargin(std::uint32_t margin)
{
    if (margin != 0xFFFFFFFFu || m_attributes)
        attributes().margin = margin;
}

QString CTableCell::GetText() const
{
    const std::string_view text = m_text.view();
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

int CTableCell::GetImage() const
{
    return m_attributes ? m_attributes->image : -1;
}

std::intptr_t CTableCell::GetData() const
{
    return m_attributes ? m_attributes->data : 0;
}

std::uint32_t CTableCell::GetFormat() const
{
    if (m_attributes && m_attributes->format != 0xFFFFFFFFu)
        return m_attributes->format;
    // The comparison with this ends the recursion when the cell asked is itself the default cell.
    const CTableCellBase* def = GetDefaultCell();
    return def && def != this ? def->GetFormat() : 0xFFFFFFFFu;
}

COLORREF CTableCell::GetTextColor() const
{
    return m_attributes ? m_attributes->textColour : CLR_DEFAULT;
}

COLORREF CTableCell::GetBackColor() const
{
    return m_attributes ? m_attributes->backColour : CLR_DEFAULT;
}

const CellFont* CTableCell::GetFont() const
{
    if (m_attributes && m_attributes->font)
        return m_attributes->font.get();
    const CTableCellBase* def = GetDefaultCell();
    return def && def != this ? def->GetFont() : nullptr;
}

const QFont* CTableCell::GetFontObject() const
{
    if (!m_attributes || !m_attributes->font) {
        const CTableCellBase* def = GetDefaultCell();
        return def && def != this ? def->GetFontObject() : nullptr;
    }
    // One font object for every cell with a font of its own, valid until the
    // next call: cells keep no font each.
    static QFont shared;
    shared = m_attributes->font->font;
    return &shared;
}

QWidget* CTableCell::GetEditWindow() const
{
    return m_attributes ? m_attributes->editor : nullptr;
}

std::uint32_t CTableCell::GetMargin() const
{
    if (m_attributes && m_attributes->margin != 0xFFFFFFFFu)
        return m_attributes->margin;
    const CTableCellBase* def = GetDefaultCell();
    // With nothing to inherit from, the margin is 0 and not the unset marker, because callers do
    // arithmetic with it.
    return def && def != this ? def->GetMargin() : 0;
}

bool CTableCell::IsDefaultFont() const
{
    return !m_attributes || !m_attributes->font;
}

bool CTableCell::IsEditing() const
{
    return m_attributes && m_attributes->editing;
}

QSize CTableCell::GetCellExtent(QPainter* dc) const
{
    const std::uint32_t format = GetFormat();
    const CellFont* font = GetFont();
    const QFont* fontObject = GetFontObject();
    // Only unwrapped, unturned text can be measured straight from its UTF-8 bytes; the rest takes
    // the base class's slower path through QString. DT_SINGLELINE overrides DT_WORDBREAK here, as
    // it does in GetTextExtent.
    const bool plainLine = (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE))
                           && !(font && (font->escapement == 900 || font->escapement == -900));
    if (!plainLine || !fontObject || !GetGrid())
        return CTableCellBase::GetCellExtent(dc);
    const int margin = static_cast<int>(GetMargin());
    const QSize text = gridtext::extentUtf8(*fontObject, m_text.view());
    // cellExtentFrom expects a size that already includes the margins. Text of 40x12 with margin 3
    // is passed as 46x18 and, without an image or heading edge, comes back as 47x19.
    return cellExtentFrom(QSize(text.width() + 2 * margin, text.height() + 2 * margin));
}

void CTableCell::Reset()
{
    CTableCellBase::Reset();
    m_attributes.reset();
    m_text.assign({});
    m_grid = nullptr;
}

void CTableCell::openEditor(int row, int col, GridRect rect, int controlId, int firstChar, Qt::Alignment alignment,
                            bool digitsOnly)
{
    CTableGrid* grid = GetGrid();
    if (!grid)
        return;
    Attributes& a = attributes();
    a.editing = true;
    a.editor = new CInPlaceEdit(grid->viewport(), grid, rect, alignment, digitsOnly, controlId, row, col, GetText(),
                                firstChar);
}

bool CTableCell::Edit(int row, int col, GridRect rect, QPoint, int controlId, int firstChar)
{
    // A second call while an editor is open creates no new widget; it only passes on the typed
    // character.
    if (IsEditing() && m_attributes->editor) {
        if (firstChar > 0)
            m_attributes->editor->insert(QString(QChar(firstChar)));
        return true;
    }
    const std::uint32_t format = GetFormat();
    Qt::Alignment alignment = Qt::AlignLeft;
    // The unset format has every bit set and would pass the DT_RIGHT test, so it is ruled out
    // first and stays left-aligned.
    if (format != 0xFFFFFFFFu && (format & DT_RIGHT))
        alignment = Qt::AlignRight;
    else if (format != 0xFFFFFFFFu && (format & DT_CENTER))
        alignment = Qt::AlignHCenter;
    openEditor(row, col, rect, controlId, firstChar, alignment, false);
    return true;
}

void CTableCell::EndEdit()
{
    // Only asks the editor to finish; the flag and the pointer are cleared in OnEndEdit.
    if (m_attributes && m_attributes->editor)
        m_attributes->editor->endEdit();
}

void CTableCell::OnEndEdit()
{
    if (m_attributes) {
        m_attributes->editing = false;
        // Forgetting the pointer keeps the destructor and a later Edit from using a finished
        // editor.
        m_attributes->editor = nullptr;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CTableCellBase.h"

#include "TextDrawing.h"
#include "columnview/CTableCell.h"
#include "columnview/CTableCellFloat.h"
#include "columnview/CTableDefaultCell.h"
#include "columnview/CTableGrid.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstring>

// Supplies what the cell kinds share: class records for lookup by name, copying through getters
// and setters, drawing on screen and on paper, and measuring. Draw shrinks and shifts one
// rectangle as it paints background, frame, heading edge, image, sort arrow and text, so the order
// of those steps decides where the text lands. Measuring runs from GetCellExtent through
// GetTextExtent to cellExtentFrom, which CTableCell also calls directly with a text size of its
// own. Colours not set on a cell come from the grid's default cell, so Draw and colour printing
// give up without one.
const CellClass CTableCellBase::kClass = {"CTableCellBase", nullptr, nullptr, nullptr};

bool CellClass::derivesFrom(const CellClass* other) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; a null
    // argument matches nothing.
    for (const CellClass* c = this; c; c = c->base)
        if (c == other)
            return true;
    return false;
}

const CellClass* CellClass::byName(std::string_view name)
{
    // A fixed list: a new cell class is found by name only once it is added here.
    for (const CellClass* c : {&CTableCellBase::kClass, &CTableCell::kClass, &CTableDefaultCell::kClass,
                               &CTableCellFloat::kClass, &CTableCellNumeric::kClass})
        if (name == c->name)
            return c;
    return nullptr;
}

CTableCellBase* CTableCellBase::GetDefaultCell() const
{
    CTableGrid* grid = GetGrid();
    if (!grid)
        return nullptr;
    // The two fixed bits choose among the grid's default cells, so a heading can inherit other
    // settings than a body cell.
    const std::uint32_t state = GetState();
    return grid->GetDefaultCell(state & CELL_FIXED_ROW, state & CELL_FIXED_COLUMN);
}

void CTableCellBase::CopyFrom(const CTableCellBase& other)
{
    if (&other == this)
        return;
    SetGrid(other.GetGrid());
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetData(other.GetData());
    SetState(other.GetState());
    // CTableCell's getters resolve an inherited format or margin, so the copy receives the
    // resolved value as its own.
    SetFormat(other.GetFormat());
    SetTextColor(other.GetTextColor());
    SetBackColor(other.GetBackColor());
    // Only a font of the source's own is copied; null leaves the copy inheriting.
    SetFont(other.IsDefaultFont() ? nullptr : other.GetFont());
    SetMargin(other.GetMargin());
}

namespace {

void fill(QPainter& dc, const GridRect& r, COLORREF colour)
{
    if (r.width() > 0 && r.height() > 0)
        dc.fillRect(QRect(r.left, r.top, r.width(), r.height()), toQColor(colour));
}

void line(QPainter& dc, COLORREF colour, QPoint a, QPoint b)
{
    QPen pen(toQColor(colour));
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's scale.
    pen.setWidth(0);
    dc.setPen(pen);
    dc.drawLine(a, b);
}

// The raised look of a heading: light top and left, dark right and bottom.
void raised(QPainter& dc, GridRect& r)
{
    line(dc, sysColour(SysColour::ButtonHighlight), QPoint(r.right, r.top), QPoint(r.left, r.top));
    line(dc, sysColour(SysColour::ButtonHighlight), QPoint(r.left, r.top), QPoint(r.left, r.bottom));
    line(dc, sysColour(SysColour::DarkShadow3D), QPoint(r.right, r.top), QPoint(r.right, r.bottom));
    line(dc, sysColour(SysColour::DarkShadow3D), QPoint(r.right, r.bottom), QPoint(r.left, r.bottom));
    // One pixel is given up on each side so that later drawing stays inside the edge.
    r = GridRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
}

bool imageFits(const CTableCellBase& cell, const GridRect& r, const QPixmap** image)
{
    const CTableGrid* grid = cell.GetGrid();
    const std::vector<QPixmap>* images = grid ? grid->GetImageList() : nullptr;
    const int index = cell.GetImage();
    // An index outside the list leaves *image untouched, whereas an image that is merely too large
    // still sets it, so callers use it only after a true result.
    if (!images || index < 0 || index >= static_cast<int>(images->size()))
        return false;
    *image = &(*images)[static_cast<std::size_t>(index)];
    return r.left + (*image)->width() <= r.right && r.top + (*image)->height() <= r.bottom;
}

bool verticalFont(const CTableCellBase& cell)
{
    const CellFont* font = cell.GetFont();
    return font && (font->escapement == 900 || font->escapement == -900);
}

} // namespace

bool CTableCellBase::Draw(QPainter* dc, int row, int col, GridRect rect, bool erase)
{
    CTableGrid* grid = GetGrid();
    if (!grid || !dc || rect.width() <= 0 || rect.height() <= 0)
        return false;
    const CTableCellBase* def = GetDefaultCell();
    // Checked before save(), so this early return leaves no painter state to restore.
    if (!def)
        return false;
    dc->save();

    COLORREF text = GetTextColor() != CLR_DEFAULT ? GetTextColor() : def->GetTextColor();
    COLORREF back = GetBackColor();
    // A background of the cell's own is painted even when the caller asked for no erasing; the
    // default's only on request.
    if (back != CLR_DEFAULT)
        erase = true;
    else
        back = def->GetBackColor();
    const bool gridLines = grid->GetGridLineMode() != 0;

    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            back = sysColour(SysColour::Highlight);
            text = sysColour(SysColour::HighlightText);
            erase = true;
        }
        // The fill reaches one pixel further right and down. With grid lines the frame then keeps
        // to the original size, without them it takes in the extra pixel; a right edge of 50 is
        // framed at 50 or at 51. Both ways the rectangle ends as it began.
        rect.right++;
        rect.bottom++;
        if (erase)
            fill(*dc, rect, back);
        if (gridLines) {
            rect.right--;
            rect.bottom--;
        }
        if (grid->GetFrameFocusCell()) {
            QPen pen(toQColor(text));
            pen.setWidth(0);
            dc->setPen(pen);
            dc->setBrush(Qt::NoBrush);
            // drawRect outlines one pixel beyond the given width and height, hence the minus one.
            dc->drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
        }
        if (!gridLines) {
            rect.right--;
            rect.bottom--;
        }
    } else {
        const GridRect widened(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        if (IsSelected()) {
            fill(*dc, widened, sysColour(SysColour::Highlight));
            text = sysColour(SysColour::HighlightText);
        } else if (erase) {
            fill(*dc, widened, back);
        }
    }

    if (IsFixed() && gridLines) {
        const CCellID focus = grid->GetFocusCell();
        // The headings in line with the focus cell look pressed; the validity test covers a grid
        // with no focus cell.
        if (grid->GetTrackFocusHeadings() && grid->IsValidCell(focus) && (focus.row == row || focus.col == col)) {
            // Pressed: a sunken inner edge.
            rect.right++;
            rect.bottom++;
            line(*dc, sysColour(SysColour::ButtonShadow), QPoint(rect.left, rect.bottom - 1), QPoint(rect.left, rect.top));
            line(*dc, sysColour(SysColour::ButtonShadow), QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.top));
            line(*dc, sysColour(SysColour::ButtonHighlight), QPoint(rect.right - 1, rect.top),
                 QPoint(rect.right - 1, rect.bottom - 1));
            line(*dc, sysColour(SysColour::ButtonHighlight), QPoint(rect.right - 1, rect.bottom - 1),
                 QPoint(rect.left, rect.bottom - 1));
            // The earlier widening cancels the shrinking on the right and bottom: 0 to 50 becomes
            // 1 to 50 here, but 1 to 49 in raised().
            rect = GridRect(rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1);
        } else {
            raised(*dc, rect);
        }
    }

    if (const QFont* font = GetFontObject())
        dc->setFont(*font);
    const int margin = static_cast<int>(GetMargin());
    // The right and bottom give up one pixel less than the margin: with margin 3, 0 to 50 becomes
    // 3 to 48.
    rect = GridRect(rect.left + margin, rect.top + margin, rect.right - margin + 1, rect.bottom - margin + 1);

    const QPixmap* image = nullptr;
    if (imageFits(*this, rect, &image))
        dc->drawPixmap(rect.left, rect.top, *image);

    if (row == 0 && col == grid->GetSortColumn()) {
        const QFontMetrics metrics(dc->font());
        // The arrow follows the font but must fit the cell: a font height of 16 gives 12, and in a
        // rectangle only 10 high it falls to 6. In a very low cell it drops to 0 or less and no
        // arrow is drawn.
        int m = metrics.height() - 4;
        if (m >= rect.height())
            m = rect.height() - 4;
        const bool vertical = GetFont() && GetFont()->escapement == 900;
        if (m > 0 && rect.left + m < rect.right) {
            const int y0 = rect.bottom - m - 2;
            // Centred for upward text, otherwise at the right edge: between 0 and 60 with size 12,
            // x0 is 24 or 48.
            const int x0 = vertical ? (rect.left - m + rect.right) / 2 : rect.right - m;
            const int y1 = y0 + m;
            const int h = m / 2;
            const COLORREF light = sysColour(SysColour::ButtonHighlight);
            const COLORREF shadow = sysColour(SysColour::ButtonShadow);
            if (grid->GetSortAscending()) {
                // The triangle points up, its first point repeated to close it. The light outline
                // lies one pixel right and down and is drawn first, so the shadow wins where they
                // cross.
                const QPoint lit[] = {{x0 + 1, y1 + 1}, {x0 + h + 1, y0 + 1}, {x0 + m + 1, y1 + 1}, {x0 + 1, y1 + 1}};
                const QPoint dark[] = {{x0, y1}, {x0 + h, y0}, {x0 + m, y1}, {x0, y1}};
                for (int k = 0; k < 3; ++k)
                    line(*dc, light, lit[k], lit[k + 1]);
                for (int k = 0; k < 3; ++k)
                    line(*dc, shadow, dark[k], dark[k + 1]);
            } else {
                const QPoint lit[] = {{x0 + 1, y0 + 1}, {x0 + h + 1, y1 + 1}, {x0 + m + 1, y0 + 1}, {x0 + 1, y0 + 1}};
                const QPoint dark[] = {{x0, y0}, {x0 + h, y1}, {x0 + m, y0}, {x0, y0}};
                for (int k = 0; k < 3; ++k)
                    line(*dc, light, lit[k], lit[k + 1]);
                for (int k = 0; k < 3; ++k)
                    line(*dc, shadow, dark[k], dark[k + 1]);
            }
            // Keeps horizontal text clear of the arrow; above a centred arrow the full width stays
            // available.
            if (!vertical)
                rect.right -= m;
        }
    }

    GetTextRect(rect);
    rect.right++;
    rect.bottom++;
    dc->setPen(toQColor(text));
    if (verticalFont(*this)) {
        // Written upwards: the rectangle turned a quarter.
        dc->translate(rect.left, rect.bottom);
        // From the bottom left corner x now runs up the screen and y to the right, so the cell's
        // height is passed as the text's width.
        dc->rotate(-90);
        gridtext::draw(*dc, GridRect(0, 0, rect.height(), rect.width()), GetText(), GetFormat() | DT_NOPREFIX);
    } else {
        // DT_NOPREFIX has ampersands shown as typed instead of underlining the next letter.
        gridtext::draw(*dc, rect, GetText(), GetFormat() | DT_NOPREFIX);
    }
    // Also undoes the rotation, font and pen, so the next cell starts from the caller's state.
    dc->restore();
    return true;
}

bool CTableCellBase::GetTextRect(GridRect& rect) const
{
    const CTableGrid* grid = GetGrid();
    const std::vector<QPixmap>* images = grid ? grid->GetImageList() : nullptr;
    const int index = GetImage();
    // The room is set aside by index alone, without asking whether the image fitted.
    if (images && index >= 0 && index < static_cast<int>(images->size()))
        rect.left += (*images)[static_cast<std::size_t>(index)].width() + static_cast<int>(GetMargin()) + 1;
    return true;
}

QSize CTableCellBase::GetTextExtent(const QString* text, QPainter* dc) const
{
    // The cast relies on the grid's default cells being CTableDefaultCell objects.
    const CTableDefaultCell* def = static_cast<const CTableDefaultCell*>(GetDefaultCell());
    const QSize defaultSize = def ? QSize(def->GetWidth(), def->GetHeight()) : QSize(0, 0);
    // Null asks for the default cell size, unlike an empty string, which is measured.
    if (!text)
        return defaultSize;
    if (!dc && !GetGrid())
        return defaultSize;
    const QFont* fontObject = GetFontObject();
    // The cell's or inherited font comes first, then the painter's, then the application's.
    const QFont font = fontObject ? *fontObject : (dc ? dc->font() : QApplication::font());
    const std::uint32_t format = GetFormat();
    QSize size;
    if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
        size = gridtext::extent(font, *text);
    } else {
        int widest = 0;
        for (const QString& part : text->split(QLatin1Char('\n')))
            widest = std::max(widest, gridtext::extent(font, part).width());
        // Wrapping at one pixel more than the widest line keeps the explicit lines whole: lines of
        // 14 and 28 pixels are wrapped at 29.
        size = gridtext::wrappedExtent(font, *text, widest + 1, format);
    }
    const int margin = static_cast<int>(GetMargin());
    size += QSize(2 * margin, 2 * margin);
    // The sides are swapped after the margins went in: 40x12 with margin 3 is first 46x18, then
    // 18x58.
    if (verticalFont(*this))
        size = QSize(size.height(), size.width() + 4 * margin);
    return size;
}

QSize CTableCellBase::GetCellExtent(QPainter* dc) const
{
    const QString text = GetText();
    return cellExtentFrom(GetTextExtent(&text, dc));
}

// The size passed in must already include the margins on both sides.
QSize CTableCellBase::cellExtentFrom(QSize textSize) const
{
    int extraWidth = 0;
    int boundHeight = 0;
    const CTableGrid* grid = GetGrid();
    const std::vector<QPixmap>* images = grid ? grid->GetImageList() : nullptr;
    const int index = GetImage();
    const int margin = static_cast<int>(GetMargin());
    if (images && index >= 0 && index < static_cast<int>(images->size())) {
        const QPixmap& image = (*images)[static_cast<std::size_t>(index)];
        // A text size wider than its two margins means there is text, and only then is a gap added
        // after the image. With margin 3, a 16x16 image and a text size of 46x18, the result is
        // 66x23 before any heading allowance.
        extraWidth = image.width() + (textSize.width() > 2 * margin ? margin : 0);
        boundHeight = image.height() + 2 * margin;
    }
    QSize result(textSize.width() + extraWidth + 1, std::max(textSize.height(), boundHeight) + 1);
    // Room for the raised edge of a heading.
    if (IsFixed())
        result += QSize(1, 1);
    return result;
}

bool CTableCellBase::Print(QPainter* dc, int, int, GridRect rect, bool monochrome)
{
    CTableGrid* grid = GetGrid();
    if (!grid || !dc || rect.width() <= 0 || rect.height() <= 0)
        return false;
    dc->save();
    // Without colour printing the text stays black and no background is filled.
    COLORREF text = 0;
    if (grid->GetPrintColour()) {
        const CTableCellBase* def = GetDefaultCell();
        if (!def) {
            // save() has already run, so this way out must restore too.
            dc->restore();
            return false;
        }
        COLORREF back = CLR_DEFAULT;
        // Headings take the default background when they have none; other cells are filled only if
        // their colour differs from the default's, which leaves plain cells as bare paper.
        if (IsFixed())
            back = GetBackColor() != CLR_DEFAULT ? GetBackColor() : def->GetBackColor();
        else if (GetBackColor() != CLR_DEFAULT && GetBackColor() != def->GetBackColor())
            back = GetBackColor();
        // The cell's own text colour counts only together with a background of its own.
        text = GetBackColor() != CLR_DEFAULT ? GetTextColor() : def->GetTextColor();
        if (text == CLR_DEFAULT)
            text = def->GetTextColor();
        // Weights each channel as for brightness, which darkens light text for bare paper: white
        // becomes (76, 150, 28).
        if (monochrome && back == CLR_DEFAULT)
            text = RGB(static_cast<int>(GetRValue(text) * 0.30), static_cast<int>(GetGValue(text) * 0.59),
                       static_cast<int>(GetBValue(text) * 0.11));
        else if (back != CLR_DEFAULT)
            fill(*dc, GridRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), back);
    }
    if (const QFont* font = GetFontObject())
        dc->setFont(*font);
    if (IsFixed() && grid->GetGridLineMode() != 0)
        raised(*dc, rect);
    const int margin = static_cast<int>(GetMargin());
    rect.left += margin;
    rect.right -= margin;
    const QPixmap* image = nullptr;
    if (imageFits(*this, rect, &image)) {
        dc->drawPixmap(rect.left, rect.top, *image);
        // Here the text moves aside only for an image that was really drawn, so GetTextRect is not
        // used.
        rect.left += image->width() + margin;
    }
    dc->setPen(toQColor(text));
    gridtext::draw(*dc, rect, GetText(), GetFormat() | DT_NOPREFIX);
    dc->restore();
    return true;
}

bool CTableCellBase::OnSetCursor()
{
    if (CTableGrid* grid = GetGrid())
        grid->viewport()->setCursor(Qt::ArrowCursor);
    return true;
}

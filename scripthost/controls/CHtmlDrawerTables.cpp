// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the HTML drawer: measured into table records in the
// measuring pass and painted from them in the drawing pass.
#include "scripthost/controls/CHtmlDrawer.h"

#include "scripthost/controls/HtmlMarkup.h"
#include "scripthost/controls/HtmlValues.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace scriptel {

using namespace htmlmarkup;

namespace {

// Lays out HTML tables by running the same walk twice over the same markup, with m_measuring
// choosing between filling a table record and painting from it. layoutTable hands each row's text
// to layoutRow, which places the cells on the grid and passes them to layoutCell, whose content
// goes through layoutRuns. The passes are tied together only by m_tableIndex, the position of a
// table's record in m_tables, so both must meet the tables, nested ones included, in the same
// order. Settings travel down through m_style, and each level pushes its style on entry and pops
// it on exit, so the caller finds its own again.
QRect toQRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// Turns an effect name into its position in the list, so the order of the names is part of the
// meaning: "vgradient" gives 2. The result -1 stands for no background, and the painting code
// tests for exactly that.
int effectCode(const std::string& value, int current)
{
    static const char* const kNames[] = {"solid", "hgradient", "vgradient", "hcgradient", "vcgradient",
                                         "3hgradient", "3vgradient", "noise", "diagshade", "hshade", "vshade",
                                         "hbump", "vbump", "softbump", "hardbump", "metal"};
    if (value.empty())
        return current;
    if (value == "transparent")
        return -1;
    // The names are tried before the number is read because some begin with a digit: "3hgradient"
    // must give 5, its place in the list, while strtol would stop after the digit and give 3.
    for (int code = 0; code < 16; ++code) {
        if (value == kNames[code])
            return code;
    }
    // Text that is neither a known name nor a number yields 0 from strtol, which is the code of
    // "solid".
    return static_cast<int>(std::strtol(value.c_str(), nullptr, 10));
}

// Reads one span attribute of the tag at tagPos without touching m_style, so the grid can be
// counted before any style is set up. A missing attribute counts as 1, and if the name turns up
// more than once the last one wins.
int spanOf(const std::string& text, std::size_t tagPos, const char* name, const HtmlValueContext& context)
{
    const std::string attributes = TagAttributes(text, tagPos);
    int span = 1;
    for (const auto& [attribute, value] : ParseAttributes(attributes)) {
        if (attribute == name)
            span = htmlvalues::Span(value, context);
    }
    return span;
}

} // namespace

void CHtmlDrawer::CountTableGrid(const std::string& text, int& columns, int& rows)
{
    // Cells are placed as the layout places them: a row pushed right by a
    // row span from above gets the columns it runs into, up to the most a
    // table holds; the cells beyond are not laid out.
    const HtmlValueContext context;
    columns = rows = 0;
    std::vector<int> coveredRows; // per column: rows still covered from above
    // Skips the six characters of the opening "<table"; the text is expected to begin with that
    // tag.
    std::size_t pos = std::min<std::size_t>(6, text.size());
    for (;;) {
        const std::size_t row = FindTag(text, "tr", pos);
        if (row == std::string::npos)
            break;
        const std::size_t rowEnd = RowEnd(text, row, text.size());
        ++rows;
        int column = 0;
        std::size_t cellPos = row + 3;
        for (;;) {
            const std::size_t cell = NextCell(text, cellPos, rowEnd);
            if (cell == std::string::npos)
                break;
            // Worked example: the first row holds A with rowspan 2 and B, the second holds C and
            // D. After the first row column 0 is still covered for one row, so C goes to column 1
            // and D to column 2, and the table has 3 columns although no row has more than two
            // cells.
            while (column < static_cast<int>(coveredRows.size()) && coveredRows[static_cast<std::size_t>(column)] > 0)
                ++column;
            if (column >= htmlvalues::kMaxSpan)
                break;
            const int colSpan = spanOf(text, cell, "colspan", context);
            const int rowSpan = spanOf(text, cell, "rowspan", context);
            if (static_cast<int>(coveredRows.size()) < column + colSpan)
                coveredRows.resize(static_cast<std::size_t>(column + colSpan), 0);
            // The count includes the current row; the decrement after the row takes that one off,
            // so a rowspan of 1 leaves the column free for the next row.
            for (int c = column; c < column + colSpan; ++c)
                coveredRows[static_cast<std::size_t>(c)] = rowSpan;
            column += colSpan;
            cellPos = CellEnd(text, cell, rowEnd);
            // Guarantees progress: if the cell's end is not beyond its start, the search moves on
            // by the length of "<td", or the loop would find the same cell forever.
            if (cellPos <= cell)
                cellPos = cell + 3;
        }
        // The limit is applied again here because a cell that starts below it can still reach past
        // it with its colspan.
        columns = std::min(htmlvalues::kMaxSpan, std::max(columns, column));
        for (int& covered : coveredRows)
            covered = std::max(0, covered - 1);
        pos = std::max(rowEnd, row + 3);
    }
}

// Applies a tag's attributes on top of what m_style already holds, in the order ParseAttributes
// yields them, so a later one overrides an earlier one. Padding, spacing and background image
// count on the table tag only, width and height on cells only. The spans are handed back to the
// caller and are 1 unless given.
void CHtmlDrawer::readTableAttributes(const std::string& attributes, TableTag tag, int& colSpan, int& rowSpan)
{
    colSpan = rowSpan = 1;
    if (attributes.empty())
        return;
    const HtmlValueContext context = valueContext();
    // In a disabled control each border colour given becomes disabledColour, whatever its value
    // says. The background attributes are skipped altogether in that state, so the background
    // stays as the style had it.
    const auto colour = [&](const std::string& value, uint32_t current) {
        return enabled ? htmlvalues::Colour(value, current, context) : disabledColour;
    };
    for (const auto& [name, value] : ParseAttributes(attributes)) {
        if (name == "cellpadding") {
            if (tag == TableTag::Table)
                m_style.cellPadding = htmlvalues::Size(value, m_style.cellPadding, context);
        } else if (name == "cellspacing") {
            if (tag == TableTag::Table)
                m_style.cellSpacing = htmlvalues::Size(value, m_style.cellSpacing, context);
        } else if (name == "background") {
            if (tag == TableTag::Table)
                m_style.backImage = value;
        } else if (name == "rowspan") {
            rowSpan = htmlvalues::Span(value, context);
        } else if (name == "colspan") {
            colSpan = htmlvalues::Span(value, context);
        } else if (name == "border") {
            htmlvalues::SetBorderWidth(m_style, htmlvalues::Size(value, m_style.borderWidth, context));
        } else if (name == "borderstyle") {
            htmlvalues::BorderStyleKeyword(value, m_style);
        } else if (name == "bordercolor") {
            // Sets both shades at once, so a separate light or dark colour refines it only when it
            // is handled after this one.
            m_style.borderLight = m_style.borderDark = colour(value, m_style.borderLight);
        } else if (name == "bordercolorlight") {
            m_style.borderLight = colour(value, m_style.borderLight);
        } else if (name == "bordercolordark") {
            m_style.borderDark = colour(value, m_style.borderDark);
        } else if (name == "bgcolor") {
            if (enabled) {
                m_style.backColour = htmlvalues::Colour(value, m_style.backColour, context);
                // A colour alone has to show, so "no background" becomes the solid effect; an
                // effect that is already chosen stays.
                if (m_style.backEffect == -1)
                    m_style.backEffect = 0;
            }
        } else if (name == "bgmidcolor") {
            if (enabled)
                m_style.backMiddle = htmlvalues::Colour(value, m_style.backMiddle, context);
        } else if (name == "bgendcolor") {
            if (enabled)
                m_style.backEnd = htmlvalues::Colour(value, m_style.backEnd, context);
        } else if (name == "bgeffect") {
            if (enabled)
                m_style.backEffect = effectCode(value, m_style.backEffect);
        } else if (name == "align") {
            htmlvalues::AlignKeyword(value, m_style.align);
        } else if (name == "valign") {
            htmlvalues::VAlignKeyword(value, m_style.valign);
        } else if (name == "width") {
            if (tag == TableTag::Cell)
                m_style.width = htmlvalues::Size(value, m_style.width, context);
        } else if (name == "height") {
            if (tag == TableTag::Cell)
                m_style.height = htmlvalues::Size(value, m_style.height, context);
        }
    }
    // Borders are normalised: none has width 0, a style other than solid
    // is one pixel wide, and rows and cells draw one-pixel borders.
    if (m_style.borderStyle == HtmlStyle::BorderNone || m_style.borderWidth == 0) {
        // Either condition clears both fields, so that later code may test the style or the width
        // and get the same answer.
        m_style.borderStyle = HtmlStyle::BorderNone;
        m_style.borderWidth = 0;
    } else if (m_style.borderStyle != HtmlStyle::BorderSolid || tag != TableTag::Table) {
        // A solid border of 4 stays 4 on a table but becomes 1 on a row or cell; a double border
        // on a table also gets width 1, its real thickness being added by layoutTable.
        m_style.borderWidth = 1;
    }
}

// Measures or paints one table whose text starts at its own tag, and returns the size it takes.
// While measuring, the size comes from the cells; while drawing, it is the painted rectangle,
// which may be wider than measured because free columns stretch to fill the area.
void CHtmlDrawer::layoutTable(const std::string& text, const Box& area, int& width, int& height)
{
    width = height = 0;
    // Raised before use. While measuring, the new record is appended, so the counter must then
    // equal the position of the last element of m_tables.
    ++m_tableIndex;
    if (m_measuring) {
        int columns = 0;
        int rows = 0;
        CountTableGrid(text, columns, rows);
        m_tables.emplace_back(columns, rows);
    }
    // Kept in a local because nested tables inside the cells advance m_tableIndex before this
    // table is finished.
    const int index = m_tableIndex;
    if (index >= static_cast<int>(m_tables.size()))
        return; // drawn without the measure of this text
    // A copy, not a reference: measuring a nested table appends to m_tables and may move its
    // elements. It also lets the drawing pass stretch columns without changing the measured
    // widths, so each repaint starts from the same record.
    HtmlTable work = m_tables[static_cast<std::size_t>(index)];
    const int columns = work.columns;
    const int rows = work.rows;

    pushStyle("table");
    applyRule("table");
    int colSpan = 1;
    int rowSpan = 1;
    readTableAttributes(TagAttributes(text, 0), TableTag::Table, colSpan, rowSpan);
    renewFont();

    const int spacing = m_style.cellSpacing;
    const bool doubleBorder = m_style.borderStyle == HtmlStyle::BorderDouble;
    // The table's width (height) with its border: its columns (rows) and
    // the spacing between them.
    const auto sizeOf = [&](const std::vector<int>& sizes, int border) {
        // There is spacing before, between and after the columns, plus one extra pixel between
        // neighbours, matching the steps in layoutRow. Columns of 40 and 60 with spacing 2 and
        // border 2 give 1 + 2 + 2 + 42 + 62 = 109. The sum is kept in 64 bits until Extent turns
        // it into an int.
        long long total = std::max(0, static_cast<int>(sizes.size()) - 1) + static_cast<long long>(spacing) + border;
        for (int size : sizes)
            total += static_cast<long long>(size) + spacing;
        return htmlvalues::Extent(total);
    };

    Box inner = area;
    Box tableRect;
    if (!m_measuring) {
        // A double border takes 3 pixels on each side; this must stay twice the inset used below
        // for the inner box.
        const int border = doubleBorder ? 6 : 2 * m_style.borderWidth;
        int tableWidth = sizeOf(work.columnWidths, border);
        const int tableHeight = sizeOf(work.rowHeights, border);
        int left = area.left;
        const int areaWidth = area.Width();
        if (tableWidth < areaWidth) {
            int difference = areaWidth - tableWidth;
            // Columns without a declared width absorb the space left over. Only when there are
            // none does the table keep its measured width and the alignment matter.
            int freeColumns = static_cast<int>(std::count(work.fixedColumns.begin(), work.fixedColumns.end(), false));
            if (freeColumns > 0) {
                for (int c = 0; c < columns; ++c) {
                    if (work.fixedColumns[static_cast<std::size_t>(c)])
                        continue;
                    // Dividing what is left by the columns still waiting loses no pixel: 10 over
                    // three columns gives 3, 3 and 4. That is why the table width can then be set
                    // to the full area width.
                    const int share = difference / freeColumns;
                    work.columnWidths[static_cast<std::size_t>(c)] += share;
                    difference -= share;
                    --freeColumns;
                }
                tableWidth = areaWidth;
            } else if (m_style.align == HtmlStyle::AlignCentre) {
                left += (areaWidth - tableWidth) / 2;
            } else if (m_style.align == HtmlStyle::AlignRight) {
                left = area.right - tableWidth;
            }
        }
        tableRect = Box{left, area.top, htmlvalues::Extent(static_cast<long long>(left) + tableWidth),
                        htmlvalues::Extent(static_cast<long long>(area.top) + tableHeight)};
        const QRect rect = toQRect(tableRect.left, tableRect.top, tableRect.right, tableRect.bottom);
        if (m_style.backEffect == -1) {
            const std::string& image = m_style.backImage;
            // The image is painted only when no background effect is set. "file:" alone is five
            // characters, so anything that short names no image.
            if (enabled && image.size() > 5) {
                const std::size_t colon = image.find(':');
                const std::string kind = image.substr(0, colon);
                // The name runs from the colon to the first semicolon: "file:tile.png;1" gives the
                // kind "file" and the name "tile.png". Without a colon the name is empty.
                std::string name = colon == std::string::npos ? std::string() : image.substr(colon + 1);
                name = name.substr(0, name.find(';'));
                QImage tile;
                if (kind == "file")
                    tile = QImage(QString::fromStdString(name));
                else if (kind == "idres")
                    tile = QImage(QStringLiteral(":/scriptel/%1").arg(QString::fromStdString(name)));
                // An image that could not be loaded, or an unknown kind, leaves the tile null and
                // the background unpainted.
                if (!tile.isNull())
                    CDrawManager::RepeatCopy(*m_painter, rect, tile, QPoint(0, 0), tile.width(), tile.height());
            }
        } else {
            m_drawManager.PaintBackground(*m_painter, m_style.backEffect, rect, m_style.backColour,
                                          m_style.backMiddle, m_style.backEnd, 5, 0);
        }
        if (m_style.borderWidth > 0) {
            CDrawManager::PaintFrame(*m_painter, rect, enabled ? m_style.borderLight : disabledColour,
                                     enabled ? m_style.borderDark : disabledColour, m_style.borderStyle,
                                     m_style.borderWidth);
        }
        const int inset = doubleBorder ? 3 : m_style.borderWidth;
        inner = Box{tableRect.left + inset, tableRect.top + inset, tableRect.right - inset,
                    tableRect.bottom - inset};
    }

    std::size_t pos = std::min<std::size_t>(6, text.size());
    for (int row = 0; row < rows; ++row) {
        const std::size_t rowStart = FindTag(text, "tr", pos);
        if (rowStart == std::string::npos)
            break;
        const std::size_t rowEnd = RowEnd(text, rowStart, text.size());
        // The row works on the local copy: measuring fills in its cells, drawing reads the column
        // widths already stretched above.
        layoutRow(text.substr(rowStart, rowEnd - rowStart), inner, work, row);
        pos = std::max(rowEnd, rowStart + 3);
    }

    if (m_measuring) {
        // Column widths and row heights from the cells, narrow spans first;
        // a spanning cell shares what its columns (rows) lack, the rest
        // going to the last column (the first row).
        const auto fit = [&](bool acrossColumns) {
            const int count = acrossColumns ? columns : rows;
            std::vector<int>& sizes = acrossColumns ? work.columnWidths : work.rowHeights;
            // The cells in the order of their spans, each span row by row:
            // one pass over the grid, however wide the spans.
            struct Placed {
                int span;
                int row;
                int column;
            };
            std::vector<Placed> order;
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c) {
                    const HtmlCell& cell = work.At(r, c);
                    const int span = acrossColumns ? cell.colSpan : cell.rowSpan;
                    // Grid places covered by a spanning cell carry spans of -1 and drop out here,
                    // as do spans larger than the whole grid.
                    if (span >= 1 && span <= count)
                        order.push_back(Placed{span, r, c});
                }
            }
            // Narrow spans settle the sizes first, so a wide cell adds only what is still lacking.
            // The stable sort keeps cells of equal span in grid order, and with it the way
            // remainders fall.
            std::stable_sort(order.begin(), order.end(),
                             [](const Placed& a, const Placed& b) { return a.span < b.span; });
            for (const Placed& placed : order) {
                const HtmlCell& cell = work.At(placed.row, placed.column);
                const int span = placed.span;
                const int first = acrossColumns ? placed.column : placed.row;
                const int last = std::min(count, first + span);
                const int need = acrossColumns ? cell.width : cell.height;
                long long total = 0;
                for (int k = first; k < last; ++k) {
                    total += sizes[static_cast<std::size_t>(k)];
                    // Done before the check for enough room, so the columns under a cell with a
                    // declared width become fixed even if they need no widening. One such cell is
                    // enough, as nothing clears the mark.
                    if (acrossColumns && cell.fixed)
                        work.fixedColumns[static_cast<std::size_t>(k)] = true;
                }
                if (total >= need)
                    continue;
                const int difference = static_cast<int>(need - total);
                if (span == 1) {
                    sizes[static_cast<std::size_t>(first)] = need;
                    continue;
                }
                // A cell needing 107 over columns of 40 and 60 lacks 7: each column gets 3, and
                // the remaining 1 goes to the last, giving 43 and 64.
                for (int k = first; k < last; ++k)
                    sizes[static_cast<std::size_t>(k)] += difference / (last - first);
                sizes[static_cast<std::size_t>(acrossColumns ? last - 1 : first)] += difference % (last - first);
            }
        };
        fit(true);
        fit(false);
        const int border = doubleBorder ? 6 * m_style.borderWidth : 2 * m_style.borderWidth;
        width = sizeOf(work.columnWidths, border);
        height = sizeOf(work.rowHeights, border);
        // Stored only after the rows are done, under the saved index; until then m_tables holds
        // the empty grid for this table.
        m_tables[static_cast<std::size_t>(index)] = std::move(work);
    } else {
        width = tableRect.Width();
        height = tableRect.Height();
    }

    popStyle("table");
    renewFont();
}

// Walks the cells of one row and finds each one's grid column, skipping places covered by spans.
// The rectangle is worked out only while drawing, since it needs the final sizes of all columns
// and rows.
void CHtmlDrawer::layoutRow(const std::string& text, const Box& inner, HtmlTable& table, int row)
{
    pushStyle("tr");
    applyRule("tr");
    int colSpan = 1;
    int rowSpan = 1;
    readTableAttributes(TagAttributes(text, 0), TableTag::Row, colSpan, rowSpan);
    renewFont();

    const int spacing = m_style.cellSpacing;
    int column = 0;
    std::size_t pos = std::min<std::size_t>(3, text.size());
    for (;;) {
        const std::size_t cellStart = NextCell(text, pos, text.size());
        if (cellStart == std::string::npos)
            break;
        // The marks are set in the measuring pass and kept in the record, so the drawing pass puts
        // each cell in the same column.
        while (column < table.columns && table.At(row, column).Covered())
            ++column;
        // Surplus cells are dropped in both passes, so a table nested in one of them uses up no
        // index in either and the passes stay in step.
        if (column >= table.columns || row >= table.rows)
            break;
        const std::size_t cellEnd = CellEnd(text, cellStart, text.size());
        // Refers into the copy owned by layoutTable, so it stays valid while nested tables add
        // records.
        HtmlCell& cell = table.At(row, column);
        Box cellRect;
        if (!m_measuring) {
            // Spans are cut to what is left of the grid, so the sums below never read past the
            // last column or row.
            const int spanColumns = std::clamp(cell.colSpan, 1, table.columns - column);
            const int spanRows = std::clamp(cell.rowSpan, 1, table.rows - row);
            long long left = static_cast<long long>(inner.left) + spacing;
            // Each column to the left takes its width, the spacing and one pixel. With widths 40
            // and 60 and spacing 2, column 1 starts 2 + 43 = 45 pixels into the inner box.
            for (int c = 0; c < column; ++c)
                left += table.columnWidths[static_cast<std::size_t>(c)] + spacing + 1LL;
            // A spanning cell also takes over the gaps between its columns: across both columns of
            // that example it runs from 2 to 2 + 3 + 100 = 105.
            long long right = left + (spanColumns - 1) * (spacing + 1LL);
            for (int c = column; c < column + spanColumns; ++c)
                right += table.columnWidths[static_cast<std::size_t>(c)];
            long long top = static_cast<long long>(inner.top) + spacing;
            for (int r = 0; r < row; ++r)
                top += table.rowHeights[static_cast<std::size_t>(r)] + spacing + 1LL;
            long long bottom = top + (spanRows - 1) * (spacing + 1LL);
            for (int r = row; r < row + spanRows; ++r)
                bottom += table.rowHeights[static_cast<std::size_t>(r)];
            cellRect = Box{htmlvalues::Extent(left), htmlvalues::Extent(top), htmlvalues::Extent(right),
                           htmlvalues::Extent(bottom)};
        }
        layoutCell(text.substr(cellStart, cellEnd - cellStart), cellRect, cell);
        // Read after layoutCell, because in the measuring pass that call is what stores the cell's
        // spans.
        const int spanColumns = std::max(1, cell.colSpan);
        if (m_measuring) {
            const int spanRows = std::max(1, cell.rowSpan);
            for (int r = row; r < std::min(table.rows, row + spanRows); ++r) {
                for (int c = column; c < std::min(table.columns, column + spanColumns); ++c) {
                    if (r == row && c == column)
                        continue;
                    HtmlCell& covered = table.At(r, c);
                    // Both spans become negative so that the place is skipped when later cells are
                    // positioned and when widths and heights are fitted.
                    covered.colSpan = covered.rowSpan = -1;
                }
            }
        }
        column += spanColumns;
        // Moves at least past "<td", so a cell without a usable end cannot stall the loop.
        pos = std::max(cellEnd, cellStart + 3);
    }

    popStyle("tr");
    renewFont();
}

// Measures one cell into its record, or paints its background and frame and then its content.
// cellRect is empty while measuring, and the content height stored then is what vertical alignment
// relies on when drawing.
void CHtmlDrawer::layoutCell(const std::string& text, const Box& cellRect, HtmlCell& cell)
{
    if (m_measuring)
        cell.contentWidth = cell.contentHeight = 0;
    pushStyle("td");
    applyRule("td");
    // Clears any size left in the style, such as that of an outer cell around a nested table, so
    // only this tag's own width and height count. It has to come after the rule and before the
    // attributes.
    m_style.width = m_style.height = 0;
    int colSpan = 1;
    int rowSpan = 1;
    readTableAttributes(TagAttributes(text, 0), TableTag::Cell, colSpan, rowSpan);
    renewFont();

    Box content;
    if (m_measuring) {
        cell.colSpan = colSpan;
        cell.rowSpan = rowSpan;
        cell.contentWidth = m_style.width;
        // Only a declared width above 0 makes the cell fixed, which later keeps its columns from
        // being stretched.
        cell.fixed = m_style.width > 0;
        content = Box{0, 0, std::max(0, m_style.width), 0};
    } else {
        const QRect rect = toQRect(cellRect.left, cellRect.top, cellRect.right, cellRect.bottom);
        if (m_style.backEffect != -1) {
            m_drawManager.PaintBackground(*m_painter, m_style.backEffect, rect, m_style.backColour,
                                          m_style.backMiddle, m_style.backEnd, 5, 0);
        }
        // Light and dark are passed the other way round than for the table's frame, so the cell's
        // edges are shaded opposite to the table's.
        CDrawManager::PaintFrame(*m_painter, rect, enabled ? m_style.borderDark : disabledColour,
                                 enabled ? m_style.borderLight : disabledColour, m_style.borderStyle, 1);
        const int inset = m_style.borderWidth + m_style.cellPadding;
        content = Box{cellRect.left + inset, cellRect.top + inset, cellRect.right - inset, cellRect.bottom - inset};
        // Content 20 high in a box of 50 starts 15 lower when centred and 30 lower at the bottom;
        // any other setting leaves it at the top.
        if (m_style.valign == HtmlStyle::VAlignMiddle)
            content.top += (content.Height() - cell.contentHeight) / 2;
        else if (m_style.valign == HtmlStyle::VAlignBottom)
            content.top = content.bottom - cell.contentHeight;
    }

    // The content: inline text and nested tables in turn.
    int contentWidth = 0;
    int contentHeight = 0;
    layoutRuns(text, content, contentWidth, contentHeight);
    if (m_measuring) {
        cell.contentHeight = contentHeight;
        // A declared width is a minimum: content that turns out wider enlarges the cell.
        cell.contentWidth = std::max(cell.contentWidth, contentWidth);
    }

    if (m_measuring) {
        // Border and padding on both sides, twice the inset used when drawing, so the content box
        // there has at least the measured size. A declared width of 50 with border 1 and padding 2
        // makes a cell 56 wide.
        const int frame = 2 * m_style.borderWidth + 2 * m_style.cellPadding;
        cell.width = htmlvalues::Extent(static_cast<long long>(std::max(cell.contentWidth, m_style.width)) + frame);
        cell.height = htmlvalues::Extent(static_cast<long long>(std::max(cell.contentHeight, m_style.height)) + frame);
    }
    // The style may be popped only now, as the frame above still needs this cell's border and
    // padding.
    popStyle("td");
    renewFont();
}

} // namespace scriptel

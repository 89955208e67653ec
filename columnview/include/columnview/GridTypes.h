// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <cstdint>
#include <vector>

// The small value types that the grid control and its cells share.

// Colours keep the platform's 32-bit form, red in the low byte.
using COLORREF = std::uint32_t;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
inline constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
inline constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
inline constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }
inline QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The system colours the grid and its cells use, taken from the
// application's palette.
enum class SysColour { WindowText, Window, Face3D, Shadow3D, Highlight, HighlightText, ButtonHighlight, DarkShadow3D, ButtonShadow };
COLORREF sysColour(SysColour which);

// Text-drawing flags, with the platform's values.
inline constexpr std::uint32_t DT_LEFT = 0x0000;
inline constexpr std::uint32_t DT_CENTER = 0x0001;
inline constexpr std::uint32_t DT_RIGHT = 0x0002;
inline constexpr std::uint32_t DT_VCENTER = 0x0004;
inline constexpr std::uint32_t DT_BOTTOM = 0x0008;
inline constexpr std::uint32_t DT_WORDBREAK = 0x0010;
inline constexpr std::uint32_t DT_SINGLELINE = 0x0020;
inline constexpr std::uint32_t DT_NOPREFIX = 0x0800;
inline constexpr std::uint32_t DT_END_ELLIPSIS = 0x8000;

// A cell's font: a Qt font and the escapement in tenths of a degree (900
// writes upwards).
struct CellFont {
    QFont font;
    int escapement = 0;
    bool operator==(const CellFont& other) const { return font == other.font && escapement == other.escapement; }
};

// One cell's row and column; (-1, -1) is no cell.
struct CCellID {
    std::int32_t row = -1;
    std::int32_t col = -1;
    CCellID() = default;
    CCellID(std::int32_t r, std::int32_t c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
    bool operator!=(const CCellID& other) const { return !(*this == other); }
};

// A rectangle of cells, bounds included; (-1, -1, -1, -1) is none.
struct CCellArea {
    std::int32_t minRow = -1;
    std::int32_t minCol = -1;
    std::int32_t maxRow = -1;
    std::int32_t maxCol = -1;
    CCellArea() = default;
    CCellArea(std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1)
        : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1)
    {
    }
    bool IsValid() const
    {
        return minRow >= 0 && minCol >= 0 && maxRow >= 0 && maxCol >= 0 && maxRow >= minRow && maxCol >= minCol;
    }
    bool InRange(std::int32_t row, std::int32_t col) const
    {
        return minRow <= row && row <= maxRow && minCol <= col && col <= maxCol;
    }
    bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
    bool operator==(const CCellArea& o) const
    {
        return minRow == o.minRow && minCol == o.minCol && maxRow == o.maxRow && maxCol == o.maxCol;
    }
};

// Cell state flags.
inline constexpr std::uint32_t CELL_FOCUSED = 0x01;
inline constexpr std::uint32_t CELL_SELECTED = 0x02;
inline constexpr std::uint32_t CELL_DROP_TARGET = 0x04;
inline constexpr std::uint32_t CELL_READ_ONLY = 0x08;
inline constexpr std::uint32_t CELL_FIXED = 0x10;
inline constexpr std::uint32_t CELL_FIXED_ROW = 0x20;
inline constexpr std::uint32_t CELL_FIXED_COLUMN = 0x40;
inline constexpr std::uint32_t CELL_MODIFIED = 0x80;

// Mask bits of GRID_ITEM.
inline constexpr std::uint32_t ITEM_TEXT = 0x001;
inline constexpr std::uint32_t ITEM_IMAGE = 0x002;
inline constexpr std::uint32_t ITEM_PARAM = 0x004;
inline constexpr std::uint32_t ITEM_STATE = 0x008;
inline constexpr std::uint32_t ITEM_BACK_COLOUR = 0x010;
inline constexpr std::uint32_t ITEM_TEXT_COLOUR = 0x020;
inline constexpr std::uint32_t ITEM_FORMAT = 0x040;
inline constexpr std::uint32_t ITEM_FONT = 0x080;
inline constexpr std::uint32_t ITEM_MARGIN = 0x100;

// A cell's properties in one piece.
struct GRID_ITEM {
    int row = 0;
    int col = 0;
    std::uint32_t mask = 0;
    std::uint32_t state = 0;
    std::uint32_t format = 0;
    int image = -1;
    COLORREF backColour = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    std::intptr_t param = 0;
    CellFont font;
    std::uint32_t margin = 0;
    QString text;
};

// Notification codes sent to the grid's listener.
inline constexpr int NM_CLICK = -2;
inline constexpr int NM_DBLCLK = -3;
inline constexpr int NM_RCLICK = -5;
inline constexpr int GRID_SELECTION_CHANGING = -100;
inline constexpr int GRID_SELECTION_CHANGED = -101;
inline constexpr int GRID_BEGIN_EDIT = -105;
inline constexpr int GRID_END_EDIT = -106;
inline constexpr int GRID_BEGIN_DRAG = -109;
inline constexpr int GRID_CACHE_HINT = -113;
inline constexpr int GRID_GET_DISPLAY_INFO = -150;

// A request for the content of one cell in owner-data mode, and the
// editor's report at the end of an edit.
struct GRID_DISPLAY_REQUEST {
    int code = GRID_GET_DISPLAY_INFO;
    int controlId = 0;
    GRID_ITEM item;
};

class CTableGrid;

// What the grid tells its parent. The answer of onGridNotify is handed back
// to the grid (a negative answer vetoes an edit).
class TableGridListener {
public:
    virtual ~TableGridListener() = default;
    // code with the cell it concerns (row and column of -1 when none).
    virtual int onGridNotify(CTableGrid& grid, int code, int row, int col) = 0;
    // GRID_GET_DISPLAY_INFO (fill request.item) and GRID_END_EDIT.
    virtual int onGridDisplayRequest(CTableGrid&, GRID_DISPLAY_REQUEST&) { return 0; }
    // GRID_CACHE_HINT before (an area) and after (-1, -1, -1, -1) a pass.
    virtual int onGridCacheHint(CTableGrid&, const CCellArea&) { return 0; }
    // Owner-data mode: order the rows low to high by the column, stably;
    // order holds those rows and is left holding them in their new order.
    // False leaves the rows as they were.
    virtual bool onGridSortRows(CTableGrid&, int /*col*/, bool /*ascending*/, int /*low*/, int /*high*/,
                                std::vector<int>& /*order*/)
    {
        return false;
    }
};

// A rectangle in pixels, right and bottom outside it as the platform's
// rectangles are; cell rectangles of the grid are inclusive and are widened
// by one pixel before they are filled.
struct GridRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    GridRect() = default;
    GridRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const GridRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

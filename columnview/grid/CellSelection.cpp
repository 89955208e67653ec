// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CellSelection.h"

#include <algorithm>

namespace {

// Keeps the selected cells as rectangles with inclusive corners in m_areas, so that a large block
// takes a single entry. Selecting and deselecting both go through cut, which takes the given area
// out of the rectangles already held. Because set cuts before it adds, areas do not share cells,
// and both count and cells rely on that. cut and clip build a fresh list and swap it in last.
bool overlaps(const CCellArea& a, const CCellArea& b)
{
    return a.minRow <= b.maxRow && b.minRow <= a.maxRow && a.minCol <= b.maxCol && b.minCol <= a.maxCol;
}

std::int64_t size(const CCellArea& a)
{
    // Widened before the product: 100,000 rows by 50,000 columns make 5,000,000,000 cells, too
    // many for 32 bits.
    return static_cast<std::int64_t>(a.maxRow - a.minRow + 1) * (a.maxCol - a.minCol + 1);
}

// Joins b into a when together they make one rectangle.
bool join(CCellArea& a, const CCellArea& b)
{
    // Corners are inclusive, so rows 0 to 4 and 5 to 7 touch (4 + 1 == 5) and become 0 to 7.
    if (a.minCol == b.minCol && a.maxCol == b.maxCol && (a.maxRow + 1 == b.minRow || b.maxRow + 1 == a.minRow)) {
        a.minRow = std::min(a.minRow, b.minRow);
        a.maxRow = std::max(a.maxRow, b.maxRow);
        return true;
    }
    if (a.minRow == b.minRow && a.maxRow == b.maxRow && (a.maxCol + 1 == b.minCol || b.maxCol + 1 == a.minCol)) {
        a.minCol = std::min(a.minCol, b.minCol);
        a.maxCol = std::max(a.maxCol, b.maxCol);
        return true;
    }
    // Areas that meet along only part of a side stay apart: their common rectangle would take in
    // cells neither holds.
    return false;
}

} // namespace

bool CellSelection::contains(std::int32_t row, std::int32_t col) const
{
    for (const CCellArea& a : m_areas)
        if (a.InRange(row, col))
            return true;
    return false;
}

std::int64_t CellSelection::count() const
{
    std::int64_t n = 0;
    for (const CCellArea& a : m_areas)
        n += size(a);
    return n;
}

CCellArea CellSelection::bounds() const
{
    if (m_areas.empty())
        return CCellArea();
    // Starts from a held area, not from zeros, which would stretch a selection of rows 5 to 7 up
    // to row 0.
    CCellArea b = m_areas.front();
    for (const CCellArea& a : m_areas) {
        b.minRow = std::min(b.minRow, a.minRow);
        b.minCol = std::min(b.minCol, a.minCol);
        b.maxRow = std::max(b.maxRow, a.maxRow);
        b.maxCol = std::max(b.maxCol, a.maxCol);
    }
    return b;
}

void CellSelection::cut(const CCellArea& area)
{
    if (std::none_of(m_areas.begin(), m_areas.end(), [&](const CCellArea& a) { return overlaps(a, area); }))
        return;
    std::vector<CCellArea> kept;
    kept.reserve(m_areas.size());
    for (const CCellArea& a : m_areas) {
        if (!overlaps(a, area)) {
            kept.push_back(a);
            continue;
        }
        // The parts of a above, below, left and right of the cut.
        const std::int32_t top = std::max(a.minRow, area.minRow);
        const std::int32_t bottom = std::min(a.maxRow, area.maxRow);
        // Cutting rows 3-5, columns 4-6 out of rows and columns 0-9 leaves rows 0-2 and 6-9 at
        // full width, then columns 0-3 and 7-9 of rows 3-5. The side parts stop at top and bottom
        // so that no corner is kept twice.
        if (a.minRow < top)
            kept.emplace_back(a.minRow, a.minCol, top - 1, a.maxCol);
        if (bottom < a.maxRow)
            kept.emplace_back(bottom + 1, a.minCol, a.maxRow, a.maxCol);
        if (a.minCol < area.minCol)
            kept.emplace_back(top, a.minCol, bottom, area.minCol - 1);
        if (area.maxCol < a.maxCol)
            kept.emplace_back(top, area.maxCol + 1, bottom, a.maxCol);
    }
    m_areas.swap(kept);
}

void CellSelection::set(const CCellArea& area, bool select)
{
    if (!area.IsValid())
        return;
    // Needed when selecting too: cells already held would otherwise be counted and listed twice.
    cut(area);
    if (!select)
        return;
    // Cells added one after another grow the last area rather than the list.
    if (!m_areas.empty() && join(m_areas.back(), area))
        return;
    m_areas.push_back(area);
}

void CellSelection::merge(const CellSelection& other)
{
    // add changes the list, which must not happen while the loop walks that same list.
    if (&other == this)
        return;
    for (const CCellArea& a : other.m_areas)
        add(a);
}

void CellSelection::clip(std::int32_t rows, std::int32_t cols)
{
    std::vector<CCellArea> kept;
    // Works on a copy of each area. With 5 rows left, rows 3-8 become 3-4, while rows 6-8 become
    // 6-4 and are dropped as not valid.
    for (CCellArea a : m_areas) {
        a.maxRow = std::min(a.maxRow, rows - 1);
        a.maxCol = std::min(a.maxCol, cols - 1);
        if (a.IsValid())
            kept.push_back(a);
    }
    m_areas.swap(kept);
}

std::vector<CCellID> CellSelection::cells() const
{
    std::vector<CCellID> out;
    for (const CCellArea& a : m_areas)
        for (std::int32_t r = a.minRow; r <= a.maxRow; ++r)
            for (std::int32_t c = a.minCol; c <= a.maxCol; ++c)
                out.emplace_back(r, c);
    // The areas lie in the order they were selected and cut, so reading order has to be made here.
    std::sort(out.begin(), out.end(), [](const CCellID& a, const CCellID& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return out;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/GridTypes.h"

#include <cstdint>
#include <vector>

// The grid's selected cells as disjoint rectangles: selecting every cell of
// a table of millions takes one entry, and a cell taken out of a selected
// area splits it into at most four. Answers what a map of single cells
// would: membership, count, bounds and the cells in order.
class CellSelection {
public:
    bool empty() const { return m_areas.empty(); }
    void clear() { m_areas.clear(); }
    bool contains(std::int32_t row, std::int32_t col) const;
    // The number of selected cells.
    std::int64_t count() const;
    // The smallest area holding every selected cell; invalid when empty.
    CCellArea bounds() const;
    // Adds (select) or takes out (not select) every cell of the area.
    void set(const CCellArea& area, bool select);
    void add(const CCellArea& area) { set(area, true); }
    void remove(const CCellArea& area) { set(area, false); }
    // Adds every cell of other.
    void merge(const CellSelection& other);
    // Drops the cells at or past the given row and column counts.
    void clip(std::int32_t rows, std::int32_t cols);
    // The disjoint areas, in no particular order.
    const std::vector<CCellArea>& areas() const { return m_areas; }
    // The selected cells row by row, each row's cells left to right.
    std::vector<CCellID> cells() const;

private:
    // Takes area out of every stored area, splitting them.
    void cut(const CCellArea& area);
    std::vector<CCellArea> m_areas;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The records the HTML drawer writes while measuring and replays while
// drawing: lines, link areas, animated image strips and tables.
#pragma once

#include <string>
#include <vector>

namespace scriptel {

struct HtmlLine {
    int width = 0;
    int height = 0;
    int descent = 0;
    int percent = 0; // sum of the percentage widths of rules on the line
    int align = 0;
    int spaces = 0;
    bool justify = false; // the line ended by wrapping
    // Working values while measuring.
    int ascent = 0;
    int other = 0; // height of images and rules
};

// Edges included.
struct HtmlLinkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int kind = 0;
    int number = 0;
    std::string target;

    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct HtmlAnimation {
    int frame = 0;
    int frames = 0;
    int ticks = 0;
    int ticksPerFrame = 0;
};

struct HtmlCell {
    int colSpan = 0; // -1 and -1: covered by a spanning cell
    int rowSpan = 0;
    int contentWidth = 0;
    int contentHeight = 0;
    int width = 0; // content plus borders and padding
    int height = 0;
    bool fixed = false;

    bool Covered() const { return colSpan == -1 && rowSpan == -1; }
};

struct HtmlTable {
    int columns = 0;
    int rows = 0;
    std::vector<HtmlCell> cells; // row by row
    std::vector<int> columnWidths;
    std::vector<int> rowHeights;
    std::vector<bool> fixedColumns;

    HtmlTable() = default;
    HtmlTable(int columnCount, int rowCount)
        : columns(columnCount), rows(rowCount),
          cells(static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount)),
          columnWidths(static_cast<std::size_t>(columnCount)), rowHeights(static_cast<std::size_t>(rowCount)),
          fixedColumns(static_cast<std::size_t>(columnCount))
    {
    }
    HtmlCell& At(int row, int column)
    {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
    const HtmlCell& At(int row, int column) const
    {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                     static_cast<std::size_t>(column)];
    }
};

} // namespace scriptel

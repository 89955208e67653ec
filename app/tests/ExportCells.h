// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a comma-delimited export back as a user's spreadsheet would: its
// rows of cells, a column by its title, a cell against the value it shows.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace export_cells {

// The rows of a delimited export: the header's titles, then the cells.
inline std::vector<std::vector<std::string>> delimitedRows(const std::filesystem::path& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, ','))
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// The cell shows the value to as many decimals as it has.
inline ::testing::AssertionResult shows(const std::string& text, double value)
{
    const std::size_t point = text.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    if (std::abs(std::stod(text) - value) <= 0.5 * std::pow(10.0, -decimals) + 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text << " does not show " << value;
}

// The first column whose title holds the text, or the header's size.
inline std::size_t columnOf(const std::vector<std::string>& header, const std::string& title)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i].find(title) != std::string::npos)
            return i;
    return header.size();
}

} // namespace export_cells

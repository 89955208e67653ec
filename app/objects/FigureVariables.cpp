// SPDX-License-Identifier: GPL-3.0-or-later
// The collection's per-variable lists kept in step with the composite
// model's variables when the user redefines them.
#include "objects/FigureSet.h"

#include <algorithm>

namespace {

// Keeps the column layouts, the cutoffs and default grades, and each figure's values as parallel
// lists with one entry per variable. The two updates compare names: columns missing from the new
// list are erased first, then unknown names are appended, so surviving variables keep their order
// and values. FollowVariables makes the same lists follow a ListChange instead. Loaded variables
// stand behind kReserveFixedFields leading columns, so their other lists are indexed that much
// lower.
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void eraseEntry(ColumnLayout& layout, std::size_t j)
{
    const auto at = static_cast<std::ptrdiff_t>(j);
    layout.names.erase(layout.names.begin() + at);
    layout.starts.erase(layout.starts.begin() + at);
    layout.widths.erase(layout.widths.begin() + at);
    layout.decimals.erase(layout.decimals.begin() + at);
}

// The new column has no place in a file yet: start and width are 0, and it shows two decimals.
void appendEntry(ColumnLayout& layout, const std::string& name)
{
    layout.names.push_back(name);
    layout.starts.push_back(0);
    layout.widths.push_back(0);
    layout.decimals.push_back(2);
}

// An index past the end is ignored, so a figure whose list is shorter than the columns survives
// the removal.
template <typename T>
void eraseAt(std::vector<T>& values, std::size_t i)
{
    if (i < values.size())
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace

void FigureSet::UpdateLoadedAssays(const std::vector<std::string>& names)
{
    // Runs from the back, so an erase does not move the columns still to be tested, and stops
    // before the fixed fields. With loaded variables A, B, C and names A, C, D, B goes at v = 1
    // and D is appended below.
    for (std::size_t j = reserveColumns.size(); j-- > kReserveFixedFields;) {
        if (contains(names, reserveColumns.names[j]))
            continue;
        const std::size_t v = j - kReserveFixedFields;
        eraseEntry(reserveColumns, j);
        eraseAt(highCutoffs, v);
        eraseAt(lowCutoffs, v);
        eraseAt(defaultGrades, v);
        for (Figure& f : figures)
            eraseAt(f.grades, v);
    }
    for (const std::string& name : names) {
        // Taken anew for each name, as appending may reallocate the vector. Starting past the
        // fixed fields lets a variable share a fixed field's name, and a name given twice is
        // appended once.
        const auto first = reserveColumns.names.begin() + static_cast<std::ptrdiff_t>(kReserveFixedFields);
        if (std::find(first, reserveColumns.names.end(), name) != reserveColumns.names.end())
            continue;
        appendEntry(reserveColumns, name);
        highCutoffs.push_back(0.0f);
        lowCutoffs.push_back(0.0f);
        defaultGrades.push_back(0.0f);
        // Not measured yet.
        for (Figure& f : figures)
            f.grades.push_back(-1.0);
    }
}

void FigureSet::UpdateCalculatedVariables(const std::vector<std::string>& names)
{
    // No fixed fields here, so the column index serves the other lists unchanged.
    for (std::size_t j = calculatedColumns.size(); j-- > 0;) {
        if (contains(names, calculatedColumns.names[j]))
            continue;
        eraseEntry(calculatedColumns, j);
        eraseAt(calculatedHighCutoffs, j);
        eraseAt(calculatedLowCutoffs, j);
        for (Figure& f : figures)
            eraseAt(f.calculatedValues, j);
    }
    for (const std::string& name : names) {
        if (contains(calculatedColumns.names, name))
            continue;
        appendEntry(calculatedColumns, name);
        calculatedHighCutoffs.push_back(0.0f);
        calculatedLowCutoffs.push_back(0.0f);
        // Sizing to the column count also fills up a list that was shorter before.
        for (Figure& f : figures)
            f.calculatedValues.resize(calculatedColumns.size(), 0.0);
    }
}

void FigureSet::FollowVariables(const ListChange& loaded, const ListChange& calculated)
{
    // Every parallel list must take the same change, or an index would mean different variables in
    // different lists.
    reserveColumns.FollowAfter(kReserveFixedFields, loaded);
    loaded.Carry(highCutoffs, 0.0f);
    loaded.Carry(lowCutoffs, 0.0f);
    loaded.Carry(defaultGrades, 0.0f);
    calculatedColumns.FollowAfter(0, calculated);
    calculated.Carry(calculatedHighCutoffs, 0.0f);
    calculated.Carry(calculatedLowCutoffs, 0.0f);
    for (Figure& f : figures) {
        // Not measured yet.
        loaded.Carry(f.grades, -1.0);
        calculated.Carry(f.calculatedValues, 0.0);
    }
}

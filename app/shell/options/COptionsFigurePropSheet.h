// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertySheet.h"

#include <cstdint>
#include <string>
#include <vector>

class FigureSet;

// The sheet of the figure pages ("Figure Options", and "Envelope/Surface/
// Figure Settings", which reuses it): the working lists of the figures,
// one entry per figure in the collection's order, that "Figures" and
// "Figure Groups" share, and the group lists the groups page rebuilds.
class COptionsFigurePropSheet : public propsheet::CPropertySheet {
    Q_OBJECT
public:
    explicit COptionsFigurePropSheet(const std::string& caption, QWidget* parent = nullptr, int startPage = 0);

    // The figure lists from the collection (the opening command's part).
    void LoadFrom(const FigureSet& figures);
    // What both figure pages' Apply write: each figure at its position takes
    // its name, group, render mode, visibility and type; the collection's
    // group names become the sheet's.
    void StoreTo(FigureSet& figures) const;

    // Position of the first figure of that name (exact), or -1.
    std::int32_t FindFigure(const std::string& name) const;
    // Drops the entries of the figure at index from the five figure lists.
    void RemoveFigureAt(std::size_t index);
    // The non-empty group names of the figures, each once, in figure order.
    std::vector<std::string> DistinctGroups() const;

    std::vector<std::string> m_aFigureNames;
    std::vector<std::string> m_aFigureGroups;
    std::vector<std::string> m_aGroupNames;
    std::vector<std::int32_t> m_aFigureTypes; // 0 normal, 1 zone
    std::vector<std::int32_t> m_aFigureRenderModes;
    std::vector<std::int32_t> m_aGroupRenderModes; // -1 when the figures differ
    std::vector<std::int32_t> m_aFigureVisibility;
    std::vector<std::int32_t> m_aGroupVisibility; // 2 when the figures differ
};

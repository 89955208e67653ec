// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsFigurePropSheet.h"

#include "objects/FigureSet.h"

#include <algorithm>
#include <unordered_set>

// Keeps a working copy of the figures in five lists where one position means one figure, plus the
// group lists. LoadFrom fills the copy, the pages edit it and StoreTo writes it back by position,
// so a renamed figure still reaches its own entry. This holds only while a deletion takes the same
// index out of both the sheet and the collection.
COptionsFigurePropSheet::COptionsFigurePropSheet(const std::string& caption, QWidget* parent, int startPage)
    : CPropertySheet(caption, parent, startPage)
{
}

void COptionsFigurePropSheet::LoadFrom(const FigureSet& figures)
{
    m_aFigureNames.clear();
    m_aFigureGroups.clear();
    m_aFigureTypes.clear();
    m_aFigureRenderModes.clear();
    m_aFigureVisibility.clear();
    for (const Figure& f : figures.figures) {
        m_aFigureNames.push_back(f.name);
        m_aFigureGroups.push_back(f.group);
        m_aFigureTypes.push_back(f.zoneFlag);
        m_aFigureRenderModes.push_back(f.renderMode);
        m_aFigureVisibility.push_back(f.visible);
    }
    // The group render modes and visibilities are not filled here; the groups page sizes them when
    // it becomes active.
    m_aGroupNames = figures.groups;
}

void COptionsFigurePropSheet::StoreTo(FigureSet& figures) const
{
    // Stops at the shorter of the two, so neither side is read past its end.
    for (std::size_t i = 0; i < figures.figures.size() && i < m_aFigureNames.size(); ++i) {
        Figure& f = figures.figures[i];
        f.name = m_aFigureNames[i];
        f.group = m_aFigureGroups[i];
        f.renderMode = m_aFigureRenderModes[i];
        f.visible = m_aFigureVisibility[i];
        f.zoneFlag = m_aFigureTypes[i];
    }
    figures.groups = m_aGroupNames;
}

std::int32_t COptionsFigurePropSheet::FindFigure(const std::string& name) const
{
    const auto at = std::find(m_aFigureNames.begin(), m_aFigureNames.end(), name);
    return at == m_aFigureNames.end() ? -1 : static_cast<std::int32_t>(at - m_aFigureNames.begin());
}

void COptionsFigurePropSheet::RemoveFigureAt(std::size_t index)
{
    if (index >= m_aFigureNames.size())
        return;
    const auto at = static_cast<std::ptrdiff_t>(index);
    // All five lists must lose the entry together, or later positions would mix the data of
    // different figures.
    m_aFigureNames.erase(m_aFigureNames.begin() + at);
    m_aFigureGroups.erase(m_aFigureGroups.begin() + at);
    m_aFigureTypes.erase(m_aFigureTypes.begin() + at);
    m_aFigureRenderModes.erase(m_aFigureRenderModes.begin() + at);
    m_aFigureVisibility.erase(m_aFigureVisibility.begin() + at);
}

std::vector<std::string> COptionsFigurePropSheet::DistinctGroups() const
{
    std::vector<std::string> groups;
    std::unordered_set<std::string> seen;
    // insert reports true only for a name not met before: "A", "", "B", "A" gives "A", "B".
    for (const std::string& group : m_aFigureGroups)
        if (!group.empty() && seen.insert(group).second)
            groups.push_back(group);
    return groups;
}

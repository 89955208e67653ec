// SPDX-License-Identifier: GPL-3.0-or-later
// Figures and cones removed from their collections by the option pages,
// which act at once.
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"

#include "view/ProcessScene.h"
#include "project/RedrawRequests.h"

#include "scene/Scene.h"

#include <algorithm>
#include <string>

void FigureSet::DeleteFigureAt(std::size_t index)
{
    if (index >= figures.size())
        return;
    const std::string name = figures[index].name;
    figures.erase(figures.begin() + static_cast<std::ptrdiff_t>(index));
    figureCount = static_cast<std::int32_t>(figures.size());
    for (std::vector<std::string>* blend : {&blendAdded, &blendSubtracted})
        blend->erase(std::remove(blend->begin(), blend->end(), name), blend->end());
    if (currentFigure >= figureCount)
        currentFigure = figureCount - 1;
}

void FigureSet::RedrawFigures()
{
    DrawAllFigures();
    ApplyColourTable();
    GetRedrawRequests().UpdateFigureSegments();
}

void ConeSet::DeleteCone(std::size_t index)
{
    if (index >= cones.size())
        return;
    scene::Scene& s = theScene();
    const auto segment = [](std::size_t number) { return "?Model/cones/cone" + std::to_string(number); };
    if (s.findSegment(segment(index + 1)) != 0)
        s.deleteSegment(segment(index + 1));
    cones.erase(cones.begin() + static_cast<std::ptrdiff_t>(index));
    count = static_cast<std::int32_t>(cones.size());
    for (std::size_t i = index; i < cones.size(); ++i) {
        // The segment keeps its colours and visibility under its new
        // number; its levels are drawn again for their new pick numbers.
        if (s.findSegment(segment(i + 2)) != 0)
            s.renameSegment(segment(i + 2), segment(i + 1));
        FigureCone& cone = cones[i];
        for (std::size_t j = 0; j < cone.levels.size(); ++j)
            cone.levels[j].segmentPath =
                ConeLevelSegment(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j));
        cone.DrawLevels(static_cast<std::int32_t>(i + 1), 100);
    }
}

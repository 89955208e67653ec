// SPDX-License-Identifier: GPL-3.0-or-later
// A cone's reserves summed over its levels, its colour from the colour
// table and its drawing.
#include "objects/ConeSet.h"

#include "model/CalculatedField.h"
#include "model/CompositeModel.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include "scene/Scene.h"
#include "view/ProcessScene.h"

#include <algorithm>

// Sums a cone's levels into its totals, block counts and grades, finds its colour from those
// grades and draws its outlines. CalculateReserves measures each level as it goes, so it changes
// the levels too, and the colour lookup reads the grades it leaves in the cone. For drawing,
// DrawCones gives each level its segment path first, and DrawLevels then fills those segments and
// puts crests and toes beneath them.
std::int32_t FigureCone::CalculateReserves()
{
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    const auto nL = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const auto nC = static_cast<std::size_t>(std::max(0, composites.calculatedCount));
    // Everything summed below starts from zero, so measuring again replaces the old results
    // instead of adding to them.
    totalTonnage = oreTonnage = wasteTonnage = overburdenTonnage = volume = coverage = specificGravity = 0.0;
    loadedGrades.assign(nL, 0.0);
    calculatedGrades.assign(nC, 0.0);
    std::vector<double> weights(nL, 0.0);
    const bool variableSG = ps.m_bVariableSG == 1;
    const std::int32_t sgVariable = ps.m_nSGVariable;
    unweighedBlocks = 0;
    uncutBlocks.assign(nL, 0);
    ungradedBlocks.assign(nL, 0);

    for (Figure& level : levels) {
        level.CalculateArea();
        // Needs the area that CalculateArea has just set.
        level.volume = level.thickness * level.area;
        level.Calculate();
        // A level's grade is a grade of what its blocks weighed for it: its
        // ore, not its waste or overburden, and none of a missing value.
        for (std::size_t m = 0; m < nL && m < level.grades.size() && m < level.gradeWeights.size(); ++m) {
            // Until the division after the loop, loadedGrades holds sums of grade times weight,
            // not grades.
            loadedGrades[m] += level.grades[m] * level.gradeWeights[m];
            weights[m] += level.gradeWeights[m];
        }
        unweighedBlocks += level.unweighedBlocks;
        for (std::size_t m = 0; m < nL && m < level.uncutBlocks.size(); ++m)
            uncutBlocks[m] += level.uncutBlocks[m];
        for (std::size_t m = 0; m < nL && m < level.ungradedBlocks.size(); ++m)
            ungradedBlocks[m] += level.ungradedBlocks[m];
        totalTonnage += level.totalTonnage;
        oreTonnage += level.oreTonnage;
        wasteTonnage += level.wasteTonnage;
        overburdenTonnage += level.overburdenTonnage;
        volume += level.volume;
    }
    // Grades of 2.0 with weight 100 and 1.0 with weight 300 give 500 / 400 = 1.25, where a plain
    // mean would give 1.5. A variable that nothing was weighed for takes its default, which also
    // avoids dividing by zero.
    for (std::size_t m = 0; m < nL; ++m)
        loadedGrades[m] = weights[m] > 0.0 ? loadedGrades[m] / weights[m]
                                           : (m < composites.defaultValues.size() ? composites.defaultValues[m] : 0.0);

    std::vector<std::string> names;
    std::vector<bool> calculatedFlags;
    composites.GetVariableNames(names, calculatedFlags);
    // The formulas run on the cone's averaged grades rather than averaging the levels' own
    // results, which would differ for a ratio of two variables. Loaded values come first and
    // calculated ones follow from index nL.
    std::vector<double> values = loadedGrades;
    values.resize(nL + nC, 0.0);
    for (std::size_t v = 0; v < nC && v < composites.compiledFormulas.size(); ++v) {
        int status = 0;
        const double def = v < composites.calcDefaultValues.size() ? composites.calcDefaultValues[v] : 0.0;
        calculatedGrades[v] =
            EvaluateCalculatedField(def, names, calculatedFlags, values, composites.compiledFormulas[v], status);
        // Written back at once, so a later formula can use this result; one that refers to a later
        // variable still finds 0.
        values[nL + v] = calculatedGrades[v];
    }
    reportScriptErrors = false;

    // An empty cone has no ratio to give.
    coverage = totalTonnage != 0.0 ? oreTonnage / totalTonnage : 0.0;
    // With a variable specific gravity the cone takes the weighted grade of that variable,
    // provided the index is in range. Otherwise it is tonnage over volume: 2700 over 1000 gives
    // 2.7.
    if (variableSG && sgVariable >= 0 && static_cast<std::size_t>(sgVariable) < nL)
        specificGravity = loadedGrades[static_cast<std::size_t>(sgVariable)];
    else
        specificGravity = volume != 0.0 ? totalTonnage / volume : 0.0;
    return 1;
}

namespace {

// A segment holds only what is drawn next.
void emptySegment(scene::Scene& s, const std::string& path)
{
    s.openSegment(path);
    s.flushContents(".", "geometry");
    s.closeSegment();
}

} // namespace

void FigureCone::DrawLevels(std::int32_t first, std::int32_t step)
{
    scene::Scene& s = theScene();
    for (std::size_t j = 0; j < levels.size(); ++j) {
        // DrawCones passes the cone number counted from 1 and a step of 100, so level 3 of cone 2
        // gets 302.
        const auto number = first + step * static_cast<std::int32_t>(j);
        Figure& level = levels[j];
        emptySegment(s, level.segmentPath);
        // Drawing leaves the record as it was: a project read and saved
        // keeps its bytes.
        const std::array<double, 4> plane = level.plane;
        level.DrawOutline(number);
        level.plane = plane;
        // Crests and toes belong to ramps; entries left in the lists of a cone without one aren't
        // drawn.
        if (hasRamp == 0)
            continue;
        for (auto* list : {&crests, &toes}) {
            // Crest or toe j goes with level j, and a list that is shorter than the levels simply
            // ends early.
            if (j >= list->size() || (list == &crests ? generateCrest : generateToe) == 0)
                continue;
            Figure& edge = (*list)[j];
            edge.segmentPath = level.segmentPath + (list == &crests ? "/Crest" : "/Toe");
            emptySegment(s, edge.segmentPath);
            const std::array<double, 4> edgePlane = edge.plane;
            edge.DrawOutline(number);
            edge.plane = edgePlane;
            // Set after the outline is drawn, so that crests show blue and toes red, as lines
            // alone, whatever the cone's own colour.
            s.openSegment(edge.segmentPath);
            s.setColour(list == &crests ? "blue" : "red");
            s.setVisibility("everything=off, lines=on");
            s.closeSegment();
        }
    }
}

bool ColourConeFromTable(FigureCone& cone)
{
    const CColorTable& table = theColorTable();
    // Loaded grades first, then calculated ones, the same order that CalculateReserves uses for
    // its formulas.
    std::vector<double> values = cone.loadedGrades;
    values.insert(values.end(), cone.calculatedGrades.begin(), cone.calculatedGrades.end());
    const int bin = table.GetConeBin(values);
    if (bin < 0 || bin >= CColorTable::kBinsPerTable)
        return false; // in no bin: the cone keeps its colour
    const ColorBin& c = table.CurrentBin(bin);
    // Red goes in the lowest byte: red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023.
    cone.colour = static_cast<std::uint32_t>(c.m_red) | (static_cast<std::uint32_t>(c.m_green) << 8) |
        (static_cast<std::uint32_t>(c.m_blue) << 16);
    return true;
}

void ConeSet::ApplyColourTable()
{
    // The result can be ignored, since a cone without a bin is left unchanged.
    for (FigureCone& cone : cones)
        if (cone.colourByTable == 1)
            ColourConeFromTable(cone);
}

void ConeSet::DrawCones()
{
    for (std::size_t i = 0; i < cones.size(); ++i) {
        FigureCone& cone = cones[i];
        // The paths follow the cone's place in the list, so they are renewed on every drawing; a
        // removed cone moves the later ones to other numbers.
        for (std::size_t j = 0; j < cone.levels.size(); ++j)
            cone.levels[j].segmentPath =
                ConeLevelSegment(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(j));
        cone.DrawLevels(static_cast<std::int32_t>(i + 1), 100);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigureBlend.h"

#include "objects/FigureSet.h"
#include "objects/ReportText.h"

#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"
#include "view/ProcessScene.h"

#include "platform/SafeFileWriter.h"

#include "scene/Scene.h"

#include <algorithm>
#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace {

// Blends figures by name, using the results already stored in them. Load copies the name lists
// from the figure collection, Add, Subtract and Remove edit them, and Store puts them back.
// Calculate turns the lists into totals and blendGrades, which ExportText prints as they stand, so
// it has to run after the last edit and before an export. The hatching reads only the lists and
// the scene keys, and needs no calculation.
bool contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

void removeAll(std::vector<std::string>& names, const std::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// The first figure of each name: the one the blend takes.
std::unordered_map<std::string, std::size_t> firstByName(const FigureSet& set)
{
    // emplace leaves an existing entry alone, so with figures A, B, A the name A stays at index 0.
    std::unordered_map<std::string, std::size_t> first;
    first.reserve(set.figures.size());
    for (std::size_t i = 0; i < set.figures.size(); ++i)
        first.emplace(set.figures[i].name, i);
    return first;
}

// A figure's list can be shorter than the current number of variables; a value it does not hold
// counts as 0 instead of being read past the end.
double valueAt(const std::vector<double>& values, std::size_t k)
{
    return k < values.size() ? values[k] : 0.0;
}

// One row of the export: the five amounts (negated for a subtracted
// figure), its gravity, grades and calculated values as stored.
void appendFigureRow(std::string& out, const Figure& f, bool subtracted, std::size_t nL, std::size_t nC)
{
    const double sign = subtracted ? -1.0 : 1.0;
    // Both forms fill 36 characters, so the number columns line up: a subtracted name is cut at 24
    // to make room for the 12 of its mark. The gravity and grades keep their sign because they are
    // ratios, not amounts.
    AppendFormatted(out, subtracted ? "\n%-24.24s[SUBTRACTED]" : "\n%-36.36s", f.name.c_str());
    AppendFormatted(out, " %14.1lf %14.1lf %14.1lf %14.1lf %14.1lf %10.4lf", sign * f.volume, sign * f.totalTonnage,
                    sign * f.oreTonnage, sign * f.wasteTonnage, sign * f.overburdenTonnage, f.specificGravity);
    for (std::size_t k = 0; k < nL; ++k)
        AppendFormatted(out, "%12.4lf ", valueAt(f.grades, k));
    for (std::size_t k = 0; k < nC; ++k)
        AppendFormatted(out, "%12.4lf ", valueAt(f.calculatedValues, k));
}

} // namespace

// Replaces all three name lists, while totals and blendGrades keep the results of the last
// Calculate.
void FigureBlend::Load(const FigureSet& set)
{
    addedNames = set.blendAdded;
    subtractedNames = set.blendSubtracted;
    shownNames.clear();
    for (const std::vector<std::string>* list : {&addedNames, &subtractedNames})
        for (const std::string& name : *list)
            if (!contains(shownNames, name))
                shownNames.push_back(name);
}

void FigureBlend::Store(FigureSet& set) const
{
    set.blendAdded = addedNames;
    set.blendSubtracted = subtractedNames;
}

bool FigureBlend::IsAdded(const std::string& name) const
{
    return contains(addedNames, name);
}

bool FigureBlend::IsSubtracted(const std::string& name) const
{
    return contains(subtractedNames, name);
}

// Add and Subtract never put a name in both lists. For a subtracted name the first Add returns
// true yet leaves it in neither list, and a second Add is needed to add it.
bool FigureBlend::Add(const std::string& name)
{
    if (IsAdded(name))
        return false;
    if (IsSubtracted(name)) {
        removeAll(subtractedNames, name);
        return true;
    }
    addedNames.push_back(name);
    if (!contains(shownNames, name))
        shownNames.push_back(name);
    return true;
}

// Works as a toggle: on an added name the first call only takes it out, and the second subtracts
// it. The name stays in shownNames throughout, so it can still be picked after leaving the blend.
void FigureBlend::Subtract(const std::string& name)
{
    if (IsAdded(name) || IsSubtracted(name)) {
        removeAll(addedNames, name);
        removeAll(subtractedNames, name);
        return;
    }
    subtractedNames.push_back(name);
    if (!contains(shownNames, name))
        shownNames.push_back(name);
}

void FigureBlend::Remove(const std::string& name)
{
    removeAll(addedNames, name);
    removeAll(subtractedNames, name);
    removeAll(shownNames, name);
}

void FigureBlend::Clear()
{
    addedNames.clear();
    subtractedNames.clear();
    shownNames.clear();
}

// Sums signed, weighted values over the added and then the subtracted figures, divides them by the
// matching net weight, and last evaluates the calculated variables from the blended grades.
// Averaging the figures' own calculated values would give a different result wherever a formula is
// not linear.
void FigureBlend::Calculate(const FigureSet& set)
{
    const CompositeModel& composites = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    const auto nL = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const auto nC = static_cast<std::size_t>(std::max(0, composites.calculatedCount));
    const std::int32_t thicknessVariable = ps.m_nThicknessVariable;
    const bool variableSG = ps.m_bVariableSG == 1;
    const std::int32_t sgVariable = ps.m_nSGVariable;

    totals.fill(0.0);
    blendGrades.resize(nL + nC, 0.0);
    // Only the loaded part needs clearing, as it is summed into; each calculated entry is assigned
    // outright further down.
    std::fill(blendGrades.begin(), blendGrades.begin() + static_cast<std::ptrdiff_t>(nL), 0.0);
    double areaSum = 0.0, volumeGravity = 0.0;
    const auto first = firstByName(set);
    const auto sum = [&](const std::vector<std::string>& names, double sign) {
        for (const std::string& name : names) {
            const auto it = first.find(name);
            if (it == first.end())
                continue; // the figure went while the blend was open
            const Figure& f = set.figures[it->second];
            areaSum += sign * f.area;
            totals[kOreTonnage] += sign * f.oreTonnage;
            totals[kWasteTonnage] += sign * f.wasteTonnage;
            totals[kOverburdenTonnage] += sign * f.overburdenTonnage;
            totals[kTotalTonnage] += sign * f.totalTonnage;
            totals[kVolume] += sign * f.volume;
            volumeGravity += sign * f.volume * f.specificGravity;
            for (std::size_t k = 0; k < nL; ++k) {
                const auto v = static_cast<std::int32_t>(k);
                // The weight has to match the divisor used after the sums: area for the thickness,
                // volume for a variable gravity, ore tonnage for the rest. The thickness test
                // comes first and wins if both settings name the same variable.
                const double w = v == thicknessVariable ? f.area
                               : variableSG && v == sgVariable ? f.volume
                                                               : f.oreTonnage;
                blendGrades[k] += sign * w * valueAt(f.grades, k);
            }
        }
    };
    sum(addedNames, 1.0);
    sum(subtractedNames, -1.0);

    const double volume = totals[kVolume];
    // Adding volume 100 at gravity 2.5 and subtracting 40 at 2.0 gives (250 - 80) / 60, about
    // 2.83. A net volume of 0.1 or less, negative ones included, gives 0.
    totals[kSpecificGravity] = volume > 0.1 ? volumeGravity / volume : 0.0;
    for (std::size_t k = 0; k < nL; ++k) {
        const auto v = static_cast<std::int32_t>(k);
        // Until here g is a weighted sum. Ore of 300 at grade 2 less 100 at grade 1 leaves 500
        // over 200, a grade of 2.5. The guards keep a zero or negative net ore tonnage out of the
        // division.
        double& g = blendGrades[k];
        if (v == thicknessVariable)
            g = volume > 0.1 && areaSum != 0.0 ? g / areaSum : 0.0;
        else if (variableSG && v == sgVariable)
            g = volume > 0.1 ? g / volume : 0.0;
        else // without ore there is no grade to weigh
            g = totals[kTotalTonnage] > 0.1 && totals[kOreTonnage] > 0.0 ? g / totals[kOreTonnage] : 0.0;
    }

    std::vector<std::string> names;
    std::vector<bool> calculated;
    composites.GetVariableNames(names, calculated);
    // Working copy the formulas read, loaded grades first. Each result is written back into it, so
    // a later calculated variable can use an earlier one.
    std::vector<double> values = blendGrades;
    for (std::size_t k = 0; k < nC; ++k) {
        const double fallback = k < composites.calcDefaultValues.size() ? composites.calcDefaultValues[k] : 0.0;
        double v = fallback;
        // A variable without a compiled formula keeps its default value, or 0 if it has no default
        // either.
        if (k < composites.compiledFormulas.size()) {
            int status = 0;
            v = EvaluateCalculatedField(fallback, names, calculated, values, composites.compiledFormulas[k], status);
        }
        blendGrades[nL + k] = v;
        values[nL + k] = v;
        // Variable indices run through the loaded variables and on into the calculated ones: with
        // nL = 3, index 4 is k = 1. A calculated gravity replaces the volume-weighted one set
        // above.
        if (variableSG && sgVariable == static_cast<std::int32_t>(nL + k))
            totals[kSpecificGravity] = v;
    }
    reportScriptErrors = false;
}

std::string FigureBlend::ExportText(const FigureSet& set) const
{
    std::vector<std::string> loaded, calculated;
    ReportVariableNames(loaded, calculated);
    const std::size_t nL = loaded.size(), nC = calculated.size();
    std::string out = "\n  Figure                                     Volume  Total Tonnage    Tonnage Ore     Ton. Waste"
                      "      Ton. Ovbd   SpecGrav";
    for (const std::vector<std::string>* names : {&loaded, &calculated})
        for (const std::string& n : *names)
            AppendFormatted(out, "%12.12s ", n.c_str());
    out += "\n";
    // The fixed columns take 122 characters: 36 for the name, five amounts of 15 and 11 for the
    // gravity.
    AppendRule(out, 122, nL + nC);
    // The names go into sets because the loops run over the collection, which gives the rows its
    // order and leaves out names without a figure.
    const std::unordered_set<std::string> added(addedNames.begin(), addedNames.end());
    const std::unordered_set<std::string> subtracted(subtractedNames.begin(), subtractedNames.end());
    for (const Figure& f : set.figures)
        if (added.count(f.name))
            appendFigureRow(out, f, false, nL, nC);
    for (const Figure& f : set.figures)
        if (subtracted.count(f.name))
            appendFigureRow(out, f, true, nL, nC);
    out += "\n\nTOTAL BLEND RESULTS";
    // The 19 characters of the title and these 18 make 37, the name column plus the space that
    // comes before the first amount in a figure's row.
    out.append(18, ' ');
    AppendFormatted(out, "%14.1lf %14.1lf %14.1lf %14.1lf %14.1lf %10.4lf", totals[kVolume], totals[kTotalTonnage],
                    totals[kOreTonnage], totals[kWasteTonnage], totals[kOverburdenTonnage],
                    totals[kSpecificGravity]);
    for (std::size_t k = 0; k < nL + nC; ++k)
        AppendFormatted(out, "%12.4lf ", valueAt(blendGrades, k));
    return out;
}

// The text is complete before the writer is called, so a failure while building it never reaches
// the file. error is set only on failure.
bool FigureBlend::WriteExport(const FigureSet& set, const std::string& path, std::string& error) const
{
    try {
        platform::writeFileAtomically(path, ExportText(set));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

void FigureBlend::SetPatterns(const FigureSet& set, bool blendOn) const
{
    scene::Scene& s = theScene();
    const std::vector<std::int32_t>& keys = GetRedrawRequests().Segments().figureKeys;
    // With the blend off both sets stay empty, so every segment reached below turns solid.
    std::unordered_set<std::string> added, subtracted;
    if (blendOn) {
        added.insert(addedNames.begin(), addedNames.end());
        subtracted.insert(subtractedNames.begin(), subtractedNames.end());
    }
    // Keys and figures are matched by index, and the loop stops at the shorter list. A figure with
    // key 0 or a segment that does not open is passed over, so closeSegment runs only after a
    // successful open.
    for (std::size_t i = 0; i < set.figures.size() && i < keys.size(); ++i) {
        if (keys[i] == 0 || !s.openSegmentByKey(keys[i]))
            continue;
        const std::string& name = set.figures[i].name;
        s.setFacePattern(added.count(name) ? "[][]" : subtracted.count(name) ? "//" : "solid");
        s.closeSegment();
    }
    s.updateDisplay();
}

void FigureBlend::Hatch(const FigureSet& set) const
{
    SetPatterns(set, true);
}

void FigureBlend::Unhatch(const FigureSet& set)
{
    // An empty temporary blend is enough, since no name list is read when the blend is off.
    FigureBlend().SetPatterns(set, false);
}

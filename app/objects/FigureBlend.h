// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FigureSet;

// A blend of stored figure reserves: the figures added and those taken
// away, their summed tonnages and volume, the blend's specific gravity and
// weighted grades, and the blend as a text file. No figure is measured
// again; names that no figure carries any more are passed over.
class FigureBlend {
public:
    enum Total { kTotalTonnage, kOreTonnage, kWasteTonnage, kOverburdenTonnage, kVolume, kSpecificGravity };

    // The lists as the figure collection keeps them, each name shown once
    // in the order it entered (added names first).
    void Load(const FigureSet& set);
    // The lists back into the collection.
    void Store(FigureSet& set) const;

    // Adds the name: false when it is added already; a subtracted name only
    // loses its subtraction.
    bool Add(const std::string& name);
    // A name in either list leaves both; any other is subtracted.
    void Subtract(const std::string& name);
    // The name leaves both lists and the shown ones.
    void Remove(const std::string& name);
    void Clear();

    // Totals and grades from the figures' stored results (nL loaded, then
    // nC calculated values, as the composite model names them).
    void Calculate(const FigureSet& set);
    // The blend as its text file: a heading, the added figures in the
    // collection's order, the subtracted ones negated, the totals; no line
    // end at the end.
    std::string ExportText(const FigureSet& set) const;
    // Writes ExportText through the safe writer; false with the reason, any
    // old file kept.
    bool WriteExport(const FigureSet& set, const std::string& path, std::string& error) const;
    // Added figures chequered, subtracted ones hatched, others solid, then
    // the display updated.
    void Hatch(const FigureSet& set) const;
    // Every figure solid again.
    static void Unhatch(const FigureSet& set);

    // Case-sensitive membership.
    bool IsAdded(const std::string& name) const;
    bool IsSubtracted(const std::string& name) const;

    std::vector<std::string> addedNames;
    std::vector<std::string> subtractedNames;
    // What "Current Figures In Blend" lists: names stay after leaving the blend.
    std::vector<std::string> shownNames;
    std::array<double, 6> totals{};
    std::vector<double> blendGrades;

private:
    void SetPatterns(const FigureSet& set, bool blendOn) const;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The cone report: every cone's stored totals and grades in fixed columns.
#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"
#include "objects/ReportText.h"

#include "model/CompositeModel.h"


#include <algorithm>

// Prints the cones as a text table and writes it to a file. The WriteReport without a path asks
// ConePrompts for one and passes it to the other overload, which has WriteReportFile call
// ReportText with the time text. ReportText measures copies where totals are missing, so reporting
// leaves the set itself unchanged.
bool ConeSet::NeverMeasured(const FigureCone& cone)
{
    // Measured levels of some area always give a volume.
    if (cone.volume != 0.0)
        return false;
    // Without an outline of three points there is no area to measure, so such a cone keeps its
    // zeros and isn't measured again.
    return std::any_of(cone.levels.begin(), cone.levels.end(), [](const Figure& l) { return l.outline.size() >= 3; });
}

std::string ConeSet::ReportText(const std::string& title, const std::string& when) const
{
    std::vector<std::string> loadedNames, calculatedNames;
    ReportVariableNames(loadedNames, calculatedNames);
    const std::size_t nL = loadedNames.size(), nC = calculatedNames.size();

    std::string out;
    AppendRule(out, 134, nL);
    AppendFormatted(out, "\n  %s - CONE REPORT \n  %-s\n\n", title.c_str(), when.c_str());
    // A cone read from a dataset keeps totals of 0 until measured: the
    // report measures a copy, so it never prints them as results.
    const std::size_t reported = std::min(cones.size(), static_cast<std::size_t>(std::max(0, count)));
    // The range is held to the smaller of count and the list, so a count that is negative or too
    // large can't run past the cones.
    std::vector<FigureCone> measured(cones.begin(), cones.begin() + static_cast<std::ptrdiff_t>(reported));
    for (FigureCone& cone : measured)
        if (NeverMeasured(cone))
            cone.CalculateReserves();
    // Comes after the measuring, because CalculateReserves fills in the block counts that these
    // lines report.
    for (const FigureCone& cone : measured)
        AppendUnweighed(out, "Cone", cone.name, cone.unweighedBlocks, cone.uncutBlocks, cone.ungradedBlocks);
    AppendRule(out, 134, nL + nC);
    out += "\n  Cone                                    Volume     Total Tonnage  Tonnage Ore     Ton. Waste  "
           "Ton. Overburden  %Tot Area";
    AppendVariableHeadings(out, loadedNames, calculatedNames);
    AppendRule(out, 134, nL + nC);
    // Nested below so that a value falls back in two steps: with two stored grades and three
    // variables, the third column prints the third default, or 0 when that is missing too.
    const auto grade = [](const std::vector<double>& values, std::size_t i, double missing) {
        return i < values.size() ? values[i] : missing;
    };
    const CompositeModel& composites = theCompositeModel();
    for (const FigureCone& cone : measured) {
        // Pads and cuts the name to 32 characters, so a long one can't shift the columns. Coverage
        // is stored as a fraction, and 0.25 prints as 25.00.
        AppendFormatted(out, "\n  %-32.32s", cone.name.c_str());
        AppendFormatted(out, " %14.2lf %14.2lf %14.2lf %14.2lf %14.2lf %11.2lf ", cone.volume, cone.totalTonnage,
                        cone.oreTonnage, cone.wasteTonnage, cone.overburdenTonnage, cone.coverage * 100.0);
        // Variables defined after the cone was measured print their defaults.
        for (std::size_t i = 0; i < nL; ++i)
            AppendFormatted(out, " %12.4lf", grade(cone.loadedGrades, i, grade(composites.defaultValues, i, 0.0)));
        for (std::size_t i = 0; i < nC; ++i)
            AppendFormatted(out, " %12.4lf", grade(cone.calculatedGrades, i, grade(composites.calcDefaultValues, i, 0.0)));
    }
    return out;
}

bool ConeSet::WriteReport(const std::string& title, const std::string& path, std::string& error) const
{
    return WriteReportFile(path, [&](const std::string& when) { return ReportText(title, when); }, error);
}

std::int32_t ConeSet::WriteReport(const std::string& title, std::string* written) const
{
    ConePrompts& prompts = ConePrompts::Current();
    const std::string path = prompts.ReportFileName();
    // Cancel counts as success: nothing is written, no message appears and written keeps its
    // value.
    if (path.empty())
        return 1;
    std::string error;
    if (!WriteReport(title.empty() ? std::string("Unnamed Project") : title, path, error)) {
        prompts.Message("The cone report could not be written.\n" + error);
        return 0;
    }
    if (written)
        *written = path;
    return 1;
}

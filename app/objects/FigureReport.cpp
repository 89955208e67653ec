// SPDX-License-Identifier: GPL-3.0-or-later
// The figure report: every figure's stored results in fixed columns.
#include "objects/FigurePrompts.h"
#include "objects/FigureSet.h"
#include "objects/ReportText.h"

#include "model/CompositeModel.h"

#include "project/CProjectSettings.h"


#include <cstdio>


// Builds the figure report as fixed-column text and saves it where the user chooses. ReportText
// writes the project-wide settings first, fills in uncalculated figures on a copy of the list, and
// then prints one row a figure from that copy. The WriteReport that takes a path hands ReportText
// to WriteReportFile as a callback; the one that prompts asks for the path, calls the first and
// shows a failure through FigurePrompts. Headings, rules and row formats carry their widths
// separately, so a changed column has to be changed in all of them.
std::string FigureSet::ReportText(const std::string& title, const std::string& when) const
{
    const CProjectSettings& ps = theProjectSettings();
    std::vector<std::string> loadedNames, calculatedNames;
    ReportVariableNames(loadedNames, calculatedNames);
    const std::size_t nL = loadedNames.size(), nC = calculatedNames.size();

    std::string out;
    AppendRule(out, 143, nL);
    AppendFormatted(out, "\n  %s - FIGURE REPORT \n  %-s\n\n", title.c_str(), when.c_str());
    if (ps.m_bVariableSG == 0)
        AppendFormatted(out, "         Specific Gravity Fixed : %12.4lf\n", ps.m_dDefaultSG);
    else
        out += "         Specific Gravity Variable\n";
    out += useDilution == 1 ? "         Dilution of Figure is Activated\n"
                            : "         Dilution of Figure is Not Activated\n";
    // The loop stops at the shortest of the three lists. Equal high and low means that the
    // variable has no cutoff, so it is left out.
    for (std::size_t i = 0; i < nL && i < highCutoffs.size() && i < lowCutoffs.size(); ++i)
        if (highCutoffs[i] != lowCutoffs[i])
            AppendFormatted(out, "         Cutoffs For %8s (high/low) : %.4f / %.4f\n", loadedNames[i].c_str(),
                    double{highCutoffs[i]}, double{lowCutoffs[i]});

    // A figure never calculated (read from a file without its reserves) is
    // reported as a recalculation would leave it; the figure itself keeps
    // what it holds.
    std::vector<Figure> measured(figures);
    // This has to come before the lines on unweighed blocks, because Remeasure is what fills those
    // counts for such a figure.
    for (Figure& f : measured)
        if (NeverCalculated(f))
            Remeasure(f);
    for (const Figure& f : measured)
        AppendUnweighed(out, "Figure", f.name, f.unweighedBlocks, f.uncutBlocks, f.ungradedBlocks);

    const bool twoD = ps.m_nModelType == 1;
    AppendRule(out, twoD ? 163 : 192, nL + nC);
    if (twoD)
        out += "\n  Figure                           Group           Plane           Area  Thickness         Volume"
               "        Total Tonnage  Tonnage Ore   Ton. Waste    %Tot Area";
    else
        out += "\n  Figure                           Group            Zone Level Plane           Area  Thickness"
               "         Volume        Total Tonnage  Tonnage Ore   Ton. Waste    Ton. Overburden  %Tot Area";
    AppendVariableHeadings(out, loadedNames, calculatedNames);
    AppendRule(out, twoD ? 161 : 190, nL + nC);

    for (const Figure& f : measured) {
        if (twoD) {
            // The precision in %-32.32s cuts long names as well as padding short ones, so no name
            // can push the later columns out of place.
            AppendFormatted(out, "\n  %-32.32s %-16.16s %4ld", f.name.c_str(), f.group.c_str(), long{f.zoneFlag});
            AppendFormatted(out, " %14.2lf %10.2lf %14.2lf %14.2lf %14.2lf %14.2lf %11.2lf ", f.area, f.thickness, f.volume,
                    f.totalTonnage, f.oreTonnage, f.wasteTonnage, f.coverage);
        } else {
            // Levels are stored from 0 and printed from 1: stored level 4 appears as 5.
            AppendFormatted(out, "\n  %-32.32s %-16.16s %4ld %5ld", f.name.c_str(), f.group.c_str(), long{f.zoneFlag},
                    long{f.level} + 1);
            // Any orientation other than 0 and 2 prints as N-S, just as BlockFaceInPlane treats it
            // as a plane across x.
            out += f.orientation == 0 ? "  PLAN" : f.orientation == 2 ? "   E-W" : "   N-S";
            AppendFormatted(out, " %14.2lf %10.2lf %14.2lf %14.2lf %14.2lf %14.2lf %14.2lf %11.2lf ", f.area, f.thickness,
                    f.volume, f.totalTonnage, f.oreTonnage, f.wasteTonnage, f.overburdenTonnage, f.coverage);
        }
        for (const double g : f.grades)
            AppendFormatted(out, "%12.4lf ", g);
        for (const double c : f.calculatedValues)
            AppendFormatted(out, "%12.4lf ", c);
    }
    return out;
}

bool FigureSet::WriteReport(const std::string& title, const std::string& path, std::string& error) const
{
    return WriteReportFile(path, [&](const std::string& when) { return ReportText(title, when); }, error);
}

std::int32_t FigureSet::WriteReport(const std::string& title, std::string* written) const
{
    FigurePrompts& prompts = FigurePrompts::Current();
    const std::string path = prompts.ReportFileName();
    // Cancelling is not a failure: it returns 1 like a written report, but leaves *written
    // untouched. Only a failed write returns 0.
    if (path.empty())
        return 1;
    std::string error;
    if (!WriteReport(title.empty() ? std::string("Unnamed Project") : title, path, error)) {
        prompts.Message("The figure report could not be written.\n" + error);
        return 0;
    }
    if (written)
        *written = path;
    return 1;
}

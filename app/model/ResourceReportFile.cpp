// SPDX-License-Identifier: GPL-3.0-or-later
// The resource report as a fixed-layout text file: the settings repeated in
// a header, a column header, a line per bench and the TOTAL line. Every
// number comes from the last computation; calculated variables are
// evaluated on each group's averaged grades.
#include "model/ResourceReport.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/ExportPrompts.h"
#include "model/FormatText.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"

#include "platform/SafeFileWriter.h"

#include <QDateTime>

#include <algorithm>


namespace {

// Appends printf-style text in the C locale's number format.
struct ReportWriter {
    // Arguments travel by value into FormatText and must match their conversions as in printf, so
    // the callers below pass a std::string as c_str() and cast sizes to unsigned for %u.
    template <typename... Args>
    void operator()(const char* format, Args... args)
    {
        text += FormatText(format, args...);
    }
    // A text without numbers goes in as it is: it holds no conversion.
    void operator()(const char* words) { text += words; }
    // Fills the space under a section's label. A list entry ends in a newline, and the blanks
    // after it place the next entry under the first one.
    void Blanks(std::size_t n) { text.append(n, ' '); }
    std::string text;
};

} // namespace

// Divides the thickness gathered for a column by its count of 2D blocks: 12.0 over 4 blocks gives
// 3.0. Column 0 is the total and column l the l-th class. A column outside either array, or one
// without blocks, gives 0.0 rather than a division by zero.
double ResourceReport::AverageThickness(std::size_t column) const
{
    // The blocks' own thickness, not the recovered volume over the area.
    if (column < classThickness.size() && column < classBlocks2D.size() && classBlocks2D[column] > 0.0)
        return classThickness[column] / classBlocks2D[column];
    return 0.0;
}

// True as soon as one loaded or one calculated variable is flagged with exactly 1.
bool ResourceReport::ReportsAGrade() const
{
    const CompositeModel& composites = theCompositeModel();
    const auto chosen = [](const std::vector<std::int32_t>& selected, std::int32_t count) {
        // Only the first count flags are searched, because the selection can be longer than the
        // present list of variables. Flags {0, 0, 1} with a count of 2 give n = 2 and false. A
        // negative count is taken as 0, which also gives false.
        const auto n = std::min(selected.size(), static_cast<std::size_t>(std::max(0, count)));
        return std::find(selected.begin(), selected.begin() + static_cast<std::ptrdiff_t>(n), 1)
               != selected.begin() + static_cast<std::ptrdiff_t>(n);
    };
    return chosen(loadedSelected, composites.loadedCount) || chosen(calculatedSelected, composites.calculatedCount);
}

// Builds the whole report in memory with bare newlines and changes the line ends last. In the
// arrays group 0 is the total and groups 1 and up are the classes, yet each line prints the
// classes first and the total at the end. Much of the indexing goes through at(), so arrays that
// do not fit the settings throw instead of printing stray figures. It is not const: it may reset
// the totals, and it clears reportScriptErrors.
std::string ResourceReport::ReportText(const std::string& title, const std::string& when)
{
    const CompositeModel& composites = theCompositeModel();
    const BlockModel& model = theBlockModel();
    const CProjectSettings& ps = theProjectSettings();
    const EnvelopeSet& envelopes = theEnvelopeSet();
    const SeamSet& seams = theSeamSet();
    const SurfaceSet& surfaces = theSurfaceSet();
    const std::vector<BlockClassification>& classes = theClassificationSettings().selectedClasses;
    const bool threeD = ps.m_nModelType != 1;
    // The grouping of the last computation wins over the present setting, since the arrays have
    // that computation's shape. With computedByClass 0 and byClass now 1, the report still has a
    // single group; byClass decides only while computedByClass is negative.
    const bool grouped = (computedByClass >= 0 ? computedByClass : byClass) == 1;
    // Three classes make four groups: the total at 0 and the classes at 1 to 3.
    const std::size_t groups = grouped ? classes.size() + 1 : 1;
    const auto L = static_cast<std::size_t>(std::max(0, composites.loadedCount));
    const auto C = static_cast<std::size_t>(std::max(0, composites.calculatedCount));
    constexpr std::size_t kIndent = 27;
    if (classTonnage.empty() || classGrades.empty())
        ResetTotals(); // never computed: an empty report

    std::vector<std::string> names;
    std::vector<bool> calculated;
    composites.GetVariableNames(names, calculated);
    // The rules recorded with the computation are preferred, so that the text describes the
    // figures even if a setting has changed since. Rules() stands in when nothing was computed.
    const Applied a = applied.computed ? applied : Rules();
    // Whether a variable's maximum cutoff counts: through an envelope it
    // does, over the whole model and outside all envelopes it does not.
    auto cutoffRule = [&](double minimum, double maximum, bool loaded) -> const char* {
        // Equal cutoffs are tested first, so they read as no filter for calculated variables too.
        // For a loaded variable, 0.5 / 3.0 with envelope entries and the outside entry gets the
        // longest wording, and without the outside entry the plain "maximum included".
        if (minimum == maximum)
            return " - no filter (equal cutoffs)";
        if (!loaded || !a.envelopeEntries)
            return " - maximum excluded";
        return a.outsideEntry ? " - maximum included in envelopes, excluded outside all envelopes"
                              : " - maximum included";
    };

    ReportWriter put;
    put("\n  %s - RESOURCE REPORT \n  %s", title.c_str(), when.c_str());
    if (stopped)
        put("\n  REPORT INCOMPLETE - STOPPED BY THE USER");
    if (threeD)
        put(byBench == 1 ? "\n\n    Reporting Done on a Bench by Bench Basis" : "\n\n    Reporting Done for Entire Model");
    if (grouped)
        put("\n    Reporting Done for Each Block Classification");
    put("\n\n    Assays Reported      :");
    for (std::size_t i = 0; i < L && i < loadedSelected.size(); ++i)
        if (loadedSelected[i] == 1) {
            // The loaded variables come after kFixedFields other names in fieldNames, so variable
            // i has to be looked up with that offset.
            put("  %s => Cutoffs (Min/Max): %.4lf / %.4lf%s\n",
                composites.fieldNames.at(CompositeModel::kFixedFields + i).c_str(), loadedMinCutoffs.at(i),
                loadedMaxCutoffs.at(i), cutoffRule(loadedMinCutoffs.at(i), loadedMaxCutoffs.at(i), true));
            // This label is 26 characters wide, one less than the labels that use kIndent.
            put.Blanks(26);
        }
    for (std::size_t k = 0; k < C && k < calculatedSelected.size(); ++k)
        if (calculatedSelected[k] == 1) {
            put("  %s => Cutoffs (Min/Max): %.4lf / %.4lf%s\n", composites.calcNames.at(k).c_str(),
                calculatedMinCutoffs.at(k), calculatedMaxCutoffs.at(k),
                cutoffRule(calculatedMinCutoffs.at(k), calculatedMaxCutoffs.at(k), false));
            put.Blanks(26);
        }
    if (threeD) {
        // Indices count from 0 inside the program and from 1 in the report: columns 0 to 9 print
        // as 1-10.
        put("\n\n    Block Extents (X/Y/Z) : %u-%u / %u-%u / %u-%u\n", static_cast<unsigned>(minColumn + 1),
            static_cast<unsigned>(maxColumn + 1), static_cast<unsigned>(minRow + 1), static_cast<unsigned>(maxRow + 1),
            static_cast<unsigned>(minBench + 1), static_cast<unsigned>(maxBench + 1));
        put("\n\n    Surfaces Used         :");
        const std::pair<std::int32_t, const char*> items[3] = {
            {topSurface, "Top"}, {overburdenSurface, "Overburden"}, {bottomSurface, "Bottom"}};
        // Only -1 means that there is no surface. Any other index has to exist in the surface set,
        // or at() throws and no report comes out.
        for (const auto& [index, word] : items) {
            if (index == -1)
                put(" No %s Surface\n", word);
            else
                put(" %s Surface - %s\n", word, surfaces.surfaces.at(static_cast<std::size_t>(index)).name.c_str());
            put.Blanks(kIndent);
        }
    } else {
        put("\n\n    Block Extents (X/Y) : %u-%u / %u-%u\n", static_cast<unsigned>(minColumn + 1),
            static_cast<unsigned>(maxColumn + 1), static_cast<unsigned>(minRow + 1), static_cast<unsigned>(maxRow + 1));
        put("\n    Surface Area : %.1lf", reportArea);
    }
    put("\n\n    Envelopes Used        :");
    if (outsideAllEnvelopes == 1) {
        put("  Outside All Envelopes\n");
        put.Blanks(kIndent);
    }
    for (const Envelope& e : envelopes.envelopes)
        if (e.reportSelected == 1) {
            put("  %s\n", e.name.c_str());
            put.Blanks(kIndent);
        }
    if (seams.seams.size() > 1) {
        // The first seam's flag goes with "Entire Model": it is said as that.
        put("\n\n    Seams Used            :");
        if (entireModelSeams == 1) {
            put("  Entire Model\n");
            put.Blanks(kIndent);
        }
        if (outsideAllSeams == 1) {
            put("  Outside All Seams\n");
            put.Blanks(kIndent);
        }
        // Starts at 1 because the seam at 0 was already reported through entireModelSeams.
        for (std::size_t k = 1; k < seams.seams.size(); ++k)
            if (seams.seams[k].report == 1) {
                put("  %s\n", seams.seams[k].name.c_str());
                put.Blanks(kIndent);
            }
    }
    // What the figures below applied.
    put("\n\n    Seams in Block Values : %s",
        !a.seamsDefined    ? "None Defined"
        : a.thicknessModel ? "Ignored (a thickness model takes the values outside all seams)"
        : a.seamsValued    ? "Valued (\"Ignore Seams in Block Value Calculation\" is off)"
                           : "Ignored (\"Ignore Seams in Block Value Calculation\" is on)");
    // Added to the same line, as the text before it ends without a newline.
    if (a.seamsDefined && a.seamsValued && a.seamsInUse > 0)
        put(", each seam's part at that seam's own values");
    put("\n    Recovery              : ");
    if (a.recoveryMode == 0) {
        put("Not used: the whole tonnage in situ (100 %)");
    } else {
        // Mode 1 prints the fixed factor and any other mode but 0 names a variable. An index
        // outside the list of names prints "(none)" instead of reading past its end.
        if (a.recoveryMode == 1)
            put("Fixed %.4lf", a.fixedRecovery);
        else
            put("Variable %s", a.recoveryVariable >= 0 && static_cast<std::size_t>(a.recoveryVariable) < names.size()
                                   ? names[static_cast<std::size_t>(a.recoveryVariable)].c_str()
                                   : "(none)");
        // A recovery can be set and still not be used. The line says so, because the tonnages
        // below are then in situ.
        if (!a.recoveryApplied)
            put(", not applied: tonnage in situ (only a report through envelopes applies it)");
        else if (a.envelopeEntries || a.outsideEntry)
            put(", applied to the tonnage of every entry of Envelopes Used");
        else
            put(", applied to the tonnage of every block");
    }
    put("\n    Blocks Not Weighed    : ");
    if (a.NotWeighed() == 0) {
        put("None");
    } else {
        put("%d, adding no tonnage, volume or grade (", a.NotWeighed());
        // Empty before the first reason and a comma afterwards. Both loops share it, so the list
        // runs on whichever reasons occur: "thickness missing or negative: 3, density missing or
        // negative: 2".
        const char* separator = "";
        const std::pair<std::int32_t, const char*> reasons[3] = {
            {a.withoutThickness, "thickness"}, {a.withoutRecovery, "recovery"}, {a.withoutDensity, "density"}};
        for (const auto& [count, what] : reasons)
            if (count > 0) {
                put("%s%s missing or negative: %d", separator, what, count);
                separator = ", ";
            }
        // Goes through the loaded variables whether or not they are selected for the report,
        // unlike the Values Missing list below.
        for (std::size_t i = 0; i < L && i < a.missingUnderCutoff.size(); ++i)
            if (a.missingUnderCutoff[i] > 0) {
                put("%s%s missing under its cutoff: %d", separator,
                    composites.fieldNames.at(CompositeModel::kFixedFields + i).c_str(), a.missingUnderCutoff[i]);
                separator = ", ";
            }
        put(")");
    }
    put("\n    Values Missing        : ");
    bool anyMissing = false;
    // Counts are listed for the selected variables only, since the others have no column of their
    // own.
    for (std::size_t i = 0; i < L && i < loadedSelected.size() && i < a.missingValues.size(); ++i)
        if (loadedSelected[i] == 1 && a.missingValues[i] > 0) {
            put("%s%s in %d block%s", anyMissing ? ", " : "",
                composites.fieldNames.at(CompositeModel::kFixedFields + i).c_str(), a.missingValues[i],
                a.missingValues[i] == 1 ? "" : "s");
            anyMissing = true;
        }
    // The closing words depend on whether the loop wrote a name: either they end that list or
    // "None" takes its place.
    put(anyMissing ? ", left out of the grade" : "None");
    put("\n\n");
    put.text.append(73, '=');

    // The first column is 7 characters wide, as are the bench number "%3d    " and "%-7.7s" for
    // TOTAL. The three formats must change together or the columns shift.
    put(byBench == 1 ? "\n\nBENCH  " : "\n\n       ");
    // Repeats the same headings for each group. Their order, loaded variables and then calculated
    // ones, must stay that of the variables lambda below. A heading is cut to 16 characters,
    // whereas a number wider than 16 is printed in full and pushes the rest of its line to the
    // right.
    for (std::size_t g = 0; g < groups; ++g) {
        if (groups > 1)
            put(" %16.16s", "Class");
        if (threeD)
            put(" %16.16s %16.16s %16.16s", "Tonnage", "Volume", "Spec Grav");
        else
            put(" %16.16s %16.16s %16.16s %16.16s", "Tonnage", "Volume", "Spec Grav", "Thickness");
        for (std::size_t i = 0; i < L && i < loadedSelected.size(); ++i)
            if (loadedSelected[i] == 1)
                put(" %16.16s", composites.fieldNames.at(CompositeModel::kFixedFields + i).c_str());
        for (std::size_t k = 0; k < C && k < calculatedSelected.size(); ++k)
            if (calculatedSelected[k] == 1)
                put(" %16.16s", composites.calcNames.at(k).c_str());
    }

    // The group's loaded averages, then its calculated variables evaluated
    // on them; later calculated entries keep the previous group's values.
    std::vector<double> values(L + C, 0.0);
    // Prints only the selected variables but fills values for all of them, because a formula may
    // refer to a variable that has no column.
    auto variables = [&](const std::vector<double>& averages) {
        for (std::size_t i = 0; i < L; ++i) {
            // An average that the group does not have counts as 0.
            values[i] = i < averages.size() ? averages[i] : 0.0;
            if (i < loadedSelected.size() && loadedSelected[i] == 1)
                put(" %16.4lf", values[i]);
        }
        // Evaluates in index order. With L = 3, the result of calculated variable 0 goes to
        // values[3], where the formula of variable 1 finds it already computed for this group.
        for (std::size_t k = 0; k < C; ++k) {
            int status = 0;
            const double result = EvaluateCalculatedField(composites.calcDefaultValues.at(k), names, calculated, values,
                                                          composites.compiledFormulas.at(k), status);
            if (k < calculatedSelected.size() && calculatedSelected[k] == 1)
                put(" %16.4lf", result);
            values[L + k] = result;
        }
    };
    // Valid from group 1 on: group 0 is the total and has no class, and l - 1 would wrap round.
    auto label = [&](std::size_t l) { return classes.at(l - 1).classLabel.c_str(); };

    if (byBench == 1) {
        for (std::int32_t iz = minBench; iz <= maxBench; ++iz) {
            // The bench arrays start at the model's lowest bench. With minIndexZ 2, bench 5 is
            // found at b = 3 and printed as 6.
            const auto b = static_cast<std::size_t>(iz - model.minIndexZ);
            // A bench below the model turns into a huge unsigned b, and one above it has no
            // figures. Both are skipped without a line.
            if (iz < model.minIndexZ || b >= benchTonnage.size())
                continue;
            put("\n%3d    ", iz + 1);
            for (std::size_t l = 1; l < groups; ++l) {
                put(" %16.16s %16.1lf %16.1lf %16.4lf", label(l), benchTonnage[b].at(l), benchVolume[b].at(l),
                    benchDensity[b].at(l));
                variables(benchGrades[b].at(l));
            }
            // From the first total on the flag is false, so the later benches are evaluated with
            // it off. With a single group the loop above does not run, and the flag is cleared
            // before the first evaluation.
            reportScriptErrors = false;
            if (groups > 1)
                put(" %16.16s", "Total");
            put(" %16.1lf %16.1lf %16.4lf", benchTonnage[b].at(0), benchVolume[b].at(0), benchDensity[b].at(0));
            variables(benchGrades[b].at(0));
        }
    }
    reportScriptErrors = false;
    // Written with or without bench lines; in a report for the entire model it is the only line of
    // figures.
    put("\n%-7.7s", "TOTAL");
    for (std::size_t l = 1; l < groups; ++l) {
        put(" %16.16s %16.1lf %16.1lf %16.4lf", label(l), classTonnage.at(l), classVolume.at(l), classDensity.at(l));
        // The extra column has to come between the density and the variables, where the heading of
        // a model that is not 3D has "Thickness".
        if (!threeD)
            put(" %16.4lf", AverageThickness(l));
        variables(classGrades.at(l));
    }
    reportScriptErrors = false;
    if (groups > 1)
        put(" %16.16s", "Total");
    put(" %16.1lf %16.1lf %16.4lf", classTonnage.at(0), classVolume.at(0), classDensity.at(0));
    if (!threeD)
        put(" %16.4lf", AverageThickness(0));
    variables(classGrades.at(0));
    reportScriptErrors = false;

    std::string crlf;
    // Leaves room for one line end in 16 characters. This is only an estimate: with more of them
    // the string grows by itself.
    crlf.reserve(put.text.size() + put.text.size() / 16);
    for (const char c : put.text) {
        if (c == '\n')
            crlf.push_back('\r');
        crlf.push_back(c);
    }
    return crlf;
}

// Returns 0 only on a failure, with the reason in error. Both a written report and an empty file
// name return 1, and written tells them apart: it is set only on success, so the caller should
// pass it in empty.
int ResourceReport::WriteReport(const std::string& title, std::string* written)
{
    const std::string path = ExportPrompts::Current().ReportFileName();
    if (path.empty())
        return 1;
    // The quoted h is literal text, so five past two in the afternoon ends in "14h05".
    const std::string when =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy, hh'h'mm")).toStdString();
    // The text is complete before the writer is called. An exception from ReportText, such as an
    // index out of range, therefore ends up in error without the file having been touched.
    try {
        platform::writeFileAtomically(std::filesystem::path(path), ReportText(title, when));
    } catch (const std::exception& e) {
        error = e.what();
        return 0;
    }
    if (written)
        *written = path;
    return 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ReportText.h"

#include "model/CompositeModel.h"
#include "model/RunEndTexts.h"

#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <exception>
#include <utility>

// Builds report text by appending to a caller's string: formatted pieces, rules, column headings
// and a line on the blocks left out for missing values. That line fetches the variable names from
// the composite model itself, while the headings receive them as arguments. Writing a report
// stamps the current time, has a callback build the whole text from it, and hands the result to
// the file writer.
void AppendFormatted(std::string& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, so a 2000-character result is
    // clamped to the 1023 held in the buffer; a negative return, an encoding error, appends
    // nothing.
    if (n > 0)
        out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
}

void AppendRule(std::string& out, std::size_t width, std::size_t variables)
{
    out.append(width, '=');
    for (std::size_t i = 0; i < variables; ++i)
        out += "=============";
}

void AppendUnweighed(std::string& out, const char* kind, const std::string& name, std::int32_t unweighed,
                     const std::vector<std::int32_t>& uncut, const std::vector<std::int32_t>& ungraded)
{
    std::vector<std::string> loaded, calculated;
    ReportVariableNames(loaded, calculated);
    // One clause a variable that lacks values, its blocks counted by name.
    const auto byVariable = [&](const std::vector<std::int32_t>& counts, const char* before, const char* after,
                                const char* ending) {
        std::string clause;
        // Position i in counts pairs with position i in the loaded names; past the end of the
        // names, index 6 reads "variable 7".
        for (std::size_t i = 0; i < counts.size(); ++i)
            if (counts[i] > 0)
                clause += (clause.empty() ? "" : ", ") + CountOf(counts[i], "block", "blocks") + before
                    + (i < loaded.size() ? loaded[i] : "variable " + std::to_string(i + 1)) + after;
        // An empty clause stays empty instead of becoming a bare ending, which lets the caller
        // below drop it.
        return clause.empty() ? clause : clause + ending;
    };
    std::vector<std::string> clauses;
    if (unweighed > 0)
        clauses.push_back(CountOf(unweighed, "block", "blocks") + " without a thickness or recovery, no tonnage counted");
    for (std::string clause : {byVariable(uncut, " without a grade of ", " under its cutoffs", ", no tonnage counted"),
                               byVariable(ungraded, " of ore without a grade of ", "", ", none of it counted")})
        if (!clause.empty())
            clauses.push_back(std::move(clause));
    // With no clause to report, out is left untouched, without even the kind and name.
    if (clauses.empty())
        return;
    out += std::string("         ") + kind + " " + name + " :";
    for (std::size_t k = 0; k < clauses.size(); ++k)
        out += (k == 0 ? " " : "; ") + clauses[k];
    out += "\n";
}

void AppendVariableHeadings(std::string& out, const std::vector<std::string>& loaded,
                            const std::vector<std::string>& calculated)
{
    for (const std::string& n : loaded)
        AppendFormatted(out, " %12.12s", n.c_str());
    for (const std::string& n : calculated)
        AppendFormatted(out, " %12.12s", n.c_str());
    out += "\n";
}

std::string ReportTimeText()
{
    char when[64] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%d/%m/%Y, %Hh%M", &local);
    return when;
}

void ReportVariableNames(std::vector<std::string>& loaded, std::vector<std::string>& calculated)
{
    const CompositeModel& composites = theCompositeModel();
    loaded.clear();
    for (std::size_t i = 5; i < composites.fieldNames.size(); ++i)
        loaded.push_back(composites.fieldNames[i]);
    // Forces the list to the model's count: surplus names are cut, missing ones become empty
    // strings, and a negative count gives an empty list.
    loaded.resize(static_cast<std::size_t>(std::max(0, composites.loadedCount)));
    calculated = composites.calcNames;
    calculated.resize(static_cast<std::size_t>(std::max(0, composites.calculatedCount)));
}

bool WriteReportFile(const std::string& path, const std::function<std::string(const std::string& when)>& text,
                     std::string& error)
{
    try {
        // The callback runs inside the try, so an exception thrown while building the text is
        // reported like a failed write, and it happens before the writer is called.
        platform::writeFileAtomically(path, text(ReportTimeText()));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

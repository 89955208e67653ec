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

void AppendFormatted(std::string& out, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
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
                     std::int32_t ungraded)
{
    if (unweighed <= 0 && ungraded <= 0)
        return;
    out += std::string("         ") + kind + " " + name + " :";
    if (unweighed > 0)
        out += " " + CountOf(unweighed, "block", "blocks") + " without a thickness or recovery, no tonnage counted"
            + (ungraded > 0 ? ";" : "");
    if (ungraded > 0)
        out += " " + CountOf(ungraded, "block", "blocks") + " of ore without a grade, none of it counted";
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
    loaded.resize(static_cast<std::size_t>(std::max(0, composites.loadedCount)));
    calculated = composites.calcNames;
    calculated.resize(static_cast<std::size_t>(std::max(0, composites.calculatedCount)));
}

bool WriteReportFile(const std::string& path, const std::function<std::string(const std::string& when)>& text,
                     std::string& error)
{
    try {
        platform::writeFileAtomically(path, text(ReportTimeText()));
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

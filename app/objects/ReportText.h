// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Pieces shared by the figure and cone reports.

// Appends the printf-style text (at most 1023 characters).
void AppendFormatted(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A rule of width "=" and one "=============" per variable.
void AppendRule(std::string& out, std::size_t width, std::size_t variables);
// The local date and time as the reports head them: "%d/%m/%Y, %Hh%M".
std::string ReportTimeText();
// The names of the loaded variables (the composite fields after the first
// five) and of the calculated ones, each list as long as its count.
void ReportVariableNames(std::vector<std::string>& loaded, std::vector<std::string>& calculated);
// " %12.12s" with each loaded, then each calculated variable's name, and
// the line's end.
void AppendVariableHeadings(std::string& out, const std::vector<std::string>& loaded,
                            const std::vector<std::string>& calculated);
// The line telling what a figure or cone ("Figure", "Cone") could not
// weigh for a missing value, nothing when it weighed every block: the
// blocks without a thickness or recovery, then per loaded variable, by
// name, the blocks without its value under its cutoffs and the blocks of
// ore without its grade.
void AppendUnweighed(std::string& out, const char* kind, const std::string& name, std::int32_t unweighed,
                     const std::vector<std::int32_t>& uncut, const std::vector<std::int32_t>& ungraded);
// Writes the report through the safe writer with the current time in its
// heading; false with the reason, the old file kept.
bool WriteReportFile(const std::string& path, const std::function<std::string(const std::string& when)>& text,
                     std::string& error);

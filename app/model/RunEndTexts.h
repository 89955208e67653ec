// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct ClassificationRunStats;
struct EstimationRunStats;

// What a run tells when it ends: a line for the status bar and, for the
// runs the project log records, the lines that close their entry. A block
// a run searched but gave nothing to store is left as it was: one the store
// held keeps its earlier values, one it did not hold is still without a
// value; the texts say which.

// The blocks a run searched and left as they were.
struct BlocksLeft {
    std::int64_t kept = 0;    // held before: their earlier values stay
    std::int64_t without = 0; // not held: still without a value

    bool operator==(const BlocksLeft&) const = default;
};

// "Estimation ended: 180 blocks estimated, 20 not estimated (earlier values
// kept)."; with no assay chosen, that nothing was estimated and why.
std::string EstimationEndText(const EstimationRunStats& run);
std::string EstimationCountLines(const EstimationRunStats& run);
// Estimate Blocks with seams chosen cleared "Ignore Seams in Block Value
// Calculation": the short sentence the status bar adds after the count,
// and the entry's line, which tells it whole.
std::string SeamsNowValuedText();
std::string SeamsNowValuedLine();
// "Classification ended: 900 blocks classified, 100 left unclassified."
std::string ClassificationEndText(const ClassificationRunStats& run);
std::string ClassificationCountLines(const ClassificationRunStats& run);
// Kriging: the blocks written from the results and those it searched and
// left as they were. "Kriging ended: 0 blocks kriged, 180 not kriged
// (earlier values kept)."
std::string KrigingEndText(std::int64_t written, const BlocksLeft& left);
// The script runs: the blocks their results wrote.
std::string ScriptEstimationEndText(std::int64_t written);
std::string ScriptClassificationEndText(std::int64_t written);

// The line a report or an export ends with: what was written, where, and
// what the file holds. "Blocks exported to /data/blocks.txt: 180 blocks."
std::string FileWrittenText(const std::string& what, const std::string& path, const std::string& holds);
// "1 block", "180 blocks".
std::string CountOf(std::int64_t n, const char* one, const char* many);

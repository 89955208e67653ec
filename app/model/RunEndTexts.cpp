// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/RunEndTexts.h"

#include "model/BlockClassificationRun.h"
#include "model/BlockEstimation.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string format(const char* pattern, long long first, long long second = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, first, second);
    return text;
}

// The blocks of the first count that the second does not hold.
long long without(std::int64_t all, std::int64_t some)
{
    return static_cast<long long>(std::max<std::int64_t>(all - some, 0));
}

const char* ending(bool stopped)
{
    return stopped ? "stopped by the user" : "ended";
}

// The blocks of an estimation run searched and weighted but not written.
BlocksLeft leftBy(const EstimationRunStats& run)
{
    const long long notWritten = without(run.estimated, run.stored);
    const long long kept = std::min<long long>(std::max<std::int64_t>(run.kept, 0), notWritten);
    return {kept, notWritten - kept};
}

// What became of the blocks left as they were, after their count:
// " (earlier values kept)", " (still without a value)" or both counts.
std::string leftAs(const BlocksLeft& left)
{
    if (left.without == 0)
        return left.kept == 0 ? "" : " (earlier values kept)";
    if (left.kept == 0)
        return " (still without a value)";
    return format(" (%lld with their earlier values kept, %lld still without a value)", left.kept, left.without);
}

std::string leftText(const BlocksLeft& left, const char* notDone)
{
    return format("%lld ", left.kept + left.without) + notDone + leftAs(left);
}

} // namespace

std::string EstimationEndText(const EstimationRunStats& run)
{
    const std::string start = std::string("Estimation ") + ending(run.stopped);
    if (run.noAssay)
        return start + ": no block estimated, as no assay was chosen in \"Estimation Settings\".";
    if (run.otherMethod)
        return start + ": no block estimated, as \"Kriging\" is the method chosen in \"Estimation Settings\".";
    return start + ": " + CountOf(run.stored, "block", "blocks") + " estimated, "
           + leftText(leftBy(run), "not estimated") + ".";
}

std::string EstimationCountLines(const EstimationRunStats& run)
{
    // No block was looked at: there are none to count as not estimated.
    if (run.otherMethod)
        return std::string("\n    Blocks Estimated      : 0\n    Kriging chosen as the method")
               + (run.stopped ? "\n    Stopped by the user" : "");
    const BlocksLeft left = leftBy(run);
    return format("\n    Blocks Estimated      : %lld\n    Blocks Not Estimated  : %lld", run.stored,
                  left.kept + left.without)
           + leftAs(left) + (run.noAssay ? "\n    No assay chosen" : "")
           + (run.stopped ? "\n    Stopped by the user" : "");
}

std::string SeamsNowValuedText()
{
    // After the run's count, within the status bar of a window 1280 wide.
    return "Seams now valued: see the log.";
}

std::string SeamsNowValuedLine()
{
    return "\n    Seams                 : Valued (\"Ignore Seams in Block Value Calculation\" was cleared, as seams "
           "were chosen to estimate: tonnages and grades now count each block's part in each seam at that seam's "
           "density)";
}

namespace {

// The blocks of a classification without a class at its end: those it
// gave none and those outside its surfaces or seams that had none.
long long unclassified(const ClassificationRunStats& run)
{
    return without(run.stored, run.classified) + std::max<std::int64_t>(run.outsideWithout, 0);
}

} // namespace

std::string ClassificationEndText(const ClassificationRunStats& run)
{
    std::string text = std::string("Classification ") + ending(run.stopped)
                       + format(": %lld blocks classified, %lld left unclassified", run.classified, unclassified(run));
    if (run.outsideWithout > 0)
        text += format(" (%lld of them outside the seams or surfaces chosen)", run.outsideWithout);
    if (run.outsideKept > 0)
        text += format(", %lld outside them kept their earlier class", run.outsideKept);
    return text + ".";
}

std::string ClassificationCountLines(const ClassificationRunStats& run)
{
    std::string lines = format("\n    Blocks Classified     : %lld\n    Blocks Unclassified   : %lld", run.classified,
                               unclassified(run));
    if (run.outsideWithout > 0)
        lines += format(" (%lld outside the seams or surfaces chosen)", run.outsideWithout);
    if (run.outsideKept > 0)
        lines += format("\n    Earlier Class Kept    : %lld (outside the seams or surfaces chosen)", run.outsideKept);
    return lines + (run.stopped ? "\n    Stopped by the user" : "");
}

std::string KrigingEndText(std::int64_t written, const BlocksLeft& left)
{
    return "Kriging ended: " + CountOf(written, "block", "blocks") + " kriged, " + leftText(left, "not kriged") + ".";
}

std::string ScriptEstimationEndText(std::int64_t written)
{
    return format("Estimation by script ended: %lld blocks estimated.", written);
}

std::string ScriptClassificationEndText(std::int64_t written)
{
    return format("Classification by script ended: %lld blocks classified.", written);
}

std::string FileWrittenText(const std::string& what, const std::string& path, const std::string& holds)
{
    return what + " to " + path + ": " + holds + ".";
}

std::string CountOf(std::int64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

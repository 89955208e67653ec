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

} // namespace

std::string EstimationEndText(const EstimationRunStats& run)
{
    return std::string("Estimation ") + ending(run.stopped)
           + format(": %lld blocks estimated, %lld left without a value.", run.stored,
                    without(run.estimated, run.stored));
}

std::string EstimationCountLines(const EstimationRunStats& run)
{
    return format("\n    Blocks Estimated      : %lld\n    Blocks Without Value  : %lld", run.stored,
                  without(run.estimated, run.stored))
           + (run.stopped ? "\n    Stopped by the user" : "");
}

std::string ClassificationEndText(const ClassificationRunStats& run)
{
    return std::string("Classification ") + ending(run.stopped)
           + format(": %lld blocks classified, %lld left unclassified.", run.classified,
                    without(run.stored, run.classified));
}

std::string ClassificationCountLines(const ClassificationRunStats& run)
{
    return format("\n    Blocks Classified     : %lld\n    Blocks Unclassified   : %lld", run.classified,
                  without(run.stored, run.classified))
           + (run.stopped ? "\n    Stopped by the user" : "");
}

std::string KrigingEndText(std::int64_t written, std::int64_t searched)
{
    return format("Kriging ended: %lld blocks kriged, %lld left without a value.", written,
                  without(searched, written));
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

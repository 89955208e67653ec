// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/VariableTitles.h"

#include <algorithm>

namespace {

const char* const kErrorPrefix = "Error ";
const char* const kSamplesPrefix = "#Samples ";

bool holds(const ListChange& change, const std::string& name)
{
    return std::find(change.OldNames().begin(), change.OldNames().end(), name) != change.OldNames().end();
}

} // namespace

std::string ErrorTitle(const std::string& variable)
{
    return kErrorPrefix + variable;
}

std::string SamplesTitle(const std::string& variable)
{
    return kSamplesPrefix + variable;
}

std::string FollowVariableTitle(const std::string& title, const ListChange& loaded, const ListChange& calculated)
{
    if (holds(loaded, title))
        return loaded.FollowName(title);
    for (const std::string prefix : {kErrorPrefix, kSamplesPrefix}) {
        if (title.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string variable = title.substr(prefix.size());
        if (!holds(loaded, variable))
            continue;
        const std::string now = loaded.FollowName(variable);
        return now.empty() ? now : prefix + now;
    }
    if (holds(calculated, title))
        return calculated.FollowName(title);
    return title;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/VariableTitles.h"

#include "platform/AsciiCase.h"

#include <algorithm>

namespace {

// Builds the column titles of variables, carries titles along when the variable lists change, and
// refuses names that would make two titles alike. Following a title undoes what ErrorTitle and
// SamplesTitle build, so all of them share these prefixes, trailing space included. Following
// compares names exactly, while the refusal ignores ASCII case.
const char* const kErrorPrefix = "Error ";
const char* const kSamplesPrefix = "#Samples ";

bool holds(const ListChange& change, const std::string& name)
{
    return std::find(change.OldNames().begin(), change.OldNames().end(), name) != change.OldNames().end();
}

// The titles of a variable: its name, and for a loaded one its error and
// sample-count titles.
std::vector<std::string> titlesOf(const std::string& name, bool loaded)
{
    if (!loaded)
        return {name};
    return {name, ErrorTitle(name), SamplesTitle(name)};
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
    // A whole name is tried before the prefixes, so a loaded variable itself called "Error X"
    // follows its own change and not that of X.
    if (holds(loaded, title))
        return loaded.FollowName(title);
    for (const std::string prefix : {kErrorPrefix, kSamplesPrefix}) {
        if (title.compare(0, prefix.size(), prefix) != 0)
            continue;
        // With Au renamed to Gold, "Error Au" leaves "Au" here, which follows to "Gold" and comes
        // back as "Error Gold".
        const std::string variable = title.substr(prefix.size());
        if (!holds(loaded, variable))
            continue;
        const std::string now = loaded.FollowName(variable);
        // An empty name means the variable went; adding the prefix would turn that into a bare
        // "Error " that looks like a title.
        return now.empty() ? now : prefix + now;
    }
    if (holds(calculated, title))
        return calculated.FollowName(title);
    return title;
}

const std::vector<std::string>& FixedFileTitles()
{
    static const std::vector<std::string> titles{
        // The blocks'.
        "IX (Column)", "IY (Row)", "IZ (Bench)", "Envelope", "% Between Topos", "% Overburden", "% In Seam", "% Ore",
        "% Waste", "Spec Gravity", "X Coordinate", "Y Coordinate", "Z Coordinate", "Classification",
        // The composites' besides.
        "Name", "Tag"};
    return titles;
}

std::string VariableNameRefusal(const std::string& name, bool loaded, const std::vector<std::string>& otherLoaded,
                                const std::vector<std::string>& otherCalculated)
{
    const auto named = [&name](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(),
                           [&name](const std::string& other) { return platform::sameInAnyCase(other, name); });
    };
    // The title check below would catch an equal name too; testing it first gives the plainer
    // message.
    if (named(otherLoaded) || named(otherCalculated))
        return "The name \"" + name + "\" is already used by another variable.\nPlease enter another name.";
    std::vector<std::string> taken = FixedFileTitles();
    for (const std::string& other : otherLoaded)
        for (const std::string& title : titlesOf(other, true))
            taken.push_back(title);
    taken.insert(taken.end(), otherCalculated.begin(), otherCalculated.end());
    // All titles of the new name are tested, not just the name: a loaded "Au" is refused beside a
    // calculated "error au", because its own "Error Au" matches that in any case.
    for (const std::string& own : titlesOf(name, loaded))
        for (const std::string& title : taken)
            if (platform::sameInAnyCase(own, title))
                return "The name \"" + name + "\" would give the block or composite files the title \"" + title
                       + "\" twice.\nPlease enter another name.";
    return {};
}

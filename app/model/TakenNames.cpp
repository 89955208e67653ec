// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/TakenNames.h"

#include <platform/TextBlanks.h>

// Keeps names without the blanks at their ends, trimming on every insertion and lookup alike, and
// finds a free name by counting up from 2.
TakenNames::TakenNames(const std::vector<std::string>& names)
{
    Add(names);
}

void TakenNames::Add(std::string_view name)
{
    m_names.emplace(platform::trimmedView(name));
}

void TakenNames::Add(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        Add(name);
}

bool TakenNames::Holds(std::string_view name) const
{
    return m_names.find(platform::trimmedView(name)) != m_names.end();
}

std::string TakenNames::Free(const std::string& name) const
{
    std::string free = name;
    // With "Ore" and "Ore 2" taken, "Ore" gives "Ore 3"; the result is not added here.
    for (int n = 2; Holds(free); ++n)
        free = name + " " + std::to_string(n);
    return free;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <platform/TextHash.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// Names taken, compared without the blanks at their ends as NameTaken
// compares them, held by their text: a load that names its items against
// some hundred thousand texts of its file looks each up once, whatever
// their number.
class TakenNames {
public:
    TakenNames() = default;
    explicit TakenNames(const std::vector<std::string>& names);

    void Add(std::string_view name);
    void Add(const std::vector<std::string>& names);
    bool Holds(std::string_view name) const;
    // The name itself when free, else the first free of "name 2", "name 3",
    // and so on (FreeObjectName).
    std::string Free(const std::string& name) const;

private:
    std::unordered_set<std::string, platform::TextHash, std::equal_to<>> m_names;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FileFilters.h"

#include <algorithm>
#include <sstream>

namespace dialtrix {

// Converts filter strings of alternating texts and patterns, separated by '|', into name filters
// with the patterns in brackets. nameFilters() splits the string and passes each pair to
// nameFilter(), so "Tables|*.csv;*.txt" becomes "Tables (*.csv *.txt)". Missing patterns become
// "*".
std::string nameFilter(const std::string& text, const std::string& patterns)
{
    std::string spaced;
    {
        std::string cleaned = patterns;
        std::replace(cleaned.begin(), cleaned.end(), ';', ' ');
        std::replace(cleaned.begin(), cleaned.end(), ',', ' ');
        std::istringstream words(cleaned);
        for (std::string word; words >> word;)
            spaced += (spaced.empty() ? "" : " ") + word;
    }
    if (spaced.empty())
        spaced.push_back('*');
    const std::size_t open = text.rfind('(');
    // A text that already ends in exactly these patterns is kept, so they are not written twice.
    if (open != std::string::npos && text.back() == ')' && text.substr(open + 1, text.size() - open - 2) == spaced)
        return text;
    // Cuts off a last bracket with other patterns: "Tables (*.csv)" with "*.txt" becomes "Tables
    // (*.txt)".
    std::string label = text.substr(0, std::min(open, text.size()));
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    return label + " (" + spaced + ")";
}

std::vector<std::string> nameFilters(const std::string& filter)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    while (pos <= filter.size()) {
        const std::size_t bar = std::min(filter.find('|', pos), filter.size());
        parts.push_back(filter.substr(pos, bar - pos));
        pos = bar + 1;
    }
    std::vector<std::string> filters;
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        // An empty text ends the list, which covers a closing "||" and an empty filter.
        if (parts[i].empty())
            break;
        filters.push_back(nameFilter(parts[i], i + 1 < parts.size() ? parts[i + 1] : std::string()));
    }
    return filters;
}

} // namespace dialtrix

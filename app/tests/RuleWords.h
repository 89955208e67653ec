// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

// Whether every word of an enabling rule ("I P E") holds by the values of
// the words; a word without a value is a fault of the test.
inline bool RuleHolds(const char* rule, const std::map<std::string, bool>& value)
{
    std::istringstream words(rule);
    std::string word;
    while (words >> word) {
        const auto it = value.find(word);
        if (it == value.end())
            throw std::invalid_argument("unknown word " + word);
        if (!it->second)
            return false;
    }
    return true;
}

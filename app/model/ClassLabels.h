// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/BlockClassification.h"

#include <string>
#include <string_view>
#include <vector>

// What makes a class label one a block load can match as the block export
// writes it.
namespace classlabels {

// The word the exports write for a block without class (the writers' word
// for an empty text).
inline constexpr const char* kNoClass = "-";

// Why text cannot be the class label of the rule named rule among rules
// (the rule of that name aside): it is empty or blanks only, kNoClass, or
// the label of another rule, blanks at the ends aside. Empty when it can be.
std::string LabelRefusal(std::string_view text, const std::string& rule,
                         const std::vector<BlockClassification>& rules);
// Rules whose labels a block load cannot match as the export writes them
// (an earlier version made such rules: no label, kNoClass, or the label of
// another rule), named in one text; empty when there are none.
std::string UnmatchedLabels(const std::vector<BlockClassification>& rules);

} // namespace classlabels

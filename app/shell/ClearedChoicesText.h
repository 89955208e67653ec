// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <string>

// The words that tell the user which settings lost a choice when items of a
// list went: "Envelopes chosen in these settings were deleted and are now
// none: Estimation Settings, Export Blocks." (items "Envelopes", how
// "deleted"); empty when nothing was cleared.
std::string ClearedChoicesText(const std::string& items, const std::string& how, const ClearedChoices& cleared);

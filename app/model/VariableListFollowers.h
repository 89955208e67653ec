// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <string>

// The loaded and the calculated variables changed in one edit: everything
// that holds a variable, by its place or by its name, follows its own
// variable, or holds none when that one went: the composite model's
// definitions and the composites' values, the estimation's assays, the
// kriging and script estimators' assays, the block model's fields, the
// figures' and the cones' columns and grades, the colour bins (by a
// variable's name or its error or sample-count title), the project's
// specific-gravity, recovery and thickness variables, the resource report's
// choices and cutoffs, the Whittle export's per-variable settings and
// formulas and the variable that receives the mining year, and the map
// profiles' entries. The settings in which a choice lost a variable are
// returned, as now none or as keeping what else they chose (the
// estimation's assays, the report's variables, the colour bins, a map
// profile's entries of one kind), for the words that tell the user.
ClearedChoices FollowVariableLists(const ListChange& loaded, const ListChange& calculated);

// The words that tell the user what the variables' edit cleared, and which
// scripts name a variable by a name it no longer has (see
// ScriptsNamingOldNames); empty when there is nothing to tell.
std::string ClearedVariableChoicesText(const ClearedChoices& cleared, const ClearedChoices& scripts = {});

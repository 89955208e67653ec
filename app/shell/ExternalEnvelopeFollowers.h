// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <string>
#include <vector>

// The project's framework envelope set changed (the envelope manager: an
// envelope removed, renamed, imported, read again): every setting that holds
// one of its envelopes follows it. A renamed envelope is held under its new
// name; one that went leaves its holders holding none, each keeping the name
// to tell it, and a new envelope of that name is not taken for it. Returns
// the settings whose choice became none, for the words that tell the user.
//
// The holders, by their settings: the Blocks Limit and Composites Screening
// Envelopes of the kriging and of the two script estimators, the external
// envelopes that limit the estimation's blocks and screen its composites,
// and those that limit the block and the composite exports. Each is found
// in the old list by its key (oldKeys, in the old list's order), else by its
// name.
ClearedChoices FollowExternalEnvelopeList(const ListChange& change, const std::vector<std::string>& oldKeys);

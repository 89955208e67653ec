// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

// The envelope list changed: the per-envelope plot choices of every map
// profile and of the current one (blocks and composites) follow their
// envelopes; a new envelope is not plotted. Returns the profiles that
// plotted an envelope that went ("Map Profile "name"").
ClearedChoices FollowMapProfileEnvelopes(const ListChange& change);

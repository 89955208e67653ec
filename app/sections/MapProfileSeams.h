// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

// The seam list changed: the "%Seam: " block entries of every map profile
// and of the current one follow their seams by name. A renamed seam's entry
// takes the new name with its settings; the entry of a seam that went is
// dropped, so that a new seam of its name starts from the defaults at the
// next synchronisation. Returns the profiles that plotted a seam that went
// ("Map Profile "name"").
ClearedChoices FollowMapProfileSeams(const ListChange& seams);

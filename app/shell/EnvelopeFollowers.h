// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <cstdint>

// The envelope list changed (a deletion, an envelope digitized or loaded
// in, a load that replaces envelopes): everything that holds an envelope
// by its place follows it, the new ones at the defaults, and a choice
// of an envelope that went becomes none. Returns the settings that lost a
// chosen envelope, as now none or as keeping what else they chose, for the
// words that tell the user.
//
// The holders: the envelope lists of the composite filters of the
// estimation, the classification and the composite export; the block
// export's envelopes; the resource report's envelopes of its last run; the
// Whittle export's per-envelope costs and recoveries; the map profiles'
// per-envelope plot choices; the composite tags of the envelopes, by name
// (a replaced envelope's tag loses its selections, the tag of one that went
// leaves the tag list). The envelope priority follows in the collection
// itself.
//
// removedChoices: the runs' choices of envelopes, kept in the envelopes'
// own switches, that the envelopes which went held (GoneEnvelopeChoices::
// HeldByRemoved); each is told, and one left holding no envelope, nor the
// blocks outside all envelopes, becomes none (not every block), marked in
// the collection. So does the composite export's choice of composites by
// their envelopes, kept in the composite tags.
ClearedChoices FollowEnvelopeList(const ListChange& change, std::int32_t removedChoices = 0);

// Installs FollowEnvelopeList as the envelope collection's follower.
void InstallEnvelopeFollowers();

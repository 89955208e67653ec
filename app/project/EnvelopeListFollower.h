// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/InstalledHook.h"
#include "project/ListChange.h"

#include <cstdint>

// How the envelope collection, which changes below the settings that hold
// its envelopes, has those settings follow it: whatever changes the list
// (a deletion, a load that replaces envelopes) builds one change and hands
// it here. The program installs the follower that visits every holder;
// until it does, nothing follows.
class EnvelopeListFollower {
public:
    virtual ~EnvelopeListFollower() = default;
    // Every holder of an envelope by its place follows the change; a choice
    // of an envelope that went becomes none. removedChoices: the runs'
    // choices that the envelopes which went held (GoneEnvelopeChoices::
    // HeldByRemoved, taken before the change), kept in the envelopes
    // themselves, so that a choice left holding none is none, not every
    // block. Returns the settings that lost a chosen envelope, as now none
    // or as keeping what else they chose.
    virtual ClearedChoices Follow(const ListChange&, std::int32_t /*removedChoices*/) { return {}; }
};

// Hook: nullptr removes the installed follower.
inline void SetEnvelopeListFollower(EnvelopeListFollower* follower)
{
    InstalledHook<EnvelopeListFollower>::Install(follower);
}
inline EnvelopeListFollower& GetEnvelopeListFollower() { return InstalledHook<EnvelopeListFollower>::Get(); }

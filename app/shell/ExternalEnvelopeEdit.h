// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <cstdint>
#include <string>
#include <vector>

class GeoEnvelopesSet;

// The project's framework envelope set as an edit found it (the envelope
// manager changes it at once, while it is open): each envelope's identity,
// name and key, and what the project file keeps of the set besides, so that
// what the edit did can be told once it is over.
class ExternalEnvelopeEdit {
public:
    explicit ExternalEnvelopeEdit(GeoEnvelopesSet& set);

    // What the edit did to the list: an envelope there before is where its
    // identity is now, under the name it has there (a reading again is the
    // same envelope); one that went, went, and one of its name added is new.
    ListChange Change() const;
    // The keys the envelopes had before, in the order of the old list; the
    // settings hold them by them (an edit that writes a file renews them).
    const std::vector<std::string>& OldKeys() const { return m_keys; }
    // Whether the edit changed anything the project keeps of the set: an
    // envelope, a name, a key, a colour, a display, a comment, a formula.
    bool Changed() const;

private:
    GeoEnvelopesSet& m_set;
    std::vector<std::uint64_t> m_serials;
    std::vector<std::string> m_names;
    std::vector<std::string> m_keys;
    std::string m_state;
};

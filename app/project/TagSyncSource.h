// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the composite tags read of the envelope and seam collections and
// change in the composite model. The collections register one source with
// SetTagSyncSource; until then there are no envelopes, seams or composites.
class TagSyncSource {
public:
    virtual ~TagSyncSource() = default;

    // Envelope names in collection order.
    virtual std::vector<std::string> EnvelopeNames() const = 0;
    // Seam names in order; the first is the built-in "Outside All Seams".
    virtual std::vector<std::string> SeamNames() const = 0;
    // Visits the user tag (index into the tag list, -1 none) of every composite.
    virtual void ForEachCompositeUserTag(const std::function<void(std::int32_t& userTag)>& visit) = 0;
    // The tag list changed: whatever holds a tag by its place follows it,
    // and a choice of a tag that went becomes none. Returns the settings
    // whose choice became none. By itself only the composites follow.
    virtual ClearedChoices FollowTags(const ListChange& change)
    {
        ForEachCompositeUserTag([&change](std::int32_t& userTag) { userTag = change.Follow(userTag); });
        return {};
    }
};

// Hook: the process-wide collections install their source (nullptr removes it).
void SetTagSyncSource(TagSyncSource* source);
TagSyncSource* GetTagSyncSource();

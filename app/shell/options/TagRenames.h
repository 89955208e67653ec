// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class CompositeTagSet;
class ListChange;

// An envelope or seam renamed at once takes its composite tag along (the
// first tag of that kind and name), so that the tag's selections stay and
// no later synchronisation drops it for a new one.
void RenameObjectTag(CompositeTagSet& tags, std::int32_t kind, const std::string& oldName,
                     const std::string& newName);

// The envelopes or seams changed in one edit: each renamed one takes its
// composite tag along (two that swap names swap their tags), the tag of one
// replaced by a new one of its name keeps none of the old one's selections,
// and the tag of one that went is left without a name for the tag list's
// synchronisation, which the caller runs next, to take out.
void FollowObjectTags(CompositeTagSet& tags, std::int32_t kind, const ListChange& change);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class CompositeTagSet;

// An envelope or seam renamed at once takes its composite tag along (the
// first tag of that kind and name), so that the tag's selections stay and
// no later synchronisation drops it for a new one.
void RenameObjectTag(CompositeTagSet& tags, std::int32_t kind, const std::string& oldName,
                     const std::string& newName);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

// The composite tag list changed (a tag removed, untagged, added or
// renamed): everything that holds a tag by its place in the list follows
// it, and a choice of a tag that went becomes none. Returns the settings
// whose choice became none, for the words that tell the user.
//
// The holders: every composite's user tag (a removed tag's composites get
// none) and the user-tag lists of the composite filters of the estimation,
// the classification and the composite export. The estimation's or the
// classification's choice whose every user tag went is marked none
// (GoneEnvelopeChoices), not every composite.
ClearedChoices FollowTagList(const ListChange& change);

// The same for every holder but the composites, for a caller whose
// composites already follow (the composite model's deletion of a user tag
// renumbers the composites left itself).
ClearedChoices FollowTagChoices(const ListChange& change);

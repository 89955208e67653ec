// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

// The composite tag list changed (a tag removed, untagged, added or
// renamed): everything that holds a tag by its place in the list follows
// it, and a choice of a tag that went becomes none. Returns the settings
// that lost a chosen tag, as now none or as keeping what else they chose,
// for the words that tell the user.
//
// The holders: every composite's user tag (a removed tag's composites get
// none) and the user-tag lists of the composite filters of the estimation,
// the classification and the composite export. A choice whose every user
// tag went is marked none (GoneEnvelopeChoices), not every composite nor,
// for the export, what its other lists choose.
ClearedChoices FollowTagList(const ListChange& change);

// The same for every holder but the composites, for a caller whose
// composites already follow (the composite model's deletion of a user tag
// renumbers the composites left itself).
ClearedChoices FollowTagChoices(const ListChange& change);

// The composite export's choice of composites by their envelopes or their
// seams (Tag::kEnvelope, Tag::kSeam) lost an item it held: once no tag of
// that kind is chosen for export, nor the composites outside all of them,
// it is marked none (GoneEnvelopeChoices), not what the lists left choose.
// Called once the tags follow the change.
void MarkExportChoiceIfNone(std::int32_t kind);

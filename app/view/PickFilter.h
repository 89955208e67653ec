// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

// What a pick may select: exactly one kind of object at a time.
namespace PickTypes {
constexpr std::int32_t kComposites = 1;
constexpr std::int32_t kSurfaces = 2;
constexpr std::int32_t kBlocks = 3;
constexpr std::int32_t kFigureOutlines = 4;
constexpr std::int32_t kEnvelopes = 5;
constexpr std::int32_t kEditedPolyline = 6; // "?Model/polygon"
} // namespace PickTypes

// Makes the kind of the pick type the only selectable one among the
// composites, surfaces, blocks, figures, envelopes and the edited polyline
// (the cones are left as they are); any other type changes nothing. The
// selectability stays until the view settings' is applied again. Returns 1.
std::int32_t SetPickFilter(std::int32_t type);

// The number a pick reads from a selected item of the named segment: the
// item's user number; a figure outline whose slab took that number (a
// number names one item of a segment) answers its figure's number from
// its segment "fig<index>", and a cone level's outline N + 100 j from its
// segment path ".../cone<N>/level<j>".
std::int32_t PickedItemNumber(const std::string& segmentName, std::int32_t key, const std::string& segmentPath = {});

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offsets of the loader's record files. Offsets not listed are zero.

#include <cstddef>

namespace bindora::records {

constexpr std::size_t kNameWidth = 32;
constexpr int kNoLink = 0;
constexpr double kMissing = -999.0;

namespace hole {
constexpr std::size_t size = 136;
constexpr std::size_t name = 0, east = 32, north = 40, elevation = 48, azimuth = 56, dip = 64, length = 72;
constexpr std::size_t firstSurvey = 80, firstAssay = 84, firstLithology = 92, azimuthMissing = 100,
                      firstRqd = 104, firstGeochem = 120, firstAlteration = 124, firstMineralization = 128,
                      firstStructure = 132;
} // namespace hole

namespace survey {
constexpr std::size_t size = 104;
constexpr std::size_t name = 0, depth = 32, azimuth = 40, dip = 48, x = 56, y = 64, z = 72, azimuthMissing = 80,
                      holeIndex = 84, previous = 88, next = 92, interpolated = 96;
} // namespace survey

// The first 96 bytes of every interval record.
namespace interval {
constexpr std::size_t name = 0, startX = 32, startY = 40, startZ = 48, endX = 56, endY = 64, endZ = 72, from = 80,
                      to = 88;
} // namespace interval

} // namespace bindora::records

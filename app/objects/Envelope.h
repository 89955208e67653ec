// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/DPoint3D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// Runs of block columns: [bench offset][row offset] -> pairs (first, last)
// of absolute 0-based column indices, both included.
using BlockRuns = std::vector<std::vector<std::vector<std::int32_t>>>;

// One of the program's own envelopes: a named solid of closed contours (or
// of block runs, for an envelope given by blocks) with its colour, density,
// display settings and the switches the settings sheets write.
class Envelope {
public:
    using Contour = std::vector<DPoint3D>;

    Envelope() = default;
    Envelope(const Envelope&) = default;
    Envelope& operator=(const Envelope&) = default;
    Envelope(Envelope&&) noexcept = default;
    Envelope& operator=(Envelope&&) noexcept = default;
    virtual ~Envelope() = default;

    // The envelope's record of the project file; gated fields that the
    // loaded file version does not reach keep their values. Returns 1.
    int Serialize(platform::CArchive& ar);

    // The number of blocks inside: the bench limits' runs of a contour
    // envelope, else the block runs. A run list of odd length raises
    // std::out_of_range.
    std::int32_t CountBlocks() const;
    // The plane of the first contour from its successive points (the
    // closing edge left out): 1 when X never changes by 0.0001 or more, else
    // 2 when Y never does, else 0; stored in contourPlane. An envelope
    // without contours raises std::out_of_range.
    std::int32_t ComputeContourPlane();
    // Drops every point within a hundredth of the smallest block size of its
    // predecessor (sum of the coordinate differences); the first point of a
    // contour stays. Returns how many went.
    std::int32_t RemoveDuplicatePoints();

    // The runs that say which blocks the envelope holds.
    const BlockRuns& Runs() const { return contourCount > 0 ? benchRuns : blockRuns; }

    std::string name;
    std::int32_t visible = 1;
    std::int32_t renderMode = 0; // 0 outlines, else slabs
    std::int32_t contourCount = 0;
    std::int32_t contourPlane = 0; // 0 plan, 1 constant X, 2 constant Y; valid once computed or read
    float density = 2.8f;
    float transparency = 0.0f;
    double minX = 999999999.9, minY = 999999999.9, minZ = 999999999.9;
    double maxX = -999999999.9, maxY = -999999999.9, maxZ = -999999999.9;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::int32_t estimationSelected = 0;
    std::int32_t classificationSelected = 0;
    std::int32_t reportSelected = 0;
    std::int32_t exportSelected = 0;
    std::int32_t estimationTagSelected = 0;
    std::int32_t classificationTagSelected = 0;
    std::int32_t whittleSelected = 0;
    // World coordinates; the closing edge back to the first point is implied.
    std::vector<Contour> contours;
    // Computed from the contours by the bench limits; never stored.
    BlockRuns benchRuns;
    // The runs of an envelope given by blocks (no contours).
    BlockRuns blockRuns;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Seam.h"

#include "project/ListChange.h"

#include <cstdint>
#include <string>
#include <vector>

struct RemovedSurfaces;
namespace platform { class CArchive; }

// The process-wide seam list. Entry 0 is always "Outside All Seams", the
// part of the model that lies in no seam.
class SeamSet {
public:
    static constexpr const char* kOutsideAllSeams = "Outside All Seams";

    SeamSet();

    // New project: only "Outside All Seams" is left, with no priority order;
    // the settings stay.
    void Reset();

    // The list's record of the project file. A damaged record raises the
    // archive's error and leaves the list as it was. Returns 1.
    int Serialize(platform::CArchive& ar);

    // The seams in priority order, as many as there are seams after entry 0:
    // the first entries of priorities, completed by every seam from 1 on that
    // they do not list, in index order.
    void CompletedPriority(std::vector<std::int32_t>& order) const;

    // The seams' names in list order, "Outside All Seams" first.
    std::vector<std::string> Names() const;

    // Surfaces left the project: the seams on one of them go ("Outside All
    // Seams" stays, on no surface) and the others' surfaces follow those
    // moved down. Returns how the list changed, for what holds its seams
    // (the priority order among them) to follow.
    ListChange FollowRemovedSurfaces(const RemovedSurfaces& removed);

    std::int32_t count = 1;
    std::int32_t estimateEntireModel = 0;
    std::int32_t classifyEntireModel = 0; // kept beside the records
    std::int32_t estimateOption = 0;
    std::int32_t classifyOption = 0;
    // Blocks outside all seams are estimated, classified.
    std::int32_t estimateOutside = 0;
    std::int32_t classifyOutside = 0;
    // Composites in no seam are used by the estimation, the classification (the tag set keeps them).
    std::int32_t estimationOutsideTagSelected = 0;
    std::int32_t classificationOutsideTagSelected = 0;
    // The seams the estimation and the classification process, rebuilt by
    // the runs; the estimation's count is written by its command.
    std::int32_t estimationSeamCount = 0;
    std::vector<std::int32_t> estimationSeams;
    std::vector<std::int32_t> classificationSeams;
    std::vector<Seam> seams;
    std::vector<std::int32_t> priorities;
};

// The process-wide seam list.
SeamSet& theSeamSet();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/SeamFollowers.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RemovedSurfaces;

// Visits every stored choice of a surface by its position (top or
// topography, bottom of overburden, bottom; -1 none): those of the project
// settings, the figures, the block model's export, the classification, the
// estimation, the resource report, the Whittle export and the Whittle pit
// import. settings names where the user makes the choice.
void ForEachStoredSurfaceChoice(const std::function<void(const char* settings, std::int32_t& surface)>& visit);

// What went with surfaces that left the project.
struct SurfaceFollowers {
    // The seams on them, by name.
    std::vector<std::string> seamsRemoved;
    // Where a choice of one of them became none, each once.
    std::vector<std::string> choicesCleared;
    // What followed the seams that went.
    SeamFollowers seamFollowers;
    // How the seam list changed.
    ListChange seams;

    bool Empty() const { return seamsRemoved.empty() && choicesCleared.empty() && seamFollowers.Empty(); }
};

// What went with surfaces that left the project, a line each in the words
// that tell the user (how they left: "deleted", "replaced"): the seams
// removed, the settings whose surface choice became none, then what
// followed the seams; empty when nothing did.
std::string SurfaceFollowersText(const SurfaceFollowers& followers, const std::string& how);

// Surfaces left the project: the seams and every stored surface choice
// follow them, as deleting a surface has them follow it, and every holder of
// a seam follows the seams (FollowSeams).
SurfaceFollowers FollowRemovedSurfaces(const RemovedSurfaces& removed);

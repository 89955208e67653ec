// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Seam.h"

#include "project/ListChange.h"

#include <string>
#include <vector>

// What followed a change of the seam list.
struct SeamFollowers {
    // The settings in which a seam chosen went: those whose choice is now
    // none, and apart from them those in which something else stays chosen
    // (another seam, "Outside All Seams", "Entire Model").
    ClearedChoices choicesCleared;
    // Why the blocks' values could not all move with their seams; empty
    // when they did.
    std::string blocksNotMoved;
    // Seams moved, went or came in: the blocks' seam entries and shares
    // changed, and the blocks drawn show what they held before until they
    // are processed again (ProcessBlocksAfterSeams).
    bool blocksChanged = false;

    bool Empty() const { return choicesCleared.Empty() && blocksNotMoved.empty(); }
};

// The seam list changed in one edit (before: its seams as they were). Every
// holder of a seam follows it, by place or by name: the blocks' seam entries
// and the export's and display's seam, the priority order, the estimation's
// and classification's seam lists, the composites' seam tags and the seam
// tags their runs and export select, the resource report's seams, the
// composite tags named after seams and the map profiles' seam entries. A
// single choice of a seam that went becomes none (the whole model, "Outside
// All Seams"); a seam that went leaves every selection it was in. What is
// told: the settings whose choice became none (a single choice, a selection
// of which nothing stays chosen, a map profile that plots nothing now);
// apart from them, those whose choice lost a seam and keeps what else it
// held.
SeamFollowers FollowSeams(const ListChange& seams, const std::vector<Seam>& before);

// The blocks processed and drawn again when the seams' edit changed them;
// called once every list that a block's shares read (the surfaces, the
// priority order) is in step.
void ProcessBlocksAfterSeams(const SeamFollowers& followers);

// Words that tell the user what followed, a line each; empty when nothing
// needs telling.
std::string SeamFollowersText(const SeamFollowers& followers);

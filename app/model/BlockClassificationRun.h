// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/SampleSearch.h"

#include <cstdint>
#include <string>
#include <vector>

class BlockClassification;

// The counting of the classification rules over the composites as they
// stood when it was made: the classification filter, the between-surfaces
// switch and the prepared ellipsoids. Counting changes nothing shared, so
// blocks may be counted on several threads at once, each with its Scratch.
class ClassificationCount {
public:
    struct Scratch {
        SearchComposites::Candidates candidates;
        std::vector<std::int32_t> perName;
        std::vector<std::int32_t> touched;
    };

    ClassificationCount();

    // The composites of first..last within ellipsoid e around the centre,
    // at most maxSameName of one hole when it is 1 or more.
    std::int32_t Count(std::size_t ellipsoid, std::int32_t maxSameName, std::int32_t first, std::int32_t last,
                       const double centre[3], Scratch& scratch) const;
    // The same over candidates already gathered for the centre's row.
    std::int32_t CountCandidates(std::size_t ellipsoid, std::int32_t maxSameName,
                                 const SearchComposites::Candidates& candidates, const double centre[3],
                                 Scratch& scratch) const;

    const SearchComposites& Composites() const { return m_composites; }
    const SearchEllipsoid& Ellipsoid(std::size_t e) const { return m_ellipsoids.at(e); }

private:
    SearchComposites m_composites;
    std::vector<SearchEllipsoid> m_ellipsoids;
};

// The qualifying samples of one rule around one block, written to count and
// returned.
std::int32_t CountSamplesInEllipsoid(std::int32_t ellipsoidIndex, std::int32_t maxSameName, std::int32_t first,
                                     std::int32_t last, double x, double y, double z, std::int32_t& count);

// Gives every block of the classification extents (or of the envelopes
// chosen for the classification) the first selected rule that holds enough
// samples, -1 when none does, and stores it. Expects the classification
// filter's counts set by its caller. Returns 1; 0 when it refused to run
// (the refusal is in LastClassificationRun) and changed nothing.
int ClassifyBlocks();

// What the last classification did.
struct ClassificationRunStats {
    std::int64_t rows = 0;
    std::int64_t visited = 0;
    // Each block counted once, however many envelopes of the run hold it.
    std::int64_t stored = 0;
    std::int64_t classified = 0; // stored with a class
    // Stored blocks the run met and left as they were, as they lie outside
    // the classification's surfaces or seams: those without a class, and
    // those that keep an earlier one.
    std::int64_t outsideWithout = 0;
    std::int64_t outsideKept = 0;
    bool stopped = false;
    // Why the run did not start, when it did not: a selected rule without
    // its ellipsoid would give its blocks the next rule's class.
    std::string refusal;

    bool operator==(const ClassificationRunStats&) const = default;
};
const ClassificationRunStats& LastClassificationRun();

// The position of the first ellipsoid of the estimation settings' list with
// the rule's ellipsoid name, or -1.
std::int32_t FindRuleEllipsoid(const BlockClassification& rule);

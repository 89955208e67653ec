// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Places a hole's interval records (or structure points) on its trace: skips
// and adjusts what does not fit the hole, with a log line each, and fills the
// gaps between assays when dilution is on.

#include "drillholes/Dev.h"
#include "drillholes/SourcePlace.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace bindora {

struct PlacedInterval {
    double from = 0, to = 0;
    std::array<double, 3> start{}, end{};
    bool found = false;  // the end point lies on the trace
    long source = -1;    // index of the input record; -1 for a gap interval
};

class IntervalPlacement {
public:
    // word: "assay", "lithology", ..., "structure" (one depth per record).
    explicit IntervalPlacement(std::string word) : m_word(std::move(word)) {}

    // Gap intervals of this length between and around the records; 0 or less
    // (as asked for) becomes 1.
    void setDilution(bool on, double increment);
    double increment() const { return m_increment; }
    // The most gap intervals a hole gets: a hole whose length over the
    // increment is more is left out before its trace is kept.
    static constexpr long kMaxGapIntervals = 100000;
    // How many gap intervals of the increment asked for (as setDilution
    // takes it) would fill a hole of this length; not a number when the
    // increment is not one.
    static double gapCount(double holeDepth, double increment);

    // Records in depth order: (from, to), or (depth, unused) for structures;
    // places, when given, one a record: where each was read, for the lines
    // that skip or adjust it.
    std::vector<PlacedInterval> place(const std::string& hole, double holeDepth, const std::vector<Dev>& stations,
                                      const std::vector<std::pair<double, double>>& records, std::string& log,
                                      const SourcePlace* places = nullptr);

    // Depths beyond this distance (or not finite) are refused.
    void setDepthLimit(double limit) { m_depthLimit = limit; }

    // Records counted (gap intervals are not), and records SKIPPED.
    long counted() const { return m_counted; }
    long skipped() const { return m_skipped; }
    // The first point found on any trace, set once.
    const std::optional<std::array<double, 3>>& origin() const { return m_origin; }

private:
    bool locate(double depth, const std::vector<Dev>& stations, std::array<double, 3>& point);
    void gaps(double start, double end, const std::vector<Dev>& stations, std::vector<PlacedInterval>& out);

    std::string m_word;
    bool m_dilution = false;
    double m_increment = 1;
    long m_counted = 0;
    long m_skipped = 0;
    double m_depthLimit = 1e5;
    std::optional<std::array<double, 3>> m_origin;
};

} // namespace bindora

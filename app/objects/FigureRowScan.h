// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// Which faces of one row of a figure's block walk lie wholly inside or
// wholly outside its outline, so that only the faces an edge passes near
// are clipped. The outline is a ring of (u, v) pairs in the figure's plane;
// a row is the band of faces between u0 and u1, running along v. One scan
// of the edges per row: the v ranges the edges cover inside the band, and
// where they cross the band's centre line, whose count below a face tells
// inside from outside.
class FigureRowScan {
public:
    enum class Side { Inside, Outside, Edge };

    // The ring is read, not copied: it must outlive the scan.
    FigureRowScan(const float* ring, std::int32_t points);

    // Scans the edges for the band [u0, u1]; margin widens every edge's
    // reach (the clipping's tolerance and the coordinates' rounding).
    void Scan(double u0, double u1, double margin);
    // True when no edge comes near the band: every face of it is outside.
    bool Clear() const { return m_busy.empty() && m_crossings.empty(); }
    // A face of the band spanning [v0, v1].
    Side Classify(double v0, double v1) const;

private:
    const float* m_ring;
    std::int32_t m_points;
    // Kept between rows: allocated once a figure.
    std::vector<std::pair<double, double>> m_busy;
    std::vector<double> m_crossings;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapEnvelopeLayers.h"

#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"
#include "sections/CGPlot.h"
#include "sections/MapLayerText.h"
#include "sections/MapProfileDef.h"
#include "sections/MapRunCache.h"
#include "view/ViewSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace quarrix {

namespace {

// Draws envelope contours and the cuts of surfaces by the section plane onto the shared map
// plotter. Contours are turned into paper points and clipped by MapPolyline. Surfaces are cut
// triangle by triangle into a pool of clipped pieces, sorted by their start, which become one
// left-to-right profile or, for plane kind 0, chains joined end to end by ChainTraces with the
// help of a grid of end points. Both layers read the shared paper factors, which must already
// belong to this map.
constexpr double kJoin = 0.25;

// The pool's segments by the grid cells of their two ends, so that a chain
// finds its next segment without scanning the pool.
class EndpointGrid {
public:
    // Keeps a reference to the pool, so the pool must outlive the grid and keep its indices. A
    // segment with both ends in one cell is listed there twice, which Next tolerates.
    explicit EndpointGrid(const std::vector<sTrace>& pool) : m_pool(pool), m_left(pool.size(), true)
    {
        for (std::size_t i = 0; i < pool.size(); ++i) {
            m_cells[key(pool[i].x1, pool[i].y1)].push_back(i);
            m_cells[key(pool[i].x2, pool[i].y2)].push_back(i);
        }
    }

    // Only the flag changes; the cells keep the index, so Next has to test the flag.
    void Remove(std::size_t i) { m_left[i] = false; }
    bool Left(std::size_t i) const { return m_left[i]; }

    // The highest index below limit, among the segments left, with an end
    // closer than 0.25 to (x, y); false when none.
    bool Next(double x, double y, std::size_t limit, std::size_t& found) const
    {
        // Cells are as wide as the join distance, so an end that is close enough lies at most one
        // cell away: 0.30 is in cell 1 and 0.06, at 0.24 from it, in cell 0.
        const std::int64_t cx = cell(x), cy = cell(y);
        bool any = false;
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const auto it = m_cells.find(pack(cx + dx, cy + dy));
                if (it == m_cells.end())
                    continue;
                for (const std::size_t i : it->second) {
                    if (i >= limit || !m_left[i] || (any && i <= found))
                        continue;
                    const sTrace& s = m_pool[i];
                    if (std::hypot(s.x1 - x, s.y1 - y) < kJoin || std::hypot(s.x2 - x, s.y2 - y) < kJoin) {
                        found = i;
                        any = true;
                    }
                }
            }
        return any;
    }

private:
    static std::int64_t cell(double v) { return static_cast<std::int64_t>(std::floor(v / kJoin)); }
    static std::uint64_t pack(std::int64_t x, std::int64_t y)
    {
        // The mask stops the sign bits of a negative y from spilling into x's half. Keys that
        // still clash only add candidates, which the distance test sorts out.
        return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(y) & 0xffffffffULL);
    }
    static std::uint64_t key(double x, double y) { return pack(cell(x), cell(y)); }

    const std::vector<sTrace>& m_pool;
    std::vector<bool> m_left;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> m_cells;
};

void drawChain(const std::vector<sTrace>& chain)
{
    CGPlot& plot = theMapPlot();
    // After the first start the pen visits only the far end of each piece, so a gap below 0.25
    // between neighbours is bridged by the line.
    plot.Plot(chain.front().x1, chain.front().y1, 3);
    for (const sTrace& s : chain)
        plot.Plot(s.x2, s.y2, 2);
}

} // namespace

std::vector<std::vector<sTrace>> ChainTraces(const std::vector<sTrace>& pool)
{
    std::vector<std::vector<sTrace>> chains;
    EndpointGrid grid(pool);
    std::size_t top = pool.size();
    for (;;) {
        // top only goes down, since a removed segment never comes back.
        while (top > 0 && !grid.Left(top - 1))
            --top;
        if (top == 0)
            return chains;
        std::vector<sTrace>& chain = chains.emplace_back(1, pool[top - 1]);
        grid.Remove(top - 1);
        // A pass goes on below the segment it took; one that took any
        // starts again from the pool's end.
        std::size_t limit = pool.size();
        bool tookThisPass = false;
        for (;;) {
            std::size_t j = 0;
            const sTrace end = chain.back();
            if (grid.Next(end.x2, end.y2, limit, j)) {
                sTrace s = pool[j];
                // A segment met at its far end is reversed, so the chain's last x2, y2 is its free
                // end. With pieces 0-1, 1-2 and 3-2 along one line, the chain starts with 3-2 and
                // takes 2-1 and then 1-0.
                if (!(std::hypot(s.x1 - end.x2, s.y1 - end.y2) < kJoin)) {
                    std::swap(s.x1, s.x2);
                    std::swap(s.y1, s.y2);
                }
                chain.push_back(s);
                grid.Remove(j);
                limit = j;
                tookThisPass = true;
            } else if (tookThisPass) {
                limit = pool.size();
                tookThisPass = false;
            } else {
                break;
            }
        }
    }
}

void PlotEnvelopesLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                        int planeKind)
{
    if (!CurrentMapProfile().style.plotEnvelopes || !theViewSettings().envelopesVisible)
        return;
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;
    CGPlot& plot = theMapPlot();
    for (Envelope& e : theEnvelopeSet().envelopes) {
        if (!e.visible || e.contours.empty() || e.ComputeContourPlane() != planeKind)
            continue;
        plot.NewColor(RgbColour(e.red, e.green, e.blue));
        for (const Envelope::Contour& contour : e.contours) {
            if (contour.empty())
                continue;
            // Each contour needs its own polyline, because it remembers the first point and the
            // pen state; sharing one would draw a line between contours.
            MapPolyline line(depthMin, depthMax, W, H);
            for (const DPoint3D& p : contour)
                line.Add(WorldToPaper(p.x, p.y, p.z, xMin, yMin));
            line.Close();
        }
    }
}

void PlotTopographyLayer(double xMin, double xMax, double yMin, double yMax, double depthMin, double depthMax,
                         CSection section)
{
    if (!theViewSettings().surfacesVisible)
        return;
    const MapPaperFactors& k = theMapPaperFactors();
    const double W = (xMax - xMin) * k.horizontal, H = (yMax - yMin) * k.vertical;
    const double theta = (90.0 - section.azimuth) * 0.017453292519943, phi = section.dip * 0.017453292519943;
    // A unit normal and the offset that puts the view centre on the plane, so the crossing
    // tolerance is a distance in world units. Azimuth 90 with dip 0 gives the normal (1, 0, 0).
    const double plane[4] = {std::cos(theta) * std::cos(phi), std::sin(theta) * std::cos(phi), std::sin(phi),
                             -(std::cos(theta) * std::cos(phi) * section.viewCentreX
                               + std::sin(theta) * std::cos(phi) * section.viewCentreY
                               + std::sin(phi) * section.viewCentreZ)};
    CGPlot& plot = theMapPlot();
    MapRunScope run;
    std::vector<sTrace> pool;
    const std::vector<SurfaceStd>& surfaces = theSurfaceSet().surfaces;
    for (std::size_t s = 0; s < surfaces.size(); ++s) {
        const SurfaceStd& surface = surfaces[s];
        if (!surface.visible || surface.points.empty())
            continue;
        pool.clear();
        const std::vector<std::int32_t>& triangles = run.Cache().SurfaceTriangles(s);
        plot.NewColor(RgbColour(surface.red, surface.green, surface.blue));
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            double p[3][3];
            for (int j = 0; j < 3; ++j) {
                const CPoint3D& q = surface.points[static_cast<std::size_t>(triangles[t + static_cast<std::size_t>(j)])];
                p[j][0] = q.x;
                p[j][1] = q.y;
                p[j][2] = q.z;
            }
            double c[3][3];
            // The edges run round the triangle, so each corner starts one edge and a corner on the
            // plane is found once. Touching at a single corner leaves one crossing and no piece;
            // an edge lying in the plane yields its two corners.
            const int c01 = SegmentPlaneCrossing(p[0], p[1], plane, c[0]);
            const int c12 = SegmentPlaneCrossing(p[1], p[2], plane, c[1]);
            const int c20 = SegmentPlaneCrossing(p[2], p[0], plane, c[2]);
            int a = -1, b = -1;
            if (c01 && c12) {
                a = 0;
                b = 1;
            } else if (c01 && c20) {
                a = 0;
                b = 2;
            } else if (c12 && c20) {
                a = 1;
                b = 2;
            } else {
                continue;
            }
            PaperPoint s1 = WorldToPaper(c[a][0], c[a][1], c[a][2], xMin, yMin);
            PaperPoint s2 = WorldToPaper(c[b][0], c[b][1], c[b][2], xMin, yMin);
            if (ClipSegmentToMap(depthMin, depthMax, 0.0, W, 0.0, H, s1, s2) < 0)
                continue;
            pool.push_back({s1.x, s1.y, s2.x, s2.y});
        }
        if (pool.empty())
            continue;
        if (section.planeKind != 0) {
            // Each piece runs left to right, so the profile never turns back.
            for (sTrace& tr : pool)
                if (tr.x2 < tr.x1) {
                    std::swap(tr.x1, tr.x2);
                    std::swap(tr.y1, tr.y2);
                }
        }
        // Ties keep triangle order. The order also decides the chains on plans, where the first
        // one starts from the piece with the greatest x1.
        std::stable_sort(pool.begin(), pool.end(), [](const sTrace& l, const sTrace& r) { return l.x1 < r.x1; });
        if (section.planeKind != 0) {
            // After the first start the profile visits only the ends of the pieces, bridging any
            // space between them.
            plot.Plot(pool.front().x1, pool.front().y1, 3);
            for (const sTrace& tr : pool)
                plot.Plot(tr.x2, tr.y2, 2);
        } else {
            for (const std::vector<sTrace>& chain : ChainTraces(pool))
                drawChain(chain);
        }
    }
    plot.NewColor(0L);
}

} // namespace quarrix

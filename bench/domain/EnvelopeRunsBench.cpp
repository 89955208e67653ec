// SPDX-License-Identifier: GPL-3.0-or-later
// Block runs of a closed triangulated solid of 200,000 triangles on a grid of
// 500 x 500 x 200 blocks: one crossing list per row of blocks.
#include "domain/geometry/FaceIndexTree.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/geometry/Geometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A closed triangle mesh whose crossings come from the triangle index over
// the Y-Z plane that faces envelopes use (13 levels).
class MeshEnvelope : public GeoEnvelope {
public:
    MeshEnvelope(std::vector<double> vertices, std::vector<int> triangles)
        : m_vertices(std::move(vertices))
        , m_triangles(std::move(triangles))
    {
        m_box[0] = m_box[2] = m_box[4] = 1e300;
        m_box[1] = m_box[3] = m_box[5] = -1e300;
        for (std::size_t v = 0; v < m_vertices.size(); v += 3)
            for (int c = 0; c < 3; ++c) {
                m_box[2 * c] = std::min(m_box[2 * c], m_vertices[v + c]);
                m_box[2 * c + 1] = std::max(m_box[2 * c + 1], m_vertices[v + c]);
            }
        m_index = std::make_unique<FaceIndexTree>((m_box[2] + m_box[3]) / 2, (m_box[4] + m_box[5]) / 2,
                                                  m_box[3] - m_box[2], m_box[5] - m_box[4], 0, 13);
        for (std::size_t t = 0; t < m_triangles.size() / 3; ++t) {
            const double* a = &m_vertices[3 * m_triangles[3 * t]];
            const double* b = &m_vertices[3 * m_triangles[3 * t + 1]];
            const double* c = &m_vertices[3 * m_triangles[3 * t + 2]];
            m_index->insert(static_cast<long>(t), a[1], a[2], b[1], b[2], c[1], c[2]);
        }
    }
    GeoStream* createInstance() const override { return new MeshEnvelope({}, {}); }
    using GeoEnvelope::createInstance;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_box[0], *xmax = m_box[1], *ymin = m_box[2], *ymax = m_box[3], *zmin = m_box[4], *zmax = m_box[5];
        return !m_triangles.empty();
    }

    std::vector<double> crossByYZ(double const& y, double const& z) override
    {
        std::vector<double> xs;
        if (y < m_box[2] || y > m_box[3] || z < m_box[4] || z > m_box[5])
            return xs;
        const double p[2] = {y, z};
        for (long t : m_index->query(y, z)) {
            const double* a = &m_vertices[3 * m_triangles[3 * t]];
            const double* b = &m_vertices[3 * m_triangles[3 * t + 1]];
            const double* c = &m_vertices[3 * m_triangles[3 * t + 2]];
            const double tri[6] = {a[1], a[2], b[1], b[2], c[1], c[2]};
            if (!Geometry::triangle_contains_point_2d_2(tri, p))
                continue;
            // X where the line meets the triangle's plane.
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            if (nx == 0)
                continue;
            xs.push_back(a[0] - (ny * (y - a[1]) + nz * (z - a[2])) / nx);
        }
        std::sort(xs.begin(), xs.end());
        return xs;
    }

private:
    std::vector<double> m_vertices;
    std::vector<int> m_triangles;
    double m_box[6];
    std::unique_ptr<FaceIndexTree> m_index;
};

// An ellipsoid filling most of the grid, as a closed mesh of
// 2 x slices x (stacks - 1) triangles.
MeshEnvelope makeOreBody(int slices, int stacks)
{
    const double cx = 250, cy = 250, cz = 100, rx = 240, ry = 235, rz = 95;
    std::vector<double> v;
    std::vector<int> t;
    v.insert(v.end(), {cx, cy, cz + rz});
    for (int s = 1; s < stacks; ++s) {
        // Irrational offsets keep vertices off the block centres' lines.
        const double phi = M_PI * (s + 0.0137) / stacks;
        for (int m = 0; m < slices; ++m) {
            const double theta = 2 * M_PI * (m + 0.31) / slices;
            v.insert(v.end(), {cx + rx * std::sin(phi) * std::cos(theta), cy + ry * std::sin(phi) * std::sin(theta),
                               cz + rz * std::cos(phi)});
        }
    }
    v.insert(v.end(), {cx, cy, cz - rz});
    const int south = static_cast<int>(v.size() / 3) - 1;
    auto ring = [&](int s, int m) { return 1 + (s - 1) * slices + (m % slices); };
    for (int m = 0; m < slices; ++m)
        t.insert(t.end(), {0, ring(1, m), ring(1, m + 1)});
    for (int s = 1; s < stacks - 1; ++s)
        for (int m = 0; m < slices; ++m) {
            t.insert(t.end(), {ring(s, m), ring(s + 1, m), ring(s + 1, m + 1)});
            t.insert(t.end(), {ring(s, m), ring(s + 1, m + 1), ring(s, m + 1)});
        }
    for (int m = 0; m < slices; ++m)
        t.insert(t.end(), {south, ring(stacks - 1, m + 1), ring(stacks - 1, m)});
    return MeshEnvelope(std::move(v), std::move(t));
}

void BM_RunsOfTriangulatedSolid(benchmark::State& state)
{
    MeshEnvelope body = makeOreBody(400, 251);  // 200,000 triangles
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 500, 500, 200);
    std::int64_t blocks = 0;
    for (auto _ : state) {
        GeoL3d runs(grid);
        body.computeL3d(&runs);
        blocks = 0;
        for (std::int32_t k = 1; k <= 200; ++k)
            for (std::int32_t j = 1; j <= 500; ++j)
                blocks += static_cast<std::int64_t>(runs.getAllX(j, k).size());
        benchmark::DoNotOptimize(blocks);
    }
    state.counters["rows"] = 500.0 * 200.0;
    state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_RunsOfTriangulatedSolid)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same runs answered from the envelope's cache for an equal grid.
void BM_CachedRuns(benchmark::State& state)
{
    MeshEnvelope body = makeOreBody(400, 251);
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0.5, 0.5, 0.5, 1, 1, 1, 500, 500, 200);
    GeoL3d first(grid);
    body.getL3d(&first);
    for (auto _ : state) {
        GeoL3d runs(grid);
        benchmark::DoNotOptimize(body.getL3d(&runs));
    }
}
BENCHMARK(BM_CachedRuns)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

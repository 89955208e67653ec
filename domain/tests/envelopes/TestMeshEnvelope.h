// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Closed triangulated solids for the envelope tests and benchmarks: their
// crossings come from the triangle index over the Y-Z plane that faces
// envelopes use (13 levels), so a benchmark pays what a faces envelope pays
// per line.
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/geometry/FaceIndexTree.h"
#include "domain/geometry/Geometry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// Turns a list of triangles into an envelope that computes its crossings with lines parallel to X
// from the triangles themselves. The constructor finds the bounding box, lays the index over its
// Y-Z extent and enters each triangle's projection under its number. crossByYZ then takes
// candidates from the index, checks each one and returns sorted X values. The index refers to
// triangles by number only, so the vertex and triangle arrays must stay unchanged after
// construction. exactVolume sums over the same triangles without the index, as a reference value,
// and makeStarShapedMesh generates arrays in the layout the constructor expects.
class TestMeshEnvelope : public GeoEnvelope {
public:
    // Both arrays are flat: x, y, z for each vertex, and three zero-based vertex numbers for each
    // triangle. The numbers are not range-checked.
    TestMeshEnvelope(std::vector<double> vertices, std::vector<int> triangles)
        : m_vertices(std::move(vertices))
        , m_triangles(std::move(triangles))
    {
        // Starts inside out, so that the first vertex replaces every bound. Without vertices the
        // box stays that way and crossByYZ finds each ordinary point outside it.
        m_box[0] = m_box[2] = m_box[4] = 1e300;
        m_box[1] = m_box[3] = m_box[5] = -1e300;
        for (std::size_t v = 0; v < m_vertices.size(); v += 3)
            for (int c = 0; c < 3; ++c) {
                m_box[2 * c] = std::min(m_box[2 * c], m_vertices[v + c]);
                m_box[2 * c + 1] = std::max(m_box[2 * c + 1], m_vertices[v + c]);
            }
        // Needs the finished box: the tree is given its Y-Z centre and extents. A Y range of 10 to
        // 30 gives centre 20 and extent 20.
        m_index = std::make_unique<FaceIndexTree>((m_box[2] + m_box[3]) / 2, (m_box[4] + m_box[5]) / 2,
                                                  m_box[3] - m_box[2], m_box[5] - m_box[4], 0, 13);
        for (std::size_t t = 0; t < triangleCount(); ++t) {
            const double* a = corner(t, 0);
            const double* b = corner(t, 1);
            const double* c = corner(t, 2);
            // Only Y and Z are entered, because the lines run along X and meet a triangle exactly
            // where its Y-Z projection holds the point.
            m_index->insert(static_cast<long>(t), a[1], a[2], b[1], b[2], c[1], c[2]);
        }
    }
    GeoStream* createInstance() const override { return new TestMeshEnvelope({}, {}); }
    using GeoEnvelope::createInstance;

    bool getBox(double* xmin, double* xmax, double* ymin, double* ymax, double* zmin, double* zmax) override
    {
        *xmin = m_box[0], *xmax = m_box[1], *ymin = m_box[2], *ymax = m_box[3], *zmin = m_box[4], *zmax = m_box[5];
        // Without triangles the answer is false, though the six values have been written.
        return !m_triangles.empty();
    }

    std::vector<double> crossByYZ(double const& y, double const& z) override
    {
        std::vector<double> xs;
        if (y < m_box[2] || y > m_box[3] || z < m_box[4] || z > m_box[5])
            return xs;
        const double p[2] = {y, z};
        m_index->visit(y, z, [&](long t) {
            const double* a = corner(static_cast<std::size_t>(t), 0);
            const double* b = corner(static_cast<std::size_t>(t), 1);
            const double* c = corner(static_cast<std::size_t>(t), 2);
            const double tri[6] = {a[1], a[2], b[1], b[2], c[1], c[2]};
            // A triangle named by the index counts only if its projection really contains the
            // point.
            if (!Geometry::triangle_contains_point_2d_2(tri, p))
                return;
            // X where the line meets the triangle's plane.
            const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
            const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
            const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
            // nx is twice the signed area of the projection. Zero means the triangle is edge-on to
            // the line, so there is no single X and the division below would fail.
            if (nx == 0)
                return;
            // Solves n . (P - A) = 0 for X. With A = (0,0,0), B = (1,1,0), C = (0,0,1) the normal
            // is (1,-1,0), and the line y = 0.5, z = 0.25 gives X = 0.5.
            xs.push_back(a[0] - (ny * (y - a[1]) + nz * (z - a[2])) / nx);
        });
        // The triangles arrive in the order of the index, not along X. Equal values are kept.
        std::sort(xs.begin(), xs.end());
        return xs;
    }

    std::size_t triangleCount() const { return m_triangles.size() / 3; }

    // The enclosed volume by the divergence theorem, summed about the box
    // centre so that mine coordinates lose no digits.
    double exactVolume() const
    {
        const double o[3] = {(m_box[0] + m_box[1]) / 2, (m_box[2] + m_box[3]) / 2, (m_box[4] + m_box[5]) / 2};
        double sum = 0;
        for (std::size_t t = 0; t < triangleCount(); ++t) {
            double p[3][3];
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    p[k][c] = corner(t, k)[c] - o[c];
            // The determinant is six times the signed volume of the tetrahedron from the centre to
            // the triangle. The signs cancel properly only if all triangles wind the same way;
            // whether that is inwards or outwards is removed by fabs at the end.
            sum += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                   p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
        }
        return std::fabs(sum) / 6.0;
    }

private:
    // Two lookups: for t = 2, k = 1 entry 7 of m_triangles names the vertex; if that is 5, its
    // coordinates start at m_vertices[15].
    const double* corner(std::size_t t, int k) const { return &m_vertices[3 * static_cast<std::size_t>(m_triangles[3 * t + k])]; }

    std::vector<double> m_vertices;
    std::vector<int> m_triangles;
    double m_box[6];
    std::unique_ptr<FaceIndexTree> m_index;
};

// A closed star-shaped mesh around (cx, cy, cz): the radius along each
// direction is given, and the mesh has 2 x slices x (stacks - 1) triangles.
// Irrational offsets keep vertices off the block centres' lines.
inline TestMeshEnvelope makeStarShapedMesh(double cx, double cy, double cz, int slices, int stacks,
                                       const std::function<double(double theta, double phi, int axis)>& radius)
{
    std::vector<double> v;
    std::vector<int> t;
    // The radius is asked for once per axis, so a function that answers differently for 0, 1 and 2
    // stretches the mesh along that axis.
    const auto point = [&](double theta, double phi) {
        v.insert(v.end(), {cx + radius(theta, phi, 0) * std::sin(phi) * std::cos(theta),
                           cy + radius(theta, phi, 1) * std::sin(phi) * std::sin(theta),
                           cz + radius(theta, phi, 2) * std::cos(phi)});
    };
    // The order of the points fixes their numbers: this pole is 0, the rings follow from 1, and
    // the other pole comes last. ring() and south depend on it.
    point(0, 0);
    for (int s = 1; s < stacks; ++s) {
        const double phi = M_PI * (s + 0.0137) / stacks;
        for (int m = 0; m < slices; ++m)
            point(2 * M_PI * (m + 0.31) / slices, phi);
    }
    point(0, M_PI);
    const int south = static_cast<int>(v.size() / 3) - 1;
    // The modulo closes the seam: with 8 slices ring(2, 8) is 9, the same vertex as ring(2, 0).
    auto ring = [&](int s, int m) { return 1 + (s - 1) * slices + (m % slices); };
    for (int m = 0; m < slices; ++m)
        t.insert(t.end(), {0, ring(1, m), ring(1, m + 1)});
    for (int s = 1; s < stacks - 1; ++s)
        for (int m = 0; m < slices; ++m) {
            t.insert(t.end(), {ring(s, m), ring(s + 1, m), ring(s + 1, m + 1)});
            t.insert(t.end(), {ring(s, m), ring(s + 1, m + 1), ring(s, m + 1)});
        }
    // m + 1 comes before m here, so that each edge shared with the last band is walked in the
    // opposite direction and the winding stays uniform, as exactVolume needs.
    for (int m = 0; m < slices; ++m)
        t.insert(t.end(), {south, ring(stacks - 1, m + 1), ring(stacks - 1, m)});
    return TestMeshEnvelope(std::move(v), std::move(t));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The one source file that sees CGAL.
#include "domain/geometry/GeoTriangulate.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <cmath>
#include <utility>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<long, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing segments meet at new points, which no input index names.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

} // namespace

// Takes x, y pairs and pairs of point indices, and returns triples of zero-based point indices
// that cover the convex hull; the segments only force edges and cut no outline. The result is
// emptied first, so each rejected input leaves it empty.
bool GeoTriangulate::GenerateTriangles(const std::vector<double>& xy, const std::vector<long>& segments,
                                       const std::string&, std::vector<long>& triangles)
{
    triangles.clear();
    const std::size_t count = xy.size() / 2;
    if (count < 3)
        return false;
    // NaN and infinity are refused here because the exact predicates are defined for finite
    // coordinates only.
    for (double v : xy)
        if (!std::isfinite(v))
            return false;
    if (segments.size() % 2 != 0)
        return false;
    for (long s : segments)
        if (s < 0 || static_cast<std::size_t>(s) >= count)
            return false;

    // Vertices are named by index + 1: those made where constraints cross
    // keep the default 0 and name no input point.
    std::vector<std::pair<Kernel::Point_2, long>> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(Kernel::Point_2(xy[2 * i], xy[2 * i + 1]), static_cast<long>(i) + 1);

    // A range insert may reorder the points for speed, so each point carries its own number and
    // its position in the input is not relied on.
    Cdt cdt;
    cdt.insert(points.begin(), points.end());

    if (!segments.empty()) {
        // The handles start out null, and an index that got no vertex stays null.
        std::vector<Cdt::Vertex_handle> handles(count);
        for (Cdt::Finite_vertices_iterator v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            if (v->info() > 0)
                handles[static_cast<std::size_t>(v->info() - 1)] = v;
        for (std::size_t s = 0; s + 1 < segments.size(); s += 2) {
            Cdt::Vertex_handle a = handles[static_cast<std::size_t>(segments[s])];
            Cdt::Vertex_handle b = handles[static_cast<std::size_t>(segments[s + 1])];
            // An equal point dropped for another has no vertex of its own.
            if (a != Cdt::Vertex_handle() && b != Cdt::Vertex_handle() && a != b)
                cdt.insert_constraint(a, b);
        }
    }

    triangles.reserve(static_cast<std::size_t>(cdt.number_of_faces()) * 3);
    for (Cdt::Finite_faces_iterator f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        // Undoing the + 1 turns the default 0 into -1, so a triangle with a corner at a crossing
        // is skipped.
        const long a = f->vertex(0)->info() - 1, b = f->vertex(1)->info() - 1, c = f->vertex(2)->info() - 1;
        if (a < 0 || b < 0 || c < 0)
            continue;
        triangles.push_back(a);
        triangles.push_back(b);
        triangles.push_back(c);
    }
    // Points all on one line span no finite face and so give false.
    return !triangles.empty();
}

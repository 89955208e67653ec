// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

// Plane and space geometry shared by points, polygons, polylines, faces
// envelopes and the plot canvas. Points are arrays of two or three doubles;
// a polygon is a count n and 2n (or 3n) doubles. Angles are in radians
// unless a name says degrees.
//
// Conventions that callers rely on:
// - polygon_area_2d is positive for a clockwise outline (x to the right,
//   y up) and negative for a counter-clockwise one; polygons call the
//   positive orientation clockwise and the ear clipper orients its list so.
// - angle_deg_2d(p1, p2, p3) sweeps counter-clockwise from the ray p2->p3 to
//   the ray p2->p1, so in a positively oriented outline a convex corner
//   measures more than 180 degrees.
// - triangle_contains_point_2d_2 counts a point on an edge shared by two
//   triangles in exactly one of them (a half-open rule that does not depend
//   on the triangles' orientation), so a line through a mesh edge is not
//   counted twice. triangle_contains_point_2d counts the whole boundary.
// - segments_int_2d counts touching end points and collinear overlaps as
//   intersections.
class Geometry
{
public:
    static double degrees_to_radians(double degrees);
    static double radians_to_degrees(double radians);

    // value wrapped into lo..hi (either order); lo when the range is one value.
    static long i_wrap(long value, long lo, long hi);

    // x1*y2 - y1*x2.
    static double dvec_cross_2d(const double* u, const double* v);
    // u x v as a new array of three doubles.
    static std::unique_ptr<double[]> dvec_cross_3d(const double* u, const double* v);

    static double points_dist_2d(const double* p1, const double* p2);
    static double points_dist_3d(const double* p1, const double* p2);

    static double segment_point_dist_2d(const double* p1, const double* p2, const double* p);
    static double segment_point_dist_3d(const double* p1, const double* p2, const double* p);
    // Nearest point pn of the segment to p, its distance and its parameter
    // t in 0..1 along the segment (0 for a segment of zero length). Null
    // outputs are skipped.
    static void segment_point_near_2d(const double* p1, const double* p2, const double* p, double* pn, double* dist,
                                      double* t);
    static void segment_point_near_3d(const double* p1, const double* p2, const double* p, double* pn, double* dist,
                                      double* t);
    // Smallest distance between two segments in space.
    static double segments_dist_3d(const double* p1, const double* p2, const double* q1, const double* q2);
    // flag 0: the segments do not meet; else 1 and r the point where they
    // meet (for a collinear overlap, an end point inside the overlap).
    static void segments_int_2d(const double* p1, const double* p2, const double* q1, const double* q2, int* flag,
                                double* r);

    // Distance of p from the infinite line through p1 and p2 (from p1 when
    // the two coincide).
    static double line_exp_point_dist_2d(const double* p1, const double* p2, const double* p);
    // Unit normal of the line from p1 to p2, pointing to its left (the
    // direction turned a quarter counter-clockwise); zero for p1 == p2.
    static void line_exp_normal_2d(const double* p1, const double* p2, double* normal);

    // 0 <= angle < 360; 0 when a ray has no length.
    static double angle_deg_2d(const double* p1, const double* p2, const double* p3);
    // The interior angle at p2, 0..180.
    static double anglei_deg_2d(const double* p1, const double* p2, const double* p3);

    // v turned counter-clockwise by the angle.
    static void vector_rotate_2d(const double* v, double angle, double* w);
    // v turned by the angle about the axis (right-hand rule); v unchanged for
    // an axis of no length.
    static void vector_rotate_3d(const double* v, const double* axis, double angle, double* w);

    static double triangle_area_3d(const double* t);
    // Inside or on the boundary, either orientation; false for a triangle of
    // no area.
    static bool triangle_contains_point_2d(const double* t, const double* p);
    // Inside, with the half-open rule for the boundary described above.
    static bool triangle_contains_point_2d_2(const double* t, const double* p);
    // Where the infinite line through p1 and p2 meets the triangle's plane
    // (pint), and whether that point lies in the triangle; inside is false and
    // pint untouched when the line is parallel to the plane.
    static void triangle_contains_line_exp_3d(const double* t, const double* p1, const double* p2, bool* inside,
                                              double* pint);
    // True when the triangle of dim-dimensional points has no area.
    static bool triangle_is_degenerate_nd(int dim, const double* t);

    // p inside the box with corners p1 (low) and p2 (high), boundary included.
    static bool box_contains_point_2d(const double* p1, const double* p2, const double* p);

    // Signed area, positive for a clockwise outline (see above).
    static double polygon_area_2d(long n, const double* v);
    // Area of a plane polygon in space measured with the given unit normal;
    // its sign follows the normal, callers take the absolute value.
    static double polygon_area_3d(long n, const double* v, const double* normal);
    // Length of the closed outline.
    static double polygon_perimeter_2d(long n, const double* v);
    // Area centroid as a new array x, y (the vertex mean for an outline of
    // no area).
    static std::unique_ptr<double[]> polygon_centroid_2d(long n, const double* v);
    // Area centroid of a plane polygon in space (the vertex mean for an
    // outline of no area).
    static void polygon_centroid_3d(long n, const double* v, double* centroid);
    // Even-odd rule.
    static bool polygon_contains_point_2d(long n, const double* v, const double* p);
    // Moves every edge i (from vertex i to vertex i + 1, the last back to
    // vertex 0) parallel to itself by h[i], outwards for a positive h
    // whatever the orientation, and returns the new vertices (2n doubles),
    // each where its two moved edges meet.
    static std::vector<double> polygon_expand_multi_2d(long n, const double* v, const double* h);

    // The implicit plane a x + b y + c z + d = 0 through pp with the normal.
    static void plane_normal2imp_3d(const double* pp, const double* normal, double* a, double* b, double* c,
                                    double* d);
    // Two orthonormal vectors pq, pr in the plane through pp with the normal,
    // with pq x pr along the normal; false for a normal of no length.
    static bool plane_normal_basis_3d(const double* pp, const double* normal, double* pq, double* pr);
    // Unit normal (p2 - p1) x (p3 - p1) of the plane through three points;
    // zero when they are collinear.
    static void plane_exp_normal_3d(const double* p1, const double* p2, const double* p3, double* normal);
    // Trace of the plane a x + b y + c z + d = 0 on the triangle: walking the
    // edges in order, each vertex on the plane and each crossing of an edge
    // is written to p (up to three points of three doubles). Two points are
    // the two ends of the trace.
    static void plane_imp_triangle_int_3d(double a, double b, double c, double d, const double* t, int* count,
                                          double* p);
};

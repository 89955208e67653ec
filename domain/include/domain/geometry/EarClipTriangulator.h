// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <list>
#include <vector>

// A vertex of the ear clipper: its position and its number in the order in
// which it was added.
struct EarVertex
{
    double x = 0.0;
    double y = 0.0;
    long index = 0;
};

// Cuts a simple plane polygon into triangles by clipping ears. The triples
// refer to the numbers of the vertices in the order they were added, whatever
// the orientation the clipper gives its list. A vertex repeating the one
// before it, and a last vertex repeating the first, are dropped before
// clipping; outlines that touch themselves at a vertex (a pinch, or the
// zero-width bridge of a keyhole) are clipped as well. An outline that still
// cannot be covered whole (not simple, or no ear left) gives no triangles and
// is reported by failed(), never returned with part of its area missing.
class EarClipTriangulator
{
public:
    // Appends a vertex numbered with the count before it.
    void addVertex(double x, double y);
    void reverseVertices();
    // Reverses the list when its signed area is negative, so that it runs in
    // the orientation that polygons call clockwise.
    void makeClockwise();
    // Finds one ear, appends its three numbers (previous, tip, next) and
    // removes the tip; appends nothing when no ear is found.
    void clipEar(std::vector<long>& out);
    // The triangles, three numbers each, in the order they were clipped;
    // empty, with failed() set, when they would not cover the outline.
    std::vector<long> triangulate();
    // Whether the last triangulate() could not cover its outline.
    bool failed() const { return m_failed; }

    long size() const { return static_cast<long>(m_vertices.size()); }

private:
    void dropRepeatedVertices();
    bool isEar(std::list<EarVertex>::const_iterator prev, std::list<EarVertex>::const_iterator cur,
               std::list<EarVertex>::const_iterator next) const;

    std::list<EarVertex> m_vertices;
    long m_added = 0;
    bool m_failed = false;
};

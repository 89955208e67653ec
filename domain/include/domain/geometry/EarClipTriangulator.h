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
// the orientation the clipper gives its list. A polygon that is not simple,
// or whose remaining vertices offer no ear, ends the work early and leaves the
// rest uncovered.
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
    // The triangles, three numbers each, in the order they were clipped.
    std::vector<long> triangulate();

    long size() const { return static_cast<long>(m_vertices.size()); }

private:
    bool isEar(std::list<EarVertex>::const_iterator prev, std::list<EarVertex>::const_iterator cur,
               std::list<EarVertex>::const_iterator next) const;

    std::list<EarVertex> m_vertices;
    long m_added = 0;
};

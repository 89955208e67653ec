// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <set>

// A node of a binary partition of a plane rectangle into halves, quarters
// and so on; each node lists the triangles that overlap it. The faces
// envelope builds one over the Y-Z projection of its triangles so that a line
// parallel to X only tests the triangles of one cell. A node splits its
// longer side (the first coordinate on a tie) and creates its children only
// where triangles are.
class FaceIndexTree
{
public:
    FaceIndexTree(double centre1, double centre2, double width, double height, long depth, long maxDepth);
    ~FaceIndexTree();

    FaceIndexTree(const FaceIndexTree&) = delete;
    FaceIndexTree& operator=(const FaceIndexTree&) = delete;

    // Files the face here and, below the maximum depth and unless the
    // triangle is flat in the plane, in the children it overlaps.
    void insert(long face, double a1, double a2, double b1, double b2, double c1, double c2);
    // The faces that may contain the point: those of the leaf cell holding
    // it (a point on a split line belongs to the upper cell); empty outside
    // the root rectangle or where no face reaches.
    std::set<long> query(double p1, double p2) const;
    // The same faces without a copy: the set of the leaf cell holding the
    // point, null where query answers an empty set. It stays valid until the
    // tree changes.
    const std::set<long>* queryFaces(double p1, double p2) const;
    // Calls visit(face) for each face that query would answer, in order.
    template <class Visit>
    void visit(double p1, double p2, Visit&& visit) const
    {
        if (const std::set<long>* faces = queryFaces(p1, p2))
            for (long face : *faces)
                visit(face);
    }

    long depth() const { return m_depth; }
    bool splitsFirst() const { return m_splitFirst; }
    const std::set<long>& faces() const { return m_faces; }
    const FaceIndexTree* lower() const { return m_lower.get(); }
    const FaceIndexTree* upper() const { return m_upper.get(); }

private:
    long m_depth;
    long m_maxDepth;
    double m_centre1;
    double m_centre2;
    double m_width;
    double m_height;
    double m_min1;
    double m_max1;
    double m_max2;
    double m_min2;
    bool m_splitFirst;
    std::unique_ptr<FaceIndexTree> m_lower;
    std::unique_ptr<FaceIndexTree> m_upper;
    std::set<long> m_faces;
};

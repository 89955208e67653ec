// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

// A node of a binary partition of a plane rectangle into halves, quarters
// and so on; each node lists the triangles that overlap it. The faces
// envelope builds one over the Y-Z projection of its triangles so that a line
// parallel to X only tests the triangles of one cell. A node splits its
// longer side (the first coordinate on a tie) and creates its children only
// where triangles are.
//
// A solid of a few hundred thousand triangles makes millions of nodes, each
// listing its faces: the lists are flat arrays of 32-bit face numbers and
// the nodes below the root are kept in blocks the root owns, so that the
// index costs a few bytes a listed face rather than a tree node each.
class FaceIndexTree
{
public:
    // The faces filed at a node, ascending, each once.
    class FaceList
    {
    public:
        using value_type = std::int32_t;
        using const_iterator = std::vector<std::int32_t>::const_iterator;
        const_iterator begin() const { return m_faces.begin(); }
        const_iterator end() const { return m_faces.end(); }
        std::size_t size() const { return m_faces.size(); }
        bool empty() const { return m_faces.empty(); }
        // 1 when the face is listed, else 0.
        std::size_t count(long face) const;

    private:
        friend class FaceIndexTree;
        void add(long face);
        std::vector<std::int32_t> m_faces;
    };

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
    // The same faces without a copy: the list of the leaf cell holding the
    // point, null where query answers an empty set. It stays valid until the
    // tree changes.
    const FaceList* queryFaces(double p1, double p2) const;
    // Calls visit(face) for each face that query would answer, in order.
    template <class Visit>
    void visit(double p1, double p2, Visit&& visit) const
    {
        if (const FaceList* faces = queryFaces(p1, p2))
            for (long face : *faces)
                visit(face);
    }

    long depth() const { return m_depth; }
    bool splitsFirst() const { return m_splitFirst; }
    const FaceList& faces() const { return m_faces; }
    const FaceIndexTree* lower() const { return m_lower; }
    const FaceIndexTree* upper() const { return m_upper; }
    // The size of the tree: its nodes, the faces they list in all, and the
    // bytes both hold.
    struct Footprint {
        std::size_t nodes = 0;
        std::size_t listed = 0;
        std::size_t bytes = 0;
    };
    Footprint footprint() const;

private:
    // Where the nodes below the root live.
    using Nodes = std::deque<FaceIndexTree>;
    FaceIndexTree* makeChild(double centre1, double centre2, double width, double height);
    Nodes& nodes();

    double m_centre1;
    double m_centre2;
    double m_width;
    double m_height;
    std::int32_t m_depth;
    std::int32_t m_maxDepth;
    bool m_splitFirst;
    FaceIndexTree* m_root = nullptr; // null for the root itself
    FaceIndexTree* m_lower = nullptr;
    FaceIndexTree* m_upper = nullptr;
    FaceList m_faces;
    std::unique_ptr<Nodes> m_nodes; // the root's only
};

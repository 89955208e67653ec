// SPDX-License-Identifier: GPL-3.0-or-later
// The one source file that sees GTS and GLib.
#include "domain/solids/GtsSurface.h"

#include "domain/solids/GeoFacesEnvelope.h"

#include <gts.h>

#include <unordered_map>

namespace gtsadapter {

// Turns indexed triangle envelopes into GTS surfaces and computes the union, intersection or
// difference of two such surfaces as flat point and triangle lists. Construction maps points to
// vertices, side pairs to shared edges and index triples to faces. Combining builds a box tree for
// each operand, intersects the two surfaces and selects the parts that the operation keeps. Where
// the surfaces have no crossing curve, a single inside test for each decides which whole surface
// is written. Small scope holders free the temporary GTS objects on every early return.
struct Surface::Data
{
    GtsSurface* surface = nullptr;
};

namespace {

// Frees a GTS object when the scope ends, whatever way it ends.
template <class T>
struct Owned
{
    // May be null; the destructor then does nothing.
    T* object = nullptr;
    Owned() = default;
    explicit Owned(T* o)
        : object(o)
    {
    }
    ~Owned()
    {
        if (object)
            gts_object_destroy(GTS_OBJECT(object));
    }
    // The holder is the sole owner, so a copy would make two destructors destroy the same object.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

// The bounding-box tree of a surface's faces; the boxes go with the tree.
struct BoxTree
{
    GNode* tree = nullptr;
    explicit BoxTree(GtsSurface* surface)
    {
        GSList* boxes = nullptr;
        // The unary plus turns the captureless lambda into the plain function pointer that GTS
        // expects. State therefore travels through the data pointer, here the address of the list
        // head, which each prepend replaces.
        gts_surface_foreach_face(surface, +[](gpointer face, gpointer data) -> gint {
                                     auto* list = static_cast<GSList**>(data);
                                     *list = g_slist_prepend(
                                         *list, gts_bbox_triangle(gts_bbox_class(), GTS_TRIANGLE(face)));
                                     // Zero tells the GTS traversal to go on to the next face.
                                     return 0;
                                 },
                                 &boxes);
        tree = gts_bb_tree_new(boxes);
        // Frees the list cells alone; the boxes they pointed to are now held by the tree and are
        // freed with it.
        g_slist_free(boxes);
    }
    ~BoxTree()
    {
        // TRUE also destroys the boxes at the nodes, which nothing else frees.
        if (tree)
            gts_bb_tree_destroy(tree, TRUE);
    }
    BoxTree(const BoxTree&) = delete;
    BoxTree& operator=(const BoxTree&) = delete;
};

// Returns an empty surface with the basic GTS classes, which the caller must destroy. It serves as
// the target that the boolean parts are copied into.
GtsSurface* newPlainSurface()
{
    return gts_surface_new(gts_surface_class(), gts_face_class(), gts_edge_class(), gts_vertex_class());
}

// Appends a surface's points and triangles to the list, each GTS vertex
// once (the caller merges equal coordinates).
class ListWriter
{
public:
    explicit ListWriter(TriangleList& list)
        : m_list(list)
    {
    }

    void append(GtsSurface* surface)
    {
        // Vertices must go first: the face pass looks up the index that this pass gives to each
        // vertex. One writer can append several surfaces, and their indices continue in the same
        // list.
        gts_surface_foreach_vertex(surface, &ListWriter::writeVertex, this);
        gts_surface_foreach_face(surface, &ListWriter::writeFace, this);
    }

private:
    static gint writeVertex(gpointer vertex, gpointer data)
    {
        auto* self = static_cast<ListWriter*>(data);
        const GtsPoint* p = GTS_POINT(vertex);
        // The index is the number of points already stored, at three coordinates each: with 12
        // doubles in the list the new vertex gets index 4. The map is keyed by the vertex address,
        // so a vertex met in an earlier append keeps its first index and adds no point.
        const auto [it, added] = self->m_index.emplace(vertex, static_cast<long>(self->m_list.points.size() / 3));
        if (added)
            self->m_list.points.insert(self->m_list.points.end(), {p->x, p->y, p->z});
        return 0;
    }

    static gint writeFace(gpointer face, gpointer data)
    {
        auto* self = static_cast<ListWriter*>(data);
        GtsVertex *v1 = nullptr, *v2 = nullptr, *v3 = nullptr;
        // GTS returns the corners in the order given by the triangle's edges, so the written
        // triple keeps the winding of the face.
        gts_triangle_vertices(GTS_TRIANGLE(face), &v1, &v2, &v3);
        for (GtsVertex* v : {v1, v2, v3}) {
            const auto found = self->m_index.find(v);
            // Each face adds three entries, with -1 standing for a corner that has no written
            // point.
            self->m_list.triangles.push_back(found == self->m_index.end() ? -1 : found->second);
        }
        return 0;
    }

    TriangleList& m_list;
    std::unordered_map<void*, long> m_index;
};

// Whether a vertex of the first surface lies inside the second; used only
// when the surfaces do not cross, where one vertex answers for all.
bool liesInside(GtsSurface* first, GNode* secondTree, bool secondOpen)
{
    GtsVertex* any = nullptr;
    gts_surface_foreach_vertex(first, +[](gpointer vertex, gpointer data) -> gint {
                                   auto** out = static_cast<GtsVertex**>(data);
                                   if (!*out)
                                       *out = GTS_VERTEX(vertex);
                                   return 0;
                               },
                               &any);
    // A surface without vertices or a missing tree counts as not inside. The tree is that of the
    // second surface, and the open flag must describe that same surface.
    return any && secondTree && gts_point_is_inside_surface(GTS_POINT(any), secondTree, secondOpen ? TRUE : FALSE);
}

} // namespace

Surface::Surface(const GeoFacesEnvelope& envelope)
    : m_data(std::make_unique<Data>())
{
    GtsSurface* s = gts_surface_new(gts_surface_class(), GTS_FACE_CLASS(gts_nface_class()),
                                    GTS_EDGE_CLASS(gts_nedge_class()), GTS_VERTEX_CLASS(gts_nvertex_class()));
    m_data->surface = s;

    const long pointCount = envelope.sizePoints();
    // Envelope point i stays at position i, so face indices can be used directly. A count of zero
    // or less gives an empty array, and the range check below then rejects every face.
    std::vector<GtsVertex*> vertices(static_cast<std::size_t>(pointCount > 0 ? pointCount : 0));
    for (long i = 0; i < pointCount; ++i) {
        double x = 0.0, y = 0.0, z = 0.0;
        envelope.getPoint(i, &x, &y, &z);
        vertices[static_cast<std::size_t>(i)] = gts_vertex_new(s->vertex_class, x, y, z);
    }
    // Shared edges are one GTS edge, so that the faces form one surface.
    const auto edge = [s](GtsVertex* from, GtsVertex* to) {
        GtsEdge* e = gts_edge_new(s->edge_class, from, to);
        if (GtsEdge* existing = gts_edge_is_duplicate(e)) {
            gts_object_destroy(GTS_OBJECT(e));
            e = existing;
        }
        return e;
    };
    const long faceCount = envelope.sizeFaces();
    for (long f = 0; f < faceCount; ++f) {
        long a = -1, b = -1, c = -1, n = 0;
        envelope.getFace(f, &a, &b, &c, &n);
        // Faces with an index out of range or a repeated corner are dropped before any edge is
        // made, so they leave no stray edges behind. With 4 points, (0,1,4) and (2,2,3) are both
        // skipped.
        if (a < 0 || b < 0 || c < 0 || a >= pointCount || b >= pointCount || c >= pointCount || a == b || b == c ||
            a == c)
            continue;
        GtsVertex* va = vertices[static_cast<std::size_t>(a)];
        GtsVertex* vb = vertices[static_cast<std::size_t>(b)];
        GtsVertex* vc = vertices[static_cast<std::size_t>(c)];
        GtsEdge* e1 = edge(va, vb);
        GtsEdge* e2 = edge(vb, vc);
        GtsEdge* e3 = edge(vc, va);
        gts_surface_add_face(s, gts_face_new(s->face_class, e1, e2, e3));
    }
    // Points that no face uses are not part of the surface.
    for (GtsVertex* v : vertices)
        if (v && !v->segments)
            gts_object_destroy(GTS_OBJECT(v));
}

Surface::~Surface()
{
    // Destroying the surface also releases its faces, and with them the edges and vertices that
    // nothing else uses.
    if (m_data && m_data->surface)
        gts_object_destroy(GTS_OBJECT(m_data->surface));
}

long Surface::faceCount() const
{
    return static_cast<long>(gts_surface_face_number(m_data->surface));
}

// The sign follows the winding of the faces: the value is negative when they are oriented inwards.
// An empty surface gives 0.
double Surface::volume() const
{
    if (faceCount() == 0)
        return 0.0;
    return gts_surface_volume(m_data->surface);
}

bool Surface::combine(const Surface& first, const Surface& second, SurfaceBoolean operation, TriangleList& result)
{
    // Cleared before anything can fail, so a false return leaves an empty list. An empty list with
    // a true return is a valid answer.
    result = TriangleList{};
    GtsSurface* s1 = first.m_data->surface;
    GtsSurface* s2 = second.m_data->surface;
    ListWriter writer(result);

    // GTS builds no box tree over an empty surface: the answer is plain.
    if (first.faceCount() == 0 || second.faceCount() == 0) {
        // Union yields the operand that has faces, and difference yields the first when the second
        // is empty. Intersection, or a difference with an empty first operand, leaves the list
        // empty.
        if (operation == SurfaceBoolean::Union)
            writer.append(first.faceCount() == 0 ? s2 : s1);
        else if (operation == SurfaceBoolean::Difference && second.faceCount() == 0)
            writer.append(s1);
        return true;
    }

    BoxTree tree1(s1);
    BoxTree tree2(s2);
    // A surface whose faces give a negative volume is taken as open.
    const bool open1 = gts_surface_volume(s1) < 0.0;
    const bool open2 = gts_surface_volume(s2) < 0.0;
    // The intersection is built over both surfaces and both trees. As it is declared after the
    // trees, it is destroyed before them.
    Owned<GtsSurfaceInter> inter(gts_surface_inter_new(gts_surface_inter_class(), s1, s2, tree1.tree, tree2.tree,
                                                       open1 ? TRUE : FALSE, open2 ? TRUE : FALSE));
    if (!inter.object)
        return false;
    gboolean closed = FALSE;
    // A failed check means that the crossing curve cannot be used to divide the surfaces, so no
    // boolean part may be requested.
    if (!gts_surface_inter_check(inter.object, &closed))
        return false;

    if (!inter.object->edges) {
        // The surfaces do not cross, and GTS's boolean parts are then empty:
        // each surface is wholly inside or wholly outside the other.
        const bool oneInTwo = liesInside(s1, tree2.tree, open2);
        // The second test runs only when the first fails, so at most one flag is set. Both false
        // means that the surfaces lie apart.
        const bool twoInOne = !oneInTwo && liesInside(s2, tree1.tree, open1);
        switch (operation) {
        case SurfaceBoolean::Union:
            // A contained surface adds nothing to a union. When the surfaces lie apart both are
            // written: if the second has 8 vertices, the first one's indices start at 8.
            if (!twoInOne)
                writer.append(s2);
            if (!oneInTwo)
                writer.append(s1);
            break;
        case SurfaceBoolean::Intersection:
            // The intersection is the inner surface as a whole; for surfaces that lie apart the
            // list stays empty.
            if (oneInTwo)
                writer.append(s1);
            else if (twoInOne)
                writer.append(s2);
            break;
        case SurfaceBoolean::Difference:
            // A first operand wholly inside the second is removed completely, which leaves an
            // empty list.
            if (!oneInTwo)
                writer.append(s1);
            break;
        }
        return true;
    }

    Owned<GtsSurface> part(newPlainSurface());
    Owned<GtsSurface> other(newPlainSurface());
    switch (operation) {
    case SurfaceBoolean::Union:
        // The union keeps the part of each surface that lies outside the other. Merging adds the
        // faces of the second part to the first, so a single append writes both.
        gts_surface_inter_boolean(inter.object, part.object, GTS_1_OUT_2);
        gts_surface_inter_boolean(inter.object, other.object, GTS_2_OUT_1);
        gts_surface_merge(part.object, other.object);
        break;
    case SurfaceBoolean::Intersection:
        // The intersection keeps the part of each surface that lies inside the other, joined in
        // the same way.
        gts_surface_inter_boolean(inter.object, part.object, GTS_1_IN_2);
        gts_surface_inter_boolean(inter.object, other.object, GTS_2_IN_1);
        gts_surface_merge(part.object, other.object);
        break;
    case SurfaceBoolean::Difference:
        gts_surface_inter_boolean(inter.object, part.object, GTS_1_OUT_2);
        break;
    }
    writer.append(part.object);
    return true;
}

} // namespace gtsadapter

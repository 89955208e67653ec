// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

class GeoFacesEnvelope;

// Our adapter over GTS, the GNU Triangulated Surface library: the surface
// of a faces envelope, its signed volume and the surface booleans. GTS and
// GLib stay inside GtsSurface.cpp; every GTS object is destroyed with its
// holder or before an operation returns.
namespace gtsadapter {

// Which parts of two intersected surfaces a boolean keeps.
enum class SurfaceBoolean : int {
    Union,        // the first outside the second and the second outside the first
    Intersection, // the first inside the second and the second inside the first
    Difference,   // the first outside the second only: an open surface
};

// A plain triangle list: x, y, z per point and three point indices per
// triangle, in GTS's order.
struct TriangleList
{
    std::vector<double> points;
    std::vector<long> triangles;
};

// The GTS surface of an envelope's points and faces, read through its
// virtual accessors so that multi-part envelopes give all their parts.
class Surface
{
public:
    explicit Surface(const GeoFacesEnvelope& envelope);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    long faceCount() const;
    // Signed: positive for a closed surface whose faces turn their
    // (B - A) x (C - A) normal outwards.
    double volume() const;

    // The result of the boolean; false when GTS cannot intersect the two
    // surfaces (an intersection that is not an orientable manifold), in
    // which case the list stays empty.
    static bool combine(const Surface& first, const Surface& second, SurfaceBoolean operation,
                        TriangleList& result);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace gtsadapter

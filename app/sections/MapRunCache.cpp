// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapRunCache.h"

#include "model/CompositeModel.h"
#include "objects/SurfaceSet.h"

namespace quarrix {

namespace {

// Returned by reference so that the constructor and destructor can set it; null means no run is in
// force.
MapRunCache*& active()
{
    static MapRunCache* cache = nullptr;
    return cache;
}

} // namespace

// Remembers the cache in force before taking its place, so runs can nest. Caches must end in the
// reverse order of their making, as scopes do, for the destructor to restore the right one.
MapRunCache::MapRunCache() : m_outer(active())
{
    active() = this;
}

MapRunCache::~MapRunCache()
{
    active() = m_outer;
}

MapRunCache* MapRunCache::Active()
{
    return active();
}

// The reference holds until a call for a higher surface index, which may move the stored lists
// when they grow.
const std::vector<std::int32_t>& MapRunCache::SurfaceTriangles(std::size_t s)
{
    if (s >= m_triangles.size()) {
        m_triangles.resize(s + 1);
        m_triangulated.resize(s + 1, false);
    }
    if (!m_triangulated[s]) {
        // Marked before the attempt, so points that give no triangles are tried once a run and
        // then answered with the empty list.
        m_triangulated[s] = true;
        const SurfaceStd& surface = theSurfaceSet().surfaces.at(s);
        Triangulate t;
        t.points = surface.points.data();
        t.pointCount = static_cast<std::int32_t>(surface.points.size());
        if (t.Run() == 1)
            m_triangles[s] = std::move(t.triangles);
    }
    return m_triangles[s];
}

bool MapRunCache::FirstTime(const std::string& what)
{
    return m_told.insert(what).second;
}

std::int32_t MapRunCache::CompositeEnvelope(std::size_t i)
{
    if (i >= m_envelopes.size())
        m_envelopes.resize(i + 1, -2);
    // Looked up on the first request only; a composite changed later in the run keeps the tag
    // found here.
    if (m_envelopes[i] == -2) {
        CompositeModel& model = theCompositeModel();
        m_envelopes[i] = model.FindCompositeEnvelope(model.composites.at(i));
    }
    return m_envelopes[i];
}

void MapRunCache::EvaluateComposite(std::size_t i)
{
    if (i >= m_evaluated.size())
        m_evaluated.resize(i + 1, false);
    if (!m_evaluated[i]) {
        m_evaluated[i] = true;
        CompositeModel& model = theCompositeModel();
        model.CalculateCompositeValues(model.composites.at(i));
    }
}

MapRunScope::MapRunScope()
{
    // Joins the run in force and leaves m_own empty. Otherwise the emplaced cache puts itself in
    // force through its constructor and ends with this scope.
    m_cache = MapRunCache::Active();
    if (!m_cache)
        m_cache = &m_own.emplace();
}

} // namespace quarrix

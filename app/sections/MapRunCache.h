// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarrix {

// What stays the same between the maps of one run: each plotted surface's
// triangles and each composite's calculated values and envelope. A run
// (the generator, or one map on its own) keeps one for its length; the
// layers ask the one in force.
class MapRunCache {
public:
    MapRunCache();
    ~MapRunCache();
    MapRunCache(const MapRunCache&) = delete;
    MapRunCache& operator=(const MapRunCache&) = delete;

    // The cache of the run in force, or null outside a run.
    static MapRunCache* Active();

    // The triangles of surface s (three point indices each), triangulated
    // on the first call of the run; empty when its points give none.
    const std::vector<std::int32_t>& SurfaceTriangles(std::size_t s);
    // Composite i's envelope tag, refreshed once a run.
    std::int32_t CompositeEnvelope(std::size_t i);
    // Composite i's calculated values, evaluated once a run.
    void EvaluateComposite(std::size_t i);
    // True the first time the run asks about what: a warning is given once
    // a run, not once a map or a figure.
    bool FirstTime(const std::string& what);

private:
    MapRunCache* m_outer;
    std::vector<std::vector<std::int32_t>> m_triangles;
    std::vector<bool> m_triangulated;
    std::vector<std::int32_t> m_envelopes; // -2 not yet refreshed
    std::vector<bool> m_evaluated;
    std::set<std::string> m_told;
};

// The run in force, or one made for this scope when none is.
class MapRunScope {
public:
    MapRunScope();
    MapRunCache& Cache() { return *m_cache; }

private:
    std::optional<MapRunCache> m_own;
    MapRunCache* m_cache;
};

} // namespace quarrix

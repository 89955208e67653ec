// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/FaceListPool.h"

#include <algorithm>

namespace scene {

namespace {

std::uint64_t hashOf(std::span<const std::int32_t> faces)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a over the words
    for (std::int32_t v : faces) {
        h ^= static_cast<std::uint32_t>(v);
        h *= 1099511628211ull;
    }
    return h ^ faces.size();
}

} // namespace

std::uint32_t FaceListPool::acquire(std::span<const std::int32_t> faces)
{
    const bool intern = faces.size() <= kInternLimit;
    const std::uint64_t h = intern ? hashOf(faces) : 0;
    if (intern) {
        auto [lo, hi] = m_interned.equal_range(h);
        for (auto it = lo; it != hi; ++it) {
            Entry& e = m_entries[it->second];
            if (std::equal(e.faces.begin(), e.faces.end(), faces.begin(), faces.end())) {
                ++e.references;
                return it->second;
            }
        }
    }
    std::uint32_t id;
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else {
        id = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& e = m_entries[id];
    e.faces.assign(faces.begin(), faces.end());
    e.references = 1;
    e.hash = h;
    e.triangleCount = e.edgeCount = e.faceCount = 0;
    forEachFaceTriangle(faces, [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t) { ++e.triangleCount; });
    std::int32_t lastFace = -1;
    forEachFaceEdge(faces, [&](std::int32_t face, std::int32_t, std::int32_t) {
        ++e.edgeCount;
        lastFace = face;
    });
    e.faceCount = static_cast<std::uint32_t>(lastFace + 1);
    if (intern)
        m_interned.emplace(h, id);
    return id;
}

void FaceListPool::release(std::uint32_t id)
{
    if (id >= m_entries.size() || m_entries[id].references == 0)
        return;
    Entry& e = m_entries[id];
    if (--e.references > 0)
        return;
    if (e.faces.size() <= kInternLimit) {
        auto [lo, hi] = m_interned.equal_range(e.hash);
        for (auto it = lo; it != hi; ++it)
            if (it->second == id) {
                m_interned.erase(it);
                break;
            }
    }
    e.faces = {};
    m_free.push_back(id);
}

std::size_t FaceListPool::memoryBytes() const
{
    std::size_t bytes = m_entries.capacity() * sizeof(Entry) + m_free.capacity() * 4 + m_interned.size() * 32;
    for (const Entry& e : m_entries)
        bytes += e.faces.capacity() * sizeof(std::int32_t);
    return bytes;
}

void FaceListPool::clear()
{
    m_entries.clear();
    m_free.clear();
    m_interned.clear();
}

} // namespace scene

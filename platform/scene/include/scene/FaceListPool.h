// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

namespace scene {

// Shell face lists ("count, i0, i1, ..., count, ...", a negative count marks
// a hole in the face before it), shared by reference count. Short lists are
// interned, so a million boxes keep one face list between them.
class FaceListPool {
public:
    struct Entry {
        std::vector<std::int32_t> faces;
        std::uint32_t references = 0;
        std::uint32_t triangleCount = 0; // of the fan triangulation of the faces
        std::uint32_t edgeCount = 0;
        std::uint32_t faceCount = 0;
        std::uint64_t hash = 0;
    };

    // The id of a list equal to faces, adding one reference.
    std::uint32_t acquire(std::span<const std::int32_t> faces);
    void release(std::uint32_t id);
    const Entry& entry(std::uint32_t id) const { return m_entries[id]; }
    std::size_t liveCount() const { return m_entries.size() - m_free.size(); }
    std::size_t memoryBytes() const;
    void clear();

    static constexpr std::size_t kInternLimit = 256;

private:
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_free;
    std::unordered_multimap<std::uint64_t, std::uint32_t> m_interned;
};

// Calls f(faceIndex, vertices, hole) for each face or hole outline of a face
// list; false when the list is malformed (a count of 0 or one that runs past
// the end), after the faces before the fault.
template <typename F>
bool forEachFace(std::span<const std::int32_t> faces, F&& f)
{
    std::size_t i = 0;
    std::int32_t face = 0;
    while (i < faces.size()) {
        const std::int32_t n = faces[i] < 0 ? -faces[i] : faces[i];
        if (n < 1 || i + 1 + static_cast<std::size_t>(n) > faces.size())
            return false;
        f(face, faces.subspan(i + 1, static_cast<std::size_t>(n)), faces[i] < 0);
        i += 1 + static_cast<std::size_t>(n);
        ++face;
    }
    return true;
}

// Calls f(faceIndex, i0, i1, i2) for each triangle of a fan over every face
// with a positive count (holes are drawn as faces of their own outline and
// not subtracted).
template <typename F>
void forEachFaceTriangle(std::span<const std::int32_t> faces, F&& f)
{
    forEachFace(faces, [&](std::int32_t face, std::span<const std::int32_t> v, bool hole) {
        if (!hole)
            for (std::size_t k = 1; k + 1 < v.size(); ++k)
                f(face, v[0], v[k], v[k + 1]);
    });
}

// Calls f(faceIndex, a, b) for each edge of every face or hole outline.
template <typename F>
void forEachFaceEdge(std::span<const std::int32_t> faces, F&& f)
{
    forEachFace(faces, [&](std::int32_t face, std::span<const std::int32_t> v, bool) {
        for (std::size_t k = 0; k < v.size(); ++k)
            f(face, v[k], v[(k + 1) % v.size()]);
    });
}

} // namespace scene

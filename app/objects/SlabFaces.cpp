// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SlabFaces.h"

// Builds the faces as a count followed by that many point indices, the upper cap listed backwards;
// for n = 3 that makes 15 + 4 + 4 = 23 entries, which is 7 * n + 2.
std::vector<std::int32_t> SlabFaceList(std::int32_t n)
{
    std::vector<std::int32_t> faces;
    faces.reserve(static_cast<std::size_t>(7 * n + 2));
    for (std::int32_t k = 0; k + 1 < n; ++k)
        faces.insert(faces.end(), {4, k, k + 1, n + k + 1, n + k});
    faces.insert(faces.end(), {4, n - 1, 0, n, 2 * n - 1});
    faces.push_back(n);
    for (std::int32_t k = n - 1; k >= 0; --k)
        faces.push_back(k);
    faces.push_back(n);
    for (std::int32_t k = n; k < 2 * n; ++k)
        faces.push_back(k);
    return faces;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform { class CArchive; }

// One drill-hole sample: the hole's name, the sample's coordinates, the tags
// of the envelope, seam and user group that hold it, and one value per loaded
// and per calculated variable of the composite model.
class Composite {
public:
    Composite() = default;
    Composite(std::int32_t loadedCount, std::int32_t calculatedCount);
    Composite(const Composite&) = default;
    Composite& operator=(const Composite&) = default;
    Composite(Composite&&) noexcept = default;
    Composite& operator=(Composite&&) noexcept = default;
    ~Composite() = default;

    // The coordinates minus the project's local origin, in single precision:
    // the frame in which geometry goes to the 3-D scene.
    void GetLocalPosition(float& localX, float& localY, float& localZ) const;

    // The record, with the counts of the process-wide composite model.
    void Serialize(platform::CArchive& ar);
    // The record for a model with these counts: loadedCount floats are
    // stored; calcValues is sized to calculatedCount on reading and never
    // stored. A short record raises the archive's error and leaves the
    // composite as it was.
    void Serialize(platform::CArchive& ar, std::int32_t loadedCount, std::int32_t calculatedCount);

    std::string name;
    double x = 0.0, y = 0.0, z = 0.0;
    std::int32_t envelopeTag = -1;   // -1 in no envelope
    std::int32_t userTag = -1;       // -1 "No User Tag"
    std::int32_t seamTag = -1;       // 0 "Outside All Seams"; -1 until first tagged
    std::int32_t betweenSurfaces = 0;
    std::vector<float> values;
    std::vector<float> calcValues;
};

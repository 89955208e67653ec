// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace platform { class CArchive; }

// A layer of the deposit between two surfaces, with its own density.
struct Seam {
    // The seam's record of the project file (no version gates).
    int Serialize(platform::CArchive& ar);

    std::string name;
    std::int32_t estimate = 0;
    std::int32_t classify = 0;
    std::int32_t report = 0;
    std::int32_t estimateMark = 0;
    std::int32_t classifyMark = 0;
    std::int32_t topSurface = -1;    // surface index, -1 none
    std::int32_t bottomSurface = -1;
    double specificGravity = 1.0;
};

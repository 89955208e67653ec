// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

// A display object made of DXF faces: how the scene shows it. Object i of
// the set lives in the scene segment "?Model/dxf_tree/dxf<i>".
struct DxfObject {
    float transparency = 0.0f; // 0 none
    std::uint8_t red = 0, green = 0, blue = 0;
    std::int32_t visible = 1;
    std::int32_t renderMode = 0; // 0 lines to 4 Phong shading
};

// The DXF objects of the process, in their segments' order; not stored in
// the project file.
struct DxfSet {
    std::vector<DxfObject> objects;
};

DxfSet& theDxfSet();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Display outline point of three floats; users read and write the members
// directly. Value-initialised (FPoint3D{}) it is zero.
struct FPoint3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scene/Vec3.h"

#include <gtest/gtest.h>

// Each coordinate of a within tolerance of b's.
inline void expectNear(const scene::Point3& a, const scene::Point3& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

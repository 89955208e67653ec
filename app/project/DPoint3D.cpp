// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/DPoint3D.h"

#include "platform/CArchive.h"

#include <cmath>

// Compares points by summed coordinate differences and archives them. Differences of 1, 2 and 3
// are near for tolerance 7, not 6.
bool DPoint3D::IsNear(const DPoint3D& p, double tolerance) const
{
    const double sum = std::fabs(p.x - x) + std::fabs(p.y - y) + std::fabs(p.z - z);
    return sum < tolerance; // false for NaN
}

int DPoint3D::Serialize(platform::CArchive& ar)
{
    if (ar.IsLoading())
        ar >> x >> y >> z;
    else
        ar << x << y << z;
    return 1;
}

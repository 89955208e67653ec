// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CPoint3D.h"

#include "platform/CArchive.h"

// Reads or writes x, y and z in one fixed order; returns 1.
int CPoint3D::Serialize(platform::CArchive& ar)
{
    if (ar.IsLoading())
        ar >> x >> y >> z;
    else
        ar << x << y << z;
    return 1;
}

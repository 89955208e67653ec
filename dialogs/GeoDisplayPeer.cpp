// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/GeoDisplayPeer.h"

// Keeps a model origin of three numbers and extents of six, and returns them in the order they
// were given. The values are stored without checks or conversion. The getters write through every
// pointer, so none may be null.
void GeoDisplayPeer::setModelOrigin(double x, double y, double z)
{
    m_origin = {x, y, z};
}

void GeoDisplayPeer::getModelOrigin(double* x, double* y, double* z) const
{
    *x = m_origin[0];
    *y = m_origin[1];
    *z = m_origin[2];
}

void GeoDisplayPeer::setModelExtends(double e0, double e1, double e2, double e3, double e4, double e5)
{
    m_extents = {e0, e1, e2, e3, e4, e5};
}

void GeoDisplayPeer::getModelExtends(double* e0, double* e1, double* e2, double* e3, double* e4, double* e5) const
{
    *e0 = m_extents[0];
    *e1 = m_extents[1];
    *e2 = m_extents[2];
    *e3 = m_extents[3];
    *e4 = m_extents[4];
    *e5 = m_extents[5];
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CParamsRotation.h"

#include "platform/CArchive.h"

#include <cmath>

namespace {
// The factor the stored angles have always been converted with (slightly
// below pi/180); kept so that rotated files come out as they always did.
constexpr double kDegreesToRadians = 0.017453292519943;
} // namespace

// The matrix is not copied; its valid flag keeps the default false, so the copy's first Transform
// builds its own.
CParamsRotation::CParamsRotation(const CParamsRotation& other)
    : m_dTheta(other.m_dTheta), m_dPhi(other.m_dPhi), m_dPsi(other.m_dPsi),
      m_ptCentre(other.m_ptCentre), m_bInverse(other.m_bInverse)
{
}

CParamsRotation& CParamsRotation::operator=(const CParamsRotation& other)
{
    m_dTheta = other.m_dTheta;
    m_dPhi = other.m_dPhi;
    m_dPsi = other.m_dPsi;
    m_ptCentre = other.m_ptCentre;
    m_bInverse = other.m_bInverse;
    m_bMatrixValid = false;
    return *this;
}

void CParamsRotation::SetAngles(double theta, double phi, double psi)
{
    m_dTheta = theta;
    m_dPhi = phi;
    m_dPsi = psi;
    m_bMatrixValid = false;
}

void CParamsRotation::SetCentre(const DPoint3D& centre)
{
    m_ptCentre = centre;
    m_bMatrixValid = false;
}

void CParamsRotation::SetInverse(int inverse)
{
    m_bInverse = static_cast<std::int32_t>(inverse);
    m_bMatrixValid = false;
}

void CParamsRotation::ComputeMatrix()
{
    // Rebuilds all nine entries, row by row, from the angles alone; the centre and the direction
    // are applied in Transform.
    const double t = m_dTheta * kDegreesToRadians;
    const double f = m_dPhi * kDegreesToRadians;
    const double s = m_dPsi * kDegreesToRadians;
    const double ct = std::cos(t), st = std::sin(t);
    const double cf = std::cos(f), sf = std::sin(f);
    const double cs = std::cos(s), ss = std::sin(s);

    // With Theta 90 and the other angles 0, the rows are about (0, 1, 0), (-1, 0, 0) and (0, 0,
    // 1), so an offset of (1, 0, 0) turns into (0, -1, 0).
    m_m[0] = cf * ct;
    m_m[1] = cf * st;
    m_m[2] = -sf;
    m_m[3] = ss * sf * ct - st * cs;
    m_m[4] = ss * sf * st + ct * cs;
    m_m[5] = ss * cf;
    m_m[6] = cs * sf * ct + ss * st;
    m_m[7] = cs * sf * st - ss * ct;
    m_m[8] = cf * cs;
    m_bMatrixValid = true;
}

bool CParamsRotation::Transform(double x, double y, double z, DPoint3D& out)
{
    // The lazy rebuild writes to the object, so Transform is not const and concurrent first calls
    // on one object would race.
    if (!m_bMatrixValid)
        ComputeMatrix();
    const double* m = m_m;
    const DPoint3D& c = m_ptCentre;
    if (m_bInverse == 0) {
        // The centre is subtracted before rotating, so the centre itself maps to (0, 0, 0).
        const double dx = x - c.x, dy = y - c.y, dz = z - c.z;
        out.x = m[0] * dx + m[1] * dy + m[2] * dz;
        out.y = m[3] * dx + m[4] * dy + m[5] * dz;
        out.z = m[6] * dx + m[7] * dy + m[8] * dz;
    } else {
        // The matrix is a pure rotation, so its transpose undoes it: the indices run down the
        // columns, and the centre is added last.
        out.x = m[0] * x + m[3] * y + m[6] * z + c.x;
        out.y = m[1] * x + m[4] * y + m[7] * z + c.y;
        out.z = m[2] * x + m[5] * y + m[8] * z + c.z;
    }
    return true;
}

int CParamsRotation::Serialize(platform::CArchive& ar)
{
    if (ar.IsLoading()) {
        // Dropped before reading, so even a read that throws partway cannot leave an old matrix
        // paired with new angles.
        m_bMatrixValid = false;
        ar >> m_dTheta >> m_dPhi >> m_dPsi >> m_bInverse;
        m_ptCentre.Serialize(ar);
    } else {
        ar << m_dTheta << m_dPhi << m_dPsi << m_bInverse;
        m_ptCentre.Serialize(ar);
    }
    return 1;
}

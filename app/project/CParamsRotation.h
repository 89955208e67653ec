// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/DPoint3D.h"

#include <cstdint>

namespace platform { class CArchive; }

// Turns coordinates between the project frame and a rotated, shifted frame:
// Theta about Z, then Phi about the rotated Y, then Psi about the rotated X
// (degrees). The matrix is cached and rebuilt after any change.
class CParamsRotation {
public:
    CParamsRotation() = default;
    CParamsRotation(const CParamsRotation& other);
    CParamsRotation& operator=(const CParamsRotation& other);
    virtual ~CParamsRotation() = default;

    void SetAngles(double theta, double phi, double psi);
    void SetCentre(const DPoint3D& centre);
    void SetInverse(int inverse);

    double GetTheta() const { return m_dTheta; }
    double GetPhi() const { return m_dPhi; }
    double GetPsi() const { return m_dPsi; }
    DPoint3D GetCentre() const { return m_ptCentre; }
    int IsInverse() const { return m_bInverse; }

    // Forward: rotated offset from the centre. Inverse: undoes the forward.
    bool Transform(double x, double y, double z, DPoint3D& out);

    // 52 bytes: Theta, Phi, Psi, inverse, centre. The matrix is not stored.
    int Serialize(platform::CArchive& ar);

private:
    void ComputeMatrix();

    double m_dTheta = 0.0;
    double m_dPhi = 0.0;
    double m_dPsi = 0.0;
    DPoint3D m_ptCentre;
    std::int32_t m_bInverse = 0;
    bool m_bMatrixValid = false;
    double m_m[9] = {};
};

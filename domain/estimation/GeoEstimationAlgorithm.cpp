// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cmath>

void GeoEstimationAlgorithm::Rotmaf(double azimuth, double dip, double spin, int flag, double m[3][3])
{
    const double a = (90.0 - azimuth) * kDegreesToRadians;
    const double b = -dip * kDegreesToRadians;
    const double c = spin * kDegreesToRadians;
    const double cA = std::cos(a), sA = std::sin(a);
    const double cB = std::cos(b), cC = std::cos(c), sC = std::sin(c);
    // The convention flag decides the sign of the dip's sine.
    const double sB = flag == 0 ? std::sin(b) : -std::sin(b);

    m[0][0] = cB * cA;
    m[0][1] = cB * sA;
    m[0][2] = sB;
    m[1][0] = -cA * sC * sB - sA * cC;
    m[1][1] = cA * cC - sA * sC * sB;
    m[1][2] = sC * cB;
    m[2][0] = sC * sA - cA * sB * cC;
    m[2][1] = -sA * sB * cC - sC * cA;
    m[2][2] = cB * cC;
}

void GeoEstimationAlgorithm::RotXYZ(double& x, double& y, double& z, const double m[3][3])
{
    const double rx = m[0][0] * x + m[0][1] * y + m[0][2] * z;
    const double ry = m[1][0] * x + m[1][1] * y + m[1][2] * z;
    const double rz = m[2][0] * x + m[2][1] * y + m[2][2] * z;
    x = rx;
    y = ry;
    z = rz;
}

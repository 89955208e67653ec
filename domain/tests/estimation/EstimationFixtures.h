// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/estimation/GeoEstimationAlgorithm.h"

#include <cstdint>

// A grid of 10 m blocks with the first block centred on the origin, and an
// upright sphere of the given radius as the search ellipsoid (azimuth 90:
// the ellipsoid frame is the world's).
inline void placeOnBlocks(GeoEstimationAlgorithm& estimator, std::int32_t columns, std::int32_t rows,
                          std::int32_t benches, double radius)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, columns, rows, benches);
    estimator.setGrid(grid);
    GeoEllipsoid sphere;
    sphere.setEllipsoid(radius, radius, radius);
    sphere.setOrientation(90, 0, 0);
    estimator.setEllipsoid(sphere);
}

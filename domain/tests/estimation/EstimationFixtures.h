// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"
#include "envelopes/EnvelopesSetSupport.h"

#include <cstdint>
#include <string>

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

// A master envelope set of boxes for the time of a test; the set's
// destruction clears the master.
class MasterEnvelopes {
public:
    MasterEnvelopes() { GeoEnvelopesSet::getMaster(&m_set); }
    void addBox(const std::string& name, double x0, double x1, double y0, double y1, double z0, double z1)
    {
        envelopes_test::addBox(m_set, name, x0, x1, y0, y1, z0, z1);
    }

private:
    GeoEnvelopesSet m_set;
};

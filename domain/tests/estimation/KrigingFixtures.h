// SPDX-License-Identifier: GPL-3.0-or-later
// Settings, samples and a recording solver for the kriging tests.
#pragma once

#include "EstimationFixtures.h"
#include "domain/estimation/GeoKrigingLegacy.h"
#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

inline GeoVariogram structure(std::int32_t model, double sill, double longest, double median, double shortest,
                              double azimuth = 90, double dip = 0, double spin = 0)
{
    GeoVariogram s;
    s.setType(model);
    s.setSill(sill);
    s.setRange(longest, median, shortest);
    s.setOrientation(azimuth, dip, spin);
    s.compute();
    return s;
}

inline GeoEllipsoid searchEllipsoid(double major, double inter, double minor, double azimuth = 90, double dip = 0,
                                    double spin = 0)
{
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(major, inter, minor);
    ellipsoid.setOrientation(azimuth, dip, spin);
    return ellipsoid;
}

inline std::unique_ptr<GeoDeque> variogramList(const std::vector<GeoVariogram>& structures)
{
    auto list = std::make_unique<GeoDeque>(static_cast<GeoObject*>(new GeoVariogram()));
    for (const GeoVariogram& s : structures)
        list->add(new GeoVariogram(s));
    return list;
}

inline void setStructures(GeoKriging& kriging, const std::vector<GeoVariogram>& structures)
{
    kriging.setVariogram(variogramList(structures).get());
}

// Three samples around one 10 m block centred on (5, 5, 0): (0, 0, 0) = 1,
// (10, 0, 0) = 3 and (0, 20, 0) = 2; a spherical structure of sill 1 and
// range 50; a search sphere of 100 m.
inline void threeSamples(GeoKriging& kriging, std::int32_t nx = 1, std::int32_t ny = 1, std::int32_t nz = 1)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 0, 1, 1, 1, 1, 1, 1);
    grid.setDiscretization(nx, ny, nz);
    kriging.setGrid(grid);
    kriging.setEllipsoid(searchEllipsoid(100, 100, 100));
    kriging.setSearchParameters(0, 1, 10, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, 1, 50, 50, 50)});
    kriging.clearComposite();
    kriging.addComposite(0, 0, 0, 1, "A", 1, 1);
    kriging.addComposite(10, 0, 0, 3, "B", 1, 1);
    kriging.addComposite(0, 20, 0, 2, "C", 1, 1);
}

// Composites spread over a grid of 10 m blocks, 12 x 10 x 8, with an
// anisotropic variogram of a nugget and a rotated spherical structure.
inline void spreadModel(GeoKriging& kriging, int composites = 300, std::int32_t firstBench = 1)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, firstBench, 12, 10, firstBench + 7);
    kriging.setGrid(grid);
    kriging.setEllipsoid(searchEllipsoid(40, 30, 20, 30, 10));
    kriging.setSearchParameters(0, 2, 16, 0, 0, 0);
    setStructures(kriging, {structure(GEO_VARIO_NUGGET, 0.2, 0, 0, 0),
                            structure(GEO_VARIO_SPHERICAL, 1, 60, 40, 20, 30, 10, 0)});
    std::mt19937 random(3);
    const double bottom = (firstBench - 1) * 10.0;
    std::uniform_real_distribution<double> x(-5, 115), y(-5, 95), z(bottom - 5, bottom + 75), grade(0.1, 9);
    kriging.clearComposite();
    for (int n = 0; n < composites; ++n) {
        // Drawn one at a time, last argument first: compilers evaluate a
        // call's arguments in different orders, and recorded answers rest on
        // these samples.
        const double value = grade(random), pz = z(random), py = y(random), px = x(random);
        kriging.addComposite(px, py, pz, value, "DH" + std::to_string(n % 7), 1, 1);
    }
}

// What the solver stored for a block, as it computed it.
struct KrigedBlock {
    bool defaultGrade = false;
    std::int32_t samples = 0;
    double estimate = 0;
    double error = 0;
    std::vector<double> weights;
    double lagrange = 0;
};

// A solver that records every block it stores, before the store rounds the
// values to single precision.
class RecordingKriging : public GeoKrigingLegacy {
public:
    std::map<std::array<std::int32_t, 3>, KrigedBlock> blocks;
    // Forces the bulk fill on or off.
    std::optional<bool> bulk;

    void initialize() override
    {
        GeoKrigingLegacy::initialize();
        if (bulk)
            m_vectorised = *bulk;
    }

protected:
    void addBlock(std::int32_t i, std::int32_t j, std::int32_t k, bool defaultGrade) override
    {
        KrigedBlock block;
        block.defaultGrade = defaultGrade;
        if (!defaultGrade) {
            block.samples = getSamplesUsed();
            block.estimate = getEstimate();
            block.error = getStandardError();
            for (std::int32_t n = 0; n < getSamplesUsed(); ++n)
                block.weights.push_back(getWeight(n));
            if (!getUseSimpleKriging())
                block.lagrange = getLagrange();
        }
        blocks[{i, j, k}] = block;
        GeoKrigingLegacy::addBlock(i, j, k, defaultGrade);
    }
};

// Every stored block's values, by 0-based indices.
using StoredValues = std::map<std::array<std::int32_t, 3>, std::vector<double>>;

inline StoredValues storedValues(GeoGridValues& values)
{
    StoredValues out;
    const GeoBlocksGrid& grid = values.grid();
    for (std::int32_t k = grid.getZMinGridIndex() - 1; k < grid.getZMaxGridIndex(); ++k)
        for (std::int32_t j = grid.getYMinGridIndex() - 1; j < grid.getYMaxGridIndex(); ++j)
            for (std::int32_t i = grid.getXMinGridIndex() - 1; i < grid.getXMaxGridIndex(); ++i) {
                if (!values.getBlock(i, j, k))
                    continue;
                std::vector<double>& list = out[{i, j, k}];
                for (std::int32_t n = 0; n < values.getValueCount(); ++n) {
                    const GeoValue* value = values.getValueAt(n);
                    list.push_back(value->isLong() ? value->longSlot() : value->doubleSlot());
                }
            }
    return out;
}

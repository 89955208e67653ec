// SPDX-License-Identifier: GPL-3.0-or-later
// The local-mean file of simple kriging, read as the program's kriging run
// reads it: the file refused, or each of its blocks inside the grid kriged
// with its mean into the block store. The first byte chooses how the file
// is described (delimited with a title line, its fields in file order or
// found by their titles; delimited without one; ten-wide fixed columns);
// the rest is the file.
#include "FuzzSupport.h"

#include "domain/estimation/GeoEllipsoid.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoDeque.h"
#include "domain/framework/GeoGridValues.h"
#include "flatfile/GeoUserFlatFile.h"

#include <string>

namespace {

GeoVariogram structure(std::int32_t model, double sill, double range)
{
    GeoVariogram s;
    s.setType(model);
    s.setSill(sill);
    s.setRange(range, range, range);
    s.setOrientation(90, 0, 0);
    s.compute();
    return s;
}

// A grid of 4 x 3 x 2 blocks of 10 m centred from the origin, a composite
// at each corner of its blocks with a grade that grows across it, a nugget
// and a spherical structure of 30 m, a search sphere of 25 m taking 2 to 8.
void setUp(GeoKrigingThreaded& kriging)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 4, 3, 2);
    kriging.setGrid(grid);
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(25, 25, 25);
    kriging.setEllipsoid(ellipsoid);
    kriging.setSearchParameters(0, 2, 8, 0, 0, 0);
    GeoDeque structures(static_cast<GeoObject*>(new GeoVariogram()));
    structures.add(new GeoVariogram(structure(GEO_VARIO_NUGGET, 0.1, 0)));
    structures.add(new GeoVariogram(structure(GEO_VARIO_SPHERICAL, 1, 30)));
    kriging.setVariogram(&structures);
    kriging.clearComposite();
    int n = 0;
    for (int z = -5; z <= 15; z += 20)
        for (int y = -5; y <= 25; y += 10)
            for (int x = -5; x <= 35; x += 10, ++n)
                kriging.addComposite(x, y, z, 1 + 0.1 * x + 0.05 * y + 0.01 * z + n % 3, "DH" + std::to_string(n % 5),
                                     0, 0);
    kriging.setUseSimpleKriging(true);
    kriging.setUseFixedLocalMean(false);
    kriging.setWorkerCount(1);
}

// The local-mean file as the user describes it in the flat-file dialogs.
void describe(GeoUserFlatFile& file, int kind)
{
    file.setFileType(kind == 3 ? GeoUserFlatFile::TypeFixedWidth : GeoUserFlatFile::TypeDelimited);
    file.setHeader(kind < 2);
    file.setLoadType(kind == 1 ? 1 : 0);
    for (long i = 0; i < file.getColumnCount(); ++i) {
        file.column(i)->position = 1 + 10 * i;
        file.column(i)->length = 10;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] % 4;
    GeoKrigingThreaded kriging;
    setUp(kriging);
    GeoUserFlatFile& file = *kriging.getLocalMeanFile();
    file.setFullPath(fuzz::file(kind == 3 ? "means.dat" : "means.csv", fuzz::text(data + 1, size - 1)));
    describe(file, kind);
    GeoGridValues store(kriging.getGrid());
    (void)kriging.run(&store);
    return 0;
}

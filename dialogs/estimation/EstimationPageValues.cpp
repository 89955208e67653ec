// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/EstimationPageValues.h"

#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeGrid.h"

#include "domain/estimation/GeoEllipsoid.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"
#include "domain/framework/GeoBlocksGrid.h"

#include <utility>

// Copies values between the estimation objects and the grid and search pages, in pairs of load and
// store functions. The search settings travel in a SearchValues, read from the estimator at the
// start and written back at the end, while the grid and the ellipsoid are passed in by the caller.
// The functions keep no state of their own, and apart from the search type they copy the page's
// values without checking them.
SearchValues searchValuesOf(const GeoEstimationAlgorithm& estimator)
{
    SearchValues values;
    estimator.getSearchParameters(&values.searchType, &values.minSamples, &values.maxSamples, &values.minOctants,
                                  &values.maxPerOctant, &values.samplesPerHole);
    // The limit is a flag of its own, read apart from the count, so a page can show a count while
    // the limit is off.
    values.limitPerHole = estimator.getLimitPerDrillhole();
    return values;
}

void storeSearchParameters(GeoEstimationAlgorithm& estimator, const SearchValues& values)
{
    // A count of 0 turns the limit off and keeps the stored count.
    estimator.setSearchParameters(values.searchType, values.minSamples, values.maxSamples, values.minOctants,
                                  values.maxPerOctant, values.limitPerHole ? values.samplesPerHole : 0);
}

void loadGridPage(DialogKrigeGrid& page, const GeoBlocksGrid& grid)
{
    BlockGridSteps& steps = page.grid;
    steps.origin = {grid.getXGridOrigin(), grid.getYGridOrigin(), grid.getZGridOrigin()};
    steps.size = {grid.getXBlockSize(), grid.getYBlockSize(), grid.getZBlockSize()};
    steps.start = {grid.getXMinGridExtent(), grid.getYMinGridExtent(), grid.getZMinGridExtent()};
    steps.end = {grid.getXMaxGridExtent(), grid.getYMaxGridExtent(), grid.getZMaxGridExtent()};
    steps.startIndex = {grid.getXMinGridIndex(), grid.getYMinGridIndex(), grid.getZMinGridIndex()};
    steps.endIndex = {grid.getXMaxGridIndex(), grid.getYMaxGridIndex(), grid.getZMaxGridIndex()};
    // For a downward Z axis the start and end positions change places, while the indices keep
    // their order. The test is made on steps, so its fields must be filled first. storeGridPage
    // does not use the positions, so the exchange never has to be undone.
    if (steps.downward(BlockGridSteps::Z))
        std::swap(steps.start[BlockGridSteps::Z], steps.end[BlockGridSteps::Z]);
    page.discretization = {grid.getXDiscretization(), grid.getYDiscretization(), grid.getZDiscretization()};
}

void storeGridPage(const DialogKrigeGrid& page, GeoBlocksGrid& grid)
{
    const BlockGridSteps& steps = page.grid;
    // Only sizes, origin and indices are written, and the extents shown on the page are left out.
    // The arguments go in groups of X, Y, Z: block size, origin, first index, last index.
    grid.setGridA(steps.size[0], steps.size[1], steps.size[2], steps.origin[0], steps.origin[1], steps.origin[2],
                  steps.startIndex[0], steps.startIndex[1], steps.startIndex[2], steps.endIndex[0],
                  steps.endIndex[1], steps.endIndex[2]);
    grid.setDiscretization(page.discretization[0], page.discretization[1], page.discretization[2]);
}

void loadSearchPage(DialogKrigeEllipsoid& page, const GeoEllipsoid& ellipsoid, const SearchValues& values)
{
    // The page draws on two sources: axes and angles come from the ellipsoid, sample counts and
    // octant limits from the search values.
    ellipsoid.getAxes(&page.majorAxis, &page.intermediateAxis, &page.minorAxis);
    page.azimuth = ellipsoid.getAzimuthDegrees();
    page.dip = ellipsoid.getDip();
    page.spin = ellipsoid.getSpin();
    page.maxSamplesPerBlock = values.maxSamples;
    page.minSamplesPerBlock = values.minSamples;
    page.limitPerDrillhole = values.limitPerHole;
    page.samplesPerDrillhole = values.samplesPerHole;
    page.searchType = values.searchType;
    page.minOctants = values.minOctants;
    page.maxPerOctant = values.maxPerOctant;
}

void storeSearchPage(const DialogKrigeEllipsoid& page, GeoEllipsoid& ellipsoid, SearchValues& values)
{
    ellipsoid.setOrientation(page.azimuth, page.dip, page.spin);
    ellipsoid.setEllipsoid(page.majorAxis, page.intermediateAxis, page.minorAxis);
    // values must already hold the estimator's settings when this is called, because the search
    // type may be left unchanged below. A page type of -1 with a stored type of 2 keeps the 2.
    values.maxSamples = page.maxSamplesPerBlock;
    values.minSamples = page.minSamplesPerBlock;
    values.limitPerHole = page.limitPerDrillhole;
    values.samplesPerHole = page.samplesPerDrillhole;
    // A type the page has no button for stays as stored.
    if (page.searchType >= 0)
        values.searchType = page.searchType;
    values.minOctants = page.minOctants;
    values.maxPerOctant = page.maxPerOctant;
}

GeoStream* cloneStream(const GeoStream& source)
{
    // Returns the plain pointer that clone gives. Nothing here keeps or releases it.
    return source.clone();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What the estimation sheets hand the "Block Grid" and "Search" pages and
// take back from them, the same for the kriging and the script sheets.
#pragma once

#include "flatfile/GeoStream.h"

#include <cstdint>
#include <memory>

class DialogKrigeEllipsoid;
class DialogKrigeGrid;
class GeoBlocksGrid;
class GeoEllipsoid;
class GeoEstimationAlgorithm;

// The seven search parameters of a sheet's working copy.
struct SearchValues {
    std::int32_t maxSamples = 1;
    std::int32_t minSamples = 1;
    bool limitPerHole = false;
    std::int32_t samplesPerHole = 1;
    std::int32_t searchType = 0;
    std::int32_t minOctants = 0;
    std::int32_t maxPerOctant = 0;
};

SearchValues searchValuesOf(const GeoEstimationAlgorithm& estimator);
void storeSearchParameters(GeoEstimationAlgorithm& estimator, const SearchValues& values);

// The page shows the copy's origin, sizes, discretisation, extents and
// 1-based indices; a downward Z starts at its higher end.
void loadGridPage(DialogKrigeGrid& page, const GeoBlocksGrid& grid);
void storeGridPage(const DialogKrigeGrid& page, GeoBlocksGrid& grid);
// Angles and axes as they are (no whole numbers), and the search values.
void loadSearchPage(DialogKrigeEllipsoid& page, const GeoEllipsoid& ellipsoid, const SearchValues& values);
// The ellipsoid gets the angles (rotation recomputed), then the axes.
void storeSearchPage(const DialogKrigeEllipsoid& page, GeoEllipsoid& ellipsoid, SearchValues& values);

// A copy of a framework object made by serialising it (GeoObject::clone).
GeoStream* cloneStream(const GeoStream& source);
template <typename T>
std::unique_ptr<T> cloneOf(const T& source)
{
    GeoStream* copy = cloneStream(source);
    if (auto* typed = dynamic_cast<T*>(copy))
        return std::unique_ptr<T>(typed);
    delete copy;
    return nullptr;
}

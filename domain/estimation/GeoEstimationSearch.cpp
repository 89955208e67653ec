// SPDX-License-Identifier: GPL-3.0-or-later
// The estimator's preparation of the composites (screening, bench and row
// windows, ellipsoid-frame coordinates) and the sample search.
#include "domain/estimation/GeoEstimationAlgorithm.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/estimation/SearchOctant.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace {

// A nearest search scans a row window of up to this many composites for
// each it keeps rather than walk the cells.
constexpr std::int64_t kScanPerSample = 16;

// The octant search never takes a composite at this distance or beyond.
constexpr double kNoDistance = 1e38;

// The order of a search's samples: distance, then the place in the list,
// which is the order a stable sort by distance gives hits found in list
// order. A total order, so that ranking only the nearest gives the same
// leading entries as ranking all.
struct Nearer {
    bool operator()(const SearchHit& a, const SearchHit& b) const
    {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    }
};
constexpr Nearer nearer{};

// Merges the sorted runs of width from one array into the other.
void mergeRuns(const SearchHit* from, SearchHit* to, std::size_t n, std::size_t width)
{
    // A last run with no partner merges with an empty range, which just copies it across. With 40
    // hits and width 16, left 32 gives middle and right both 40, so hits 32 to 39 move over
    // unchanged.
    for (std::size_t left = 0; left < n; left += 2 * width) {
        const std::size_t middle = std::min(left + width, n), right = std::min(left + 2 * width, n);
        std::merge(from + left, from + middle, from + middle, from + right, to + left, nearer);
    }
}

// Every hit ranked: a merge sort, quick on hits found nearly in order (a
// scan of a list sorted by y), through a buffer kept from search to search.
void sortByDistance(std::vector<SearchHit>& hits, std::vector<SearchHit>& buffer)
{
    constexpr std::size_t kRun = 16;
    const std::size_t n = hits.size();
    // Each block of up to 16 hits is put in order by insertion, which costs few swaps when the
    // hits are nearly ordered. These blocks are the runs that the merge passes start from.
    for (std::size_t first = 0; first < n; first += kRun) {
        const auto begin = hits.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = hits.begin() + static_cast<std::ptrdiff_t>(std::min(first + kRun, n));
        for (auto i = begin + (begin != end ? 1 : 0); i < end; ++i)
            for (auto j = i; j != begin && nearer(*j, *(j - 1)); --j)
                std::iter_swap(j, j - 1);
    }
    if (n <= kRun)
        return;
    // The buffer only grows, so later searches of the same size or smaller allocate nothing.
    if (buffer.size() < n)
        buffer.resize(n);
    SearchHit* from = hits.data();
    SearchHit* to = buffer.data();
    // After each pass the swap leaves from on the newest output. For 100 hits the widths are 16,
    // 32 and 64, an odd number of passes, so the result ends in the buffer and must be copied back
    // below.
    for (std::size_t width = kRun; width < n; width *= 2) {
        mergeRuns(from, to, n, width);
        std::swap(from, to);
    }
    if (from != hits.data())
        std::copy(from, from + n, hits.data());
}

// Every hit ranked by distance alone, equal distances in the order found.
void stableSortByDistance(std::vector<SearchHit>& hits)
{
    std::stable_sort(hits.begin(), hits.end(),
                     [](const SearchHit& a, const SearchHit& b) { return a.distance < b.distance; });
}

// Ranks the first count hits in order; the rest stay behind them unranked.
void sortNearest(std::vector<SearchHit>& hits, std::size_t count, std::vector<SearchHit>& buffer)
{
    // A partial sort is not stable, so the index tie-break in nearer is what makes its leading
    // entries agree with those of the full sort.
    if (count >= hits.size())
        sortByDistance(hits, buffer);
    else
        std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(count), hits.end(), nearer);
}


// Whether the 1-based column lies in one of the row's runs (first/last pairs).
bool inRuns(const std::vector<std::int32_t>& runs, std::int32_t column)
{
    // Both ends of a run are inclusive. An empty list holds no column, and an unpaired last value
    // is ignored.
    for (std::size_t p = 0; p + 1 < runs.size(); p += 2)
        if (column >= runs[p] && column <= runs[p + 1])
            return true;
    return false;
}

} // namespace

// ---- screening ------------------------------------------------------------------------

void GeoEstimationAlgorithm::screenComposites()
{
    // The order matters: this step builds the unboxed list that the envelope step then filters
    // along with the boxed one.
    screenCompositesByModelAndCutoff();
    screenCompositesByEnvelope();
    // CalcCompositeRangeForAllBenches tests this flag so that screening runs once. A second pass
    // would take the logarithm, or apply the cutoff, to values already transformed.
    compositesScreened = true;
}

void GeoEstimationAlgorithm::screenCompositesByModelAndCutoff()
{
    // The box the search can reach from the centres of the grid's blocks.
    double hx = 0, hy = 0, hz = 0;
    theEllipsoid.getRotBox(&hx, &hy, &hz);
    const double xLow = theGrid.getXMinGridExtent() - hx, xHigh = theGrid.getXMaxGridExtent() + hx;
    const double yLow = theGrid.getYMinGridExtent() - hy, yHigh = theGrid.getYMaxGridExtent() + hy;
    const double zLow = theGrid.getZMinGridExtent() - hz, zHigh = theGrid.getZMaxGridExtent() + hz;
    // Equal bounds mean no value window at all, not a window of one value. When there is one, both
    // ends are inclusive and it is tested on the value before any transform.
    const bool window = assayMinValue != assayMaxValue;

    std::vector<EstimationComposite> kept;
    kept.reserve(composites.size());
    std::vector<EstimationComposite> unboxed;
    for (EstimationComposite& composite : composites) {
        if (window && !(composite.value >= assayMinValue && composite.value <= assayMaxValue))
            continue;
        // The floor drops zero and negative values, which have no finite logarithm, as well as
        // very small positive ones.
        if (bEstimateLogNormal && composite.value < 1e-6)
            continue;
        // A value equal to the cutoff counts as reaching it: with cutOff 2.0, a value of 2.0
        // becomes 1 and 1.9 becomes 0.
        if (bEstimateByIndicator)
            composite.value = cutOff <= composite.value ? 1.0 : 0.0;
        if (bEstimateLogNormal)
            composite.value = std::log(composite.value);
        // The enlarged search is not held to the box.
        unboxed.push_back(composite);
        // The copy for the unboxed list is taken before this test because the composite is moved
        // from here.
        if (composite.x >= xLow && composite.x <= xHigh && composite.y >= yLow && composite.y <= yHigh
            && composite.z >= zLow && composite.z <= zHigh)
            kept.push_back(std::move(composite));
    }
    composites = std::move(kept);
    // The list is published as const and replaced as a whole when it changes, so whoever still
    // holds the earlier pointer sees the earlier content.
    m_unboxedComposites = std::make_shared<const std::vector<EstimationComposite>>(std::move(unboxed));
    // While this is set, runIndex returns null and the searches scan the lists instead.
    // CalcCompositeRangeForBenches clears it once list and places match again.
    m_indexStale = true;
}

void GeoEstimationAlgorithm::screenCompositesByEnvelope()
{
    bool named = false;
    GeoEnvelope* envelope = resolveEnvelope(m_screeningEnvelope, &named);
    if (!named)
        return;
    // An envelope that is named but not found holds nothing.
    GeoL3d runs(theGrid);
    if (envelope && !envelope->getL3d(&runs))
        runs.clear();
    auto outside = [&](const EstimationComposite& composite) {
        std::int32_t i = 0, j = 0, k = 0;
        theGrid.getBlockIndex(composite.x, composite.y, composite.z, &i, &j, &k);
        // The indices go to the runs just as getBlockIndex gives them, with no shift, unlike the
        // bench number in CalcCompositeRangeForBenches, which counts from 0 and is raised by one.
        return !inRuns(runs.getX(j, k), i);
    };
    std::erase_if(composites, outside);
    m_indexStale = true;
    // The shared list is const, so a copy is filtered and then published in its place.
    std::vector<EstimationComposite> unboxed = unboxedList();
    std::erase_if(unboxed, outside);
    m_unboxedComposites = std::make_shared<const std::vector<EstimationComposite>>(std::move(unboxed));
}

// ---- windows ----------------------------------------------------------------------------

bool GeoEstimationAlgorithm::rotationNeeded() const
{
    // The comparison is exact: only azimuth 90 with zero dip and spin leaves the coordinates as
    // they are. The smallest departure sends every point through rotXYZ.
    return !(theEllipsoid.getAzimuth() == 90 && theEllipsoid.getDip() == 0.0 && theEllipsoid.getSpin() == 0.0);
}

// Converts the point in place. Composites and search centres must both pass through here, since
// the searches subtract one from the other; converting only one side would mix two frames.
void GeoEstimationAlgorithm::toEllipsoidFrame(double* x, double* y, double* z) const
{
    if (rotationNeeded())
        theEllipsoid.rotXYZ(x, y, z);
}

namespace {

// The window of a bench in a list sorted by z: from the first composite at
// or above the bench centre less the half height, to the first at or above
// the centre plus it (or the last composite). Empty for an empty list.
void benchWindow(const std::vector<EstimationComposite>& list, double centre, double half, std::int32_t* first,
                 std::int32_t* last)
{
    const auto n = static_cast<std::int32_t>(list.size());
    if (n == 0) {
        *first = 0;
        *last = -1;
        return;
    }
    const double low = centre - half, high = centre + half;
    // Stopping at n - 1 means a list with composites never gives an empty window: if all lie below
    // the bench, the window is the last composite alone, and the ellipsoid test decides on it.
    std::int32_t f = 0;
    while (f < n - 1 && list[f].z < low)
        ++f;
    // The end is the first composite past the range and is itself included. For z values 1, 2, 5,
    // 9 with centre 4 and half 2, the range is 2 to 6 and the window runs from index 1 to index 3,
    // the composite at 9.
    std::int32_t l = f;
    while (l < n - 1 && list[l].z < high)
        ++l;
    *first = f;
    *last = l;
}

void sortByZ(std::vector<EstimationComposite>& list)
{
    // A stable sort keeps composites of equal z in their incoming order, so list places, which
    // break ties in distance, are the same from run to run.
    std::stable_sort(list.begin(), list.end(),
                     [](const EstimationComposite& a, const EstimationComposite& b) { return a.z < b.z; });
}

} // namespace

void GeoEstimationAlgorithm::CalcCompositeRangeForAllBenches()
{
    if (!compositesScreened)
        screenComposites();
    // benchWindow needs this list in z order, and the binary searches of UserSearchEnlarged need
    // the same of the unboxed list.
    sortByZ(composites);
    std::vector<EstimationComposite> unboxed = unboxedList();
    sortByZ(unboxed);
    theEllipsoid.getRotBox(&boxHalfX, &boxHalfY, &boxHalfZ);

    benchLastIndex.clear();
    benchFirstIndex.clear();
    // Benches count from 0 here while the grid's index counts from 1, so a maximum index of 10
    // gives benches 0 to 9, each stored at its own position.
    const std::int32_t lastBench = theGrid.getZMaxGridIndex() - 1;
    for (std::int32_t k = 0; k <= lastBench; ++k) {
        std::int32_t first = 0, last = -1;
        // The centre is the bench number times the block height plus the origin: bench 3 with
        // blocks of 5 and origin 100 is centred at 115.
        benchWindow(composites, k * theGrid.getZBlockSize() + theGrid.getZGridOrigin(), boxHalfZ, &first, &last);
        benchLastIndex.push_back(last);
        benchFirstIndex.push_back(first);
    }

    // The rotated coordinates are kept beside the original ones, which the z and y windows and the
    // box test still need. Converting them once here spares a rotation per candidate in each
    // search.
    for (std::vector<EstimationComposite>* list : {&composites, &unboxed})
        for (EstimationComposite& composite : *list) {
            composite.rotX = composite.x;
            composite.rotY = composite.y;
            composite.rotZ = composite.z;
            toEllipsoidFrame(&composite.rotX, &composite.rotY, &composite.rotZ);
        }
    m_unboxedComposites = std::make_shared<const std::vector<EstimationComposite>>(std::move(unboxed));
    // This copy must be taken after sorting and rotating: the bench windows are index ranges into
    // its z order, and the bucket grid is built on it. The member composites is then free to be
    // refilled for each bench.
    allComposites = std::make_shared<const std::vector<EstimationComposite>>(composites);
    m_bench.reset();
    // The bucket grid of the run, shared as its list is.
    auto index = std::make_shared<SearchIndex>();
    // The scales are recorded so that runIndex can tell when the ellipsoid no longer matches the
    // one the cells were built for.
    m_runIndexScales[0] = theEllipsoid.getInterScale();
    m_runIndexScales[1] = theEllipsoid.getMinorScale();
    index->build(*allComposites, m_runIndexScales[0], m_runIndexScales[1]);
    m_runIndex = std::move(index);
    m_indexStale = true;
}

const std::vector<EstimationComposite>& GeoEstimationAlgorithm::allList() const
{
    static const std::vector<EstimationComposite> none;
    return allComposites ? *allComposites : none;
}

const std::vector<EstimationComposite>& GeoEstimationAlgorithm::unboxedList() const
{
    static const std::vector<EstimationComposite> none;
    return m_unboxedComposites ? *m_unboxedComposites : none;
}

void GeoEstimationAlgorithm::CalcCompositeRangeForBenches(std::int32_t bench)
{
    // The window is cut from the run's full list, not from composites, which holds only the
    // previous bench's window. That lets benches be prepared in any order and more than once.
    const std::vector<EstimationComposite>& all = allList();
    std::int32_t first = 0, last = -1;
    // The table and the fallback apply the same window rule, but both rely on
    // CalcCompositeRangeForAllBenches having run: it fills the table and sets boxHalfZ.
    if (bench >= 0 && static_cast<std::size_t>(bench) < benchFirstIndex.size()) {
        first = benchFirstIndex[static_cast<std::size_t>(bench)];
        last = benchLastIndex[static_cast<std::size_t>(bench)];
    } else {
        // A bench below index 0 has no entry of its own.
        benchWindow(all, bench * theGrid.getZBlockSize() + theGrid.getZGridOrigin(), boxHalfZ, &first,
                    &last);
    }
    first = std::max(first, 0);
    last = std::min(last, static_cast<std::int32_t>(all.size()) - 1);
    // The window in y order, and where each of its composites went: the
    // run's bucket grid names them by their place in the run's list.
    auto make = [&all, first, last](BenchList& bench) {
        const std::size_t count = first <= last ? static_cast<std::size_t>(last - first + 1) : 0;
        std::vector<std::int32_t> order(count);
        for (std::size_t n = 0; n < count; ++n)
            order[n] = static_cast<std::int32_t>(n);
        // CalcCompositeRangeForColumn walks the list by y and needs this order. Equal y values
        // keep their z order.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return all[static_cast<std::size_t>(first + a)].y < all[static_cast<std::size_t>(first + b)].y;
        });
        bench.list.clear();
        bench.list.reserve(count);
        for (const std::int32_t n : order)
            bench.list.push_back(all[static_cast<std::size_t>(first + n)]);
        bench.places.assign(count, 0);
        // places is the inverse of order. With first 10 and y values 7, 3, 5, order is 1, 2, 0 and
        // places is 2, 0, 1, so composite 10 of the run's list sits at place 2 of the bench's
        // list.
        for (std::size_t place = 0; place < count; ++place)
            bench.places[static_cast<std::size_t>(order[place])] = static_cast<std::int32_t>(place);
        bench.offset = first;
    };
    // With shared lists, m_bench holds the window and workingList reads it, so the object's own
    // list is emptied.
    if (m_benchLists) {
        // The copies of one run share each window's list.
        composites.clear();
        m_bench = m_benchLists->get(first, last, make);
    } else {
        BenchList own;
        // The vector is lent to make so that its storage is reused. Its old content can go,
        // because make reads from the run's full list.
        own.list = std::move(composites);
        make(own);
        composites = std::move(own.list);
        m_benchPlaces = std::move(own.places);
        m_benchOffset = own.offset;
        // workingList and benchPlace prefer m_bench whenever it is set, so it must be dropped for
        // the object's own list and places to count.
        m_bench.reset();
    }
    benchFirst = 0;
    benchLast = static_cast<std::int32_t>(workingList().size()) - 1;
    // Only from here on do the bench places belong to the working list, which the bucket grid
    // needs to translate its entries.
    m_indexStale = false;

    rowRuns.clear();
    // One entry is added per row, empty where there are no block runs, so entry 0 belongs to the
    // grid's lowest row index.
    for (std::int32_t row = theGrid.getYMinGridIndex(); row <= theGrid.getYMaxGridIndex(); ++row)
        rowRuns.push_back(blockRuns ? blockRuns->getX(row, bench + 1) : std::vector<std::int32_t>());
}

std::shared_ptr<const GeoEstimationAlgorithm::BenchList>
GeoEstimationAlgorithm::BenchLists::get(std::int32_t first, std::int32_t last,
                                        const std::function<void(BenchList&)>& make)
{
    // The lock is held while the list is built, so a second thread asking for the same window
    // waits and then shares the result instead of building its own.
    std::lock_guard lock(m_lock);
    // Weak pointers keep the map from holding lists alive: a list goes when its last user lets go,
    // and a later request finds the expired entry and builds it anew.
    std::weak_ptr<const BenchList>& kept = m_lists[{first, last}];
    if (std::shared_ptr<const BenchList> list = kept.lock())
        return list;
    auto list = std::make_shared<BenchList>();
    make(*list);
    kept = list;
    return list;
}

const std::vector<EstimationComposite>& GeoEstimationAlgorithm::workingList() const
{
    return m_bench ? m_bench->list : composites;
}

void GeoEstimationAlgorithm::CalcCompositeRangeForColumn(std::int32_t row)
{
    // This local name hides the member of the same name on purpose of the window below: the
    // indices must refer to the shared list when there is one.
    const std::vector<EstimationComposite>& composites = workingList();
    const auto count = static_cast<std::int32_t>(composites.size());
    benchLast = std::min(benchLast, count - 1);
    windowFirst = std::max(benchFirst, 0);
    if (count == 0 || benchLast < windowFirst) {
        // An end one below the start marks an empty window, which the searches recognise by first
        // being greater than last.
        windowLast = windowFirst - 1;
        return;
    }
    const double centre = row * theGrid.getYBlockSize() + theGrid.getYGridOrigin();
    const double low = centre - boxHalfY, high = centre + boxHalfY;
    // A composite on the lower edge may lie on the ellipsoid: it stays in.
    while (composites[windowFirst].y < low && windowFirst < benchLast)
        ++windowFirst;
    // The end takes in the first composite beyond the upper edge, or the last of the bench. For y
    // values 0, 4, 6, 10, 15 and a range of 4 to 6, the window is indices 1 to 3; the ellipsoid
    // test turns away the one at 10.
    windowLast = windowFirst;
    while (composites[windowLast].y <= high && windowLast < benchLast)
        ++windowLast;
}

// ---- search ------------------------------------------------------------------------------

const SearchIndex* GeoEstimationAlgorithm::runIndex() const
{
    // Every condition guards the match between cells, list and ellipsoid. A null result is no
    // failure: the callers then scan the window and reach the same hits.
    if (m_indexStale || !m_runIndex || !m_runIndex->builtFor(allList())
        || m_runIndexScales[0] != theEllipsoid.getInterScale() || m_runIndexScales[1] != theEllipsoid.getMinorScale())
        return nullptr;
    return m_runIndex.get();
}

std::int32_t GeoEstimationAlgorithm::benchPlace(std::int32_t all) const
{
    const std::vector<std::int32_t>& places = m_bench ? m_bench->places : m_benchPlaces;
    // The subtraction is done in 64 bits so it cannot overflow. Composites outside the bench's
    // window give -1, which callers reject because their first index is never below 0.
    const std::int64_t offset = std::int64_t{all} - (m_bench ? m_bench->offset : m_benchOffset);
    if (offset < 0 || offset >= static_cast<std::int64_t>(places.size()))
        return -1;
    return places[static_cast<std::size_t>(offset)];
}

// Calls hit with index, distance and frame offsets for each composite inside the ellipsoid. A scan
// reports them by rising index, but the bucket grid does not, so callers must rank with nearer,
// which breaks ties by index. The exhaustive mode never uses the grid, which is why a stable sort
// by distance alone is enough there.
template <typename Hit>
void GeoEstimationAlgorithm::forEachInside(const std::vector<EstimationComposite>& list, std::int32_t first,
                                           std::int32_t last, double x, double y, double z, const double* box,
                                           Hit&& hit)
{
    // The box test further down compares unrotated coordinates, so the centre is saved before it
    // is converted.
    const double cx = x, cy = y;
    toEllipsoidFrame(&x, &y, &z);
    first = std::max(first, 0);
    last = std::min(last, static_cast<std::int32_t>(list.size()) - 1);
    if (first > last)
        return;
    auto consider = [&](std::int32_t i, double rx, double ry, double rz) {
        const double dx = rx - x;
        const double dy = ry - y;
        const double dz = rz - z;
        double distance = 0;
        if (theEllipsoid.isInRoted(dx, dy, dz, &distance))
            hit(i, distance, dx, dy, dz);
    };
    const double reach = std::sqrt(theEllipsoid.getMajorSquared());
    // The grid's entries can be translated only into places of the working list, so a search of
    // the unboxed list, or one with a box, has to scan.
    const SearchIndex* index = !box && &list == &workingList() && !m_exhaustiveSearch ? runIndex() : nullptr;
    if (index && index->shareNear(x, y, z, reach) < 0.5) {
        // The row's window of the bench's list: only the cells within reach.
        index->forEachNear(x, y, z, reach, [&](const SearchIndex::Entry& entry) {
            const std::int32_t i = benchPlace(entry.index);
            // The grid covers the whole run, so entries of other benches (-1) and of other rows
            // are dropped here.
            if (i >= first && i <= last)
                consider(i, entry.x, entry.y, entry.z);
        });
        return;
    }
    for (std::int32_t i = first; i <= last; ++i) {
        const EstimationComposite& composite = list[static_cast<std::size_t>(i)];
        if (box && (std::abs(composite.x - cx) > box[0] || std::abs(composite.y - cy) > box[1]))
            continue;
        consider(i, composite.rotX, composite.rotY, composite.rotZ);
    }
}

// Keeps just the need nearest hits in a heap instead of collecting and sorting all of them. It
// applies neither octants nor the limit per drillhole, so nearestSearchServes decides when it may
// stand in for UserSearch. As no more than need hits come back, a need below nMinNbGlobalSamples
// always ends in 0.
std::int32_t GeoEstimationAlgorithm::NearestSearch(double x, double y, double z, std::int32_t need)
{
    // This comes before the centre is converted, because UserSearch converts it itself.
    if (!nearestSearchServes(need))
        return UserSearch(x, y, z);
    const std::vector<EstimationComposite>& composites = workingList();
    m_searchList = &composites;
    searchResult.clear();
    const std::int32_t first = std::max(windowFirst, 0);
    const std::int32_t last = std::min(windowLast, static_cast<std::int32_t>(composites.size()) - 1);
    if (first <= last) {
        toEllipsoidFrame(&x, &y, &z);
        const auto wanted = static_cast<std::size_t>(need);
        // Left squared, unlike the reach in forEachInside, because the walk's bound is compared
        // directly with it and with the hit distances.
        const double reach = theEllipsoid.getMajorSquared();
        // The farthest of the nearest kept so far on top.
        auto keep = [&](std::int32_t index, double rx, double ry, double rz) {
            double distance = 0;
            if (!theEllipsoid.isInRoted(rx - x, ry - y, rz - z, &distance))
                return;
            const SearchHit hit{index, distance};
            if (searchResult.size() < wanted) {
                searchResult.push_back(hit);
                std::push_heap(searchResult.begin(), searchResult.end(), nearer);
            } else if (nearer(hit, searchResult.front())) {
                // The farthest hit moves to the back, is overwritten, and the heap is restored.
                // With three wanted and distances 9, 4, 1 kept, a hit at 6 replaces the 9 and
                // becomes the new top. On equal distances the lower index wins, so the order of
                // visiting does not change the outcome.
                std::pop_heap(searchResult.begin(), searchResult.end(), nearer);
                searchResult.back() = hit;
                std::push_heap(searchResult.begin(), searchResult.end(), nearer);
            }
        };
        const SearchIndex* index = runIndex();
        // With a need of 8, windows of up to 128 composites are scanned.
        if (!index || static_cast<std::int64_t>(last) - first + 1 <= kScanPerSample * std::int64_t{need}) {
            // A row window this short is scanned faster than walked.
            for (std::int32_t i = first; i <= last; ++i) {
                const EstimationComposite& c = composites[static_cast<std::size_t>(i)];
                keep(i, c.rotX, c.rotY, c.rotZ);
            }
        } else {
            // The stop test below is strict: a bound equal to the farthest kept distance does not
            // end the walk, since a composite at that distance with a lower index would still
            // displace the one kept.
            index->walkRings(
                x, y, z,
                [&](const SearchIndex::Entry& entry) {
                    const std::int32_t i = benchPlace(entry.index);
                    if (i >= first && i <= last)
                        keep(i, entry.x, entry.y, entry.z);
                },
                [&](double bound) {
                    // Nothing beyond can be inside, or nearer than the farthest kept.
                    return bound > reach || (searchResult.size() >= wanted && bound > searchResult.front().distance);
                });
        }
        // Turns the heap into a list with the nearest first. It must use the same comparison the
        // heap was built with.
        std::sort_heap(searchResult.begin(), searchResult.end(), nearer);
    }
    const auto found = static_cast<std::int32_t>(searchResult.size());
    if (found >= nMinNbGlobalSamples)
        return found;
    // Too few samples count as none, and clearing the hits keeps GetSample from handing out the
    // rejected ones.
    searchResult.clear();
    return 0;
}

std::int32_t GeoEstimationAlgorithm::distanceSearchIn(const std::vector<EstimationComposite>& list,
                                                      std::int32_t first, std::int32_t last, double x, double y,
                                                      double z, const double* box)
{
    // Hits carry only places in a list, so the list searched is remembered for the drillhole limit
    // and getSearchComposite. The results lose their meaning once that list is refilled for
    // another bench.
    m_searchList = &list;
    searchResult.clear();
    forEachInside(list, first, last, x, y, z, box,
                  [this](std::int32_t i, double d, double, double, double) { searchResult.push_back({i, d}); });
    if (m_exhaustiveSearch)
        stableSortByDistance(searchResult);
    else
        sortByDistance(searchResult, m_sortBuffer);
    // Every composite inside is taken: the most samples do not cap it.
    return LimitNbSamplesPerDrillhole(static_cast<std::int32_t>(searchResult.size()));
}

std::int32_t GeoEstimationAlgorithm::octantSearchIn(const std::vector<EstimationComposite>& list,
                                                    std::int32_t first, std::int32_t last, double x, double y,
                                                    double z, const double* box)
{
    m_searchList = &list;
    searchResult.clear();
    for (std::vector<SearchHit>& queue : m_octants)
        queue.clear();
    std::int32_t found = 0;
    forEachInside(list, first, last, x, y, z, box, [&](std::int32_t i, double d, double dx, double dy, double dz) {
        ++found;
        m_octants[static_cast<std::size_t>(searchOctant(dx, dy, dz))].push_back({i, d});
    });
    const auto occupied = std::count_if(m_octants.begin(), m_octants.end(),
                                        [](const std::vector<SearchHit>& queue) { return !queue.empty(); });
    // The minimum is compared with the number of octants that hold a hit, not with the hits in
    // each: at 4, any number of hits spread over 3 octants gives no result.
    if (occupied < nMinNbPerOctantSamples)
        return 0;
    // An octant gives no more than its most or than the search takes: only
    // those are ranked.
    const std::int32_t take = std::min(found, nMaxNbGlobalSamples);
    // The floor of 0 keeps a negative setting from turning into a huge unsigned count. With 30
    // found, at most 24 in all and 4 per octant, take is 24 and each queue ranks its first 4.
    const auto perOctant = static_cast<std::size_t>(std::max(0, std::min(take, nMaxNbPerOctantSamples)));
    for (std::vector<SearchHit>& queue : m_octants) {
        if (m_exhaustiveSearch)
            stableSortByDistance(queue);
        else
            sortNearest(queue, perOctant, m_sortBuffer);
    }

    // The nearest first entry of the octants not yet full, lowest octant
    // first among equal distances, until enough are taken.
    std::array<std::size_t, 8> next{};
    std::array<std::int32_t, 8> taken{};
    std::int32_t total = 0;
    // Say take is 4 with at most 2 per octant, octant 0 holds distances 1, 2, 3 and octant 5 holds
    // 2.5 and 4. The picks are 1, 2, 2.5, 4: the hit at 3 is passed over because its octant is
    // full.
    while (total < take) {
        int best = -1;
        double bestDistance = kNoDistance;
        for (int q = 0; q < 8; ++q) {
            const std::vector<SearchHit>& queue = m_octants[static_cast<std::size_t>(q)];
            if (next[q] >= queue.size() || taken[q] >= nMaxNbPerOctantSamples)
                continue;
            const double d = queue[next[q]].distance;
            if (d < bestDistance) {
                best = q;
                bestDistance = d;
            }
        }
        // No octant can give more, so the total may stay below take.
        if (best < 0)
            break;
        searchResult.push_back(m_octants[static_cast<std::size_t>(best)][next[best]++]);
        ++taken[best];
        ++total;
    }
    // Taken nearest first already, the lower octant first among equal
    // distances.
    return LimitNbSamplesPerDrillhole(total);
}

std::int32_t GeoEstimationAlgorithm::searchIn(const std::vector<EstimationComposite>& list, std::int32_t first,
                                              std::int32_t last, double x, double y, double z, const double* box)
{
    const std::int32_t found = nSearchType != 0 ? octantSearchIn(list, first, last, x, y, z, box)
                                                : distanceSearchIn(list, first, last, x, y, z, box);
    // The minimum is checked after the drillhole limit, so samples dropped by that limit do not
    // count towards it.
    if (found >= nMinNbGlobalSamples)
        return found;
    searchResult.clear();
    return 0;
}

// Unlike UserSearch, this returns the count as found, even below nMinNbGlobalSamples.
std::int32_t GeoEstimationAlgorithm::DistanceSearch(double x, double y, double z)
{
    return distanceSearchIn(workingList(), windowFirst, windowLast, x, y, z, nullptr);
}

std::int32_t GeoEstimationAlgorithm::OctantSearch(double x, double y, double z)
{
    return octantSearchIn(workingList(), windowFirst, windowLast, x, y, z, nullptr);
}

// The window must be set beforehand, by CalcCompositeRangeForBenches and then
// CalcCompositeRangeForColumn for the block's row.
std::int32_t GeoEstimationAlgorithm::UserSearch(double x, double y, double z)
{
    return searchIn(workingList(), windowFirst, windowLast, x, y, z, nullptr);
}

std::int32_t GeoEstimationAlgorithm::UserSearchEnlarged(double x, double y, double z)
{
    // The candidates are the composites within the ellipsoid's box: its z
    // range from the z order, then x and y one by one.
    double box[3] = {0, 0, 0};
    // The box is asked of the ellipsoid as it is now, not taken from the stored half sizes, which
    // date from CalcCompositeRangeForAllBenches.
    theEllipsoid.getRotBox(&box[0], &box[1], &box[2]);
    const std::vector<EstimationComposite>& list = unboxedList();
    // Both ends are inclusive: for z 10 and a half height of 3, composites at exactly 7 and 13 are
    // candidates.
    const auto low = std::lower_bound(list.begin(), list.end(), z - box[2],
                                      [](const EstimationComposite& c, double v) { return c.z < v; });
    const auto high = std::upper_bound(list.begin(), list.end(), z + box[2],
                                       [](double v, const EstimationComposite& c) { return v < c.z; });
    // The upper iterator is one past the range, hence the minus one. An empty range gives a last
    // below first, and forEachInside returns at once.
    return searchIn(list, static_cast<std::int32_t>(low - list.begin()),
                    static_cast<std::int32_t>(high - list.begin()) - 1, x, y, z, box);
}

// Walks the ranked hits and keeps the nearest of each hole. With a limit of 2, hits from holes A,
// A, B, A become A, A, B and the result is 3. Dropped hits are not replaced by farther ones the
// octant search left out.
std::int32_t GeoEstimationAlgorithm::LimitNbSamplesPerDrillhole(std::int32_t count)
{
    if (!bLimitNbSamplesPerDrillhole || !m_searchList)
        return count;
    const std::vector<EstimationComposite>& list = *m_searchList;
    const std::size_t walked = std::min(static_cast<std::size_t>(std::max(count, 0)), searchResult.size());
    m_holeCounts.clear();
    std::size_t kept = 0;
    for (std::size_t n = 0; n < walked; ++n) {
        // The counts refer to the names inside the list rather than copying them, but the holes
        // are matched by text, so equal names in different composites count as one hole.
        const std::string& hole = list[static_cast<std::size_t>(searchResult[n].index)].holeName;
        auto seen = std::find_if(m_holeCounts.begin(), m_holeCounts.end(),
                                 [&hole](const auto& entry) { return *entry.first == hole; });
        if (seen == m_holeCounts.end()) {
            // The first sample of a hole always stays.
            m_holeCounts.emplace_back(&hole, 1);
        } else if (seen->second < nNbSamplesPerDrillhole) {
            ++seen->second;
        } else {
            continue;
        }
        // kept never runs ahead of n, so packing in place overwrites only entries already read.
        searchResult[kept++] = searchResult[n];
    }
    searchResult.resize(kept);
    return static_cast<std::int32_t>(kept);
}

// Either output may be null when it is not wanted. The index is a place in the list last searched,
// not in the run's full list.
bool GeoEstimationAlgorithm::GetSample(std::int32_t n, std::int32_t* index, double* distance) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= searchResult.size())
        return false;
    if (index)
        *index = searchResult[static_cast<std::size_t>(n)].index;
    if (distance)
        *distance = searchResult[static_cast<std::size_t>(n)].distance;
    return true;
}

const EstimationComposite* GeoEstimationAlgorithm::getSearchComposite(std::int32_t n) const
{
    if (n < 0 || static_cast<std::size_t>(n) >= searchResult.size())
        return nullptr;
    // The hits must be looked up in the list they came from, which after UserSearchEnlarged is the
    // unboxed list and not the bench's.
    const std::vector<EstimationComposite>& list = m_searchList ? *m_searchList : workingList();
    const std::int32_t index = searchResult[static_cast<std::size_t>(n)].index;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What the estimator and the classification prepare before they walk the
// blocks (composite order, ellipsoids, per-bench windows), and the search
// and weighting of one block over the process-wide objects as they stand.
#include "model/BlockEstimation.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"
#include "model/SampleWeighting.h"

#include "project/CProjectSettings.h"

#include <algorithm>
#include <cmath>

namespace {

// Composites in elevation order, once: later runs reuse the order until the
// composites change. One composite or none needs no order.
void sortByElevation()
{
    CompositeModel& model = theCompositeModel();
    // Whatever changes the composites must reset this flag, or later runs would search windows
    // built on a stale order.
    if (model.sortedByElevation)
        return;
    if (model.compositeCount >= 2 && model.composites.size() >= 2) {
        // When the sort reports failure the flag stays unset, so the next preparation tries again.
        if (!model.SortComposites(0, model.compositeCount - 1, 2, true))
            return;
        model.ProcessComposites();
    }
    model.sortedByElevation = 1;
}

// Refreshes the derived fields from the radii and angles. The rotation must come first, because
// the extents are computed from the matrix it leaves. With an unturned matrix, radii of 100, 50
// and 20 give those same half-extents.
void prepareEllipsoid(Ellipsoid& e)
{
    e.ComputeRotation();
    Ellipsoid::ComputeSearchExtents(e.majorAxis, e.medianAxis, e.minorAxis, e.rotation, e.halfExtentX,
                                    e.halfExtentY, e.halfExtentZ);
}

std::size_t benchCount(const BlockModel& m)
{
    // Both ends count, so indexes 3 to 7 make 5 benches, and a last index below the first makes 0.
    // The sum is done in 64 bits so that extreme indexes cannot overflow.
    return static_cast<std::size_t>(std::max<std::int64_t>(0, std::int64_t{m.maxIndexZ} - m.minIndexZ + 1));
}

} // namespace

// Finds by binary search the composites that may lie within h above or below the elevation zc, as
// an inclusive index range. The composites must already be in ascending z, or the search result
// means nothing. An empty list gives 0 to -1, which a loop from first to last skips.
void BenchWindow(const std::vector<Composite>& composites, double zc, double h, std::int32_t& first,
                 std::int32_t& last)
{
    if (composites.empty()) {
        first = 0;
        last = -1;
        return;
    }
    const auto lastIndex = static_cast<std::int32_t>(composites.size()) - 1;
    auto lowestAtLeast = [&](std::vector<Composite>::const_iterator from, double z) {
        const auto it = std::lower_bound(from, composites.end(), z,
                                         [](const Composite& c, double value) { return c.z < value; });
        // When no composite reaches z the last index is returned, so both bounds stay valid
        // indexes. A bench wholly above the composites therefore still gets a window holding the
        // last one.
        return it == composites.end() ? lastIndex : static_cast<std::int32_t>(it - composites.begin());
    };
    first = lowestAtLeast(composites.begin(), zc - h);
    // This bound is the first composite at or above the upper limit, so the window may include one
    // that lies outside. For z of 10, 20, 30 and 40 with zc 25 and h 10, the limits are 15 and 35
    // and the window is 1 to 3, which includes 40.
    last = lowestAtLeast(composites.begin() + first, zc + h);
}

void SetEstimationParameters()
{
    CEstimationSettings& s = theEstimationSettings();
    const BlockModel& m = theBlockModel();
    // A discretisation of 0 or less counts as 1, which also keeps the divisions below from
    // dividing by zero.
    const std::int32_t nx = std::max(1, m.discretisationX);
    const std::int32_t ny = std::max(1, m.discretisationY);
    const std::int32_t nz = std::max(1, m.discretisationZ);
    if (nx * ny * nz >= 2) {
        s.m_stepX = std::fabs(m.blockSizeX) / nx;
        s.m_stepY = std::fabs(m.blockSizeY) / ny;
        s.m_stepZ = std::fabs(m.blockSizeZ) / nz;
    }
    // The offset lies half a step before the block's edge, so that points numbered from 1 fall
    // symmetrically about the centre. A size of 10 in 4 parts has step 2.5 and offset -6.25;
    // points 1 to 4 lie at -3.75, -1.25, 1.25 and 3.75.
    s.m_offsetX = -0.5 * std::fabs(m.blockSizeX) - 0.5 * s.m_stepX;
    s.m_offsetY = -0.5 * std::fabs(m.blockSizeY) - 0.5 * s.m_stepY;
    s.m_offsetZ = -0.5 * std::fabs(m.blockSizeZ) - 0.5 * s.m_stepZ;
    const Ellipsoid& e = s.m_ellipsoids.at(static_cast<std::size_t>(s.m_ellipsoidIndex));
    // The factors stretch squared offsets along the shorter axes to the scale of the major one, so
    // a single limit serves every direction. With major 100 and median 50 the limit is 10000 and
    // k1 is 4; an offset of 50 along the median axis gives 2500 * 4, exactly the limit.
    s.m_maxDistance2 = e.majorAxis * e.majorAxis;
    s.m_k1 = s.m_maxDistance2 / (e.medianAxis * e.medianAxis);
    s.m_k2 = s.m_maxDistance2 / (e.minorAxis * e.minorAxis);
    s.m_assayCount = static_cast<std::int32_t>(s.m_assays.size());
}

// Prepares a run with the one chosen ellipsoid. The order matters: the windows need sorted
// composites and the ellipsoid's fresh Z half-extent. An ellipsoid index out of range throws after
// the sort but before the old windows are cleared.
int PrepareEstimation()
{
    sortByElevation();
    CEstimationSettings& s = theEstimationSettings();
    Ellipsoid& e = s.m_ellipsoids.at(static_cast<std::size_t>(s.m_ellipsoidIndex));
    prepareEllipsoid(e);
    s.m_ellipsoidRotated = e.IsRotated() ? 1 : 0;
    SetEstimationParameters();

    CompositeModel& model = theCompositeModel();
    const BlockModel& m = theBlockModel();
    model.windowFirst.clear();
    model.windowLast.clear();
    // One window is added per bench, so bench k is found at place k - minIndexZ. The bench centre
    // is k * size + origin: k 3, size 5 and origin 100 give 115.
    for (std::int64_t k = m.minIndexZ; k <= m.maxIndexZ; ++k) {
        std::int32_t first = 0, last = -1;
        BenchWindow(model.composites, static_cast<double>(k) * m.blockSizeZ + m.originZ, e.halfExtentZ, first, last);
        model.windowFirst.push_back(first);
        model.windowLast.push_back(last);
    }
    return 1;
}

// Unlike the estimation, this prepares every ellipsoid in the list, used by a rule or not, and
// gives each bench one window wide enough for all of them.
int PrepareClassificationSearch()
{
    sortByElevation();
    CompositeModel& model = theCompositeModel();
    const BlockModel& m = theBlockModel();
    const std::size_t benches = benchCount(m);
    const bool none = model.composites.empty();
    const auto lastIndex = static_cast<std::int32_t>(model.composites.size()) - 1;
    // An empty window for each bench until an ellipsoid widens it.
    model.windowFirst.assign(benches, none ? 0 : lastIndex);
    // The starting bounds are the far ends of the index range, so the min and max below take over
    // the first real window whatever it is. With no composites the windows stay at 0 to -1.
    model.windowLast.assign(benches, none ? -1 : 0);
    const bool twoD = theProjectSettings().m_nModelType == 1;
    for (Ellipsoid& e : theEstimationSettings().m_ellipsoids) {
        prepareEllipsoid(e);
        e.rotated = e.IsRotated() ? 1 : 0;
        // The skip comes after the ellipsoid is prepared, so its derived fields are refreshed even
        // when there is nothing to search.
        if (none)
            continue;
        // A two-dimensional model has no benches to tell apart: the first window takes in all
        // composites. at() throws if the block range has no bench.
        if (twoD) {
            model.windowLast.at(0) = lastIndex;
            model.windowFirst.at(0) = 0;
            continue;
        }
        for (std::size_t b = 0; b < benches; ++b) {
            const double zc = static_cast<double>(m.minIndexZ + static_cast<std::int64_t>(b)) * m.blockSizeZ + m.originZ;
            std::int32_t first = 0, last = -1;
            BenchWindow(model.composites, zc, e.halfExtentZ, first, last);
            // The windows are joined into one span, gaps included: 4 to 9 from one ellipsoid and 2
            // to 6 from another give 2 to 9.
            model.windowLast[b] = std::max(model.windowLast[b], last);
            model.windowFirst[b] = std::min(model.windowFirst[b], first);
        }
    }
    return 1;
}

// Searches with the global settings as they are at the call. The search object and its scratch
// space are built anew each time, so nothing carries over between blocks. The result is 1 whatever
// is found; the samples are handed back through lists.
int SearchSamples(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3])
{
    const SampleSearch search(theCompositeModel(), theEstimationSettings(), theProjectSettings());
    SampleSearch::Scratch scratch;
    search.Search(lists, first, last, centre, scratch);
    return 1;
}

// The same arrangement as SearchSamples, with the search done by octant.
int SearchSamplesByOctant(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3])
{
    const SampleSearch search(theCompositeModel(), theEstimationSettings(), theProjectSettings());
    SampleSearch::Scratch scratch;
    search.SearchByOctant(lists, first, last, centre, scratch);
    return 1;
}

// Weights the samples in lists for one block, with the run's ellipsoid and the current models. The
// estimates go to values, and the flags from the weighting are returned unchanged.
std::int32_t WeightSamples(SampleLists& lists, const double centre[3], std::int32_t n, std::vector<double>& values)
{
    const CEstimationSettings& s = theEstimationSettings();
    const SampleWeighting weighting(theCompositeModel(), s, theProjectSettings(), theBlockModel(),
                                    SearchEllipsoid::ForRun(s), n);
    std::string listing;
    const std::int32_t flags = weighting.Weight(lists, centre, values, nullptr, &listing);
    // The listing is gathered in a local string and handed on in one piece after the weighting, so
    // an exception during the weighting adds nothing to the debug listing.
    AppendDebugListing(listing);
    return flags;
}

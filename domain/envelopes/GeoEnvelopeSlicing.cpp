// SPDX-License-Identifier: GPL-3.0-or-later
// Section polygons, parallel slices and block-limit solids, all derived from
// the kind's crossing lists.
#include "domain/envelopes/GeoEnvelope.h"

#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/geometry/GeoPolygon.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// The start of the walk's "no neighbour taken yet" distance.
constexpr double kFarAway = 999999999.0;

// Equal ends mean the caller gave no range. The test is exact, and a reversed range counts as
// given, which lets sliceAll step downward.
bool emptyRange(double low, double high)
{
    return low == high;
}

} // namespace

// Cuts the envelope with one plane and returns its outlines, which the caller must delete. Axis 1
// cuts at a Z with rows along Y, axis 2 at a Y and axis 3 at an X, both with rows along Z; another
// axis gives no rows and so an empty list. The limits choose which rows are sampled, but the
// crossings in a row are not clipped to them.
std::vector<GeoPolygon*> GeoEnvelope::slice(double position, long axis, double step, long*, double xmin, double xmax,
                                            double ymin, double ymax, double zmin, double zmax)
{
    // One empty range is enough to hand all six limits to getBox.
    if (emptyRange(xmin, xmax) || emptyRange(ymin, ymax) || emptyRange(zmin, zmax))
        getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);

    std::vector<std::vector<double>> rows;
    double origin = 0.0;
    // Rows run from the low end of the row axis upward, step apart.
    auto collect = [&](double low, double high, auto&& crossings) {
        origin = low;
        if (!(step > 0.0))
            return;
        for (long r = 0;; ++r) {
            // Multiplying instead of adding step repeatedly keeps rounding from building up over
            // many rows. With low 0, high 10 and step 4 the rows lie at 0, 4 and 8.
            const double c = low + static_cast<double>(r) * step;
            if (c > high)
                break;
            rows.push_back(crossings(c));
        }
    };
    switch (axis) {
    case 1:
        collect(ymin, ymax, [&](double y) { return crossByYZ(y, position); });
        break;
    case 2:
        collect(zmin, zmax, [&](double z) { return crossByYZ(position, z); });
        break;
    case 3: {
        // Across X: the mirror image's crossings are the envelope's Y values.
        std::unique_ptr<GeoEnvelope> mirror(invertXY());
        if (mirror)
            collect(zmin, zmax, [&](double z) { return mirror->crossByYZ(position, z); });
        break;
    }
    default:
        break;
    }

    SegmentList segments = makeSliceDB(rows, origin, step);
    std::vector<GeoPolygon*> polygons;
    // Each call marks at least one unused segment as used, so the loop ends. An outline that
    // close() rejects is deleted here, because nothing else holds it.
    while (GeoPolygon* polygon = makeAslice(segments)) {
        if (polygon->close())
            polygons.push_back(polygon);
        else
            delete polygon;
    }
    return polygons;
}

// Makes one segment per entry and exit pair, then links each start to a segment in the row below
// and each end to one in the row above. makeAslice follows these links down the starts and up the
// ends.
GeoEnvelope::SegmentList GeoEnvelope::makeSliceDB(const std::vector<std::vector<double>>& rows, double origin,
                                                  double step)
{
    SegmentList segments;
    // Index of the first segment of every row, and one past the last.
    std::vector<std::size_t> rowBegin(rows.size() + 1, 0);
    SEGMENT* previous = nullptr;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Set before the skip below, so a row without usable crossings still gets an empty index
        // range. Rows with 2, 0 and 4 crossings give 0, 1, 1, and 3 past the end.
        rowBegin[r] = segments.size();
        const std::vector<double>& v = rows[r];
        if (v.empty() || v.size() % 2 != 0)
            continue;
        for (std::size_t p = 0; p + 1 < v.size(); p += 2) {
            auto s = std::make_unique<SEGMENT>();
            s->start = v[p];
            s->end = v[p + 1];
            s->position = origin + static_cast<double>(r) * step;
            s->row = static_cast<long>(r);
            // This chain runs on across row boundaries, so a neighbour in it may belong to another
            // row. The raw links stay valid when the vector grows or is moved, since each segment
            // has its own heap allocation.
            s->previous = previous;
            if (previous)
                previous->next = s.get();
            previous = s.get();
            segments.push_back(std::move(s));
        }
    }
    rowBegin[rows.size()] = segments.size();

    // A covering candidate is taken at once and only a later covering one
    // replaces it; otherwise the nearest candidate lying within the segment.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        SEGMENT* s = segments[i].get();
        const auto r = static_cast<std::size_t>(s->row);
        if (r > 0) {
            bool covered = false;
            double best = kFarAway;
            // The row below lies wholly before this segment: walk it backward.
            for (std::size_t c = rowBegin[r]; c-- > rowBegin[r - 1];) {
                SEGMENT* candidate = segments[c].get();
                if (candidate->start <= s->start && s->start <= candidate->end) {
                    s->belowStart = candidate;
                    covered = true;
                } else if (!covered && candidate->start >= s->start && candidate->start <= s->end
                           && std::fabs(candidate->start - s->start) < best) {
                    best = std::fabs(candidate->start - s->start);
                    s->belowStart = candidate;
                }
            }
        }
        if (r + 1 < rows.size()) {
            bool covered = false;
            double best = kFarAway;
            // The range end r + 2 stays within rowBegin because that array has one more entry than
            // there are rows.
            for (std::size_t c = rowBegin[r + 1]; c < rowBegin[r + 2]; ++c) {
                SEGMENT* candidate = segments[c].get();
                if (candidate->start <= s->end && s->end <= candidate->end) {
                    // The link upward is judged by ends, not starts. For a segment 4-10 under 6-7
                    // and 9-12, the end at 7 is taken first, then 9-12 replaces it because it
                    // covers 10.
                    s->aboveEnd = candidate;
                    covered = true;
                } else if (!covered && candidate->end >= s->start && candidate->end <= s->end
                           && std::fabs(candidate->end - s->end) < best) {
                    best = std::fabs(candidate->end - s->end);
                    s->aboveEnd = candidate;
                }
            }
        }
    }
    return segments;
}

// Traces one outline and marks the ends it passes, so repeated calls on the same list yield the
// remaining outlines until nullptr. The caller owns the result. Two stacked rows, both 0-10, at
// heights 0 and 5 give (0,5), (0,0), (10,0), (10,5): down the starts, across the bottom, up the
// ends.
GeoPolygon* GeoEnvelope::makeAslice(SegmentList& segments)
{
    if (segments.empty())
        return nullptr;
    // A segment with just one end used already belongs to an outline and must not begin another.
    auto fresh = [](const SEGMENT* s) { return !s->startUsed && !s->endUsed; };
    SEGMENT* s = segments.back().get();
    if (!fresh(s)) {
        s = nullptr;
        for (auto& candidate : segments)
            if (fresh(candidate.get())) {
                s = candidate.get();
                break;
            }
        if (!s)
            return nullptr;
    }

    auto* polygon = new GeoPolygon();
    bool onStart = true;
    // Every step uses one segment end, so the walk ends within twice the
    // number of segments; the bound only guards against a broken link.
    for (std::size_t steps = 0; s && steps <= 2 * segments.size(); ++steps) {
        if (onStart) {
            polygon->addControlPoint(s->start, s->position, 0.0);
            s->startUsed = true;
            if (SEGMENT* below = s->belowStart) {
                SEGMENT* p = s->previous;
                // Two neighbours resting on the same segment below have a gap between them, so the
                // outline crosses to the previous segment's end and turns upward. Comparing
                // belowStart also rules out a previous segment from another row, whose link would
                // lead to a different row.
                if (p && p->belowStart == below && !p->endUsed) {
                    s = p;
                    // Arriving at an end already used, or at a start in the branches below, means
                    // the outline has come back to where it has been, so the walk stops.
                    onStart = false;
                } else if (below->startUsed) {
                    break;
                } else {
                    s = below;
                }
            } else if (s->endUsed) {
                break;
            } else {
                onStart = false;
            }
        } else {
            polygon->addControlPoint(s->end, s->position, 0.0);
            s->endUsed = true;
            if (SEGMENT* above = s->aboveEnd) {
                SEGMENT* n = s->next;
                // The mirror case of the one for starts: two neighbours under one segment above
                // enclose a gap, and the walk goes down its far side from the next segment's
                // start.
                if (n && n->aboveEnd == above && !n->startUsed) {
                    s = n;
                    onStart = true;
                } else if (above->endUsed) {
                    break;
                } else {
                    s = above;
                }
            } else if (s->startUsed) {
                break;
            } else {
                onStart = true;
            }
        }
    }
    return polygon;
}

// Cuts parallel slices and gathers their outlines in one new envelope owned by the caller. An axis
// outside 1 to 3 or a requested break gives nullptr, while a spacing that is not positive gives an
// empty envelope.
GeoDigEnvelope* GeoEnvelope::sliceAll(double spacing, long axis, double step, long* count, double xmin, double xmax,
                                      double ymin, double ymax, double zmin, double zmax)
{
    if (count)
        *count = 0;
    if (axis < 1 || axis > 3)
        return nullptr;
    if (emptyRange(xmin, xmax) || emptyRange(ymin, ymax) || emptyRange(zmin, zmax))
        getBox(&xmin, &xmax, &ymin, &ymax, &zmin, &zmax);

    auto result = std::make_unique<GeoDigEnvelope>();
    double minimum = axis == 1 ? zmin : axis == 2 ? ymin : xmin;
    double maximum = axis == 1 ? zmax : axis == 2 ? ymax : xmax;
    const double direction = maximum < minimum ? -1.0 : 1.0;
    if (!(spacing > 0.0))
        return result.release();

    for (long n = 0;; ++n) {
        const double c = minimum + static_cast<double>(n) * spacing * direction;
        // Multiplying both sides by direction lets one test serve both ways. From 10 down to 0
        // with spacing 4 the slices lie at 10, 6 and 2; the next, -2, compares as 2 > 0 and ends
        // the loop.
        if (c * direction > maximum * direction)
            break;
        setProgressPerMille(maximum == minimum ? 0 : static_cast<std::int32_t>((c - minimum) / (maximum - minimum) * 1000.0));
        std::vector<GeoPolygon*> polygons = slice(c, axis, step, count, xmin, xmax, ymin, ymax, zmin, zmax);
        for (std::size_t p = 0; p < polygons.size(); ++p) {
            std::unique_ptr<GeoPolygon> polygon(polygons[p]);
            if (breakRequested()) {
                // The outline at p is held by the unique_ptr, but the later ones are still raw
                // pointers and would leak.
                for (std::size_t q = p + 1; q < polygons.size(); ++q)
                    delete polygons[q];
                if (count)
                    *count = 0;
                return nullptr;
            }
            // The outline is destroyed at the end of this pass. Its points carry no slice
            // position, so c is handed over separately, and the two half spacings together span
            // the distance between slices.
            result->addPolygon(*polygon, c, spacing / 2.0, spacing / 2.0, axis);
        }
    }
    return result.release();
}

// Builds the surface of the solid whose rows are widened to whole blocks in Y and Z but keep their
// exact crossings in X. The caller owns the returned copy.
GeoFacesEnvelope* GeoEnvelope::getBlockLimitsEnvelope(GeoBlocksGrid grid, GeoL3d* runs)
{
    if (m_blockLimitSolid) {
        // The grid alone decides whether the kept solid is reused; on a hit, runs is not
        // consulted.
        if (m_blockLimitGrid.equals(grid))
            return new GeoFacesEnvelope(*m_blockLimitSolid);
        m_blockLimitSolid.reset();
    }

    setProgressText("getting blocks");
    std::unique_ptr<GeoL3d> own;
    if (!runs) {
        own = std::make_unique<GeoL3d>(grid);
        getL3d(own.get());
        runs = own.get();
    }

    const double hx = grid.getXBlockSize() / 2.0;
    const double hy = grid.getYBlockSize() / 2.0;
    const double hz = grid.getZBlockSize() / 2.0;
    const std::int32_t j1 = grid.getYMinGridIndex();
    const std::int32_t j2 = grid.getYMaxGridIndex();
    const std::int32_t k1 = grid.getZMinGridIndex();
    const std::int32_t k2 = grid.getZMaxGridIndex();

    setProgressText("facing blocks");
    auto result = std::make_unique<GeoFacesEnvelope>();
    std::vector<unsigned char> masks;
    std::vector<double> xs;
    // Only the rows that hold crossings give faces: a stored grid may have
    // as many rows as an index can count, of which a file holds a few.
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    runs->forEachRow([&](std::int32_t j, std::int32_t k, const GeoL3d::Row& r) {
        if (!r.exact.empty() && j >= j1 && j <= j2 && k >= k1 && k <= k2)
            rows.emplace_back(j, k);
    });
    // Sorting by j and then k makes the face order independent of the order in which rows are
    // visited, and lets the progress value, computed from j, only rise.
    std::sort(rows.begin(), rows.end());
    for (const auto& [j, k] : rows) {
        setProgressPerMille(j2 == j1 ? 0 : static_cast<std::int32_t>((std::int64_t{j} - j1) * 1000 / (std::int64_t{j2} - j1)));
        getAllFaces(j, k, runs, masks, xs);
        double x = 0, y = 0, z = 0;
        grid.getBlockCenter(1, j, k, &x, &y, &z);
        // Two successive entries of xs bound one box, and both carry the same mask, so masks[p]
        // speaks for the pair.
        for (std::size_t p = 0; p + 1 < xs.size(); p += 2) {
            if (breakRequested())
                return nullptr;
            insertBox(xs[p], y, z, xs[p + 1], y, z, hx, hy, hz, masks[p], result.get());
        }
    }

    // Stored only once every row is done; a break returns earlier, so a partial solid is never
    // kept.
    m_blockLimitGrid = grid;
    m_blockLimitSolid = std::make_unique<GeoFacesEnvelope>(*result);
    return result.release();
}

// Fills two parallel lists in which each pair of X values, with its mask, describes one strip of
// faces for insertBox. The neighbouring rows are looked up so that a wall shared by two filled
// rows is left out.
void GeoEnvelope::getAllFaces(long j, long k, GeoL3d* runs, std::vector<unsigned char>& masks, std::vector<double>& xs)
{
    masks.clear();
    xs.clear();
    const auto J = static_cast<std::int32_t>(j);
    const auto K = static_cast<std::int32_t>(k);
    const std::vector<double> c = runs->getExactX(J, K);
    if (c.empty())
        return;
    // A neighbour beyond the largest or smallest index holds nothing.
    auto uncovered = [&](std::int64_t nj, std::int64_t nk) {
        constexpr std::int64_t kLow = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t kHigh = std::numeric_limits<std::int32_t>::max();
        if (nj < kLow || nj > kHigh || nk < kLow || nk > kHigh)
            return c;
        // What remains is the part of this row that the neighbour leaves open. A row spanning 2 to
        // 8 beside one spanning 5 to 12 keeps 2 to 5.
        return setintersect(c, setnegate(runs->getExactX(static_cast<std::int32_t>(nj), static_cast<std::int32_t>(nk))));
    };
    for (std::size_t p = 0; p < c.size(); ++p) {
        // Even positions are entries and get the low X face, odd ones are exits and get the high X
        // face. The value is pushed twice, giving a box of no width: crossings 2 and 8 give xs 2,
        // 2, 8, 8 with masks 2, 2, 1, 1.
        const unsigned char side = p % 2 == 0 ? 2 : 1;
        xs.push_back(c[p]);
        xs.push_back(c[p]);
        masks.push_back(side);
        masks.push_back(side);
    }
    // The 64-bit sums keep a neighbour index from overflowing at the ends of the 32-bit range
    // before uncovered tests it.
    const std::pair<std::vector<double>, unsigned char> sides[] = {
        {uncovered(std::int64_t{J} + 1, K), 4}, {uncovered(std::int64_t{J} - 1, K), 8},
        {uncovered(J, std::int64_t{K} + 1), 16}, {uncovered(J, std::int64_t{K} - 1), 32}};
    for (const auto& [values, mask] : sides)
        for (double v : values) {
            xs.push_back(v);
            masks.push_back(mask);
        }
}

// Adds the faces of one box that the mask selects. The X half size is ignored because x1 and x2
// are already exact faces, whereas Y and Z are centres to be widened.
void GeoEnvelope::insertBox(double x1, double y1, double z1, double x2, double y2, double z2, double, double my,
                            double mz, unsigned char mask, GeoFacesEnvelope* target)
{
    const double ylo = y1 - my, yhi = y2 + my, zlo = z1 - mz, zhi = z2 + mz;
    // Corners 0 to 3 go round the low Z face and 4 to 7 repeat them at high Z; the table below
    // depends on this order.
    const long P[8] = {
        target->addPoint(x1, ylo, zlo), target->addPoint(x2, ylo, zlo), target->addPoint(x2, yhi, zlo),
        target->addPoint(x1, yhi, zlo), target->addPoint(x1, ylo, zhi), target->addPoint(x2, ylo, zhi),
        target->addPoint(x2, yhi, zhi), target->addPoint(x1, yhi, zhi),
    };
    // Row n serves mask bit n, in the order high X, low X, high Y, low Y, high Z, low Z, with two
    // triangles per row. The corners are ordered so that the right-hand normal points out of the
    // box; swapping two of them would turn that triangle inward.
    static const int sides[6][6] = {
        {1, 6, 5, 1, 2, 6}, {4, 3, 0, 4, 7, 3}, {3, 6, 2, 3, 7, 6},
        {4, 1, 5, 4, 0, 1}, {7, 5, 6, 7, 4, 5}, {0, 2, 1, 0, 3, 2},
    };
    for (int bit = 0; bit < 6; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        const int* t = sides[bit];
        target->addFace(P[t[0]], P[t[1]], P[t[2]], 1);
        target->addFace(P[t[3]], P[t[4]], P[t[5]], 1);
    }
}

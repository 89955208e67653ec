// SPDX-License-Identifier: GPL-3.0-or-later
// The bench estimation limits: every block of the grid given to at most one
// envelope, bench by bench, in the priority order.
#include "objects/EnvelopeSet.h"

#include "model/BlockModel.h"
#include "model/FrameworkProgress.h"

#include "project/CProjectSettings.h"

#include "domain/framework/GeoProgressBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The grid as the limits see it: sizes, the centre of block (0, 0, 0) and
// the index extents.
struct LimitGrid {
    // Block index i has its centre at i times the block size from the origin, so on coordinates
    // relative to the origin a division by the size gives the index directly.
    double sx = 1.0, sy = 1.0, sz = 1.0;
    double x0 = 0.0, y0 = 0.0, z0 = 0.0;
    std::int32_t ixMin = 0, iyMin = 0, izMin = 0, ixMax = 0, iyMax = 0, izMax = 0;

    static LimitGrid OfModel()
    {
        const BlockModel& m = theBlockModel();
        // The values are assigned by position and must keep the order of the members.
        return {m.blockSizeX, m.blockSizeY, m.blockSizeZ, m.originX,   m.originY,   m.originZ,
                m.minIndexX,  m.minIndexY,  m.minIndexZ,  m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    }
    // Both extents are inclusive: columns -2 to 3 make 6.
    std::int32_t Columns() const { return ixMax - ixMin + 1; }
    std::int32_t Rows() const { return iyMax - iyMin + 1; }
    std::int32_t Benches() const { return izMax - izMin + 1; }
};

using Rows = std::vector<std::vector<std::int32_t>>;

// Appends (first, last) to a row's ascending runs, joining it to the last
// run when it starts no later than one column after that run's end.
void appendRun(std::vector<std::int32_t>& row, std::int32_t first, std::int32_t last)
{
    // With the row at {3, 5}, adding (6, 8) gives {3, 8}, while (7, 9) gives {3, 5, 7, 9}. Runs
    // must come in ascending order, because joining only moves the end and would lose an earlier
    // start.
    if (!row.empty() && first <= row.back() + 1) {
        row.back() = std::max(row.back(), last);
        return;
    }
    row.push_back(first);
    row.push_back(last);
}

// The runs of one contour over one bench's rows, on a working copy
// translated to the grid origin.
void contourRuns(const LimitGrid& g, const Envelope::Contour& contour, Rows& rows)
{
    const auto n = static_cast<std::int32_t>(contour.size());
    if (n == 0)
        return;
    // Nudging moves vertices, so it works on this copy and the stored contour stays as digitized.
    // The first point is repeated at index n, which lets edge i run from point i - 1 to point i
    // without a wrap.
    std::vector<DPoint3D> p;
    p.reserve(contour.size() + 1);
    for (const DPoint3D& q : contour)
        p.push_back({q.x - g.x0, q.y - g.y0, q.z});
    p.push_back(p.front());

    double yMin = p.front().y, yMax = p.front().y;
    for (const DPoint3D& q : p) {
        yMin = std::min(yMin, q.y);
        yMax = std::max(yMax, q.y);
    }
    // With rows 10 apart, a contour from y 12 to 37 gives rows 1 to 3. Row 1 lies at 10, below the
    // contour, and simply finds no crossing.
    const double firstRow = std::trunc(yMin / g.sy + 0.5);
    const double lastRow = std::trunc(yMax / g.sy);
    // The test is made in double, before the casts, and its negated form also turns away values
    // that are not numbers.
    if (!(firstRow <= lastRow) || lastRow < g.iyMin || firstRow > g.iyMax)
        return;
    const auto j0 = static_cast<std::int32_t>(std::max<double>(firstRow, g.iyMin));
    const auto j1 = static_cast<std::int32_t>(std::min<double>(lastRow, g.iyMax));
    // A thousandth of a block takes a vertex off a row line while hardly changing the contour.
    // Moved vertices stay moved for the rows that follow.
    const double dx = 0.001 * g.sx, dy = 0.001 * g.sy;

    std::vector<double> crossings;
    for (std::int32_t j = j0; j <= j1; ++j) {
        // A vertex exactly on this line would belong to neither side and make the crossings
        // ambiguous, so it is nudged off before its edges are judged.
        const double yj = j * g.sy;
        // Each nudge moves the vertex by dy; the bound only guards against
        // coordinates too large for the step to show.
        for (int guard = 0; p[0].y == yj && guard < 8; ++guard) {
            EnvelopeSet::NudgeContourVertex(p, 0, n, 0, dx, dy);
            p[static_cast<std::size_t>(n)].y = p[0].y;
        }
        // The start vertex could not be moved off the line, so this contour gives the row nothing.
        if (p[0].y == yj)
            continue;
        crossings.clear();
        // d and e are the heights of an edge's two ends over the row line; a negative product
        // means that the edge crosses it. d changes only at a crossing, since from then on only
        // its sign matters.
        double d = p[0].y - yj;
        for (std::int32_t i = 1; i <= n; ++i) {
            double e = p[static_cast<std::size_t>(i)].y - yj;
            for (int guard = 0; e * d == 0.0 && guard < 8; ++guard) {
                EnvelopeSet::NudgeContourVertex(p, 0, n, i, dx, dy);
                e = p[static_cast<std::size_t>(i)].y - yj;
            }
            if (e * d >= 0.0)
                continue;
            const DPoint3D& a = p[static_cast<std::size_t>(i - 1)];
            const DPoint3D& b = p[static_cast<std::size_t>(i)];
            // Linear interpolation back from b. An edge from (0, -4) to (10, 6) over the line y =
            // 0 has e = 6 and crosses at 10 - 10 * 6 / 10 = 4.
            crossings.push_back(b.x - (b.x - a.x) * e / (b.y - a.y));
            d = e;
        }
        // A closed contour crosses a line an even number of times. With an odd count the inside
        // can't be paired, and the row is left out for this contour.
        if (crossings.size() % 2 != 0)
            continue;
        std::sort(crossings.begin(), crossings.end());
        std::vector<std::int32_t>& row = rows[static_cast<std::size_t>(j - g.iyMin)];
        // Sorted crossings alternate between entering and leaving the contour, so each pair
        // encloses one stretch of its inside.
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // The columns whose centres lie between the two crossings; a
            // crossing left of column 0's centre gives a negative column.
            const double first = std::ceil(crossings[k] / g.sx);
            const double last = std::floor(crossings[k + 1] / g.sx);
            // With columns 10 wide, crossings at 12 and 47 give columns 2 to 4. Crossings at 12
            // and 18 give first 2 and last 1: no centre lies between them, and the stretch yields
            // no run.
            if (first == last + 1.0 || first > g.ixMax || last < g.ixMin || first > last)
                continue;
            // Clamped to the grid while still double, so a far crossing cannot overflow the
            // integer.
            appendRun(row, static_cast<std::int32_t>(std::max<double>(first, g.ixMin)),
                      static_cast<std::int32_t>(std::min<double>(last, g.ixMax)));
        }
    }
}

// The bench a contour lies on (its first point, in single precision), or
// the lowest integer when it lies outside the model's Z range.
std::int32_t contourBench(const LimitGrid& g, const Envelope::Contour& contour, float zLo, float zHi, bool twoD)
{
    constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::min();
    if (contour.empty())
        return kNone;
    // Narrowed to float like zLo and zHi, so a contour exactly on the edge of the range is
    // compared at the same precision.
    const auto z = static_cast<float>(contour.front().z);
    if (!(z >= zLo && z <= zHi))
        return kNone;
    // A two-dimensional model has one bench for all contours within the range, whatever their
    // height.
    if (twoD)
        return 0;
    // Rounds to the nearest bench centre: with z0 100 and benches 10 high, z 123 gives 2 and z 126
    // gives 3.
    const double index = std::trunc((static_cast<double>(z) - g.z0) / g.sz + 0.5);
    // The lower bound stays one above the minimum, which is kept to mean no bench.
    if (!(index >= std::numeric_limits<std::int32_t>::min() + 1.0 && index <= std::numeric_limits<std::int32_t>::max()))
        return kNone;
    return static_cast<std::int32_t>(index);
}

// Claims every unclaimed cell of the runs of one bench's rows for e. Runs
// outside the grid claim what lies inside it.
void claim(const LimitGrid& g, const Rows& rows, std::vector<std::int32_t>& grid, std::int32_t e)
{
    const std::size_t columns = static_cast<std::size_t>(g.Columns());
    const std::size_t n = std::min(rows.size(), static_cast<std::size_t>(g.Rows()));
    for (std::size_t r = 0; r < n; ++r) {
        const std::vector<std::int32_t>& row = rows[r];
        // The grid holds one bench row by row, and both it and the run lists count rows from the
        // model's lowest.
        std::int32_t* cells = grid.data() + r * columns;
        for (std::size_t k = 0; k + 1 < row.size(); k += 2) {
            // Runs carry model columns while cells start at ixMin. With columns 5 to 20, a run
            // from 2 to 8 claims columns 5 to 8, which are cells 0 to 3.
            const std::int32_t first = std::max(row[k], g.ixMin);
            const std::int32_t last = std::min(row[k + 1], g.ixMax);
            for (std::int32_t c = first; c <= last; ++c) {
                std::int32_t& cell = cells[c - g.ixMin];
                // Only a free cell is taken. This is what makes the first envelope in the priority
                // order win, so callers must claim in that order.
                if (cell < 0)
                    cell = e;
            }
        }
    }
}

} // namespace

void EnvelopeSet::ComputeContourRuns(const Envelope::Contour& contour, std::vector<std::vector<std::int32_t>>& rows) const
{
    const LimitGrid g = LimitGrid::OfModel();
    // Rows are only added, never cleared: the contour's runs go behind what the lists already
    // hold.
    if (rows.size() < static_cast<std::size_t>(g.Rows()))
        rows.resize(static_cast<std::size_t>(g.Rows()));
    contourRuns(g, contour, rows);
}

std::int32_t EnvelopeSet::NudgeContourVertex(std::vector<DPoint3D>& points, std::int32_t start, std::int32_t end,
                                             std::int32_t a, double dx, double dy)
{
    DPoint3D& v = points.at(static_cast<std::size_t>(a));
    // Each trial starts from this old position, so the offsets do not add up from one trial to the
    // next.
    const DPoint3D from = v;
    auto trial = [&](double x, double y) {
        v.x = x;
        v.y = y;
        // The polygon stays closed when its first or closing point moves.
        if (a == start)
            points.at(static_cast<std::size_t>(end)) = v;
        else if (a == end)
            points.at(static_cast<std::size_t>(start)) = v;
        // The closing point is passed along too. It equals the first point, so the extra edge has
        // no height and does not alter the count.
        return PointInContourXY(points.data() + start, end - start + 1, from) == 1;
    };
    // A purely vertical move comes first because it changes the outline least; sideways steps
    // follow only when the old position falls outside both ways.
    if (trial(from.x, from.y + dy) || trial(from.x, from.y - dy))
        return 1;
    for (int i = 1; i <= 10; ++i)
        if (trial(from.x + i * dx, from.y + dy) || trial(from.x - i * dx, from.y + dy)
            || trial(from.x + i * dx, from.y - dy) || trial(from.x - i * dx, from.y - dy))
            return 1;
    // The last trial stays in place, still dy off the row line, which is why contourRuns can go on
    // without looking at the result.
    return 0;
}

std::int32_t PointInContourXY(const DPoint3D* p, std::int32_t n, const DPoint3D& q)
{
    if (n <= 0)
        return 0;
    int count = 0;
    // Counts the edges met by a ray from q towards greater x. The first edge joins the last point
    // to the first, so the polygon need not repeat its first point.
    for (std::int32_t k = 0; k < n; ++k) {
        const DPoint3D& a = p[k == 0 ? n - 1 : k - 1];
        const DPoint3D& b = p[k];
        // An edge counts only when its ends lie on different sides. A vertex level with q is
        // thereby not counted twice, level edges drop out, and the division below never has a zero
        // divisor.
        if ((a.y >= q.y) == (b.y >= q.y))
            continue;
        // With both ends to the right the edge is met without computing where, and with both to
        // the left it is missed. Otherwise the meeting point decides: for (0, 0) to (10, 10) and q
        // (3, 4) it is x = 4, which counts.
        const bool ar = a.x >= q.x, br = b.x >= q.x;
        if (ar && br)
            ++count;
        else if (ar != br && a.x - (b.x - a.x) * (a.y - q.y) / (b.y - a.y) >= q.x)
            ++count;
    }
    return count % 2;
}

std::int32_t EnvelopeSet::ComputeBenchEstimationLimits()
{
    if (limitsValid == 1)
        return 1;
    ++limitComputations;

    GeoProgressBlock progress;
    progress.setProgressTitle("Calculating Bench Estimation Limits");
    std::unique_ptr<FrameworkProgress> window = FrameworkProgress::Make();
    window->Open(progress);

    const LimitGrid g = LimitGrid::OfModel();
    // Extents that run backwards count as an empty grid.
    const std::int32_t benches = std::max(0, g.Benches());
    const auto rowCount = static_cast<std::size_t>(std::max(0, g.Rows()));
    const auto columns = static_cast<std::size_t>(std::max(0, g.Columns()));

    // The model's Z range in single precision, whichever way Z runs.
    const auto sz = static_cast<float>(g.sz);
    const auto z0 = static_cast<float>(g.z0);
    const float half = std::fabs(sz / 2.0f);
    float zLo = 0.0f, zHi = 0.0f;
    if (sz > 0.0f) {
        zLo = static_cast<float>(g.izMin) * sz + z0 - half;
        zHi = static_cast<float>(g.izMax) * sz + z0 + half;
    } else {
        zLo = static_cast<float>(g.izMin) * sz + z0 + half;
        zHi = static_cast<float>(g.izMax) * sz + z0 - half;
    }
    // With z0 100 and benches 0 to 4, a size of 10 gives 95 to 145. A size of -10 gives 105 and
    // 55, which are swapped here.
    if (zLo > zHi)
        std::swap(zLo, zHi);
    const bool twoD = theProjectSettings().m_nModelType == 1;

    // Gives every result its full bench and row shape with empty lists: old runs are gone, and the
    // indexing below needs no further checks.
    const BlockRuns emptyRuns(static_cast<std::size_t>(benches), Rows(rowCount));
    for (Envelope& e : envelopes)
        e.benchRuns = emptyRuns;
    outsideRuns = emptyRuns;
    claimRuns.assign(static_cast<std::size_t>(benches), std::vector<std::vector<ClaimRun>>(rowCount));

    // The bench of every contour, once.
    std::vector<std::int32_t> order;
    CompletedPriority(order);
    // Kept parallel to each envelope's contours, so the bench loop can pick a contour by the same
    // index.
    std::vector<std::vector<std::int32_t>> contourBenches(envelopes.size());
    for (std::size_t e = 0; e < envelopes.size(); ++e)
        for (const Envelope::Contour& c : envelopes[e].contours)
            contourBenches[e].push_back(contourBench(g, c, zLo, zHi, twoD));

    // One bench of cells, reused for all benches; a cell holds the envelope that owns it, or -1
    // while it is free.
    std::vector<std::int32_t> grid(rowCount * columns);
    Rows rows(rowCount);
    char text[64];
    for (std::int32_t b = 0; b < benches; ++b) {
        std::snprintf(text, sizeof text, "Processing Bench %d of %d", b + 1, benches);
        progress.setProgressText(text);
        // Progress runs to 1000. The product is formed in 64 bits so that a large bench number
        // cannot overflow it.
        progress.setProgressValue(static_cast<std::int32_t>(1000LL * b / benches));
        std::fill(grid.begin(), grid.end(), -1);

        for (const std::int32_t e : order) {
            if (e < 0 || static_cast<std::size_t>(e) >= envelopes.size())
                continue;
            const Envelope& env = envelopes[static_cast<std::size_t>(e)];
            const std::vector<std::int32_t>& onBench = contourBenches[static_cast<std::size_t>(e)];
            for (std::size_t c = 0; c < onBench.size(); ++c) {
                if (onBench[c] != g.izMin + b)
                    continue;
                // Each contour starts from empty rows, because its runs may begin left of those of
                // the contour before it and joining them would then lose columns. Overlapping
                // contours of one envelope unite in the grid.
                for (auto& row : rows)
                    row.clear();
                contourRuns(g, env.contours[c], rows);
                claim(g, rows, grid, e);
            }
            // Block runs are counted from the lowest bench and may cover fewer benches than the
            // model. They add to what the envelope's contours claimed.
            if (static_cast<std::size_t>(b) < env.blockRuns.size())
                claim(g, env.blockRuns[static_cast<std::size_t>(b)], grid, e);
        }

        // One scan of each row hands every run to its envelope.
        for (std::size_t r = 0; r < rowCount; ++r) {
            const std::int32_t* cells = grid.data() + r * columns;
            std::vector<ClaimRun>& table = claimRuns[static_cast<std::size_t>(b)][r];
            std::size_t c = 0;
            // Cells -1, 0, 0, 1 with ixMin 5 give the outside run 5 to 5, envelope 0 the run 6 to
            // 7 and envelope 1 the run 8 to 8. Every column lands in exactly one run.
            while (c < columns) {
                const std::int32_t owner = cells[c];
                std::size_t end = c + 1;
                while (end < columns && cells[end] == owner)
                    ++end;
                const auto first = static_cast<std::int32_t>(g.ixMin + static_cast<std::int64_t>(c));
                const auto last = static_cast<std::int32_t>(g.ixMin + static_cast<std::int64_t>(end) - 1);
                BlockRuns& runs = owner < 0 ? outsideRuns : envelopes[static_cast<std::size_t>(owner)].benchRuns;
                std::vector<std::int32_t>& list = runs[static_cast<std::size_t>(b)][r];
                list.push_back(first);
                list.push_back(last);
                // Free stretches are left out of the table; EnvelopeAt takes a gap as no envelope.
                if (owner >= 0)
                    table.push_back({first, last, owner});
                c = end;
            }
        }
    }
    progress.setProgressValue(1000);
    window->Close();
    // Set only after all benches are complete, so a computation broken off by an exception is not
    // taken for a valid one.
    limitsValid = 1;
    return 1;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SampleSearch.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"

#include "project/CProjectSettings.h"

#include "domain/estimation/SearchOctant.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace {

// Finds, for one block centre at a time, the composites inside a search ellipsoid that each assay
// may use, ranked by squared distance. SearchComposites first flattens the model into parallel
// arrays with filter flags; the SampleSearch constructor then adds the per-assay acceptance table
// and, where the geometry allows, a spatial index. A search is either a plain scan of an elevation
// window (Search, SearchByOctant) or SearchBlock, which uses the index and is built to give the
// scan's lists. Both share the caller's Scratch buffers and, for octants, SelectByOctant. Two
// small helpers map coordinates to block indices and a row to its composite window.
constexpr float kInvalidValue = -999.0f;

// The missing value of variable v, the invalid value for one without.
float missingOf(const CompositeModel& model, std::int32_t v)
{
    // The double is narrowed to float so that it compares equal to composite values, which are
    // floats; compared as a double, a missing value such as -99.9 would not match its own float
    // form.
    return v >= 0 && static_cast<std::size_t>(v) < model.missingValues.size()
               ? static_cast<float>(model.missingValues[static_cast<std::size_t>(v)])
               : kInvalidValue;
}

// Per-octant buffers are flat, with slot = assay * 8 + octant: assay 2, octant 3 is slot 19, and
// 19 / 8 gives the assay back.
constexpr int kOctants = 8;

// One switch for the whole process, atomic because searches on several threads may read it while
// another sets it.
std::atomic<bool> g_indexed{true};

// Whether a tag is among the first count entries of a filter list; a count
// of 0 lets every tag pass. A count past the list is out of range.
bool tagPasses(std::int32_t tag, const std::vector<std::int32_t>& list, std::int32_t count)
{
    // A negative count also means no filter. With the list {5, 7, 9} and a count of 2, tags 5 and
    // 7 pass and 9 does not.
    if (count <= 0)
        return true;
    // Checked before the find, since begin() + count past the end of the list would be undefined
    // behaviour.
    if (static_cast<std::size_t>(count) > list.size())
        throw std::out_of_range("A composite filter counts more tags than its list holds");
    return std::find(list.begin(), list.begin() + count, tag) != list.begin() + count;
}

// The first position whose distance is at least d: a new sample goes ahead
// of the earlier ones at its distance.
std::size_t placeOf(const std::vector<double>& distances, double d)
{
    // For distances {1, 4, 4, 9} and d = 4 this gives 1, in front of both fours. The list must
    // already be ascending, which inserting at this place preserves.
    return static_cast<std::size_t>(std::lower_bound(distances.begin(), distances.end(), d) - distances.begin());
}

} // namespace

// Sets one index list, one distance list and one count per assay, and leaves them all empty. Entry
// k of an assay's index list belongs to entry k of its distance list.
void SampleLists::Resize(std::size_t assays)
{
    indices.resize(assays);
    distances.resize(assays);
    counts.resize(assays);
    Clear();
}

// Empties the lists but keeps one per assay, and the inner vectors keep their capacity, so
// searching block after block seldom allocates.
void SampleLists::Clear()
{
    for (auto& list : indices)
        list.clear();
    for (auto& list : distances)
        list.clear();
    std::fill(counts.begin(), counts.end(), 0);
}

// Scales the two shorter axes to the major one, all squared. Axes of 100, 50 and 20 give
// maxDistance2 = 10000, k1 = 4 and k2 = 25, so that 4 * 50 * 50 and 25 * 20 * 20 both come to
// 10000, the ellipsoid's surface. The median and minor axes must not be zero.
SearchEllipsoid::SearchEllipsoid(const ::Ellipsoid& e, bool isRotated)
    : rotated(isRotated), maxDistance2(e.majorAxis * e.majorAxis),
      k1(e.majorAxis * e.majorAxis / (e.medianAxis * e.medianAxis)),
      k2(e.majorAxis * e.majorAxis / (e.minorAxis * e.minorAxis)), halfX(e.halfExtentX), halfY(e.halfExtentY),
      halfZ(e.halfExtentZ)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation[r][c] = e.rotation[r][c];
}

// Takes the rotation and half extents from the chosen ellipsoid, but the limit and both axis
// factors from the settings, which replace the values the constructor derived. A negative
// ellipsoid index becomes a huge size_t in the cast, so at() throws for it as for one past the
// end.
SearchEllipsoid SearchEllipsoid::ForRun(const CEstimationSettings& settings)
{
    const ::Ellipsoid& e = settings.m_ellipsoids.at(static_cast<std::size_t>(settings.m_ellipsoidIndex));
    SearchEllipsoid run(e, settings.m_ellipsoidRotated != 0);
    run.maxDistance2 = settings.m_maxDistance2;
    run.k1 = settings.m_k1;
    run.k2 = settings.m_k2;
    return run;
}

// Copies coordinates into arrays in the model's composite order, so position i means the same
// composite here, in the model, in the screen and in the acceptance table. Composites that fail a
// filter stay in place with passes[i] = 0; removing them would shift every later index.
SearchComposites::SearchComposites(const CompositeModel& model, const CompositeFilter& filter,
                                   const std::array<std::int32_t, 3>& counts, bool betweenSurfacesOnly,
                                   const std::vector<std::uint8_t>* screen)
{
    const std::size_t n = model.composites.size();
    if (screen && screen->size() != n)
        throw std::out_of_range("The composite screen does not match the composites");
    x.resize(n);
    y.resize(n);
    z.resize(n);
    nameId.resize(n);
    passes.resize(n);
    std::unordered_map<std::string, std::int32_t> names;
    for (std::size_t i = 0; i < n; ++i) {
        const Composite& c = model.composites[i];
        x[i] = c.x;
        y[i] = c.y;
        z[i] = c.z;
        // The argument names.size() is read before the insertion, and emplace leaves an existing
        // name alone, so ids run from 0 without gaps: names A, B, A get 0, 1, 0. SearchBlock
        // relies on this when it sizes an array by the name count.
        nameId[i] = names.emplace(c.name, static_cast<std::int32_t>(names.size())).first->second;
        // The tests stop at the first failure, so a tag count larger than its list throws once a
        // composite gets as far as that test, and not for an empty model.
        passes[i] = tagPasses(c.envelopeTag, filter.envelopeTags, counts[0])
            && tagPasses(c.seamTag, filter.seamTags, counts[1]) && tagPasses(c.userTag, filter.userTags, counts[2])
            && (!betweenSurfacesOnly || c.betweenSurfaces != 0) && (!screen || (*screen)[i] != 0);
    }
    nameCount = static_cast<std::int32_t>(names.size());
}

// Copies the passing composites of the inclusive window whose y lies within reachY of the row, the
// border included. They come out in ascending index, an order the insertion of equal distances
// depends on.
void SearchComposites::RowCandidates(std::int32_t first, std::int32_t last, double rowY, double reachY,
                                     Candidates& out) const
{
    out.Clear();
    const std::int32_t begin = std::max(first, 0);
    // Computed in 64 bits and clamped to the last composite. With no composites this is -1, so the
    // loop does not run.
    const std::int32_t end = std::min<std::int64_t>(last, static_cast<std::int64_t>(Size()) - 1);
    for (std::int32_t i = begin; i <= end; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!passes[k] || std::fabs(y[k] - rowY) > reachY)
            continue;
        out.index.push_back(i);
        out.x.push_back(x[k]);
        out.y.push_back(y[k]);
        out.z.push_back(z[k]);
    }
}

// Numbers the variables through both arrays, values first and then calcValues: with three values,
// variable 4 is calcValues[1]. A number past both throws through at().
float CompositeVariable(const Composite& c, std::int32_t variable)
{
    if (variable < 0)
        throw std::out_of_range("No such variable");
    const auto v = static_cast<std::size_t>(variable);
    return v < c.values.size() ? c.values[v] : c.calcValues.at(v - c.values.size());
}

// Prepares everything that does not depend on the block. The body's order matters: BuildIndex
// reads the ellipsoid, the composites and the acceptance table, so it comes last.
SampleSearch::SampleSearch(const CompositeModel& model, const CEstimationSettings& settings,
                           const CProjectSettings& project, const std::vector<std::uint8_t>* screen)
    : m_composites(model, model.estimationFilter, model.estimationTagCounts, settings.m_betweenSurfaces != 0, screen),
      m_assays(settings.m_assays), m_anisotropic(settings.m_ellipsoidDistances != 0),
      m_limitSameNames(settings.m_limitSameNames != 0), m_sameNameMax(settings.m_sameNameMax),
      m_octant(settings.m_octantSearch != 0), m_maxSamples(settings.m_maxSamples),
      m_minOctants(settings.m_minOctants), m_maxPerOctant(settings.m_maxPerOctant)
{
    m_ellipsoid = SearchEllipsoid::ForRun(settings);
    // Gives each constructed search its own number from 1 up. SearchBlock stores it with the row
    // kept in Scratch, so a Scratch passed on to another search does not reuse that row; the
    // atomic keeps numbers distinct across threads.
    static std::atomic<std::uint64_t> serials{0};
    m_serial = ++serials;

    // Which composite each assay may take.
    const std::size_t n = model.composites.size();
    // One byte per assay and composite, assay by assay: with 100 composites, assay 2 and composite
    // 7 are at 207. Deciding this once spares the cutoff and missing-value tests for each block.
    m_accept.assign(m_assays.size() * n, 0);
    for (std::size_t a = 0; a < m_assays.size(); ++a) {
        const AssayAcceptance acceptance(model, project, m_assays[a]);
        for (std::size_t i = 0; i < n; ++i)
            m_accept[a * n + i] = acceptance.Takes(model.composites[i]) ? 1 : 0;
    }
    BuildIndex();
}

// Reads the variable's cutoffs and missing value once, and settles whether a composite must also
// hold a gravity or a thickness. Neither is asked for when the variable is the thickness itself,
// nor gravity when it is the gravity. A variable without cutoffs throws through at().
AssayAcceptance::AssayAcceptance(const CompositeModel& model, const CProjectSettings& project,
                                 std::int32_t variable)
    : m_model(model), m_variable(variable),
      m_minCutoff(model.minCutoffs.at(static_cast<std::size_t>(variable))),
      m_maxCutoff(model.maxCutoffs.at(static_cast<std::size_t>(variable))), m_missing(missingOf(model, variable)),
      m_byGravity(project.m_bVariableSG != 0 && variable != project.m_nSGVariable
                  && variable != project.m_nThicknessVariable),
      m_byThickness(project.m_nModelType == 1 && variable != project.m_nThicknessVariable),
      m_gravity(project.m_nSGVariable), m_thickness(project.m_nThicknessVariable)
{
}

// Tests against the variable's own missing value and the general invalid one, since a composite
// may carry either.
bool HoldsValue(const CompositeModel& model, const Composite& c, std::int32_t variable)
{
    const float f = CompositeVariable(c, variable);
    return f != missingOf(model, variable) && f != kInvalidValue;
}

// Decides whether a composite may serve as a sample for the variable. The value must come from the
// values array, so a calculated variable throws here, whereas gravity and thickness may be
// calculated ones.
bool AssayAcceptance::Takes(const Composite& c) const
{
    const float value = c.values.at(static_cast<std::size_t>(m_variable));
    if (value == m_missing || value == kInvalidValue)
        return false;
    // Equal cutoffs switch the range test off; otherwise both ends are included. Written as a
    // negated range, the test also rejects a NaN, which without cutoffs gets through and is left
    // to NonFinite to report.
    if (m_minCutoff != m_maxCutoff && !(m_minCutoff <= value && value <= m_maxCutoff))
        return false;
    return (!m_byGravity || HoldsValue(m_model, c, m_gravity)) && (!m_byThickness || HoldsValue(m_model, c, m_thickness));
}

// Looks for a NaN or infinity among the numbers an accepted composite brings: the variable, then
// gravity, then thickness where they are needed. The first one found is reported. On false,
// variable is unchanged, but value may hold the last number read.
bool AssayAcceptance::NonFinite(const Composite& c, std::int32_t& variable, float& value) const
{
    if (!Takes(c))
        return false;
    const std::pair<bool, std::int32_t> read[] = {
        {true, m_variable}, {m_byGravity, m_gravity}, {m_byThickness, m_thickness}};
    for (const auto& [weighed, v] : read) {
        if (!weighed)
            continue;
        value = CompositeVariable(c, v);
        if (!std::isfinite(value)) {
            variable = v;
            return true;
        }
    }
    return false;
}

// Puts a composite into one assay's ascending list. True means that it counts as found, even if it
// lies beyond the keep nearest and is not stored; false means that the same-name limit refused it.
// Under that limit keep is ignored and the list is not cut.
bool SampleSearch::Insert(std::vector<std::int32_t>& indices, std::vector<double>& distances, std::int32_t composite,
                          double distance, std::size_t keep) const
{
    const std::size_t p = placeOf(distances, distance);
    if (m_limitSameNames) {
        const std::int32_t name = m_composites.nameId[static_cast<std::size_t>(composite)];
        auto sameName = [&](std::size_t from, std::size_t to) {
            std::int32_t n = 0;
            for (std::size_t k = from; k < to; ++k)
                if (m_composites.nameId[static_cast<std::size_t>(indices[k])] == name)
                    ++n;
            return n;
        };
        if (p == indices.size()) {
            if (sameName(0, indices.size()) >= m_sameNameMax)
                return false;
        } else {
            // Farther than enough samples of its own hole.
            if (sameName(0, p) >= m_sameNameMax)
                return false;
            // Fewer than the limit lie ahead of p but the whole list is at the limit, so the
            // hole's farthest sample sits at p or later. Removing it therefore leaves p valid.
            // With a limit of 2 and one hole at 1 and 9, a new sample at 4 drops the 9 and leaves
            // 1 and 4.
            if (sameName(0, indices.size()) >= m_sameNameMax) {
                for (std::size_t k = indices.size(); k-- > 0;) {
                    if (m_composites.nameId[static_cast<std::size_t>(indices[k])] == name) {
                        indices.erase(indices.begin() + static_cast<std::ptrdiff_t>(k));
                        distances.erase(distances.begin() + static_cast<std::ptrdiff_t>(k));
                        break;
                    }
                }
            }
        }
    } else if (p >= keep) {
        return true; // found, but farther than the entries kept
    }
    indices.insert(indices.begin() + static_cast<std::ptrdiff_t>(p), composite);
    distances.insert(distances.begin() + static_cast<std::ptrdiff_t>(p), distance);
    // At most one entry is over, since each call adds one, so dropping the last restores the
    // limit.
    if (!m_limitSameNames && indices.size() > keep) {
        indices.pop_back();
        distances.pop_back();
    }
    return true;
}

void SampleSearch::Gather(std::int32_t first, std::int32_t last, SearchComposites::Candidates& out) const
{
    // The whole window, unfiltered by row: every passing composite.
    m_composites.RowCandidates(first, last, 0.0, std::numeric_limits<double>::infinity(), out);
}

// Scans the window without octants. Filling scratch.candidates first lets the same
// SearchCandidates serve a caller that already holds the candidates.
void SampleSearch::Search(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3],
                          Scratch& scratch, std::size_t keep) const
{
    Gather(first, last, scratch.candidates);
    SearchCandidates(lists, scratch.candidates, centre, keep);
}

void SampleSearch::SearchByOctant(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3],
                                  Scratch& scratch) const
{
    Gather(first, last, scratch.candidates);
    SearchCandidatesByOctant(lists, scratch.candidates, centre, scratch);
}

// Tests each candidate against the ellipsoid and offers it to every assay that accepts it. Without
// the same-name limit the count is the number found, which can exceed the list: 30 inside with
// keep = 8 gives a count of 30 and 8 entries.
void SampleSearch::SearchCandidates(SampleLists& lists, const SearchComposites::Candidates& candidates,
                                    const double centre[3], std::size_t keep) const
{
    const std::size_t assays = m_assays.size();
    if (lists.counts.size() != assays)
        lists.Resize(assays);
    else
        lists.Clear();
    ForEachInside(m_ellipsoid, candidates, centre, [&](std::size_t k, double dx, double dy, double dz, double d2) {
        // Both forms are squared distances. The ellipsoid's own decides who is inside in either
        // case; this choice affects only the ranking.
        const double distance = m_anisotropic ? d2 : dx * dx + dy * dy + dz * dz;
        const std::int32_t composite = candidates.index[k];
        for (std::size_t a = 0; a < assays; ++a) {
            if (!Accepted(a, composite))
                continue;
            if (Insert(lists.indices[a], lists.distances[a], composite, distance, keep))
                ++lists.counts[a];
        }
    });
    // With the same-name limit a sample may have pushed out another.
    if (m_limitSameNames)
        for (std::size_t a = 0; a < assays; ++a)
            lists.counts[a] = static_cast<std::int32_t>(lists.indices[a].size());
}

// Sorts the samples inside into one ascending list per assay and octant, then lets SelectByOctant
// merge them. Nothing is cut while collecting, because the selection needs the full number of
// candidates and of occupied octants.
void SampleSearch::SearchCandidatesByOctant(SampleLists& lists, const SearchComposites::Candidates& candidates,
                                            const double centre[3], Scratch& scratch) const
{
    const std::size_t assays = m_assays.size();
    if (lists.counts.size() != assays)
        lists.Resize(assays);
    else
        lists.Clear();
    const std::size_t slots = assays * kOctants;
    scratch.octantIndices.resize(slots);
    scratch.octantDistances.resize(slots);
    // A head is the position of the next sample not yet offered in its slot; SelectByOctant moves
    // it forward, so it must start at 0 for each block.
    scratch.octantHeads.assign(slots, 0);
    for (std::size_t s = 0; s < slots; ++s) {
        scratch.octantIndices[s].clear();
        scratch.octantDistances[s].clear();
    }
    std::vector<std::int32_t> candidatesPerAssay(assays, 0);

    // Collection: each sample into its octant, nearest first.
    ForEachInside(m_ellipsoid, candidates, centre, [&](std::size_t k, double dx, double dy, double dz, double d2) {
        const double distance = m_anisotropic ? d2 : dx * dx + dy * dy + dz * dz;
        const int octant = searchOctant(dx, dy, dz);
        const std::int32_t composite = candidates.index[k];
        for (std::size_t a = 0; a < assays; ++a) {
            if (!Accepted(a, composite))
                continue;
            const std::size_t slot = a * kOctants + static_cast<std::size_t>(octant);
            std::vector<double>& d = scratch.octantDistances[slot];
            const std::size_t p = placeOf(d, distance);
            d.insert(d.begin() + static_cast<std::ptrdiff_t>(p), distance);
            std::vector<std::int32_t>& ids = scratch.octantIndices[slot];
            ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(p), composite);
            ++candidatesPerAssay[a];
        }
    });

    scratch.occupied.assign(assays, 0);
    for (std::size_t a = 0; a < assays; ++a)
        for (int o = 0; o < kOctants; ++o)
            if (!scratch.octantIndices[a * kOctants + static_cast<std::size_t>(o)].empty())
                ++scratch.occupied[a];
    SelectByOctant(lists, scratch, candidatesPerAssay, scratch.occupied);
}

// Merges the octant lists of each assay into its final list. The caller must have cleared the
// lists, sorted each slot by distance and reset the heads, as this appends to the first, reads the
// second in order and advances the third.
void SampleSearch::SelectByOctant(SampleLists& lists, Scratch& scratch, const std::vector<std::int32_t>& candidatesPerAssay,
                                  const std::vector<std::int32_t>& occupied) const
{
    // Selection: the nearest remaining candidate of the octants that may
    // still give one, round after round.
    for (std::size_t a = 0; a < m_assays.size(); ++a) {
        const std::size_t base = a * kOctants;
        // With too few octants occupied the assay gets no samples at all: its list stays empty and
        // its count 0, as the caller cleared them.
        if (occupied[a] < m_minOctants)
            continue;
        // A maximum below 1 means no maximum, so every candidate may be taken, still subject to
        // the limit per octant.
        const std::int32_t limit =
            m_maxSamples < 1 ? candidatesPerAssay[a] : std::min(m_maxSamples, candidatesPerAssay[a]);
        std::array<std::int32_t, kOctants> taken{};
        std::vector<std::int32_t>& indices = lists.indices[a];
        std::vector<double>& distances = lists.distances[a];
        while (static_cast<std::int32_t>(indices.size()) < limit) {
            int best = -1;
            double bestDistance = 0.0;
            for (int o = 0; o < kOctants; ++o) {
                const std::size_t slot = base + static_cast<std::size_t>(o);
                const std::size_t head = scratch.octantHeads[slot];
                if (head >= scratch.octantIndices[slot].size() || taken[static_cast<std::size_t>(o)] >= m_maxPerOctant)
                    continue;
                const double d = scratch.octantDistances[slot][head];
                // The strict comparison gives a tie to the lower octant number, which keeps the
                // choice repeatable.
                if (best < 0 || d < bestDistance) {
                    best = o;
                    bestDistance = d;
                }
            }
            // Ends the assay short of its limit when the octants are used up or full. With a limit
            // of 3, one per octant, octant 0 holding {1, 2} and octant 5 holding {4}, the picks
            // are 1 and 4, and then no octant may give another.
            if (best < 0)
                break;
            const std::size_t slot = base + static_cast<std::size_t>(best);
            const std::int32_t composite = scratch.octantIndices[slot][scratch.octantHeads[slot]];
            // The head moves even if Insert refuses the sample, or the loop would offer it again
            // without end. Only an accepted sample uses up the octant's allowance.
            ++scratch.octantHeads[slot];
            if (Insert(indices, distances, composite, bestDistance, std::numeric_limits<std::size_t>::max()))
                ++taken[static_cast<std::size_t>(best)];
        }
        lists.counts[a] = static_cast<std::int32_t>(indices.size());
    }
}

void SampleSearch::UseIndex(bool indexed)
{
    g_indexed = indexed;
}

bool SampleSearch::IndexUsed()
{
    return g_indexed;
}

// Builds the index over the passing composites, or returns with none, in which case SearchBlock
// declines every block. It needs a finite, positive ellipsoid and finite coordinates; a single
// passing composite with a NaN coordinate is enough to do without the index.
void SampleSearch::BuildIndex()
{
    const SearchEllipsoid& e = m_ellipsoid;
    const double k[3] = {1.0, e.k1, e.k2};
    auto finite = [](double v) { return std::isfinite(v); };
    bool usable = finite(e.maxDistance2) && e.maxDistance2 > 0 && finite(e.halfX) && finite(e.halfY)
        && finite(e.halfZ) && finite(e.k1) && e.k1 > 0 && finite(e.k2) && e.k2 > 0;
    if (e.rotated)
        for (const auto& row : e.rotation)
            for (const double v : row)
                usable = usable && finite(v);
    if (!usable)
        return;
    const std::size_t n = m_composites.Size();
    std::vector<SampleIndex::Entry> points;
    std::vector<std::size_t> from;
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_composites.passes[i])
            continue;
        const double x = m_composites.x[i], y = m_composites.y[i], z = m_composites.z[i];
        if (!finite(x) || !finite(y) || !finite(z))
            return;
        // Each entry carries the composite's index in the model, so a hit leads straight to the
        // acceptance table and the names.
        points.push_back({x, y, z, static_cast<std::int32_t>(i)});
        from.push_back(i);
    }
    const std::size_t assays = m_assays.size();
    std::vector<std::uint8_t> tallies(assays * points.size(), 0);
    // Repacks the acceptance table from all composites to the indexed points. If composites 2 and
    // 5 pass, point 1 is composite 5, and its byte for assay 1 comes from n + 5.
    for (std::size_t a = 0; a < assays; ++a)
        for (std::size_t p = 0; p < points.size(); ++p)
            tallies[a * points.size() + p] = m_accept[a * n + from[p]];
    const double plain[3] = {1.0, 1.0, 1.0};
    // The second set of factors is the one samples are ranked by: plain ones when distances are
    // not the ellipsoid's, to agree with the distance that SearchBlock computes for a hit.
    m_index = std::make_shared<const SampleIndex>(points, e.rotated ? e.rotation : nullptr, k, e.maxDistance2,
                                                  m_anisotropic ? k : plain, tallies, assays);
}

namespace {

// The order of the samples: nearer first, and at one distance the later
// composite first, as the scan's insertion leaves them.
struct Ahead {
    bool operator()(const SampleSearch::Hit& a, const SampleSearch::Hit& b) const
    {
        // No two composites share an index, so different hits do not tie, and sorting gives one
        // order however the index happened to visit them.
        return a.distance < b.distance || (a.distance == b.distance && a.index > b.index);
    }
};
constexpr Ahead ahead{};

// Keeps the `most` samples ahead of the others, in order.
void keepNearest(std::vector<SampleSearch::Hit>& kept, std::size_t most, const SampleSearch::Hit& hit)
{
    // The test for most == 0 comes before back(), which must not be called on an empty list. With
    // most = 2 and distances {1, 4}, a hit at 3 replaces the 4, while one at 5 is turned away.
    if (kept.size() >= most && (most == 0 || !ahead(hit, kept.back())))
        return;
    if (kept.size() >= most)
        kept.pop_back();
    kept.insert(std::upper_bound(kept.begin(), kept.end(), hit, ahead), hit);
}

// With about this many composites within the ellipsoid's box, or fewer,
// testing the row's composites within its x reach beats counting cells and
// walking rings.
constexpr double kScanAtMost = 96.0;

} // namespace

// Answers one block through the index, ranking as the scan does. False means that it declined, and
// it does so before touching the lists, so the caller can scan instead. In an octant search keep
// is not used.
bool SampleSearch::SearchBlock(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3],
                               Scratch& scratch, std::size_t keep) const
{
    if (!m_index || !g_indexed)
        return false;
    // The window must hold every composite within the ellipsoid's vertical
    // reach of the centre (the composites are in elevation order): then the
    // window takes nothing from what the ellipsoid holds but on its border,
    // where each composite is tested against the window as a scan does.
    const std::vector<double>& z = m_composites.z;
    const auto n = static_cast<std::int64_t>(z.size());
    // Also declines an empty window and, as last >= 0 then holds or the window is empty, a model
    // without composites.
    if (first < 0 || last >= n || first > last)
        return false;
    const double h = m_ellipsoid.halfZ;
    // With halfZ = 10 and a centre at 100, the composite before the window must lie at 90 or lower
    // and the one after it at 110 or higher. Negating the whole condition makes a NaN in a
    // comparison decline as well.
    if (!((first == 0 || z[static_cast<std::size_t>(first) - 1] <= centre[2] - h)
          && (last == n - 1 || z[static_cast<std::size_t>(last) + 1] >= centre[2] + h)))
        return false;

    const std::size_t assays = m_assays.size();
    if (lists.counts.size() != assays)
        lists.Resize(assays);
    else
        lists.Clear();
    const SampleIndex& index = *m_index;
    double q[3];
    index.ToFrame(centre, q);
    const double reachX = m_ellipsoid.ReachX(), reachY = m_ellipsoid.ReachY();

    // Per assay (and octant): the samples inside and the nearest of them,
    // or all of them.
    const std::size_t groups = m_octant ? assays * kOctants : assays;
    // The same-name limit needs every sample inside, since those of a full hole are skipped and
    // farther ones of other holes move up.
    const bool all = m_limitSameNames || (!m_octant && keep == std::numeric_limits<std::size_t>::max());
    std::size_t most = keep;
    if (m_octant) {
        // An octant can give no more than its own limit, nor more than the whole block may take:
        // with 4 per octant and 3 samples, keeping 3 is enough. A negative limit counts as 0.
        most = static_cast<std::size_t>(std::max(0, m_maxPerOctant));
        if (m_maxSamples >= 1)
            most = std::min(most, static_cast<std::size_t>(m_maxSamples));
    }
    std::vector<std::int32_t>& tallies = scratch.tallies;
    // Holds the number of samples inside per group, including those not kept, because the counts
    // and the octant selection depend on the full number.
    tallies.assign(groups, 0);
    scratch.nearest.resize(groups);
    for (auto& kept : scratch.nearest)
        kept.clear();
    // A composite of the window: tested and ranked as the scan does.
    auto consider = [&](std::int32_t i, double x, double y, double zz, bool count, bool keepIt) {
        double dx = x - centre[0];
        if (dx > reachX || dx < -reachX || std::fabs(y - centre[1]) > reachY)
            return;
        double dy = y - centre[1];
        double dz = zz - centre[2];
        const double d2 = m_ellipsoid.Distance2(dx, dy, dz);
        if (d2 > m_ellipsoid.maxDistance2)
            return;
        const Hit hit{m_anisotropic ? d2 : dx * dx + dy * dy + dz * dz, i};
        const std::size_t octant = m_octant ? static_cast<std::size_t>(searchOctant(dx, dy, dz)) : 0;
        for (std::size_t a = 0; a < assays; ++a) {
            if (!Accepted(a, i))
                continue;
            const std::size_t g = m_octant ? a * kOctants + octant : a;
            if (count)
                ++tallies[g];
            if (all || (count && keepIt))
                scratch.nearest[g].push_back(hit); // ranked below
            else if (keepIt)
                keepNearest(scratch.nearest[g], most, hit);
        }
    };
    auto considerEntry = [&](const SampleIndex::Entry& e, bool count, bool keepIt) {
        if (e.index >= first && e.index <= last)
            consider(e.index, e.x, e.y, e.z, count, keepIt);
    };

    // The more samples are kept, the later the index pays off: keeping 16 gives 96 + 64 = 160. The
    // cap on most bounds the figure when keep is unlimited.
    const double few = kScanAtMost + 4.0 * static_cast<double>(std::min<std::size_t>(most, 1u << 20));
    Scratch::RowTube& tube = scratch.tube;
    // The row's composites can be reused while the search, window, y and z are exactly the same;
    // only the centre's x may differ, and it plays no part in collecting them.
    const bool sameRow = tube.valid && tube.search == m_serial && tube.first == first && tube.last == last
        && tube.y == centre[1] && tube.z == centre[2];
    // Decided once a row: the reach hardly changes along it.
    const bool fewInReach = sameRow ? tube.few : index.PointsInReach(q) <= few;
    if (fewInReach) {
        // Few composites within reach: the row's, in x order (taken once a
        // row from the window), from x less to x more than the ellipsoid
        // reaches, each tested once.
        if (!sameRow) {
            m_composites.RowCandidates(first, last, centre[1], reachY, scratch.candidates);
            const SearchComposites::Candidates& c = scratch.candidates;
            tube.order.resize(c.index.size());
            for (std::size_t k = 0; k < c.index.size(); ++k)
                tube.order[k] = static_cast<std::int32_t>(k);
            // Sorting by x needs numbers that compare, which holds here: the index exists only if
            // every passing composite has finite coordinates. The order among equal x does not
            // matter, as the hits are ranked later.
            std::sort(tube.order.begin(), tube.order.end(),
                      [&c](std::int32_t a, std::int32_t b) { return c.x[static_cast<std::size_t>(a)] < c.x[static_cast<std::size_t>(b)]; });
            tube.x.clear();
            tube.points.clear();
            for (const std::int32_t k : tube.order) {
                const auto at = static_cast<std::size_t>(k);
                tube.x.push_back(c.x[at]);
                // Copied rather than referred to, because scratch.candidates is written again
                // further down and must not disturb the row kept for the next block.
                tube.points.push_back({c.x[at], c.y[at], c.z[at], c.index[at]});
            }
            tube.valid = true;
            tube.few = true;
            tube.search = m_serial;
            tube.first = first;
            tube.last = last;
            tube.y = centre[1];
            tube.z = centre[2];
        }
        // A little wider than the reach: the test of each decides.
        const double wide = reachX * (1 + 1e-9) + 1e-9 * (std::fabs(centre[0]) + 1);
        const auto from = std::lower_bound(tube.x.begin(), tube.x.end(), centre[0] - wide) - tube.x.begin();
        const auto to = std::upper_bound(tube.x.begin(), tube.x.end(), centre[0] + wide) - tube.x.begin();
        // As consider does; the row's composites are all within its y reach.
        const double maxDistance2 = m_ellipsoid.maxDistance2;
        for (auto k = from; k < to; ++k) {
            const SampleIndex::Entry& e = tube.points[static_cast<std::size_t>(k)];
            double dx = e.x - centre[0];
            if (dx > reachX || dx < -reachX)
                continue;
            double dy = e.y - centre[1];
            double dz = e.z - centre[2];
            const double d2 = m_ellipsoid.Distance2(dx, dy, dz);
            if (d2 > maxDistance2)
                continue;
            const Hit hit{m_anisotropic ? d2 : dx * dx + dy * dy + dz * dz, e.index};
            const std::size_t octant = m_octant ? static_cast<std::size_t>(searchOctant(dx, dy, dz)) : 0;
            for (std::size_t a = 0; a < assays; ++a) {
                if (!Accepted(a, e.index))
                    continue;
                const std::size_t g = m_octant ? a * kOctants + octant : a;
                ++tallies[g];
                scratch.nearest[g].push_back(hit);
            }
        }
    } else if (all) {
        // Drops the stored row, so the next block asks the index again how many composites are in
        // reach.
        tube.valid = false;
        // The second callback does nothing: every sample has to be seen singly to be kept, so
        // cells are not taken by their tallies.
        index.ForEachReached(
            q, false, true, [&](const SampleIndex::Entry& e) { considerEntry(e, true, true); },
            [](std::size_t, std::int32_t, std::int32_t, int) {});
    } else {
        tube.valid = false;
        // Many within reach: counted first, the cells wholly inside by
        // their tallies; then the nearest, ring by ring.
        if (!m_octant && index.HoldsAll(q)) {
            // When the ellipsoid holds every indexed point, the totals per assay are the answer,
            // and no sample needs testing to be counted.
            std::copy(index.Totals().begin(), index.Totals().end(), tallies.begin());
        } else if (index.HoldsAll(q)) {
            index.CountOctants(
                q, [&](const SampleIndex::Entry& e) { considerEntry(e, true, false); },
                [&](std::size_t a, int octant, std::int32_t tally) {
                    tallies[a * kOctants + static_cast<std::size_t>(octant)] += tally;
                });
        } else {
            index.ForEachReached(
                q, m_octant, false, [&](const SampleIndex::Entry& e) { considerEntry(e, true, false); },
                [&](std::size_t column, std::int32_t k0, std::int32_t k1, int octant) {
                    for (std::size_t a = 0; a < assays; ++a)
                        tallies[m_octant ? a * kOctants + static_cast<std::size_t>(octant) : a] +=
                            index.Tally(a, column, k0, k1);
                });
        }
        const double reach = index.RankReach();
        // Runs after the counting, because the stop test compares what is kept with the tallies.
        index.WalkRings(
            q, [&](const SampleIndex::Entry& e) { considerEntry(e, false, true); },
            [&](double bound) {
                // The bound is the least distance an unvisited sample can have; past the ranking
                // reach nothing is left to find.
                if (bound > reach)
                    return true;
                for (std::size_t g = 0; g < groups; ++g) {
                    const std::vector<Hit>& kept = scratch.nearest[g];
                    const auto found = static_cast<std::size_t>(tallies[g]);
                    // A group still short of what it can get, the smaller of found and most, keeps
                    // the walk going.
                    if (kept.size() < std::min(found, most))
                        return false;
                    // Enough of them, and none not yet visited may come ahead.
                    if (found > most && most > 0 && !(kept.back().distance < bound))
                        return false;
                }
                return true;
            });
    }
    // In order, and no more than the most kept.
    for (std::vector<Hit>& kept : scratch.nearest) {
        if (!all && kept.size() > most && kept.size() > 64) {
            // Separates the nearest ones first, so that only those are fully sorted; for short
            // lists the plain sort does.
            std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(most), kept.end(), ahead);
            kept.resize(most);
        }
        std::sort(kept.begin(), kept.end(), ahead);
        if (!all && kept.size() > most)
            kept.resize(most);
    }

    if (m_octant && m_limitSameNames) {
        // Octants under the same-name limit: every sample the ellipsoid
        // holds, in elevation order, for the scan's own rules.
        SearchComposites::Candidates& c = scratch.candidates;
        c.Clear();
        std::vector<std::int32_t>& found = scratch.occupied;
        found.clear();
        for (const std::vector<Hit>& kept : scratch.nearest)
            for (const Hit& hit : kept)
                found.push_back(hit.index);
        // A composite accepted by several assays turns up once in each of their groups. Sorting
        // and removing repeats leaves it once, in ascending index, so ties fall as they do in the
        // scan.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (const std::int32_t i : found) {
            const auto k = static_cast<std::size_t>(i);
            c.index.push_back(i);
            c.x.push_back(m_composites.x[k]);
            c.y.push_back(m_composites.y[k]);
            c.z.push_back(m_composites.z[k]);
        }
        SearchCandidatesByOctant(lists, c, centre, scratch);
        return true;
    }

    if (!m_octant) {
        for (std::size_t a = 0; a < assays; ++a) {
            const std::vector<Hit>& kept = scratch.nearest[a];
            std::vector<std::int32_t>& indices = lists.indices[a];
            std::vector<double>& distances = lists.distances[a];
            if (m_limitSameNames) {
                // A hole's nearest samples, up to the limit: what the
                // scan's insertions leave, sample for sample.
                std::vector<std::int32_t>& taken = scratch.occupied;
                // One counter per hole, indexed by name id and reset for each assay. As the hits
                // come nearest first, counting up to the limit keeps each hole's nearest.
                taken.assign(static_cast<std::size_t>(m_composites.NameCount()), 0);
                for (const Hit& hit : kept) {
                    std::int32_t& count =
                        taken[static_cast<std::size_t>(m_composites.nameId[static_cast<std::size_t>(hit.index)])];
                    if (count >= m_sameNameMax)
                        continue;
                    ++count;
                    indices.push_back(hit.index);
                    distances.push_back(hit.distance);
                }
                lists.counts[a] = static_cast<std::int32_t>(indices.size());
                continue;
            }
            for (const Hit& hit : kept) {
                indices.push_back(hit.index);
                distances.push_back(hit.distance);
            }
            // The number found, not the number kept, as SearchCandidates reports it.
            lists.counts[a] = tallies[a];
        }
        return true;
    }
    // Fills the slots as SearchCandidatesByOctant would, but with only the nearest of each octant.
    // That is enough: without the same-name limit Insert refuses none of them, so the selection
    // does not look further.
    scratch.octantIndices.resize(groups);
    scratch.octantDistances.resize(groups);
    scratch.octantHeads.assign(groups, 0);
    std::vector<std::int32_t> candidatesPerAssay(assays, 0);
    scratch.occupied.assign(assays, 0);
    for (std::size_t g = 0; g < groups; ++g) {
        scratch.octantIndices[g].clear();
        scratch.octantDistances[g].clear();
        for (const Hit& hit : scratch.nearest[g]) {
            scratch.octantIndices[g].push_back(hit.index);
            scratch.octantDistances[g].push_back(hit.distance);
        }
        // The tallies supply the totals, so the sample limit and the occupied octants come out as
        // if every sample had been listed.
        candidatesPerAssay[g / kOctants] += tallies[g];
        if (tallies[g] > 0)
            ++scratch.occupied[g / kOctants];
    }
    SelectByOctant(lists, scratch, candidatesPerAssay, scratch.occupied);
    return true;
}

// Finds the block that holds a point, clamped to the model on each axis, so a point outside gets
// the nearest edge block and no error.
void WorldToBlockIndex(double x, double y, double z, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz)
{
    const BlockModel& m = theBlockModel();
    auto index = [](double coordinate, double origin, double size, std::int32_t highest) {
        // Adding a half puts the origin at the centre of block 0. With origin 100 and size 10, 104
        // gives 0.9 and block 0, while 105 gives 1.0 and block 1.
        const double v = std::trunc((coordinate - origin) / size + 0.5);
        if (!(v > 0.0))
            return std::int32_t{0}; // below the model, or not a number
        // Compared while still a double, since casting a value beyond the int32 range would be
        // undefined.
        return v > highest ? highest : static_cast<std::int32_t>(v);
    };
    ix = index(x, m.originX, m.blockSizeX, m.maxIndexX);
    iy = index(y, m.originY, m.blockSizeY, m.maxIndexY);
    iz = index(z, m.originZ, m.blockSizeZ, m.maxIndexZ);
}

// Narrows first to last to the composites around a row and expects them in ascending y. Both ends
// are inclusive, and end may be the first composite beyond the band. With y of 0, 10, 20, 30, 40,
// a row at 20 and a half extent of 10, start is 2 and end is 4.
void FindRowWindow(const std::vector<Composite>& composites, std::int32_t first, std::int32_t last, double rowY,
                   double halfExtentY, std::int32_t& start, std::int32_t& end)
{
    const auto y = [&](std::int32_t i) { return composites.at(static_cast<std::size_t>(i)).y; };
    start = first;
    // Stops at last even if every composite lies below the band, so the window then holds that one
    // composite and is not empty. If first is not below last, nothing is read and both results
    // equal first.
    while (start < last && y(start) <= rowY - halfExtentY)
        ++start;
    end = start;
    while (end < last && !(y(end) > rowY + halfExtentY))
        ++end;
}

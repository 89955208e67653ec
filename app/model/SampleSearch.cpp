// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/SampleSearch.h"

#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/Ellipsoid.h"

#include "shell/CProjectSettings.h"

#include "domain/estimation/SearchOctant.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace {

constexpr float kInvalidValue = -999.0f;
constexpr int kOctants = 8;

// Whether a tag is among the first count entries of a filter list; a count
// of 0 lets every tag pass. A count past the list is out of range.
bool tagPasses(std::int32_t tag, const std::vector<std::int32_t>& list, std::int32_t count)
{
    if (count <= 0)
        return true;
    if (static_cast<std::size_t>(count) > list.size())
        throw std::out_of_range("A composite filter counts more tags than its list holds");
    return std::find(list.begin(), list.begin() + count, tag) != list.begin() + count;
}

// The first position whose distance is at least d: a new sample goes ahead
// of the earlier ones at its distance.
std::size_t placeOf(const std::vector<double>& distances, double d)
{
    return static_cast<std::size_t>(std::lower_bound(distances.begin(), distances.end(), d) - distances.begin());
}

} // namespace

void SampleLists::Resize(std::size_t assays)
{
    indices.resize(assays);
    distances.resize(assays);
    counts.resize(assays);
    Clear();
}

void SampleLists::Clear()
{
    for (auto& list : indices)
        list.clear();
    for (auto& list : distances)
        list.clear();
    std::fill(counts.begin(), counts.end(), 0);
}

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

SearchEllipsoid SearchEllipsoid::ForRun(const CEstimationSettings& settings)
{
    const ::Ellipsoid& e = settings.m_ellipsoids.at(static_cast<std::size_t>(settings.m_ellipsoidIndex));
    SearchEllipsoid run(e, settings.m_ellipsoidRotated != 0);
    run.maxDistance2 = settings.m_maxDistance2;
    run.k1 = settings.m_k1;
    run.k2 = settings.m_k2;
    return run;
}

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
        nameId[i] = names.emplace(c.name, static_cast<std::int32_t>(names.size())).first->second;
        passes[i] = tagPasses(c.envelopeTag, filter.envelopeTags, counts[0])
            && tagPasses(c.seamTag, filter.seamTags, counts[1]) && tagPasses(c.userTag, filter.userTags, counts[2])
            && (!betweenSurfacesOnly || c.betweenSurfaces != 0) && (!screen || (*screen)[i] != 0);
    }
    nameCount = static_cast<std::int32_t>(names.size());
}

void SearchComposites::RowCandidates(std::int32_t first, std::int32_t last, double rowY, double reachY,
                                     Candidates& out) const
{
    out.Clear();
    const std::int32_t begin = std::max(first, 0);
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

float CompositeVariable(const Composite& c, std::int32_t variable)
{
    if (variable < 0)
        throw std::out_of_range("No such variable");
    const auto v = static_cast<std::size_t>(variable);
    return v < c.values.size() ? c.values[v] : c.calcValues.at(v - c.values.size());
}

SampleSearch::SampleSearch(const CompositeModel& model, const CEstimationSettings& settings,
                           const CProjectSettings& project, const std::vector<std::uint8_t>* screen)
    : m_composites(model, model.estimationFilter, model.estimationTagCounts, settings.m_betweenSurfaces != 0, screen),
      m_assays(settings.m_assays), m_anisotropic(settings.m_ellipsoidDistances != 0),
      m_limitSameNames(settings.m_limitSameNames != 0), m_sameNameMax(settings.m_sameNameMax),
      m_octant(settings.m_octantSearch != 0), m_maxSamples(settings.m_maxSamples),
      m_minOctants(settings.m_minOctants), m_maxPerOctant(settings.m_maxPerOctant)
{
    m_ellipsoid = SearchEllipsoid::ForRun(settings);

    // Which composite each assay may take: within the cutoffs, not missing,
    // and with the gravity and thickness its weight needs.
    const std::size_t n = model.composites.size();
    const bool gravityWeighted = project.m_bVariableSG != 0;
    const bool twoD = project.m_nModelType == 1;
    const std::int32_t gravity = project.m_nSGVariable;
    const std::int32_t thickness = project.m_nThicknessVariable;
    auto missingOf = [&model](std::int32_t v) {
        return v >= 0 && static_cast<std::size_t>(v) < model.missingValues.size()
            ? static_cast<float>(model.missingValues[static_cast<std::size_t>(v)])
            : kInvalidValue;
    };
    m_accept.assign(m_assays.size() * n, 0);
    for (std::size_t a = 0; a < m_assays.size(); ++a) {
        const std::int32_t v = m_assays[a];
        const auto vi = static_cast<std::size_t>(v);
        const double minCutoff = model.minCutoffs.at(vi);
        const double maxCutoff = model.maxCutoffs.at(vi);
        const float missing = missingOf(v);
        const bool needsGravity = gravityWeighted && v != gravity && v != thickness;
        const bool needsThickness = twoD && v != thickness;
        for (std::size_t i = 0; i < n; ++i) {
            const Composite& c = model.composites[i];
            const float value = c.values.at(vi);
            bool take = value != missing && value != kInvalidValue;
            if (take && minCutoff != maxCutoff)
                take = minCutoff <= value && value <= maxCutoff;
            if (take && needsGravity) {
                const float g = CompositeVariable(c, gravity);
                take = g != missingOf(gravity) && g != kInvalidValue;
            }
            if (take && needsThickness) {
                const float t = CompositeVariable(c, thickness);
                take = t != missingOf(thickness) && t != kInvalidValue;
            }
            m_accept[a * n + i] = take ? 1 : 0;
        }
    }
}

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

void SampleSearch::SearchCandidates(SampleLists& lists, const SearchComposites::Candidates& candidates,
                                    const double centre[3], std::size_t keep) const
{
    const std::size_t assays = m_assays.size();
    if (lists.counts.size() != assays)
        lists.Resize(assays);
    else
        lists.Clear();
    ForEachInside(m_ellipsoid, candidates, centre, [&](std::size_t k, double dx, double dy, double dz, double d2) {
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

    // Selection: the nearest remaining candidate of the octants that may
    // still give one, round after round.
    for (std::size_t a = 0; a < assays; ++a) {
        const std::size_t base = a * kOctants;
        int occupied = 0;
        for (int o = 0; o < kOctants; ++o)
            if (!scratch.octantIndices[base + static_cast<std::size_t>(o)].empty())
                ++occupied;
        if (occupied < m_minOctants)
            continue;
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
                if (best < 0 || d < bestDistance) {
                    best = o;
                    bestDistance = d;
                }
            }
            if (best < 0)
                break;
            const std::size_t slot = base + static_cast<std::size_t>(best);
            const std::int32_t composite = scratch.octantIndices[slot][scratch.octantHeads[slot]];
            ++scratch.octantHeads[slot];
            if (Insert(indices, distances, composite, bestDistance, std::numeric_limits<std::size_t>::max()))
                ++taken[static_cast<std::size_t>(best)];
        }
        lists.counts[a] = static_cast<std::int32_t>(indices.size());
    }
}

void WorldToBlockIndex(double x, double y, double z, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz)
{
    const BlockModel& m = theBlockModel();
    auto index = [](double coordinate, double origin, double size, std::int32_t highest) {
        const double v = std::trunc((coordinate - origin) / size + 0.5);
        if (!(v > 0.0))
            return std::int32_t{0}; // below the model, or not a number
        return v > highest ? highest : static_cast<std::int32_t>(v);
    };
    ix = index(x, m.originX, m.blockSizeX, m.maxIndexX);
    iy = index(y, m.originY, m.blockSizeY, m.maxIndexY);
    iz = index(z, m.originZ, m.blockSizeZ, m.maxIndexZ);
}

void FindRowWindow(const std::vector<Composite>& composites, std::int32_t first, std::int32_t last, double rowY,
                   double halfExtentY, std::int32_t& start, std::int32_t& end)
{
    const auto y = [&](std::int32_t i) { return composites.at(static_cast<std::size_t>(i)).y; };
    start = first;
    while (start < last && y(start) <= rowY - halfExtentY)
        ++start;
    end = start;
    while (end < last && !(y(end) > rowY + halfExtentY))
        ++end;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CompositeModel.h"
#include "model/SampleIndex.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class CEstimationSettings;
class CProjectSettings;
class Ellipsoid;

// The samples a search finds for one block, per selected assay: composite
// indices with their distances, nearest first, and their count.
struct SampleLists {
    std::vector<std::vector<std::int32_t>> indices;
    std::vector<std::vector<double>> distances;
    std::vector<std::int32_t> counts;

    void Resize(std::size_t assays);
    void Clear();
};

// A search ellipsoid as a run uses it: the rotation into its own frame
// (applied only when rotated), the squared major radius, the ratios that
// make the two other axes as long as it, and the half-extents along the
// world axes of the box that holds it.
struct SearchEllipsoid {
    double rotation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool rotated = false;
    double maxDistance2 = 0.0;
    double k1 = 1.0, k2 = 1.0;
    double halfX = 0.0, halfY = 0.0, halfZ = 0.0;

    SearchEllipsoid() = default;
    // From an ellipsoid whose rotation and half-extents are prepared.
    SearchEllipsoid(const Ellipsoid& e, bool isRotated);
    // The estimation's: the current ellipsoid with the parameters the run
    // stored in the settings.
    static SearchEllipsoid ForRun(const CEstimationSettings& settings);

    // The offsets turned into the ellipsoid's frame when it is rotated, and
    // their squared distance scaled to the major axis.
    double Distance2(double& dx, double& dy, double& dz) const
    {
        if (rotated) {
            const double lx = rotation[0][0] * dx + rotation[0][1] * dy + rotation[0][2] * dz;
            const double ly = rotation[1][0] * dx + rotation[1][1] * dy + rotation[1][2] * dz;
            const double lz = rotation[2][0] * dx + rotation[2][1] * dy + rotation[2][2] * dz;
            dx = lx;
            dy = ly;
            dz = lz;
        }
        return dx * dx + k1 * dy * dy + k2 * dz * dz;
    }
    // How far from a centre along X and Y a composite can be and still lie
    // inside, with room for rounding: a prefilter never drops one the exact
    // test would take.
    double ReachX() const { return halfX * (1.0 + 1e-9) + 1e-9; }
    double ReachY() const { return halfY * (1.0 + 1e-9) + 1e-9; }
};

// What the searches of a run read of the composites, taken once: the
// coordinates, the hole names as numbers (equal numbers for equal names) and
// whether each composite passes the run's tag filter (a list whose count is
// 0 is off; only its first count entries are compared).
class SearchComposites {
public:
    SearchComposites() = default;
    // screen, when given, holds one flag per composite that must be set too.
    SearchComposites(const CompositeModel& model, const CompositeFilter& filter,
                     const std::array<std::int32_t, 3>& counts, bool betweenSurfacesOnly,
                     const std::vector<std::uint8_t>* screen = nullptr);

    std::size_t Size() const { return x.size(); }
    std::int32_t NameCount() const { return nameCount; }

    // The composites of window first..last that pass and lie within reach of
    // a row's Y, in ascending index order.
    struct Candidates {
        std::vector<std::int32_t> index;
        std::vector<double> x, y, z;
        void Clear()
        {
            index.clear();
            x.clear();
            y.clear();
            z.clear();
        }
    };
    void RowCandidates(std::int32_t first, std::int32_t last, double rowY, double reachY, Candidates& out) const;

    std::vector<double> x, y, z;
    std::vector<std::int32_t> nameId;
    std::vector<std::uint8_t> passes;

private:
    std::int32_t nameCount = 0;
};

// Calls found(k, dx, dy, dz, d2) for every candidate k inside the ellipsoid
// around the centre (on its surface counts), in the candidates' order, with
// the offsets in the ellipsoid's frame and their scaled squared distance.
template <typename Found>
void ForEachInside(const SearchEllipsoid& e, const SearchComposites::Candidates& candidates, const double centre[3],
                   Found&& found)
{
    const double reachX = e.ReachX();
    const std::size_t n = candidates.index.size();
    for (std::size_t k = 0; k < n; ++k) {
        double dx = candidates.x[k] - centre[0];
        if (dx > reachX || dx < -reachX)
            continue;
        double dy = candidates.y[k] - centre[1];
        double dz = candidates.z[k] - centre[2];
        const double d2 = e.Distance2(dx, dy, dz);
        if (d2 > e.maxDistance2)
            continue;
        found(k, dx, dy, dz, d2);
    }
}

// The sample search of the program's own estimator for one run: the current
// ellipsoid, the selected assays with their cutoffs, the same-name limit and
// the octant rules, over the composites as they stood when it was made. Its
// searches change nothing shared, so blocks may be searched on several
// threads at once, each with its own Scratch.
//
// A block is searched through a bucket grid of the composites built once a
// run (SearchBlock): only the cells the ellipsoid reaches are visited, the
// cells wholly inside it are counted from their tallies, and the nearest
// samples are found ring by ring until no nearer one can remain. It gives
// what the scan of the bench's window gives, sample for sample, in the same
// order: samples by distance, a later composite (in elevation order) ahead
// of an earlier one at the same distance.
class SampleSearch {
public:
    // A sample kept by the indexed search: its distance and composite.
    struct Hit {
        double distance;
        std::int32_t index;
    };
    struct Scratch {
        SearchComposites::Candidates candidates;
        // Octant search: per assay and octant, the candidates nearest first.
        std::vector<std::vector<std::int32_t>> octantIndices;
        std::vector<std::vector<double>> octantDistances;
        std::vector<std::size_t> octantHeads;
        // Indexed search: per assay (and octant) the samples found and the
        // nearest of them.
        std::vector<std::int32_t> tallies;
        std::vector<std::vector<Hit>> nearest;
        std::vector<std::int32_t> occupied;
        // The composites of the last row searched through the grid, in x
        // order: a run's blocks come row by row.
        struct RowTube {
            bool valid = false;
            bool few = false;
            std::uint64_t search = 0;
            std::int32_t first = 0, last = -1;
            double y = 0.0, z = 0.0;
            std::vector<std::int32_t> order;
            std::vector<double> x;
            std::vector<SampleIndex::Entry> points;
        } tube;
    };

    // From the settings as they stand: the current ellipsoid (its rotation
    // and half-extents prepared), the search parameters the run stored, the
    // assays, the estimation filter and its counts. screen as for
    // SearchComposites.
    SampleSearch(const CompositeModel& model, const CEstimationSettings& settings, const CProjectSettings& project,
                 const std::vector<std::uint8_t>* screen = nullptr);

    std::size_t AssayCount() const { return m_assays.size(); }
    const SearchComposites& Composites() const { return m_composites; }
    const SearchEllipsoid& Ellipsoid() const { return m_ellipsoid; }

    // Normal search of composites first..last around the centre. keep, when
    // the same-name limit is off, bounds the lists to their nearest entries
    // (the counts still count every sample found).
    void Search(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3], Scratch& scratch,
                std::size_t keep = std::numeric_limits<std::size_t>::max()) const;
    void SearchByOctant(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3],
                        Scratch& scratch) const;
    // The same over candidates already gathered for the centre's row.
    void SearchCandidates(SampleLists& lists, const SearchComposites::Candidates& candidates, const double centre[3],
                          std::size_t keep) const;
    void SearchCandidatesByOctant(SampleLists& lists, const SearchComposites::Candidates& candidates,
                                  const double centre[3], Scratch& scratch) const;

    bool OctantSearch() const { return m_octant; }
    bool SameNameLimited() const { return m_limitSameNames; }

    // Searches the block at the centre of bench window first..last through
    // the run's bucket grid, as Search or SearchByOctant would (keep as for
    // Search). False, with nothing done, when the grid cannot stand for the
    // scan: it is switched off or could not be built (coordinates or axes
    // that are not finite), or the bench window does not hold every
    // composite the ellipsoid can reach from this centre; the caller then
    // scans.
    bool SearchBlock(SampleLists& lists, std::int32_t first, std::int32_t last, const double centre[3],
                     Scratch& scratch, std::size_t keep) const;
    bool Indexed() const { return m_index != nullptr && IndexUsed(); }

    // Whether runs search through the bucket grid (the default) or scan
    // the row's window and rank every candidate, as before the grid; the
    // scan is kept to check and measure the grid by.
    static void UseIndex(bool indexed);
    static bool IndexUsed();

private:
    bool Accepted(std::size_t assay, std::int32_t composite) const
    {
        return m_accept[assay * m_composites.Size() + static_cast<std::size_t>(composite)] != 0;
    }
    // Inserts at the place of its distance, nearest first, a new sample
    // ahead of earlier ones at the same distance; the same-name rule when
    // it is on. False when the sample is not taken.
    bool Insert(std::vector<std::int32_t>& indices, std::vector<double>& distances, std::int32_t composite,
                double distance, std::size_t keep) const;
    void Gather(std::int32_t first, std::int32_t last, SearchComposites::Candidates& out) const;
    // The octant search's selection from the octant lists of the scratch,
    // with each assay's candidates and occupied octants.
    void SelectByOctant(SampleLists& lists, Scratch& scratch, const std::vector<std::int32_t>& candidates,
                        const std::vector<std::int32_t>& occupied) const;
    void BuildIndex();

    SearchComposites m_composites;
    SearchEllipsoid m_ellipsoid;
    std::vector<std::int32_t> m_assays;
    std::vector<std::uint8_t> m_accept; // [assay][composite]
    bool m_anisotropic = false;
    bool m_limitSameNames = false;
    std::int32_t m_sameNameMax = 1;
    bool m_octant = false;
    std::int32_t m_maxSamples = 0;
    std::int32_t m_minOctants = 0;
    std::int32_t m_maxPerOctant = 0;
    std::shared_ptr<const SampleIndex> m_index;
    // Tells the row a scratch holds from another search's.
    std::uint64_t m_serial = 0;
};

// The 0-based block indices of a point, within 0 and the model's highest
// index on each axis.
void WorldToBlockIndex(double x, double y, double z, std::int32_t& ix, std::int32_t& iy, std::int32_t& iz);

// Narrows the composite window first..last (inclusive, composites in
// ascending Y) to a row: start passes every composite whose Y is at most
// rowY - halfExtentY, end stops at the first whose Y is above rowY +
// halfExtentY, or at last. A composite on the lower edge is outside; the
// window may end on one composite beyond the upper edge, which the
// distance test removes.
void FindRowWindow(const std::vector<Composite>& composites, std::int32_t first, std::int32_t last, double rowY,
                   double halfExtentY, std::int32_t& start, std::int32_t& end);

// The value of variable v (loaded first, then calculated) of a composite.
float CompositeVariable(const Composite& c, std::int32_t variable);
// Whether the composite holds a value of the variable: neither the
// variable's missing value nor the invalid one.
bool HoldsValue(const CompositeModel& model, const Composite& c, std::int32_t variable);

// Which composites a search may take for one selected assay: its value is
// neither the variable's missing value nor the invalid one and lies within
// the cutoffs when they differ, and the gravity and thickness its weight
// needs are there.
class AssayAcceptance {
public:
    AssayAcceptance(const CompositeModel& model, const CProjectSettings& project, std::int32_t variable);

    bool Takes(const Composite& c) const;
    // Of a composite taken, the first value its weight reads that is not a
    // finite number: its variable into variable and true; false when none.
    bool NonFinite(const Composite& c, std::int32_t& variable, float& value) const;

private:
    const CompositeModel& m_model;
    std::int32_t m_variable;
    double m_minCutoff, m_maxCutoff;
    float m_missing;
    // The variables the weight is multiplied by, when it is.
    bool m_byGravity = false, m_byThickness = false;
    std::int32_t m_gravity, m_thickness;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/envelopes/GeoEnvelopeWrapper.h"
#include "domain/estimation/GeoEllipsoid.h"
#include "domain/estimation/SearchIndex.h"
#include "domain/framework/GeoBlocksGrid.h"
#include "domain/framework/GeoObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class GeoEnvelope;
class GeoGridValues;
class GeoL3d;

// One composite as the estimators keep it: world position, the assay to
// estimate (turned into its indicator or logarithm at screening when asked),
// gravity, recovery, the drill hole, and the position in the search
// ellipsoid's frame (set at the start of a run).
struct EstimationComposite {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double value = 0.0;
    double gravity = 0.0;
    double recovery = 0.0;
    std::string holeName;
    double rotX = 0.0;
    double rotY = 0.0;
    double rotZ = 0.0;
};

// One composite found by a search: its place in the working list and its
// squared anisotropic distance, scaled to the major axis.
struct SearchHit {
    std::int32_t index = 0;
    double distance = 0.0;
};

// The base of every block estimator. It keeps what they share (the grid to
// fill, the search ellipsoid, an estimation envelope that limits the blocks,
// a screening envelope that limits the composites, the search parameters, the
// assay names and the composites), prepares the composites once per run
// (screening, bench and row windows, rotated coordinates) and drives the run
// bench by bench, row by row and block by block, calling estimateBlock of the
// derived estimator. Progress goes into the object's progress block once per
// row; the break flag is polled before every block.
//
// Sorts are stable: composites of equal z, equal y or equal distance keep
// their previous order, at bottom the order in which they were added, so a
// result never depends on the sort. A search orders its samples by distance,
// then by their place in the bench's working list (the octant search by
// distance, octant and place), whichever way it found them.
class GeoEstimationAlgorithm : public GeoObject {
public:
    // Degrees to radians, with the precision the stored ellipsoids were
    // computed with.
    static constexpr double kDegreesToRadians = 0.017453292519943;

    GeoEstimationAlgorithm();
    GeoEstimationAlgorithm(const GeoEstimationAlgorithm& other);
    GeoEstimationAlgorithm& operator=(const GeoEstimationAlgorithm& other);
    ~GeoEstimationAlgorithm() override;

    // Passed on to the grid, the ellipsoid and the envelope references.
    void setSerialMode(std::int32_t mode) override;
    // The "GeoAlgorithm" record. A stream that fails leaves the stored
    // settings as they were.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Called once at the start of a run, before any composite is prepared.
    virtual void initialize() = 0;
    // Called once per block to estimate, with 0-based block indices.
    virtual void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) = 0;
    // Called once at the end of a run that began.
    virtual void finalize() = 0;
    // Estimates every block of the grid inside the estimation envelope's runs.
    // True at once without composites (then neither initialize nor finalize
    // is called); false when the break flag stopped it, true otherwise. After
    // a run the working composite list holds the last bench's window: the
    // caller adds the composites again before the next run. A block store
    // that fails to write keeps its own error (GeoGridValues::hasError).
    virtual bool run(GeoGridValues* values);

    // ---- settings ----
    void setGrid(const GeoBlocksGrid& grid);
    GeoBlocksGrid getGrid() const;
    // The copy follows the angles (the ellipsoid recomputes its matrix).
    void setEllipsoid(const GeoEllipsoid& ellipsoid);
    GeoEllipsoid getEllipsoid() const;

    // References by name into the master envelope set; an empty name clears
    // the reference. The names are those the set has now: empty for an
    // envelope it does not hold (yet), which the reference keeps naming.
    void setEstimationEnvelope(const std::string& name);
    void setScreeningEnvelope(const std::string& name);
    GeoEnvelopeWrapper getEstimationEnvelope() const { return m_estimationEnvelope; }
    GeoEnvelopeWrapper getScreeningEnvelope() const { return m_screeningEnvelope; }
    std::string getEstimationEnvelopeName() const;
    std::string getScreeningEnvelopeName() const;
    // The name a reference holds when the master set does not hold its
    // envelope (one that went, or one it never held); empty when it names
    // none or an envelope of the set.
    std::string getMissingEstimationEnvelope() const;
    std::string getMissingScreeningEnvelope() const;
    // The references themselves, for what follows the set's changes: an
    // envelope that went leaves its references gone (GeoElementWrapper).
    GeoEnvelopeWrapper& estimationEnvelopeReference() { return m_estimationEnvelope; }
    GeoEnvelopeWrapper& screeningEnvelopeReference() { return m_screeningEnvelope; }
    // Why a run refuses its envelopes: the "Blocks Limit Envelope" or the
    // "Composites Screening Envelope" names one the master set does not
    // hold, which would leave no block to estimate or no composite to
    // estimate from, without a word; one that was deleted is told so, and
    // so is the new envelope of its name the set may hold since. Empty when
    // neither does.
    std::string envelopeRefusal() const;

    // Search type (0 distance, else octant), fewest samples, most samples
    // (octant search), fewest occupied octants, most samples per octant, and
    // the per-hole count: a positive count turns the per-hole limit on and
    // takes the count; otherwise the limit is off and the count stays.
    void setSearchParameters(std::int32_t searchType, std::int32_t minSamples, std::int32_t maxSamples,
                             std::int32_t minOctants, std::int32_t maxPerOctant, std::int32_t perHole);
    // The same six in the same order (the count, not the flag); null skips.
    void getSearchParameters(std::int32_t* searchType, std::int32_t* minSamples, std::int32_t* maxSamples,
                             std::int32_t* minOctants, std::int32_t* maxPerOctant, std::int32_t* perHole) const;
    bool getLimitPerDrillhole() const { return bLimitNbSamplesPerDrillhole; }

    void setCutOff(std::int32_t cutOffValue) { cutOff = static_cast<double>(cutOffValue); }
    double getCutOff() const { return cutOff; }
    void setCompositesAlteration(bool byIndicator, bool logNormal);
    void getCompositesAlteration(bool* byIndicator, bool* logNormal) const;

    void setMinAssayValue(double value) { minAssayValue = value; }
    double getMinAssayValue() const { return minAssayValue; }
    void setMaxAssayValue(double value) { maxAssayValue = value; }
    double getMaxAssayValue() const { return maxAssayValue; }
    // The value window of the screening; none when both are equal.
    void setAssayWindow(double minValue, double maxValue);
    void getAssayWindow(double* minValue, double* maxValue) const;
    void setAssayDefaultValue(double value) { assayDefaultValue = value; }
    double getAssayDefaultValue() const { return assayDefaultValue; }

    void setAssayToEstimate(const std::string& name) { sAssayToEstimate = name; }
    void setAssayDensity(const std::string& name) { sAssayDensity = name; }
    void setAssayRecovery(const std::string& name) { sAssayRecovery = name; }
    // The position of the named assay among those added (first match from 0),
    // or -1.
    std::int32_t getAssayToEstimate() const { return assayPosition(sAssayToEstimate); }
    std::int32_t getAssayDensity() const { return assayPosition(sAssayDensity); }
    std::int32_t getAssayRecovery() const { return assayPosition(sAssayRecovery); }
    void addAssay(const std::string& name) { assayNames.push_back(name); }
    // The names as the parameter sheets show them.
    const std::vector<std::string>& getAssayNames() const { return assayNames; }
    const std::string& getAssayToEstimateName() const { return sAssayToEstimate; }
    const std::string& getAssayDensityName() const { return sAssayDensity; }
    const std::string& getAssayRecoveryName() const { return sAssayRecovery; }
    void clearAssay() { assayNames.clear(); }

    // A composite whose grade, gravity or recovery is not a finite number
    // is kept, but refuses every run until the composites are cleared: the
    // run stores nothing and returns false, and getCompositeError names the
    // first such composite (its place from 1, its hole) and the variable.
    void addComposite(double x, double y, double z, double value, const std::string& holeName, double gravity,
                      double recovery);
    void clearComposite();
    const std::string& getCompositeError() const { return m_compositeError; }
    // That refusal's text for the composite at place (from 1), as every
    // estimator of the program gives it.
    static std::string nonFiniteCompositeError(std::size_t place, const std::string& holeName,
                                               const std::string& variable, double value);
    std::size_t getCompositeCount() const { return composites.size(); }

    // Searches scan the whole row window and rank every composite inside by
    // a stable sort, without the bucket grid: the plain form the grid must
    // agree with, kept to check and measure it by. Copies take it along.
    void setExhaustiveSearch(bool exhaustive) { m_exhaustiveSearch = exhaustive; }

    // Fills m (row-major) with the rotation from world offsets into the frame
    // of an ellipsoid given by azimuth, dip and spin in degrees. The angles
    // are taken as a = 90 - azimuth, b = -dip and c = spin; flag 0 takes the
    // dip with the opposite sign convention (every term with sin b flips).
    // Azimuth 90, dip 0 and spin 0 give the identity.
    static void Rotmaf(double azimuth, double dip, double spin, int flag, double m[3][3]);

    // Rotates the vector in place: (x, y, z) = m (x, y, z).
    static void RotXYZ(double& x, double& y, double& z, const double m[3][3]);

    // The kriging engine's solver and processor probe (Symsol.cpp).
    // Solves a x = b for the symmetric n x n matrix given by its n rows: reads
    // the diagonal and the part above it, never the part below; overwrites
    // the part above the diagonal with its factor; leaves the diagonal and b
    // as they were. False, with x undefined, for a zero or near-zero pivot
    // (two equal rows) or n below 1.
    static bool Symsol(int n, double** a, const double* b, double* x);
    // Whether the processor runs SSE2 instructions.
    static bool See2SupportCheck();

protected:
    std::vector<std::string> getAllAssay() const { return assayNames; }

    // True, after telling compositesRefused, when a composite refuses the
    // run (see addComposite): the run then does nothing.
    bool refuseComposites();
    // What an estimator does besides with the refusal's message.
    virtual void compositesRefused(const std::string& message);
    // True, after telling compositesRefused, when the envelopes refuse the
    // run (see envelopeRefusal): the run then does nothing.
    bool refuseEnvelopes();

    // The estimation envelope's block runs on the grid (empty when the
    // envelope is named but not found); ReleaseL3D frees them.
    void CreateL3D();
    void ReleaseL3D();
    // Whether the last CreateL3D found the estimation envelope named: the
    // blocks are then those of the runs (none when it was not found).
    bool limitedToRuns() const { return m_limitedToRuns; }

    // ---- preparation of the composites ----
    void screenComposites();
    // Value window, logarithm floor and the box the search can reach from
    // the grid's blocks; indicator and logarithm transforms.
    void screenCompositesByModelAndCutoff();
    // Keeps the composites inside the screening envelope's blocks.
    void screenCompositesByEnvelope();
    // Once per run: screening, z order, bench windows, rotated coordinates.
    void CalcCompositeRangeForAllBenches();
    // Once per bench (0-based): the bench's working list in y order and the
    // row runs of the estimation envelope.
    void CalcCompositeRangeForBenches(std::int32_t bench);
    // Once per row (0-based): the y window of the search.
    void CalcCompositeRangeForColumn(std::int32_t row);

    // ---- search ----
    // The composites found for the block centre (world coordinates), nearest
    // first, in searchResult; 0 and an empty result when fewer than the
    // fewest samples were found.
    std::int32_t UserSearch(double x, double y, double z);
    // The same search over every screened composite, whatever the bench and
    // row windows and the box of the screening: for an ellipsoid larger than
    // the one the composites were prepared with.
    std::int32_t UserSearchEnlarged(double x, double y, double z);
    // The nearest samples of the distance search, at most need of them, in
    // the order UserSearch gives them, without ranking the rest: the count
    // is the smaller of the samples inside the ellipsoid and need. Only for
    // the distance search without a per-hole limit (else UserSearch).
    std::int32_t NearestSearch(double x, double y, double z, std::int32_t need);
    // Whether NearestSearch stands for UserSearch for a caller that uses at
    // most need samples.
    bool nearestSearchServes(std::int32_t need) const
    {
        return !m_exhaustiveSearch && nSearchType == 0 && !bLimitNbSamplesPerDrillhole
            && need >= nMinNbGlobalSamples && need > 0;
    }
    std::int32_t DistanceSearch(double x, double y, double z);
    std::int32_t OctantSearch(double x, double y, double z);
    std::int32_t LimitNbSamplesPerDrillhole(std::int32_t count);
    // Entry n of the last search; false (nothing written) out of range.
    bool GetSample(std::int32_t n, std::int32_t* index, double* distance) const;
    // The composite that entry n of the last search names, or null.
    const EstimationComposite* getSearchComposite(std::int32_t n) const;

    bool compositesScreened = false;
    std::vector<EstimationComposite> composites;
    // Made once a run and never changed after: copies of the estimator (the
    // workers of a run) share it.
    std::shared_ptr<const std::vector<EstimationComposite>> allComposites;
    std::int32_t benchFirst = 0;
    std::int32_t benchLast = -1;
    std::int32_t windowFirst = 0;
    std::int32_t windowLast = -1;
    std::vector<std::int32_t> benchLastIndex;
    std::vector<std::int32_t> benchFirstIndex;
    double boxHalfX = 0.0;
    double boxHalfY = 0.0;
    double boxHalfZ = 0.0;
    GeoBlocksGrid theGrid;
    GeoEllipsoid theEllipsoid;
    std::vector<SearchHit> searchResult;
    const std::vector<EstimationComposite>& allList() const;
    double maxAssayValue = 0.0;
    double minAssayValue = 0.0;
    std::int32_t nSearchType = 0;
    bool bLimitNbSamplesPerDrillhole = false;
    std::int32_t nNbSamplesPerDrillhole = 1;
    std::int32_t nMinNbGlobalSamples = 1;
    std::int32_t nMaxNbGlobalSamples = 1;
    std::int32_t nMinNbPerOctantSamples = 0;
    std::int32_t nMaxNbPerOctantSamples = 0;
    std::unique_ptr<GeoL3d> blockRuns;
    std::vector<std::vector<std::int32_t>> rowRuns;
    std::vector<std::string> assayNames;
    double assayDefaultValue = 0.0;
    double cutOff = 0.0;
    bool bEstimateByIndicator = false;
    bool bEstimateLogNormal = false;
    double assayMinValue = 0.0;
    double assayMaxValue = 0.0;
    std::string sAssayToEstimate;
    std::string sAssayDensity;
    std::string sAssayRecovery;

    // The "GeoAlgorithm" record itself, for the derived records that nest it.
    void serializeAlgorithm(std::iostream* stream, bool reading, bool framed);

    // A bench's working list as the copies of one run share it: the
    // window's composites in y order, and per composite of the window (from
    // the run's list's offset) its place in that order.
    struct BenchList {
        std::vector<EstimationComposite> list;
        std::vector<std::int32_t> places;
        std::int32_t offset = 0;
    };
    // The bench lists of one run, each made once and kept while a copy
    // works on it.
    class BenchLists {
    public:
        std::shared_ptr<const BenchList> get(std::int32_t first, std::int32_t last,
                                             const std::function<void(BenchList&)>& make);

    private:
        std::mutex m_lock;
        std::map<std::pair<std::int32_t, std::int32_t>, std::weak_ptr<const BenchList>> m_lists;
    };
    // Copies made from now on share their bench lists (null: each makes its
    // own into composites).
    void shareBenchLists(std::shared_ptr<BenchLists> lists) { m_benchLists = std::move(lists); }
    // The bench's working list: the shared one, or composites.
    const std::vector<EstimationComposite>& workingList() const;

private:
    // The set's reference, telling whether it names anything without
    // resolving it: resolving forgets a name the set does not hold, and an
    // envelope named but not found must go on holding nothing.
    class EnvelopeReference : public GeoEnvelopeWrapper {
    public:
        bool names() const { return !m_key.empty() || !m_name.empty(); }
        // The key and name that resolving a copy refreshed.
        void takeBinding(const EnvelopeReference& other)
        {
            m_key = other.m_key;
            m_name = other.m_name;
        }
    };

    // The envelope a reference names in the master set: null with named
    // false when it names none, null with named true when the set does not
    // hold it. A reference that resolves keeps the key and name it found.
    GeoEnvelope* resolveEnvelope(EnvelopeReference& reference, bool* named);
    // The name a reference holds when it names an envelope the master set
    // does not hold; empty otherwise.
    static std::string missingEnvelope(const EnvelopeReference& reference);

    void copySettings(const GeoEstimationAlgorithm& other);
    std::int32_t assayPosition(const std::string& name) const;
    // Whether composites and block centres go into the ellipsoid frame.
    bool rotationNeeded() const;
    void toEllipsoidFrame(double* x, double* y, double* z) const;
    // The search over list[first..last]; with a box, candidates farther than
    // its half extents from the centre along a world axis are passed over.
    std::int32_t searchIn(const std::vector<EstimationComposite>& list, std::int32_t first, std::int32_t last,
                          double x, double y, double z, const double* box);
    std::int32_t distanceSearchIn(const std::vector<EstimationComposite>& list, std::int32_t first,
                                  std::int32_t last, double x, double y, double z, const double* box);
    std::int32_t octantSearchIn(const std::vector<EstimationComposite>& list, std::int32_t first,
                                std::int32_t last, double x, double y, double z, const double* box);
    // Calls hit(index, distance, dx, dy, dz) for every candidate inside the
    // ellipsoid.
    template <typename Hit>
    void forEachInside(const std::vector<EstimationComposite>& list, std::int32_t first, std::int32_t last, double x,
                       double y, double z, const double* box, Hit&& hit);
    // The bucket grid of the run's composites, made once a run; null when
    // the working list is not a bench's or the ellipsoid changed since.
    const SearchIndex* runIndex() const;
    // The place in the bench's working list of the run's composite, or -1.
    std::int32_t benchPlace(std::int32_t all) const;
    // Advances the progress once per row.
    void stepProgress(double rowsPerMille, double* accumulator);

    EnvelopeReference m_estimationEnvelope;
    EnvelopeReference m_screeningEnvelope;
    // Whether the estimation envelope was named at the start of the run:
    // the blocks are then those of its runs, none when it was not found.
    bool m_limitedToRuns = false;
    // The screened composites in z order whatever the box of the screening,
    // for the enlarged search; shared as allComposites is.
    std::shared_ptr<const std::vector<EstimationComposite>> m_unboxedComposites;
    const std::vector<EstimationComposite>& unboxedList() const;
    // The list the last search found its composites in.
    const std::vector<EstimationComposite>* m_searchList = nullptr;
    std::array<std::vector<SearchHit>, 8> m_octants;
    std::shared_ptr<const SearchIndex> m_runIndex;
    double m_runIndexScales[2] = {0, 0};
    // Per composite of the bench's window in the run's list, its place in
    // the working list; stale when the working list is not the bench's.
    std::vector<std::int32_t> m_benchPlaces;
    std::int32_t m_benchOffset = 0;
    std::shared_ptr<BenchLists> m_benchLists;
    std::shared_ptr<const BenchList> m_bench;
    bool m_indexStale = true;
    std::vector<SearchHit> m_sortBuffer;
    bool m_exhaustiveSearch = false;
    std::vector<std::pair<const std::string*, std::int32_t>> m_holeCounts;
    std::string m_compositeError;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The sample search keeps the answers it has always given: the same samples
// in the same order (distance, then the order the bench's working list
// holds them in), and so the same weights, estimates and errors bit for
// bit. Each data set below is tie-heavy (samples on a lattice, block centres
// between them) and its fingerprints were recorded from the search that
// scanned the row window and sorted every candidate.
#include "Fingerprint.h"
#include "KrigingFixtures.h"
#include "ScriptEstimationSupport.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

// An estimator that fingerprints the last search of every block: its
// indices, then up to the first `most` entries in order.
template <typename Estimator>
class SearchPrinting : public Estimator {
public:
    Fingerprint searches;

    explicit SearchPrinting(bool exhaustive) { this->setExhaustiveSearch(exhaustive); }

protected:
    void printSearch(std::int32_t i, std::int32_t j, std::int32_t k, std::int32_t most)
    {
        searches.add(i);
        searches.add(j);
        searches.add(k);
        std::int32_t index = 0;
        double distance = 0;
        for (std::int32_t n = 0; n < most && this->GetSample(n, &index, &distance); ++n) {
            const EstimationComposite* c = this->getSearchComposite(n);
            searches.add(distance);
            searches.add(c->x);
            searches.add(c->y);
            searches.add(c->z);
            searches.add(c->value);
        }
    }
};

// A solver that fingerprints every search (every entry, in order) and every
// block it stores, before the store rounds the values.
class FingerprintKriging : public SearchPrinting<RecordingKriging> {
public:
    using SearchPrinting::SearchPrinting;

    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) override
    {
        RecordingKriging::estimateBlock(i, j, k, values);
        // The samples a system can take: the nearest, up to the most.
        printSearch(i, j, k, nMaxNbGlobalSamples);
    }

    std::uint64_t blockPrint()
    {
        Fingerprint f;
        for (const auto& [key, block] : blocks) {
            for (std::int32_t v : key)
                f.add(v);
            f.add(static_cast<std::int32_t>(block.defaultGrade));
            f.add(block.samples);
            f.add(block.estimate);
            f.add(block.error);
            for (double w : block.weights)
                f.add(w);
            f.add(block.lagrange);
        }
        f.add(getNbKrigedBlocks());
        f.add(getNbBlocksDefaultGrade());
        f.add(getNbEquationErrors());
        f.add(getNbNegativeVarianceErrors());
        f.add(getNbNegativeGradeErrors());
        return f.hash;
    }
};

// Samples on a 4 m lattice over 40 x 40 m at two levels, values from their
// position; 2 m blocks centred between lattice points, so that most blocks
// see several samples at one distance. Every fifth hole holds two levels.
void latticeSamples(GeoEstimationAlgorithm& estimator)
{
    GeoBlocksGrid grid;
    grid.setGridA(2, 2, 4, 1, 1, 1, 1, 1, 1, 20, 20, 2);
    estimator.setGrid(grid);
    estimator.setEllipsoid(searchEllipsoid(9, 9, 6));
    estimator.clearComposite();
    for (int x = 0; x <= 40; x += 4)
        for (int y = 0; y <= 40; y += 4)
            for (int z : {0, 4}) {
                const double value = 1 + ((x * 7 + y * 3 + z) % 11) * 0.5;
                estimator.addComposite(x, y, z, value, "H" + std::to_string((x * 41 + y) / 5), 1, 1);
            }
}

void latticeModel(GeoKriging& kriging)
{
    latticeSamples(kriging);
    setStructures(kriging, {structure(GEO_VARIO_NUGGET, 0.1, 0, 0, 0),
                            structure(GEO_VARIO_SPHERICAL, 1, 30, 30, 10)});
}

// A model, its search parameters (type, fewest, most, fewest octants, most
// per octant, per hole) and any further setting.
struct DataSet {
    const char* name;
    void (*model)(GeoKriging&);
    std::array<std::int32_t, 6> search;
    std::function<void(GeoKriging&)> more;
    std::uint64_t searchPrint;
    std::uint64_t blocks;

    void make(GeoKriging& k) const
    {
        model(k);
        if (search[0] >= 0)
            k.setSearchParameters(search[0], search[1], search[2], search[3], search[4], search[5]);
        if (more)
            more(k);
    }
};

void spread(GeoKriging& k)
{
    spreadModel(k);
}

const DataSet kDataSets[] = {
    {"lattice, distance search, 12 nearest", latticeModel, {0, 1, 12, 0, 0, 0}, nullptr, 0x4255c69ffa5d875dULL,
     0x14f970011cd4ab8aULL},
    {"lattice, every sample inside the ellipsoid", latticeModel, {0, 1, 1000, 0, 0, 0}, nullptr,
     0x9b0000ee30bd361cULL, 0xb6eb8326a44f3925ULL},
    {"lattice, search beyond the data, 12 nearest", latticeModel, {0, 1, 12, 0, 0, 0},
     [](GeoKriging& k) { k.setEllipsoid(searchEllipsoid(100, 100, 100)); }, 0x9303966528b0ff23ULL,
     0x3de072b8a46df4eeULL},
    {"lattice, octant search, 3 per octant", latticeModel, {1, 2, 12, 2, 3, 0}, nullptr, 0x746a3556d9e7bfc5ULL,
     0x575df13649b6687eULL},
    {"lattice, 2 samples per hole", latticeModel, {0, 1, 10, 0, 0, 2}, nullptr, 0xb345c34cf77fffabULL,
     0x91d5c11c318f39feULL},
    {"lattice, fewest above most, simple kriging", latticeModel, {0, 14, 6, 0, 0, 0},
     [](GeoKriging& k) {
         k.setUseSimpleKriging(true);
         k.setLocalMean(3);
         k.setAlgoPrefs(false, false, true);
     },
     0x1d09008397e16bdfULL, 0x0349b7e0517f0b3bULL},
    {"lattice, regular median indicator", latticeModel, {0, 1, 16, 0, 0, 0},
     [](GeoKriging& k) { k.setType(GEO_KRIGING_REGULAR_MEDIAN_INDICATOR); }, 0xcea6bbe6a85c9cacULL,
     0xa7bbc2205d2be4f8ULL},
    {"rotated, spread samples, distance search", spread, {-1, 0, 0, 0, 0, 0}, nullptr, 0x1f4c463d4eed4441ULL,
     0x56c7249f67f394e8ULL},
    {"rotated, spread samples, octant search", spread, {1, 2, 16, 3, 4, 0}, nullptr, 0xfff9e4aa29928f23ULL,
     0xacde3589dcb648f6ULL},
};

} // namespace

TEST(GeoEstimationSearch, landedAnswersOnTieHeavyData)
{
    // The bucket grid, and the plain scan that ranks every candidate.
    for (bool exhaustive : {false, true})
        for (const DataSet& set : kDataSets) {
            SCOPED_TRACE(testing::Message() << set.name << (exhaustive ? ", plain scan" : ""));
            FingerprintKriging kriging(exhaustive);
            set.make(kriging);
            GeoGridValues store(kriging.getGrid());
            ASSERT_TRUE(kriging.run(&store));
            EXPECT_GT(kriging.getNbKrigedBlocks(), 0);
            EXPECT_EQ(kriging.searches.hash, set.searchPrint);
            EXPECT_EQ(kriging.blockPrint(), set.blocks);
        }
}

namespace {

// The estimator by script, fingerprinting every block's last search (every
// entry, in order) as the built-in method or the script left it.
class FingerprintScript : public SearchPrinting<GeoEstimationByScript> {
public:
    using SearchPrinting::SearchPrinting;

    void estimateBlock(std::int32_t i, std::int32_t j, std::int32_t k, GeoGridValues* values) override
    {
        GeoEstimationByScript::estimateBlock(i, j, k, values);
        printSearch(i, j, k, std::numeric_limits<std::int32_t>::max());
    }
};

std::uint64_t writtenPrint(const Written& blocks)
{
    Fingerprint f;
    for (const auto& [key, block] : blocks) {
        for (std::int32_t v : key)
            f.add(v);
        f.add(block.count);
        f.add(block.value);
    }
    return f.hash;
}

// A model, the search parameters (as DataSet's), the built-in method with
// its two parameters or a script (method 0), and any further setting.
struct ScriptDataSet {
    const char* name;
    void (*model)(GeoEstimationAlgorithm&);
    std::array<std::int32_t, 6> search;
    std::int32_t method;
    double p1, p2;
    const char* script;
    std::function<void(GeoEstimationAlgorithm&)> more;
    std::uint64_t searchPrint;
    std::uint64_t blocks;
};

void spreadWeighted(GeoEstimationAlgorithm& e)
{
    fillModel(e, 300);
}

// The enlarged search of a script, its ellipsoid larger than the run's.
const char* const kEnlarged = "double EstimateBlock( double cx, double cy, double cz )\n"
                              "{\n   return SearchComposites( cx, cy, cz, 11, 11, 7 ) ;\n}\n";
// The run's search from a script, the nearest composite's value.
const char* const kScripted = "double EstimateBlock( double cx, double cy, double cz )\n"
                              "{\n   int nb = SearchComposites( cx, cy, cz ) ;\n"
                              "   double x, y, z, v ;\n"
                              "   if ( !GetComposite( 0, x, y, z, v ) ) return -999 ;\n"
                              "   return v * 100 + nb ;\n}\n";

const ScriptDataSet kScriptDataSets[] = {
    {"lattice, inverse distance, distance search", latticeSamples, {0, 1, 12, 0, 0, 0}, 1, 2, 1, nullptr, nullptr,
     0x9b0000ee30bd361cULL, 0x517588af69d7f5c4ULL},
    {"lattice, inverse distance, octant search, 3 per octant", latticeSamples, {1, 2, 12, 2, 3, 0}, 1, 2, 1,
     nullptr, nullptr, 0x746a3556d9e7bfc5ULL, 0x06610ad0b18ddfb6ULL},
    {"lattice, inverse distance, 2 samples per hole", latticeSamples, {0, 1, 10, 0, 0, 2}, 1, 2, 1, nullptr,
     nullptr, 0xeeef58b881d3b376ULL, 0x8ff86ca197b89e98ULL},
    {"lattice, nearest sample, octant search", latticeSamples, {1, 1, 6, 1, 1, 0}, 2, 0, 0, nullptr, nullptr,
     0x5e2c31d8a4ed3fe1ULL, 0x3f59e28753d00ca0ULL},
    {"lattice, search beyond the data", latticeSamples, {0, 1, 12, 0, 0, 0}, 1, 1, 1, nullptr,
     [](GeoEstimationAlgorithm& e) { e.setEllipsoid(searchEllipsoid(100, 100, 100)); }, 0xa0e0f12b600ec3a3ULL,
     0x338b475f1bf63d23ULL},
    {"lattice, fewest near what the ellipsoid holds", latticeSamples, {0, 25, 40, 0, 0, 0}, 1, 2, 1, nullptr,
     nullptr, 0xb0ef98c3edf1e000ULL, 0xaec9f95e17ca6bbdULL},
    {"lattice, script's own search", latticeSamples, {0, 1, 12, 0, 0, 0}, 0, 0, 0, kScripted, nullptr,
     0x9b0000ee30bd361cULL, 0xb750d876f7f4efb1ULL},
    {"lattice, script's enlarged search", latticeSamples, {0, 1, 12, 0, 0, 0}, 0, 0, 0, kEnlarged, nullptr,
     0x9e45e92d05d51127ULL, 0xd74dfd6cc4e0d1e3ULL},
    {"lattice, script's enlarged octant search", latticeSamples, {1, 2, 12, 2, 3, 0}, 0, 0, 0, kEnlarged, nullptr,
     0xdf5db53957741c5dULL, 0xc10b6cd5cbc50083ULL},
    {"rotated, spread samples, gravity and recovery weights", spreadWeighted, {0, 2, 8, 0, 0, 0}, 1, 2, 4, nullptr,
     nullptr, 0xe7f85a344c9f553eULL, 0xd6ed7577df06c9afULL},
    {"rotated, spread samples, octant search, 2 per hole", spreadWeighted, {1, 2, 8, 2, 2, 2}, 1, 1.5, 2, nullptr,
     nullptr, 0x48bcc6b2da3e5080ULL, 0xdb7332845b5fca17ULL},
};

class GeoEstimationByScriptSearch : public ScriptEstimationTest {};

} // namespace

// The estimator by script's searches, built-in and from a script, keep
// their samples, order and estimates through the bucket grid.
TEST_F(GeoEstimationByScriptSearch, landedAnswersOnTieHeavyData)
{
    for (bool exhaustive : {false, true})
        for (const ScriptDataSet& set : kScriptDataSets) {
            SCOPED_TRACE(testing::Message() << set.name << (exhaustive ? ", plain scan" : ""));
            FingerprintScript script(exhaustive);
            bind(script);
            set.model(script);
            script.setSearchParameters(set.search[0], set.search[1], set.search[2], set.search[3], set.search[4],
                                       set.search[5]);
            if (set.script)
                script.setScript(set.script);
            script.setMethod(set.method, set.p1, set.p2, 0);
            if (set.more)
                set.more(script);
            GeoGridValues store(script.getGrid());
            ASSERT_TRUE(script.run(&store));
            EXPECT_FALSE(script.inError()) << script.getErrorText();
            const Written blocks = writtenBlocks(store);
            EXPECT_GT(blocks.size(), 0u);
            EXPECT_EQ(script.searches.hash, set.searchPrint);
            EXPECT_EQ(writtenPrint(blocks), set.blocks);
        }
}

namespace {

// The searches of a solver, open to the test.
class SearchProbe : public GeoKrigingLegacy {
public:
    using GeoKrigingLegacy::CalcCompositeRangeForBenches;
    using GeoKrigingLegacy::CalcCompositeRangeForColumn;
    using GeoKrigingLegacy::NearestSearch;
    using GeoKrigingLegacy::UserSearch;

    std::vector<SearchHit> hits() const
    {
        std::vector<SearchHit> out;
        SearchHit hit;
        for (std::int32_t n = 0; GetSample(n, &hit.index, &hit.distance); ++n)
            out.push_back(hit);
        return out;
    }
};

} // namespace

static bool operator==(const SearchHit& a, const SearchHit& b)
{
    return a.index == b.index && a.distance == b.distance;
}

// The nearest-first walk of the bucket grid gives the leading samples of
// the full search, far from the origin (mine coordinates), in flat and
// rotated ellipsoids, with samples in clusters and at one place, and at
// centres inside and outside the data.
TEST(GeoEstimationSearch, nearestSamplesAreTheLeadingSamplesOfTheFullSearch)
{
    struct Case {
        const char* name;
        double major, inter, minor, azimuth, dip, spin;
        double flat;
    };
    const Case cases[] = {
        {"upright sphere", 60, 60, 60, 90, 0, 0, 1},
        {"rotated ellipsoid", 80, 40, 15, 35, 20, 10, 1},
        {"plan data, search beyond it", 1000, 1000, 50, 90, 0, 0, 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        SearchProbe probe;
        GeoBlocksGrid grid;
        grid.setGridA(5, 5, 5, 512000, 7120000, 300, 1, 1, 1, 40, 40, 6);
        probe.setGrid(grid);
        probe.setEllipsoid(searchEllipsoid(t.major, t.inter, t.minor, t.azimuth, t.dip, t.spin));
        probe.setSearchParameters(0, 1, 12, 0, 0, 0);
        std::mt19937 random(7);
        std::uniform_real_distribution<double> x(511990, 512210), y(7119990, 7120210), z(290, 330), v(0, 5);
        for (int n = 0; n < 600; ++n) {
            const double px = x(random), py = y(random), pz = t.flat * z(random) + (1 - t.flat) * 310;
            probe.addComposite(px, py, pz, v(random), "H", 1, 1);
            if (n % 50 == 0)
                probe.addComposite(px, py, pz, v(random), "T", 1, 1);
            if (n % 97 == 0)
                probe.addComposite(std::round(px), std::round(py), std::round(pz), 1, "R", 1, 1);
        }
        probe.initialize();
        std::uniform_real_distribution<double> across(511900, 512300);
        int compared = 0;
        for (std::int32_t k = 0; k < 6; ++k) {
            probe.CalcCompositeRangeForBenches(k);
            for (std::int32_t j = 0; j < 40; j += 3) {
                probe.CalcCompositeRangeForColumn(j);
                const double cy = 7120000 + 5.0 * j, cz = 300 + 5.0 * k;
                for (int b = 0; b < 12; ++b) {
                    const double cx = b < 6 ? 512000 + 7.0 * b : across(random);
                    const std::int32_t all = probe.UserSearch(cx, cy, cz);
                    std::vector<SearchHit> full = probe.hits();
                    const std::int32_t nearest = probe.NearestSearch(cx, cy, cz, 12);
                    EXPECT_EQ(nearest, std::min(all, 12));
                    full.resize(static_cast<std::size_t>(std::min(all, 12)));
                    EXPECT_EQ(probe.hits(), full) << "block " << cx << " " << cy << " " << cz;
                    compared += all > 12;
                }
            }
        }
        EXPECT_GT(compared, 100);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own search through the run's bucket grid gives the answers
// the scan of the bench's window gives: the same samples of every assay in
// the same order (distance, then the later composite in elevation order
// first), the same counts, and so the same stored blocks bit for bit. Each
// data set below is tie-heavy (composites on a lattice, block centres on
// and between them, ellipsoids whose surfaces pass through lattice points)
// and its fingerprints were recorded from the scan.
#include "EstimationFixture.h"
#include "estimation/Fingerprint.h"

#include <limits>
#include <random>

namespace {

// Checks that a sample search through the bucket grid and a scan over a row's candidates give
// identical results. One test runs lattice data through a table of settings, hashes each block's
// search lists and the stored blocks, and compares the hashes with recorded ones, first with the
// grid switched on and then off. The other scatters composites and compares the lists of the two
// searches directly, point by point. Both work on the global model, composites and settings, so
// order counts: switch the index, set composites and settings, prepare, then build the search and
// hand it the prepared bench windows.
class SampleIndexTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Au", "Ag"}, {0.5, 0.25}, {-99.0, -98.0}, {}, {}});
        CompositeModel& c = theCompositeModel();
        c.powers = {2.0, 1.5};
        // Equal cutoffs of 0 and 0 leave Au unlimited, while Ag takes 1 to 4. As lattice() gives
        // Ag the whole numbers 0 to 5, samples with 0 or 5 drop out and the two assays get
        // different lists from the same composites.
        c.minCutoffs = {0.0, 1.0};
        c.maxCutoffs = {0.0, 4.0};
        c.estimationTagCounts = {0, 0, 0};
        // The last three arguments are the highest block indices, inclusive: 10 x 10 x 4 blocks
        // with centres at 0 to 45 in plan and 0 to 15 in height, where lattice() puts its
        // composites. The extents set below end at the same indices so that a run reaches the last
        // blocks.
        ASSERT_TRUE(m.SetUpGrid(5, 5, 5, 0, 0, 0, 0, 0, 0, 9, 9, 3));
        CEstimationSettings& s = theEstimationSettings();
        s.m_assays = {0, 1};
        s.m_lastX = s.m_lastY = 9;
        s.m_lastZ = 3;
        setComposites(lattice());
    }

    void TearDown() override
    {
        // The switch is static and outlives the test. Both tests end with it off, so it is turned
        // on again here for whichever test runs next.
        SampleSearch::UseIndex(true);
        EstimationFixture::TearDown();
    }

public:
    // Public, so that scattered(), a free function outside the class, can build composites with
    // the fixture's helper.
    static Composite At(double x, double y, double z, float value, const std::string& hole)
    {
        return at(x, y, z, value, hole);
    }

protected:

    // Composites at the block centres of a 5 m lattice over the model but
    // for a few, a second lattice half a block off at every third point,
    // holes of four columns, and values from the position, some of them
    // repeated.
    static std::vector<Composite> lattice()
    {
        std::vector<Composite> list;
        for (int z = 0; z <= 15; z += 5)
            for (int y = 0; y <= 45; y += 5)
                for (int x = 0; x <= 45; x += 5) {
                    // With y a multiple of 5, y * 7 is a multiple of 35, so x and z alone decide
                    // and whole lines along y are left out: at z 0 those of x 0 and x 35. Blocks
                    // there have no sample on their centre.
                    if ((x * 3 + y * 7 + z) % 35 == 0)
                        continue;
                    // Grades run from 1 to 6 in steps of 0.5, all exact in float: x 5, y 0, z 0
                    // gives 35 % 11 = 2 and so 2.0. A hole name covers two lattice steps in y and
                    // comes back every 20 m in x, which gives the same-name limits plenty to
                    // refuse.
                    Composite c = at(x, y, z, static_cast<float>(1 + (x * 7 + y * 3 + z) % 11 * 0.5),
                                     "H" + std::to_string(x / 5 % 4) + std::to_string(y / 10));
                    c.values[1] = static_cast<float>((x + 2 * y + 3 * z) % 6);
                    list.push_back(c);
                    // The shifted composite keeps the grades and hole name of the one just stored.
                    // It lies on the corner between eight blocks, at equal distance from their
                    // centres.
                    if ((x + y + z) % 15 == 0) {
                        c.x += 2.5;
                        c.y += 2.5;
                        c.z += 2.5;
                        list.push_back(c);
                    }
                }
        return list;
    }

    // Every block's search, entry by entry, the way a run searches: through
    // the grid, or by the scan of the row's candidates.
    static std::uint64_t searchPrint(bool indexed)
    {
        // Sorts the composites, sets the ellipsoid's rotation and fills the bench windows read
        // below, so it has to run before the search is built and after the data set has written
        // its settings.
        PrepareEstimation();
        const CEstimationSettings& s = theEstimationSettings();
        const CompositeModel& model = theCompositeModel();
        const BlockModel& m = theBlockModel();
        const SampleSearch search(model, s, theProjectSettings());
        EXPECT_EQ(search.Indexed(), indexed);
        // A sample limit below 1 means no limit. Under a same-name limit nothing is cut either: 24
        // without the name limit keeps 24, while 10 with it keeps all that the name limit leaves.
        const std::size_t keep = !search.SameNameLimited() && s.m_maxSamples >= 1
            ? static_cast<std::size_t>(s.m_maxSamples)
            : std::numeric_limits<std::size_t>::max();
        SampleSearch::Scratch scratch;
        SampleLists lists;
        Fingerprint f;
        for (std::int32_t k = m.minIndexZ; k <= m.maxIndexZ; ++k)
            for (std::int32_t j = m.minIndexY; j <= m.maxIndexY; ++j) {
                // The windows are stored from the model's lowest bench upwards, so the index is
                // taken relative to minIndexZ.
                const std::int32_t first = model.windowFirst.at(static_cast<std::size_t>(k - m.minIndexZ));
                const std::int32_t last = model.windowLast.at(static_cast<std::size_t>(k - m.minIndexZ));
                double rowX = 0, rowY = 0, rowZ = 0;
                m.GetBlockCoordinates(0, j, k, rowX, rowY, rowZ);
                // The candidates depend only on the bench window and the row's Y, so column 0 can
                // stand for the row and one call serves all its blocks.
                search.Composites().RowCandidates(first, last, rowY, search.Ellipsoid().ReachY(), scratch.candidates);
                // Taken out of the scratch, which the block searches are handed as working space,
                // since the row's candidates are needed unchanged up to its last block.
                const SearchComposites::Candidates row = scratch.candidates;
                for (std::int32_t i = m.minIndexX; i <= m.maxIndexX; ++i) {
                    double centre[3];
                    m.GetBlockCoordinates(i, j, k, centre[0], centre[1], centre[2]);
                    if (indexed) {
                        // False would mean that the grid declined the block and left it to the
                        // scan; the lists hashed below would then not be its answer.
                        EXPECT_TRUE(search.SearchBlock(lists, first, last, centre, scratch, keep));
                    } else if (search.OctantSearch()) {
                        search.SearchCandidatesByOctant(lists, row, centre, scratch);
                    } else {
                        search.SearchCandidates(lists, row, centre, keep);
                    }
                    for (std::size_t a = 0; a < lists.counts.size(); ++a) {
                        // The count can be larger than the list, as it takes in samples found but
                        // cut off by keep. Hashing both catches an error in either, and the loop
                        // below therefore runs over the list's own size.
                        f.add(lists.counts[a]);
                        for (std::size_t n = 0; n < lists.indices[a].size(); ++n) {
                            f.add(lists.indices[a][n]);
                            f.add(lists.distances[a][n]);
                        }
                    }
                }
            }
        return f.hash;
    }

    // Every stored block after a run over the extents.
    static std::uint64_t blockPrint()
    {
        RowPipeline::SetThreads(1);
        // The data sets share one model within a single test, so the blocks are initialised before
        // each run and an earlier set's results stay out of the hash.
        theBlockModel().InitializeBlocks();
        EstimateBlocksInExtents();
        Fingerprint f;
        for (const auto& [number, block] : storedBlocks()) {
            // The block number goes in ahead of the contents, so the same grades stored in another
            // block give another hash. The cast fixes the type that is hashed.
            f.add(static_cast<std::int32_t>(number));
            f.add(block.status);
            for (std::size_t seam = 0; seam < block.values.size(); ++seam)
                for (std::size_t v = 0; v < block.values[seam].size(); ++v) {
                    f.add(block.values[seam][v]);
                    f.add(block.counts[seam][v]);
                }
        }
        f.add(static_cast<std::int32_t>(LastEstimationRun().stored));
        return f.hash;
    }
};

// A search and its recorded fingerprints.
struct DataSet {
    const char* name;
    // A plain function pointer: the lambdas in the table can capture nothing and act through the
    // global settings.
    void (*set)();
    // Expected from searchPrint(), with the grid and with the scan alike.
    std::uint64_t searches;
    // Expected from blockPrint(), again the same for both ways of searching.
    std::uint64_t blocks;
};

// Writes every search setting that the data sets vary, so nothing is carried over from the set
// before. A sameName of 0 switches the name limit off; any other value switches it on and is
// itself the limit.
void searchSettings(std::int32_t octants, std::int32_t maxSamples, std::int32_t minOctants, std::int32_t perOctant,
                    std::int32_t sameName, std::int32_t anisotropic)
{
    CEstimationSettings& s = theEstimationSettings();
    s.m_octantSearch = octants;
    s.m_maxSamples = maxSamples;
    s.m_minOctants = minOctants;
    s.m_maxPerOctant = perOctant;
    s.m_limitSameNames = sameName != 0;
    s.m_sameNameMax = sameName;
    s.m_ellipsoidDistances = anisotropic;
    // Reset here because the last data set raises the minimum and turns defaults on, and the table
    // is run through twice.
    s.m_minSamples = 1;
    s.m_useDefaults = 0;
}

// The default angles leave the axes unrotated, the major one along x, the median one along y and
// the minor one upright. Only the first ellipsoid is written, and at() throws if there is none.
void ellipsoidOf(double major, double median, double minor, double azimuth = 90, double dip = 0, double spin = 0)
{
    Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
    e.majorAxis = major;
    e.medianAxis = median;
    e.minorAxis = minor;
    e.azimuth = azimuth;
    e.dip = dip;
    e.spin = spin;
}

// The fingerprints depend on lattice(), on the variables and cutoffs of SetUp() and on the order
// in which the print functions add their values. A change to any of these changes the hashes
// without the search being wrong.
const DataSet kDataSets[] = {
    {"sphere of 10 through the lattice, 24 nearest",
     [] {
         // From a block centre, 33 offsets of the 5 m lattice lie within the radius, and six of
         // them, such as (10, 0, 0), lie exactly on the surface, where a rounding difference would
         // add or lose a sample.
         ellipsoidOf(10, 10, 10);
         searchSettings(0, 24, 0, 0, 0, 0);
     },
     0x3112080dfacdc28eULL, 0x66cdf2cdfdb11c6dULL},
    {"sphere of 10, every sample kept",
     [] {
         ellipsoidOf(10, 10, 10);
         searchSettings(0, 0, 0, 0, 0, 0);
     },
     0xd585f479a199b50cULL, 0xdd483485b5801634ULL},
    {"sphere of 25, 24 nearest",
     [] {
         ellipsoidOf(25, 25, 25);
         searchSettings(0, 24, 0, 0, 0, 0);
     },
     0x6d68f423d2b2b125ULL, 0xe7d3c04a39310dc7ULL},
    {"search beyond the data, 12 nearest",
     [] {
         ellipsoidOf(1000, 1000, 1000);
         searchSettings(0, 12, 0, 0, 0, 0);
     },
     0x535a732c0c9be930ULL, 0xd75703d8fc6fb0eULL},
    {"flat ellipsoid, poles on the benches above and below",
     [] {
         // Anisotropic distances stretch the vertical by 20 / 5 = 4, so a sample 5 above counts as
         // 20 away and ties with one 20 to the east. The order between benches then rests on the
         // tie rule.
         ellipsoidOf(20, 20, 5);
         searchSettings(0, 16, 0, 0, 0, 1);
     },
     0x765452a03cc103deULL, 0x5d544f6aee61b320ULL},
    {"rotated ellipsoid, anisotropic distances",
     [] {
         ellipsoidOf(25, 15, 10, 30, 10, 5);
         searchSettings(0, 16, 0, 0, 0, 1);
     },
     0xa30691ae2a191f3fULL, 0x96ccd255234ed5b5ULL},
    {"rotated ellipsoid, plain distances, octants",
     [] {
         ellipsoidOf(25, 15, 10, 30, 10, 5);
         searchSettings(1, 16, 2, 3, 0, 0);
     },
     0x53321da3dd45c2d9ULL, 0x5aa5efa13f9ba491ULL},
    {"octants beyond the data",
     [] {
         ellipsoidOf(1000, 1000, 1000);
         searchSettings(1, 12, 3, 2, 0, 0);
     },
     0xc15ace4253a7fd3dULL, 0xbea461a8a30dc8f0ULL},
    {"octants of a sphere through the lattice",
     [] {
         ellipsoidOf(12.5, 12.5, 12.5);
         searchSettings(1, 20, 1, 4, 0, 1);
     },
     0xb442404dccf802f0ULL, 0x80f7edf5ff0d547cULL},
    {"same-name limit of 2",
     [] {
         ellipsoidOf(25, 25, 25);
         searchSettings(0, 10, 0, 0, 2, 0);
     },
     0x57d6fa2d91e43b3cULL, 0xeee5d52772d02bf0ULL},
    {"same-name limit with octants",
     [] {
         ellipsoidOf(12.5, 12.5, 12.5);
         searchSettings(1, 12, 2, 3, 1, 0);
     },
     0x974c56d925d1a5c6ULL, 0xe028238b25da92bULL},
    {"default grade when too few, cutoffs of Ag",
     [] {
         ellipsoidOf(15, 15, 15);
         searchSettings(0, 8, 0, 0, 0, 0);
         // Has to follow searchSettings(), which sets the minimum to 1. The minimum is held
         // against all samples found, not the 8 kept, so blocks with 30 or more in reach are still
         // estimated and the others take the default.
         theEstimationSettings().m_minSamples = 30;
         theEstimationSettings().m_useDefaults = 1;
     },
     0xae81ec3b97239c16ULL, 0x83f4478c4ae98ee0ULL},
};

TEST_F(SampleIndexTest, LandedAnswersOnTieHeavyData)
{
    // The grid, and the scan that ranks every candidate of the row.
    for (bool indexed : {true, false})
        for (const DataSet& set : kDataSets) {
            SCOPED_TRACE(testing::Message() << set.name << (indexed ? "" : ", scan"));
            // Set before the prints, because searchPrint() checks that the search it builds
            // reports the same mode.
            SampleSearch::UseIndex(indexed);
            set.set();
            EXPECT_EQ(searchPrint(indexed), set.searches);
            EXPECT_EQ(blockPrint(), set.blocks);
            // Guards against a run that stores nothing, whose hash would say nothing about the
            // estimation.
            EXPECT_GT(LastEstimationRun().stored, 0);
        }
}

} // namespace

namespace {

// Composites scattered in clusters far from the origin (mine coordinates),
// some at one place, a few holes of many samples.
std::vector<Composite> scattered(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> x(512000, 512300), y(7120000, 7120300), z(300, 360);
    std::normal_distribution<double> around(0, 6);
    std::uniform_real_distribution<float> grade(0.0f, 6.0f);
    std::vector<Composite> list;
    // A cluster is always finished, so the list can end up longer than asked: each adds 20
    // composites and 3 repeats, and a count of 1500 gives 66 clusters with 1518 entries.
    while (static_cast<int>(list.size()) < count) {
        const double cx = x(random), cy = y(random), cz = z(random);
        for (int n = 0; n < 20; ++n) {
            Composite c = SampleIndexTest::At(cx + around(random), cy + around(random), cz + around(random) / 3,
                                              grade(random), "H" + std::to_string(list.size() / 7));
            c.values[1] = grade(random);
            list.push_back(c);
            // Repeats the samples 0, 9 and 18 of a cluster. A repeat has exactly the same distance
            // from every point, so only the composite order can rank the pair.
            if (n % 9 == 0)
                list.push_back(c);
        }
    }
    return list;
}

} // namespace

// Over scattered data, rotated and flattened ellipsoids, both rankings,
// octants and the same-name limit, at block centres and at random points
// inside and outside the data: every list, count and distance of the grid
// is the scan's.
TEST_F(SampleIndexTest, TheGridFindsWhatTheScanFinds)
{
    BlockModel& m = theBlockModel();
    ASSERT_TRUE(m.SetUpGrid(20, 20, 10, 512000, 7120000, 300, 0, 0, 0, 15, 15, 6));
    struct Case {
        const char* name;
        double major, median, minor, azimuth, dip, spin;
        std::int32_t octants, maxSamples, perOctant, sameName, anisotropic;
    };
    const Case cases[] = {
        {"sphere, 24 nearest", 40, 40, 40, 90, 0, 0, 0, 24, 0, 0, 0},
        {"rotated, anisotropic, 12 nearest", 90, 45, 15, 35, 20, 10, 0, 12, 0, 0, 1},
        {"rotated, plain distances, 8 nearest", 90, 45, 15, 35, 20, 10, 0, 8, 0, 0, 0},
        {"beyond the data, 30 nearest", 2000, 2000, 800, 60, 5, 0, 0, 30, 0, 0, 1},
        {"octants, 3 each of 20", 70, 50, 30, 120, -15, 5, 1, 20, 3, 0, 0},
        {"octants beyond the data", 2000, 1500, 900, 10, 0, 0, 1, 24, 4, 0, 1},
        {"octants beyond the data, upright", 2000, 2000, 900, 90, 0, 0, 1, 24, 4, 0, 0},
        {"same-name limit", 70, 50, 30, 120, -15, 5, 0, 10, 0, 2, 0},
        {"every sample kept", 50, 50, 20, 90, 0, 0, 0, 0, 0, 0, 0},
    };
    // The fixed seed makes a run repeatable. The standard leaves the distributions' results to the
    // library, which does not matter here, as the two searches are compared with each other and
    // not with recorded numbers.
    std::mt19937 random(17);
    const std::vector<Composite> spread = scattered(random, 1500);
    // The same in plan, on the level of one bench's centres: offsets of
    // exactly 0 across the octants' plane there.
    std::vector<Composite> plan = spread;
    for (Composite& composite : plan)
        composite.z = 330;
    std::uniform_real_distribution<double> x(511900, 512400), y(7119900, 7120400), z(280, 380);
    for (const Case& c : cases)
        for (const bool flat : {false, true}) {
            // Only the octant cases depend on the sign of an offset, so the level data is run for
            // those three alone.
            if (flat && !c.octants)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << (flat ? ", in plan" : ""));
            // Set anew for each case, as the preparation sorts the stored list. The indices
            // compared below refer to that sorted order.
            setComposites(flat ? plan : spread);
            ellipsoidOf(c.major, c.median, c.minor, c.azimuth, c.dip, c.spin);
            searchSettings(c.octants, c.maxSamples, 2, c.perOctant, c.sameName, c.anisotropic);
            PrepareEstimation();
            const CompositeModel& model = theCompositeModel();
            const SampleSearch search(model, theEstimationSettings(), theProjectSettings());
            ASSERT_TRUE(search.Indexed());
            const std::size_t keep = !search.SameNameLimited() && c.maxSamples >= 1
                ? static_cast<std::size_t>(c.maxSamples)
                : std::numeric_limits<std::size_t>::max();
            SampleSearch::Scratch scratch;
            SampleLists grid, scan;
            std::size_t found = 0;
            for (int n = 0; n < 400; ++n) {
                // Column, row and bench all come from n: 37 gives column 5, row 2 and bench 2.
                const std::int32_t k = n % 7;
                double centre[3];
                m.GetBlockCoordinates(n % 16, n / 16 % 16, k, centre[0], centre[1], centre[2]);
                // Every second point is moved in plan, up to 100 m outside the range of the
                // cluster centres. Its height stays that of bench k, because the window used below
                // was prepared for that height.
                if (n % 2) {
                    centre[0] = x(random);
                    centre[1] = y(random);
                }
                const std::int32_t first = model.windowFirst.at(static_cast<std::size_t>(k));
                const std::int32_t last = model.windowLast.at(static_cast<std::size_t>(k));
                ASSERT_TRUE(search.SearchBlock(grid, first, last, centre, scratch, keep));
                // Filled after the grid search, which is handed the same scratch, and for the
                // point's own Y instead of a block row's.
                search.Composites().RowCandidates(first, last, centre[1], search.Ellipsoid().ReachY(), scratch.candidates);
                if (c.octants)
                    search.SearchCandidatesByOctant(scan, scratch.candidates, centre, scratch);
                else
                    search.SearchCandidates(scan, scratch.candidates, centre, keep);
                ASSERT_EQ(grid.counts, scan.counts) << "block " << n;
                ASSERT_EQ(grid.indices, scan.indices) << "block " << n;
                // Compared without tolerance, so the grid has to arrive at each distance with the
                // very same rounding as the scan.
                ASSERT_EQ(grid.distances, scan.distances) << "block " << n;
                found += static_cast<std::size_t>(scan.counts[0]);
            }
            EXPECT_GT(found, 400u) << "the case must find samples to compare";
        }
    // A window that does not hold all the ellipsoid reaches is left to the
    // scan; so is every search with the grid switched off.
    const SampleSearch search(theCompositeModel(), theEstimationSettings(), theProjectSettings());
    SampleSearch::Scratch scratch;
    SampleLists lists;
    double centre[3];
    m.GetBlockCoordinates(8, 8, 3, centre[0], centre[1], centre[2]);
    const std::int32_t first = theCompositeModel().windowFirst.at(3);
    const std::int32_t last = theCompositeModel().windowLast.at(3);
    EXPECT_TRUE(search.SearchBlock(lists, first, last, centre, scratch, 10));
    EXPECT_FALSE(search.SearchBlock(lists, first + 1, last, centre, scratch, 10));
    // The switch takes effect on a search that is already built, as the next call shows.
    SampleSearch::UseIndex(false);
    EXPECT_FALSE(search.SearchBlock(lists, first, last, centre, scratch, 10));
}

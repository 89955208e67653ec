// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include <cmath>

namespace {

class SampleWeightingTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        Ellipsoid& e = theEstimationSettings().m_ellipsoids.at(0);
        e.majorAxis = e.medianAxis = e.minorAxis = 100.0;
    }

    struct Result {
        std::int32_t flags = 0;
        std::vector<double> values;
        SampleLists lists;
    };

    // Searches around the centre and weights what it found.
    static Result weigh(const double centre[3] = nullptr)
    {
        static const double origin[3] = {0, 0, 0};
        const double* c = centre ? centre : origin;
        PrepareEstimation();
        Result r;
        SearchSamples(r.lists, 0, static_cast<std::int32_t>(theCompositeModel().composites.size()) - 1, c);
        const BlockModel& m = theBlockModel();
        r.flags = WeightSamples(r.lists, c, m.discretisationX * m.discretisationY * m.discretisationZ, r.values);
        return r;
    }

    std::string debugText() const
    {
        std::ifstream in(theProjectSettings().m_strDebugLogFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(SampleWeightingTest, InversePowerOfDistance)
{
    setComposites({at(1, 0, 0, 10), at(2, 0, 0, 20)});
    Result r = weigh();
    EXPECT_EQ(r.values, (std::vector<double>{12.0})); // (10 + 20 / 4) / (1 + 1 / 4)
    EXPECT_EQ(r.flags, Block::kEstimated);
    EXPECT_EQ(r.lists.distances[0], (std::vector<double>{1.0, 2.0}));

    theCompositeModel().powers = {1.0};
    EXPECT_NEAR(weigh().values[0], (10.0 + 20.0 / 2) / 1.5, 1e-12);

    // A sample on the centre counts as 1e-6 away: weight 1e12.
    theCompositeModel().powers = {2.0};
    setComposites({at(0, 0, 0, 7), at(1, 0, 0, 100)});
    r = weigh();
    EXPECT_EQ(r.lists.distances[0][0], 1e-6);
    EXPECT_NEAR(r.values[0], (7e12 + 100.0) / (1e12 + 1.0), 1e-12);
}

TEST_F(SampleWeightingTest, TooFewSamplesGiveTheDefaultOrTheMissingValue)
{
    setComposites({at(1, 0, 0, 10), at(2, 0, 0, 20)});
    CEstimationSettings& s = theEstimationSettings();
    theCompositeModel().defaultValues = {3.5};
    s.m_minSamples = 3;
    struct Case {
        std::int32_t useDefaults;
        double value;
        std::int32_t flags;
    } cases[] = {{1, 3.5, Block::kDefaultUsed}, {0, -99.0, 0}};
    for (const Case& c : cases) {
        s.m_useDefaults = c.useDefaults;
        const Result r = weigh();
        EXPECT_EQ(r.values, (std::vector<double>{c.value}));
        EXPECT_EQ(r.flags, c.flags);
    }

    // The two nearest of five are weighted; the minimum counts all five.
    s.m_minSamples = 5;
    s.m_maxSamples = 2;
    setComposites({at(1, 0, 0, 10), at(2, 0, 0, 20), at(3, 0, 0, 1000), at(4, 0, 0, 1000), at(5, 0, 0, 1000)});
    const Result r = weigh();
    EXPECT_EQ(r.values, (std::vector<double>{12.0}));
    EXPECT_EQ(r.flags, Block::kEstimated);
}

TEST_F(SampleWeightingTest, GravityAndThicknessWeights)
{
    defineVariables(theBlockModel(), {{"Au", "T"}, {0, 0}, {-99, -99}, {}, {}});
    CompositeModel& model = theCompositeModel();
    model.powers = {2, 2};
    model.minCutoffs = model.maxCutoffs = {0, 0};
    std::vector<Composite> list{at(1, 0, 0, 10), at(2, 0, 0, 20)};
    list[0].values[1] = 1.0f;  // thickness 1 at distance 1
    list[1].values[1] = 12.0f; // thickness 12 at distance 2
    setComposites(list);
    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 1;
    ps.m_nThicknessVariable = 1;
    theEstimationSettings().m_assays = {0, 1};
    const Result r = weigh();
    // Au: weights 1 x 1 and 1/4 x 12; T by distance only.
    EXPECT_NEAR(r.values[0], (10.0 + 3 * 20.0) / 4.0, 1e-12);
    EXPECT_NEAR(r.values[1], (1.0 + 12.0 / 4) / 1.25, 1e-12);

    // By gravity as a 3-D model: the same weights through the gravity variable.
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;
    ps.m_bVariableSG = 1;
    ps.m_nSGVariable = 1;
    EXPECT_NEAR(weigh().values[0], (10.0 + 3 * 20.0) / 4.0, 1e-12);
}

TEST_F(SampleWeightingTest, DiscretisedDistancesAreMeansOverTheSubCells)
{
    BlockModel& m = theBlockModel();
    m.discretisationX = 2;
    m.discretisationY = 2;
    m.discretisationZ = 1;
    setComposites({at(0, 0, 0, 5)});
    // The four quarter-cell centres of a 10 m block lie 2.5 off in X and Y.
    const double quarter = std::sqrt(2.5 * 2.5 + 2.5 * 2.5);
    Result r = weigh();
    EXPECT_NEAR(r.lists.distances[0][0], quarter, 1e-12);
    EXPECT_EQ(r.values, (std::vector<double>{5.0}));

    // Anisotropic distances of a rotated ellipsoid with equal radii are the
    // isotropic ones.
    CEstimationSettings& s = theEstimationSettings();
    s.m_ellipsoidDistances = 1;
    Ellipsoid& e = s.m_ellipsoids.at(0);
    e.azimuth = 30;
    e.dip = 40;
    e.spin = 50;
    setComposites({at(3, -4, 2, 5)});
    const double centre[3] = {0, 0, 0};
    r = weigh(centre);
    double sum = 0;
    for (const double x : {-2.5, 2.5})
        for (const double y : {-2.5, 2.5})
            sum += std::sqrt((3 - x) * (3 - x) + (-4 - y) * (-4 - y) + 2.0 * 2.0);
    EXPECT_NEAR(r.lists.distances[0][0], sum / 4, 1e-9);

    // A flattened one: a sample 2 above the centre of a 1 x 1 x 2 split is
    // 4.5 and 0.5 off the sub-cell centres, k2 = 4 making them 9 and 1.
    m.discretisationX = m.discretisationY = 1;
    m.discretisationZ = 2;
    e.azimuth = 90;
    e.dip = e.spin = 0;
    e.minorAxis = 50;
    setComposites({at(0, 0, 2, 5)});
    r = weigh(centre);
    EXPECT_NEAR(r.lists.distances[0][0], (9.0 + 1.0) / 2, 1e-12);
}

TEST_F(SampleWeightingTest, DebugListingShowsEveryWeight)
{
    theProjectSettings().m_nDebugLogFlags = 1;
    setComposites({at(11, 20, 0, 10), at(12, 20, 0, 20)});
    const double centre[3] = {10, 20, 0};
    weigh(centre);
    EXPECT_EQ(debugText(), "\n\nBLOCK   2 (        10.0) /   3 (        20.0) /   1 (         0.0)"
                           "\n      X=       11.00  Y=       20.00  Z=        0.00   Weight=    0.800000   Au=   10.000000"
                           "\n      X=       12.00  Y=       20.00  Z=        0.00   Weight=    0.200000   Au=   20.000000"
                           "\n  Final Grade Au: 12.00000000");

    // Two dimensions; a weight sum of 0 (no gravity) shows weights of 0.
    std::filesystem::remove(theProjectSettings().m_strDebugLogFile);
    defineVariables(theBlockModel(), {{"Au", "SG"}, {0, 0}, {-99, -99}, {}, {}});
    theCompositeModel().powers = {2, 2};
    theCompositeModel().minCutoffs = theCompositeModel().maxCutoffs = {0, 0};
    std::vector<Composite> list{at(11, 20, 0, 10)};
    list[0].values[1] = 0.0f;
    setComposites(list);
    theProjectSettings().m_bVariableSG = 1;
    theProjectSettings().m_nSGVariable = 1;
    theProjectSettings().m_nModelType = 1;
    theProjectSettings().m_nThicknessVariable = 1;
    weigh(centre);
    EXPECT_EQ(debugText(), "\n\nBLOCK   2 (        10.0) /   3 (        20.0)"
                           "\n      X=       11.00  Y=       20.00   Weight=    0.000000   Au=   10.000000"
                           "\n  Final Grade Au: -99.00000000");

    // A listing that cannot be written is skipped.
    theProjectSettings().m_strDebugLogFile = (std::filesystem::path(dir.path().toStdString()) / "no" / "such").string();
    EXPECT_NO_THROW(weigh(centre));
}

} // namespace

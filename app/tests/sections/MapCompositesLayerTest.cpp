// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapLayerFixture.h"

using map_test::PlotRecord;

// Checks how drillhole composites appear on a plan: which ones fall into the slab, and where their
// marker, name and values are written. Tests fill the shared composite model through composite(),
// map the same plan through bench 2, and read the text records back with texts(). The marker is
// itself a text, "+", so it comes first in a composite's texts. SetUp() empties the model, so a
// test sees just the composites it adds.
class MapCompositesLayerTest : public MapLayerTest {
protected:
    void SetUp() override
    {
        MapLayerTest::SetUp();
        CurrentMapProfile().style.plotComposites = 1;
        theCompositeModel().composites.clear();
    }
    static void composite(const std::string& name, double x, double y, double z, float cu)
    {
        Composite c(1, 0);
        c.name = name;
        c.x = x;
        c.y = y;
        c.z = z;
        c.values[0] = cu;
        // The model keeps its count beside the vector, so the two are brought into step after each
        // addition.
        theCompositeModel().composites.push_back(c);
        theCompositeModel().compositeCount = static_cast<std::int32_t>(theCompositeModel().composites.size());
    }
    static std::vector<PlotRecord> texts(const std::vector<PlotRecord>& records)
    {
        std::vector<PlotRecord> out;
        for (const PlotRecord& r : records)
            if (r.code == -9)
                out.push_back(r);
        return out;
    }
    // A plan through bench 2: the slab runs from 20 to 30.
    const CSection plan = section(0, -90, 20, 15, 25, 5, 5, 0);
};

// Unlike a block centre, a composite exactly on a limit of the slab is drawn: 20.0 and 30.0 are
// in, 19.99 and 30.01 are out.
TEST_F(MapCompositesLayerTest, theCorridorsLimitsBelongToIt)
{
    struct Case {
        double z;
        bool drawn;
    };
    for (const Case c : {Case{20.0, true}, Case{30.0, true}, Case{19.99, false}, Case{30.01, false}, Case{25, true}}) {
        // Without this the composites of the earlier cases would add their markers to the count.
        theCompositeModel().composites.clear();
        composite("DH1", 10, 10, c.z, 50);
        const auto t = texts(map(plan));
        ASSERT_EQ(t.size(), c.drawn ? 1u : 0u) << c.z;
        if (c.drawn) {
            // "+" at the marker corner, half the size below and left of it.
            EXPECT_EQ(t[0].text, "+");
            // The marker is 0.05 in high, so its lower left corner lies 0.025 in from the
            // composite's position on both axes.
            EXPECT_NEAR(t[0].reals[0], 10 * k - 0.025, 1e-5);
            EXPECT_NEAR(t[0].reals[1], 10 * k - 0.025, 1e-5);
        }
    }
}

TEST_F(MapCompositesLayerTest, namesAndValuesAlongTheirDirections)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.plotCompositeName = 1;
    p.style.compositeNameAngle = 90;
    p.compositeVariables = {};
    // An angle of 90 puts the value to the right of the marker and 270 to its left. Six characters
    // of 0.1 in make a text 0.6 in long.
    MapVariablesDef right{"Cu", 1};
    right.textAngle = 90;
    right.fieldWidth = 6;
    right.decimals = 1;
    right.auxSize = 0.1;
    MapVariablesDef left = right;
    left.textAngle = 270;
    p.compositeVariables = {right, left};
    // Near the map's right edge (W = 15.75 in): the name box sticks out.
    composite("HOLE-0001", 39.9, 10, 25, 150);
    // This one is far from the border, so its name and both values fit. It is the counterpart to
    // the one above, which loses what would stick out.
    composite("DH2", 10, 10, 25, 50);
    const auto t = texts(map(plan));
    ASSERT_EQ(t.size(), 1u + 1u + 1u + 3u);
    // The first: the marker and the value to its left; no name, no value to its right.
    const double mx = 39.9 * k - 0.025, my = 10 * k - 0.025;
    EXPECT_EQ(t[0].text, "+");
    EXPECT_EQ(t[1].text, "150.0 ");
    // The text starts at its left end: a gap of twice the text size, then the full width of 0.6
    // in. The angle of -360 is the flipped direction, so the value still reads from left to right.
    EXPECT_NEAR(t[1].reals[0], mx - 2 * 0.1 - 0.1 * 6, 1e-5);
    EXPECT_NEAR(t[1].reals[3], -360, 1e-9);
    // The second: marker, name at 0, the two values on opposite sides.
    EXPECT_EQ(t[3].text, "DH2");
    EXPECT_NEAR(t[3].reals[0], 10 * k - 0.025 + 2 * 0.05, 1e-5);
    EXPECT_NEAR(t[4].reals[0], 10 * k - 0.025 + 0.2, 1e-5);
    EXPECT_NEAR(t[4].reals[3], 0, 1e-9);
    EXPECT_NEAR(t[5].reals[0], 10 * k - 0.025 - 0.2 - 0.6, 1e-5);
    EXPECT_NEAR(t[5].reals[3], -360, 1e-9);
    EXPECT_NEAR(t[5].reals[1], t[4].reals[1], 1e-5);
    (void)my;
}

TEST_F(MapCompositesLayerTest, withoutEnvelopesAllAreDrawnAndBothSwitchesSet)
{
    MapProfileDef& p = CurrentMapProfile();
    // The limits are switched on and the only entry says not to plot, yet there is no envelope to
    // limit by. Both composites must be drawn and the switches set to 1 in the profile itself.
    p.extent.noBlockEnvelopeLimit = 0;
    p.extent.noCompositeEnvelopeLimit = 0;
    p.extent.envelopePlotComposites = {0};
    // A text size of 0 is replaced by 0.05, which is also written back to the profile.
    p.style.compositeTextSize = 0;
    composite("A", 10, 10, 25, 50);
    composite("B", 20, 10, 25, 250);
    const auto records = map(plan);
    EXPECT_EQ(texts(records).size(), 2u);
    EXPECT_EQ(CurrentMapProfile().extent.noBlockEnvelopeLimit, 1);
    EXPECT_EQ(CurrentMapProfile().extent.noCompositeEnvelopeLimit, 1);
    EXPECT_DOUBLE_EQ(CurrentMapProfile().style.compositeTextSize, 0.05);
    // In their bin colours: red, then green.
    std::vector<std::vector<int>> colours;
    for (const PlotRecord& r : records)
        if (r.code == -15)
            colours.push_back(r.ints);
    EXPECT_EQ(colours, (std::vector<std::vector<int>>{{255, 0, 0}, {0, 255, 0}}));
}

TEST_F(MapCompositesLayerTest, longNamesAreCutAt127Characters)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.plotCompositeName = 1;
    p.style.compositeTextSize = 0.001; // short enough to fit on the map
    // At 0.001 in a character, even 200 characters take just 0.2 in, so the name is shortened by
    // its length and not dropped at the border.
    composite(std::string(200, 'N'), 1, 10, 25, 50);
    const auto t = texts(map(plan));
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].text, std::string(127, 'N'));
}

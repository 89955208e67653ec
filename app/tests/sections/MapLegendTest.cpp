// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapLegend.h"

#include "model/CompositeModel.h"
#include "sections/MapProfileDef.h"
#include "project/CColorTable.h"

#include "PlotDecoder.h"

#include <gtest/gtest.h>

using namespace quarrix;
using map_test::drawn;
using map_test::PlotRecord;

namespace {

// Tests here change the process-wide profile, composite model and colour tables that the legend
// code reads. SetUp copies all three before clearing them and TearDown puts the copies back, so a
// test may alter them freely. The static helpers then add bins and plotted variables to the
// cleared state.
class MapLegendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_profile = CurrentMapProfile();
        m_model = theCompositeModel();
        m_tables = theColorTable();
        reset();
    }
    void TearDown() override
    {
        CurrentMapProfile() = m_profile;
        theCompositeModel() = m_model;
        theColorTable() = m_tables;
    }

    // Leaves AU as the one loaded variable behind the five leading field names, with no bins and
    // no plotted variables. Tests that loop over cases call it again for each case, since
    // plotVariable appends and bins overwrites only the first n entries.
    static void reset()
    {
        CompositeModel& model = theCompositeModel();
        model.loadedCount = 1;
        model.fieldNames = {"Name", "X", "Y", "Z", "Tag", "AU"};
        model.calculatedCount = 0;
        model.calcNames.clear();
        theColorTable().Reset();
        CurrentMapProfile() = MapProfileDef{};
    }

    // n bins of AU in table 2 (0..1, 1..2, ...), or n class names in table 3.
    static void bins(int n, bool classes)
    {
        // In table 2 the bins share the name AU and differ by range; in table 3 each bin has a
        // name of its own, "Class 0", "Class 1" and so on.
        for (int i = 0; i < n; ++i) {
            ColorBin& bin = theColorTable().Bin(classes ? 3 : 2, i);
            bin.SetVariableName(classes ? "Class " + std::to_string(i) : "AU");
            bin.m_dLow = i;
            bin.m_dHigh = i + 1;
            bin.m_red = 255;
        }
    }
    static void plotVariable(const std::string& name, int table)
    {
        MapVariablesDef v;
        v.name = name;
        v.plot = 1;
        v.searchTable = table;
        CurrentMapProfile().blockVariables.push_back(v);
    }

    // Picks the text records (code -9) whose third real, the height, matches. The pointers refer
    // into the caller's vector, so it must outlive the result.
    static std::vector<const PlotRecord*> textsAt(const std::vector<PlotRecord>& records, double height)
    {
        std::vector<const PlotRecord*> out;
        for (const auto& r : records)
            if (r.code == -9 && std::abs(r.reals[2] - height) < 1e-6)
                out.push_back(&r);
        return out;
    }

private:
    MapProfileDef m_profile;
    CompositeModel m_model;
    CColorTable m_tables;
};

} // namespace

TEST_F(MapLegendTest, layoutWidensTheMapForKeyColumns)
{
    struct Case {
        int bins;
        double width, height;
        PageLayout page;
    };
    // The expected page is 3 wider than the widened map and 3.5 higher than the given height: 11.5
    // + 3 = 14.5 and 7 + 3.5 = 10.5. A map 10 wide with 7 bins needs no widening.
    const Case cases[] = {
        {7, 10, 7, {10, 13, 10.5, 1.5, 2.5}},
        {14, 5, 7, {11.5, 14.5, 10.5, 1.5, 2.5}},
        {13, 5, 2, {9.5, 12.5, 5.5, 1.5, 2.5}},
    };
    for (const Case& c : cases) {
        // Without this the fourteenth bin of the second case would still stand in the third, which
        // expects 13.
        reset();
        bins(c.bins, false);
        plotVariable("AU", 2);
        plotVariable("Unknown", 2); // no key
        const PageLayout p = LegendLayout(c.width, c.height);
        EXPECT_DOUBLE_EQ(p.mapWidth, c.page.mapWidth) << c.bins;
        EXPECT_DOUBLE_EQ(p.pageWidth, c.page.pageWidth);
        EXPECT_DOUBLE_EQ(p.pageHeight, c.page.pageHeight);
        EXPECT_DOUBLE_EQ(p.originX, 1.5);
        EXPECT_DOUBLE_EQ(p.originY, 2.5);
    }
}

TEST_F(MapLegendTest, colourKeysFillOneOrTwoColumns)
{
    struct Case {
        int bins;
        bool classes;
        std::size_t first, second; // rows written in each column
    };
    // Thirteen bins still fit one column. Beyond that the first column takes n / 2 + 1 in whole
    // division: 14 gives 8 and 6, 25 gives 13 and 12.
    const Case cases[] = {{13, false, 13, 0}, {14, false, 8, 6}, {25, true, 13, 12}};
    for (const Case& c : cases) {
        reset();
        CurrentMapProfile().style.plotFigures = 0;
        CurrentMapProfile().style.plotBlocks = 0;
        bins(c.bins, c.classes);
        plotVariable(c.classes ? "Classes" : "AU", c.classes ? 3 : 2);
        const auto records = drawn([] { PlotLegend(20); });
        const auto rows = textsAt(records, 0.08);
        // Stops the test on a wrong count, because rows[0] and rows[1] are read below.
        ASSERT_EQ(rows.size(), c.first + c.second) << c.bins;
        // The key starts 9 left of x: one column at 11 - 1.5, two at 11 - 3.
        const double left = c.second ? 20 - 9 - 3 : 20 - 9 - 1.5;
        // Only the first column is counted by its left edge; with the total already checked, the
        // rest belong to the second.
        std::size_t inFirst = 0;
        for (const PlotRecord* r : rows)
            if (std::abs(r->reals[0] - left) < 1e-5)
                ++inFirst;
        EXPECT_EQ(inFirst, c.first) << c.bins;
        if (!c.classes) {
            EXPECT_EQ(rows[0]->text, "   0.00    1.00");
            // The second row is one step of 0.11 below the first at -1.02, so at -1.13.
            EXPECT_NEAR(rows[1]->reals[1], -1.02 - 0.11, 1e-5);
        } else {
            EXPECT_EQ(rows[0]->text, "Class 0         ");
        }
    }
}

TEST_F(MapLegendTest, gradsInsideFrameHasLabelKeysOnly)
{
    // The same kind of bins and variable give a colour key under the default frame type; type 2
    // leaves it out, which the empty list of 0.08 texts shows.
    CurrentMapProfile().frame.frameType = 2;
    bins(5, false);
    plotVariable("AU", 2);
    CurrentMapProfile().blockVariables[0].fieldWidth = 3;
    const auto records = drawn([] { PlotLegend(20); });
    const auto s = map_test::strokes(records);
    ASSERT_FALSE(s.empty());
    // The figure key's separator at x - 10.25 - 2 from -0.55 to -2.55.
    EXPECT_NEAR(s[0].x, 20 - 10.25 - 2, 1e-6);
    EXPECT_NEAR(s[0].y, -0.55, 1e-6);
    EXPECT_NEAR(s[1].y, -2.55, 1e-6);
    EXPECT_TRUE(textsAt(records, 0.08).empty());
    std::vector<std::string> titles;
    for (const auto& r : records)
        if (r.code == -9)
            titles.push_back(r.text);
    // FIGURES, BLOCKS, the block label "AU " cut to its field width.
    EXPECT_EQ(titles, (std::vector<std::string>{"FIGURES", "BLOCKS", "AU "}));
}

TEST(MapLegendAbbreviationTest, shortNamesOfLabelKeys)
{
    // Known long names are shortened, word by word where needed; a name without a short form comes
    // back unchanged.
    EXPECT_EQ(FigureLabelAbbreviation("Overburden Tonnage"), "Ovbd Ton");
    EXPECT_EQ(FigureLabelAbbreviation("Figure Name"), "Figure Name");
    EXPECT_EQ(BlockLabelAbbreviation("%Topography"), "%Topo");
    EXPECT_EQ(BlockLabelAbbreviation("Classes"), "Class");
    EXPECT_EQ(BlockLabelAbbreviation("AU"), "AU");
}

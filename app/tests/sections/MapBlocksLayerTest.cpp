// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapLayerFixture.h"

#include <array>
#include <cstdio>
#include <set>
#include <tuple>

using map_test::PlotRecord;

namespace {

// Checks how the blocks of a small model of 4 columns, 3 rows and 5 benches are drawn on section
// maps. A test changes the shared profile, project settings, model or envelopes, plots a section,
// and reads the result back as decoded records, from which rectangles() recovers the block
// outlines and planTexts() the figures. Expected positions are metres on the ground times the
// paper scale k. Because the settings are shared state, they have to be in place before the map is
// drawn, and a table of cases must set again whatever an earlier case changed.
struct Rect {
    double x0, y0, x1, y1;
    std::array<int, 3> colour;
};

// The rectangles of a decoded map (a move and four draws back to the
// start), each with the colour in force.
std::vector<Rect> rectangles(const std::vector<PlotRecord>& records)
{
    // Code -15 changes the colour and code -4 is a pen stroke, where 3 in ints[0] is a move and 2
    // a draw. The colour is carried along, so a rectangle gets the last one set before its opening
    // move.
    std::vector<Rect> out;
    std::array<int, 3> colour{0, 0, 0};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PlotRecord& r = records[i];
        if (r.code == -15)
            colour = {r.ints[0], r.ints[1], r.ints[2]};
        // A candidate needs four more records after the move. The test on i + 4 keeps the
        // look-ahead below within the vector.
        if (r.code != -4 || r.ints[0] != 3 || i + 4 >= records.size())
            continue;
        bool four = true;
        for (std::size_t j = 1; j <= 4; ++j)
            four = four && records[i + j].code == -4 && records[i + j].ints[0] == 2;
        // A fourth draw that does not end exactly where the move began leaves the figure open, so
        // it is not counted. This is what keeps hatch lines and other open strokes out of the
        // result.
        if (!four || records[i + 4].reals != r.reals)
            continue;
        // Taking the smallest and largest coordinates makes the result independent of the corner
        // the pen starts from and of the direction it goes round.
        double x0 = r.reals[0], y0 = r.reals[1], x1 = x0, y1 = y0;
        for (std::size_t j = 1; j <= 4; ++j) {
            x0 = std::min(x0, records[i + j].reals[0]);
            x1 = std::max(x1, records[i + j].reals[0]);
            y0 = std::min(y0, records[i + j].reals[1]);
            y1 = std::max(y1, records[i + j].reals[1]);
        }
        out.push_back({x0, y0, x1, y1, colour});
    }
    return out;
}

// The expected bin colours. An upper limit belongs to the next bin: 99.9 is red, 100 is green, and
// 300 is blue.
std::array<int, 3> colourOf(float cu)
{
    if (cu < 100)
        return {255, 0, 0};
    if (cu < 300)
        return {0, 255, 0};
    return {0, 0, 255};
}

} // namespace

class MapBlocksLayerTest : public MapLayerTest {
protected:
    void SetUp() override
    {
        // The base class goes first, so that the switch below is set on the profile it leaves
        // behind.
        MapLayerTest::SetUp();
        CurrentMapProfile().style.plotBlocks = 1;
    }

    // The texts of the plan through bench 3 with only the named block
    // variable plotted, 8 wide with 2 decimals.
    std::vector<std::string> planTexts(const std::string& name)
    {
        MapProfileDef& p = CurrentMapProfile();
        // All the variables are switched off first, so the texts collected below can come from the
        // named one alone, even when an earlier call in the same test had plotted another.
        for (MapVariablesDef& v : p.blockVariables)
            v.plot = 0;
        std::vector<std::string> texts;
        MapVariablesDef* v = variable(p.blockVariables, name);
        // ASSERT_TRUE cannot be used in a function that returns a value. The failure is recorded
        // here and an empty list returned, on which the callers' size check then stops.
        EXPECT_TRUE(v) << name;
        if (!v)
            return texts;
        v->plot = 1;
        v->fieldWidth = 8;
        v->decimals = 2;
        // The slab runs from 20 to 30 m, which holds the centres of bench 2. The texts come in
        // drawing order, so texts[0] belongs to block (0, 0) of the bench.
        for (const PlotRecord& r : map(section(0, -90, 20, 15, 25, 5, 5, 0)))
            if (r.code == -9)
                texts.push_back(r.text);
        return texts;
    }
};

// Compares the drawn rectangles with the expected blocks by position and colour. Multisets are
// used so that the drawing order does not matter, while a block drawn twice or left out makes the
// comparison fail.
TEST_F(MapBlocksLayerTest, drawsExactlyTheSlabsBlocksInTheirBinColours)
{
    using Blocks = std::set<std::tuple<int, int, int>>;
    // A hiddenBin of -1 leaves all bins visible. The empty block set of the oblique section means
    // that no rectangle may be drawn at all.
    struct Case {
        const char* what;
        CSection section;
        int hiddenBin;
        Blocks blocks;
    };
    Blocks bench2, bench3, bench23, row1, row1Shown;
    for (int ix = 0; ix < 4; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            bench2.insert({ix, iy, 2});
            bench3.insert({ix, iy, 3});
            bench23.insert({ix, iy, 2});
            bench23.insert({ix, iy, 3});
        }
        // Row 1 over all benches is what the east-west section shows. Copper rises by 100 a bench,
        // so benches 1 and 2 of this row lie between 100 and 300, which is bin 1; row1Shown leaves
        // them out.
        for (int iz = 0; iz < 5; ++iz) {
            row1.insert({ix, 1, iz});
            if (iz != 1 && iz != 2)
                row1Shown.insert({ix, 1, iz});
        }
    }
    // The corridor arguments are the minus one, then the plus one. With 5 and 7 at 30 m the slab
    // is 23 to 35 m: the centre of bench 2 at 25 m is inside, that of bench 3 at 35 m is on the
    // limit. With 7 and 5 it is 25 to 37 m and the two change places. With 15 and 5 at 25 m it is
    // 20 to 40 m and takes both.
    const Case cases[] = {
        {"plan through bench 2", section(0, -90, 20, 15, 25, 5, 5, 0), -1, bench2},
        {"east-west through row 1", section(0, 0, 20, 15, 25, 5, 5, 2), -1, row1},
        // The slab runs from the anchor less the plus corridor to the anchor
        // plus the minus one; a centre on its limit is not drawn.
        {"corridors 5 and 7", section(0, -90, 20, 15, 30, 5, 7, 0), -1, bench2},
        {"corridors 7 and 5", section(0, -90, 20, 15, 30, 7, 5, 0), -1, bench3},
        {"corridors 15 and 5", section(0, -90, 20, 15, 25, 15, 5, 0), -1, bench23},
        {"bin 1 hidden", section(0, 0, 20, 15, 25, 5, 5, 2), 1, row1Shown},
        {"oblique", section(45, 0, 20, 15, 25, 5, 5, -1), -1, {}},
    };
    for (const Case& c : cases) {
        // A bin hidden by one case would otherwise stay hidden for the next.
        theViewSettings() = ViewSettings{};
        if (c.hiddenBin >= 0)
            theViewSettings().binVisibility[0][static_cast<std::size_t>(c.hiddenBin)] = 0;
        // What the expected blocks look like on paper: the rectangle 0.9 of
        // a block around its centre, in its bin's colour.
        std::multiset<std::tuple<long, long, std::array<int, 3>>> expected, drawn;
        // The horizontal paper axis is the column in both kinds of section used here. The vertical
        // one is the row on a plan and the bench on an east-west section.
        const bool plan = c.section.planeKind == 0;
        // Positions are rounded to thousandths of an inch, so they can be compared as integers
        // despite the single-precision noise of a plot file. Block (1, 0, 2) on a plan, for
        // example, is expected at 10.5 m and 0.5 m times k.
        for (const auto& [ix, iy, iz] : c.blocks)
            expected.insert({std::lround((ix * 10 + 0.5) * k * 1000), std::lround(((plan ? iy : iz) * 10 + 0.5) * k * 1000),
                             colourOf(cuAt(ix, iy, iz))});
        // The sizes are checked here because the multisets hold just the lower left corner and the
        // colour.
        for (const Rect& r : rectangles(map(c.section))) {
            EXPECT_NEAR(r.x1 - r.x0, 9 * k, 1e-4) << c.what;
            EXPECT_NEAR(r.y1 - r.y0, 9 * k, 1e-4) << c.what;
            drawn.insert({std::lround(r.x0 * 1000), std::lround(r.y0 * 1000), r.colour});
        }
        EXPECT_EQ(drawn, expected) << c.what;
    }
}

// Works out by hand where two texts stand in a block, once reading across it and once turned by 90
// degrees, and compares the text size, the position and the angle.
TEST_F(MapBlocksLayerTest, textsStandInTheirGridForBothAlignments)
{
    MapProfileDef& p = CurrentMapProfile();
    MapVariablesDef* cu = variable(p.blockVariables, "Cu");
    MapVariablesDef* indices = variable(p.blockVariables, "Block Indices");
    ASSERT_TRUE(cu && indices);
    *cu = {"Cu", 1, 1, 1};
    cu->fieldWidth = 5;
    cu->decimals = 1;
    *indices = {"Block Indices", 1, 2, 1};
    indices->fieldWidth = 5;
    indices->variableType = 2;
    // Block (0, 0, 2): lower left corner at 0.5 m, 0.5 m; w = h = 9 m on paper.
    const double x0 = 0.5 * k, y0 = 0.5 * k, w = 9 * k, h = 9 * k;
    // Two plotted variables make two rows. The 6 columns are one more than the field width of 5
    // given to both.
    const int rows = 2, columns = 6;
    for (const int alignment : {0, 1}) {
        p.style.blockTextAlignment = alignment;
        const auto records = map(section(0, -90, 20, 15, 25, 5, 5, 0));
        // a is the room for a row and b the room for a character. Turning the text swaps the sides
        // they are taken from. Here the block is square, so both alignments give a = 4.5k and b =
        // 1.5k, hence t = 1.425k and s = 1.5k.
        const double a = alignment == 1 ? w / rows : h / rows, b = alignment == 1 ? h / columns : w / columns;
        const double t = std::min(0.95 * a, 0.95 * b), s = std::min(a, b);
        std::vector<const PlotRecord*> texts;
        for (const PlotRecord& r : records)
            if (r.code == -9)
                texts.push_back(&r);
        // Twelve blocks in the bench with two texts each.
        ASSERT_EQ(texts.size(), 24u) << alignment;
        EXPECT_EQ(texts[0]->text, "201.0");
        EXPECT_EQ(texts[1]->text, "0-0-2");
        // Drawing the layer leaves the text size and the character room in the profile's scratch
        // fields, so they are read after map() has run.
        EXPECT_DOUBLE_EQ(CurrentMapProfile().style.blockLayerScratch[0], t);
        EXPECT_DOUBLE_EQ(CurrentMapProfile().style.blockLayerScratch[1], s);
        for (int i = 0; i < 2; ++i) {
            // Rows count from 1. Turned text steps to the right: the offsets from x0 are 3.075k +
            // 1.65k = 4.725k, then 6.375k. Level text steps down: the offsets from y0 are 5.925k -
            // 1.65k = 4.275k, then 2.625k.
            const int r = i + 1;
            double x = 0, y = 0;
            if (alignment == 1) {
                x = x0 + (w - t * rows) / 2 + r * 1.1 * s;
                y = y0 + t;
            } else {
                x = x0 + t;
                y = y0 + (h + t * rows) / 2 - r * 1.1 * s;
            }
            EXPECT_NEAR(texts[static_cast<std::size_t>(i)]->reals[0], x, 1e-5) << alignment << i;
            EXPECT_NEAR(texts[static_cast<std::size_t>(i)]->reals[1], y, 1e-5) << alignment << i;
            EXPECT_NEAR(texts[static_cast<std::size_t>(i)]->reals[2], t, 1e-5);
            EXPECT_EQ(texts[static_cast<std::size_t>(i)]->reals[3], alignment == 1 ? 90 : 0);
        }
    }
}

// Counts the hatch lines inside the blocks for several spacings. Zero and negative spacings must
// give none, rather than a division by zero or an endless loop.
TEST_F(MapBlocksLayerTest, fillLinesFollowTheSpacing)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.blockFill = 1;
    struct Case {
        double spacing;
        int lines;
    };
    // A rectangle 9 m = 3.54 in high; lines closer than a pen width (0.01
    // in) are drawn a pen width apart.
    for (const Case c : {Case{1.0, 3}, Case{0.5, 7}, Case{0.0, 0}, Case{-1.0, 0}, Case{0.0001, 354}}) {
        p.style.blockHatchSpacing = c.spacing;
        const auto records = map(section(0, -90, 20, 15, 25, 5, 5, 0));
        int lines = 0;
        for (std::size_t i = 0; i + 1 < records.size(); ++i) {
            const PlotRecord& a = records[i];
            const PlotRecord& b = records[i + 1];
            // A hatch line is a move and a single draw at the same height. The look at the record
            // after them rules out the first side of an outline, which is followed by further
            // draws; a pair at the very end of the records still counts.
            if (a.code == -4 && a.ints[0] == 3 && b.code == -4 && b.ints[0] == 2 && a.reals[1] == b.reals[1]
                && (i + 2 >= records.size() || records[i + 2].code != -4 || records[i + 2].ints[0] != 2)) {
                ++lines;
                EXPECT_NEAR(b.reals[0] - a.reals[0], 9 * k, 1e-4);
            }
        }
        EXPECT_EQ(lines, 12 * c.lines) << c.spacing;
    }
}

// The section is anchored at 25 m, in what would be bench 2 of a 3-D model, yet the figures must
// be those of bench 0. Variable 0, copper, serves as the thickness, so the volumes are easy to
// tell apart.
TEST_F(MapBlocksLayerTest, aTwoDimensionalModelWalksBenchZeroWithThicknessVolumes)
{
    theProjectSettings().m_nModelType = 1;
    theProjectSettings().m_nThicknessVariable = 0;
    MapProfileDef& p = CurrentMapProfile();
    MapVariablesDef* ore = variable(p.blockVariables, "Ore Volume");
    ASSERT_TRUE(ore);
    ore->plot = 1;
    ore->fieldWidth = 8;
    ore->decimals = 0;
    const auto records = map(section(0, -90, 20, 15, 25, 5, 5, 0));
    std::vector<std::string> texts;
    // Rows run inside columns, so the second text is that of block (0, 1, 0).
    for (const PlotRecord& r : records)
        if (r.code == -9)
            texts.push_back(r.text);
    ASSERT_EQ(texts.size(), 12u);
    // Block (0, 0, 0): 10 x 10 m times its Cu of 1 as the thickness.
    EXPECT_EQ(texts[0], "     100");
    EXPECT_EQ(texts[1], "    1100"); // (0, 1, 0): Cu 11
}

// A block cut by the topography shows the part of it under the topography
// once, weighed at the ore's density, as the report weighs it.
TEST_F(MapBlocksLayerTest, oreFiguresOfABlockCutByTheTopographyCountItsPartOnce)
{
    CProjectSettings& ps = theProjectSettings();
    // The two densities differ on purpose: 500 m3 weighed at 1.8 would show 900 instead of 1250.
    // Likewise, taking the part under the topography twice would show 250 m3 instead of 500.
    ps.m_dDefaultSG = 2.5;
    ps.m_dOverburdenSG = 1.8;
    ps.m_bVariableSG = 0;
    // Surface 0 at 25 m halves bench 2 (20..30 m); surface 1 at 22 m is the
    // bottom of overburden.
    setSurfaces({flatSurface(theBlockModel(), 25.0f), flatSurface(theBlockModel(), 22.0f)});
    ps.m_nTopSurface = 0;
    // A surface index of -1 means that there is no overburden. Recovery mode 0 applies no recovery
    // and mode 1 the fixed one, which changes the tonnage but neither the volume nor the part.
    struct Case {
        const char* what;
        std::int32_t overburden;
        int recoveryMode;
        double recovery;
        const char *volume, *tonnage, *part;
    } cases[] = {
        // 1,000 m3 a block, 500 m3 under the topography, at 2.5.
        {"topography", -1, 0, 1.0, "500.00", "1250.00", "0.50"},
        // 200 m3 between the overburden's bottom and the bench's, at 2.5.
        {"topography and overburden", 1, 0, 1.0, "200.00", "500.00", "0.20"},
        // Tonnage only, times 0.9.
        {"a fixed recovery", -1, 1, 0.9, "500.00", "1125.00", "0.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ps.m_nOverburdenSurface = c.overburden;
        ps.m_nRecoveryMode = c.recoveryMode;
        ps.m_dFixedRecovery = c.recovery;
        const std::pair<const char*, const char*> shown[] = {
            {"Ore Volume", c.volume}, {"Ore Tonnage", c.tonnage}, {"%Ore", c.part}};
        for (const auto& [name, text] : shown) {
            const std::vector<std::string> texts = planTexts(name);
            ASSERT_EQ(texts.size(), 12u) << name;
            char expected[16];
            // planTexts() sets a field width of 8, so the expected figure is padded on the left to
            // the same width: "0.50" gets four spaces.
            std::snprintf(expected, sizeof expected, "%8s", text);
            EXPECT_EQ(texts[0], expected) << name;
        }
    }
}

// A block without its thickness (a thickness model) or its recovery shows
// no ore figure in place of one that the missing value -1 makes negative;
// the others show what the report weighs. Block (0, 0, bench) of 100 m2 by
// 10 m at 2.5 t/m3, counted by hand.
TEST_F(MapBlocksLayerTest, aBlockWithoutItsThicknessOrRecoveryShowsNoOreFigure)
{
    BlockModel& m = theBlockModel();
    // The model gets two variables of its own, thickness and recovery, both with -1 as the missing
    // value. Their indices 0 and 1 are what the project settings below refer to.
    defineVariables(m, {{"Thk", "Rec"}, {0.0, 0.0}, {-1.0, -1.0}, {}, {}});
    // Blocks of 10 m with the first centre at 5 m. The last three arguments are the highest
    // indices, so the grid is again 4 by 3 by 5, as the loops below assume.
    ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 3, 2, 4));
    CProjectSettings& ps = theProjectSettings();
    ps.m_ptMin = {0, 0, 0};
    ps.m_ptMax = {40, 30, 50};
    ps.m_dDefaultSG = 2.5;
    ps.m_bVariableSG = 0;
    ps.m_nRecoveryVariable = 1;
    MapProfileDef& p = CurrentMapProfile();
    // Comes after the variables are redefined, so that the profile is matched to the new ones
    // before planTexts() looks in it.
    p.SyncWithProject();
    p.style.blockOutlineTable = -1; // every block drawn, whatever its bin
    // In mode 2 the recovery is read from the block, in mode 1 it is the fixed 0.5, and in mode 0
    // none is applied. A missing recovery takes away the tonnage but leaves the volume; a missing
    // thickness takes away both, even without a recovery.
    const struct {
        const char* what;
        bool twoD;
        int recoveryMode;
        float thickness, recovery;
        const char *volume, *tonnage;
    } cases[] = {
        {"thickness missing", true, 2, -1.0f, 0.8f, "missing ", "missing "},
        {"thickness missing, no recovery", true, 0, -1.0f, 0.8f, "missing ", "missing "},
        // 100 m2 x 2.4 m = 240 m3; x 0.8 x 2.5 = 480 t.
        {"2-D weighed", true, 2, 2.4f, 0.8f, "  240.00", "  480.00"},
        {"2-D recovery missing", true, 2, 2.4f, -1.0f, "  240.00", "missing "},
        {"2-D fixed recovery 0.5", true, 1, 2.4f, -1.0f, "  240.00", "  300.00"},
        // 1,000 m3; x 0.5 x 2.5 = 1,250 t.
        {"3-D weighed", false, 2, -1.0f, 0.5f, " 1000.00", " 1250.00"},
        {"3-D recovery missing", false, 2, 2.4f, -1.0f, " 1000.00", "missing "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ps.m_nModelType = c.twoD ? 1 : 0;
        ps.m_nThicknessVariable = c.twoD ? 0 : -1;
        ps.m_nRecoveryMode = c.recoveryMode;
        ps.m_dFixedRecovery = 0.5;
        for (std::int32_t ix = 0; ix < 4; ++ix)
            for (std::int32_t iy = 0; iy < 3; ++iy)
                for (std::int32_t iz = 0; iz < 5; ++iz) {
                    // All 60 blocks are written anew for each case, in every bench, because the
                    // 2-D cases read bench 0 and the 3-D ones bench 2.
                    Block b(2, 0, m.seamEntryCount);
                    b.status = Block::kEstimated;
                    // The sum is zero just for column 0, row 0, so texts[0] shows the case's
                    // values while the other blocks hold plain ones.
                    b.values[0] = ix + iy == 0 ? std::vector<float>{c.thickness, c.recovery}
                                               : std::vector<float>{1.0f, 1.0f};
                    ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(ix, iy, iz), b));
                }
        for (const auto& [name, expected] : {std::pair{"Ore Volume", c.volume}, std::pair{"Ore Tonnage", c.tonnage}}) {
            const std::vector<std::string> texts = planTexts(name);
            ASSERT_EQ(texts.size(), 12u) << name;
            EXPECT_EQ(texts[0], expected) << name;
        }
    }
}

TEST_F(MapBlocksLayerTest, envelopesLimitAndNameTheBlocks)
{
    // Envelope "Ore" holds blocks (0..1, 0, 2).
    Envelope ore;
    ore.name = "Ore";
    ore.red = 10;
    ore.green = 20;
    ore.blue = 30;
    // The runs are listed by bench, here the third, and give the first and last block number
    // within it. Numbers 0 and 1 are columns 0 and 1 of row 0.
    ore.blockRuns = {{}, {}, {{0, 1}}};
    theEnvelopeSet().envelopes = {ore};
    theEnvelopeSet().count = 1;
    MapProfileDef& p = CurrentMapProfile();
    p.SyncWithProject();
    const CSection plan = section(0, -90, 20, 15, 25, 5, 5, 0);
    // With noLimit set, the envelope's own switch has no effect and all 12 blocks are drawn.
    // Without it, an envelope that has no entry in plotBlocks counts as not plotted.
    struct Case {
        const char* what;
        int noLimit;
        std::vector<std::int32_t> plotBlocks;
        std::size_t drawn;
    };
    const Case cases[] = {
        {"no limit", 1, {0}, 12},
        {"only the envelope's", 0, {1}, 2},
        {"envelope not plotted", 0, {0}, 0},
        {"an index past the choices", 0, {}, 0},
    };
    for (const Case& c : cases) {
        p.extent.noBlockEnvelopeLimit = c.noLimit;
        p.extent.envelopePlotBlocks = c.plotBlocks;
        EXPECT_EQ(rectangles(map(plan)).size(), c.drawn) << c.what;
    }
    // Only the blocks inside write the envelope's name, in its colour.
    p.extent.noBlockEnvelopeLimit = 1;
    MapVariablesDef* envelope = variable(p.blockVariables, "Envelope");
    ASSERT_TRUE(envelope);
    envelope->plot = 1;
    const auto records = map(plan);
    std::vector<std::pair<std::string, std::vector<int>>> named;
    std::vector<int> colour;
    for (const PlotRecord& r : records) {
        if (r.code == -15)
            colour = r.ints;
        if (r.code == -9)
            named.push_back({r.text, colour});
    }
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].first, "Ore  ");
    EXPECT_EQ(named[0].second, (std::vector<int>{10, 20, 30}));
}

TEST_F(MapBlocksLayerTest, aRectangleOnTheMapBorderIsNotDrawn)
{
    // The coordinate box starts where column 0's rectangle starts.
    MapExtentDef& e = CurrentMapProfile().extent;
    // Mode 1 takes the map's extent from the box below. Starting it at 0.5 m puts the left side of
    // column 0 exactly on the border, so 3 columns by 3 rows remain.
    e.extentMode = 1;
    e.boxMin = {0.5, 0, 0};
    e.boxMax = {40, 30, 50};
    const auto drawn = rectangles(map(section(0, -90, 20, 15, 25, 5, 5, 0)));
    EXPECT_EQ(drawn.size(), 9u);
    // Column 1 now starts 10 m from the map's left edge, nearly 4 in on paper, while a rectangle
    // of column 0 would start at 0.
    for (const Rect& r : drawn)
        EXPECT_GT(r.x0, 1.0);
}

TEST_F(MapBlocksLayerTest, aNorthSouthMapAndDxfLayers)
{
    // North-south through column 1: three rows by five benches.
    EXPECT_EQ(rectangles(map(section(90, 0, 15, 15, 25, 5, 5, 1))).size(), 15u);
    // In DXF every rectangle is a polyline of the "Blocks" layer.
    const std::string path = m_folder.file("map.dxf");
    ASSERT_TRUE(quarrix::PlotSectionMap("", section(0, -90, 20, 15, 25, 5, 5, 0), path, 1, 0));
    const std::string dxf = tabulix_test::readAll(path);
    std::size_t polylines = 0, at = 0;
    // The searched text is 20 characters long, so adding 20 moves to the layer name that follows
    // it. It also makes the next search start beyond this polyline.
    while ((at = dxf.find("  0\r\nPOLYLINE\r\n  8\r\n", at)) != std::string::npos) {
        at += 20;
        EXPECT_EQ(dxf.compare(at, 8, "Blocks\r\n"), 0);
        ++polylines;
    }
    EXPECT_EQ(polylines, 12u);
}

TEST_F(MapBlocksLayerTest, aFullDiskInTheBlocksKeepsTheEarlierMap)
{
    // Collects the messages in memory, so that the test can check what the user would be told.
    struct Prompts : quarrix::SectionMapPrompts {
        std::vector<std::string> messages;
        void Message(const std::string& text) override { messages.push_back(text); }
    } prompts;
    quarrix::sectionMapPrompts() = &prompts;
    const std::string path = m_folder.file("map.plt");
    tabulix_test::writeAll(path, "earlier map");
    {
        // The frame fits, the blocks do not.
        tabulix_test::FileSizeLimit limit(400);
        EXPECT_FALSE(quarrix::PlotSectionMap("", section(0, -90, 20, 15, 25, 5, 5, 0), path, 0, 0));
    }
    // The global pointer refers to a local object and must be cleared before the test returns.
    quarrix::sectionMapPrompts() = nullptr;
    EXPECT_EQ(tabulix_test::readAll(path), "earlier map");
    ASSERT_EQ(prompts.messages.size(), 1u);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(prompts.messages[0].rfind("The section map could not be written.\nCannot write " + path, 0), 0u)
        << prompts.messages[0];
}

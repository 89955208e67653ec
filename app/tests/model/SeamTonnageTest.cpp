// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "model/ResourceReport.h"
#include "objects/EnvelopeSet.h"
#include "objects/Figure.h"
#include "objects/FigureSet.h"

#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Two columns of four benches of 10 x 10 x 10 m (bench 1 from 0 to 10 m,
// bench 4 from 30 to 40 m), every block stored, the default specific
// gravity 2.5. Flat surfaces: 0 at 32 m and 1 at 14 m hold the seam "Ore"
// (specific gravity 3.0); 2 at 38 m and 3 at 5 m the seam "Host" (2.8),
// after "Ore" in priority, so that it keeps 38..32 and 14..5 m; 4 at 35 m
// is a topography that cuts bench 4 in half. The envelope "A" (density
// 2.0) holds the first column.
//
// The parts of a block in each entry, from the geometry (outside / Ore /
// Host), without the topography:
//   one seam:  bench 1 1 / 0 ; bench 2 0.4 / 0.6 ; bench 3 0 / 1 ; bench 4 0.8 / 0.2
//   two seams: bench 1 0.5 / 0 / 0.5 ; bench 2 0 / 0.6 / 0.4 ; bench 3 0 / 1 / 0 ;
//              bench 4 0.2 / 0.2 / 0.6
// With the topography bench 4 holds 5 m between the surfaces: Ore 2 m (0.4)
// and Host 3 m (0.6) of them, or with one seam Ore 0.4 and outside 0.6.
class SeamTonnageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(model(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
        CProjectSettings& ps = theProjectSettings();
        ps.m_dDefaultSG = 2.5;
        ps.m_dOverburdenSG = 1.8;
        ps.m_bVariableSG = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_nTopSurface = ps.m_nBottomSurface = ps.m_nOverburdenSurface = -1;
        ps.m_strLogFile = (fs::path(dir.path().toStdString()) / "Quarrix.txt").string();
        theClassificationSettings().selectedClasses.clear();
        model().seamEntryCount = 3;
        ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 1, 0, 3));
        for (std::int64_t n = 0; n < 8; ++n)
            ASSERT_TRUE(model().PutBlock(n, numberedBlock(model(), 1.0f)));
        setSurfaces({flatSurface(model(), 32.0f), flatSurface(model(), 14.0f), flatSurface(model(), 38.0f),
                     flatSurface(model(), 5.0f), flatSurface(model(), 35.0f)});
        ResourceReport& r = theResourceReport();
        r = ResourceReport{};
        r.loadedSelected = {1};
        r.loadedMinCutoffs = {0.0};
        r.loadedMaxCutoffs = {0.0};
        r.maxColumn = 1;
        r.maxBench = 3;
        r.byBench = 1;
        r.topSurface = r.bottomSurface = r.overburdenSurface = -1;
    }

    static BlockModel& model() { return theBlockModel(); }

    // "Ore", and "Host" after it when two; the ignore-seams switch.
    static void Seams(int count, bool ignore)
    {
        if (count == 1)
            setSeams({{0, 1}});
        else
            setSeams({{0, 1}, {2, 3}}, {1, 2});
        SeamSet& set = theSeamSet();
        set.seams[1].name = "Ore";
        set.seams[1].specificGravity = 3.0;
        if (count == 2) {
            set.seams[2].name = "Host";
            set.seams[2].specificGravity = 2.8;
        }
        theProjectSettings().m_bIgnoreSeams = ignore ? 1 : 0;
    }

    // The envelope "A" over the first column, chosen in the report or not.
    static void EnvelopeA(bool reported)
    {
        Envelope a;
        a.name = "A";
        a.density = 2.0f;
        a.blockRuns.assign(4, BlockRuns::value_type(1, {0, 0}));
        a.reportSelected = reported ? 1 : 0;
        EnvelopeSet& set = theEnvelopeSet();
        set.envelopes = {a};
        set.count = 1;
        set.priority = {0};
        set.limitsValid = 0;
    }

    // Tonnage and volume of the report's bench lines (benches 1 to 4) and
    // of its TOTAL line, read from the text the report writes.
    struct Figures {
        std::array<double, 4> benchTonnage{}, benchVolume{};
        double tonnage = -1.0, volume = -1.0;
    };
    static Figures ReportFigures()
    {
        Figures f;
        std::istringstream lines(theResourceReport().ReportText("Pit", "now"));
        std::string line;
        int benches = 0;
        while (std::getline(lines, line)) {
            std::istringstream in(line);
            std::string head;
            double tonnage = 0.0, volume = 0.0;
            if (!(in >> head >> tonnage >> volume))
                continue;
            if (head == "TOTAL") {
                f.tonnage = tonnage;
                f.volume = volume;
            } else if (head.size() == 1 && head[0] >= '1' && head[0] <= '4') {
                const auto b = static_cast<std::size_t>(head[0] - '1');
                f.benchTonnage[b] = tonnage;
                f.benchVolume[b] = volume;
                ++benches;
            }
        }
        EXPECT_EQ(benches, 4);
        return f;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    PutBack<ResourceReport> reportBack{theResourceReport()};
    RecordingProgress progress;
    ScriptedExportPrompts prompts;
    QTemporaryDir dir;
};

} // namespace

// Every part of a block is counted once, at its own density: the switch on
// values each block wholly outside all seams; off, each seam's part at the
// seam's density and the rest outside.
TEST_F(SeamTonnageTest, TheReportCountsEachPartOfABlockOnce)
{
    const struct {
        const char* what;
        int seams;
        bool ignore;
        int envelope; // 0 none, 1 present, 2 reported through
        bool topography;
        std::vector<std::int32_t> bySeam;
        std::array<double, 4> benches;
        double tonnage, volume;
    } cases[] = {
        // 1,000 m3 a block at 2.5, whatever the seams.
        {"one seam ignored", 1, true, 0, false, {}, {5000, 5000, 5000, 5000}, 20000, 8000},
        {"two seams ignored", 2, true, 0, false, {}, {5000, 5000, 5000, 5000}, 20000, 8000},
        // 0.6 x 3.0 + 0.4 x 2.5 = 2.8; 0.2 x 3.0 + 0.8 x 2.5 = 2.6.
        {"one seam", 1, false, 0, false, {}, {5000, 5600, 6000, 5200}, 21800, 8000},
        // 0.5 x 2.8 + 0.5 x 2.5 = 2.65; 0.6 x 3.0 + 0.4 x 2.8 = 2.92;
        // 0.2 x 3.0 + 0.6 x 2.8 + 0.2 x 2.5 = 2.78.
        {"two seams", 2, false, 0, false, {}, {5300, 5840, 6000, 5560}, 22700, 8000},
        // The first column outside the seams at the envelope's 2.0:
        // 2.4, 2.92, 3.0, 2.68.
        {"two seams, the envelope in the model", 2, false, 1, false, {}, {5050, 5840, 6000, 5460}, 22350, 8000},
        {"two seams through the envelope", 2, false, 2, false, {}, {2400, 2920, 3000, 2680}, 11000, 4000},
        {"two seams ignored through the envelope", 2, true, 2, false, {}, {2000, 2000, 2000, 2000}, 8000, 4000},
        // Bench 4 holds 500 m3 a block: 0.4 x 3.0 + 0.6 x 2.8 = 2.88.
        {"two seams under a topography", 2, false, 0, true, {}, {5300, 5840, 6000, 2880}, 20020, 7000},
        {"one seam ignored under a topography", 1, true, 0, true, {}, {5000, 5000, 5000, 2500}, 17500, 7000},
        // Ore: 600, 1,000 and 200 m3 a block at 3.0.
        {"by seam Ore", 2, false, 0, false, {1}, {0, 3600, 6000, 1200}, 10800, 3600},
        // Host: 500, 400 and 600 m3 a block at 2.8.
        {"by seams Ore and Host", 2, false, 0, false, {1, 2}, {2800, 5840, 6000, 4560}, 19200, 6600},
        // The seam's part valued as the block, at 2.5.
        {"by seam Ore, seams ignored", 1, true, 0, false, {1}, {0, 3000, 5000, 1000}, 9000, 3600},
        // The first column: Ore 600, 1,000 and 0.4 x 500 m3 at 3.0.
        {"by seam Ore through the envelope under a topography", 2, false, 2, true, {1}, {0, 1800, 3000, 600},
         5400, 1800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seams(c.seams, c.ignore);
        if (c.envelope != 0)
            EnvelopeA(c.envelope == 2);
        else
            theEnvelopeSet().Reset();
        for (const std::int32_t s : c.bySeam)
            theSeamSet().seams.at(static_cast<std::size_t>(s)).report = 1;
        theResourceReport().topSurface = c.topography ? 4 : -1;
        ASSERT_EQ(theResourceReport().Compute(), 1) << theResourceReport().error;
        const Figures f = ReportFigures();
        for (std::size_t b = 0; b < 4; ++b)
            EXPECT_NEAR(f.benchTonnage[b], c.benches[b], 0.05) << "bench " << b + 1;
        EXPECT_NEAR(f.tonnage, c.tonnage, 0.05);
        EXPECT_NEAR(f.volume, c.volume, 0.05);
        // The header says which of the two the figures are.
        const std::string text = theResourceReport().ReportText("Pit", "now");
        const std::string valued = c.ignore ? "\r\n    Seams in Block Values : Ignored (\"Ignore Seams in Block "
                                              "Value Calculation\" is on)\r\n"
                                            : "\r\n    Seams in Block Values : Valued (\"Ignore Seams in Block "
                                              "Value Calculation\" is off)"
                                                  + std::string(c.bySeam.empty() ? ""
                                                                                 : ", each seam's part at that "
                                                                                   "seam's own values")
                                                  + "\r\n";
        EXPECT_NE(text.find(valued), std::string::npos) << text;
    }
}

// The export's seam columns hold what the report counts: the part of the
// block in the seam chosen, no negative waste, a specific gravity among
// the densities it mixes. "Outside All Seams" writes the blocks with a part
// outside the seams, at their values there; "Entire Model" every block at
// its values mixed over its parts (the envelope's 2.0 outside all seams in
// the first column, 2.5 in the second).
TEST_F(SeamTonnageTest, TheExportsSeamColumnsFollowTheGeometry)
{
    EnvelopeA(false);
    const fs::path target = fs::path(dir.path().toStdString()) / "blocks.csv";
    struct Row {
        const char* inSeam;
        const char* waste;
        const char* gravity;
        const char* au = nullptr; // not checked
    };
    // Keyed by column and bench, 1-based as written.
    using Rows = std::map<std::pair<int, int>, Row>;
    const struct {
        const char* what;
        int seams;
        bool ignore;
        bool topography;
        std::int32_t seamChoice; // 0 "Entire Model", 1 "Outside All Seams", 2 "Ore"
        Rows rows;
    } cases[] = {
        // Au 1 outside all seams, 11 in Ore, 21 in Host.
        {"two seams, outside all seams", 2, false, false, 1,
         {{{1, 1}, {"0.50", "0.00", "2.40", "1.00"}}, {{2, 1}, {"0.50", "0.00", "2.65", "1.00"}},
          {{1, 4}, {"0.20", "0.00", "2.68", "1.00"}}, {{2, 4}, {"0.20", "0.00", "2.78", "1.00"}}}},
        // Bench 1: (0.5 x 2.0 x 1 + 0.5 x 2.8 x 21) / 2.4 = 12.67, or
        // 30.65 / 2.65 = 11.57 at 2.5; bench 2: (1.8 x 11 + 1.12 x 21) /
        // 2.92 = 14.84; bench 4: (0.4 + 6.6 + 35.28) / 2.68 = 15.78, or
        // (0.5 + 6.6 + 35.28) / 2.78 = 15.24.
        {"two seams, the entire model", 2, false, false, 0,
         {{{1, 1}, {"0.50", "0.00", "2.40", "12.67"}}, {{2, 1}, {"0.50", "0.00", "2.65", "11.57"}},
          {{1, 2}, {"0.00", "0.00", "2.92", "14.84"}}, {{2, 2}, {"0.00", "0.00", "2.92", "14.84"}},
          {{1, 3}, {"0.00", "0.00", "3.00", "11.00"}}, {{2, 3}, {"0.00", "0.00", "3.00", "11.00"}},
          {{1, 4}, {"0.20", "0.00", "2.68", "15.78"}}, {{2, 4}, {"0.20", "0.00", "2.78", "15.24"}}}},
        // Wholly outside all seams, valued once.
        {"two seams ignored, outside all seams", 2, true, false, 1,
         {{{1, 1}, {"1.00", "0.00", "2.00", "1.00"}}, {{2, 1}, {"1.00", "0.00", "2.50", "1.00"}},
          {{1, 2}, {"1.00", "0.00", "2.00", "1.00"}}, {{2, 2}, {"1.00", "0.00", "2.50", "1.00"}},
          {{1, 3}, {"1.00", "0.00", "2.00", "1.00"}}, {{2, 3}, {"1.00", "0.00", "2.50", "1.00"}},
          {{1, 4}, {"1.00", "0.00", "2.00", "1.00"}}, {{2, 4}, {"1.00", "0.00", "2.50", "1.00"}}}},
        // Bench 1 holds no Ore and is not written.
        {"two seams under a topography, Ore", 2, false, true, 2,
         {{{1, 2}, {"0.60", "0.00", "2.92", "11.00"}}, {{2, 2}, {"0.60", "0.00", "2.92", "11.00"}},
          {{1, 3}, {"1.00", "0.00", "3.00", "11.00"}}, {{2, 3}, {"1.00", "0.00", "3.00", "11.00"}},
          {{1, 4}, {"0.40", "0.00", "2.88", "11.00"}}, {{2, 4}, {"0.40", "0.00", "2.88", "11.00"}}}},
        {"one seam ignored under a topography, Ore", 1, true, true, 2,
         {{{1, 2}, {"0.60", "0.00", "2.00"}}, {{2, 2}, {"0.60", "0.00", "2.50"}},
          {{1, 3}, {"1.00", "0.00", "2.00"}}, {{2, 3}, {"1.00", "0.00", "2.50"}},
          {{1, 4}, {"0.40", "0.00", "2.00"}}, {{2, 4}, {"0.40", "0.00", "2.50"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seams(c.seams, c.ignore);
        prompts.path = target.string();
        prompts.editBlocks = [&c](BlockExportPages& pages) {
            pages.topChoice = c.topography ? 5 : 0;
            pages.overburdenChoice = pages.bottomChoice = 0;
            pages.seamChoice = c.seamChoice;
            pages.exported.clear();
        };
        bool cancelled = true;
        ASSERT_EQ(model().ExportBlocksFile(&cancelled), 1);
        ASSERT_FALSE(cancelled);
        std::istringstream file(FileBytes(target));
        std::string line;
        ASSERT_TRUE(std::getline(file, line));
        std::vector<std::string> titles;
        {
            std::istringstream in(line);
            for (std::string t; std::getline(in, t, ',');)
                titles.push_back(t);
        }
        auto at = [&](const char* title) {
            return static_cast<std::size_t>(std::find(titles.begin(), titles.end(), title) - titles.begin());
        };
        const std::size_t ix = at("IX (Column)"), iz = at("IZ (Bench)"), inSeam = at("% In Seam"),
                          waste = at("% Waste"), gravity = at("Spec Gravity");
        const std::size_t au = at("Au");
        ASSERT_LT(std::max({ix, iz, inSeam, waste, gravity, au}), titles.size()) << line;
        std::set<std::pair<int, int>> written;
        while (std::getline(file, line)) {
            std::vector<std::string> cells;
            std::istringstream in(line);
            for (std::string t; std::getline(in, t, ',');)
                cells.push_back(t);
            ASSERT_EQ(cells.size(), titles.size()) << line;
            const std::pair<int, int> key{std::stoi(cells[ix]), std::stoi(cells[iz])};
            written.insert(key);
            const auto found = c.rows.find(key);
            const Row expected = found != c.rows.end() ? found->second : Row{"not written", "", ""};
            EXPECT_EQ(cells[inSeam], expected.inSeam) << line;
            EXPECT_EQ(cells[waste], expected.waste) << line;
            EXPECT_EQ(cells[gravity], expected.gravity) << line;
            if (expected.au) {
                EXPECT_EQ(cells[au], expected.au) << line;
            }
        }
        EXPECT_EQ(written.size(), c.rows.size());
        // The choice comes back as itself.
        EXPECT_EQ(model().exportSeam, c.seamChoice == 0   ? 0
                                      : c.seamChoice == 1 ? BlockModel::kExportOutsideAllSeams
                                                          : c.seamChoice - 1);
    }
}

// A variable specific gravity: each seam's part weighs by that variable's
// value in the seam, the rest by its value outside all seams.
TEST_F(SeamTonnageTest, AVariableGravityWeighsEachPartByItsOwnValue)
{
    theProjectSettings().m_bVariableSG = 1;
    theProjectSettings().m_nSGVariable = 0; // Au stands for the gravity here
    for (std::int64_t n = 0; n < 8; ++n) {
        Block b = numberedBlock(model(), 0.0f);
        b.values = {{2.6f}, {3.2f}, {2.9f}};
        ASSERT_TRUE(model().PutBlock(n, b));
    }
    const struct {
        const char* what;
        std::vector<std::int32_t> bySeam;
        std::array<double, 4> benches;
        double tonnage, volume;
    } cases[] = {
        // 0.5 x 2.9 + 0.5 x 2.6 = 2.75; 0.6 x 3.2 + 0.4 x 2.9 = 3.08; 3.2;
        // 0.2 x 3.2 + 0.6 x 2.9 + 0.2 x 2.6 = 2.9.
        {"the whole model", {}, {5500, 6160, 6400, 5800}, 23860, 8000},
        // Ore: 600, 1,000 and 200 m3 a block at 3.2.
        {"by seam Ore", {1}, {0, 3840, 6400, 1280}, 11520, 3600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seams(2, false);
        for (const std::int32_t s : c.bySeam)
            theSeamSet().seams.at(static_cast<std::size_t>(s)).report = 1;
        ASSERT_EQ(theResourceReport().Compute(), 1) << theResourceReport().error;
        const Figures f = ReportFigures();
        for (std::size_t b = 0; b < 4; ++b)
            EXPECT_NEAR(f.benchTonnage[b], c.benches[b], 0.05) << "bench " << b + 1;
        EXPECT_NEAR(f.tonnage, c.tonnage, 0.05);
        EXPECT_NEAR(f.volume, c.volume, 0.05);
    }
}

// A block's seam parts lie between the same surfaces as its part between
// the topographies, whoever chose them. Here the seam "Cap" (38..35 m,
// 2.8) comes before "Ore" (32..14 m, 3.0); bench 4 holds 5 m below the
// topography at 35 m, 2 m of them Ore and none Cap.
TEST_F(SeamTonnageTest, TheSeamsLieBetweenTheSurfacesTheFractionsTake)
{
    setSeams({{2, 4}, {0, 1}});
    SeamSet& seams = theSeamSet();
    seams.seams[1].name = "Cap";
    seams.seams[1].specificGravity = 2.8;
    seams.seams[2].name = "Ore";
    seams.seams[2].specificGravity = 3.0;
    theProjectSettings().m_bIgnoreSeams = 0;
    const std::int64_t number = model().GetBlockNumber(0, 0, 3);
    const struct {
        const char* what;
        int selector;
        std::int32_t project, estimation;
        std::vector<float> seams; // outside, Cap, Ore
    } cases[] = {
        {"the estimation's topography", 1, -1, 4, {0.6f, 0.0f, 0.4f}},
        {"the project's topography", 5, 4, -1, {0.6f, 0.0f, 0.4f}},
        // Cap 35..38 and Ore 30..32 of the whole block.
        {"no topography", 5, -1, 4, {0.5f, 0.3f, 0.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theProjectSettings().m_nTopSurface = c.project;
        theEstimationSettings().m_topSurface = c.estimation;
        Block b = numberedBlock(model(), 0.0f);
        ASSERT_TRUE(model().GetBlock(number, b, false, true, true, true, c.selector));
        ASSERT_EQ(b.seamFraction.size(), 3u);
        for (std::size_t s = 0; s < 3; ++s)
            EXPECT_NEAR(b.seamFraction[s], c.seams[s], 1e-6) << "entry " << s;
    }
    theProjectSettings().m_nTopSurface = -1;
    theEstimationSettings().m_topSurface = -1;

    // A figure over bench 4 with the figure settings' topography: per block
    // 500 m3 below it, 0.6 of them outside all seams at 2.5 (Au 1) and 0.4
    // Ore at 3.0 (Au 21): 1,350 t at 2.7.
    const FigureSet savedFigures = theFigureSet();
    FigureSet& set = theFigureSet();
    set = FigureSet();
    set.defaultGrades = {0.0f};
    set.topSurface = 4;
    Figure f(1);
    f.name = "F";
    f.thickness = 10.0;
    f.outline = {{0, 0, 35}, {20, 0, 35}, {20, 10, 35}, {0, 10, 35}};
    f.minX = f.minY = 0.0, f.maxX = 20.0, f.maxY = 10.0, f.minZ = f.maxZ = 35.0;
    f.CalculateArea();
    f.volume = f.thickness * f.area;
    f.Calculate();
    theFigureSet() = savedFigures;
    EXPECT_NEAR(f.oreTonnage, 2700.0, 1e-2);
    EXPECT_NEAR(f.volume, 1000.0, 1e-3);
    EXPECT_NEAR(f.specificGravity, 2.7, 1e-6);
    EXPECT_NEAR(f.grades[0], (0.6 * 2.5 * 1 + 0.4 * 3.0 * 21) / 2.7, 1e-5);
}

// A report by seam weighs each seam's part at that seam's own values (Au 1
// outside all seams, 11 in Ore, 21 in Host), "Outside All Seams" being a
// part like a seam's; cutoffs apply to each part's own value. A seam never
// estimated has no grade: counted as missing, and not weighed under an
// active cutoff.
TEST_F(SeamTonnageTest, EachSeamsPartWeighsItsOwnValues)
{
    const struct {
        const char* what;
        int seams;
        bool outside;
        std::vector<std::int32_t> bySeam;
        bool oreNeverEstimated;
        double minimum, maximum;
        double tonnage, volume, au;
        std::int32_t counted;
        std::string seamsUsed;
        const char* notWeighed;
        const char* missing;
    } cases[] = {
        // Ore: 600, 1,000 and 200 m3 a block at 3.0.
        {"Ore", 2, false, {1}, false, 0, 0, 10800, 3600, 11.0, 6, "  Ore\r\n", "None", "None"},
        // Host: 500, 400 and 600 m3 a block at 2.8, 8,400 t.
        {"Ore and Host", 2, false, {1, 2}, false, 0, 0, 19200, 6600, (10800 * 11.0 + 8400 * 21.0) / 19200, 8,
         "  Ore\r\n" + std::string(27, ' ') + "  Host\r\n", "None", "None"},
        // One seam: outside 1,000, 400 and 800 m3 a block at 2.5.
        {"Outside All Seams alone", 1, true, {}, false, 0, 0, 11000, 4400, 1.0, 6, "  Outside All Seams\r\n", "None",
         "None"},
        {"Outside All Seams and Ore: the whole model", 1, true, {1}, false, 0, 0, 21800, 8000,
         (11000 + 10800 * 11.0) / 21800, 8, "  Outside All Seams\r\n" + std::string(27, ' ') + "  Ore\r\n", "None",
         "None"},
        // The parts outside all seams (Au 1) fall below the cutoff; bench 1
        // holds no Ore and is out.
        {"Outside All Seams and Ore, Au from 5", 1, true, {1}, false, 5, 100, 10800, 3600, 11.0, 6,
         "  Outside All Seams\r\n" + std::string(27, ' ') + "  Ore\r\n", "None", "None"},
        {"Ore never estimated", 1, false, {1}, true, 0, 0, 10800, 3600, 0.0, 6, "  Ore\r\n", "None",
         "Au in 6 blocks, left out of the grade"},
        {"Ore never estimated, under a cutoff", 1, false, {1}, true, 0, 100, 0, 0, 0.0, 0, "  Ore\r\n",
         "6, adding no tonnage, volume or grade (Au missing under its cutoff: 6)", "None"},
        // Every part weighed, the Ore parts without a grade: Au is that of
        // the parts outside all seams.
        {"Outside All Seams and Ore never estimated", 1, true, {1}, true, 0, 0, 21800, 8000, 1.0, 8,
         "  Outside All Seams\r\n" + std::string(27, ' ') + "  Ore\r\n", "None", "Au in 6 blocks, left out of the grade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seams(c.seams, false);
        for (std::int64_t n = 0; n < 8; ++n) {
            Block b = numberedBlock(model(), 1.0f);
            if (c.oreNeverEstimated) {
                b.values[1][0] = 0.0f; // the default
                b.sampleCounts[1][0] = -1;
            }
            ASSERT_TRUE(model().PutBlock(n, b));
        }
        ResourceReport& r = theResourceReport();
        r.outsideAllSeams = c.outside ? 1 : 0;
        for (const std::int32_t s : c.bySeam)
            theSeamSet().seams.at(static_cast<std::size_t>(s)).report = 1;
        r.loadedMinCutoffs = {c.minimum};
        r.loadedMaxCutoffs = {c.maximum};
        ASSERT_EQ(r.Compute(), 1) << r.error;
        EXPECT_NEAR(r.classTonnage[0], c.tonnage, 0.05);
        EXPECT_NEAR(r.classVolume[0], c.volume, 0.05);
        EXPECT_NEAR(r.classGrades[0][0], c.au, 1e-5);
        EXPECT_EQ(r.blockCount, c.counted);
        const std::string text = r.ReportText("Pit", "now");
        EXPECT_NE(text.find("\r\n    Seams Used            :" + c.seamsUsed), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\r\n    Blocks Not Weighed    : ") + c.notWeighed + "\r\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(std::string("\r\n    Values Missing        : ") + c.missing + "\r\n"), std::string::npos)
            << text;
    }

    // "Entire Model" is said as itself, not as the first seam's name that
    // stands for it.
    Seams(1, false);
    ResourceReport& r = theResourceReport();
    r.outsideAllSeams = 0;
    r.entireModelSeams = 1;
    theSeamSet().seams[0].report = 1;
    r.loadedMinCutoffs = {0.0};
    r.loadedMaxCutoffs = {0.0};
    ASSERT_EQ(r.Compute(), 1) << r.error;
    EXPECT_NEAR(r.classTonnage[0], 21800, 0.05);
    const std::string text = r.ReportText("Pit", "now");
    EXPECT_NE(text.find("\r\n    Seams Used            :  Entire Model\r\n" + std::string(27, ' ') + "\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Outside All Seams"), std::string::npos) << text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// One block cut by a topography, a bottom of overburden and a seam, through
// every output that weighs it (the report, by seam too, the block export,
// the Whittle 4X file, a figure and the section map), each against the
// count by hand.
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "../exchange/WhittleFixture.h"
#include "../sections/BareMapProfile.h"
#include "../sections/PlotDecoder.h"

#include "exchange/WhittleExportSettings.h"
#include "model/ModelSources.h"
#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/Figure.h"
#include "objects/FigureSet.h"
#include "sections/MapProfileDef.h"
#include "sections/SectionMapWriter.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Elevations of one case, kNone where the surface is not chosen.
constexpr float kNone = -1.0e9f;

// One block of 10 x 10 x 10 m from 30 to 40 m, estimated: Au 1 outside all
// seams and 11 in the seam "Ore" (specific gravity 3.0); the default
// specific gravity 2.5, the overburden's 1.8. Surfaces: 0 the topography, 1
// the bottom of overburden, 2 and 3 the seam's top and bottom; each output
// takes the topography and the overburden when the case has them.
class OverburdenBandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        FrameworkProgress::SetFactory([] { return std::make_unique<whittle_test::NoWindow>(); });
        defineVariables(model(), {{"Au"}, {0.0}, {-99.0}, {}, {}});
        CProjectSettings& ps = theProjectSettings();
        ps.m_dDefaultSG = 2.5;
        ps.m_dOverburdenSG = 1.8;
        ps.m_bVariableSG = 0;
        ps.m_bIgnoreSeams = 0;
        ps.m_nRecoveryMode = 0;
        ps.m_nColourTable = 0;
        ps.m_nTopSurface = ps.m_nBottomSurface = ps.m_nOverburdenSurface = -1;
        theClassificationSettings().selectedClasses.clear();
        model().seamEntryCount = 2;
        ASSERT_TRUE(model().SetUpGrid(10, 10, 10, 5, 5, 35, 0, 0, 0, 0, 0, 0));
        // The project's extents, which the section map draws.
        ps.m_ptMin = {0, 0, 30};
        ps.m_ptMax = {10, 10, 40};
        ps.m_ptOrigin = {0, 0, 0};
        Block b = numberedBlock(model(), 1.0f); // Au 1 outside, 11 in the seam
        ASSERT_TRUE(model().PutBlock(0, b));
        theEnvelopeSet().whittleOutside = 1;
        theColorTable().Reset();
        theFigureSet() = FigureSet();
        theConeSet() = ConeSet();
    }
    void TearDown() override { FrameworkProgress::SetFactory(nullptr); }

    static BlockModel& model() { return theBlockModel(); }

    // The surfaces of a case and the seam between 2 and 3; the indices of
    // the topography and the overburden (-1 when the case has none).
    static std::pair<std::int32_t, std::int32_t> Surfaces(float top, float overburden, float seamTop,
                                                          float seamBottom)
    {
        setSurfaces({flatSurface(model(), top), flatSurface(model(), overburden), flatSurface(model(), seamTop),
                     flatSurface(model(), seamBottom)});
        setSeams({{2, 3}}, {}, 3.0);
        theSeamSet().seams[1].name = "Ore";
        return {top == kNone ? -1 : 0, overburden == kNone ? -1 : 1};
    }

    // The report's TOTAL tonnage and Au, of the whole model or of the seam.
    static std::pair<double, double> Report(std::int32_t top, std::int32_t overburden, bool bySeam)
    {
        ResourceReport& r = theResourceReport();
        r = ResourceReport{};
        r.loadedSelected = {1};
        r.loadedMinCutoffs = {0.0};
        r.loadedMaxCutoffs = {0.0};
        r.topSurface = top;
        r.overburdenSurface = overburden;
        theSeamSet().seams[1].report = bySeam ? 1 : 0;
        EXPECT_EQ(r.Compute(), 1) << r.error;
        return {r.classTonnage.at(0), r.classGrades.at(0).at(0)};
    }

    // The exported row's cells by their titles.
    std::map<std::string, std::string> Exported(std::int32_t top, std::int32_t overburden)
    {
        const fs::path target = fs::path(dir.path().toStdString()) / "blocks.csv";
        exportPrompts.path = target.string();
        exportPrompts.editBlocks = [top, overburden](BlockExportPages& pages) {
            pages.topChoice = top + 1;
            pages.overburdenChoice = overburden + 1;
            pages.bottomChoice = 0;
            pages.seamChoice = 0;
            pages.exported.clear();
        };
        bool cancelled = true;
        EXPECT_EQ(model().ExportBlocksFile(&cancelled), 1);
        std::istringstream file(FileBytes(target));
        std::string titles, row;
        std::getline(file, titles);
        std::getline(file, row);
        std::map<std::string, std::string> cells;
        std::istringstream t(titles), v(row);
        for (std::string title, cell; std::getline(t, title, ',') && std::getline(v, cell, ',');)
            cells[title] = cell;
        return cells;
    }

    // The ore tonnage and metal of the block's parcel in the multi model file.
    std::pair<double, double> Whittle(std::int32_t top, std::int32_t overburden)
    {
        WhittleExportSettings& ws = theWhittleExportSettings();
        ws = WhittleExportSettings{};
        ws.ResetForModel(1, 0);
        ws.variableNames = {"Au"};
        ws.topSurface = top;
        ws.overburdenSurface = overburden;
        ws.whittleType = 2;
        whittle.file = (fs::path(dir.path().toStdString()) / "model.mod").string();
        std::string path;
        EXPECT_EQ(ws.ExportToWhittle(path, nullptr), 1);
        std::istringstream lines(tabulix_test::readAll(whittle.file));
        for (std::string line; std::getline(lines, line);)
            if (line.find("OREA") != std::string::npos) {
                std::istringstream in(line.substr(line.find("OREA") + 4));
                double tonnage = 0.0, metal = 0.0;
                in >> tonnage >> metal;
                return {tonnage, metal};
            }
        ADD_FAILURE() << "no parcel";
        return {0.0, 0.0};
    }

    // A figure over the block's plan at its centre, 10 m thick.
    static Figure FigureOverTheBlock(std::int32_t top, std::int32_t overburden)
    {
        FigureSet& set = theFigureSet();
        set = FigureSet();
        set.defaultGrades = {0.0f};
        set.topSurface = top;
        set.overburdenSurface = overburden;
        Figure f(1);
        f.name = "F";
        f.thickness = 10.0;
        f.outline = {{0, 0, 35}, {10, 0, 35}, {10, 10, 35}, {0, 10, 35}};
        f.minX = f.minY = 0.0, f.maxX = f.maxY = 10.0, f.minZ = f.maxZ = 35.0;
        f.CalculateArea();
        f.volume = f.thickness * f.area;
        f.Calculate();
        return f;
    }

    // The text the section map's blocks layer writes in the block for one
    // variable, through a plan at the block's centre with the project's
    // surfaces.
    std::string Mapped(const std::string& name, std::int32_t top, std::int32_t overburden)
    {
        CProjectSettings& ps = theProjectSettings();
        ps.m_nTopSurface = top;
        ps.m_nOverburdenSurface = overburden;
        MapProfileDef& p = BareMapProfile(true);
        for (MapVariablesDef& v : p.blockVariables) {
            v.plot = v.name == name ? 1 : 0;
            v.fieldWidth = 10;
            v.decimals = name == "Ore Tonnage" ? 2 : 4;
        }
        CSection s;
        s.name = "S";
        s.anchorX = s.viewCentreX = 5;
        s.anchorY = s.viewCentreY = 5;
        s.anchorZ = s.viewCentreZ = 35;
        s.dip = -90;
        s.corridorMinus = s.corridorPlus = 5;
        s.planeKind = 0;
        const std::string path = (fs::path(dir.path().toStdString()) / "map.plt").string();
        EXPECT_TRUE(quarrix::PlotSectionMap("", s, path, 0, 0));
        ps.m_nTopSurface = ps.m_nOverburdenSurface = -1;
        std::string text;
        for (const map_test::PlotRecord& r : map_test::decodePlot(tabulix_test::readAll(path)))
            if (r.code == -9)
                text += r.text;
        return text;
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    PutBack<ResourceReport> reportBack{theResourceReport()};
    PutBack<MapProfileDef> profileBack{CurrentMapProfile()};
    PutBack<ConeSet> conesBack{theConeSet()};
    RecordingProgress progress;
    ScriptedExportPrompts exportPrompts;
    whittle_test::Answers whittle;
    QTemporaryDir dir;
};

std::string Fixed(double value, int decimals, int width = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    return text;
}

} // namespace

// The ore part lies between the bottom of overburden and the bottom of the
// block; its density and grade are those of the seam's part and the part
// outside it within it, never of the overburden band above it.
TEST_F(OverburdenBandTest, EveryOutputWeighsTheOrePartByWhatLiesInIt)
{
    const struct {
        const char* what;
        float top, overburden, seamTop, seamBottom;
        double ore;     // fraction of the block
        double tonnage; // of the ore part
        double au;
        double gravity; // the block's, the overburden included
        double seamTonnage;
    } cases[] = {
        // 30..35 m: 2 m of seam (600 t) and 3 m outside (750 t).
        {"a topography", 35, kNone, 32, 0, 0.5, 1350, 7350.0 / 1350, 2.7, 600},
        // 30..33 m: 2 m of seam and 1 m outside (250 t); the band 33..35 m
        // at 1.8: (850 / 300 x 0.3 + 1.8 x 0.2) / 0.5.
        {"a topography and a bottom of overburden", 35, 33, 32, 0, 0.3, 850, 6850.0 / 850, 2.42, 600},
        // 30..31 m, all seam; the band 31..38 m.
        {"a bottom of overburden through the seam", 38, 31, 32, 0, 0.1, 300, 11.0, (0.3 + 1.8 * 0.7) / 0.8, 300},
        // The seam lies in the band 33..37 m: the ore 30..33 m is outside.
        {"a seam in the band of overburden", 37, 33, 36, 34, 0.3, 750, 1.0, (0.75 + 1.8 * 0.4) / 0.7, 0},
        // No topography: the top of the block; the ore 30..36 m holds 2 m
        // of seam and 4 m outside (1,000 t).
        {"a bottom of overburden without a topography", kNone, 36, 32, 0, 0.6, 1600, 7600.0 / 1600,
         1600.0 / 1000 + 1.8 * 0.4, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [top, overburden] = Surfaces(c.top, c.overburden, c.seamTop, c.seamBottom);

        const auto [tonnage, au] = Report(top, overburden, false);
        EXPECT_NEAR(tonnage, c.tonnage, 1e-3) << "report";
        EXPECT_NEAR(au, c.au, 1e-5) << "report";
        // By seam: the seam's part of the ore part at 3.0, Au 11.
        const auto [seamTonnage, seamAu] = Report(top, overburden, true);
        EXPECT_NEAR(seamTonnage, c.seamTonnage, 1e-3) << "report by seam";
        if (c.seamTonnage > 0.0) {
            EXPECT_NEAR(seamAu, 11.0, 1e-5) << "report by seam";
        }

        std::map<std::string, std::string> row = Exported(top, overburden);
        EXPECT_EQ(row["% Ore"], Fixed(c.ore, 2)) << "export";
        EXPECT_EQ(row["Spec Gravity"], Fixed(c.gravity, 2)) << "export";
        EXPECT_EQ(row["Au"], Fixed(c.au, 2)) << "export";

        const auto [whittleTonnage, metal] = Whittle(top, overburden);
        EXPECT_NEAR(whittleTonnage, c.tonnage, 1e-3) << "Whittle";
        EXPECT_NEAR(metal / whittleTonnage, c.au, 1e-4) << "Whittle";

        const Figure f = FigureOverTheBlock(top, overburden);
        EXPECT_NEAR(f.oreTonnage, c.tonnage, 1e-2) << "figure";
        EXPECT_NEAR(f.grades.at(0), c.au, 1e-4) << "figure";

        EXPECT_EQ(Mapped("Ore Tonnage", top, overburden), Fixed(c.tonnage, 2, 10)) << "section map";
        EXPECT_EQ(Mapped("Au", top, overburden), Fixed(c.au, 4, 10)) << "section map";
        EXPECT_EQ(Mapped("Specific Gravity", top, overburden), Fixed(c.gravity, 4, 10)) << "section map";
    }
}

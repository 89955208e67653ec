// SPDX-License-Identifier: GPL-3.0-or-later
// The cone dataset export and load through the program's prompts: golden
// files, the cone read back beside the one there, the level completion and
// the failures that leave the collection and the scene as they were.
#include "../loaders/LoaderFixture.h"
#include "../view/SceneItems.h"

#include "../ModalHelper.h"

#include "exchange/export/CAsciiFormatPage.h"
#include "exchange/export/CExportPropertySheet.h"
#include "objects/ConeDataset.h"
#include "objects/ConeSet.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/QtLoaderUi.h"

#include "FileSizeLimit.h"

#include "model/FrameworkProgress.h"

#include "domain/framework/GeoProgressBlock.h"

#include "platform/ClassicFormat.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <map>

namespace {

// Levels 0, 1 and 2 of a cone named "pit" over the 10 m benches.
const char* const kLevel0 =
    "1pit-0                                      12345.5      6789.4       100.0  0.75   1.234   0.500\n";
const char* const kLevel1 =
    "1pit-1                                      12345.5      6789.4       100.0  0.75   1.234   0.500\n";
const char* const kLevel2 =
    "1pit-2                                      12345.5      6789.4       100.0  0.75   1.234   0.500\n";
// A point line is 39 characters and a newline: the 2, then X in columns 10 to 19, Y in 20 to 29
// and Z in 30 to 39. Tests that cut files count on this length.
const char* const kPoints0 = "2            100.00    200.00      0.00\n"
                             "2            150.00    200.00      0.00\n"
                             "2            150.00    260.00      0.00\n";
const char* const kPoints1 = "2            100.00    200.00     10.00\n"
                             "2            150.00    200.00     10.00\n"
                             "2            150.00    260.00     10.00\n";
const char* const kPoints2 = "2            100.00    200.00     20.00\n"
                             "2            150.00    200.00     20.00\n"
                             "2            150.00    260.00     20.00\n";
// The same points without Z. One constant serves all three levels, since their outlines differ
// only in elevation.
const char* const kFlatPoints = "2            100.00    200.00\n"
                                "2            150.00    200.00\n"
                                "2            150.00    260.00\n";

// Each test starts with one cone, "pit", in the global cone set and drawn in the scene, while m_ui
// answers the prompts in place of a user. Tests therefore set the answers first, run the export or
// load, and then compare the files, the set and the recorded messages.
class ConeDatasetTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        theScene().reset();
        theViewSettings().sceneInitialised = 0;
        theViewSettings().InitializeScene(1);
        ConeSet& set = theConeSet();
        set = ConeSet();
        set.cones = {Pit()};
        set.count = 1;
        set.DrawCones();
        // Name 2-9; X, Y, Z from column 10; the totals and grades after them.
        vertex = set.vertexColumns;
        // Columns count from 1 and the four entries are Name, X, Y and Z. A field covers starts[i]
        // to starts[i] + widths[i] - 1, so Z fills 30 to 39.
        vertex.starts = {2, 10, 20, 30};
        vertex.widths = {8, 10, 10, 10};
        vertex.decimals = {0, 2, 2, 2};
        reserve = set.reserveColumns;
        // The totals and grades follow each other without a gap: Volume ends at column 51 and Ore
        // Tonnage begins at 52, up to Cu, which ends at 97. A header line is therefore 97
        // characters and a newline.
        reserve.starts = {2, 40, 52, 64, 76, 82, 90};
        reserve.widths = {8, 12, 12, 12, 6, 8, 8};
        reserve.decimals = {0, 1, 1, 1, 2, 3, 3};
        m_ui.datasetPages = {vertex, reserve};
        m_ui.figureFileType = 0;
    }
    // The cone set and the scene are global, so they are put back here, or later tests would find
    // this fixture's cones.
    void TearDown() override
    {
        theConeSet() = m_saved;
        theScene().reset();
        theViewSettings().sceneInitialised = 0;
    }

    // The cone's totals go into the header line of each level. The ore tonnage of 6789.4 is what
    // the files carry. The total of 9999.0 is kept different so that writing it in the ore column
    // would show in the golden comparison.
    static FigureCone Pit()
    {
        FigureCone cone(2, 0);
        cone.name = "pit";
        cone.volume = 12345.5;
        cone.oreTonnage = 6789.4;
        cone.totalTonnage = 9999.0;
        cone.wasteTonnage = 100.0;
        cone.coverage = 0.75;
        cone.loadedGrades = {1.234, 0.5};
        for (int j = 0; j < 3; ++j) {
            Figure level(2);
            level.name = "Level " + std::to_string(j);
            // The outline is the same at each level but for Z, which rises by 10 from one level to
            // the next: 0, 10, 20.
            level.outline = {{100, 200, 10.0 * j}, {150, 200, 10.0 * j}, {150, 260, 10.0 * j}};
            cone.levels.push_back(level);
        }
        return cone;
    }

    // Exports cone 0 to one file, or to two when reserve is given.
    LoadResult Export(const std::string& outline, const std::string* reserve = nullptr)
    {
        // The second number is 0 for two files and 1 for one. This is the reverse of
        // figureFileType in a load, where 1 means an outline file with its reserve file.
        m_ui.coneExport = std::make_pair(0, reserve ? 0 : 1);
        // Save paths are answered in order, the outline file first and the reserve file second.
        m_ui.savePaths = {outline};
        if (reserve)
            m_ui.savePaths.push_back(*reserve);
        return ExportConeDataset();
    }

    // Loads the files, named "back" in "Cone Properties".
    LoadResult Load(const std::vector<std::string>& paths, std::int32_t fileType = 0)
    {
        // The loaded cone is given the name "back", which differs from the "pit" already in the
        // set. With file type 1 the paths must hold the outline file and then the reserve file.
        m_ui.figureFileType = fileType;
        m_ui.openPaths = paths;
        ConeChoice back;
        back.name = "back";
        m_ui.coneChoice = back;
        return LoadConeDataset();
    }

    static std::string Read(const std::string& path) { return tabulix_test::readAll(path); }

    // Copied while the fixture is being constructed, before SetUp replaces the global set, so
    // TearDown can restore what was there before the test.
    ConeSet m_saved = theConeSet();
    // Filled by SetUp. Tests copy these and move a single field when they need a layout that
    // differs in one place.
    ColumnLayout vertex, reserve;
};

} // namespace

// With one file each header is followed by its points. With two, the outline file is byte for byte
// the same as the single file, and the reserve file repeats only the header lines.
TEST_F(ConeDatasetTest, GoldenFilesAndTheConeReadBack)
{
    const std::string one = m_temp.file("one.dig"), outline = m_temp.file("two.dig"), rsv = m_temp.file("two.rsv");
    ASSERT_EQ(Export(one), LoadResult::Loaded);
    const std::string golden =
        std::string(kLevel0) + kPoints0 + kLevel1 + kPoints1 + kLevel2 + kPoints2;
    EXPECT_EQ(Read(one), golden);
    EXPECT_EQ(theProjectSettings().m_strConeFile, one);
    ASSERT_EQ(Export(outline, &rsv), LoadResult::Loaded);
    EXPECT_EQ(Read(outline), golden);
    EXPECT_EQ(Read(rsv), std::string(kLevel0) + kLevel1 + kLevel2);
    EXPECT_EQ(theProjectSettings().m_strConeReserveFile, rsv);
    // The page offered the vertex fields, the totals and the grades.
    EXPECT_EQ(m_ui.offered.back(),
              (std::vector<std::string>{"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Volume",
                                        "Ore Tonnage", "Waste Tonnage", "Coverage (% Ore)", "Au", "Cu"}));

    // Read back from one file and from two: a second cone beside the first.
    struct Case {
        // The paths of one load, in the order the prompts ask for them.
        std::vector<std::string> paths;
        std::int32_t fileType;
    } cases[] = {{{one}, 0}, {{outline, rsv}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileType);
        // Drops the cone the previous case loaded, so that each load has to add its own at index
        // 1. The vector and count are cut together because the set keeps the number of cones in
        // both.
        theConeSet().cones.resize(1);
        theConeSet().count = 1;
        m_ui.messages.clear();
        ASSERT_EQ(Load(c.paths, c.fileType), LoadResult::Loaded);
        const ConeSet& set = theConeSet();
        ASSERT_EQ(set.cones.size(), 2u);
        EXPECT_EQ(set.count, 2);
        EXPECT_EQ(m_ui.coneDialogs.back(), "NewCone");
        // Only the name already taken is handed to the dialog; the cone being loaded is not in the
        // set yet.
        EXPECT_EQ(m_ui.usedNames, std::vector<std::string>{"pit"});
        const FigureCone& cone = set.cones[1];
        EXPECT_EQ(cone.name, "back");
        EXPECT_EQ(cone.oreTonnage, 0.0); // computed on request only
        ASSERT_EQ(cone.levels.size(), 3u);
        for (std::int32_t j = 0; j < 3; ++j) {
            const Figure& level = cone.levels[static_cast<std::size_t>(j)];
            // The export names a level by the cone's name and the level's index, so "Level 0" of
            // the original comes back as "pit-0".
            EXPECT_EQ(level.name, "pit-" + std::to_string(j));
            // The ore tonnage column of a header line is read into the level's totalTonnage, while
            // the cone's own ore tonnage stays 0.
            EXPECT_DOUBLE_EQ(level.totalTonnage, 6789.4);
            EXPECT_DOUBLE_EQ(level.volume, 12345.5);
            EXPECT_DOUBLE_EQ(level.wasteTonnage, 100.0);
            EXPECT_DOUBLE_EQ(level.coverage, 0.75);
            EXPECT_EQ(level.grades, (std::vector<double>{1.234, 0.5}));
            EXPECT_EQ(level.pointCount, 3);
            EXPECT_EQ(level.outline, Pit().levels[static_cast<std::size_t>(j)].outline);
            // The second cone's segments and numbers: 2, 102, 202.
            EXPECT_EQ(level.segmentPath, ConeLevelSegment(2, j));
            // findSegment gives 0 for a path that does not exist, so a key other than 0 shows that
            // the level was drawn.
            const auto key = static_cast<std::int32_t>(theScene().findSegment(ConeLevelSegment(2, j)));
            ASSERT_NE(key, 0);
            // Items numbered -1 are left out. The rest must carry the cone's number plus 100 for
            // each level, so level 2 of the second cone has 202.
            std::vector<std::int32_t> numbers;
            for (const SceneItem& item : SceneItems(key))
                if (item.number != -1)
                    numbers.push_back(item.number);
            // all_of is true for an empty range, so the next check would pass on a level without
            // numbered items if this one were not here.
            EXPECT_FALSE(numbers.empty());
            EXPECT_TRUE(std::all_of(numbers.begin(), numbers.end(), [&](std::int32_t n) { return n == 2 + 100 * j; }));
        }
        ASSERT_FALSE(m_ui.messages.empty());
        EXPECT_EQ(m_ui.messages.back().first, "Cone Loaded");
    }
}

// A cone reserve file cut after a whole line names fewer levels than the
// outline file holds: the levels it names load, and the load tells how many
// outlines it skipped before the cone is named.
TEST_F(ConeDatasetTest, LevelsTheReserveFileDoesNotNameAreTold)
{
    // The outline file is the same in both cases and holds three levels; only the number of lines
    // in the reserve file changes.
    const std::string outline = std::string(kLevel0) + kPoints0 + kLevel1 + kPoints1 + kLevel2 + kPoints2;
    const struct {
        const char* what;
        std::string reserve;
        std::size_t levels;
        std::vector<std::string> told;
    } cases[] = {
        {"every level named", std::string(kLevel0) + kLevel1 + kLevel2, 3, {"Cone Loaded"}},
        {"cut after the second line", std::string(kLevel0) + kLevel1, 2,
         {"There were 1 contours in the outline file that the reserve file does not name.\nThese contours have "
          "been skipped.",
          "Cone Loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theConeSet().cones.resize(1);
        theConeSet().count = 1;
        m_ui.messages.clear();
        ASSERT_EQ(Load({File("pair.dig", outline), File("pair.rsv", c.reserve)}, 1), LoadResult::Loaded);
        ASSERT_EQ(theConeSet().cones.size(), 2u);
        EXPECT_EQ(theConeSet().cones[1].levels.size(), c.levels);
        // The whole list is compared, so an extra message or a changed order fails as well as a
        // missing text.
        std::vector<std::string> told;
        for (const auto& [text, icon] : m_ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(ConeDatasetTest, AVariableNewToTheFormatPageStartsFromItsOwnDecimals)
{
    // The layout as the cone set had it before Au and Cu were defined; Au
    // keeps three decimals, Cu one.
    ConeSet& set = theConeSet();
    // Five columns are the name and the four totals. Cutting the layout to them removes Au and Cu,
    // so the export has to add both again and take their decimals from the composite model.
    set.reserveColumns.Resize(5);
    CompositeModel& m = theCompositeModel();
    // The variables' decimals follow the fixed fields in the model's list: Au is at kFixedFields
    // and Cu directly after it.
    m.fieldDecimals.at(CompositeModel::kFixedFields) = 3;
    m.fieldDecimals.at(CompositeModel::kFixedFields + 1) = 1;
    m_ui.datasetPages.clear();
    const std::string outline = m_temp.file("decimals.dig");
    ASSERT_EQ(Export(outline), LoadResult::Loaded);
    ASSERT_EQ(m_ui.offeredLayouts.size(), 1u);
    const ColumnLayout& offered = m_ui.offeredLayouts[0];
    // Keyed by field name, because the page puts the coordinates between the name and the totals
    // and the positions are not those of the reserve layout.
    std::map<std::string, std::int32_t> decimals;
    for (std::size_t i = 0; i < offered.size(); ++i)
        decimals[offered.names[i]] = offered.decimals[i];
    EXPECT_EQ(decimals.at("Au"), 3);
    EXPECT_EQ(decimals.at("Cu"), 1);
    // The totals keep theirs.
    EXPECT_EQ(decimals.at("Volume"), 2);
}

TEST_F(ConeDatasetTest, AFileWrittenAsThePagesOpenLoadsBackAsTheSameCone)
{
    // The layouts of a new project: no field has a place yet, but the
    // header's volume may have been given one.
    struct Case {
        const char* what;
        // The accented name is split into several literals because a hex escape takes in each hex
        // digit after it: "\xB1" followed directly by an "a" would be read as one longer escape.
        std::string coneName;
        std::int32_t volumeStart; // 0: the volume is not written
        // The name starts at column 2 and must hold the cone's name with "-0" after it. "North
        // wall pushback" has 19 characters and needs 21. "pit" needs only 5 but is offered 8. When
        // the volume starts at column 8 the name is left columns 2 to 7, which is 6.
        std::int32_t nameWidth;
    } cases[] = {
        {"a new project", "pit", 0, 8},
        {"a long cone name", "North wall pushback", 0, 21},
        // Ten characters, "-0" after them: a column a character.
        {"a cone name with accents", "Pe\xC3\xB1" "a \xC3\x91" "and\xC3\xBA", 0, 12},
        {"the volume written from column 8", "pit", 8, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConeSet& set = theConeSet();
        set = ConeSet();
        set.cones = {Pit()};
        set.cones[0].name = c.coneName;
        set.count = 1;
        // Index 1 is the volume. A start and a width of 0 leave it out of the header line;
        // otherwise it covers columns 8 to 19.
        set.reserveColumns.starts[1] = c.volumeStart;
        set.reserveColumns.widths[1] = c.volumeStart ? 12 : 0;
        m_ui.datasetPages.clear();
        m_ui.messages.clear();
        const std::string path = m_temp.file("as-opened.dig");
        ASSERT_EQ(Export(path), LoadResult::Loaded);
        const ColumnLayout& offered = m_ui.offeredLayouts.back();
        EXPECT_EQ(offered.starts[0], 2);
        EXPECT_EQ(offered.widths[0], c.nameWidth);
        EXPECT_EQ(std::vector<std::int32_t>(offered.widths.begin() + 1, offered.widths.begin() + 4),
                  (std::vector<std::int32_t>{12, 12, 12}));
        // The page showed the first header line and a point line.
        ASSERT_EQ(m_ui.sampleLines.size(), 2u);
        // X fills columns 2 to 13, Y 14 to 25 and Z 26 to 37, whatever the width of the name. Name
        // and X may share columns because one is on header lines and the other on point lines.
        EXPECT_EQ(m_ui.sampleLines[1], "2      100.00      200.00        0.00");

        // An empty layout brings no places of its own, so the load has to read the file with the
        // layouts the export left in the cone set.
        m_ui.datasetPages = {ColumnLayout{}};
        ASSERT_EQ(Load({path}), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
        ASSERT_EQ(set.cones.size(), 2u);
        const FigureCone& back = set.cones[1];
        ASSERT_EQ(back.levels.size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(back.levels[j].name, c.coneName + "-" + std::to_string(j));
            EXPECT_EQ(back.levels[j].outline, Pit().levels[j].outline);
        }
    }
}

TEST_F(ConeDatasetTest, TheFormatPageShowsAHeaderAndAPointLineAsTheFieldsChange)
{
    // The program's own pages, over the fixture's answers.
    QtLoaderUi pages(nullptr);
    // The real pages replace the fixture's answers for this export only. The fixture's are
    // installed again before the first ASSERT, which could leave the test early, and before the
    // local object goes out of scope.
    LoaderUi::Install(&pages);
    theConeSet().vertexColumns = vertex;
    theConeSet().reserveColumns = reserve;
    std::vector<QStringList> shown;
    {
        // Called with the modal window that is open. A window other than the export sheet is
        // closed, and a sheet without the expected page is rejected. Nothing waits for a user
        // then, and the missing samples make the size check below fail.
        ModalAnswerer answer([&](QWidget* w) {
            auto* sheet = qobject_cast<CExportPropertySheet*>(w);
            if (!sheet) {
                w->close();
                return;
            }
            sheet->next();
            auto* format = qobject_cast<CAsciiFormatPage*>(sheet->currentPage());
            if (!format || format->m_sample->isHidden()) {
                sheet->reject();
                return;
            }
            // The sample holds two lines, the header first and the point second. It is copied here
            // because it changes with the edit that follows.
            shown.push_back(format->m_sample->toPlainText().split(QLatin1Char('\n')));
            // "X Coordinate" 8 wide.
            format->m_fields->setCurrentIndex(1);
            format->OnFieldChange();
            format->m_length->setText(QStringLiteral("8"));
            format->StoreCurrentField(1);
            shown.push_back(format->m_sample->toPlainText().split(QLatin1Char('\n')));
            sheet->reject();
        });
        // The sheet is rejected after the samples are taken, so the export ends as cancelled and
        // asks for no path.
        EXPECT_EQ(ExportConeDataset(), LoadResult::Cancelled);
    }
    LoaderUi::Install(&m_ui);
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_EQ(shown[0].size(), 2);
    // The sample has no newline at the end of the header, so the golden line is compared without
    // its last character.
    EXPECT_EQ(shown[0][0].toStdString(), std::string(kLevel0).substr(0, std::string(kLevel0).size() - 1));
    EXPECT_EQ(shown[0][1].toStdString(), "2            100.00    200.00      0.00");
    // X now fills columns 10 to 17, so 100.00 ends at 17 and not at 19. Y still begins at column
    // 20 and the rest of the line does not move.
    EXPECT_EQ(shown[1].value(1).toStdString(), "2          100.00      200.00      0.00");
}

TEST_F(ConeDatasetTest, ANewProjectsLayoutsStartFromTheVariablesOwnDecimals)
{
    // The layouts as a project without variables left them; Au keeps three
    // decimals, Cu one, the calculated "AuCu" four.
    ConeSet& set = theConeSet();
    // Only the name and the four totals remain, so Reset has to add Au and Cu at indices 5 and 6
    // with the decimals of the model.
    set.reserveColumns.Resize(5);
    // The volume gets 3 in place of the usual 2, so that a Reset that wrote its defaults over
    // existing numbers would be noticed.
    set.reserveColumns.decimals[1] = 3;
    set.calculatedColumns.Resize(0);
    CompositeModel& m = theCompositeModel();
    m.fieldDecimals.at(CompositeModel::kFixedFields) = 3;
    m.fieldDecimals.at(CompositeModel::kFixedFields + 1) = 1;
    m.calculatedCount = 1;
    m.calcNames = {"AuCu"};
    m.calcDecimals = {4};
    set.Reset();
    EXPECT_EQ(set.reserveColumns.names,
              (std::vector<std::string>{"Name", "Volume", "Ore Tonnage", "Waste Tonnage", "Coverage (% Ore)", "Au",
                                        "Cu"}));
    EXPECT_EQ(set.reserveColumns.decimals[5], 3);
    EXPECT_EQ(set.reserveColumns.decimals[6], 1);
    EXPECT_EQ(set.reserveColumns.decimals[1], 3) << "a number already there stays";
    ASSERT_EQ(set.calculatedColumns.size(), 1u);
    EXPECT_EQ(set.calculatedColumns.decimals[0], 4);
}

TEST_F(ConeDatasetTest, ATwoDimensionalExportDropsOnlyTheElevation)
{
    // Model type 1 is the two-dimensional one. The header lines are still written in full; only
    // the third coordinate goes.
    theProjectSettings().m_nModelType = 1;
    const std::string path = m_temp.file("flat.dig");
    ASSERT_EQ(Export(path), LoadResult::Loaded);
    EXPECT_EQ(Read(path), std::string(kLevel0) + kFlatPoints + kLevel1 + kFlatPoints + kLevel2 + kFlatPoints);
    EXPECT_EQ(m_ui.offered.back(),
              (std::vector<std::string>{"Name", "X Coordinate", "Y Coordinate", "Volume", "Ore Tonnage",
                                        "Waste Tonnage", "Coverage (% Ore)", "Au", "Cu"}));
    // Width 0 marks Z as not written. The load that follows finds no elevation and gives the
    // points 0.0, unlike an absent total, which reads -1.
    EXPECT_EQ(theConeSet().vertexColumns.widths[3], 0);
    ASSERT_EQ(Load({path}), LoadResult::Loaded);
    for (const Figure& level : theConeSet().cones[1].levels)
        EXPECT_EQ(level.outline.front().z, 0.0);
}

// The level is the whole bench nearest to the first point, but the outline moves only when it lies
// clearly off it. At 4.6 benches the distance to 5 is 0.4 and the points move to the height of
// bench 5; at 4.95 it is 0.05 and they keep the height read from the file.
TEST_F(ConeDatasetTest, LevelsTakeTheNearestBenchAndItsCentre)
{
    BlockModel& m = theBlockModel();
    ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 9, 9, 9));
    struct Case {
        double benches; // the first point's height above the origin, in benches
        std::int32_t level;
        bool snapped;
    } cases[] = {{4.6, 5, true}, {4.95, 5, false}, {2.0, 2, false}, {0.4, 0, true}};
    std::string file;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const double z = m.originZ + cases[i].benches * m.blockSizeZ;
        // The header holds nothing but a name, "L0" for the first case, which leaves the totals
        // absent.
        file += "1L" + std::to_string(i) + "\n";
        // Three points are the fewest that make a level. The format puts X at column 10, where the
        // vertex layout expects it.
        for (const auto& [x, y] : {std::pair{10.0, 10.0}, {40.0, 10.0}, {40.0, 40.0}})
            file += platform::formatClassic("2        %10.2f%10.2f%10.2f\n", x, y, z);
    }
    m_ui.datasetPages = {vertex};
    ASSERT_EQ(Load({File("levels.dig", file)}), LoadResult::Loaded);
    const FigureCone& cone = theConeSet().cones.back();
    ASSERT_EQ(cone.levels.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].benches);
        const Figure& level = cone.levels[i];
        EXPECT_EQ(level.level, cases[i].level);
        EXPECT_EQ(level.orientation, 0);
        // The thickness is positive even where the block size is negative.
        EXPECT_DOUBLE_EQ(level.thickness, std::fabs(m.blockSizeZ));
        // Fields absent from the file read -1.
        EXPECT_EQ(level.volume, -1.0);
        EXPECT_EQ(level.totalTonnage, -1.0);
        double cx = 0, cy = 0, cz = 0;
        m.GetBlockCoordinates(0, 0, cases[i].level, cx, cy, cz);
        const double read = m.originZ + cases[i].benches * m.blockSizeZ;
        // The last point is compared, so moving the first one alone would not pass.
        EXPECT_NEAR(level.outline.back().z, cases[i].snapped ? cz : read, 1e-9);
    }
}

// Each case starts from the single drawn cone and must end with it: the same count, the same name,
// no segment for a second cone and as many drawn items as before.
TEST_F(ConeDatasetTest, FailuresAndCancelsLeaveTheConesAndTheScene)
{
    const std::string good = std::string(kLevel0) + kPoints0 + kLevel1 + kPoints1;
    struct Case {
        const char* name;
        std::string file;
        std::int32_t fileType;
        std::string reserveFile;
        // False leaves the cone dialog without an answer, which counts as Cancel: the result is
        // Cancelled instead of Failed and no message is shown.
        bool confirm;
        std::vector<std::string> messages;
    } cases[] = {
        {"a level named twice", good + kLevel0 + kPoints2, 0, "", true,
         {"File error.  Contour pit-0 is duplicated.\nAborting cone load",
          "Error Occured While Trying To Load From Specified File"}},
        {"a reserve line named twice", good, 1, std::string(kLevel0) + kLevel1 + kLevel1, true,
         {"File error.  Cone Contour pit-1 is duplicated.\nAborting conee load",
          "Error Occured While Trying To Load From Specified File"}},
        {"a damaged file without a header", "\x01\x02 binary\n2 garbage\n", 0, "", true,
         {"No valid cone contours were found in the selected file.\nPlease check that the file is a properly "
          "formatted cone file."}},
        {"Cancel in Cone Properties", good, 0, "", false, {}},
        // A cut or damaged line is refused with its number, before anything
        // is asked; so is a file of no level.
        {"a truncated file", good.substr(0, good.size() - 60), 0, "", true,
         {"The file " + m_temp.file("bad.dig") +
          " was not loaded.\nLine 7: the file ends inside this line, after column 20, before column 39 where its "
          "fields end: the file was cut short."}},
        {"a coordinate beyond any model", good + kLevel2 + "2             1e300    200.00     20.00\n", 0, "", true,
         {"The file " + m_temp.file("bad.dig") +
          " was not loaded.\nLine 10: the X Coordinate 1e+300 lies more than 1e9 from the origin, beyond any model."}},
        {"a damaged reserve line", good, 1, std::string(kLevel0) + "1pit-1      x\n", true,
         {"The file " + m_temp.file("bad.rsv") +
          " was not loaded.\nLine 2: the field \"Volume\" (columns 40 to 51) is empty."}},
        // Cu of pit-1 cut from 0.500 to 0.5.
        {"a reserve file cut inside its last grade", good, 1,
         std::string(kLevel0) + std::string(kLevel1).substr(0, 95), true,
         {"The file " + m_temp.file("bad.rsv") +
          " was not loaded.\nLine 2: the file ends inside this line, after column 95, before column 97 where its "
          "fields end: the file was cut short."}},
        // Outlines that make no level leave no cone to add, however many
        // headers named levels.
        {"headers without an outline", std::string(kLevel0) + kLevel1, 0, "", true,
         {"No valid cone contours were found in the selected file: no outline in the file.\nPlease check that the "
          "file is a properly formatted cone file."}},
        {"an empty outline file beside its reserve file", "", 1, std::string(kLevel0) + kLevel1, true,
         {"No valid cone contours were found in the selected file: no outline in the file.\nPlease check that the "
          "file is a properly formatted cone file."}},
        {"levels of two points", std::string(kLevel0) + std::string(kPoints0).substr(0, 80) + kLevel1 +
                                     std::string(kPoints1).substr(0, 80),
         0, "", true,
         {"No valid cone contours were found in the selected file: there were 2 contours with less than 3 contour "
          "points.\nPlease check that the file is a properly formatted cone file."}},
        {"an empty file", "", 0, "", true,
         {"No valid cone contours were found in the selected file.\nPlease check that the file is a properly "
          "formatted cone file."}},
    };
    // Counts what is drawn for level 0 of the first cone. The count before the first load is the
    // measure for each case, so a redraw that lost or doubled items would show.
    const auto numbers = [] {
        const auto key = static_cast<std::int32_t>(theScene().findSegment(ConeLevelSegment(1, 0)));
        return SceneItems(key).size();
    };
    const std::size_t itemsBefore = numbers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.messages.clear();
        // The same two file names are written again for each case, which is why the expected
        // messages can be built from them beforehand.
        std::vector<std::string> paths{File("bad.dig", c.file)};
        if (c.fileType == 1)
            paths.push_back(File("bad.rsv", c.reserveFile));
        m_ui.figureFileType = c.fileType;
        m_ui.openPaths = paths;
        // Cleared first so that an answer from the previous case cannot confirm a case meant to be
        // cancelled. The fixture's Load is not used here because it sets an answer each time.
        m_ui.coneChoice.reset();
        if (c.confirm)
            m_ui.coneChoice = ConeChoice{"back", 0, 0};
        const LoadResult result = LoadConeDataset();
        EXPECT_NE(result, LoadResult::Loaded);
        EXPECT_EQ(result, c.confirm ? LoadResult::Failed : LoadResult::Cancelled);
        ASSERT_EQ(theConeSet().cones.size(), 1u);
        EXPECT_EQ(theConeSet().count, 1);
        EXPECT_EQ(theConeSet().cones[0].name, "pit");
        // A loaded cone would be drawn under this path; 0 means the segment does not exist.
        EXPECT_EQ(theScene().findSegment("?Model/cones/cone2"), 0u);
        EXPECT_EQ(numbers(), itemsBefore);
        std::vector<std::string> told;
        for (const auto& [text, icon] : m_ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.messages);
    }
    // A file that cannot be opened is told with the reason.
    m_ui.messages.clear();
    m_ui.openPaths = {m_temp.file("missing.dig")};
    m_ui.figureFileType = 0;
    EXPECT_EQ(LoadConeDataset(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    // rfind from position 0 tests for a prefix. The words after the colon are the system's reason
    // and are left open.
    EXPECT_EQ(m_ui.messages[0].first.rfind("Cannot open " + m_temp.file("missing.dig") + ": ", 0), 0u);
    EXPECT_EQ(theConeSet().cones.size(), 1u);
}

TEST_F(ConeDatasetTest, AFailedWriteOrCancelKeepsTheOldFiles)
{
    namespace fs = std::filesystem;
    const std::string outline = File("old.dig", "old outline\n"), rsv = File("old.rsv", "old reserve\n");
    // A cancelled second dialog writes nothing.
    m_ui.coneExport = std::make_pair(0, 0);
    // Two files are asked for but only one path is given, so the second save dialog finds no
    // answer and counts as cancelled.
    m_ui.savePaths = {outline};
    EXPECT_EQ(ExportConeDataset(), LoadResult::Cancelled);
    EXPECT_TRUE(m_ui.messages.empty());
    // A coordinate that loses a digit is refused before anything is asked.
    theConeSet().cones[0].levels[0].outline[0].x = 1.0e11;
    m_ui.savePaths = {outline, rsv};
    EXPECT_EQ(Export(outline, &rsv), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first.rfind("Error in exporting Cone\nPoint 1 of level 0 of cone \"pit\": the value "
                                           "100000000000.00 does not fit field \"X Coordinate\"",
                                           0),
              0u)
        << m_ui.messages[0].first;
    // Put back so that the cases below fail on writing the files and not on this value.
    theConeSet().cones[0].levels[0].outline[0].x = 100.0;
    // Full early, below the reserve file's size, past it but below the
    // outline file's, and a device that takes nothing.
    struct Case {
        // The limit is in bytes for a single file, and 0 sets none. The reserve file takes 294
        // bytes and the outline file 654, so 4 and 200 stop both, while 400 lets the reserve file
        // through and stops the outline file. Even then the old reserve file must stay.
        rlim_t limit;
        std::string path;
    } cases[] = {{4, outline}, {200, outline}, {400, outline}, {0, "/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        m_ui.messages.clear();
        {
            // Lives only in this inner block, so the limit is gone before the results are read and
            // before the test runner writes anything.
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            EXPECT_EQ(Export(c.path, &rsv), LoadResult::Failed);
        }
        ASSERT_EQ(m_ui.messages.size(), 1u);
        // The command's message, then the system's reason.
        EXPECT_EQ(m_ui.messages[0].first,
                  c.limit ? "Error in exporting Cone\nCannot write " + outline +
                                ": the data could not be written (File too large)"
                          : "Error in exporting Cone\nCannot create /dev/full: it is not a regular file");
        EXPECT_EQ(Read(outline), "old outline\n");
        EXPECT_EQ(Read(rsv), "old reserve\n");
    }
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(outline).parent_path()), fs::directory_iterator()), 2);
}

// The outline file's name is taken by a folder once both files are written
// and before either is renamed: the reserve file, renamed first, is put back,
// so that the pair on the disk stays the old one and the failure is told.
TEST_F(ConeDatasetTest, AFailedSecondRenameKeepsTheOldPair)
{
    namespace fs = std::filesystem;
    // The hook below captures nothing, so it reaches the test's data through statics. They outlive
    // the test, and for that reason both are set anew before each run.
    static std::string s_outline;
    static bool s_taken = false;
    const std::string outline = File("pair.dig", "old outline\n"), rsv = File("pair.rsv", "old reserve\n");
    s_outline = outline;
    s_taken = false;
    // A window that leaves the progress pump to the test.
    struct QuietWindow : FrameworkProgress {
        void Open(GeoProgressBlock&) override {}
        void Close() override {}
    };
    FrameworkProgress::SetFactory([] { return std::make_unique<QuietWindow>(); });
    const GeoProgressBlock::PumpHook previous = GeoProgressBlock::pumpHook();
    // Once the outline file's temporary exists (its writer checked the name
    // then), the first progress step takes the name.
    GeoProgressBlock::setPumpHook([] {
        // The name is taken once; later progress steps, and steps with no outline set, do nothing.
        if (s_taken || s_outline.empty())
            return;
        const fs::path target(s_outline);
        // The temporary file stands in the target's folder under a name such as ".pair.dig." with
        // more after it. Until one is seen the hook returns and waits for the next step, because a
        // folder made earlier would be met when the writer checks the name.
        const std::string prefix = "." + target.filename().string() + ".";
        std::error_code ec;
        bool writing = false;
        for (const auto& entry : fs::directory_iterator(target.parent_path(), ec))
            writing = writing || entry.path().filename().string().rfind(prefix, 0) == 0;
        if (!writing)
            return;
        // The old outline file is moved aside and a folder takes its name, so the final rename of
        // a file onto it fails. The error code overloads keep an exception from leaving the hook.
        fs::rename(target, s_outline + ".aside", ec);
        fs::create_directory(target, ec);
        s_taken = true;
    });
    const LoadResult result = Export(outline, &rsv);
    // The hook and the factory are put back before the first ASSERT, which could leave the test
    // early and hand them on to later tests.
    GeoProgressBlock::setPumpHook(previous);
    FrameworkProgress::SetFactory({});
    s_outline.clear();
    // Without this the test could pass on some other failure, with the rename never put to the
    // trial.
    ASSERT_TRUE(s_taken);
    EXPECT_EQ(result, LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first.rfind("Error in exporting Cone\n", 0), 0u) << m_ui.messages[0].first;
    EXPECT_NE(m_ui.messages[0].first.find("pair.dig"), std::string::npos) << m_ui.messages[0].first;
    EXPECT_EQ(Read(rsv), "old reserve\n");
    // Removes the folder, which must be empty for this, and brings the old outline file back so
    // that its contents can be compared and the entries counted.
    fs::remove(outline);
    fs::rename(outline + ".aside", outline);
    EXPECT_EQ(Read(outline), "old outline\n");
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(outline).parent_path()), fs::directory_iterator()), 2);
}

// A line is read to column 511: a level's name laid out past it would read
// cut ("pit-" for "pit-0") or blank, so the load is refused naming the
// field before any cone is asked for; a name that ends at column 511 reads
// whole. Two files: the reserve file's name field names the reserve file.
TEST_F(ConeDatasetTest, ANamePastTheColumnsALineKeepsIsRefusedByName)
{
    // Puts "pit-0" at the given column: after the 1 come column - 2 spaces, so 506 gives 504
    // spaces and the name begins at 506.
    const auto headers = [](std::int32_t column) {
        std::string text;
        const char* const points[] = {kPoints0, kPoints1, kPoints2};
        for (int j = 0; j < 3; ++j)
            text += "1" + std::string(static_cast<std::size_t>(column - 2), ' ') + "pit-" + std::to_string(j) + "\n" +
                    points[j];
        return text;
    };
    const struct {
        const char* what;
        // With the width of 6 set below, a start of 506 ends exactly at column 511. From 508 the
        // field would run to 513, and the digit of "pit-0" at 512 would be lost. From 512 nothing
        // of the name is left.
        std::int32_t start;
        bool twoFiles;
        bool loads;
    } cases[] = {
        {"a name ending at column 511", 506, false, true},
        {"a name crossing column 511", 508, false, false},
        {"a name past column 511", 512, false, false},
        {"a reserve file's name crossing column 511", 508, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theConeSet().cones.resize(1);
        theConeSet().count = 1;
        m_ui.messages.clear();
        // Cleared so that an empty list afterwards shows that this case asked for no cone.
        m_ui.coneDialogs.clear();
        ColumnLayout named = c.twoFiles ? reserve : vertex;
        named.starts[0] = c.start;
        named.widths[0] = 6;
        std::vector<std::string> paths;
        // The outline file is an ordinary one here, so the refusal can come only from the name
        // field of the reserve file.
        if (c.twoFiles) {
            m_ui.datasetPages = {vertex, named};
            paths = {File("pair.dig", std::string(kLevel0) + kPoints0), File("pair.rsv", headers(c.start))};
        } else {
            m_ui.datasetPages = {named};
            paths = {File("long.dig", headers(c.start))};
        }
        if (c.loads) {
            ASSERT_EQ(Load(paths), LoadResult::Loaded);
            ASSERT_EQ(theConeSet().cones.size(), 2u);
            const FigureCone& back = theConeSet().cones[1];
            ASSERT_EQ(back.levels.size(), 3u);
            for (std::size_t j = 0; j < 3; ++j)
                EXPECT_EQ(back.levels[j].name, "pit-" + std::to_string(j));
            continue;
        }
        EXPECT_EQ(Load(paths, c.twoFiles ? 1 : 0), LoadResult::Failed);
        EXPECT_EQ(theConeSet().cones.size(), 1u);
        EXPECT_TRUE(m_ui.coneDialogs.empty());
        ASSERT_EQ(m_ui.messages.size(), 1u);
        // The last path is the reserve file when there are two and the only file otherwise, which
        // is the one the message has to name.
        EXPECT_EQ(m_ui.messages[0].first,
                  "The file " + paths.back() + " was not loaded.\n" +
                      platform::formatClassic("Field \"Name\" (column %d, width 6) reaches past column 511, the last "
                                              "column a line is read to.",
                                              c.start));
    }
}

// An export refused for a field past the line leaves the layouts as they
// were: the file written before with them loads back as the same cone.
TEST_F(ConeDatasetTest, ARefusedExportKeepsTheLayoutTheFileWasWrittenWith)
{
    const std::string path = m_temp.file("pit.dig");
    ASSERT_EQ(Export(path), LoadResult::Loaded);
    // Copied after the first export, since the layouts that export used are the ones the written
    // file can be read with.
    const ConeSet written = theConeSet();

    ColumnLayout past = vertex;
    // With the width of 8 the name would end at column 515, past the last column of a line.
    past.starts[0] = 508;
    // The reserve page's "Name" first: the vertex page's is the one written.
    m_ui.datasetPages = {reserve, past};
    EXPECT_EQ(Export(path), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first,
              "Error in exporting Cone\nField \"Name\" (column 508, width 8) reaches past column 511.");
    EXPECT_EQ(theConeSet().vertexColumns, written.vertexColumns);
    EXPECT_EQ(theConeSet().reserveColumns, written.reserveColumns);
    EXPECT_EQ(theConeSet().calculatedColumns, written.calculatedColumns);

    m_ui.messages.clear();
    // No places are given, so the file is read with the layouts still in the set. Had the refused
    // export stored its own, the name would be looked for at column 508.
    m_ui.datasetPages = {ColumnLayout{}};
    ASSERT_EQ(Load({path}), LoadResult::Loaded);
    ASSERT_EQ(theConeSet().cones.size(), 2u);
    const FigureCone& back = theConeSet().cones[1];
    ASSERT_EQ(back.levels.size(), 3u);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(back.levels[j].name, "pit-" + std::to_string(j));
        // The volume comes from columns 40 to 51, so this also shows that the reserve layout is
        // still the earlier one.
        EXPECT_DOUBLE_EQ(back.levels[j].volume, 12345.5);
    }
}

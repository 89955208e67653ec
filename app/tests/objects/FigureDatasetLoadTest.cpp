// SPDX-License-Identifier: GPL-3.0-or-later
// The figure dataset load and export through the program's prompts, and
// the two figure dialogs.
#include "../loaders/LoaderFixture.h"
#include "LimitsFixture.h"

#include "objects/CFigureFileTypeDialog.h"
#include "objects/CFigureModifyDialog.h"
#include "objects/FigureDataset.h"
#include "objects/FigureSet.h"

#include "project/CProjectSettings.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"
#include "shell/loaders/LoadResult.h"

#include "platform/ClassicFormat.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QMessageBox>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

class FigureDatasetLoadTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        FigureSet& set = theFigureSet();
        Figure old(theCompositeModel().loadedCount);
        old.name = "Old";
        old.orientation = 0;
        old.level = 0;
        old.outline = {{1, 1, 5}, {9, 1, 5}, {9, 9, 5}};
        set.figures = {old};
        set.figureCount = 1;
        theProjectSettings().m_bFiguresLoaded = 1;
        vertex = set.vertexColumns;
        vertex.starts = {2, 2, 12, 22, 0, 0, 0};
        vertex.widths = {8, 10, 10, 10, 0, 0, 0};
        m_ui.datasetPages = {vertex};
        m_ui.figureFileType = 0;
    }
    void TearDown() override { theFigureSet() = m_saved; }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Figure& f : theFigureSet().figures)
            names.push_back(f.name);
        return names;
    }

    FigureSet m_saved = theFigureSet();
    ColumnLayout vertex;
};

std::string Point(double x, double y, double z)
{
    return platform::formatClassic("2%10.2f%10.2f%10.2f\n", x, y, z);
}

} // namespace

TEST_F(FigureDatasetLoadTest, LoadCompletesEveryFigureAndCountsAll)
{
    const BlockModel& m = theBlockModel();
    const double x = m.originX + 2.6 * m.blockSizeX;
    const std::string file = "1A\n" + Point(x, 10, 10) + Point(x, 30, 10) + Point(x, 30, 30) + "1B\n" +
                             Point(1, 1, 1) + Point(2, 2, 1);
    m_ui.openPaths = {File("figures.dig", file)};
    ASSERT_EQ(LoadFigureDataset(1), LoadResult::Loaded);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Old", "A"}));
    const Figure& a = theFigureSet().figures[1];
    EXPECT_EQ(a.orientation, 1);
    EXPECT_EQ(a.level, 3);
    EXPECT_EQ(a.pointCount, 3);
    EXPECT_DOUBLE_EQ(a.thickness, std::fabs(m.blockSizeX));
    EXPECT_NEAR(a.area, 200.0, 1e-6);
    EXPECT_NEAR(a.volume, a.thickness * a.area, 1e-6);
    EXPECT_DOUBLE_EQ(a.totalTonnage, -1.0);
    ASSERT_EQ(m_ui.messages.size(), 2u);
    EXPECT_EQ(m_ui.messages[0].first,
              "There were 1 figures with less than 3 contour points.\nThese figures have been deleted.");
    // The load's own figures are counted, not those it found there.
    EXPECT_EQ(m_ui.messages[1].first, "1 Figures Loaded");
}

TEST_F(FigureDatasetLoadTest, ADuplicatedNameLeavesTheCollection)
{
    const std::string file = "1A\n" + Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5) + "1B\n1A\n";
    for (const std::int32_t mode : {1, 3}) {
        SCOPED_TRACE(mode);
        m_ui.messages.clear();
        m_ui.openPaths = {File("dup.dig", file)};
        EXPECT_EQ(LoadFigureDataset(mode), LoadResult::Failed);
        EXPECT_EQ(Names(), std::vector<std::string>{"Old"});
        EXPECT_EQ(theProjectSettings().m_bFiguresLoaded, 1);
        ASSERT_EQ(m_ui.messages.size(), 2u);
        EXPECT_EQ(m_ui.messages[0].first, "File error.  Figure A is duplicated.\nAborting figure load");
        EXPECT_EQ(m_ui.messages[1].first, "Error Occured While Trying To Load From Specified File");
    }
}

// A name longer than its field, cut inside a word, is read cut to it and
// told with the count and the first; two cut alike are met twice and
// refused, the cut told. A name that fills the field and ends there is no
// cut.
TEST_F(FigureDatasetLoadTest, NamesLongerThanTheirFieldAreTold)
{
    const std::string field = " of the figure names ran on past the 8 columns of the field \"Name\" and ";
    const struct {
        const char* what;
        std::vector<std::string> names;
        LoadResult result;
        std::vector<std::string> loaded;
        std::string told;
    } cases[] = {
        {"one name cut", {"Pit north", "Waste"}, LoadResult::Loaded, {"Old", "Pit nort", "Waste"},
         "2 Figures Loaded\n\n1" + field + "was read cut to it: \"Pit north\" read as \"Pit nort\"."},
        {"two names cut alike", {"Pit north", "Pit northeast"}, LoadResult::Failed, {"Old"},
         "File error.  Figure Pit nort is duplicated.\nAborting figure load\n\n2" + field +
             "were read cut to it; the first, \"Pit north\" read as \"Pit nort\"."},
        {"a name that fills the field", {"Pit nort", "Waste"}, LoadResult::Loaded, {"Old", "Pit nort", "Waste"},
         "2 Figures Loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::string file;
        for (const std::string& name : c.names)
            file += "1" + name + "\n" + Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5);
        m_ui.messages.clear();
        m_ui.openPaths = {File("long.dig", file)};
        EXPECT_EQ(LoadFigureDataset(1), c.result);
        EXPECT_EQ(Names(), c.loaded);
        ASSERT_FALSE(m_ui.messages.empty());
        EXPECT_EQ(m_ui.messages[0].first, c.told);
    }
}

TEST_F(FigureDatasetLoadTest, ExportAsksBothPathsBeforeWriting)
{
    m_ui.figureExport = std::make_pair(0, 0); // two files, every figure
    // The reserve file holds the group beside the name.
    theFigureSet().figures[0].group = "HG";
    m_ui.datasetPages.push_back(ColumnLayout({"Group"}, 20, 6, 0));
    const std::string outline = File("out.dig", "old outline\n");
    const std::string reserve = File("out.rsv", "old reserve\n");
    m_ui.savePaths = {outline};
    EXPECT_EQ(ExportFigureDataset(), LoadResult::Cancelled);
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(outline), "old outline\n");
    EXPECT_TRUE(m_ui.messages.empty());

    m_ui.savePaths = {outline, reserve};
    ASSERT_EQ(ExportFigureDataset(), LoadResult::Loaded);
    const std::string header = "1Old" + std::string(15, ' ') + "HG    \n";
    EXPECT_EQ(read(reserve), header);
    EXPECT_EQ(read(outline), header + Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5));
}

TEST_F(FigureDatasetLoadTest, TheBarStepsAndOverwriteAllDropsTheRemovedFiguresSegments)
{
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
    std::string file;
    for (int f = 0; f < 400; ++f) {
        file += platform::formatClassic("1F%d\n", f);
        file += Point(10, 10, 5) + Point(20, 10, 5) + Point(20, 20, 5);
    }
    const std::string path = File("many.dig", file);
    FrameworkProgressTexts bar;
    m_ui.openPaths = {path};
    ASSERT_EQ(LoadFigureDataset(3), LoadResult::Loaded);
    ASSERT_FALSE(bar.texts.empty());
    EXPECT_EQ(bar.texts.front().rfind("Loading Figures|", 0), 0u);
    EXPECT_EQ(bar.texts.back(), "Loading Figures|400 Figures Loaded");
    EXPECT_GT(bar.values.size(), 100u);
    EXPECT_TRUE(std::is_sorted(bar.values.begin(), bar.values.end()));
    EXPECT_GE(bar.values.back(), 990);
    EXPECT_NE(theScene().findSegment("?Model/figures/fig399"), 0u);

    // The export's bar runs to the end over the figures and the bytes.
    bar.texts.clear();
    bar.values.clear();
    m_ui.figureExport = std::make_pair(1, 0);
    m_ui.savePaths = {m_temp.file("out.dig")};
    ASSERT_EQ(ExportFigureDataset(), LoadResult::Loaded);
    ASSERT_FALSE(bar.texts.empty());
    EXPECT_EQ(bar.texts.front(), "Figure Save Progress|");
    EXPECT_GT(bar.values.size(), 100u);
    EXPECT_EQ(bar.values.back(), 1000);

    // Overwrite All with one figure: the other 399 are no longer drawn.
    m_ui.openPaths = {File("one.dig", "1G\n" + Point(10, 10, 5) + Point(20, 10, 5) + Point(20, 20, 5))};
    ASSERT_EQ(LoadFigureDataset(3), LoadResult::Loaded);
    EXPECT_NE(theScene().findSegment("?Model/figures/fig0"), 0u);
    EXPECT_EQ(theScene().findSegment("?Model/figures/fig1"), 0u);
    EXPECT_EQ(theScene().findSegment("?Model/figures/fig399"), 0u);
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
}

TEST(CFigureModifyDialog, RoundsToSixDecimalsAndRefusesBelowMinusOne)
{
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{2.1234567, "2.123457"}, {-1.0000004, "-1"}, {5000.25, "5000.25"}};
    for (const Case& c : cases) {
        CFigureModifyDialog dialog;
        dialog.m_dCurrentValue = c.value;
        dialog.m_dNewValue = c.value;
        dialog.OnInitDialog();
        EXPECT_EQ(dialog.m_current->text().toStdString(), c.shown);
        EXPECT_EQ(dialog.m_new->text().toStdString(), c.shown);
    }
    CFigureModifyDialog dialog;
    dialog.OnInitDialog();
    dialog.m_new->setText(QStringLiteral("-2"));
    QString refused;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            refused = box->text();
            box->accept();
        }
    });
    dialog.accept();
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.m_new->setText(QStringLiteral("7.5"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dialog.m_dNewValue, 7.5);
}

TEST(CFigureFileTypeDialog, OkStoresTheCheckedButton)
{
    CFigureFileTypeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Load Dataset");
    dialog.m_two->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.m_nFileType, 1);
    dialog.m_single->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.m_nFileType, 0);
}

// A cut last line, a field that is not a number, a coordinate beyond any
// model and a file of no figure: the load is refused, naming the line and
// the field, before anything changes (an Overwrite All included).
TEST_F(FigureDatasetLoadTest, ABadLineOrAnEmptyFileLeavesTheCollection)
{
    const std::string body = "1A\n" + Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5);
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"cut last line", body + "2      9.00",
         "Line 5: the file ends inside this line, after column 11, before column 31 where its fields end: the file "
         "was cut short."},
        {"not a number", body + "2      9.00      1x.0      5.00\n",
         "Line 5: the field \"Y Coordinate\" (columns 12 to 21) holds \"1x.0\", which is not a number."},
        {"beyond any model", body + "2    1e+300      9.00      5.00\n",
         "Line 5: the X Coordinate 1e+300 lies more than 1e9 from the origin, beyond any model."},
        {"no figure", "", ""},
        {"blank lines only", "\n\n", ""},
    };
    for (const auto& c : cases) {
        for (const std::int32_t mode : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            m_ui.messages.clear();
            const std::string path = File("bad.dig", c.text);
            m_ui.openPaths = {path};
            EXPECT_EQ(LoadFigureDataset(mode), LoadResult::Failed);
            EXPECT_EQ(Names(), std::vector<std::string>{"Old"});
            EXPECT_EQ(theProjectSettings().m_bFiguresLoaded, 1);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            if (c.message.empty())
                EXPECT_EQ(m_ui.messages[0].first, "No valid figures were found in the selected file.\nPlease check "
                                                  "that the file is a properly formatted figure file.");
            else
                EXPECT_EQ(m_ui.messages[0].first, "The file " + path + " was not loaded.\n" + c.message);
        }
    }
}

// A file whose outlines all make no figure (cut after a header line, of two
// points, or an empty or cut outline file beside its reserve file) is
// refused with the reason before anything is replaced: Overwrite All keeps
// every figure.
TEST_F(FigureDatasetLoadTest, AFileLeftWithNoFigureReplacesNothing)
{
    ColumnLayout reserve = theFigureSet().reserveColumns;
    reserve.starts[0] = 2;
    reserve.widths[0] = 8;
    const std::string noOutline = ": no outline in the file";
    const struct {
        const char* what;
        std::string outline;
        std::string reserve; // two files when not empty
        std::string reason;
    } cases[] = {
        {"one file cut after its first header line", "1A\n", "", noOutline},
        {"headers only", "1A\n1B\n", "", noOutline},
        {"outlines of two points", "1A\n" + Point(1, 1, 5) + Point(9, 1, 5) + "1B\n" + Point(1, 1, 5),
         "", ": there were 2 figures with less than 3 contour points"},
        {"an empty outline file", "", "1A\n1B\n", noOutline},
        {"an outline file cut after a point", "1A\n" + Point(1, 1, 5), "1A\n1B\n",
         ": there were 2 figures with less than 3 contour points"},
    };
    for (const auto& c : cases) {
        for (const std::int32_t mode : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            m_ui.messages.clear();
            const bool two = !c.reserve.empty();
            m_ui.figureFileType = two ? 1 : 0;
            m_ui.datasetPages = {vertex, reserve};
            m_ui.openPaths = {File("short.dig", c.outline)};
            if (two)
                m_ui.openPaths.push_back(File("short.rsv", c.reserve));
            EXPECT_EQ(LoadFigureDataset(mode), LoadResult::Failed);
            EXPECT_EQ(Names(), std::vector<std::string>{"Old"});
            EXPECT_EQ(theFigureSet().figureCount, 1);
            EXPECT_EQ(theProjectSettings().m_bFiguresLoaded, 1);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, "No valid figures were found in the selected file" + c.reason +
                                                  ".\nPlease check that the file is a properly formatted figure "
                                                  "file.");
        }
    }
}

// A reserve file that names only some of the outline file's figures (cut
// after a whole line, or another pair's) loads the figures it names, and
// the load tells how many outlines it skipped; a reserve file naming every
// figure, in any dialect, loads them all without a word. (A last line
// without its line end reaches the end of its name's columns, as written.)
TEST_F(FigureDatasetLoadTest, OutlinesTheReserveFileDoesNotNameAreTold)
{
    ColumnLayout reserve = theFigureSet().reserveColumns;
    reserve.starts[0] = 2;
    reserve.widths[0] = 8;
    const std::string outline = "1A\n" + Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5) + "1B\n" +
                                Point(1, 1, 6) + Point(9, 1, 6) + Point(9, 9, 6);
    const std::string skipped = "There were 1 figures in the outline file that the reserve file does not "
                                "name.\nThese figures have been skipped.";
    const struct {
        const char* what;
        std::string reserve;
        std::vector<std::string> names;
        std::vector<std::string> told;
    } cases[] = {
        {"both named", "1A\n1B\n", {"Old", "A", "B"}, {"2 Figures Loaded"}},
        {"both named, CR LF, a mark, no last line end", "\xEF\xBB\xBF" "1A       \r\n1B       ", {"Old", "A", "B"},
         {"2 Figures Loaded"}},
        {"cut after the first line", "1A\n", {"Old", "A"}, {skipped, "1 Figures Loaded"}},
        {"cut after the first line, CR LF", "1A\r\n", {"Old", "A"}, {skipped, "1 Figures Loaded"}},
        {"cut after the first line, no line end", "1A       ", {"Old", "A"}, {skipped, "1 Figures Loaded"}},
        {"another figure named", "1B\n1C\n", {"Old", "B"},
         {skipped, "There were 1 figures with less than 3 contour points.\nThese figures have been deleted.",
          "1 Figures Loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theFigureSet().figures.resize(1);
        theFigureSet().figureCount = 1;
        m_ui.messages.clear();
        m_ui.figureFileType = 1;
        m_ui.datasetPages = {vertex, reserve};
        m_ui.openPaths = {File("pair.dig", outline), File("pair.rsv", c.reserve)};
        ASSERT_EQ(LoadFigureDataset(1), LoadResult::Loaded);
        EXPECT_EQ(Names(), c.names);
        std::vector<std::string> told;
        for (const auto& [text, icon] : m_ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.told);
    }
}

// A name that holds a byte of no UTF-8 character beside UTF-8 letters (a
// no-break space typed in a code-page editor) keeps its letters, only that
// byte read as code page 1252 ("Zoné", not "ZonÃ©"), in the outline file
// and in the reserve file, whose name then finds its outline; the stray byte
// is told with its file, line and byte, as every fixed-column load tells it.
TEST_F(FigureDatasetLoadTest, ANameWithAStrayByteKeepsItsLettersAndIsTold)
{
    ColumnLayout reserve = theFigureSet().reserveColumns;
    reserve.starts[0] = 2;
    reserve.widths[0] = 8;
    const std::string zone = "Zon\xC3\xA9";
    const std::string points = Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5);
    const std::string notice = "holds UTF-8 text and a byte that is not UTF-8, the first 0xA0 at line 1, byte 7: ";
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string told;
    } cases[] = {
        {"one file", {"1" + zone + "\xA0\n" + points}, "1 Figures Loaded\n\nzone.dig " + notice},
        {"the reserve file", {"1" + zone + "\n" + points, "1" + zone + "\xA0\n"}, "1 Figures Loaded\n\nzone.rsv " + notice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        m_ui.messages.clear();
        const bool two = c.files.size() == 2;
        m_ui.figureFileType = two ? 1 : 0;
        m_ui.datasetPages = two ? std::vector<ColumnLayout>{vertex, reserve} : std::vector<ColumnLayout>{vertex};
        m_ui.openPaths = {File("zone.dig", c.files[0])};
        if (two)
            m_ui.openPaths.push_back(File("zone.rsv", c.files[1]));
        ASSERT_EQ(LoadFigureDataset(1), LoadResult::Loaded);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Old", zone}));
        EXPECT_EQ(theFigureSet().figures.back().outline.size(), 3u);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first.rfind(c.told, 0), 0u) << m_ui.messages[0].first;
    }
}

namespace {

// A header line "1" and the name in columns 2 to 9, then text from column
// `column` on.
std::string HeaderWith(const std::string& name, int column, const std::string& text)
{
    std::string line = "1" + name;
    line.resize(static_cast<std::size_t>(column - 1), ' ');
    return line + text + "\n";
}

// The page's fields: those given, over the fixture's vertex fields.
ColumnLayout PageWith(ColumnLayout page, const std::string& name, std::int32_t start, std::int32_t width)
{
    const auto at = std::find(page.names.begin(), page.names.end(), name);
    if (at == page.names.end()) {
        page.names.push_back(name);
        page.starts.push_back(start);
        page.widths.push_back(width);
        page.decimals.push_back(2);
    } else {
        const auto i = static_cast<std::size_t>(at - page.names.begin());
        page.starts[i] = start;
        page.widths[i] = width;
    }
    return page;
}

} // namespace

// A line is read to column 511: a field laid out past it, text or number,
// would read cut ("HGRA" for "HGRADE", 1234 for 123456) or blank. The load
// is refused naming the field, before anything changes; a field that ends
// at column 511 reads whole. Two files: a reserve-file field names the
// reserve file.
TEST_F(FigureDatasetLoadTest, AFieldPastTheColumnsALineKeepsIsRefusedByName)
{
    const std::string points = Point(1, 1, 5) + Point(9, 1, 5) + Point(9, 9, 5);
    const struct {
        const char* what;
        std::string field;
        std::int32_t start, width;
        std::string header; // one file; with two, the reserve file's line
        bool twoFiles;
        std::string group; // loaded; empty: refused
    } cases[] = {
        {"a group ending at column 511", "Group", 506, 6, HeaderWith("A", 506, "HGRADE"), false, "HGRADE"},
        {"a group crossing column 511", "Group", 508, 6, HeaderWith("A", 508, "HGRADE"), false, ""},
        {"a group past column 511", "Group", 512, 6, HeaderWith("A", 512, "HGRADE"), false, ""},
        {"a name crossing column 511", "Name", 508, 5, HeaderWith("", 508, "North"), false, ""},
        {"an area crossing column 511", "Surface Area", 508, 6, HeaderWith("A", 508, "123456"), false, ""},
        {"a reserve file's name crossing column 511", "Name", 508, 5, HeaderWith("", 508, "North"), true, ""},
    };
    const FigureSet start = theFigureSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused load keeps the page's layouts for the next one.
        theFigureSet() = start;
        m_ui.messages.clear();
        m_ui.figureFileType = c.twoFiles ? 1 : 0;
        std::string refusedPath;
        if (c.twoFiles) {
            ColumnLayout reserve = theFigureSet().reserveColumns;
            reserve.starts[0] = c.start;
            reserve.widths[0] = c.width;
            m_ui.datasetPages = {vertex, reserve};
            m_ui.openPaths = {File("pair.dig", "1North   \n" + points), File("pair.rsv", c.header)};
            refusedPath = m_ui.openPaths[1];
        } else {
            m_ui.datasetPages = {PageWith(vertex, c.field, c.start, c.width)};
            m_ui.openPaths = {File("long.dig", c.header + points)};
            refusedPath = m_ui.openPaths[0];
        }
        if (!c.group.empty()) {
            ASSERT_EQ(LoadFigureDataset(1), LoadResult::Loaded);
            ASSERT_EQ(Names(), (std::vector<std::string>{"Old", "A"}));
            EXPECT_EQ(theFigureSet().figures[1].group, c.group);
            continue;
        }
        EXPECT_EQ(LoadFigureDataset(1), LoadResult::Failed);
        EXPECT_EQ(Names(), std::vector<std::string>{"Old"});
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first,
                  "The file " + refusedPath + " was not loaded.\n" +
                      platform::formatClassic("Field \"%s\" (column %d, width %d) reaches past column 511, the last "
                                              "column a line is read to.",
                                              c.field.c_str(), c.start, c.width));
    }
}

// An export refused for a field past the line leaves the layouts as they
// were: the file written before with them loads back with its groups.
TEST_F(FigureDatasetLoadTest, ARefusedExportKeepsTheLayoutTheFileWasWrittenWith)
{
    theFigureSet().figures[0].group = "HGRADE";
    const std::string path = m_temp.file("grouped.dig");
    m_ui.figureExport = std::make_pair(1, 0); // one file, every figure
    m_ui.datasetPages = {PageWith(vertex, "Group", 20, 6)};
    m_ui.savePaths = {path};
    ASSERT_EQ(ExportFigureDataset(), LoadResult::Loaded);
    const FigureSet written = theFigureSet();

    m_ui.datasetPages = {PageWith(vertex, "Group", 600, 6)};
    m_ui.savePaths = {path};
    EXPECT_EQ(ExportFigureDataset(), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first,
              "Error in exporting Figure\nField \"Group\" (column 600, width 6) reaches past column 511.");
    EXPECT_EQ(theFigureSet().vertexColumns, written.vertexColumns);
    EXPECT_EQ(theFigureSet().reserveColumns, written.reserveColumns);
    EXPECT_EQ(theFigureSet().calculatedColumns, written.calculatedColumns);

    // The load page as it opens, over the layouts kept.
    m_ui.messages.clear();
    m_ui.datasetPages = {ColumnLayout{}};
    m_ui.openPaths = {path};
    ASSERT_EQ(LoadFigureDataset(3), LoadResult::Loaded);
    ASSERT_EQ(Names(), std::vector<std::string>{"Old"});
    EXPECT_EQ(theFigureSet().figures[0].group, "HGRADE");
}

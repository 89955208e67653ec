// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/SurfaceLoader.h"

#include "LoaderFixture.h"
#include "../objects/TextDialects.h"

#include "platform/ByteOrderMark.h"
#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"

namespace {

class SurfaceLoader : public LoaderTest {
protected:
    // One surface, "old", loaded and current before the load under test.
    static void KeepOneSurface()
    {
        SurfaceStd kept;
        kept.name = "old";
        setSurfaces({kept});
        theSurfaceSet().current = 0;
        theProjectSettings().m_bSurfacesLoaded = 1;
    }
    SurfaceLoadChoice Layout(bool gridded, std::vector<std::int32_t> starts, std::vector<std::int32_t> lengths)
    {
        SurfaceLoadChoice c;
        c.name = "topo";
        c.gridded = gridded;
        ColumnLayout& layout = gridded ? c.grid : c.points;
        layout = DefaultSurfaceLayout(gridded);
        layout.starts = std::move(starts);
        layout.widths = std::move(lengths);
        return c;
    }
};

} // namespace

TEST_F(SurfaceLoader, PointFileWithCarriageReturnsAndABlankLine)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bOriginSet = 0;
    ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
    ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
    theBlockModel().gridDefined = 0;
    //                                  X in 1-10, Y in 11-20, Z in 21-30
    m_ui.surfacePath = File("pts.xyz", "     100.0      50.0      10.0\r\n"
                                       "     200.0      70.0      30.0\n"
                                       "\n"
                                       "     150.0       0.0        +0\n");
    m_ui.surface = Layout(false, {1, 11, 21}, {10, 10, 10});
    m_ui.answers = {true};
    EXPECT_EQ(LoadSurface(1), LoadResult::Loaded);
    const SurfaceSet& set = theSurfaceSet();
    ASSERT_EQ(set.surfaces.size(), 1u);
    const SurfaceStd& s = set.surfaces[0];
    ASSERT_EQ(s.points.size(), 3u);
    // The blank line holds no point.
    EXPECT_FLOAT_EQ(s.points[2].y, 0.0f);
    EXPECT_FLOAT_EQ(s.points[2].z, 0.0f);
    EXPECT_EQ(s.pointCount, 3);
    EXPECT_EQ(s.name, "topo");
    EXPECT_DOUBLE_EQ(s.minY, 0.0);
    EXPECT_DOUBLE_EQ(s.maxZ, 30.0);
    EXPECT_DOUBLE_EQ(ps.m_ptOrigin[0], 150.0);
    EXPECT_EQ(ps.m_bSurfacesLoaded, 1);
    EXPECT_EQ(set.current, 0);
    EXPECT_EQ(m_ui.questions, (std::vector<std::string>{"Do you want to grid this surface now?"}));
    EXPECT_EQ(m_ui.messages.back().first, "1 Surfaces Loaded");
    // The layout is kept for the next load.
    EXPECT_EQ(set.xyzColumns.starts, (std::vector<std::int32_t>{1, 11, 21}));
    EXPECT_EQ(m_ui.preview.substr(0, 50), std::string(9, ' ') + "1" + std::string(9, ' ') + "2" + std::string(9, ' ')
                                              + "3" + std::string(9, ' ') + "4" + std::string(9, ' ') + "5");
}

TEST_F(SurfaceLoader, GridFileCellsAtTheCentresOfTheirColumns)
{
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 20, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4));
    model.gridDefined = 1;
    m_ui.surfacePath = File("g.grd", "  1  1  55.5\n"
                                     "  3  2  60\n"
                                     "  0  1  99\n"    // outside: no point, no change of the box
                                     " 11  1  99\n"
                                     "  1  2  57\n");
    m_ui.surface = Layout(true, {1, 4, 7}, {3, 3, 6});
    EXPECT_EQ(LoadSurface(1), LoadResult::Loaded);
    const SurfaceStd& s = theSurfaceSet().surfaces.at(0);
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_FLOAT_EQ(s.points[0].x, 1000.0f);
    EXPECT_FLOAT_EQ(s.points[1].x, 1020.0f);
    EXPECT_FLOAT_EQ(s.points[1].y, 2020.0f);
    EXPECT_FLOAT_EQ(s.grid[2][1], 60.0f);
    EXPECT_FLOAT_EQ(s.grid[0][0], 55.5f);
    EXPECT_FLOAT_EQ(s.grid[9][0], SurfaceStd::kNoElevation);
    EXPECT_DOUBLE_EQ(s.maxZ, 60.0);
    EXPECT_EQ(s.gridded, 1);
}

// A cut line, a field that is not a number, a coordinate beyond any model
// or a file of no point: the load is refused, naming the line and the field,
// and the surfaces stay as they were (an Overwrite All included).
TEST_F(SurfaceLoader, ABadLineOrAnEmptyFileLeavesTheSurfaces)
{
    SurfaceStd kept;
    kept.name = "old";
    const std::string good = "     100.0      50.0      10.0\n";
    const std::string refused = "The file " + m_temp.file("bad.xyz") + " was not loaded.\n";
    const std::string none = "No valid surface points were found in the selected file.\nPlease check that the file "
                             "is a properly formatted surface file.";
    const struct {
        const char* what;
        bool gridded;
        std::string text;
        std::string message;
    } cases[] = {
        {"cut last line", false, good + "     150.0",
         refused + "Line 2: the file ends inside this line, after column 10, before column 30 where its fields end: "
                   "the file was cut short."},
        // 135.0 cut to 1, which would read as a number.
        {"cut inside the last number", false, good + "     150.0      50.0       1",
         refused + "Line 2: the file ends inside this line, after column 28, before column 30 where its fields end: "
                   "the file was cut short."},
        // Cut among the blanks before the first number: no blank line.
        {"cut before the last line's numbers", false, good + "    ",
         refused + "Line 2: the file ends inside this line, after column 4, before column 30 where its fields end: "
                   "the file was cut short."},
        {"cut grid line", true, "  1  1  55.5\n  2  1  5",
         refused + "Line 2: the file ends inside this line, after column 9, before column 12 where its fields end: "
                   "the file was cut short."},
        {"not a number in a line without its end", false, good + "     150.0      50.0      1x.0",
         refused + "Line 2: the field \"Elevation\" (columns 21 to 30) holds \"1x.0\", which is not a number."},
        {"not a number", false, good + "     150.0      5O.0      10.0\n",
         refused + "Line 2: the field \"Y Coordinate\" (columns 11 to 20) holds \"5O.0\", which is not a number."},
        {"beyond any model", false, good + "    1e+300      50.0      10.0\n",
         refused + "Line 2: the X Coordinate 1e+300 lies more than 1e9 from the origin, beyond any model."},
        {"a column that is no whole number", true, "  1  1  55.5\n ab  1  99\n",
         refused + "Line 2: the field \"IX (Column)\" (columns 1 to 3) holds \"ab\", which is not a whole number."},
        {"an empty file", false, "", none},
        {"cut last line, CR alone", false, quarrix_test::withCr(good) + "     150.0",
         refused + "Line 2: the file ends inside this line, after column 10, before column 30 where its fields end: "
                   "the file was cut short."},
        {"not a number, CR alone", false, quarrix_test::withCr(good + "     150.0      5O.0      10.0\n"),
         refused + "Line 2: the field \"Y Coordinate\" (columns 11 to 20) holds \"5O.0\", which is not a number."},
        {"UTF-16", false, quarrix_test::inUtf16(good), refused + "Line 1: " + platform::kUtf16Told},
        {"UTF-16 without its byte-order mark", false, quarrix_test::inUtf16(good, false),
         refused + "Line 1: " + platform::kUtf16Told},
    };
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 20, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4));
    model.gridDefined = 1;
    for (const auto& c : cases) {
        for (const std::int32_t mode : {1, 3}) {
            SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
            setSurfaces({kept});
            theSurfaceSet().current = 0;
            theProjectSettings().m_bSurfacesLoaded = 1;
            m_ui.messages.clear();
            m_ui.surfacePath = File("bad.xyz", c.text);
            m_ui.surface = c.gridded ? Layout(true, {1, 4, 7}, {3, 3, 6}) : Layout(false, {1, 11, 21}, {10, 10, 10});
            EXPECT_EQ(LoadSurface(mode), LoadResult::Failed);
            ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
            EXPECT_EQ(theSurfaceSet().surfaces[0].name, "old");
            EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 1);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, c.message);
        }
    }
}

// A whole file loads alike in every dialect, points and grid cells; the
// last line may lack its line end when it holds every field.
TEST_F(SurfaceLoader, EveryDialectLoadsAlike)
{
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 20, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4));
    model.gridDefined = 1;
    const struct {
        bool gridded;
        std::string lf;
    } files[] = {
        {false, "     100.0      50.0      10.0\n     200.0      70.0      30.0\n     150.0       0.0     135.0\n"},
        {true, "  1  1  55.5\n  3  2    60\n  2  4 135.0\n"},
    };
    for (const auto& f : files) {
        std::vector<CPoint3D> whole;
        for (const TextDialect& d : WholeDialects(f.lf)) {
            SCOPED_TRACE(std::string(f.gridded ? "grid, " : "points, ") + d.name);
            setSurfaces({});
            m_ui.messages.clear();
            m_ui.surfacePath = File("d.xyz", d.text);
            m_ui.surface = f.gridded ? Layout(true, {1, 4, 7}, {3, 3, 6}) : Layout(false, {1, 11, 21}, {10, 10, 10});
            ASSERT_EQ(LoadSurface(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
            const std::vector<CPoint3D>& points = theSurfaceSet().surfaces.at(0).points;
            ASSERT_EQ(points.size(), 3u);
            EXPECT_FLOAT_EQ(points[2].z, 135.0f);
            if (whole.empty())
                whole = points;
            EXPECT_EQ(points, whole);
        }
    }

    // A layout with a field of no columns reads no zeros: it is refused.
    m_ui.messages.clear();
    m_ui.surfacePath = File("d.xyz", files[0].lf);
    m_ui.surface = Layout(false, {1, 11, 21}, {10, 10, 0});
    EXPECT_EQ(LoadSurface(1), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].first,
              "The file " + m_temp.file("d.xyz") + " was not loaded.\nthe field \"Elevation\" has no columns.");
}

TEST_F(SurfaceLoader, CancelsAndFailuresChangeNothing)
{
    KeepOneSurface();
    m_ui.surfacePath = File("p.xyz", "1 2 3\n");

    m_ui.surface.reset(); // the wizard cancelled
    EXPECT_EQ(LoadSurface(3), LoadResult::Cancelled);
    EXPECT_EQ(m_ui.usedNames, std::vector<std::string>{}); // overwriting all: every name is free
    SurfaceLoadChoice rotated = Layout(false, {1, 3, 5}, {1, 1, 1});
    rotated.rotate = true;
    m_ui.surface = rotated; // the rotation dialog cancelled
    EXPECT_EQ(LoadSurface(3), LoadResult::Cancelled);
    EXPECT_EQ(m_ui.rotationDialogs, 1);
    m_ui.surfacePath = m_temp.file("missing.xyz");
    EXPECT_EQ(LoadSurface(3), LoadResult::Failed);
    EXPECT_EQ(m_ui.messages.back().first, "Unable To Open The Specified File");
    m_ui.surfacePath.clear(); // the file dialog cancelled
    EXPECT_EQ(LoadSurface(3), LoadResult::Cancelled);

    ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
    EXPECT_EQ(theSurfaceSet().surfaces[0].name, "old");
    EXPECT_EQ(theSurfaceSet().current, 0);
    EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 1);

    // Appending offers the names in use to the surface page.
    m_ui.surfacePath = File("q.xyz", "1 2 3\n4 5 6\n7 1 2\n");
    m_ui.surface = Layout(false, {1, 3, 5}, {1, 1, 1});
    EXPECT_EQ(LoadSurface(1), LoadResult::Loaded);
    EXPECT_EQ(m_ui.usedNames, std::vector<std::string>{"old"});
    EXPECT_EQ(theSurfaceSet().surfaces.size(), 2u);
    EXPECT_EQ(theSurfaceSet().current, 1);
}

TEST_F(SurfaceLoader, YesToGriddingGivesEveryColumnItsElevation)
{
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4));
    model.gridDefined = 1;
    theProjectSettings().m_nModelType = 0;
    // The plane z = 100 + x / 10 over the columns 0 to 4 and the rows 0 to 9.
    m_ui.surfacePath = File("slope.xyz", "    1000.0    2000.0     200.0\n"
                                         "    1040.0    2000.0     204.0\n"
                                         "    1040.0    2090.0     204.0\n"
                                         "    1000.0    2090.0     200.0\n");
    m_ui.surface = Layout(false, {1, 11, 21}, {10, 10, 10});
    m_ui.answers = {true};
    ASSERT_EQ(LoadSurface(1), LoadResult::Loaded);
    const SurfaceStd& s = theSurfaceSet().surfaces.at(0);
    EXPECT_EQ(s.gridded, 1);
    EXPECT_EQ(s.triangulation.triangleCount, 2);
    for (std::size_t row : {0u, 9u}) {
        EXPECT_NEAR(s.grid.at(0).at(row), 200.0f, 1e-3f);
        EXPECT_NEAR(s.grid.at(3).at(row), 203.0f, 1e-3f);
        EXPECT_EQ(s.grid.at(5).at(row), SurfaceStd::kNoElevation);
    }
}

TEST_F(SurfaceLoader, PointsThatMakeNoTriangleAreRefusedByName)
{
    KeepOneSurface();
    struct Case {
        const char* what;
        const char* points;
        const char* why;
    } cases[] = {
        {"one point", "1 2 3\n", "it has 1 point; a surface needs three or more"},
        {"two points", "1 2 3\n4 5 6\n", "it has 2 points; a surface needs three or more"},
        {"one line", "1 1 3\n2 2 6\n4 4 1\n5 5 9\n",
         "its points all lie on one line seen from above, so they make no triangle"},
        {"one place", "1 1 3\n1 1 6\n1 1 1\n", "its points all lie on one line seen from above, so they make no triangle"},
    };
    for (const int how : {1, 3})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (how == 3 ? ", overwriting" : ", appending"));
            m_ui.surfacePath = File("bad.xyz", c.points);
            m_ui.surface = Layout(false, {1, 3, 5}, {1, 1, 1});
            m_ui.surface->name = "ridge";
            m_ui.questions.clear();
            EXPECT_EQ(LoadSurface(how), LoadResult::Failed);
            ASSERT_FALSE(m_ui.messages.empty());
            EXPECT_EQ(m_ui.messages.back().first, std::string("The surface \"ridge\" was not loaded: ") + c.why + ".");
            // Nothing counted, nothing asked, the surfaces as they were.
            EXPECT_TRUE(m_ui.questions.empty());
            ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
            EXPECT_EQ(theSurfaceSet().count, 1);
            EXPECT_EQ(theSurfaceSet().surfaces[0].name, "old");
            EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 1);
        }
}

// Labels with accents before the number columns: a UTF-8 file's columns
// count characters and a Latin-1 file's bytes, so both load the same
// points in every dialect, and the wizard's preview shows both alike, a
// character a column. Left-aligned elevations whose trailing blanks were
// trimmed, the last line without its line end, are whole; a grid index
// written with a dot is that index.
TEST_F(SurfaceLoader, AccentedLabelsTrimmedLinesAndIndicesWithADotLoadAlike)
{
    BlockModel& model = theBlockModel();
    ASSERT_TRUE(model.SetUpGrid(10, 20, 10, 1000, 2000, 0, 0, 0, 0, 9, 9, 4));
    model.gridDefined = 1;
    // A label in columns 1 to 7, X in 8 to 17, Y in 18 to 27, Z in 28 to 37.
    const std::string utf8 = "Pe\xC3\xB1" "a       100.0      50.0      10.0\n"
                             "S\xC3\x83O-1       200.0      70.0      30.0\n"
                             "Zo\xC3\xAB        150.0       0.0     135.0\n";
    const std::string shownFirst = "Pe\xC3\xB1" "a       100.0      50.0      10.0\r\n";
    const std::vector<CPoint3D> points = {{100, 50, 10}, {200, 70, 30}, {150, 0, 135}};
    for (const bool latin1 : {false, true}) {
        for (const TextDialect& d : WholeDialects(latin1 ? platform::utf8ToCp1252(utf8) : utf8)) {
            SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + d.name);
            setSurfaces({});
            m_ui.messages.clear();
            m_ui.surfacePath = File("labels.xyz", d.text);
            m_ui.surface = Layout(false, {8, 18, 28}, {10, 10, 10});
            ASSERT_EQ(LoadSurface(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
            EXPECT_EQ(theSurfaceSet().surfaces.at(0).points, points);
            EXPECT_NE(m_ui.preview.find(shownFirst), std::string::npos) << m_ui.preview;
        }
    }

    const struct {
        const char* what;
        bool gridded;
        std::string text;
        std::size_t points;
    } files[] = {
        {"left-aligned elevations trimmed", false,
         "     100.0      50.0 10.0\n     200.0      70.0 30.25\n     150.0       0.0 135", 3},
        {"indices written with a dot", true, "  1. 1  55.5\n  3  2.0  60\n 2.0  4 135.0\n", 3},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        setSurfaces({});
        m_ui.messages.clear();
        m_ui.surfacePath = File("d.xyz", f.text);
        m_ui.surface = f.gridded ? Layout(true, {1, 5, 9}, {4, 4, 6}) : Layout(false, {1, 11, 21}, {10, 10, 10});
        ASSERT_EQ(LoadSurface(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
        const std::vector<CPoint3D>& read = theSurfaceSet().surfaces.at(0).points;
        ASSERT_EQ(read.size(), f.points);
        EXPECT_FLOAT_EQ(read[2].z, 135.0f);
    }
}

// A line is read to column 511: an elevation laid out past it would read
// cut (1234 for 123456) or blank, so the load is refused naming the field
// before any line is read; one that ends at column 511 reads whole.
TEST_F(SurfaceLoader, AFieldPastTheColumnsALineKeepsIsRefusedByName)
{
    const auto file = [](std::int32_t column) {
        std::string text;
        for (const char* xy : {"     100.0      50.0", "     200.0      50.0", "     200.0      90.0"})
            text += xy + std::string(static_cast<std::size_t>(column - 21), ' ') + "123456\n";
        return text;
    };
    const struct {
        const char* what;
        std::int32_t start;
        bool loads;
    } cases[] = {
        {"an elevation ending at column 511", 506, true},
        {"an elevation crossing column 511", 508, false},
        {"an elevation past column 511", 512, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeepOneSurface();
        m_ui.messages.clear();
        m_ui.surfacePath = File("long.xyz", file(c.start));
        m_ui.surface = Layout(false, {1, 11, c.start}, {10, 10, 6});
        if (c.loads) {
            ASSERT_EQ(LoadSurface(1), LoadResult::Loaded);
            ASSERT_EQ(theSurfaceSet().surfaces.size(), 2u);
            EXPECT_FLOAT_EQ(theSurfaceSet().surfaces[1].points.at(0).z, 123456.0f);
            continue;
        }
        EXPECT_EQ(LoadSurface(1), LoadResult::Failed);
        ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
        EXPECT_EQ(theSurfaceSet().surfaces[0].name, "old");
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first,
                  "The file " + m_ui.surfacePath + " was not loaded.\n" +
                      platform::formatClassic("Field \"Elevation\" (column %d, width 6) reaches past column 511, the "
                                              "last column a line is read to.",
                                              c.start));
    }
}

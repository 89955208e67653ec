// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapLayerFixture.h"

#include "LineEnds.h"
#include "objects/FigureCone.h"
#include "objects/PolygonIntersection2D.h"
#include "sections/HatchFill.h"
#include "sections/MapRunCache.h"

#include "platform/ByteOrderMark.h"
#include "platform/CodePage1252.h"

#include <cmath>
#include <sstream>

using map_test::PlotRecord;

namespace {

// Two patterns written by hand: 1 horizontal strokes, 2 (scale 0) vertical.
const char* const kTwoPatterns =
    "1Lines         1.0000    1.0000    1.0000    1    0\n"
    "     0.0000    0.0000M\n"
    "     1.0000    0.0000D\n"
    "1Upright       1.0000    1.0000    0.0000    2    0\r\n"
    "     0.5000    0.0000M\r\n"
    "     0.5000    1.0000D\r\n";

Figure planFigure(const std::string& name, std::vector<DPoint3D> points)
{
    Figure f(1);
    f.name = name;
    f.orientation = 0;
    f.visible = 1;
    f.outline = std::move(points);
    f.pointCount = static_cast<std::int32_t>(f.outline.size());
    f.grades = {50};
    f.volume = 1234.5;
    return f;
}

std::vector<DPoint3D> square(double x0, double x1, double y0, double y1, double z)
{
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
}

// The strokes of the fill: the pairs (move, draw) after the fill's colour
// and its two edges, up to the return to black.
std::vector<std::pair<PlotRecord, PlotRecord>> fillStrokes(const std::vector<PlotRecord>& records)
{
    std::vector<std::pair<PlotRecord, PlotRecord>> out;
    int colours = 0;
    std::size_t i = 0;
    for (; i < records.size() && colours < 2; ++i)
        colours += records[i].code == -15;
    if (colours < 2)
        return out;
    i += 4;
    for (; i + 1 < records.size() && records[i].code == -4; i += 2)
        out.push_back({records[i], records[i + 1]});
    return out;
}

} // namespace

class MapFigureLayersTest : public MapLayerTest {
protected:
    void SetUp() override
    {
        MapLayerTest::SetUp();
        MapProfileDef& p = CurrentMapProfile();
        p.style.plotFigures = 1;
        p.style.plotCones = 1;
        p.SyncWithProject();
        m_patterns = m_folder.file("two.sty");
        tabulix_test::writeAll(m_patterns, kTwoPatterns);
        p.style.patternFile = m_patterns;
    }
    const CSection plan = section(0, -90, 20, 15, 25, 5, 5, 0);
    std::string m_patterns;
};

TEST_F(MapFigureLayersTest, onlyFiguresOnTheSectionsPlanesAndInItsCorridor)
{
    struct Case {
        const char* what;
        CSection section;
        std::vector<DPoint3D> points;
        std::size_t strokes;
    };
    std::vector<DPoint3D> firstOutside = square(5, 15, 5, 15, 25);
    firstOutside[0].z = 30.01;
    const Case cases[] = {
        {"plan figure on a plan", plan, square(5, 15, 5, 15, 25), 5},
        {"plan figure on an east-west map", section(0, 0, 20, 15, 25, 5, 5, 2), square(5, 15, 5, 15, 15), 0},
        {"wholly outside the map", plan, square(100, 120, 5, 15, 25), 0},
        {"first point just outside the corridor", plan, firstOutside, 0},
    };
    for (const Case& c : cases) {
        theFigureSet().figures = {planFigure("F1", c.points)};
        const auto records = map(c.section);
        EXPECT_EQ(map_test::strokes(records).size(), c.strokes) << c.what;
        int texts = 0;
        for (const PlotRecord& r : records)
            texts += r.code == -9;
        EXPECT_EQ(texts, 0) << c.what;
    }
}

TEST_F(MapFigureLayersTest, hatchReadsTheChosenPatternAndStaysInsideTheOutline)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.figureFill = 1;
    p.style.figureHatchPattern = 1.25; // pattern 2
    // A triangle, so that strokes are cut by a slanted edge too.
    theFigureSet().figures = {planFigure("F1", {{5, 5, 25}, {25, 5, 25}, {5, 25, 25}})};
    const auto records = map(plan);
    const auto strokes = fillStrokes(records);
    ASSERT_GT(strokes.size(), 50u);
    const float ring[8] = {static_cast<float>(5 * k), static_cast<float>(5 * k), static_cast<float>(25 * k),
                           static_cast<float>(5 * k), static_cast<float>(5 * k), static_cast<float>(25 * k),
                           static_cast<float>(5 * k), static_cast<float>(5 * k)};
    std::vector<double> xs;
    for (const auto& [from, to] : strokes) {
        EXPECT_EQ(from.ints[0], 3);
        EXPECT_EQ(to.ints[0], 2);
        // Upright strokes of pattern 2.
        EXPECT_NEAR(from.reals[0], to.reals[0], 1e-4);
        const auto mx = static_cast<float>((from.reals[0] + to.reals[0]) / 2);
        const auto my = static_cast<float>((from.reals[1] + to.reals[1]) / 2);
        EXPECT_GE(PointInPolygon2D(ring, 3, mx, my), 1) << mx << " " << my;
        xs.push_back(from.reals[0]);
    }
    // Scale 0 counts as 1: tiles of 0.25 inch, strokes in their middle.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return std::abs(a - b) < 1e-4; }), xs.end());
    ASSERT_GE(xs.size(), 2u);
    EXPECT_NEAR(xs[0], 5 * k + 0.125, 1e-4);
    EXPECT_NEAR(xs[1] - xs[0], 0.25, 1e-4);
}

TEST_F(MapFigureLayersTest, noFillWithoutItsPatternOrTile)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.figureFill = 1;
    struct Case {
        const char* what;
        std::string file;
        double pattern;
    };
    const std::string flat = m_folder.file("flat.sty");
    tabulix_test::writeAll(flat, "1Flat          1.0000    0.0000    1.0000    1    0\n"
                                 "     0.0000    0.0000M\n     1.0000    0.0000D\n");
    const Case cases[] = {
        {"pattern past the file's", m_patterns, 2.0},
        {"tile without height", flat, 0.0},
    };
    for (const Case& c : cases) {
        p.style.patternFile = c.file;
        p.style.figureHatchPattern = c.pattern;
        theFigureSet().figures = {planFigure("F1", square(5, 15, 5, 15, 25))};
        EXPECT_EQ(map_test::strokes(map(plan)).size(), 5u) << c.what;
    }
}

// A pattern file that is missing, or cut short inside the pattern read, is
// not read in part: the fill is drawn solid and the run is told once.
TEST_F(MapFigureLayersTest, aMissingOrCutPatternFileFillsSolidAndIsToldOnceARun)
{
    struct Recorder : quarrix::SectionMapPrompts {
        std::vector<std::string> said;
        void Message(const std::string& text) override { said.push_back(text); }
    } prompts;
    quarrix::sectionMapPrompts() = &prompts;
    const std::string cut = m_folder.file("cut.sty");
    // Pattern 1's last stroke without its pen: a draw read as a move.
    tabulix_test::writeAll(cut, "1Lines         1.0000    1.0000    1.0000    1    0\n"
                                "     0.0000    0.0000M\n"
                                "     1.0000    0.0000");
    const struct {
        const char* what;
        std::string file;
        std::string told;
    } cases[] = {
        {"missing", m_folder.file("none.sty"), quarrix::MissingPatternFileText(m_folder.file("none.sty"))},
        {"cut short", cut,
         quarrix::RefusedPatternFileText(cut, "Line 3 of " + cut + " ends after column 21, before column 22 where its "
                                                               "fields end: the file is cut short.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.said.clear();
        MapProfileDef& p = CurrentMapProfile();
        p.style.figureFill = 1;
        p.style.figureHatchPattern = 0;
        p.style.patternFile = c.file;
        theFigureSet().figures = {planFigure("F1", {{5, 5, 25}, {25, 5, 25}, {5, 25, 25}})};
        {
            // Two maps of one run: told once.
            quarrix::MapRunCache run;
            for (int m = 0; m < 2; ++m) {
                const auto strokes = fillStrokes(map(plan));
                // Level rows a hundredth of an inch apart over the triangle's height.
                EXPECT_NEAR(static_cast<double>(strokes.size()), 20 * k / quarrix::kPlotPenWidth, 3.0);
                const float ring[8] = {static_cast<float>(5 * k),  static_cast<float>(5 * k),
                                       static_cast<float>(25 * k), static_cast<float>(5 * k),
                                       static_cast<float>(5 * k),  static_cast<float>(25 * k),
                                       static_cast<float>(5 * k),  static_cast<float>(5 * k)};
                for (const auto& [from, to] : strokes) {
                    EXPECT_NEAR(from.reals[1], to.reals[1], 1e-4);
                    const auto mx = static_cast<float>((from.reals[0] + to.reals[0]) / 2);
                    const auto my = static_cast<float>((from.reals[1] + to.reals[1]) / 2);
                    EXPECT_GE(PointInPolygon2D(ring, 3, mx, my), 1) << mx << " " << my;
                }
            }
        }
        ASSERT_EQ(prompts.said.size(), 1u);
        EXPECT_EQ(prompts.said[0], c.told);
        // A map on its own is a run of its own.
        map(plan);
        EXPECT_EQ(prompts.said.size(), 2u);
    }
    quarrix::sectionMapPrompts() = nullptr;
}

TEST_F(MapFigureLayersTest, aPatternKeepsItsFirstHundredStrokes)
{
    std::string text = "1Many          1.0000    1.0000    1.0000    1    0\n";
    for (int i = 0; i < 150; ++i)
        text += "     0.0000    " + std::to_string(i % 10) + ".0000D\n";
    const std::string file = m_folder.file("many.sty");
    tabulix_test::writeAll(file, text);
    quarrix::HatchPattern pattern;
    ASSERT_TRUE(quarrix::ReadHatchPattern(file, 1, pattern));
    EXPECT_EQ(pattern.strokes.size(), 100u);
    EXPECT_FALSE(quarrix::ReadHatchPattern(file, 2, pattern));
}

// A pattern file as an editor saves it reads the same strokes, and the
// pattern after it: a byte-order mark, CR LF, CR alone and lines of blanks
// among the strokes.
TEST_F(MapFigureLayersTest, aPatternReadsAlikeInEveryDialect)
{
    const std::string plain = "1Two           2.0000    3.0000    1.0000    1    0\n"
                              "     0.0000    1.0000U\n"
                              "     1.5000    2.0000D\n"
                              "1Next          4.0000    4.0000    1.0000    2    0\n"
                              "     0.5000    0.5000D\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"plain", plain},
        {"a byte-order mark", "\xEF\xBB\xBF" + plain},
        {"CR LF and a mark", "\xEF\xBB\xBF" + quarrix_test::withCrLf(plain)},
        {"CR alone", quarrix_test::withCr(plain)},
        {"CR alone and a mark", "\xEF\xBB\xBF" + quarrix_test::withCr(plain)},
        {"lines of blanks among the strokes",
         plain.substr(0, plain.find('\n') + 1) + "   \n" + plain.substr(plain.find('\n') + 1) + " \t \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = m_folder.file("two.sty");
        tabulix_test::writeAll(file, c.text);
        quarrix::HatchPattern pattern;
        ASSERT_TRUE(quarrix::ReadHatchPattern(file, 1, pattern));
        EXPECT_DOUBLE_EQ(pattern.tileWidth, 2.0);
        EXPECT_DOUBLE_EQ(pattern.tileHeight, 3.0);
        ASSERT_EQ(pattern.strokes.size(), 2u);
        EXPECT_DOUBLE_EQ(pattern.strokes[1].x, 1.5);
        EXPECT_DOUBLE_EQ(pattern.strokes[1].y, 2.0);
        EXPECT_TRUE(pattern.strokes[1].draw);
        EXPECT_FALSE(pattern.strokes[0].draw);
        std::string refusal;
        ASSERT_TRUE(quarrix::ReadHatchPattern(file, 2, pattern, &refusal)) << refusal;
        EXPECT_DOUBLE_EQ(pattern.tileWidth, 4.0);
        ASSERT_EQ(pattern.strokes.size(), 1u);
        EXPECT_DOUBLE_EQ(pattern.strokes[0].x, 0.5);
    }
}

// A pattern file saved as a spreadsheet's "Unicode Text" is refused as
// UTF-16, with or without its byte-order mark, not read as a file without the
// pattern.
TEST_F(MapFigureLayersTest, aPatternFileInUtf16IsRefusedAsSuch)
{
    const std::string plain = "1Two           2.0000    3.0000    1.0000    1    0\n"
                              "     1.5000    2.0000D\n";
    for (const bool mark : {true, false}) {
        SCOPED_TRACE(mark ? "with its mark" : "without a mark");
        const std::string file = m_folder.file("wide.sty");
        tabulix_test::writeAll(file, quarrix_test::inUtf16(plain, mark));
        quarrix::HatchPattern pattern;
        pattern.tileWidth = 7.0;
        std::string refusal;
        EXPECT_FALSE(quarrix::ReadHatchPattern(file, 1, pattern, &refusal));
        EXPECT_EQ(refusal, file + ": " + platform::kUtf16Told);
        EXPECT_DOUBLE_EQ(pattern.tileWidth, 7.0);
    }
}

// A pattern named with an accent, padded by characters as an editor pads
// it, reads its tile from its columns in a UTF-8 file and in a Latin-1 one
// (2.5 and 3.25, not 2 and 3.2).
TEST_F(MapFigureLayersTest, aPatternNamedWithAnAccentReadsItsTileFromItsColumns)
{
    const std::string utf8 = "1Hachur\xC3\xA9          2.5      3.25    1.0000    1    0\n"
                             "     0.0000    1.0000U\n"
                             "     1.5000    2.0000D\n";
    for (const bool latin1 : {false, true}) {
        SCOPED_TRACE(latin1 ? "Latin-1" : "UTF-8");
        const std::string file = m_folder.file("accent.sty");
        tabulix_test::writeAll(file, latin1 ? platform::utf8ToCp1252(utf8) : utf8);
        quarrix::HatchPattern pattern;
        std::string refusal;
        ASSERT_TRUE(quarrix::ReadHatchPattern(file, 1, pattern, &refusal)) << refusal;
        EXPECT_DOUBLE_EQ(pattern.tileWidth, 2.5);
        EXPECT_DOUBLE_EQ(pattern.tileHeight, 3.25);
        ASSERT_EQ(pattern.strokes.size(), 2u);
        EXPECT_TRUE(pattern.strokes[1].draw);
    }
}

// A file whose last line has no line end and stops inside the columns read
// from it (a stroke's pen, a header's number) is cut short: refused, with
// where, when that line is read for the pattern asked or in seeking it. A
// whole last line without its line end, in any dialect, reads as before,
// and so does a pattern before the cut, and a last move whose blank pen an
// editor trimmed as it trimmed the other moves'.
TEST_F(MapFigureLayersTest, aPatternFileCutInsideItsLastLineIsRefused)
{
    const std::string header = "1Brick         1.0000    1.0000    1.0000    1    0\n";
    const std::string whole = header + "     0.0000    0.0000M\n     1.0000    0.5000D";
    const std::string second = "1Next          2.0000    2.0000    1.0000    2    0\n";
    const std::string file = m_folder.file("cut.sty");
    const auto cutAt = [&](long line, long column, long end) {
        return "Line " + std::to_string(line) + " of " + file + " ends after column " + std::to_string(column) +
               ", before column " + std::to_string(end) + " where its fields end: the file is cut short.";
    };
    const struct {
        const char* what;
        std::string text;
        int number;
        std::string cut; // empty: read
        std::size_t strokes;
        bool lastDraws = true;
    } cases[] = {
        {"whole", whole, 1, "", 2},
        {"whole, CR LF and a byte-order mark", "\xEF\xBB\xBF" + quarrix_test::withCrLf(whole), 1, "", 2},
        {"cut after a whole stroke line", whole.substr(0, whole.size() - 22), 1, "", 1},
        {"cut inside the pen", whole.substr(0, whole.size() - 1), 1, cutAt(3, 21, 22), 0},
        {"cut inside the last number", whole.substr(0, whole.size() - 4), 1, cutAt(3, 18, 22), 0},
        {"cut inside the pen, CR LF and a mark", "\xEF\xBB\xBF" + quarrix_test::withCrLf(whole).substr(0, 98), 1,
         cutAt(3, 21, 22), 0},
        {"cut inside the header's number", header.substr(0, 44), 1, cutAt(1, 44, 46), 0},
        {"cut inside the next header, pattern 2 sought", whole + "\n" + second.substr(0, 40), 2, cutAt(4, 40, 46), 0},
        {"cut inside the next header, pattern 1 read", whole + "\n" + second.substr(0, 40), 1, "", 2},
        {"empty", "", 1, "", 0},
        {"moves without their pens, the last one too", header + "     0.0000    0.0000\n     1.0000    0.5000", 1, "",
         2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tabulix_test::writeAll(file, c.text);
        quarrix::HatchPattern pattern;
        std::string cut;
        const bool read = quarrix::ReadHatchPattern(file, c.number, pattern, &cut);
        EXPECT_EQ(cut, c.cut);
        EXPECT_EQ(read, c.cut.empty() && !c.text.empty());
        EXPECT_EQ(pattern.strokes.size(), c.strokes);
        if (c.strokes == 2) {
            EXPECT_EQ(pattern.strokes[1].draw, c.lastDraws);
            EXPECT_DOUBLE_EQ(pattern.strokes[1].y, 0.5);
        }
    }
}

// A field of the pattern read, or of a header passed while seeking it, that
// is not one number refuses the pattern with its line and field, where it
// read as 0 or as its leading part; a blank field reads as 0, and a later
// pattern's damage leaves the one asked for readable.
TEST_F(MapFigureLayersTest, aPatternFieldThatIsNotANumberIsRefused)
{
    const std::string header = "1Brick         1.0000    1.0000    1.0000    1    0\n";
    const std::string strokes = "     0.0000    0.0000M\n     1.0000    0.5000D\n";
    const std::string next = "1Next          2.0000    2.0000    1.0000    2    0\n     0.0000    0.0000M\n";
    const std::string file = m_folder.file("damaged.sty");
    const auto refused = [&](int line, const char* field, int first, const char* text, const char* kind) {
        return "Line " + std::to_string(line) + " of " + file + ": the field \"" + field + "\" (columns " +
               std::to_string(first) + " to " + std::to_string(first + (first == 42 ? 4 : 9)) + ") holds \"" + text +
               "\", which is not " + kind + ".";
    };
    const struct {
        const char* what;
        std::string text;
        int number;
        std::string refusal; // empty: read
        std::size_t strokes;
    } cases[] = {
        {"whole", header + strokes + next, 1, "", 2},
        {"a blank Y reads as 0", header + "     0.0000          M\n     1.0000    0.5000D\n", 1, "", 2},
        {"a stroke's X of letters", header + "     0.0000    0.0000M\n       abc    0.5000D\n", 1,
         refused(3, "X", 2, "abc", "a number"), 0},
        {"a stroke's Y with its digits run on", header + "     0.0000  0.0.0000M\n     1.0000    0.5000D\n", 1,
         refused(2, "Y", 12, "0.0.0000", "a number"), 0},
        {"a tile width of letters", "1Brick           wide    1.0000    1.0000    1    0\n" + strokes, 1,
         refused(1, "tile width", 12, "wide", "a number"), 0},
        {"a scale run on", "1Brick         1.0000    1.0000    1.0x00    1    0\n" + strokes, 1,
         refused(1, "scale", 32, "1.0x00", "a number"), 0},
        {"a header sought past whose number is no number",
         "1Brick         1.0000    1.0000    1.0000    x    0\n" + strokes + next, 2,
         refused(1, "pattern number", 42, "x", "a whole number"), 0},
        {"the next pattern damaged, pattern 1 read",
         header + strokes + "1Next          2.0000    2.0000    1.0000    2    0\n     bad       0.0000M\n", 1, "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tabulix_test::writeAll(file, c.text);
        quarrix::HatchPattern pattern;
        std::string refusal;
        EXPECT_EQ(quarrix::ReadHatchPattern(file, c.number, pattern, &refusal), c.refusal.empty());
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(pattern.strokes.size(), c.strokes);
    }
}

TEST_F(MapFigureLayersTest, theShippedPatternsComeInTheFigurePagesOrder)
{
    const char* const names[] = {"Brick", "L-Dash Bri", "Slanted Br", "Short Dash", "Dots", "Circles", "S-Dash Bri",
                                 "Crosses", "Triangles", "Angled Gri", "Solid Fill", "Hollow", "Dash", "Long Dash",
                                 "Lines", "Diagonals", "Grid", "T-Dash", "Squares", "Octogons"};
    std::istringstream shipped(tabulix_test::readAll(QUARRIX_PATTERN_FILE));
    std::string line;
    int n = 0;
    while (std::getline(shipped, line)) {
        if (line.empty() || line[0] != '1')
            continue;
        ASSERT_LT(n, 20);
        std::string name = line.substr(1, 10);
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(name, names[n]);
        EXPECT_EQ(std::stoi(line.substr(41, 5)), n + 1);
        quarrix::HatchPattern pattern;
        ASSERT_TRUE(quarrix::ReadHatchPattern(QUARRIX_PATTERN_FILE, n + 1, pattern));
        // "Hollow" alone has no strokes.
        EXPECT_EQ(pattern.strokes.empty(), n == 11) << name;
        ++n;
    }
    EXPECT_EQ(n, 20);
}

TEST_F(MapFigureLayersTest, aConeIsLabelledOnItsFirstLevelWhoseLabelPointFallsOnTheMap)
{
    MapProfileDef& p = CurrentMapProfile();
    MapVariablesDef* volume = variable(p.coneVariables, "Volume");
    ASSERT_TRUE(volume);
    volume->plot = 1;
    FigureCone cone(1, 0);
    cone.name = "Pit";
    cone.volume = 99;
    cone.loadedGrades = {50};
    // The first level reaches over the map's top (30 m) by a sliver: its
    // label point lies in the sliver and, lifted, off the map.
    cone.levels = {planFigure("L1", square(5, 15, 29.9, 40, 22)), planFigure("L2", square(20, 35, 5, 20, 28))};
    theConeSet().cones = {cone};
    theConeSet().count = 1;
    const auto records = map(plan);
    std::vector<PlotRecord> texts;
    for (const PlotRecord& r : records)
        if (r.code == -9)
            texts.push_back(r);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "99.00");
    // Back from the text to its label point: inside the second level.
    const double size = 0.05, L = 1.15 * size;
    int columns = 0, rows = 0;
    for (const MapVariablesDef& v : p.coneVariables) {
        columns = std::max(columns, v.column + v.fieldWidth + 1);
        rows = std::max(rows, v.row + 1);
    }
    const double px = texts[0].reals[0] - size / 4 + columns * L / 3;
    const double py = texts[0].reals[1] - size / 4 + L - rows * L / 2;
    EXPECT_GT(px, 20 * k);
    EXPECT_LT(px, 35 * k);
    EXPECT_GT(py, 5 * k);
    EXPECT_LT(py, 20 * k);
}

TEST_F(MapFigureLayersTest, thePatternFileIsSoughtAsStoredThenBesideTheProject)
{
    const std::string saved = quarrix::mapProjectFolder();
    quarrix::mapProjectFolder() = m_folder.dir().string();
    struct Case {
        const char* what;
        std::string stored;
        std::string found;
    };
    const Case cases[] = {
        {"as stored", m_patterns, m_patterns},
        {"a Windows path beside the project", "C:\\styles\\two.sty", m_patterns},
        {"relative to the project", "two.sty", m_patterns},
        {"nowhere", "C:\\styles\\none-such.sty", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quarrix::FindPatternFile(c.stored), std::filesystem::path(c.found)) << c.what;
    quarrix::mapProjectFolder() = saved;
}

// A tile smaller than a pen width is drawn solid: level lines a pen width
// apart across the figure, instead of the tile's strokes over and over.
TEST_F(MapFigureLayersTest, aTileBelowAPenWidthIsDrawnSolid)
{
    MapProfileDef& p = CurrentMapProfile();
    p.style.figureFill = 1;
    p.style.figureHatchPattern = 0.0;
    // Upright strokes in a tile of 0.032 x 0.25 = 0.008 inch.
    const std::string tiny = m_folder.file("tiny.sty");
    tabulix_test::writeAll(tiny, "1Tiny         0.0320    0.0320    1.0000    1    0\n"
                                 "     0.0160    0.0000M\n     0.0160    0.0320D\n");
    p.style.patternFile = tiny;
    theFigureSet().figures = {planFigure("F1", square(5, 15, 5, 15, 25))};
    const auto strokes = fillStrokes(map(plan));
    const double side = 10 * k;
    // One line a pen width (0.01 inch) apart across the side.
    EXPECT_NEAR(static_cast<double>(strokes.size()), side / 0.01, 2.0);
    std::vector<double> ys;
    for (const auto& [from, to] : strokes) {
        EXPECT_NEAR(from.reals[1], to.reals[1], 1e-4);
        EXPECT_NEAR(std::abs(to.reals[0] - from.reals[0]), side, 1e-3);
        ys.push_back(from.reals[1]);
    }
    std::sort(ys.begin(), ys.end());
    for (std::size_t i = 1; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i] - ys[i - 1], 0.01, 1e-4);
}

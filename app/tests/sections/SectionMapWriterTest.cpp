// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/SectionMapWriter.h"

#include "sections/MapProfileDef.h"
#include "sections/MapTitleBlocks.h"
#include "sections/PlotFilePainter.h"
#include "project/CProjectSettings.h"

#include "PlotDecoder.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <sstream>

using namespace quarrix;
using map_test::decodePlot;
using map_test::PlotRecord;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Draws section maps through PlotSectionMap and checks the result at several levels: the computed
// geometry, the records of the plot file, the entities of the DXF file and the painted pixels. One
// hand-worked listing of the standard frame serves both formats: the plot test compares it
// directly, and the DXF test first converts it to entities. The writer reads process-wide
// settings, so the fixture saves and restores them, and it fixes the clock and the time zone so
// that the date texts are the same in every run.
struct RecordingPrompts : SectionMapPrompts {
    std::vector<std::string> messages;
    void Message(const std::string& text) override { messages.push_back(text); }
};

class SectionMapWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_project = theProjectSettings();
        m_profile = CurrentMapProfile();
        m_clock = mapClock();
        // Copied into a string because the pointer from getenv need not survive the setenv below.
        // An empty string stands for a variable that was not set, and TearDown then removes it
        // again.
        m_tz = std::getenv("TZ") ? std::getenv("TZ") : "";
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ, so that local time is UTC from here on.
        // TearDown repeats the call after it has put the old value back.
        tzset();
        mapClock() = [] { return std::time_t{1773585000}; }; // 03/15/2026 14:30 UTC
        sectionMapPrompts() = &m_prompts;
        extents({0, 0, 0}, {1000, 1000, 200});
        theProjectSettings().m_nModelType = 0;
        CurrentMapProfile() = MapProfileDef{};
        // Graduations are off, so their lines and labels do not add records to the listings; a
        // test that needs them turns them on itself.
        CurrentMapProfile().graduations.graduationMode = {0, 0, 0};
    }
    void TearDown() override
    {
        theProjectSettings() = m_project;
        CurrentMapProfile() = m_profile;
        mapClock() = m_clock;
        // The prompts object belongs to this fixture, so the process-wide pointer must not outlive
        // it.
        sectionMapPrompts() = nullptr;
        if (m_tz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_tz.c_str(), 1);
        tzset();
    }

    static void extents(std::array<double, 3> lo, std::array<double, 3> hi)
    {
        theProjectSettings().m_ptMin = lo;
        theProjectSettings().m_ptMax = hi;
    }
    // The anchor is the middle of the extents from SetUp. Corridors left at zero do not give a
    // section without thickness: the geometry cases expect the depth range of the whole extents.
    static CSection section(const std::string& name, float azimuth, float dip, float minus = 0, float plus = 0)
    {
        CSection s;
        s.name = name;
        s.anchorX = 500;
        s.anchorY = 500;
        s.anchorZ = 100;
        s.azimuth = azimuth;
        s.dip = dip;
        s.corridorMinus = minus;
        s.corridorPlus = plus;
        return s;
    }

    RecordingPrompts m_prompts;
    TempFolder m_folder;

private:
    CProjectSettings m_project;
    MapProfileDef m_profile;
    std::function<std::time_t()> m_clock;
    std::string m_tz;
};

} // namespace

TEST_F(SectionMapWriterTest, mapGeometryFollowsTheSectionCorridorsAndModelType)
{
    struct Case {
        const char* what;
        float azimuth, dip, minus, plus;
        int modelType;
        double xMin, xMax, yMin, yMax, rA, depthMin, depthMax;
    };
    // On a plan the depth is the height. With corridors 5 and 7 around 100 the range is 100 - 7 =
    // 93 to 100 + 5 = 105, so minus reaches up and plus reaches down. A 2-D model ignores both and
    // takes -10 to 10. On the east-west section depth runs against y, hence rA = -500 and a range
    // from -1000 to 0.
    const Case cases[] = {
        {"plan", 0, -90, 0, 0, 0, 0, 1000, 0, 1000, 100, 0, 200},
        {"plan with corridors", 0, -90, 5, 7, 0, 0, 1000, 0, 1000, 100, 93, 105},
        {"plan of a 2-D model", 0, -90, 5, 7, 1, 0, 1000, 0, 1000, 100, -10, 10},
        {"east-west", 0, 0, 0, 0, 0, 0, 1000, 0, 200, -500, -1000, 0},
    };
    for (const Case& c : cases) {
        theProjectSettings().m_nModelType = c.modelType;
        ASSERT_TRUE(PlotSectionMap("", section("S", c.azimuth, c.dip, c.minus, c.plus), m_folder.file("s.plt"), 0, 0))
            << c.what;
        const SectionMapGeometry& g = lastSectionMapGeometry();
        EXPECT_NEAR(g.xMin, c.xMin, 1e-6) << c.what;
        EXPECT_NEAR(g.xMax, c.xMax, 1e-6) << c.what;
        EXPECT_NEAR(g.yMin, c.yMin, 1e-6) << c.what;
        EXPECT_NEAR(g.yMax, c.yMax, 1e-6) << c.what;
        EXPECT_NEAR(g.rA, c.rA, 1e-6) << c.what;
        EXPECT_NEAR(g.depthMin, c.depthMin, 1e-6) << c.what;
        EXPECT_NEAR(g.depthMax, c.depthMax, 1e-6) << c.what;
        // Paper inches for one metre at 1:1000, which is one millimetre on paper: 1 / 25.4.
        EXPECT_NEAR(g.k, 0.0393701, 1e-7);
    }
    // 1:1000 over 1000 m: 39.37 in; the origin moves to (1.5, 2.5).
    const SectionMapGeometry& g = lastSectionMapGeometry();
    EXPECT_NEAR(g.W, 39.37, 0.001);
    // Every case wrote to the same file, so this is the last one, the east-west section. Record 0
    // is the header, record 1 the colour, and record 2 the move with pen -3 that shifts the
    // origin.
    const auto records = decodePlot(readAll(m_folder.file("s.plt")));
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[1].code, -15);
    EXPECT_EQ(records[2].code, -4);
    EXPECT_NEAR(records[2].reals[0], 1.5, 1e-6);
    EXPECT_NEAR(records[2].reals[1], 2.5, 1e-6);
    EXPECT_EQ(records[2].ints[0], -3);
}

TEST_F(SectionMapWriterTest, aFlatCoordinateBoxAndAZeroScaleFallBack)
{
    // A reference to the process-wide profile, so a value corrected by the writer shows up here,
    // and changes made here reach the next map.
    MapProfileDef& p = CurrentMapProfile();
    p.extent.extentMode = 1;
    p.extent.boxMin = {200, 200, 0};
    p.extent.boxMax = {200, 200, 0};
    p.style.mapScale = 0;
    ASSERT_TRUE(PlotSectionMap("", section("S", 0, -90), m_folder.file("s.plt"), 0, 0));
    // The zero scale is replaced in the profile itself, not just for this one map, so the second
    // map below is drawn with 1 too.
    EXPECT_DOUBLE_EQ(CurrentMapProfile().style.mapScale, 1);
    // The box has no width, so the map takes the project's extents. Once the box has a size,
    // below, its own corners are used.
    EXPECT_NEAR(lastSectionMapGeometry().xMax, 1000, 1e-9);
    p.extent.boxMax = {400, 300, 10};
    ASSERT_TRUE(PlotSectionMap("", section("S", 0, -90), m_folder.file("s.plt"), 0, 0));
    EXPECT_NEAR(lastSectionMapGeometry().xMin, 200, 1e-9);
    EXPECT_NEAR(lastSectionMapGeometry().yMax, 300, 1e-9);
}

TEST_F(SectionMapWriterTest, minimalFrameMapRecordByRecord)
{
    // 100 x 50 m at 1:1000: W = 3.937008, H = 1.968504.
    extents({0, 0, 0}, {100, 50, 10});
    MapProfileDef& p = CurrentMapProfile();
    p.frame.frameType = 1;
    p.frame.mainTitle = "PIT";
    p.frame.drawingNumber = "7";
    // The listing below has places for A, B and C only; the fourth subtitle is not drawn with this
    // frame.
    p.frame.subTitles = {"A", "B", "C", "D"};
    const std::string path = m_folder.file("Plan 5_00.plt");
    ASSERT_TRUE(PlotSectionMap("ORG", section("Plan 5.00", 0, -90), path, 0, 0));
    // One inch at 1:1000 covers 25.4 m, so 100 m give 3.937 inches.
    const double W = 100 / 2540.0 * 100, H = 50 / 2540.0 * 100;
    const std::string heading = path + "          PIT";
    // The heading ends near the right edge: each character counts 0.1 inch, the text height, and
    // four more are left as a margin. A longer path therefore starts further left, even below
    // zero.
    const double hx = W - (heading.size() + 4) * 0.1;
    struct R {
        int code;
        std::vector<double> reals;
        int pen;
        std::string text;
    };
    // The order counts as well as the content. The origin moves by only 0.25 here; the first
    // rectangle lies that far outside the map, and the second is the map's own border.
    const std::vector<R> expected = {
        {-1, {}, 0, ""},
        {-15, {}, 0, ""},
        {-4, {0.25, 0.25}, -3, ""},
        {-4, {-0.25, -0.25}, 3, ""},
        {-4, {-0.25, H + 0.25}, 2, ""},
        {-4, {W + 0.25, H + 0.25}, 2, ""},
        {-4, {W + 0.25, -0.25}, 2, ""},
        {-4, {-0.25, -0.25}, 2, ""},
        {-4, {0, 0}, 3, ""},
        {-4, {0, H}, 2, ""},
        {-4, {W, H}, 2, ""},
        {-4, {W, 0}, 2, ""},
        {-4, {0, 0}, 2, ""},
        {-9, {hx, -0.175, 0.1, 0}, 0, heading},
        {-9, {hx, H + 0.075, 0.1, 0}, 0, heading},
        {-9, {W + 0.175, H - 0.7, 0.1, 90}, 0, "ORG"},
        {-9, {W + 0.175, 0.175, 0.1, 90}, 0, "SCALE 1:1000"},
        {-9, {-0.075, H - 0.5, 0.1, 90}, 0, "C"},
        {-9, {-0.075, 0, 0.06, 90}, 0, "DWG 7    KTRA QUARRA v" + MapVersionText() + "    DATE 03/15/2026  14:30"},
        {-9, {0, -0.175, 0.06, 0}, 0, "B"},
        {-9, {0, H + 0.075, 0.1, 0}, 0, "A"},
        {-15, {}, 0, ""}, // the topography layer ends in black
        {-4, {0, 0}, 999, ""},
    };
    const auto records = decodePlot(readAll(path));
    // Stops the test on a different count, since the loop below reads both lists by the same
    // index.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const R& e = expected[i];
        const PlotRecord& r = records[i];
        ASSERT_EQ(r.code, e.code) << i;
        // Only the listed values are compared, so the header and colour rows, which list none, are
        // checked by code alone. The tolerance allows for the file's 32-bit floats.
        for (std::size_t j = 0; j < e.reals.size(); ++j)
            EXPECT_NEAR(r.reals[j], e.reals[j], 1e-5) << i << "." << j;
        // The pen is compared for moves and draws only; in a text record the first integer is the
        // length.
        if (e.code == -4) {
            EXPECT_EQ(r.ints[0], e.pen) << i;
        }
        EXPECT_EQ(r.text, e.text) << i;
    }
}

TEST_F(SectionMapWriterTest, standardFrameTitleBlockTexts)
{
    extents({0, 0, 0}, {100, 50, 10});
    MapProfileDef& p = CurrentMapProfile();
    p.frame.mainTitle = "PIT";
    p.frame.drawingNumber = "7";
    // Arrow, ruler and the two keys are switched off so that the title block is the only source of
    // texts.
    p.frame.plotNorthArrow = 0;
    p.frame.plotScaleRuler = 0;
    p.style.plotFigures = 0;
    p.style.plotBlocks = 0;
    const std::string path = m_folder.file("s.plt");
    ASSERT_TRUE(PlotSectionMap("ORG", section("SEC", 0, -90), path, 0, 0));
    const auto records = decodePlot(readAll(path));
    // M = 7.5 (no key columns), so R = 9, B = -2.5.
    const double R = 9, B = -2.5;
    struct T {
        std::string text;
        double x, y, h;
    };
    // Listed in drawing order. The four empty subtitles keep their places, because each is still
    // written as a record.
    const std::vector<T> expected = {
        {"ORG", R - 4.9, B + 1.68, 0.16},      {"PIT", R - 4.9, B + 1.2, 0.16},
        {"", R - 4.9, B + 0.8, 0.12},          {"", R - 4.9, B + 0.57, 0.12},
        {"", R - 4.9, B + 0.34, 0.12},         {"", R - 4.9, B + 0.11, 0.12},
        {"DWG 7   SEC", R - 6.95, B + 0.13, 0.08}, {"DRAWN BY", R - 6.82, B + 1.84, 0.08},
        {"DATE", R - 5.66, B + 1.84, 0.08},    {"REVISED BY", R - 6.9, B + 1.36, 0.08},
        {"DATE", R - 5.66, B + 1.36, 0.08},    {"SCALE ", R - 6.95, B + 0.53, 0.08},
        {"1:", R - 6.23, B + 0.53, 0.08},      {"KTRA", R + 0.25, B, 0.06},
        {"QUARRA v" + MapVersionText(), R + 0.25, B + 0.3, 0.06},
        {"DATE", R + 0.25, B + 1.22, 0.06},    {"03/15/2026  14:30", R + 0.25, B + 1.52, 0.06},
        {path, R + 0.25, B + 2.85, 0.06},
    };
    std::vector<const PlotRecord*> texts;
    for (const auto& r : records)
        if (r.code == -9)
            texts.push_back(&r);
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A blank text is written as one blank.
        EXPECT_EQ(texts[i]->text, expected[i].text.empty() ? " " : expected[i].text) << i;
        EXPECT_NEAR(texts[i]->reals[0], expected[i].x, 1e-5) << i;
        EXPECT_NEAR(texts[i]->reals[1], expected[i].y, 1e-5) << i;
        EXPECT_NEAR(texts[i]->reals[2], expected[i].h, 1e-5) << i;
    }
    // Border (5), outer frame (5), the double line and ten grid lines.
    std::size_t strokes = map_test::strokes(records).size();
    // The single 1 is the origin move. The double line is two lines and the grid ten, with a move
    // and a draw each, which gives 4 and 20. The closing record with pen 999 is not among the
    // strokes.
    EXPECT_EQ(strokes, 1u + 5u + 5u + 4u + 20u);
    // The scale: 1000 with no decimals.
    bool scale = false;
    for (const auto& r : records)
        scale = scale || (r.code == -8 && r.reals[4] == 1000 && r.ints[0] == -1);
    EXPECT_TRUE(scale);
}

TEST_F(SectionMapWriterTest, dxfInWorldCoordinatesLiesOnTheSectionPlane)
{
    // Graduations supply the lines and labels that the checks below need.
    CurrentMapProfile().graduations.graduationMode = {1, 0, 1};
    CurrentMapProfile().graduations.interval = {100, 100, 50};
    const std::string path = m_folder.file("EW.dxf");
    ASSERT_TRUE(PlotSectionMap("", section("EW", 0, 0), path, 1, 1));
    const std::string dxf = readAll(path);
    ASSERT_FALSE(dxf.empty());
    EXPECT_NE(dxf.find("\r\nFrame\r\n"), std::string::npos);
    EXPECT_EQ(dxf.find("\n"), dxf.find("\r\n") + 1);
    // Lines and polyline vertices carry world points; texts lie in the
    // plane's own coordinates, at the plane's distance along its normal.
    std::istringstream in(dxf);
    std::string code, value, entity;
    int ys = 0, texts = 0;
    // A DXF file is made of pairs of lines, a group code and its value. getline leaves the
    // carriage return on both: stoi stops at it, and the value is cut there.
    while (std::getline(in, code) && std::getline(in, value)) {
        value = value.substr(0, value.find('\r'));
        const int c = std::stoi(code);
        if (c == 0)
            entity = value;
        else if ((entity == "VERTEX" || entity == "LINE") && (c == 20 || c == 21)) {
            ++ys;
            // "%12.3lf": twelve characters, three decimals.
            EXPECT_EQ(value.size(), 12u) << value;
            EXPECT_EQ(value.find('.'), 8u) << value;
            EXPECT_NEAR(std::stod(value), 500, 0.001) << entity;
        } else if (entity == "TEXT" && c == 30) {
            ++texts;
            EXPECT_NEAR(std::abs(std::stod(value)), 500, 0.001);
        }
    }
    // Without these counts the test would also pass on a file that holds no line or text.
    EXPECT_GT(texts, 10);
    EXPECT_GT(ys, 10);
}

TEST_F(SectionMapWriterTest, anUnwritableFileKeepsTheEarlierOneAndSaysSo)
{
    // The message, then what the system said.
    EXPECT_FALSE(PlotSectionMap("", section("S", 0, -90), m_folder.file("none/s.plt"), 0, 0));
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(m_prompts.messages[0], "The section map could not be written.\nCannot create a file in " +
                                         m_folder.file("none") + ": No such file or directory");

    const std::string path = m_folder.file("s.plt");
    writeAll(path, "old map");
    {
        tabulix_test::FileSizeLimit limit(300);
        EXPECT_FALSE(PlotSectionMap("", section("S", 0, -90), path, 0, 0));
    }
    // The failed attempt must leave the earlier content whole, neither cut short nor partly
    // overwritten.
    EXPECT_EQ(readAll(path), "old map");
    ASSERT_EQ(m_prompts.messages.size(), 2u);
    // Only the start is fixed here; the system's own reason follows it and is looked for
    // separately.
    EXPECT_EQ(m_prompts.messages[1].rfind("The section map could not be written.\nCannot write " + path, 0), 0u)
        << m_prompts.messages[1];
    EXPECT_NE(m_prompts.messages[1].find("File too large"), std::string::npos) << m_prompts.messages[1];
}

TEST_F(SectionMapWriterTest, theStandardMapPaintsItsBorderTitleGridAndLegendStrip)
{
    // 3000 x 1000 m at 1:10000: W = 11.81, H = 3.94 inches; page M + 3 by H + 3.5.
    extents({0, 0, 0}, {3000, 1000, 100});
    CurrentMapProfile().style.mapScale = 10000;
    const std::string path = m_folder.file("s.plt");
    ASSERT_TRUE(PlotSectionMap("ORG", section("S", 0, -90), path, 0, 0));
    const double W = 3000 / 254.0, H = 1000 / 254.0, pageW = W + 3, pageH = H + 3.5;
    constexpr double dpi = 40;
    // The extra pixel makes room for lines that lie exactly on the right or the upper edge of the
    // page.
    QImage image(static_cast<int>(pageW * dpi) + 1, static_cast<int>(pageH * dpi) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends this painter before the pixels are read and before a second one opens on
        // the same image, as an image can have only one active painter at a time.
        QPainter painter(&image);
        ASSERT_TRUE(PaintPlotFile(readAll(path), painter, dpi, pageH));
    }
    // The share of dark pixels along a vertical or horizontal run, in page inches.
    const auto dark = [&](double x1, double y1, double x2, double y2) {
        int n = 0, hits = 0;
        for (double t = 0; t <= 1.0; t += 0.01, ++n) {
            const int px = static_cast<int>(std::lround((x1 + t * (x2 - x1)) * dpi));
            // Page heights count from the bottom and image rows from the top, hence pageH minus y.
            const int py = static_cast<int>(std::lround((pageH - (y1 + t * (y2 - y1))) * dpi));
            bool any = false;
            for (int d = -1; d <= 1 && !any; ++d) {
                const int qx = x1 == x2 ? px + d : px, qy = y1 == y2 ? py + d : py;
                // The bounds are tested before the pixel is read, since a run near the edge may
                // look one pixel outside.
                any = image.rect().contains(qx, qy) && qGray(image.pixel(qx, qy)) < 128;
            }
            hits += any;
        }
        return static_cast<double>(hits) / n;
    };
    // The map's lower left corner lies at (1.5, 2.5) on the page. The title block starts 2.5 below
    // it, at page height 0, so its double line is found at 2.0.
    EXPECT_GT(dark(1.5, 2.6, 1.5, 2.5 + H - 0.1), 0.95);           // map border, left
    EXPECT_GT(dark(1.6, 2.5 + H, 1.5 + W - 0.1, 2.5 + H), 0.95);   // map border, top
    EXPECT_GT(dark(0.1, 2.0, pageW - 0.1, 2.0), 0.95);             // the title block's double line
    EXPECT_GT(dark(pageW - 5.0, 0.1, pageW - 5.0, 1.9), 0.95);     // title grid x = R - 5
    // The legend starts at M - 9 and its first column is 2 wide. M equals W on this wide map, so
    // the line lies at 1.5 + W - 11 = 2.31.
    EXPECT_GT(dark(1.5 + W - 11, 0.1, 1.5 + W - 11, 1.9), 0.95);   // figure key separator
    // Shows that the measure can also come out low, so the high shares above mean something.
    EXPECT_LT(dark(1.6, 2.5 + H / 2, 1.5 + W - 0.1, 2.5 + H / 2), 0.05); // the empty map
    // A damaged file paints what it can and says so.
    const std::string bytes = readAll(path);
    QPainter painter(&image);
    // The last record, the closing 999, takes 12 bytes; without three of them it cannot be read in
    // full.
    EXPECT_FALSE(PaintPlotFile(bytes.substr(0, bytes.size() - 3), painter, dpi, pageH));
    EXPECT_FALSE(PaintPlotFile(bytes.substr(0, 20) + std::string("\x01\x7f", 2), painter, dpi, pageH));
}

namespace {

// One record of a hand-worked listing: a move (pen 3) or draw (pen 2), a
// colour, a text or a number.
struct Listed {
    // The record codes are those of the decoder: -1 header, -4 move or draw, -8 number, -9 text,
    // -15 colour.
    int code;
    std::vector<double> reals; // x, y (and height, angle, value)
    int pen = 0;               // pen; decimals of a number
    std::string text;
};

// The standard-frame map of 100 x 50 m at 1:1000 (W = 3.937008,
// H = 1.968504), worked out by hand from the frame's, the title block's, the
// ruler's, the arrow's and the legend's descriptions: no graduations, no
// legend keys of variables, an empty model. Coordinates after the origin
// move are relative to the map's lower left corner.
std::vector<Listed> standardFrameListing(const std::string& path)
{
    const double W = 100 / 2540.0 * 100, H = 50 / 2540.0 * 100;
    // M is larger than W here, so the title block, not the map, sets the width of the sheet: R =
    // 9, while the map's border ends at 3.94.
    const double M = 7.5, R = M + 1.5, B = -2.5, L = -1.5;
    std::vector<Listed> l;
    const auto move = [&](double x, double y) { l.push_back({-4, {x, y}, 3, {}}); };
    const auto draw = [&](double x, double y) { l.push_back({-4, {x, y}, 2, {}}); };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        move(x1, y1);
        draw(x2, y2);
    };
    const auto text = [&](double x, double y, double h, const std::string& s, double angle = 0) {
        l.push_back({-9, {x, y, h, angle}, 0, s.empty() ? " " : s});
    };
    const auto number = [&](double x, double y, double h, double value, int decimals) {
        // The value follows the angle, the order in which the decoder returns the reals of a
        // number.
        l.push_back({-8, {x, y, h, 0, value}, decimals, {}});
    };
    const auto black = [&] { l.push_back({-15, {}, 0, {}}); };
    l.push_back({-1, {}, 0, {}});
    // The frame: black, the origin to (1.5, 2.5).
    black();
    l.push_back({-4, {1.5, 2.5}, -3, {}});
    // Title block: black, border, outer frame, double line, grid.
    black();
    move(0, 0), draw(0, H), draw(W, H), draw(W, 0), draw(0, 0);
    move(L, B), draw(R, B), draw(R, H + 1.0), draw(L, H + 1.0), draw(L, B);
    // The ends are given in the order they are drawn. Some lines run backwards, and swapping their
    // ends would look the same on paper but fail the comparison.
    line(L, B + 2.0, R, B + 2.0);
    line(R, B + 2.02, L, B + 2.02);
    line(R - 10.5, B, R - 10.5, B + 2.0);
    line(R - 7.0, B + 2.0, R - 7.0, B);
    line(R - 5.0, B + 2.0, R - 5.0, B);
    line(R - 7.0, B + 0.4, R - 5.0, B + 0.4);
    line(R - 5.0, B + 1.28, R - 7.0, B + 1.28);
    line(R - 5.0, B + 0.8, R - 10.5, B + 0.8);
    line(R, B + 1.04, R - 7.0, B + 1.04);
    line(R, B + 1.52, R - 7.0, B + 1.52);
    line(R - 7.0, B + 1.76, R - 5.0, B + 1.76);
    line(R - 6.0, B + 2.0, R - 6.0, B + 0.8);
    text(R - 4.9, B + 1.68, 0.16, "ORG");
    text(R - 4.9, B + 1.2, 0.16, "PIT");
    text(R - 4.9, B + 0.8, 0.12, "");
    text(R - 4.9, B + 0.57, 0.12, "");
    text(R - 4.9, B + 0.34, 0.12, "");
    text(R - 4.9, B + 0.11, 0.12, "");
    text(R - 6.95, B + 0.13, 0.08, "DWG 7   SEC");
    text(R - 6.82, B + 1.84, 0.08, "DRAWN BY");
    text(R - 5.66, B + 1.84, 0.08, "DATE");
    text(R - 6.9, B + 1.36, 0.08, "REVISED BY");
    text(R - 5.66, B + 1.36, 0.08, "DATE");
    text(R - 6.95, B + 0.53, 0.08, "SCALE ");
    text(R - 6.23, B + 0.53, 0.08, "1:");
    // Decimals of -1 write the number without a decimal point, as "1000".
    number(R - 5.99, B + 0.53, 0.08, 1000, -1);
    // The metric ruler at (R - 10.25, B + 0.2), m = 10: the outline, the
    // six lines of each half (one height after the other), the numbers.
    const double x = R - 10.25, y = B + 0.2;
    move(x + 0.4, y), draw(x + 2.76, y), draw(x + 2.76, y + 0.2), draw(x + 0.4, y + 0.2), draw(x + 0.4, y);
    // Lower half: for each of six heights, 0.015 apart from the bottom up, three pieces. The next
    // loop fills the gaps between them from the top edge down, so the two halves alternate like a
    // checkerboard.
    for (int k = 1; k <= 6; ++k)
        for (const auto& [a, b] : {std::pair{0.4, 0.6}, {0.8, 1.0}, {1.2, 2.0}})
            line(x + a, y + k * 0.015, x + b, y + k * 0.015);
    for (int k = 1; k <= 6; ++k)
        for (const auto& [a, b] : {std::pair{0.6, 0.8}, {1.0, 1.2}, {2.0, 2.76}})
            line(x + a, y + 0.2 - k * 0.015, x + b, y + 0.2 - k * 0.015);
    number(x + 0.2, y + 0.25, 0.08, 20, 1);
    number(x + 1.2, y + 0.25, 0.08, 0, -1);
    // Half of the text's width is taken off to centre it on the mark: 4 * 0.5 * 0.08 = 0.16, so it
    // starts at x + 1.84.
    number(x + 2.0 - 4 * 0.5 * 0.08, y + 0.25, 0.08, 20, 1); // "20.0": 4 characters
    number(x + 2.76 - 4 * 0.5 * 0.08, y + 0.25, 0.08, 40, 1);
    // The unit stands right behind the last number: that number's start plus its four characters,
    // x + 2.60 + 0.32 = x + 2.92.
    text(x + 2.76 - 4 * 0.5 * 0.08 + 4 * 0.08, y + 0.25, 0.08, "m");
    // The north arrow at (R - 8.75, -1.1), bearing 90 - 0: not turned.
    const double ax = R - 8.75, ay = -1.1;
    move(ax, ay - 0.475), draw(ax, ay + 0.475), draw(ax + 0.076, ay + 0.228), draw(ax, ay + 0.285);
    line(ax - 0.19, ay - 0.285, ax + 0.19, ay - 0.285);
    // The letter N in a single stroke: up, diagonally down, up again.
    move(ax - 0.076, ay - 0.095), draw(ax - 0.076, ay + 0.095), draw(ax + 0.076, ay - 0.095),
        draw(ax + 0.076, ay + 0.095);
    text(R + 0.25, B, 0.06, "KTRA", 90);
    text(R + 0.25, B + 0.3, 0.06, "QUARRA v" + MapVersionText(), 90);
    text(R + 0.25, B + 1.22, 0.06, "DATE", 90);
    text(R + 0.25, B + 1.52, 0.06, "03/15/2026  14:30", 90);
    text(R + 0.25, B + 2.85, 0.06, path, 90);
    // The legend from M - 9: the figure key, then the block key.
    double O = M - 9;
    line(O - 2, -0.5, O - 2, -2.5);
    move(O - 1.5, -2.1), draw(O - 1.5, -1.3), draw(O - 1, -1.1), draw(O - 0.5, -1.3), draw(O - 0.5, -2.1),
        draw(O - 1.5, -2.1);
    text(O - 1.4, -0.8, 0.12, "FIGURES");
    O -= 2;
    line(O - 2, -0.5, O - 2, -2.5);
    move(O - 0.5, -1.05), draw(O - 1.5, -1.05), draw(O - 1.5, -2.05), draw(O - 0.5, -2.05), draw(O - 0.5, -1.05);
    text(O - 1.4, -0.8, 0.12, "BLOCKS");
    // The data layers of an empty model: the topography layer's black.
    black();
    l.push_back({-4, {0, 0}, 999, {}});
    return l;
}

} // namespace

TEST_F(SectionMapWriterTest, standardFrameMapRecordByRecord)
{
    extents({0, 0, 0}, {100, 50, 10});
    MapProfileDef& p = CurrentMapProfile();
    p.frame.mainTitle = "PIT";
    p.frame.drawingNumber = "7";
    // The title block prints the path, so the listing must be built from the same one.
    const std::string path = m_folder.file("SEC.plt");
    ASSERT_TRUE(PlotSectionMap("ORG", section("SEC", 0, -90), path, 0, 0));
    const std::vector<Listed> expected = standardFrameListing(path);
    const auto records = decodePlot(readAll(path));
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Listed& e = expected[i];
        const PlotRecord& r = records[i];
        ASSERT_EQ(r.code, e.code) << i;
        ASSERT_GE(r.reals.size(), e.reals.size()) << i;
        for (std::size_t j = 0; j < e.reals.size(); ++j)
            EXPECT_NEAR(r.reals[j], e.reals[j], 1e-5) << i << "." << j;
        // Listed.pen holds the decimals when the record is a number, so one comparison serves both
        // kinds.
        if (e.code == -4 || e.code == -8) {
            EXPECT_EQ(r.ints[0], e.pen) << i;
        }
        if (e.code == -15) {
            EXPECT_EQ(r.ints, (std::vector<int>{0, 0, 0})) << i;
        }
        if (e.code == -9) {
            EXPECT_EQ(r.text, e.text) << i;
        }
    }
}

namespace {

// A DXF entity as the map tests compare it.
struct DxfEntity {
    std::string type, layer;
    // -1 means that no colour was read, which cannot pass for the 7 that the listing expects.
    int colour = -1;
    std::vector<std::pair<double, double>> points; // a polyline's vertices, a text's insertion point
    std::string text;
    double height = 0, angle = 0;
};

// The ENTITIES section's polylines (with their vertices) and texts, read
// group by group; false when a line does not end in CR LF.
bool readDxf(const std::string& dxf, std::vector<DxfEntity>& out)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < dxf.size()) {
        const std::size_t end = dxf.find("\r\n", at);
        // A rest without CR LF, or an ending in LF alone, counts as an error rather than as a last
        // line.
        if (end == std::string::npos)
            return false;
        lines.push_back(dxf.substr(at, end - at));
        at = end + 2;
    }
    DxfEntity* current = nullptr;
    double x = 0;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        const std::string& v = lines[i + 1];
        if (code == 0) {
            // LINE is collected although the listing never yields one, so that an unexpected line
            // makes the comparison fail.
            if (v == "POLYLINE" || v == "TEXT" || v == "LINE") {
                out.emplace_back().type = v;
                // Taken anew after each append, because the vector may move its elements when it
                // grows.
                current = &out.back();
            } else if (v != "VERTEX") {
                current = nullptr;
            }
        } else if (current && code == 8) {
            current->layer = v;
        } else if (current && code == 62) {
            current->colour = std::stoi(v);
        } else if (current && code == 10) {
            // Held until group 20 brings the y; only then is the point added.
            x = std::stod(v);
        } else if (current && code == 20) {
            current->points.push_back({x, std::stod(v)});
        } else if (current && code == 1) {
            current->text = v;
        } else if (current && code == 40) {
            current->height = std::stod(v);
        } else if (current && code == 50) {
            current->angle = std::stod(v);
        }
    }
    // The last line must be EOF, so a file cut off at the end of a line is refused too.
    return lines.size() >= 2 && lines[lines.size() - 1] == "EOF";
}

// What a hand-worked plot listing becomes in DXF of paper inches: draws
// join into polylines that any other record ends, texts and numbers
// become texts, all at the origin the frame moved to.
std::vector<DxfEntity> dxfOfListing(const std::vector<Listed>& listing)
{
    std::vector<DxfEntity> out;
    double ox = 0, oy = 0, px = 0, py = 0;
    bool open = false;
    for (const Listed& r : listing) {
        if (r.code == -4 && r.pen == 2) {
            // A new polyline begins at the position where the last move or draw ended. After that,
            // back() is still this polyline, since adding a text also closes it.
            if (!open)
                out.push_back({"POLYLINE", "Frame", 7, {{px, py}}, {}});
            out.back().points.push_back({r.reals[0] + ox, r.reals[1] + oy});
            open = true;
        } else if (r.code != -15) {
            open = false;
        }
        if (r.code == -4) {
            // A negative pen shifts the origin. With (1.5, 2.5) the map corner (0, 0) becomes the
            // DXF point (1.5, 2.5), since DXF has no origin move of its own.
            if (r.pen < 0) {
                ox += r.reals[0];
                oy += r.reals[1];
            }
            px = r.reals[0] + ox;
            py = r.reals[1] + oy;
        } else if (r.code == -9 || r.code == -8) {
            char value[64];
            if (r.code == -8)
                std::snprintf(value, sizeof value, "%.*f", r.pen < 0 ? 0 : r.pen, r.reals[4]);
            DxfEntity t{"TEXT", "Frame", 7, {{r.reals[0] + ox, r.reals[1] + oy}}, {}};
            t.text = r.code == -8 ? value : r.text;
            t.height = r.reals[2];
            t.angle = r.reals[3];
            out.push_back(t);
        }
    }
    return out;
}

} // namespace

TEST_F(SectionMapWriterTest, standardFrameDxfRecordByRecord)
{
    extents({0, 0, 0}, {100, 50, 10});
    MapProfileDef& p = CurrentMapProfile();
    p.frame.mainTitle = "PIT";
    p.frame.drawingNumber = "7";
    const std::string path = m_folder.file("SEC.dxf");
    ASSERT_TRUE(PlotSectionMap("ORG", section("SEC", 0, -90), path, 1, 0));
    const std::string dxf = readAll(path);
    // The 29 characters are the first four lines with their CR LF: 5 + 9 + 5 + 10. The file starts
    // directly with the entities, with no header section before them.
    EXPECT_EQ(dxf.substr(0, 29), "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n");
    std::vector<DxfEntity> read;
    ASSERT_TRUE(readDxf(dxf, read));
    const std::vector<DxfEntity> expected = dxfOfListing(standardFrameListing(path));
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DxfEntity& e = expected[i];
        const DxfEntity& r = read[i];
        // A wrong type ends the test at once, because one missing or extra entity would make all
        // the later ones differ as well.
        ASSERT_EQ(r.type, e.type) << i;
        EXPECT_EQ(r.layer, e.layer) << i;
        EXPECT_EQ(r.colour, e.colour) << i;
        ASSERT_EQ(r.points.size(), e.points.size()) << i;
        for (std::size_t j = 0; j < e.points.size(); ++j) {
            // "%12.3lf": within half a thousandth.
            EXPECT_NEAR(r.points[j].first, e.points[j].first, 0.0005) << i << "." << j;
            EXPECT_NEAR(r.points[j].second, e.points[j].second, 0.0005) << i << "." << j;
        }
        // Text, height and angle are set only for texts; a polyline is fully compared by its
        // layer, colour and points.
        if (e.type == "TEXT") {
            EXPECT_EQ(r.text, e.text) << i;
            EXPECT_NEAR(r.height, e.height, 0.0005) << i;
            EXPECT_NEAR(r.angle, e.angle, 0.0005) << i;
        }
    }
}

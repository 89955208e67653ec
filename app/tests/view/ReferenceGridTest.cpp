// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewSceneFixture.h"

#include "view/ReferenceGrid.h"

#include <QImage>
#include <QPainter>

namespace {

// The border of a w x h rectangle walked as the grid walks it, with world
// points given by a function of the pixel.
template <typename F>
std::vector<GridBorderPoint> border(int w, int h, F world)
{
    std::vector<GridBorderPoint> out;
    auto add = [&](int x, int y) {
        GridBorderPoint p;
        p.px = x;
        p.py = y;
        world(x, y, p);
        out.push_back(p);
    };
    for (int x = 0; x <= w; ++x)
        add(x, 0);
    for (int x = 0; x <= w; ++x)
        add(x, h);
    for (int y = 0; y <= h; ++y)
        add(0, y);
    for (int y = 0; y <= h; ++y)
        add(w, y);
    return out;
}

std::vector<double> values(const std::vector<GridBorderPoint>& pairs)
{
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        EXPECT_EQ(pairs[i].value, pairs[i + 1].value);
        out.push_back(pairs[i].value);
    }
    return out;
}

// A plan view of 470 x 300 pixels over X 250 to 720 and Y 0 to 300.
class ReferenceGridTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        scene().setWindowPixels(470, 300);
        CSection& section = theSectionSet().currentSection;
        section.dip = -90.0f;
        section.viewWidth = 470.0f;
        section.viewHeight = 300.0f;
        section.viewCentreX = 485.0f;
        section.viewCentreY = 150.0f;
        view().ApplySectionView();
        settings.spacing = {100.0, 100.0, 100.0};
        settings.axis = {1, 0, 0};
    }
    GridSettings settings;
};

} // namespace

TEST(GridCrossingsTest, GraduationsPairTheBorderPointsWhereTheyAreCrossed)
{
    // X grows one unit a pixel from 250; the lines are vertical.
    const auto points = border(470, 100, [](int x, int y, GridBorderPoint& p) {
        p.wx = 250 + x;
        p.wy = 1000 - y;
    });
    const auto pairs = PairGridCrossings(points, 0, 100.0, 0.0);
    EXPECT_EQ(values(pairs), (std::vector<double>{300, 400, 500, 600, 700}));
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        EXPECT_EQ(pairs[i].px, pairs[i + 1].px);
        EXPECT_EQ(pairs[i].px + 250, static_cast<int>(pairs[i].value));
        EXPECT_EQ(std::abs(pairs[i].py - pairs[i + 1].py), 100);
    }
    // Graduations count from the grid origin.
    EXPECT_EQ(values(PairGridCrossings(points, 0, 100.0, 50.0)), (std::vector<double>{250, 350, 450, 550, 650}));
    // A spacing of 0 or below draws nothing.
    EXPECT_TRUE(PairGridCrossings(points, 0, 0.0, 0.0).empty());
    EXPECT_TRUE(PairGridCrossings(points, 0, -10.0, 0.0).empty());
    EXPECT_TRUE(PairGridCrossings({}, 0, 100.0, 0.0).empty());
}

TEST(GridCrossingsTest, CrossingsCloserThanTenPixelsDoNotPair)
{
    // Lines x + y = k: near the corner their two crossings lie close.
    const auto points = border(100, 100, [](int x, int y, GridBorderPoint& p) { p.wx = x + y; });
    const auto pairs = PairGridCrossings(points, 0, 5.0, 0.0);
    bool sawFive = false, sawFifty = false;
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const GridBorderPoint& a = pairs[i];
        const GridBorderPoint& b = pairs[i + 1];
        const int d2 = (a.px - b.px) * (a.px - b.px) + (a.py - b.py) * (a.py - b.py);
        EXPECT_TRUE(d2 == 0 || d2 > 100) << a.value;
        if (a.value == 5.0) {
            sawFive = true;
            EXPECT_EQ(d2, 0); // (5, 0) and (0, 5) are 7 pixels apart
        }
        if (a.value == 50.0) {
            sawFifty = true;
            EXPECT_EQ(a.px + a.py, 50);
            EXPECT_EQ(b.px + b.py, 50);
            EXPECT_EQ(d2, 5000);
        }
    }
    EXPECT_TRUE(sawFive);
    EXPECT_TRUE(sawFifty);
}

TEST(GridLabelTest, LabelsArePlacedByTheBordersTheirLineMeets)
{
    const int w = 400, h = 300;
    struct Case {
        int x1, y1, x2, y2;
        int caseNumber, x, y;
        double angle;
        bool right;
    } cases[] = {
        {100, 300, 101, 0, 0, 101, 0, -90.0, true}, // near vertical, named bottom first
        {100, 0, 200, 300, 0, 100, 0, 71.565, false},
        {200, 0, 100, 300, 0, 200, 0, -71.565, true},
        {400, 150, 0, 100, 1, 0, 100, 7.125, false},
        {0, 100, 200, 300, 2, 0, 100, 45.0, false},
        {300, 0, 400, 100, 3, 400, 100, 45.0, true},
        {100, 300, 400, 50, 4, 100, 300, -39.806, false},
        {0, 100, 100, 0, 5, 100, 0, -45.0, true},
        {50, 50, 100, 300, -1, 0, 0, 0.0, false},
    };
    for (const Case& c : cases) {
        const GridLabelPlacement p = PlaceGridLabel(c.x1, c.y1, c.x2, c.y2, w, h);
        EXPECT_EQ(p.caseNumber, c.caseNumber) << c.x1 << "," << c.y1;
        if (c.caseNumber < 0)
            continue;
        EXPECT_EQ(p.x, c.x) << c.caseNumber;
        EXPECT_EQ(p.y, c.y) << c.caseNumber;
        EXPECT_NEAR(p.angle, c.angle, 1e-3) << c.caseNumber;
        EXPECT_EQ(p.alignRight, c.right) << c.caseNumber;
    }
}

TEST_F(ReferenceGridTest, SceneGridFindsTheGraduationsInViewAndReusesThemWhileTheViewStands)
{
    GridCrossings crossings;
    ComputeGridCrossings(0, 0, 470, 300, settings, crossings);
    EXPECT_EQ(values(crossings.axes[0]), (std::vector<double>{300, 400, 500, 600, 700}));
    EXPECT_TRUE(crossings.axes[1].empty());

    CProjectSettings& ps = theProjectSettings();
    ps.m_bProjectInitialised = 1;
    ps.m_bGridShown = 1;
    ps.m_bGridAxis = {1, 1, 0};
    ps.m_fGridSize = {100.0f, 100.0f, 100.0f};
    const int before = ReferenceGridCache().computations();
    view().UpdateReferenceGrid();
    const std::size_t lines = SceneItems(scene().findSegment("?Univers/grid")).size();
    EXPECT_GT(lines, 5u);
    view().UpdateView();
    view().UpdateReferenceGrid();
    EXPECT_EQ(ReferenceGridCache().computations(), before + 1);
    EXPECT_EQ(SceneItems(scene().findSegment("?Univers/grid")).size(), lines);
    const scene::DrawEntry* grid = entry("?Univers/grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(grid->attributes.visible(scene::GeometryClass::CuttingPlanes));
    EXPECT_EQ(grid->attributes.linePattern, scene::LinePattern::Dotted);

    // A new field is a new view.
    view().ZoomByFactor(2.0);
    EXPECT_EQ(ReferenceGridCache().computations(), before + 2);

    // Spacing 0 draws no line along that axis.
    ps.m_fGridSize = {0.0f, 0.0f, 100.0f};
    view().UpdateReferenceGrid();
    EXPECT_TRUE(SceneItems(scene().findSegment("?Univers/grid")).empty());

    // The grid switched off empties its segment.
    ps.m_fGridSize = {100.0f, 100.0f, 100.0f};
    view().UpdateReferenceGrid();
    EXPECT_FALSE(SceneItems(scene().findSegment("?Univers/grid")).empty());
    ps.m_bGridShown = 0;
    view().UpdateReferenceGrid();
    EXPECT_TRUE(SceneItems(scene().findSegment("?Univers/grid")).empty());
}

TEST_F(ReferenceGridTest, LabelsArePaintedAtTheBorder)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bGridAxis = {1, 0, 0};
    ps.m_fGridSize = {100.0f, 100.0f, 100.0f};
    QImage image(470, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        DrawGridLabels(painter, QRect(0, 0, 470, 300), -0.14, QColor(100, 100, 100));
    }
    // The labels of the vertical lines read upwards and end at the top
    // edge: the one of X=300 lies right of its line at x = 50, near the top;
    // nothing lies in the middle of the picture.
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += image.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    };
    EXPECT_GT(inked(51, 0, 70, 100), 10);
    EXPECT_EQ(inked(60, 120, 140, 290), 0);
}

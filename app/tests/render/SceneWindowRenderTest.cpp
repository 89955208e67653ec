// SPDX-License-Identifier: GPL-3.0-or-later
// The scene in the main window's centre, drawn by OpenGL: what shows is
// told by counting the pixels of each colour.
#include "../model/BlockFixture.h"
#include "../view/SceneItems.h"

#include "view/CFigureConeCreateDialog.h"
#include "view/SceneWindow.h"
#include "view/SliceBarActions.h"
#include "view/ViewPicture.h"

#include "model/ModelSources.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "sections/CSectionSet.h"
#include "project/CColorTable.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "project/ProjectLoadSteps.h"

#include <QClipboard>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMainWindow>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

// A model of 5 x 5 x 3 blocks of 10 m, bench b in bin b of table 0 (red,
// green, blue), shaded boxes, seen in plan through bench 2 (elevation 25)
// with a corridor of 5 m to each side.
class SceneWindowRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallModelSources();
        resetCollections();
        defineVariables(model, {{"Cu"}, {0.0}, {-1.0}, {}, {}});
        // The figures keep a cut-off of each loaded variable, as a
        // project's variable edits leave them.
        theFigureSet().UpdateLoadedAssays({"Cu"});
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 4, 4, 2));
        const int colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        CColorTable& table = theColorTable();
        for (int b = 0; b < 3; ++b) {
            ColorBin& bin = table.Bin(0, b);
            std::strcpy(bin.m_szVariable, "Cu");
            bin.m_dLow = b - 0.5;
            bin.m_dHigh = b + 0.5;
            bin.m_red = static_cast<std::uint8_t>(colours[b][0]);
            bin.m_green = static_cast<std::uint8_t>(colours[b][1]);
            bin.m_blue = static_cast<std::uint8_t>(colours[b][2]);
        }
        CProjectSettings& ps = theProjectSettings();
        ps.m_nColourTable = 0;
        ps.m_ptOrigin = {25.0, 25.0, 15.0};
        ps.m_bProjectInitialised = 1;
        for (std::int64_t n = 0; n < 75; ++n) {
            Block b = numberedBlock(model, static_cast<float>(n / 25));
            model.GetBlockCoordinates(static_cast<std::int32_t>(n % 5), static_cast<std::int32_t>(n / 5 % 5),
                                      static_cast<std::int32_t>(n / 25), b.x, b.y, b.z);
            ASSERT_TRUE(model.PutBlock(n, b));
        }
        ps.m_bBlocksLoaded = 1;
        CSection& section = theSectionSet().currentSection;
        section = CSection{};
        section.anchorX = section.viewCentreX = 25.0f;
        section.anchorY = section.viewCentreY = 25.0f;
        section.anchorZ = section.viewCentreZ = 25.0f;
        section.corridorMinus = section.corridorPlus = 5.0f;
        section.viewWidth = section.viewHeight = 60.0f;

        theScene().reset();
        InstallSceneWindow(frame);
        GetProjectLoadSteps().InitializeScene();
        theViewSettings().blockDisplayMode = 2;
        frame.resize(400, 300);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        window = dynamic_cast<SceneWindow*>(frame.centralWidget());
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        frame.hide();
        RemoveSceneWindow();
        theScene().reset();
        theSectionSet() = sections;
    }
    void redraw() { GetProjectLoadSteps().RedrawProject(); }
    QImage picture() { return window->grabFramebuffer(); }

    // Pixels of a region that pass a test.
    static int count(const QImage& image, const QRect& region, const std::function<bool(const QColor&)>& test)
    {
        int n = 0;
        const QRect r = region.intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(image.pixelColor(x, y)) ? 1 : 0;
        return n;
    }
    static bool reddish(const QColor& c) { return c.red() > 60 && c.red() > 2 * (c.green() + c.blue()); }
    static bool greenish(const QColor& c) { return c.green() > 60 && c.green() > 2 * (c.red() + c.blue()); }
    static bool bluish(const QColor& c) { return c.blue() > 60 && c.blue() > 2 * (c.red() + c.green()); }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    BlockModel& model = theBlockModel();
    CSectionSet sections = theSectionSet();
    QMainWindow frame;
    SceneWindow* window = nullptr;
};

} // namespace

TEST_F(SceneWindowRenderTest, PlanThroughABenchShowsOnlyThatBenchsColours)
{
    theViewSettings().axisIconVisible = 0; // its midnight blue is no block
    redraw();
    const QImage image = picture();
    const QRect all = image.rect();
    EXPECT_GT(count(image, all, bluish), 5000);
    EXPECT_EQ(count(image, all, reddish), 0);
    EXPECT_EQ(count(image, all, greenish), 0);

    // Without the slab every bench is drawn and the top one hides the rest.
    CSection& section = theSectionSet().currentSection;
    section.corridorMinus = section.corridorPlus = 0.0f;
    section.anchorZ = 100.0f;
    redraw();
    EXPECT_GT(count(picture(), all, bluish), 5000);
    // A plan through bench 0 shows red.
    section.anchorZ = 5.0f;
    section.corridorMinus = section.corridorPlus = 5.0f;
    redraw();
    const QImage bench0 = picture();
    EXPECT_GT(count(bench0, all, reddish), 5000);
    EXPECT_EQ(count(bench0, all, bluish), 0);
}

TEST_F(SceneWindowRenderTest, AxisIconAndGridAreDrawnOverTheSlab)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bGridShown = 1;
    ps.m_bGridAxis = {1, 1, 0};
    ps.m_fGridSize = {10.0f, 10.0f, 10.0f};
    redraw();
    const QImage image = picture();
    const int w = image.width(), h = image.height();
    // Grey grid dots over the blue blocks in the middle.
    auto grey = [](const QColor& c) {
        return std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() > 90 &&
               c.red() < 200;
    };
    EXPECT_GT(count(image, QRect(w / 2 - 60, h / 2 - 60, 120, 120), grey), 50);
    // The icon's midnight blue arms at the lower right, beside the blocks.
    auto midnight = [](const QColor& c) { return c.blue() > 70 && c.blue() > c.red() + 40 && c.red() < 80; };
    EXPECT_GT(count(image, QRect(static_cast<int>(0.9 * w) - 2, static_cast<int>(0.95 * h) - 40, 40, 44), midnight),
              10);
    // Switched off, the icon goes.
    theViewSettings().axisIconVisible = 0;
    theViewSettings().UpdateVisibility();
    const QImage without = picture();
    EXPECT_EQ(count(without, QRect(static_cast<int>(0.9 * w) + 4, static_cast<int>(0.95 * h) - 2, 20, 4), midnight), 0);
}

TEST_F(SceneWindowRenderTest, HalfTransparentEnvelopeBlendsWithWhatLiesBehind)
{
    redraw();
    // An envelope slab just above bench 2's boxes (its floor at 29.95, the
    // boxes' tops at 29.9), red and half seen through.
    Envelope e;
    e.red = 255;
    e.renderMode = 1;
    e.transparency = 0.5f;
    e.contours = {{{5, 5, 34.7}, {45, 5, 34.7}, {45, 45, 34.7}, {5, 45, 34.7}}};
    e.contourCount = 1;
    theEnvelopeSet().envelopes = {e};
    theViewSettings().UpdateEnvelopeSegments();
    const QImage image = picture();
    const QColor centre = image.pixelColor(image.width() / 2 + 3, image.height() / 2 + 3);
    EXPECT_GT(centre.red(), 60) << centre.name().toStdString();
    EXPECT_GT(centre.blue(), 30) << centre.name().toStdString();
}

TEST_F(SceneWindowRenderTest, SearchEllipsoidIsBlue)
{
    theProjectSettings().m_bBlocksLoaded = 0;
    CSection& section = theSectionSet().currentSection;
    section.corridorMinus = section.corridorPlus = 0.0f;
    redraw();
    theViewSettings().ShowEllipsoid(20, 15, 10, 30, 0, 0, 0, 0, 10);
    const QImage image = picture();
    EXPECT_TRUE(bluish(image.pixelColor(image.width() / 2, image.height() / 2)))
        << image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
    EXPECT_EQ(count(image, image.rect(), reddish), 0);
}

TEST_F(SceneWindowRenderTest, ClipboardAndPrintedPageHoldThePictureOfTheView)
{
    redraw();
    const QImage view = picture().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(CopyWindowToClipboard(window));
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), view);

    ViewPrinter job;
    job.Snapshot(window);
    EXPECT_EQ(job.snapshot().convertToFormat(QImage::Format_RGB32), view);
    // A portrait page twice the view's width: its top-left pixels are the
    // view's, each drawn 2 x 2; below the view the page is white.
    const int w = view.width();
    QImage page(2 * w, 3 * w, QImage::Format_RGB32);
    page.fill(Qt::black);
    ASSERT_TRUE(job.PrintPage(page));
    int same = 0, compared = 0;
    for (int y = 0; y < view.height(); y += 7)
        for (int x = 0; x < w; x += 7) {
            ++compared;
            same += page.pixel(2 * x, 2 * y) == view.pixel(x, y) ? 1 : 0;
        }
    EXPECT_EQ(same, compared);
    EXPECT_EQ(page.pixelColor(0, 2 * view.height() + 2), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(2 * w - 1, 3 * w - 1), QColor(Qt::white));
}

TEST_F(SceneWindowRenderTest, CopyTakesTheFrameShownWithoutDrawingItAgain)
{
    redraw();
    (void)picture();
    // Mark the frame on the screen: a copy that drew the scene again would
    // not see the mark.
    window->makeCurrent();
    QOpenGLFunctions* f = QOpenGLContext::currentContext()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, window->defaultFramebufferObject());
    f->glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    window->doneCurrent();
    ASSERT_TRUE(CopyWindowToClipboard(window));
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), window->size() * window->devicePixelRatio());
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(255, 0, 255));
    EXPECT_EQ(copied.pixelColor(copied.width() / 2, copied.height() / 2), QColor(255, 0, 255));
}

TEST_F(SceneWindowRenderTest, ChoosingAnotherColourTableRecoloursADrawnFigure)
{
    // A plan figure through bench 2 of Cu 0: red in table 0; table 1 gives
    // Cu 0 green. No blocks, so that only the figure shows.
    const FigureSet saved = theFigureSet();
    ColorBin& green = theColorTable().Bin(1, 0);
    std::strcpy(green.m_szVariable, "Cu");
    green.m_dLow = -0.5;
    green.m_dHigh = 0.5;
    green.m_red = 0;
    green.m_green = 255;
    green.m_blue = 0;
    theProjectSettings().m_bBlocksLoaded = 0;
    theViewSettings().axisIconVisible = 0;
    redraw();
    Figure f(1);
    f.name = "Pit";
    f.renderMode = 1; // filled faces, unlit: the colour as it is
    f.thickness = 10.0;
    f.outline = {{10, 10, 25}, {40, 10, 25}, {40, 40, 25}, {10, 40, 25}};
    f.pointCount = 4;
    f.minX = f.minY = 10, f.maxX = f.maxY = 40, f.minZ = f.maxZ = 25;
    f.grades = {0.0};
    FigureSet& set = theFigureSet();
    set.figures.clear();
    set.AddFigure(f);
    ASSERT_EQ(set.DrawFigure("Pit"), 1);
    ApplyColourTable();
    const QImage before = picture();
    const QRect all = before.rect();
    EXPECT_GT(count(before, all, reddish), 3000);
    EXPECT_EQ(count(before, all, greenish), 0);

    theProjectSettings().m_nColourTable = 1;
    ApplyColourTable();
    const QImage after = picture();
    EXPECT_GT(count(after, all, greenish), 3000);
    EXPECT_EQ(count(after, all, reddish), 0);
    // The figure covers the same pixels in either colour.
    EXPECT_NEAR(count(after, all, greenish), count(before, all, reddish), 50);
    theFigureSet() = saved;
}

TEST_F(SceneWindowRenderTest, AConePreviewThenTheStoredConeShow)
{
    // No blocks: only the cone shows. Its base is a plan square on bench 2,
    // built down to bench 1, seen through bench 2.
    theProjectSettings().m_bBlocksLoaded = 0;
    theViewSettings().axisIconVisible = 0;
    const ConeSet saved = theConeSet();
    theConeSet() = ConeSet();
    redraw();
    // The cone commands wait for a plan figure and for a cone.
    const FigureSet figures = theFigureSet();
    theFigureSet().figures.clear();
    theFigureSet().figureCount = 0;
    EXPECT_FALSE(CommandRules::IsEnabled(CommandIds::ID_GENERATE_CONE, CommandState::current()));
    Figure base(1);
    base.name = "Base";
    base.outline = {{10, 10, 25}, {40, 10, 25}, {40, 40, 25}, {10, 40, 25}};
    theFigureSet().AddFigure(base);
    EXPECT_TRUE(CommandRules::IsEnabled(CommandIds::ID_GENERATE_CONE, CommandState::current()));
    EXPECT_FALSE(CommandRules::IsEnabled(CommandIds::ID_MODIFY_CONE, CommandState::current()));
    theFigureSet() = figures;
    const QImage empty = picture();
    const QRect all = empty.rect();
    const auto differs = [&empty](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) != empty.pixel(x, y) ? 1 : 0;
        return n;
    };
    auto* d = new CFigureConeCreateDialog;
    d->askProperties = [](FigureCone& cone, const std::vector<std::string>&) {
        cone.name = "Pit";
        cone.colour = 0x00FF00; // green
        cone.renderMode = 1;
        return true;
    };
    // Scene coordinates: the world less the origin (25, 25, 15).
    d->Setup(-1, 0, {{-15, -15, 10}, {15, -15, 10}, {15, 15, 10}, {-15, 15, 10}}, 2);
    d->m_startAzimuth->setText("0");
    d->m_endAzimuth->setText("360");
    d->m_coneAngle->setText("45");
    d->OnAdd();
    d->m_finishBench->setText("2");
    ASSERT_TRUE(d->OnGenerate());
    window->update();
    const QImage preview = picture();
    EXPECT_GT(differs(preview), 100);
    EXPECT_EQ(count(preview, all, greenish), 0);

    d->OnOK();
    ASSERT_EQ(theConeSet().cones.size(), 1u);
    EXPECT_TRUE(CommandRules::IsEnabled(CommandIds::ID_MODIFY_CONE, CommandState::current()));
    theConeSet().cones[0].renderMode = 1;
    theViewSettings().UpdateConeSegments();
    window->update();
    const QImage stored = picture();
    EXPECT_GT(count(stored, all, greenish), 3000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theConeSet() = saved;
}

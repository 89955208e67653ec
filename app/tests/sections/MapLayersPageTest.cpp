// SPDX-License-Identifier: GPL-3.0-or-later
#include "MapLayerFixture.h"

#include "objects/FigureCone.h"
#include "sections/PlotFilePainter.h"

#include <QImage>
#include <QPainter>

#include <cstdlib>

// Every layer of the fixture's plan map drawn into a page image, as a
// printer would get it. QUARRIX_MAP_IMAGE=<file.png> keeps the picture for
// a look by eye.
TEST_F(MapLayerTest, everyLayerPaintsIntoThePage)
{
    MapProfileDef& p = CurrentMapProfile();
    p.frame.plotFrame = 1;
    p.style.plotBlocks = p.style.plotComposites = p.style.plotFigures = p.style.plotEnvelopes = 1;
    p.style.plotTopography = p.style.plotCones = 1;
    p.style.blockFill = 1;
    p.style.figureFill = 1;
    p.style.figureHatchPattern = 15; // "Diagonals"
    p.style.patternFile = QUARRIX_PATTERN_FILE;
    variable(p.blockVariables, "Cu")->plot = 1;
    variable(p.figureVariables, "Figure Name")->plot = 1;
    Composite c(1, 0);
    c.name = "DH7";
    c.x = 33;
    c.y = 27;
    c.z = 25;
    c.values[0] = 250;
    theCompositeModel().composites = {c};
    Figure f(1);
    f.name = "Stope";
    f.orientation = 0;
    f.outline = {{12, 4, 25}, {28, 6, 25}, {24, 20, 25}, {10, 16, 25}};
    f.grades = {50};
    theFigureSet().figures = {f};
    Envelope e;
    e.name = "Ore";
    e.green = 128;
    e.contours = {{{3, 3, 25}, {37, 3, 25}, {37, 27, 25}, {3, 27, 25}}};
    e.contourCount = 1;
    theEnvelopeSet().envelopes = {e};
    SurfaceStd s;
    s.red = 200;
    s.blue = 200;
    s.points = {{20, 15, 45}, {-5, -5, 5}, {45, -5, 5}, {45, 35, 5}, {-5, 35, 5}};
    theSurfaceSet().surfaces = {s};

    const std::string path = m_folder.file("page.plt");
    ASSERT_TRUE(quarrix::PlotSectionMap("ORG", section(0, -90, 20, 15, 25, 5, 5, 0), path, 0, 0));
    const double W = 40 * k, H = 30 * k, pageW = W + 0.5, pageH = H + 0.5;
    constexpr double dpi = 40;
    QImage image(static_cast<int>(pageW * dpi) + 1, static_cast<int>(pageH * dpi) + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        ASSERT_TRUE(PaintPlotFile(tabulix_test::readAll(path), painter, dpi, pageH));
    }
    if (const char* keep = std::getenv("QUARRIX_MAP_IMAGE"))
        image.save(keep);
    // Each layer's colour shows: green blocks, the envelope's dark green,
    // the surface's purple, the red figure and the black frame.
    const auto count = [&](QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(qRgb(0, 255, 0)), 500);
    EXPECT_GT(count(qRgb(0, 128, 0)), 100);
    EXPECT_GT(count(qRgb(200, 0, 200)), 50);
    EXPECT_GT(count(qRgb(255, 0, 0)), 100);
    EXPECT_GT(count(qRgb(0, 0, 0)), 500);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The draw manager: gradients and patterns, the DIB they render into,
// frames, image effects with masks and alpha, and soft shadows.
#include "HtmlTestSupport.h"

#include "scripthost/controls/CDib.h"
#include "scripthost/controls/CDrawManager.h"

#include <QIcon>
#include <QPixmap>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using htmltest::Canvas;
using htmltest::count;
using htmltest::rgb;
using scriptel::CDib;
using scriptel::CDrawManager;

TEST(CDrawManager, PixelFunctions)
{
    EXPECT_EQ(CDrawManager::ToGrey(0x00FF0000), 0x004C4C4Cu); // 0.299 * 255 = 76
    EXPECT_EQ(CDrawManager::Negate(0x00102030), 0x00EFDFCFu);
    EXPECT_EQ(CDrawManager::Dim(0x00646464, 0.75), 0x004B4B4Bu);
    EXPECT_EQ(CDrawManager::Dim(0x00646464, 1.0), 0x00646464u);
    EXPECT_EQ(CDrawManager::Brighten(0x00C8C864, 0.25), 0x00FAFA7Du);
    EXPECT_EQ(CDrawManager::Brighten(0x00F0F0F0, 0.25), 0x00FFFFFFu);
    EXPECT_EQ(CDrawManager::Brighten(0x00646464, 0.0), 0x00646464u);
    EXPECT_EQ(CDrawManager::Mix(0x00FF0000, 0.5, 0x000000FF, 0.5), 0x007F007Fu);
}

TEST(CDrawManager, DibRowsAndPalette)
{
    CDib dib;
    ASSERT_NE(dib.Allocate(5, 3, 8), nullptr);
    EXPECT_EQ(dib.RowBytes(), 8);
    EXPECT_EQ(dib.PaletteCount(), 256);
    EXPECT_EQ(dib.Buffer().size(), 40u + 1024u + 24u);
    // The header: size 40, width, height, one plane, 8 bits, image size.
    const auto& b = dib.Buffer();
    EXPECT_EQ(b[0], 40);
    EXPECT_EQ(b[4], 5);
    EXPECT_EQ(b[8], 3);
    EXPECT_EQ(b[12], 1);
    EXPECT_EQ(b[14], 8);
    EXPECT_EQ(b[20], 24);
    // y counts from the top: row height - y - 1 of the buffer.
    dib.PutIndex(1, 0, 7);
    EXPECT_EQ(dib.PixelData()[2 * 8 + 1], 7);
    dib.PutIndex(-1, 0, 9);
    dib.PutIndex(5, 0, 9);
    dib.PutIndex(0, 3, 9);
    EXPECT_EQ(std::count(dib.PixelData(), dib.PixelData() + 24, 9), 0);
    CDib one;
    ASSERT_NE(one.Allocate(33, 2, 1), nullptr);
    EXPECT_EQ(one.RowBytes(), 8);
    EXPECT_EQ(one.PaletteCount(), 2);
    EXPECT_EQ(CDib().Allocate(0, 5, 8), nullptr);

    // Tinting by more than 100 percent tints by 100.
    dib.PutPaletteEntry(0, 10, 20, 30);
    dib.PutPaletteEntry(255, 200, 100, 0);
    dib.TintPalette(rgb(1, 2, 3), 150);
    for (int entry : {0, 100, 255}) {
        const std::size_t at = 40 + 4 * static_cast<std::size_t>(entry);
        EXPECT_EQ(b[at + 2], 1);
        EXPECT_EQ(b[at + 1], 2);
        EXPECT_EQ(b[at], 3);
    }
    // Row 0 of the buffer is the bottom row on screen.
    CDib shown;
    shown.Allocate(2, 2, 8);
    shown.PutPaletteEntry(1, 255, 0, 0);
    shown.PutIndex(0, 1, 1);
    EXPECT_EQ(shown.PixelData()[0], 1);
    Canvas canvas(2, 2);
    shown.BlitTo(*canvas.painter, 0, 0);
    const QImage& image = canvas.Done();
    EXPECT_TRUE(htmltest::reddish(htmltest::at(image, 0, 1)));
    EXPECT_FALSE(htmltest::reddish(htmltest::at(image, 0, 0)));
}

TEST(CDrawManager, GradientBands)
{
    // 64 bands across 64 pixels: one colour a column, channel by channel.
    Canvas wide(64, 4);
    CDrawManager::PaintGradientBand(*wide.painter, QRect(0, 0, 64, 4), rgb(0, 0, 0), rgb(255, 128, 64), true);
    const QImage& w = wide.Done();
    for (int k = 0; k < 64; ++k) {
        EXPECT_EQ(htmltest::at(w, k, 2).red(), 255 * k / 64) << k;
        EXPECT_EQ(htmltest::at(w, k, 2).green(), 128 * k / 64) << k;
    }
    // 10 pixels: most bands are empty; pixel x shows the last band that
    // starts at or before it.
    Canvas narrow(10, 2);
    CDrawManager::PaintGradientBand(*narrow.painter, QRect(0, 0, 10, 2), rgb(0, 0, 0), rgb(64, 64, 64), true);
    const QImage& n = narrow.Done();
    for (int x = 0; x < 10; ++x) {
        int band = 0;
        for (int k = 0; k < 64; ++k)
            if ((k * 10) / 64 <= x && ((k + 1) * 10) / 64 > x)
                band = k;
        EXPECT_EQ(htmltest::at(n, x, 0).red(), band) << x;
    }
    // "hcgradient" over an odd width meets at left + width / 2.
    Canvas centre(11, 2);
    CDrawManager manager;
    manager.PaintBackground(*centre.painter, 3, QRect(0, 0, 11, 2), rgb(0, 0, 0), 0, rgb(255, 255, 255), 0, 0);
    const QImage& c = centre.Done();
    // Left half (5 pixels) rises, right half (6 pixels) falls from x = 5.
    const auto level = [&](int x) { return htmltest::at(c, x, 0).red(); };
    for (int x = 1; x < 5; ++x)
        EXPECT_GT(level(x), level(x - 1)) << x;
    for (int x = 6; x < 11; ++x)
        EXPECT_LT(level(x), level(x - 1)) << x;
    EXPECT_LT(level(5), level(4));
    // Unknown codes paint solid with the begin colour.
    Canvas solid(4, 4);
    manager.PaintBackground(*solid.painter, 99, QRect(0, 0, 4, 4), rgb(0, 255, 0), 0, 0, 0, 0);
    EXPECT_EQ(count(solid.Done(), QRect(0, 0, 4, 4), htmltest::greenish), 16);
}

TEST(CDrawManager, PatternsStayInRangeAndRepeatWithASeed)
{
    for (int effect = 7; effect <= 15; ++effect) {
        CDrawManager first;
        CDrawManager second;
        first.SeedPatterns(42);
        second.SeedPatterns(42);
        first.RenderEffectPattern(60, 40, effect, 5, 0, rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255));
        second.RenderEffectPattern(60, 40, effect, 5, 0, rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255));
        EXPECT_EQ(first.Dib().Buffer(), second.Dib().Buffer()) << effect;
        EXPECT_EQ(first.Dib().Width(), 60);
        // Indices stay inside the palette's ramp: no wrap to the far end.
        std::set<int> seen;
        const uint8_t* bits = first.Dib().PixelData();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                seen.insert(bits[y * first.Dib().RowBytes() + x]);
        EXPECT_GE(*seen.begin(), 0) << effect;
        EXPECT_LE(*seen.rbegin(), 255) << effect;
        EXPECT_GT(seen.size(), 2u) << effect;
    }
    // Noise around 128 within the strength.
    CDrawManager noise;
    noise.SeedPatterns(1);
    noise.RenderEffectPattern(50, 50, 7, 20, 0, 0, 0, 0);
    const uint8_t* bits = noise.Dib().PixelData();
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(bits[i], 108);
        EXPECT_LE(bits[i], 148);
    }
    // A vertical shade rises from the bottom row (row 0) to the top.
    CDrawManager shade;
    shade.SeedPatterns(3);
    shade.RenderEffectPattern(8, 100, 9, 0, 0, 0, 0, 0);
    EXPECT_LT(shade.Dib().PixelData()[0], shade.Dib().PixelData()[99 * shade.Dib().RowBytes()]);
    // Another seed gives another noise.
    CDrawManager other;
    other.SeedPatterns(2);
    other.RenderEffectPattern(50, 50, 7, 20, 0, 0, 0, 0);
    EXPECT_NE(other.Dib().Buffer(), noise.Dib().Buffer());
}

// A pattern over a rectangle far larger than the canvas is rendered for
// the part the canvas shows, not the whole.
TEST(CDrawManager, PatternsAreRenderedWhereTheDeviceShowsThem)
{
    Canvas canvas(40, 30);
    CDrawManager manager;
    manager.PaintBackground(*canvas.painter, 7, QRect(-100, -200, 3000, 2000), rgb(255, 0, 0), rgb(255, 0, 0),
                            rgb(255, 0, 0), 5, 0);
    EXPECT_EQ(manager.Dib().Width(), 40);
    EXPECT_EQ(manager.Dib().Height(), 30);
    const QImage& painted = canvas.Done();
    EXPECT_EQ(count(painted, painted.rect(), htmltest::reddish), 40 * 30);
    // One within the canvas keeps its own size.
    Canvas inside(40, 30);
    manager.PaintBackground(*inside.painter, 7, QRect(5, 5, 20, 10), rgb(255, 0, 0), rgb(255, 0, 0),
                            rgb(255, 0, 0), 5, 0);
    EXPECT_EQ(manager.Dib().Width(), 20);
    EXPECT_EQ(count(inside.Done(), QRect(0, 0, 40, 30), htmltest::reddish), 20 * 10);
}

TEST(CDrawManager, FramesAndLines)
{
    // Width 3: lines centred one pixel inside the rectangle.
    Canvas thick(20, 20);
    CDrawManager::PaintFrame(*thick.painter, QRect(0, 0, 19, 19), rgb(255, 0, 0), rgb(0, 0, 255), 1, 3);
    const QImage& t = thick.Done();
    for (int x : {0, 1, 2})
        EXPECT_TRUE(htmltest::reddish(htmltest::at(t, x, 10))) << x;
    EXPECT_TRUE(htmltest::white(htmltest::at(t, 3, 10)));
    EXPECT_TRUE(htmltest::reddish(htmltest::at(t, 10, 0)));
    EXPECT_TRUE(htmltest::bluish(htmltest::at(t, 19, 10)));
    EXPECT_TRUE(htmltest::bluish(htmltest::at(t, 17, 10)));
    EXPECT_TRUE(htmltest::white(htmltest::at(t, 16, 10)));
    EXPECT_TRUE(htmltest::bluish(htmltest::at(t, 10, 19)));

    // Style 6 with width 1: a second frame two pixels further in.
    Canvas twice(20, 20);
    CDrawManager::PaintFrame(*twice.painter, QRect(0, 0, 19, 19), rgb(255, 0, 0), rgb(255, 0, 0), 6, 1);
    const QImage& d = twice.Done();
    EXPECT_TRUE(htmltest::reddish(htmltest::at(d, 0, 10)));
    EXPECT_TRUE(htmltest::white(htmltest::at(d, 1, 10)));
    EXPECT_TRUE(htmltest::reddish(htmltest::at(d, 2, 10)));
    EXPECT_TRUE(htmltest::white(htmltest::at(d, 3, 10)));

    // Style 0 or width 0 paints nothing; a dashed line leaves gaps.
    Canvas none(20, 20);
    CDrawManager::PaintFrame(*none.painter, QRect(0, 0, 19, 19), 0, 0, 0, 3);
    CDrawManager::PaintFrame(*none.painter, QRect(0, 0, 19, 19), 0, 0, 1, 0);
    CDrawManager::PaintStraightLine(*none.painter, QPoint(0, 5), QPoint(19, 5), 0, 0, 1);
    EXPECT_EQ(count(none.Done(), QRect(0, 0, 20, 20), htmltest::inked), 0);
    Canvas dashed(60, 10);
    CDrawManager::PaintStraightLine(*dashed.painter, QPoint(0, 2), QPoint(59, 2), 0, 2, 1);
    CDrawManager::PaintStraightLine(*dashed.painter, QPoint(0, 5), QPoint(59, 5), 0, 6, 1);
    const QImage& l = dashed.Done();
    const int dashInk = count(l, QRect(0, 2, 60, 1), htmltest::inked);
    EXPECT_GT(dashInk, 10);
    EXPECT_LT(dashInk, 60);
    EXPECT_EQ(count(l, QRect(0, 5, 60, 1), htmltest::inked), 60);
    EXPECT_EQ(count(l, QRect(0, 7, 60, 1), htmltest::inked), 60);
}

TEST(CDrawManager, MaskAndAlpha)
{
    CDrawManager manager;
    // No alpha anywhere: drawn through its mask, every pixel opaque.
    QImage clear(4, 4, QImage::Format_ARGB32);
    clear.fill(qRgba(255, 0, 0, 0));
    Canvas first(4, 4);
    manager.PaintBitmapImage(*first.painter, QPoint(0, 0), 4, 4, clear, false, 0, 0, false, QPoint(), 7, 7, 0);
    EXPECT_FALSE(manager.AlphaSeen());
    EXPECT_EQ(count(first.Done(), QRect(0, 0, 4, 4), htmltest::reddish), 16);

    // One pixel with alpha: the whole image blends by alpha, so the rest
    // (alpha 0) leaves the background.
    QImage one = clear;
    one.setPixel(1, 1, qRgba(255, 0, 0, 255));
    Canvas second(4, 4);
    manager.PaintBitmapImage(*second.painter, QPoint(0, 0), 4, 4, one, false, 0, 0, false, QPoint(), 7, 7, 0);
    EXPECT_TRUE(manager.AlphaSeen());
    const QImage& s = second.Done();
    EXPECT_EQ(count(s, QRect(0, 0, 4, 4), htmltest::reddish), 1);
    EXPECT_TRUE(htmltest::reddish(htmltest::at(s, 1, 1)));

    // The mask of an image: black where it is, white where masked.
    QImage masked(2, 1, QImage::Format_RGB32);
    masked.setPixel(0, 0, qRgb(255, 0, 255));
    masked.setPixel(1, 0, qRgb(10, 20, 30));
    const QImage mask = manager.TransformImage(masked, 2, 1, CDrawManager::EffectInverted | CDrawManager::EffectSilhouette,
                                               true, rgb(255, 0, 255), rgb(255, 255, 255));
    EXPECT_EQ(mask.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(mask.pixel(1, 0) & 0xFFFFFF, 0x000000u);
    // Effects: grey, darker, lighter, silhouette in the fill colour.
    const QImage grey = manager.TransformImage(masked, 2, 1, CDrawManager::EffectGrey, false, 0, 0);
    EXPECT_EQ(qRed(grey.pixel(1, 0)), qGreen(grey.pixel(1, 0)));
    const QImage silhouette = manager.TransformImage(masked, 2, 1, CDrawManager::EffectSilhouette, true,
                                                     rgb(255, 0, 255), rgb(0, 0, 255));
    EXPECT_EQ(silhouette.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(silhouette.pixel(0, 0) & 0xFFFFFF, 0u);

    // A strip cell outside the cells draws nothing.
    Canvas strip(8, 8);
    QImage cells(8, 4, QImage::Format_RGB32);
    cells.fill(Qt::red);
    manager.PaintListCell(*strip.painter, QPoint(0, 0), 4, 4, cells, 2, 4, 4, false, 0, 0, false, QPoint(), 7, 7, 0);
    EXPECT_EQ(count(strip.Done(), QRect(0, 0, 8, 8), htmltest::inked), 0);
}

TEST(CDrawManager, BlendingAndTiling)
{
    QImage source(4, 4, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 0));
    Canvas half(4, 4);
    CDrawManager::BlendOver(*half.painter, QRect(0, 0, 4, 4), source, QPoint(0, 0), 50);
    EXPECT_NEAR(htmltest::at(half.Done(), 1, 1).red(), 127, 2);
    Canvas full(4, 4);
    CDrawManager::BlendOver(*full.painter, QRect(0, 0, 4, 4), source, QPoint(0, 0), 150);
    EXPECT_EQ(htmltest::at(full.Done(), 1, 1).red(), 0);

    // Tiles from the top-left corner, the last ones cut to the rectangle.
    QImage tile(3, 3, QImage::Format_RGB32);
    tile.fill(Qt::white);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    Canvas tiled(10, 10);
    CDrawManager::RepeatCopy(*tiled.painter, QRect(1, 1, 7, 7), tile, QPoint(0, 0), 3, 3);
    const QImage& t = tiled.Done();
    EXPECT_EQ(count(t, t.rect(), htmltest::reddish), 9);
    EXPECT_TRUE(htmltest::reddish(htmltest::at(t, 7, 7)));
    EXPECT_FALSE(htmltest::reddish(htmltest::at(t, 10 - 1, 10 - 1)));

    // Tiles over a rectangle far larger than the canvas: only those the
    // canvas shows, in the tiling from the rectangle's corner.
    Canvas shown(10, 10);
    CDrawManager::RepeatCopy(*shown.painter, QRect(-5, -4, 2000, 2000), tile, QPoint(0, 0), 3, 3);
    const QImage& s = shown.Done();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(htmltest::reddish(htmltest::at(s, x, y)), (x + 5) % 3 == 0 && (y + 4) % 3 == 0)
                << x << "," << y;

    // A scaled icon has the new size.
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    const QIcon scaled = CDrawManager::ScaleIcon(QIcon(pixmap), 20, 12);
    EXPECT_EQ(CDrawManager::IconExtent(scaled), QSize(20, 12));
    EXPECT_TRUE(CDrawManager::ScaleIcon(QIcon(), 20, 12).isNull());
}

TEST(CDrawManager, SoftShadows)
{
    // Window sums by running sums against plain sums.
    const std::vector<uint32_t> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint32_t> scratch(12);
    std::vector<uint32_t> out(4);
    CDrawManager::SumWindows(values.data(), 3, 4, 2, 3, scratch.data(), out.data());
    EXPECT_EQ(out, std::vector<uint32_t>({1 + 2 + 3 + 5 + 6 + 7, 2 + 3 + 4 + 6 + 7 + 8, 5 + 6 + 7 + 9 + 10 + 11,
                                          6 + 7 + 8 + 10 + 11 + 12}));

    // A black mask: the fraction at a pixel is the white share of its
    // window (borders count as white).
    QImage black(5, 5, QImage::Format_RGB32);
    black.fill(Qt::black);
    const std::vector<float> fractions = CDrawManager::SoftenMask(5, 5, black, 3, 3);
    ASSERT_EQ(fractions.size(), 25u);
    EXPECT_FLOAT_EQ(fractions[12], 0.0f);
    EXPECT_FLOAT_EQ(fractions[0], 5.0f / 9.0f);
    EXPECT_FLOAT_EQ(fractions[2], 3.0f / 9.0f);

    // A window of 6 x 6 is one of 7 x 7.
    QImage mask(40, 40, QImage::Format_RGB32);
    mask.fill(QColor(128, 128, 128));
    CDrawManager manager;
    Canvas six(60, 60);
    Canvas seven(60, 60);
    manager.PaintSoftShadow(*six.painter, QPoint(5, 5), 40, 40, mask, true, 6, 6);
    manager.PaintSoftShadow(*seven.painter, QPoint(5, 5), 40, 40, mask, true, 7, 7);
    EXPECT_EQ(six.Done(), seven.Done());
    // The middle is darkened by the mask's share, the corners less, and
    // nothing outside the shadow's rectangle.
    const QImage& shadow = seven.image;
    EXPECT_NEAR(htmltest::at(shadow, 25, 25).red(), 128, 2);
    EXPECT_GT(htmltest::at(shadow, 6, 6).red(), 200);
    EXPECT_TRUE(htmltest::white(htmltest::at(shadow, 2, 2)));
    EXPECT_TRUE(htmltest::white(htmltest::at(shadow, 50, 50)));
    // A hard shadow takes the mask as it is.
    Canvas hard(10, 10);
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(QColor(64, 64, 64));
    manager.PaintSoftShadow(*hard.painter, QPoint(0, 0), 10, 10, small, false, 7, 7);
    EXPECT_NEAR(htmltest::at(hard.Done(), 0, 0).red(), 64, 1);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CSplashScreenEx.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace {

const QRgb kMagenta = qRgb(255, 0, 255);

QImage picture(int w, int h, QRgb fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The QPointer turns null when the splash is deleted. Deferred deletes are sent explicitly,
// because processEvents alone does not carry them out when no event loop is running. The result is
// false if the splash still exists after the given time.
bool waitUntilGone(const QPointer<CSplashScreenEx>& splash, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (splash && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return splash.isNull();
}

} // namespace

TEST(CSplashScreenExTest, regionCoversExactlyTheNonTransparentPixels)
{
    EXPECT_TRUE(CSplashScreenEx::CreateRgnFromBitmap(picture(8, 4, kMagenta), kMagenta).isEmpty());
    EXPECT_TRUE(CSplashScreenEx::CreateRgnFromBitmap(QImage(), kMagenta).isEmpty());

    QImage image = picture(8, 4, kMagenta);
    // A run of visible pixels that reaches the right edge has no transparent pixel after it to end
    // it.
    image.setPixel(7, 1, qRgb(10, 20, 30)); // last column
    image.setPixel(2, 3, qRgb(0, 0, 0));
    image.setPixel(3, 3, qRgb(0, 0, 0));
    const QRegion region = CSplashScreenEx::CreateRgnFromBitmap(image, kMagenta);
    EXPECT_TRUE(region.contains(QPoint(7, 1)));
    EXPECT_TRUE(region.contains(QPoint(2, 3)));
    EXPECT_TRUE(region.contains(QPoint(3, 3)));
    EXPECT_FALSE(region.contains(QPoint(6, 1)));
    EXPECT_FALSE(region.contains(QPoint(4, 3)));
    int area = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels
    // covered: 1 in row 1 and 2 in row 3.
    for (const QRect& r : region)
        area += r.width() * r.height();
    EXPECT_EQ(area, 3);

    const QRegion full = CSplashScreenEx::CreateRgnFromBitmap(picture(5, 3, qRgb(1, 2, 3)), kMagenta);
    EXPECT_EQ(full, QRegion(0, 0, 5, 3));
}

TEST(CSplashScreenExTest, colourMinusOneKeepsTheWindowRectangular)
{
    auto* splash = new CSplashScreenEx;
    ASSERT_TRUE(splash->Create(nullptr, nullptr, 0, 0));
    QImage image = picture(40, 30, kMagenta);
    // A red part of -1 switches transparency off, so even an all-magenta picture gets no mask.
    ASSERT_TRUE(splash->SetBitmap(image, -1, 0, 255));
    EXPECT_TRUE(splash->mask().isEmpty());
    ASSERT_TRUE(splash->SetBitmap(image.copy(), 255, 0, 255));
    // Every pixel transparent: a mask, and nothing of the window inside it.
    EXPECT_FALSE(splash->mask().isEmpty());
    // In Qt an empty mask means no mask at all, which would show the full rectangle. The mask
    // therefore has to be non-empty but lie outside the picture.
    EXPECT_TRUE(splash->mask().intersected(QRect(QPoint(0, 0), splash->bitmapSize())).isEmpty());
    image.setPixel(0, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(splash->SetBitmap(image, 255, 0, 255));
    EXPECT_EQ(splash->mask(), QRegion(0, 0, 1, 1));
    EXPECT_FALSE(splash->SetBitmap(QImage(), 255, 0, 255));
    EXPECT_TRUE(splash->bitmapSize().isEmpty()); // no picture left
    EXPECT_FALSE(splash->SetBitmap("/no/such/picture.bmp", 255, 0, 255));
    // Hiding also disposes of the splash, so the test doesn't delete it.
    splash->Hide();
}

TEST(CSplashScreenExTest, closesItselfAfterItsTimeOutUnlessTheTimeOutIsZero)
{
    QPointer<CSplashScreenEx> timed = new CSplashScreenEx;
    timed->Create(nullptr, "Quarrix", 50, CSplashScreenEx::CSS_CENTERSCREEN);
    timed->SetBitmap(picture(375, 270, qRgb(40, 60, 80)), 255, 0, 255);
    timed->SetText("Version 1.0");
    EXPECT_EQ(timed->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(timed->bitmapSize(), QSize(375, 270));
    timed->Show();
    EXPECT_TRUE(timed->isVisible());
    // The time-out is 50 ms; 5000 ms is only the limit for a slow machine.
    EXPECT_TRUE(waitUntilGone(timed, 5000));

    QPointer<CSplashScreenEx> untimed = new CSplashScreenEx;
    untimed->Create(nullptr, nullptr, 0, CSplashScreenEx::CSS_FADEOUT);
    untimed->SetBitmap(picture(20, 20, qRgb(40, 60, 80)), 255, 0, 255);
    untimed->Show();
    // With a time-out of 0 the splash must still be there after 200 ms. It goes only once Hide is
    // called, here with the fade-out style.
    EXPECT_FALSE(waitUntilGone(untimed, 200));
    untimed->Hide();
    EXPECT_TRUE(waitUntilGone(untimed, 5000));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML drawer's layout, drawing, links and images, drawn offscreen
// into images at 96 dots per inch.
#include "HtmlTestSupport.h"

#include "FakeDesktopOpener.h"

#include "scripthost/controls/CHtmlDrawer.h"
#include "scripthost/controls/HtmlImageHandles.h"
#include "scripthost/controls/HtmlValues.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using htmltest::Canvas;
using htmltest::count;
using htmltest::rgb;
using scriptel::CHtmlDrawer;
using scriptel::HtmlImageHandles;

QSize measure(const std::string& text, int maxWidth = 0)
{
    CHtmlDrawer drawer;
    drawer.maxWidth = maxWidth;
    Canvas canvas;
    return drawer.Measure(*canvas.painter, text);
}

QImage render(CHtmlDrawer& drawer, const std::string& text, int width = 400, int height = 200)
{
    Canvas canvas(width, height);
    const QSize size = drawer.Measure(*canvas.painter, text);
    drawer.Draw(*canvas.painter, QRect(QPoint(0, 0), size));
    return canvas.Done();
}

QImage render(const std::string& text, int width = 400, int height = 200)
{
    CHtmlDrawer drawer;
    return render(drawer, text, width, height);
}

int inkedColumns(const QImage& image)
{
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        if (count(image, QRect(x, 0, 1, image.height()), htmltest::inked) > 0)
            ++columns;
    return columns;
}

TEST(HtmlDrawer, EmptyTextAndUnknownTags)
{
    EXPECT_EQ(measure(""), QSize(0, 0));
    // Only tags outside the table: nothing placed, and the text is dropped.
    CHtmlDrawer drawer;
    Canvas canvas;
    EXPECT_EQ(drawer.Measure(*canvas.painter, "<p><table-not><foo bar=1></p>"), QSize(1, 1));
    EXPECT_TRUE(drawer.Text().empty());
    drawer.Draw(*canvas.painter, QRect(0, 0, 100, 100));
    EXPECT_EQ(count(canvas.Done(), canvas.image.rect(), htmltest::inked), 0);
    // Text around unknown tags stays.
    EXPECT_EQ(measure("a<p>b").width(), measure("ab").width());
}

TEST(HtmlDrawer, LiteralLessThan)
{
    // "<<" and an escaped ampersand before "lt;" both draw one "<".
    const QImage doubled = render("x<<y");
    EXPECT_EQ(render("x&amp;lt;y"), doubled);
    EXPECT_EQ(render("x&lt;y"), doubled);
    EXPECT_NE(render("x<<<<y"), doubled);
    EXPECT_GT(measure("x<<<<y").width(), measure("x<<y").width());
    // A "<" that opens no tag is dropped; the rest is drawn.
    EXPECT_EQ(render("x< y"), render("x<p> y"));
    EXPECT_EQ(measure("x<"), measure("x<<"));
}

TEST(HtmlDrawer, LineBreaksAndTabs)
{
    CHtmlDrawer drawer;
    Canvas canvas;
    const int lineHeight = drawer.Measure(*canvas.painter, "x").height() - 1;
    ASSERT_GT(lineHeight, 8);
    // The body font's cell height is its 13 pixels, give or take the face.
    EXPECT_NEAR(lineHeight, 13, 2);
    EXPECT_EQ(drawer.Measure(*canvas.painter, "<br=3>").height() - 1, 3 * lineHeight);
    EXPECT_EQ(drawer.Measure(*canvas.painter, "a<br=3>b").height() - 1, 4 * lineHeight);
    EXPECT_EQ(drawer.Measure(*canvas.painter, "a\nb").height() - 1, 2 * lineHeight);
    drawer.lineFeedsAsBreaks = false;
    EXPECT_EQ(drawer.Measure(*canvas.painter, "a\nb").height() - 1, lineHeight);
    drawer.lineFeedsAsBreaks = true;

    // A tab at the left edge is one full step; tabs go to the next stop.
    EXPECT_EQ(drawer.Measure(*canvas.painter, "<t>").width(), 33);
    ASSERT_EQ(drawer.Lines().size(), 1u);
    EXPECT_EQ(drawer.Lines()[0].width, 32);
    drawer.Measure(*canvas.painter, "\t\tx");
    EXPECT_GT(drawer.Lines()[0].width, 64);
    drawer.Measure(*canvas.painter, "x<t=3>");
    EXPECT_EQ(drawer.Lines()[0].width, 96);
    drawer.tabStep = 10;
    drawer.Measure(*canvas.painter, "<t>");
    EXPECT_EQ(drawer.Lines()[0].width, 10);

    // Without a maximum width a long text stays on one line.
    drawer.Measure(*canvas.painter, std::string(300, 'w') + " and more words");
    EXPECT_EQ(drawer.Lines().size(), 1u);
}

TEST(HtmlDrawer, WrappingAtBreakCharactersAndBetweenCharacters)
{
    CHtmlDrawer drawer;
    Canvas canvas;
    const QFontMetrics metrics(QFont("Verdana", 10));
    drawer.maxWidth = 60;
    const QSize size = drawer.Measure(*canvas.painter, "alpha beta gamma delta");
    EXPECT_LE(size.width(), 61);
    ASSERT_GE(drawer.Lines().size(), 2u);
    for (const auto& line : drawer.Lines())
        EXPECT_LE(line.width, 60);
    EXPECT_TRUE(drawer.Lines().front().justify);
    EXPECT_FALSE(drawer.Lines().back().justify);

    // One word wider than the maximum is broken between characters, at
    // least one a line, never inside a UTF-8 sequence.
    drawer.maxWidth = 1;
    drawer.Measure(*canvas.painter, "\xC3\xA9\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(drawer.Lines().size(), 3u);
    drawer.maxWidth = 30;
    drawer.Measure(*canvas.painter, "WWWWWWWWWWWW");
    EXPECT_GE(drawer.Lines().size(), 3u);
    for (const auto& line : drawer.Lines())
        EXPECT_GE(line.width, 1);
}

TEST(HtmlDrawer, JustifiedLinesSpreadTheirBlanks)
{
    // A wrapped line of a justified text reaches the right edge; the last
    // line, ended by the text, does not.
    const std::string words = "ab cd ef WWWWWWWWWWWWWW";
    const auto rightmostInk = [](const QImage& image, int top, int bottom) {
        for (int x = image.width() - 1; x >= 0; --x)
            if (count(image, QRect(x, top, 1, bottom - top), htmltest::inked) > 0)
                return x;
        return -1;
    };
    const int longWord = measure("WWWWWWWWWWWWWW").width() - 1;
    CHtmlDrawer justified;
    justified.maxWidth = longWord + 10;
    CHtmlDrawer left;
    left.maxWidth = longWord + 10;
    const QImage spread = render(justified, "<justify>" + words + "</justify>");
    const QImage ragged = render(left, words);
    ASSERT_EQ(justified.Lines().size(), 2u);
    EXPECT_TRUE(justified.Lines()[0].justify);
    const int line = justified.Lines()[0].height;
    // The drawing rectangle is as wide as the long word's line.
    const int measured = measure("<justify>" + words + "</justify>", longWord + 10).width();
    EXPECT_EQ(measured, longWord + 1);
    EXPECT_GE(rightmostInk(spread, 0, line), measured - 6);
    EXPECT_LT(rightmostInk(ragged, 0, line), measured / 2);
}

TEST(HtmlDrawer, ColoursFontsAndAlignmentAreDrawn)
{
    const QImage red = render("<font color=#ff0000 size=36px>MMM</font>");
    EXPECT_GT(count(red, red.rect(), htmltest::reddish), 30);
    EXPECT_EQ(count(red, red.rect(), htmltest::bluish), 0);

    // Disabled: every colour becomes the disabled colour.
    CHtmlDrawer drawer;
    drawer.enabled = false;
    drawer.disabledColour = rgb(0, 0, 255);
    const QImage disabled = render(drawer, "<font color=#ff0000 size=36px>MMM</font>");
    EXPECT_EQ(count(disabled, disabled.rect(), htmltest::reddish), 0);
    EXPECT_GT(count(disabled, disabled.rect(), htmltest::bluish), 30);

    // An opaque background fills behind the text.
    const QImage back = render("<font bkgnd=#00ff00>xx</font>");
    EXPECT_GT(count(back, back.rect(), htmltest::greenish), 40);

    // Centred: the short line's ink starts right of the left edge.
    const QImage centred = render("<center>i</center><br>a much longer line");
    int firstInk = -1;
    const int lineHeight = measure("x").height() - 1;
    for (int x = 0; x < centred.width() && firstInk < 0; ++x)
        if (count(centred, QRect(x, 0, 1, lineHeight), htmltest::inked) > 0)
            firstInk = x;
    EXPECT_GT(firstInk, 30);

    // Overline: a line over the top edge of the part.
    const QImage over = render("<font style=o color=#ff0000>xxxx</font>");
    EXPECT_GE(count(over, QRect(0, 0, 20, 1), htmltest::reddish), 15);

    // A rule of 100 % runs over the drawn width.
    const QImage rule = render("wide text here<br><hr color=#0000ff>");
    EXPECT_GT(count(rule, rule.rect(), htmltest::bluish), 60);
}

TEST(HtmlDrawer, HoverNotificationsAndHandCursor)
{
    CHtmlDrawer drawer;
    std::vector<int> heard;
    drawer.SetHoverNotify([&](int link) { heard.push_back(link); });
    render(drawer, "<a href=\"https://x\">link</a> plain text <a msg=second>two</a>");
    ASSERT_EQ(drawer.LinkAreas().size(), 2u);
    const auto& first = drawer.LinkAreas()[0];
    EXPECT_EQ(first.kind, 1);
    EXPECT_EQ(first.number, 0);
    EXPECT_EQ(drawer.LinkAreas()[1].number, 1);

    EXPECT_TRUE(drawer.HitTestCursor(QPoint(first.left + 1, first.top + 1)));
    EXPECT_TRUE(drawer.HitTestCursor(QPoint(first.left + 2, first.top + 2)));
    EXPECT_EQ(heard, std::vector<int>({0}));
    EXPECT_EQ(drawer.HotLink(), 0);
    // Leaving to empty space notifies -2 once.
    EXPECT_FALSE(drawer.HitTestCursor(QPoint(first.right + 20, first.top + 1)));
    EXPECT_FALSE(drawer.HitTestCursor(QPoint(first.right + 21, first.top + 1)));
    EXPECT_EQ(heard, std::vector<int>({0, -2}));

    // Drawing again replaces the areas rather than adding to them.
    render(drawer, "<a href=\"https://x\">link</a> plain text <a msg=second>two</a>");
    EXPECT_EQ(drawer.LinkAreas().size(), 2u);

    // The hot link is drawn in the "a:hover" style (underlined).
    drawer.HitTestCursor(QPoint(first.left + 1, first.top + 1));
    CHtmlDrawer plain;
    const std::string text = "<a href=\"https://x\">link</a>";
    EXPECT_NE(render(drawer, text), render(plain, text));
}

TEST(HtmlDrawer, OnlySafeLinkTargetsOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath("help.html");
    {
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }
    const QString script = dir.filePath("run.exe");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    CHtmlDrawer drawer;
    std::vector<QUrl> opened;
    drawer.SetLinkOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    struct Case {
        std::string target;
        bool opens;
    } cases[] = {
        {"https://x", true},
        {"http://example.org/a?b=c", true},
        {"mailto:someone@example.org", true},
        {page.toStdString(), true},
        {QUrl::fromLocalFile(page).toString().toStdString(), true},
        {"/bin/sh", false},
        {"file:///usr/bin/xterm", false},
        {"javascript:x", false},
        {"run.exe", false},
        {script.toStdString(), false},
        {dir.filePath("missing.html").toStdString(), false},
        {"", false},
        {"ftp://host/file", false},
        {"https://", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        const int result = drawer.OpenLink(c.target);
        EXPECT_EQ(result > 32, c.opens) << c.target;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.target;
    }

    // A click on a link opens its target; a message link tells its window.
    std::vector<std::string> messages;
    drawer.SetMessageLinkNotify([&](const std::string& target) { messages.push_back(target); });
    opened.clear();
    render(drawer, "<a href=\"https://x\">web</a> <a msg=go>msg</a> <a>none</a>");
    ASSERT_EQ(drawer.LinkAreas().size(), 3u);
    for (const auto& area : drawer.LinkAreas())
        drawer.ClickAt(QPoint(area.left + 1, area.top + 1));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://x"));
    EXPECT_EQ(messages, std::vector<std::string>({"go"}));
    // A link without a target shows no hand cursor.
    const auto& none = drawer.LinkAreas()[2];
    EXPECT_FALSE(drawer.HitTestCursor(QPoint(none.left + 1, none.top + 1)));
}

// Without an opener of the caller's, a link goes to the desktop's opener,
// whose exit status is the link's result: above 32 only when the desktop
// showed the page.
TEST(HtmlDrawer, ALinksResultIsWhatTheDesktopsOpenerSaid)
{
    struct Case {
        const char* name;
        const char* opener; // nullptr: none on the path
        bool opened;
    } cases[] = {
        {"shows it", quarrix_test::FakeDesktopOpener::kShows, true},
        {"no browser", quarrix_test::FakeDesktopOpener::kNoBrowser, false},
        {"opener killed", quarrix_test::FakeDesktopOpener::kKilled, false},
        {"no opener", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quarrix_test::FakeDesktopOpener opener(c.opener);
        CHtmlDrawer drawer;
        render(drawer, "<a href=\"https://example.org/pit?a=1&b=2\">pit</a>");
        ASSERT_EQ(drawer.LinkAreas().size(), 1u);
        EXPECT_EQ(drawer.ActivateLink(0) > 32, c.opened);
        EXPECT_EQ(opener.given(), c.opener ? "1\nhttps://example.org/pit?a=1&b=2\n" : "");
    }
}

TEST(HtmlDrawer, ImagesFromHandlesAndFiles)
{
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const uint32_t handle = HtmlImageHandles::Register(red);
    char text[64];
    std::snprintf(text, sizeof text, "<bmp handle=0x%X>", handle);
    EXPECT_EQ(measure(text), QSize(11, 11));
    const QImage drawn = render(text);
    EXPECT_EQ(count(drawn, QRect(0, 0, 10, 10), htmltest::reddish), 100);

    // A percentage of the bitmap's own size, and pixels.
    std::snprintf(text, sizeof text, "<bmp handle=0x%X width=200%% height=5>", handle);
    EXPECT_EQ(measure(text), QSize(21, 6));

    // The mask colour leaves its pixels transparent.
    QImage masked(10, 10, QImage::Format_RGB32);
    masked.fill(QColor(255, 0, 255));
    masked.setPixel(5, 5, qRgb(0, 0, 255));
    const uint32_t maskedHandle = HtmlImageHandles::Register(masked);
    std::snprintf(text, sizeof text, "<bmp handle=0x%X mask=#ff00ff>", maskedHandle);
    const QImage maskedDrawn = render(text);
    EXPECT_EQ(count(maskedDrawn, QRect(0, 0, 10, 10), htmltest::inked), 1);

    // A shadow adds the offset to the box and darkens right and below.
    QImage large(40, 40, QImage::Format_RGB32);
    large.fill(QColor(255, 0, 0));
    const uint32_t largeHandle = HtmlImageHandles::Register(large);
    std::snprintf(text, sizeof text, "<bmp handle=0x%X style=s>", largeHandle);
    EXPECT_EQ(measure(text), QSize(45, 45));
    const QImage shadowed = render(text);
    EXPECT_LT(htmltest::at(shadowed, 40, 20).red(), 235);
    EXPECT_TRUE(htmltest::reddish(htmltest::at(shadowed, 20, 20)));
    EXPECT_GT(htmltest::at(shadowed, 44, 2).red(), 250);
    // Without a shadow offset there is no shadow box.
    CHtmlDrawer flat;
    flat.shadowOffset = QPoint(0, 0);
    Canvas flatCanvas;
    EXPECT_EQ(flat.Measure(*flatCanvas.painter, text), QSize(41, 41));
    HtmlImageHandles::Remove(largeHandle);

    // Disabled: the image becomes a silhouette in the disabled colour.
    CHtmlDrawer disabled;
    disabled.enabled = false;
    disabled.disabledColour = rgb(0, 0, 255);
    std::snprintf(text, sizeof text, "<bmp handle=0x%X>", handle);
    const QImage silhouette = render(disabled, text);
    EXPECT_EQ(count(silhouette, QRect(0, 0, 10, 10), htmltest::bluish), 100);

    // A grey style turns the red bitmap grey; the hot style applies while
    // the pointer is over the image's link.
    CHtmlDrawer styled;
    std::snprintf(text, sizeof text, "<a href=\"https://x\"><bmp handle=0x%X style=g hotstyle=d></a>", handle);
    const QImage grey = render(styled, text);
    const QColor greyPixel = htmltest::at(grey, 5, 5);
    EXPECT_EQ(greyPixel.red(), greyPixel.green());
    EXPECT_EQ(greyPixel.red(), 76);
    ASSERT_EQ(styled.LinkAreas().size(), 1u);
    styled.HitTestCursor(QPoint(5, 5));
    const QImage hot = render(styled, text);
    EXPECT_EQ(htmltest::at(hot, 5, 5).red(), 191);
    EXPECT_EQ(htmltest::at(hot, 5, 5).green(), 0);

    // Images that cannot be loaded draw nothing and take no room.
    EXPECT_EQ(measure("<bmp file=/nonexistent/x.bmp><icon iddll=5><ilst idres=77>"), QSize(1, 1));
    HtmlImageHandles::Remove(handle);
    std::snprintf(text, sizeof text, "<bmp handle=0x%X>", handle);
    EXPECT_EQ(measure(text), QSize(1, 1));

    // An icon from the table is drawn at its loaded size.
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 255, 0));
    const uint32_t icon = HtmlImageHandles::Register(QIcon(pixmap));
    std::snprintf(text, sizeof text, "<icon handle=0x%X width=16 height=16>", icon);
    EXPECT_EQ(measure(text), QSize(17, 17));
    const QImage iconDrawn = render(text);
    EXPECT_EQ(count(iconDrawn, QRect(0, 0, 16, 16), htmltest::greenish), 256);
    HtmlImageHandles::Remove(icon);
    HtmlImageHandles::Remove(maskedHandle);
}

// Sizes of rules, images and fonts far beyond any screen are held when read
// (HtmlValues.h), where two of them side by side added up past int; each
// line is measured at the held sizes and drawn.
TEST(HtmlDrawer, HugeSizesOfRulesImagesAndFontsAreHeld)
{
    constexpr int kSize = scriptel::htmlvalues::kMaxSize;
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const uint32_t handle = HtmlImageHandles::Register(red);
    const auto images = [&](const char* attributes) {
        char text[160];
        std::snprintf(text, sizeof text, "<bmp handle=0x%X %s><bmp handle=0x%X %s>", handle, attributes, handle,
                      attributes);
        return std::string(text);
    };
    const struct Case {
        std::string text;
        int width; // as measured
        bool (*drawn)(QColor);
    } cases[] = {
        {"<hr width=1400000000 size=1400000000><hr width=-1400000000px>", 2 * kSize + 1, htmltest::inked},
        // Two rules of the largest percentage of a line two pixels wide.
        {"<hr width=1400000000%><hr width=4000000000%>", 2 + scriptel::htmlvalues::MulDiv(2, 2 * kSize, 100) + 1,
         htmltest::inked},
        {images("width=1400000000 height=10"), 2 * kSize + 1, htmltest::reddish},
        {images("width=-1400000000px height=10"), 2 * kSize + 1, htmltest::reddish},
        // The largest percentage of a bitmap 10 pixels wide.
        {images("width=1400000000% height=10"), 2 * scriptel::htmlvalues::MulDiv(10, kSize, 100) + 1,
         htmltest::reddish},
    };
    for (const Case& c : cases) {
        CHtmlDrawer drawer;
        Canvas canvas(400, kSize + 16);
        const QSize size = drawer.Measure(*canvas.painter, c.text);
        drawer.Draw(*canvas.painter, QRect(QPoint(0, 0), size));
        const QImage& drawn = canvas.Done();
        EXPECT_EQ(size.width(), c.width) << c.text;
        EXPECT_GT(count(drawn, drawn.rect(), c.drawn), 0) << c.text;
    }
    HtmlImageHandles::Remove(handle);

    // A font of the largest size, however its size is given.
    for (const char* text : {"<font size=1400000000>x", "<font size=1400000000%>x", "<font size=-99999999999pt>x"}) {
        const QSize size = measure(text);
        EXPECT_GT(size.height(), kSize * 9 / 10) << text;
        EXPECT_LT(size.height(), kSize * 11 / 10) << text;
    }
}

TEST(HtmlDrawer, AnimatedStripAdvancesItsFrames)
{
    // Three 8 x 8 cells: red, green, blue.
    QImage strip(24, 8, QImage::Format_RGB32);
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
    for (int cell = 0; cell < 3; ++cell)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                strip.setPixelColor(cell * 8 + x, y, colours[cell]);
    const uint32_t handle = HtmlImageHandles::Register(strip);
    char text[80];
    std::snprintf(text, sizeof text, "<ilst handle=0x%X speed=2 index=1>", handle);
    CHtmlDrawer drawer;
    Canvas canvas;
    EXPECT_EQ(drawer.Measure(*canvas.painter, text), QSize(9, 9));
    ASSERT_EQ(drawer.Animations().size(), 1u);
    EXPECT_EQ(drawer.Animations()[0].frames, 3);
    drawer.Draw(*canvas.painter, QRect(0, 0, 9, 9));
    EXPECT_TRUE(htmltest::greenish(QColor(canvas.image.pixel(4, 4))));
    EXPECT_FALSE(drawer.AdvanceAnimation());
    EXPECT_TRUE(drawer.AdvanceAnimation());
    drawer.Draw(*canvas.painter, QRect(0, 0, 9, 9));
    EXPECT_TRUE(htmltest::bluish(QColor(canvas.image.pixel(4, 4))));
    drawer.AdvanceAnimation();
    drawer.AdvanceAnimation();
    EXPECT_EQ(drawer.Animations()[0].frame, 0);
    // An index outside the cells draws nothing.
    std::snprintf(text, sizeof text, "<ilst handle=0x%X index=3>", handle);
    EXPECT_EQ(measure(text), QSize(1, 1));
    HtmlImageHandles::Remove(handle);
}

TEST(HtmlDrawer, VerticalAlignmentOfParts)
{
    // In a line raised by a big letter, "sub" text sits lower than "sup".
    const auto inkTop = [](const QImage& image, int left, int right) {
        for (int y = 0; y < image.height(); ++y)
            if (count(image, QRect(left, y, right - left, 1), htmltest::inked) > 0)
                return y;
        return -1;
    };
    CHtmlDrawer drawer;
    Canvas canvas;
    const int bigWidth = drawer.Measure(*canvas.painter, "<font size=40px>M</font>").width() - 1;
    const QImage sub = render("<font size=40px>M</font><sub>xx</sub>");
    const QImage sup = render("<font size=40px>M</font><sup>xx</sup>");
    EXPECT_GT(inkTop(sub, bigWidth + 1, bigWidth + 12), inkTop(sup, bigWidth + 1, bigWidth + 12) + 10);
}

TEST(HtmlDrawer, TextTransformations)
{
    const int upper = inkedColumns(render("<font size=30px>ABC</font>"));
    CHtmlDrawer drawer;
    drawer.SetStyleSheet("body {font-size:30px; text-transform:uppercase}\n.cap {text-transform:capitalize}");
    const QImage transformed = render(drawer, "abc");
    CHtmlDrawer plain;
    plain.SetStyleSheet("body {font-size:30px}");
    EXPECT_EQ(transformed, render(plain, "ABC"));
    EXPECT_EQ(inkedColumns(transformed), upper);
    CHtmlDrawer capital;
    capital.SetStyleSheet("body {font-size:30px; text-transform:capitalize}");
    EXPECT_EQ(render(capital, "hELLO wORLD"), render(plain, "Hello World"));
}

} // namespace

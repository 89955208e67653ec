// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/PostScriptPlotDriver.h"

#include "plot/PlotBytes.h"

#include <gtest/gtest.h>

using plot_test::FileSizeLimit;
using plot_test::readAll;
using plot_test::TempFolder;
using plot_test::writeAll;

namespace {

// Width and height are passed as the text expected in the file, since the whole output is compared
// byte for byte. The page size stands ahead of the drawing it is taken from, so each test reads
// the file only after close().
std::string preamble(const char* width, const char* height)
{
    return std::string("/inch {72 mul} def\n<< /PageSize [") + width + " inch " + height
        + " inch] >> setpagedevice\n0 setlinecap\n1 setlinejoin\n[ ] 0 setdash\n1 setlinewidth\n0 0 0 setrgbcolor\n";
}

} // namespace

// With nothing drawn the extent is zero: a page of 0 by 0 inches, still ended by showpage.
TEST(PostScriptPlotDriverTest, anEmptyCanvasIsThePreambleAndShowpage)
{
    TempFolder folder;
    PostScriptPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("empty.ps")));
    driver.close();
    EXPECT_EQ(readAll(folder.file("empty.ps")), preamble("0", "0") + "showpage\n");
}

TEST(PostScriptPlotDriverTest, linesAreStrokedOnlyWhileThePenIsVisible)
{
    TempFolder folder;
    PostScriptPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("lines.ps")));
    // The limits go x first, then y. The line to (2, 2) therefore ends at (1.5, 1.5), and the next
    // one starts at (2, 1.5).
    driver.setClippingArea(0, 2.5, 0, 1.5);
    driver.setPenThickness(3);
    // Channels are written as fractions of 255, so 51 becomes 0.2.
    driver.setPenColor(255, 0, 51);
    driver.setPenStyle(0);
    driver.moveTo(1, 1);
    driver.lineTo(2, 2);
    driver.setPenStyle(3);
    driver.lineTo(2, 1);
    driver.close();
    // The invisible line is moved and lined but not stroked; the visible
    // one starts a path from the last move. The page is the extent of what
    // the clipping kept.
    EXPECT_EQ(readAll(folder.file("lines.ps")),
              preamble("2", "1")
                  + "initclip\n0 inch 0 inch 2.5 inch 1.5 inch rectclip\n"
                    "3 setlinewidth\n1 0 0.2 setrgbcolor\n"
                    "1 inch 1 inch moveto\n1.5 inch 1.5 inch lineto\n2 inch 1.5 inch moveto\n"
                    "[3 3] 0 setdash\nnewpath\n2 inch 1.5 inch moveto\n2 inch 1 inch lineto\nstroke\nshowpage\n");
}

TEST(PostScriptPlotDriverTest, textsArePlacedAlignedAndEscaped)
{
    TempFolder folder;
    PostScriptPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("text.ps")));
    // The font scale is 1.3618 times the height: 0.2 gives 0.27236 and 0.1 gives 0.13618.
    driver.setTextFormat(0.2, 5, "Arial");
    driver.write(1, 1, "X", 0, 1);
    // The spaces, parentheses and slash must drop out of the font name, as they would end or split
    // a PostScript name: TimesRomanx.
    driver.setTextFormat(0.1, 2, "Times (Roman) /x");
    // Parentheses and the backslash are escaped, and the two UTF-8 bytes of é become the single
    // octal code \351. The rotation and shift are undone in reverse order afterwards, so later
    // output keeps its axes.
    driver.write(1, 2, "a(b)\\c \xC3\xA9\n", 30, 1);
    driver.close();
    EXPECT_EQ(readAll(folder.file("text.ps")),
              preamble("0", "0")
                  + "/Arial findfont\n0.27236 inch scalefont\nsetfont\n"
                    "newpath\n1 inch 1 inch moveto\n" // alignment 5: placed, not shown
                    "/TimesRomanx findfont\n0.13618 inch scalefont\nsetfont\n"
                    "1 inch 2 inch translate\n30 rotate\nnewpath\n0 inch 0 inch moveto\n"
                    "(a\\(b\\)\\\\c \\351\\012) dup stringwidth pop 2 div neg 0 rmoveto show\n"
                    "-30 rotate\n-1 inch -2 inch translate\nshowpage\n");
}

TEST(PostScriptPlotDriverTest, aPageThatCannotBeWrittenLeavesTheTargetAsItWas)
{
    TempFolder folder;
    {
        PostScriptPlotDriver driver;
        EXPECT_FALSE(driver.open(folder.dir().string()));
    }
    // A long and a very short drawing must fail alike, however little there is to write.
    for (const int lines : {20000, 2}) {
        SCOPED_TRACE(lines);
        const std::string path = folder.file("full.ps");
        writeAll(path, "%!PS old page");
        PostScriptPlotDriver driver;
        ASSERT_TRUE(driver.open(path));
        for (int i = 0; i < lines; ++i)
            driver.lineTo(i % 7, i % 5);
        {
            // The limit covers close() alone, so the failure has to be noticed there and show in
            // inError().
            FileSizeLimit limit(8);
            driver.close();
        }
        EXPECT_TRUE(driver.inError());
        EXPECT_EQ(readAll(path), "%!PS old page");
    }
}

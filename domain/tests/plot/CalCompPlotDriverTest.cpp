// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CalCompPlotDriver.h"

#include "plot/PlotBytes.h"

#include <gtest/gtest.h>

using plot_test::FileSizeLimit;
using plot_test::PlotBytes;
using plot_test::readAll;
using plot_test::TempFolder;
using plot_test::writeAll;

// Checks the plot file byte for byte: drawing calls go to a driver opened in a temporary folder,
// close() is called, and only then is the file compared with a sequence built by PlotBytes. An
// empty drawing, a mixed queue and a drawing with negative coordinates cover the normal path. The
// last test covers failure, where inError() must be true and a file already at the target path
// must keep its old content.
TEST(CalCompPlotDriverTest, anEmptyCanvasIsTheHeaderRecordOnly)
{
    TempFolder folder;
    CalCompPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("empty.plt")));
    EXPECT_EQ(driver.GetFilePath(), folder.file("empty.plt"));
    driver.close();
    EXPECT_FALSE(driver.inError());
    EXPECT_EQ(readAll(folder.file("empty.plt")), PlotBytes().header().bytes());
}

TEST(CalCompPlotDriverTest, theQueueIsWrittenAsRecordsAndTextsAsPenUpMoves)
{
    TempFolder folder;
    CalCompPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("small.plt")));
    driver.setBrushStyle(1);
    driver.setBrushColor(0, 0, 255);
    driver.setPenThickness(3);
    driver.setPenStyle(2);
    // The packed colour holds red in its low byte, so 0x0000FF is expected as 255, 0, 0, while the
    // brush colour given by components stays 0, 0, 255.
    driver.setPenColor(0x0000FFL);
    driver.startPolygon();
    driver.moveTo(1, 1);
    driver.lineTo(2, 3);
    driver.closePolygon();
    // Neither the string nor its anchor 1.5, 1.5 reaches the file; the last pen position 2, 3 is
    // repeated.
    driver.write(1.5, 1.5, "T", 0, 1);
    driver.close();
    const std::string expected = PlotBytes()
                                     .header()
                                     .i16(-20).i16(1)
                                     .i16(-21).i16(0).i16(0).i16(255)
                                     .i16(-23).i16(3)
                                     .i16(-24).i16(2)
                                     .i16(-15).i16(255).i16(0).i16(0)
                                     .i16(-25)
                                     .plot(1, 1, 3)
                                     .plot(2, 3, 2)
                                     .i16(-26)
                                     .plot(2, 3, 3) // the text: a pen-up move where the pen is
                                     .bytes();
    EXPECT_EQ(readAll(folder.file("small.plt")), expected);
}

TEST(CalCompPlotDriverTest, aDrawingBelowZeroIsShiftedOntoTheSheet)
{
    TempFolder folder;
    CalCompPlotDriver driver;
    ASSERT_TRUE(driver.open(folder.file("shift.plt")));
    // The smallest x and y, -1 and -2, are subtracted from every point, so 0.5, 0.5 becomes 1.5,
    // 2.5.
    driver.moveTo(-1, -2);
    driver.lineTo(0.5, 0.5);
    driver.close();
    EXPECT_EQ(readAll(folder.file("shift.plt")), PlotBytes().header().plot(0, 0, 3).plot(1.5, 2.5, 2).bytes());
}

TEST(CalCompPlotDriverTest, aFileThatCannotBeWrittenLeavesTheTargetAsItWas)
{
    TempFolder folder;
    {
        CalCompPlotDriver driver;
        // The subfolder is never created, so open() itself has to fail.
        EXPECT_FALSE(driver.open(folder.file("missing/plot.plt")));
        EXPECT_TRUE(driver.inError());
    }
    struct Case {
        const char* name;
        int lines;  // enough to fill the stream's buffer, or a few bytes held until close
    };
    for (const Case c : {Case{"at write", 20000}, Case{"at close", 3}}) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.file("full.plt");
        writeAll(path, "good old plot");
        CalCompPlotDriver driver;
        ASSERT_TRUE(driver.open(path));
        for (int i = 0; i < c.lines; ++i)
            driver.lineTo(i % 7, i % 5 + 1);
        {
            // The block confines the limit to close(): open() has already succeeded, so the error
            // must come from writing out the queue.
            FileSizeLimit limit(8);
            driver.close();
        }
        EXPECT_TRUE(driver.inError());
        EXPECT_EQ(readAll(path), "good old plot");
    }
}

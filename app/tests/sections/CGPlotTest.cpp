// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGPlot.h"

#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using tabulix_test::FileSizeLimit;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Little-endian plot-file fields, written from the format's description.
std::string i16(int v)
{
    // Casting to signed and then unsigned 16 bits keeps the two's complement pattern of negative
    // codes. -4 becomes 0xFFFC and is written as the bytes FC FF, low byte first.
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}

std::string f32(float v)
{
    // The float's bit pattern is copied into an integer so that shifting can pick out its bytes.
    // The low byte comes out first whatever the byte order of the machine running the test.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

// One pen record: the code -4, the two coordinates and the pen, 12 bytes in all.
std::string plot(float x, float y, int pen)
{
    return i16(-4) + f32(x) + f32(y) + i16(pen);
}

// The set-up of a section map: defaults, the eight layer slots, the scale.
void prepare(quarrix::CGPlot& writer, bool dxf)
{
    // Reset comes before the other settings, so each test starts from the same state. Slots 0 to 7
    // are accepted and slot 8 is refused, which pins the limit of eight.
    writer.Reset();
    writer.PlotAsDxf(dxf);
    writer.TraceInWorldCoordinates(false);
    writer.SetPlotScale(1000);
    EXPECT_TRUE(writer.SetLayer(0, "0", 7));
    for (short i = 1; i <= 7; ++i)
        EXPECT_TRUE(writer.SetLayer(i, std::to_string(i), i));
    EXPECT_FALSE(writer.SetLayer(8, "8", 8));
}

} // namespace

TEST(SectionsCGPlotTest, aMapFrameIsWrittenAsPlotRecordsWithOriginMovesUnchanged)
{
    TempFolder folder;
    const std::string path = folder.file("Section_1.plt");
    quarrix::CGPlot writer;
    prepare(writer, false);
    ASSERT_TRUE(writer.Plots(path));
    EXPECT_EQ(writer.GetFilePath(), path);
    writer.NewColor(0L);
    // Pen -3 moves the origin, yet in this format the two points after it are expected exactly as
    // given, 0,0 and 0,5, with no 1.5,2.5 added.
    writer.Plot(1.5, 2.5, -3);
    writer.Plot(0, 0, 3);
    writer.Plot(0, 5, 2);
    // The text has five characters. Its count field holds 5, but six bytes follow, the last a
    // space, so the next record starts at an even offset.
    writer.Symbol(0.1f, 0.2f, 0.1f, "Title", 0, 0, 5);
    writer.Number(0.2f, 0.3f, 0.1f, 1250, 0, -1);
    // An empty text with the number 3 takes another record, -10. There the angle 90 comes first,
    // then -1, and the 3 is written last.
    writer.Symbol(1, 1, 0.1f, "", 3, 90, -1);
    // Pen 999 closes the plot, so the file is read back after this call.
    writer.Plot(0, 0, 999);
    EXPECT_FALSE(writer.InError());
    const std::string expected = i16(-1) + i16(0) + i16(0)                          //
        + i16(-15) + i16(0) + i16(0) + i16(0)                                      //
        + plot(1.5, 2.5, -3) + plot(0, 0, 3) + plot(0, 5, 2)                       //
        + i16(-9) + f32(0.1f) + f32(0.2f) + f32(0.1f) + f32(0) + i16(5) + "Title " //
        + i16(-8) + f32(0.2f) + f32(0.3f) + f32(0.1f) + f32(0) + i16(-1) + f32(1250)
        + i16(-10) + f32(1) + f32(1) + f32(0.1f) + f32(90) + i16(-1) + i16(3) //
        + plot(0, 0, 999);
    EXPECT_EQ(readAll(path), expected);
}

TEST(SectionsCGPlotTest, aDxfMapKeepsItsModeThroughResetAndMovesLaterPointsByTheOrigin)
{
    TempFolder folder;
    const std::string path = folder.file("Section_1.dxf");
    quarrix::CGPlot writer;
    prepare(writer, true);
    writer.Reset(); // the output mode stays DXF
    ASSERT_TRUE(writer.Plots(path));
    writer.SetCurrentLayer("Frame");
    writer.NewColor(0x0000FFL);
    // In DXF the same kind of origin move is added to the points that follow: 0,0 is written as
    // 1,1 and 1,0 as 2,1.
    writer.Plot(1, 1, -3);
    writer.Plot(0, 0, 3);
    writer.Plot(1, 0, 2);
    writer.Plot(0, 0, 999);
    const std::string dxf = readAll(path);
    // Searching backwards from position 0 can match nowhere but at the start, so this checks how
    // the file begins.
    EXPECT_EQ(dxf.rfind("  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", 0), 0u);
    EXPECT_NE(dxf.find("  0\r\nPOLYLINE\r\n  8\r\nFrame\r\n 62\r\n     1\r\n"), std::string::npos);
    EXPECT_NE(dxf.find(" 10\r\n       1.000\r\n 20\r\n       1.000\r\n"), std::string::npos);
    EXPECT_NE(dxf.find(" 10\r\n       2.000\r\n 20\r\n       1.000\r\n"), std::string::npos);
    // Pen 999 must end the polyline still open, on its own layer and colour, before it closes the
    // section and the file.
    const std::string end = "  0\r\nSEQEND\r\n  8\r\nFrame\r\n 62\r\n     1\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    // Without this stop a file shorter than the ending would make the unsigned subtraction below
    // wrap round, and substr would throw.
    ASSERT_GE(dxf.size(), end.size());
    EXPECT_EQ(dxf.substr(dxf.size() - end.size()), end);
}

TEST(SectionsCGPlotTest, aFileThatCannotBeWrittenIsRefusedOrReportedAndTheOldMapStays)
{
    TempFolder folder;
    quarrix::CGPlot writer;
    EXPECT_FALSE(writer.Plots(folder.file("no folder/Section_1.plt")));
    EXPECT_TRUE(writer.InError());
    // Both lengths pass the 16-byte limit set below. 20000 records of 12 bytes are 240000 bytes,
    // enough to fail while plotting, while two records and the closing one are 36 bytes, which a
    // buffer may hold back until the file is finished.
    for (const int lines : {20000, 2}) {
        SCOPED_TRACE(lines);
        const std::string path = folder.file("Section_2.plt");
        writeAll(path, "old map");
        ASSERT_TRUE(writer.Plots(path));
        // The error left by the refused folder, or by the previous round, must be gone once a new
        // file opens.
        EXPECT_FALSE(writer.InError());
        {
            // The braces end the limit before the checks below run.
            FileSizeLimit limit(16);
            for (int i = 0; i < lines; ++i)
                writer.Plot(i % 9, i % 4, 2);
            writer.Plot(0, 0, 999);
        }
        EXPECT_TRUE(writer.InError());
        // The failed plot must leave the earlier content whole, neither cut short nor partly
        // overwritten.
        EXPECT_EQ(readAll(path), "old map");
    }
}

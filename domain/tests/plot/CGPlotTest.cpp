// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CGPlot.h"

#include "domain/plot/CPltDxf.h"
#include "plot/PlotBytes.h"

#include <gtest/gtest.h>

using plot_test::crlf;
using plot_test::FileSizeLimit;
using plot_test::PlotBytes;
using plot_test::readAll;
using plot_test::TempFolder;
using plot_test::writeAll;

namespace {

// The lines of a DXF file between two markers (both included).
std::string between(const std::string& text, const std::string& from, const std::string& to)
{
    // The end marker is searched from the start marker onwards, so an earlier copy of it is
    // ignored. If either one is absent the result is empty, which makes the caller's comparison
    // fail instead of throwing from substr.
    const auto a = text.find(from);
    const auto b = text.find(to, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos)
        return {};
    return text.substr(a, b + to.size() - a);
}

// Moves on by one character after each hit, so overlapping hits count too. The match is on plain
// text: a search for LINE would also find the end of POLYLINE.
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

} // namespace

TEST(CGPlotTest, plotterCallsBecomeRecordsAndPen999ClosesTheFile)
{
    TempFolder folder;
    const std::string path = folder.file("calls.plt");
    CGPlot plot;
    // Plots opens the output and has to succeed before the drawing calls. What follows is appended
    // in call order, up to pen 999.
    ASSERT_TRUE(plot.Plots(path));
    plot.Plot(1, 2, 3);
    plot.Plot(3, 4, 2);
    // The lowest byte of the packed colour is red, so 0x0000FF is recorded as 255, 0, 0.
    plot.NewColor(0x0000FFL);
    plot.NewColor(1, 2, 3);
    // A length of 0 with a text still writes one character, here the A.
    plot.Symbol(1, 1, 0.1, "AB", 0, 0, 0);
    plot.Symbol(1, 1, 0.1, "XYZ", 0, 45, 3);
    // A negative length switches from text to a marker: the record has another code and carries
    // the marker number 3 in place of characters.
    plot.Symbol(2, 2, 0.2, "", 3, 0, -1);
    plot.Number(1, 1, 0.1, 2.5, 0, 1);
    plot.Circle(5, 5, 1);
    plot.Ellips(1, 2, 3, 4, 5, 6);
    plot.Plot(0, 0, 999);
    plot.Plot(9, 9, 2); // after the end: lost
    const std::string expected = PlotBytes()
                                     .header()
                                     .plot(1, 2, 3)
                                     .plot(3, 4, 2)
                                     .i16(-15).i16(255).i16(0).i16(0)
                                     .i16(-15).i16(1).i16(2).i16(3)
                                     .i16(-9).f32(1).f32(1).f32(0.1f).f32(0).i16(1).text("A ")
                                     .i16(-9).f32(1).f32(1).f32(0.1f).f32(45).i16(3).text("XYZ ")
                                     .i16(-10).f32(2).f32(2).f32(0.2f).f32(0).i16(-1).i16(3)
                                     .i16(-8).f32(1).f32(1).f32(0.1f).f32(0).i16(1).f32(2.5)
                                     .i16(-12).f32(5).f32(5).f32(1)
                                     .i16(-13).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6)
                                     .plot(0, 0, 999)
                                     .bytes();
    // The whole file is compared, so an extra, absent or reordered record fails the test.
    // Coordinates are stored as 32-bit floats, which is why the fractions are given as such.
    EXPECT_EQ(readAll(path), expected);
    EXPECT_FALSE(plot.inError());
    EXPECT_EQ(plot.GetFilePath(), path);
}

TEST(CGPlotTest, theDxfOfAMoveAndTwoDrawsIsOnePolyline)
{
    TempFolder folder;
    const std::string path = folder.file("poly.dxf");
    CGPlot plot;
    // The format is chosen before Plots, since the header written on opening already depends on
    // it.
    plot.PlotAsDxf(true);
    ASSERT_TRUE(plot.Plots(path));
    plot.Plot(0, 0, 3);
    plot.Plot(1, 0, 2);
    plot.Plot(1, 1, 2);
    // A move with the pen up ends the polyline. As no draw follows from (2, 2), it leaves no
    // entity of its own.
    plot.Plot(2, 2, 3);
    plot.Plot(0, 0, 999);
    // The first vertices carry no colour and a "70" of six characters, the
    // following ones a colour and five characters.
    EXPECT_EQ(readAll(path),
              crlf({"  0", "SECTION",      "  2", "ENTITIES",     "  0", "POLYLINE",     "  8", "0",
                    " 62", "     7",       " 66", "     1",       " 70", "     8",       "  0", "VERTEX",
                    "  8", "0",            " 70", "    32",       " 10", "       0.000", " 20", "       0.000",
                    " 30", "       0.000", "  0", "VERTEX",       "  8", "0",            " 70", "    32",
                    " 10", "       1.000", " 20", "       0.000", " 30", "       0.000", "  0", "VERTEX",
                    "  8", "0",            " 62", "     7",       " 70", "   32",        " 10", "       1.000",
                    " 20", "       1.000", " 30", "       0.000", "  0", "SEQEND",       "  8", "0",
                    " 62", "     7",       "  0", "ENDSEC",       "  0", "EOF"}));
}

TEST(CGPlotTest, dxfEntitiesCarryTheCurrentLayerAndNearestColour)
{
    TempFolder folder;
    const std::string path = folder.file("entities.dxf");
    CGPlot plot;
    plot.PlotAsDxf(true);
    // Layer number 8 is refused and 3 is accepted; the return value is the sign of it.
    EXPECT_FALSE(plot.SetLayer(8, "Eight", 3));
    EXPECT_TRUE(plot.SetLayer(3, "Blocks", 5));
    ASSERT_TRUE(plot.Plots(path));
    // Selects the layer by name for the entities that follow; it appears in their group 8 and
    // needs no entry from SetLayer.
    plot.SetCurrentLayer("Frame");
    plot.NewColor(0, 0, 255);
    // A line break would split the DXF value, so each of its two characters becomes a blank. The
    // angle of 370 is written as 10.
    plot.Symbol(1, 2, 0.5, "two\r\nlines", 0, 370, 9);
    plot.Symbol(1, 2, 0.5, "ignored", 0, 0, 0);
    // A last argument of -1 leaves out the decimal point and cuts 12.75 to 12, while 1 keeps one
    // decimal and rounds to 12.8.
    plot.Number(1, 2, -0.5, 12.75, 0, -1);
    plot.Number(1, 2, 0.5, 12.75, 0, 1);
    plot.Circle(3, 4, 0.25);
    plot.Ellips(1, 2, 3, 4, 5, 6);
    plot.Plot(0, 0, 999);
    const std::string dxf = readAll(path);
    EXPECT_EQ(between(dxf, "  0\r\nTEXT", " 41\r\n  1.000000\r\n"),
              crlf({"  0", "TEXT", "  8", "Frame", " 62", "     5", " 10", "       1.000", " 20", "       2.000",
                    " 30", "       0.000", " 40", "  0.500", "210", " 0.000000", "220", " 0.000000", "230",
                    " 1.000000", "  1", "two  lines", " 50", "    10.000", " 41", "  1.000000"}));
    EXPECT_NE(dxf.find("  1\r\n \r\n"), std::string::npos) << "n = 0 writes a blank text";
    EXPECT_NE(dxf.find("  1\r\n12\r\n"), std::string::npos);
    EXPECT_NE(dxf.find("  1\r\n12.8\r\n"), std::string::npos);
    EXPECT_EQ(between(dxf, "CIRCLE", "230\r\n 1.000000"),
              crlf({"CIRCLE", "  8", "Frame", " 62", "     5", " 10", "       3.000", " 20", "       4.000", " 30",
                    "       0.000", " 40", "  0.250", "210", " 0.000000", "220", " 0.000000", "230"})
                  + " 1.000000");
    // Two symbols and two numbers each give one TEXT entity; the circle and the ellipse add none.
    EXPECT_EQ(count(dxf, "TEXT\r\n"), 4);
    EXPECT_EQ(dxf.find("Blocks"), std::string::npos) << "the layer table is not written";
}

TEST(CGPlotTest, markerSymbolsAreDrawnAsLines)
{
    TempFolder folder;
    const std::string path = folder.file("marker.dxf");
    CGPlot plot;
    plot.PlotAsDxf(true);
    ASSERT_TRUE(plot.Plots(path));
    // Sets the position from which the first marker's connecting line starts.
    plot.Plot(0, 0, 3);
    plot.Symbol(1, 1, 0.2, "", 3, 0, -2); // a line to the marker, then the plus
    // With -1 the marker is drawn without a line leading to it, unlike -2.
    plot.Symbol(2, 2, 0.2, "", 3, 90, -1);
    plot.Symbol(2, 2, 0.2, "", 14, 0, -2); // no such marker
    plot.Plot(0, 0, 999);
    const std::string dxf = readAll(path);
    // The first plus gives a connecting line and two bars, the second its two bars: 3 + 2 = 5. The
    // unknown marker adds nothing, not even the connecting line that -2 asks for.
    EXPECT_EQ(count(dxf, "LINE\r\n"), 5);
    // The connecting line runs from the last position (0, 0) to the centre of the marker at (1,
    // 1).
    EXPECT_EQ(between(dxf, "LINE", " 31\r\n       0.000\r\n  0\r\nLINE"),
              crlf({"LINE", "  8", "0", " 62", "     7", " 10", "       0.000", " 20", "       0.000", " 30",
                    "       0.000", " 11", "       1.000", " 21", "       1.000", " 31", "       0.000", "  0"})
                  + "LINE");
    // The horizontal bar of the second plus turns by 90 degrees clockwise.
    EXPECT_NE(dxf.find(crlf({" 10", "       2.000", " 20", "       2.100", " 30", "       0.000", " 11",
                             "       2.000", " 21", "       1.900"})),
              std::string::npos);
}

TEST(CGPlotTest, theNearestColourSearchesGreysFromTheGreyRows)
{
    struct Case {
        short r, g, b;
        long index;
    };
    // For the greys the nearest row wins: 90 is 6 away from the 84 of row 250 and 28 away from the
    // 118 of row 251.
    const Case cases[] = {
        {0, 0, 0, 7},         // black at once
        {128, 128, 128, 251}, // greys: rows 250 to 255 only
        {90, 90, 90, 250},
        {255, 255, 255, 7},   // white is row 255, written as 7
        {255, 0, 0, 1},       // the first of equal rows
        {0, 0, 255, 5},
        {250, 5, 5, 1},
        {255, 128, 128, 11},  // our rows: hue 0 at half saturation
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPltDxf::NearestColor(c.r, c.g, c.b), c.index) << c.r << " " << c.g << " " << c.b;
    short r, g, b;
    // Reads some of the grey rows back. All three channels must be equal, or the search for greys
    // would land on a tinted row.
    for (const auto& [index, grey] : {std::pair{250, 84}, {251, 118}, {254, 220}}) {
        CPltDxf::PaletteColor(index, &r, &g, &b);
        EXPECT_EQ(r, grey);
        EXPECT_EQ(g, grey);
        EXPECT_EQ(b, grey);
    }
}

TEST(CGPlotTest, worldCoordinatesMapThePaperAreaOntoTheRealArea)
{
    TempFolder folder;
    {
        SCOPED_TRACE("a real area given by its first point");
        const std::string path = folder.file("unit.dxf");
        CGPlot plot;
        plot.TraceInWorldCoordinates(true); // DXF on
        plot.SetPlotScale(1000);            // metric: 25.4 metres an inch
        // With just the first point given, the drawing is moved and scaled but not turned. The
        // paper point (1.5, 2.5) falls on it, as the check below shows.
        plot.SetRealArea(100, 200, 50, 0, 0, 0, 0, 0, 0);
        ASSERT_TRUE(plot.Plots(path));
        plot.Plot(1.5, 2.5, 3);
        plot.Plot(2.5, 2.5, 2);
        plot.Plot(0, 0, 999);
        const std::string dxf = readAll(path);
        EXPECT_NE(dxf.find(crlf({" 10", "     100.000", " 20", "     200.000", " 30", "      50.000"})),
                  std::string::npos);
        // One inch further right on the paper is 25.4 metres further in the world: 100 + 25.4.
        EXPECT_NE(dxf.find(crlf({" 10", "     125.400", " 20", "     200.000", " 30", "      50.000"})),
                  std::string::npos);
    }
    {
        SCOPED_TRACE("a vertical real area");
        const std::string path = folder.file("plane.dxf");
        CGPlot plot;
        plot.TraceInWorldCoordinates(true);
        plot.SetPlotScale(1000);
        // Three points fix the mapping: the paper's origin, one inch to the right and one inch up.
        // They match the three real points in order, so moving up the paper raises z in the world
        // while y stays at 20.
        plot.SetPaperArea(0, 0, 1, 0, 0, 1);
        plot.SetRealArea(10, 20, 0, 35.4, 20, 0, 10, 20, 25.4);
        double x1, z3;
        // Outputs that are not wanted may be null.
        plot.GetRealArea(&x1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &z3);
        EXPECT_EQ(x1, 10);
        EXPECT_EQ(z3, 25.4);
        ASSERT_TRUE(plot.Plots(path));
        // Paper (1, 1) is one full step along both directions, and the text height of 0.1 inch
        // becomes 2.54 metres.
        plot.Symbol(1, 1, 0.1, "T", 0, 0, 1);
        plot.Plot(0, 0, 999);
        // World (35.4, 20, 25.4) in the plane of extrusion (0, -1, 0).
        EXPECT_EQ(between(readAll(path), " 10", "230\r\n 0.000000\r\n"),
                  crlf({" 10", "      35.400", " 20", "      25.400", " 30", "     -20.000", " 40", "  2.540", "210",
                        " 0.000000", "220", "-1.000000", "230", " 0.000000"}));
    }
    {
        SCOPED_TRACE("feet");
        const std::string path = folder.file("feet.dxf");
        CGPlot plot;
        plot.TraceInWorldCoordinates(true);
        // Has to be off before the scale is read as feet: 120 / 12 inches a foot = 10 feet for an
        // inch of paper.
        plot.TraceInMetric(false);
        plot.SetPlotScale(120); // 10 feet an inch
        plot.SetRealArea(0, 0, 0, 0, 0, 0, 0, 0, 0);
        ASSERT_TRUE(plot.Plots(path));
        // The centre is one inch right of (1.5, 2.5), hence world (10, 0, 0), and the radius of
        // one inch grows to 10 feet.
        plot.Circle(2.5, 2.5, 1);
        plot.Plot(0, 0, 999);
        EXPECT_NE(readAll(path).find(crlf({" 10", "      10.000", " 20", "       0.000", " 30", "       0.000",
                                           " 40", " 10.000"})),
                  std::string::npos);
    }
}

TEST(CGPlotTest, negativePensMoveTheOriginOfLaterPoints)
{
    TempFolder folder;
    const std::string plt = folder.file("origin.plt");
    CGPlot plot;
    ASSERT_TRUE(plot.Plots(plt));
    plot.Plot(1, 1, 2);
    // Pen -3 moves like 3 and then makes this point the new origin.
    plot.Plot(2, 3, -3);
    double x, y;
    plot.getPlotOrigin(&x, &y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
    // Gives the origin in absolute terms. From (2, 3) to (5, 5) the recorded move is the
    // difference (3, 2).
    plot.setOrigin(5, 5);
    plot.getPlotOrigin(&x, &y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    // The point is relative to the new origin, and the record holds it as given, (1, 1).
    plot.lineTo(1, 1);
    plot.reset();
    plot.Plot(0, 0, 999);
    // The records stay as given; setOrigin moves by the difference and the
    // pen back to where it was (cleared by the origin move); reset moves
    // back by the origin and sends the default pen and brush.
    EXPECT_EQ(readAll(plt), PlotBytes()
                                .header()
                                .plot(1, 1, 2)
                                .plot(2, 3, -3)
                                .plot(3, 2, -3)
                                .plot(0, 0, 3)
                                .plot(1, 1, 2)
                                .plot(-5, -5, -3)
                                .i16(-20).i16(0)
                                .i16(-24).i16(1)
                                .i16(-21).i16(0).i16(0).i16(0)
                                .i16(-15).i16(0).i16(0).i16(0)
                                .i16(-23).i16(1)
                                .plot(0, 0, 999)
                                .bytes());

    const std::string dxf = folder.file("origin.dxf");
    CGPlot drawing;
    drawing.PlotAsDxf(true);
    ASSERT_TRUE(drawing.Plots(dxf));
    drawing.Plot(2, 3, -3);
    drawing.moveTo(1, 1);
    drawing.lineTo(2, 1);
    drawing.Plot(0, 0, 999);
    // A DXF has no record for a moved origin, so it is added to the coordinates themselves: (1, 1)
    // + (2, 3) = (3, 4).
    EXPECT_NE(readAll(dxf).find(crlf({" 10", "       3.000", " 20", "       4.000"})), std::string::npos);
}

TEST(CGPlotTest, writesOfTheDriverMoveBackToThePosition)
{
    TempFolder folder;
    const std::string path = folder.file("writes.plt");
    CGPlot plot;
    ASSERT_TRUE(plot.Plots(path));
    // Every write below is followed by a pen-up move back to this point, so writing does not
    // disturb a line in progress.
    plot.moveTo(1, 1);
    // The argument types choose the overload, which is why the short values are spelled out.
    // Writing a number returns 0.
    EXPECT_EQ(plot.write(2.0, 2.0, 0.1, 3.5, 0.0, short{1}), 0);
    // The marker form returns the marker's size, and the text form below its width: three
    // characters at 0.5 each make 1.5.
    EXPECT_DOUBLE_EQ(plot.write(2.0, 2.0, short{4}, 0.25, 0.0), 0.25);
    EXPECT_DOUBLE_EQ(plot.write(2.0, 2.0, 0.5, std::string("abc"), 0.0), 1.5);
    plot.Plot(0, 0, 999);
    EXPECT_EQ(readAll(path), PlotBytes()
                                 .header()
                                 .plot(1, 1, 3)
                                 .i16(-8).f32(2).f32(2).f32(0.1f).f32(0).i16(1).f32(3.5)
                                 .plot(1, 1, 3)
                                 .i16(-10).f32(2).f32(2).f32(0.25).f32(0).i16(-1).i16(4)
                                 .plot(1, 1, 3)
                                 .i16(-9).f32(2).f32(2).f32(0.5).f32(0).i16(3).text("abc ")
                                 .plot(1, 1, 3)
                                 .plot(0, 0, 999)
                                 .bytes());
}

TEST(CGPlotTest, aPlotThatCannotBeWrittenIsReportedAndLeavesTheTarget)
{
    TempFolder folder;
    {
        CGPlot plot;
        // The parent folder does not exist, so the failure shows at once in the return value and
        // stays visible through inError.
        EXPECT_FALSE(plot.Plots(folder.file("no/such/folder.plt")));
        EXPECT_TRUE(plot.inError());
        plot.Plot(1, 1, 2); // writes nothing, harms nothing
        plot.Plot(0, 0, 999);
    }
    // With many points the limit is hit while drawing goes on; with three the output is so short
    // that the failure may not show before the file is closed. Both must end in the same state.
    for (const int points : {20000, 3}) {
        for (const bool dxf : {false, true}) {
            SCOPED_TRACE(std::to_string(points) + (dxf ? " dxf" : " plt"));
            const std::string path = folder.file("full");
            // The earlier content has to survive a failed plot, so the target may not be
            // overwritten until the output is complete.
            writeAll(path, "old");
            CGPlot plot;
            plot.PlotAsDxf(dxf);
            ASSERT_TRUE(plot.Plots(path));
            // Set after Plots has opened the file and succeeded, so that the later writes are what
            // fails. It is local to the loop body and so covers one pass.
            FileSizeLimit limit(8);
            for (int i = 0; i < points; ++i)
                plot.Plot(i % 5, i % 3, 2);
            plot.Plot(0, 0, 999);
            // The drawing calls return nothing to check here; inError after pen 999 is how the
            // caller learns that the plot was lost.
            EXPECT_TRUE(plot.inError());
            EXPECT_EQ(readAll(path), "old");
        }
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of the HTML drawer: the grid count, spans, column widths and row
// heights, borders, backgrounds and where cells are drawn.
#include "HtmlTestSupport.h"

#include "scripthost/controls/CHtmlDrawer.h"
#include "scripthost/controls/HtmlValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using htmltest::Canvas;
using htmltest::count;
using scriptel::CHtmlDrawer;

struct Laid {
    CHtmlDrawer drawer;
    Canvas canvas{400, 300};
    QSize size;

    explicit Laid(const std::string& text, int drawWidth = 0)
    {
        size = drawer.Measure(*canvas.painter, text);
        drawer.Draw(*canvas.painter, QRect(0, 0, drawWidth > 0 ? drawWidth : size.width(), size.height()));
        canvas.Done();
    }
    const scriptel::HtmlTable& table(std::size_t i = 0) const { return drawer.Tables().at(i); }
};

TEST(HtmlTable, GridCount)
{
    struct Case {
        const char* text;
        int columns;
        int rows;
    } cases[] = {
        {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", 2, 2},
        {"<table><tr><td colspan=3>a</td></tr><tr><td>b</td></tr></table>", 3, 2},
        {"<table></table>", 0, 0},
        // Cells of a nested table are not the outer table's.
        {"<table><tr><td><table><tr><td>x</td><td>y</td><td>z</td></tr></table></td></tr></table>", 1, 1},
        // A row pushed right by a row span from above gets its own column.
        {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>", 3, 2},
        // ... while a table that fitted the plain count keeps it.
        {"<table><tr><td rowspan=2>a</td><td>b</td></tr><tr><td>c</td></tr></table>", 2, 2},
        {"<table><tr><td rowspan=9>a</td></tr></table>", 1, 1},
    };
    for (const Case& c : cases) {
        int columns = -1;
        int rows = -1;
        CHtmlDrawer::CountTableGrid(c.text, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

TEST(HtmlTable, SpanningCellsShareTheirExcess)
{
    // Three columns of 10 under a cell 41 wide: the remainder goes last.
    Laid widths("<table cellpadding=0><tr><td width=10></td><td width=10></td><td width=10></td></tr>"
                "<tr><td colspan=3 width=41></td></tr></table>");
    EXPECT_EQ(widths.table().columnWidths, std::vector<int>({13, 13, 15}));
    EXPECT_EQ(widths.size.width(), 2 + 41 + 1);
    // Three rows of 10 beside a cell 41 high: the remainder goes first.
    Laid heights("<table cellpadding=0><tr><td height=10></td><td rowspan=3 height=41></td></tr>"
                 "<tr><td height=10></td></tr><tr><td height=10></td></tr></table>");
    EXPECT_EQ(heights.table().rowHeights, std::vector<int>({15, 13, 13}));
}

TEST(HtmlTable, SpanBlocksCoverTheirPositions)
{
    Laid laid("<table cellpadding=0><tr><td colspan=2 rowspan=2 width=40 height=40 bgcolor=#0000ff></td>"
              "<td width=10 height=10></td></tr>"
              "<tr><td width=10 height=10 bgcolor=#ff0000></td></tr><tr><td>x</td></tr></table>");
    const auto& table = laid.table();
    ASSERT_EQ(table.columns, 3);
    ASSERT_EQ(table.rows, 3);
    EXPECT_TRUE(table.At(0, 1).Covered());
    EXPECT_TRUE(table.At(1, 0).Covered());
    EXPECT_TRUE(table.At(1, 1).Covered());
    EXPECT_EQ(table.At(1, 2).colSpan, 1);
    EXPECT_EQ(table.At(2, 0).colSpan, 1);
    // The red cell of the second row is drawn right of the blue block.
    const QImage& image = laid.canvas.image;
    int blueRight = -1;
    int redLeft = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (htmltest::bluish(htmltest::at(image, x, 25)))
            blueRight = x;
        if (redLeft < 0 && htmltest::reddish(htmltest::at(image, x, 25)))
            redLeft = x;
    }
    ASSERT_GE(blueRight, 0);
    ASSERT_GE(redLeft, 0);
    EXPECT_GT(redLeft, blueRight);
}

TEST(HtmlTable, RowPushedPastTheCountKeepsItsCells)
{
    // Without the enlarged count the last cell would land outside the grid.
    Laid laid("<table cellpadding=0><tr><td rowspan=2 width=10 height=20></td><td width=10 height=10></td></tr>"
              "<tr><td width=10 height=10></td><td width=10 height=10 bgcolor=#ff0000></td></tr></table>");
    EXPECT_EQ(laid.table().columns, 3);
    EXPECT_EQ(laid.table().At(1, 2).contentWidth, 10);
    EXPECT_GT(count(laid.canvas.image, laid.canvas.image.rect(), htmltest::reddish), 50);
}

TEST(HtmlTable, BordersAreNormalised)
{
    // "border" 3 on a cell is drawn and inset as 1 (padding 2 each side).
    Laid cell("<table><tr><td border=3 width=20 height=20></td></tr></table>");
    EXPECT_EQ(cell.table().columnWidths, std::vector<int>({20 + 2 + 4}));
    const QImage& image = cell.canvas.image;
    EXPECT_TRUE(htmltest::inked(htmltest::at(image, 0, 10)));
    EXPECT_TRUE(htmltest::white(htmltest::at(image, 1, 10)));

    // A solid table border keeps its width and paints that many pixels.
    Laid thick("<table border=3 cellpadding=0><tr><td width=20 height=20></td></tr></table>");
    EXPECT_EQ(thick.size.width(), 3 * 2 + 22 + 1);
    EXPECT_TRUE(htmltest::inked(htmltest::at(thick.canvas.image, 2, 12)));

    // A dashed table border of 4 is one pixel wide.
    Laid dashed("<table border=4 borderstyle=dashed cellpadding=0><tr><td width=20 height=20></td></tr></table>");
    EXPECT_EQ(dashed.size.width(), 2 + 22 + 1);
}

TEST(HtmlTable, BackgroundsOfRowsAndCells)
{
    // "bgcolor" on a row colours every cell of it.
    Laid row("<table cellpadding=0><tr bgcolor=#00ff00><td width=20 height=20></td>"
             "<td width=20 height=20></td></tr></table>");
    const QImage& image = row.canvas.image;
    EXPECT_TRUE(htmltest::greenish(htmltest::at(image, 10, 10)));
    EXPECT_TRUE(htmltest::greenish(htmltest::at(image, 31, 10)));
    EXPECT_GT(count(image, image.rect(), htmltest::greenish), 700);

    // A gradient over a cell runs from its begin to its end colour.
    Laid gradient("<table cellpadding=0><tr><td width=128 height=10 bgeffect=hgradient bgcolor=#ff0000 "
                  "bgendcolor=#0000ff></td></tr></table>");
    const QImage& g = gradient.canvas.image;
    EXPECT_GT(htmltest::at(g, 2, 5).red(), 240);
    EXPECT_GT(htmltest::at(g, 125, 5).blue(), 230);

    // Text inside a cell takes the body rule's colour, not the row's.
    Laid text("<table><tr><td><font size=30px>MM</font></td></tr></table>");
    EXPECT_GT(count(text.canvas.image, text.canvas.image.rect(), [](QColor c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }), 20);
}

TEST(HtmlTable, WidthOfTheAreaAndAlignment)
{
    // A free column stretches the table to the width it is drawn in.
    Laid free("<table bgcolor=#ff0000 cellpadding=0><tr><td height=10>x</td></tr></table>", 300);
    EXPECT_TRUE(htmltest::reddish(htmltest::at(free.canvas.image, 290, 5)));

    // All columns fixed: drawn at the measured width, aligned right.
    Laid right("<table align=right bgcolor=#ff0000 cellpadding=0><tr><td width=20 height=10></td></tr></table>", 300);
    EXPECT_TRUE(htmltest::white(htmltest::at(right.canvas.image, 5, 5)));
    EXPECT_TRUE(htmltest::reddish(htmltest::at(right.canvas.image, 290, 5)));
    Laid centre("<table align=center bgcolor=#ff0000 cellpadding=0><tr><td width=20 height=10></td></tr></table>", 300);
    EXPECT_TRUE(htmltest::white(htmltest::at(centre.canvas.image, 5, 5)));
    EXPECT_TRUE(htmltest::reddish(htmltest::at(centre.canvas.image, 150, 5)));
    EXPECT_TRUE(htmltest::white(htmltest::at(centre.canvas.image, 295, 5)));
}

TEST(HtmlTable, TablesAmongTextAndNested)
{
    CHtmlDrawer drawer;
    Canvas canvas;
    const int line = drawer.Measure(*canvas.painter, "x").height() - 1;
    const QSize size = drawer.Measure(
        *canvas.painter, "above<table cellpadding=0><tr><td height=30 width=30></td></tr></table>below");
    EXPECT_EQ(size.height() - 1, 2 * line + 30);
    // A nested table is one more record, in the order tables begin.
    const QSize nested = drawer.Measure(*canvas.painter,
        "<table cellpadding=0><tr><td>a<table cellpadding=0><tr><td width=50 height=20></td></tr></table></td>"
        "<td>b</td></tr></table><table><tr><td>c</td></tr></table>");
    ASSERT_EQ(drawer.Tables().size(), 3u);
    EXPECT_EQ(drawer.Tables()[1].columnWidths, std::vector<int>({50}));
    EXPECT_GE(drawer.Tables()[0].columnWidths[0], 50);
    EXPECT_GT(nested.height(), 20 + line);
}

// Sizes far beyond any screen, in pixels and percent, of either sign, are
// held when read (HtmlValues.h): the table is measured and drawn at the
// sizes the bounds give, where a border of 1400000000 doubled past int.
TEST(HtmlTable, HugeSizesAreHeldWhenRead)
{
    constexpr int kSize = scriptel::htmlvalues::kMaxSize;
    constexpr int kExtent = scriptel::htmlvalues::kMaxExtent;
    const std::string cell = "<td width=10 height=10></td>";
    const auto table = [&](const std::string& attributes, const std::string& cells) {
        return "<table bgcolor=#ff0000 " + attributes + "><tr>" + cells + "</tr></table>";
    };
    std::string thousandWidest;
    for (int i = 0; i < 1000; ++i)
        thousandWidest += "<td width=1400000000 height=10></td>";
    // Ten by ten of the widest and highest cells under a patterned background.
    std::string hundredLargest;
    for (int r = 0; r < 10; ++r) {
        hundredLargest += r == 0 ? "" : "</tr><tr>";
        for (int c = 0; c < 10; ++c)
            hundredLargest += "<td width=1400000000 height=1400000000></td>";
    }
    // A cell with a background effect beside twelve of the highest rows.
    std::string tallBump = "<td rowspan=12 width=10 bgeffect=hardbump></td><td width=10 height=1400000000></td>";
    for (int i = 1; i < 12; ++i)
        tallBump += "</tr><tr><td width=10 height=1400000000></td>";
    const struct Case {
        std::string text;
        QSize size; // as measured: one more than the table
    } cases[] = {
        // A solid table border of its width, each cell's of one pixel.
        {table("cellpadding=0 border=1400000000", cell), QSize(2 * kSize + 13, 2 * kSize + 13)},
        {table("cellpadding=0 border=-1400000000", cell), QSize(2 * kSize + 13, 2 * kSize + 13)},
        {table("cellpadding=0 border=4000000000", cell), QSize(2 * kSize + 13, 2 * kSize + 13)},
        {table("cellpadding=0 border=1400000000px", cell), QSize(2 * kSize + 13, 2 * kSize + 13)},
        // A percentage of no border is none.
        {table("cellpadding=0 border=1400000000%", cell), QSize(11, 11)},
        {table("cellpadding=1400000000", cell), QSize(2 * kSize + 11, 2 * kSize + 11)},
        {table("cellpadding=1400000000%", cell), QSize(2 * kSize + 11, 2 * kSize + 11)},
        {table("cellpadding=-1400000000", cell), QSize(2 * kSize + 11, 2 * kSize + 11)},
        {table("cellspacing=1400000000 cellpadding=0", cell), QSize(2 * kSize + 11, 2 * kSize + 11)},
        {table("cellspacing=-1400000000em cellpadding=0", cell), QSize(2 * kSize + 11, 2 * kSize + 11)},
        {table("cellpadding=0", "<td width=1400000000 height=1400000000></td>"), QSize(kSize + 1, kSize + 1)},
        {table("cellpadding=0", "<td width=-1400000000in height=-99999999999px></td>"), QSize(kSize + 1, kSize + 1)},
        // A percentage of a cell's width is of none.
        {table("cellpadding=0", "<td width=1400000000% height=10></td>"), QSize(1, 11)},
        // A span reaches a thousand columns; its width goes to the last.
        {table("cellpadding=0", "<td colspan=1400000000 width=10 height=10></td>"), QSize(999 + 10 + 1, 11)},
        {table("cellpadding=0", "<td colspan=-1400000000 width=10 height=10></td>"), QSize(999 + 10 + 1, 11)},
        // A row span beyond the rows marks only those there are.
        {table("cellpadding=0", cell + "</tr><tr><td rowspan=99999999999 width=10 height=10></td>"),
         QSize(11, 1 + 10 + 1)},
        // A thousand of the widest cells add up to the widest table.
        {table("cellpadding=0", thousandWidest), QSize(kExtent + 1, 11)},
        {table("cellpadding=0", tallBump), QSize(1 + 20 + 1, 11 + 12 * kSize + 1)},
        {table("cellpadding=0 bgeffect=noise bgmidcolor=#ff0000 bgendcolor=#ff0000", hundredLargest),
         QSize(9 + 10 * kSize + 1, 9 + 10 * kSize + 1)},
    };
    for (const Case& c : cases) {
        Laid laid(c.text);
        EXPECT_EQ(laid.size, c.size) << c.text.substr(0, 120);
        EXPECT_GT(count(laid.canvas.image, laid.canvas.image.rect(), htmltest::reddish), 0) << c.text.substr(0, 120);
    }
}

} // namespace

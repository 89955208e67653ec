// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include "columnview/CTableCellFloat.h"

#include <gtest/gtest.h>

using namespace grid_test;

// Checks table cells alone and inside a grid: which attributes come from the grid's default cell,
// how that default cell measures its font, and what copying and resetting carry over. Further
// tests cover the fixed-width texts of number cells, making cells by class name and the text
// colour on a two-colour printer. The number of decimals is shared by all float cells, so the test
// that changes it puts it back.
TEST(CTableCell, InheritsFromItsDefaultCellOnlyInAGrid)
{
    auto grid = makeGrid(3, 3, 1, 1);
    CTableCellBase* cell = grid->CellAt(2, 2);
    ASSERT_NE(nullptr, cell);
    // The cell has no format of its own; the loose cell below shows the unset value, all bits set,
    // when there is no grid to ask.
    EXPECT_EQ(0x8824u, cell->GetFormat());
    EXPECT_EQ("", cell->GetText().toStdString());
    // The text is empty but not a null string, a difference QString keeps and the line above
    // cannot show.
    EXPECT_FALSE(cell->GetText().isNull());

    CTableCell loose;
    EXPECT_EQ(0xFFFFFFFFu, loose.GetFormat());
    EXPECT_EQ(CLR_DEFAULT, loose.GetBackColor());
    EXPECT_EQ(-1, loose.GetImage());
    EXPECT_EQ(nullptr, loose.GetDefaultCell());
    // A null text measures as the default size; without a grid there is none.
    EXPECT_EQ(QSize(0, 0), loose.GetTextExtent(nullptr, nullptr));
    // Cell 2, 2 lies outside the one fixed row and column, so its default cell is the one for
    // neither.
    const CTableDefaultCell* def = grid->GetDefaultCell(false, false);
    EXPECT_EQ(QSize(def->GetWidth(), def->GetHeight()), cell->GetTextExtent(nullptr, nullptr));
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_EQ(QSize(def->GetWidth(), def->GetHeight()), cell->GetTextExtent(nullptr, &painter));
}

TEST(CTableCell, DefaultCellMeasuresItsFont)
{
    const QFont font = fontOfHeight(13);
    // fontOfHeight returns the last size it tried when none fits, so the height must be checked
    // before the numbers below mean anything.
    ASSERT_EQ(13, QFontMetrics(font).height()) << "no font of that height here";
    CTableDefaultCell def;
    const CellFont cellFont{font, 0};
    def.SetFont(&cellFont);
    // The font's 13 pixels and 6 more.
    EXPECT_EQ(19, def.GetHeight());
    EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral(" XXXXXXXXXXXX ")), def.GetWidth());
    EXPECT_EQ(static_cast<std::uint32_t>(QFontMetrics(font).horizontalAdvance(QLatin1Char(' '))), def.GetMargin());
    EXPECT_TRUE(def.GetState() & CELL_READ_ONLY);
}

// The values all differ from a fresh cell's, and the two colours from each other, so an attribute
// that is left out or swapped shows up.
TEST(CTableCell, CopyFromTakesEveryAttribute)
{
    auto grid = makeGrid(2, 2, 0, 0);
    CTableCell source;
    source.SetGrid(grid.get());
    source.SetText(QStringLiteral("Au ppm"));
    source.SetImage(2);
    source.SetData(42);
    source.SetState(CELL_READ_ONLY);
    source.SetFormat(DT_RIGHT);
    source.SetTextColor(RGB(1, 2, 3));
    source.SetBackColor(RGB(4, 5, 6));
    const CellFont font{QFont(QStringLiteral("Sans"), 7), 900};
    source.SetFont(&font);
    source.SetMargin(5);
    CTableCell copy;
    copy.CopyFrom(source);
    EXPECT_EQ(grid.get(), copy.GetGrid());
    EXPECT_EQ("Au ppm", copy.GetText().toStdString());
    EXPECT_EQ(2, copy.GetImage());
    EXPECT_EQ(42, copy.GetData());
    EXPECT_EQ(CELL_READ_ONLY, copy.GetState());
    EXPECT_EQ(DT_RIGHT, copy.GetFormat());
    EXPECT_EQ(RGB(1, 2, 3), copy.GetTextColor());
    EXPECT_EQ(RGB(4, 5, 6), copy.GetBackColor());
    ASSERT_FALSE(copy.IsDefaultFont());
    EXPECT_EQ(900, copy.GetFont()->escapement);
    EXPECT_EQ(5u, copy.GetMargin());
    // Reset also takes the cell out of its grid, so the texts and font checked here are the cell's
    // own and not inherited.
    copy.Reset();
    EXPECT_TRUE(copy.IsDefaultFont());
    EXPECT_EQ("", copy.GetText().toStdString());
    EXPECT_EQ(nullptr, copy.GetGrid());
}

TEST(CTableCellNumbers, FloatAndNumericTextsAreFixedWidth)
{
    std::int32_t saved = 0;
    // With false the call reads the current decimals into saved, with true it sets them.
    CTableCellFloat::Decimals(saved, false);
    struct Case {
        int decimals;
        bool numeric;
        const char* text;
        // Texts are padded on the left to 15 characters, but a longer one is not cut:
        // 123456789012.5000 keeps its 17. Floats read the leading number and ignore the rest, so
        // "7e3abc" is 7000, and a negative that rounds to zero keeps its sign. Numeric cells stop
        // at the first character that is no digit, so 7.9 gives 7, and "+-5" gives 0. Values
        // beyond 32 bits stop at the nearest limit: 2147483648 becomes 2147483647.
        const char* held;
    } const cases[] = {
        {2, false, "3.14159", "           3.14"},
        {4, false, "12.500000", "        12.5000"},
        {4, false, "-0.00004", "        -0.0000"},
        {4, false, "  7e3abc", "      7000.0000"},
        {4, false, "abc", "         0.0000"},
        {4, false, "123456789012.5", "123456789012.5000"},
        {0, true, "42", "             42"},
        {0, true, "7.9", "              7"},
        {0, true, "abc", "              0"},
        {0, true, "-12", "            -12"},
        {0, true, "  +8x", "              8"},
        {0, true, "+-5", "              0"},
        {0, true, "- 5", "              0"},
        {0, true, "2147483648", "     2147483647"},
        {0, true, "-2147483648", "    -2147483648"},
        {0, true, "-99999999999999999999999", "    -2147483648"},
        {0, true, "123456789012345678", "     2147483647"},
    };
    for (const Case& c : cases) {
        std::int32_t decimals = c.decimals;
        CTableCellFloat::Decimals(decimals, true);
        // The cast gives both branches one pointer type, which the conditional needs.
        std::unique_ptr<CTableCellBase> cell(c.numeric ? static_cast<CTableCellBase*>(new CTableCellNumeric)
                                                       : new CTableCellFloat);
        cell->SetText(QString::fromLatin1(c.text));
        EXPECT_EQ(c.held, cell->GetText().toStdString()) << c.text;
        // The UTF-8 setter has its own way in and must end at the same text.
        cell->SetTextUtf8(c.text);
        EXPECT_EQ(c.held, cell->GetText().toStdString()) << c.text;
    }
    CTableCellFloat::Decimals(saved, true);
}

TEST(CTableCellNumbers, ClassesAreMadeFromTheirNames)
{
    for (const char* name : {"CTableCell", "CTableDefaultCell", "CTableCellFloat", "CTableCellNumeric"}) {
        const CellClass* cellClass = CellClass::byName(name);
        ASSERT_NE(nullptr, cellClass) << name;
        // create hands over a new cell, which the caller must delete.
        std::unique_ptr<CTableCellBase> cell(cellClass->create());
        EXPECT_STREQ(name, cell->GetRuntimeClass()->name);
        EXPECT_TRUE(cell->GetRuntimeClass()->derivesFrom(&CTableCellBase::kClass));
    }
    EXPECT_EQ(nullptr, CellClass::byName("CString"));
    // The base class is known by name but has no create function, so callers must check that
    // pointer as well as the class.
    EXPECT_EQ(nullptr, CellClass::byName("CTableCellBase")->create);
}

TEST(CTableCellPrint, TwoColourPrinterDarkensTheDefaultTextColour)
{
    auto grid = makeGrid(2, 2, 0, 0);
    // The colour is set on the default cell only, so the printed cell has to inherit it.
    grid->GetDefaultCell(false, false)->SetTextColor(RGB(255, 0, 0));
    CTableCellBase* cell = grid->CellAt(1, 1);
    cell->SetText(QStringLiteral("MMMMMMMM"));
    cell->SetFormat(DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    QFont font = QApplication::font();
    font.setPixelSize(14);
    // Without smoothing, glyph pixels have exactly the text colour; blended edges would not match
    // the comparison below.
    font.setStyleStrategy(QFont::NoAntialias);
    const CellFont bold{font, 0};
    cell->SetFont(&bold);
    for (const bool monochrome : {true, false}) {
        QImage page(200, 40, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        ASSERT_TRUE(cell->Print(&painter, 1, 1, GridRect(0, 0, 199, 39), monochrome));
        // Painting must be finished before the page's pixels are read.
        painter.end();
        // For a two-colour printer the red of 255 is darkened to 76; otherwise it prints
        // unchanged.
        const QRgb expected = monochrome ? qRgb(76, 0, 0) : qRgb(255, 0, 0);
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                count += samePixel(page.pixel(x, y), expected);
        // How many pixels the letters cover depends on the font, so a modest minimum is enough to
        // show the colour was used.
        EXPECT_GT(count, 20) << monochrome;
    }
}

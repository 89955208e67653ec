// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "scripthost/CColourPopup.h"

#include <QColorDialog>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Red sits in the lowest byte, then green, then blue: rgb(255, 0, 0) is 255 and rgb(0, 0, 128) is
// 8388608. Each part must lie in 0 to 255, or it spills into its neighbour.
constexpr std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) | (static_cast<std::uint32_t>(b) << 16);
}

// What the opener heard, in the order it heard it.
struct Opener {
    QWidget window;
    std::vector<std::string> heard;

    // Each signal is noted as its own number, the colour and, for the last two, the cell, so
    // choosing red in row 0, column 2 reads "2028:255@0,2". The popup is already constructed when
    // the connections are made, so a signal sent from its constructor is not heard. The returned
    // QPointer turns null when the popup is deleted, which lets tests watch for that.
    QPointer<CColourPopup> open(CColourPopup* popup)
    {
        QObject::connect(popup, &CColourPopup::colourPreview, &window,
                         [this](std::uint32_t c) { heard.push_back("2025:" + std::to_string(c)); });
        QObject::connect(popup, &CColourPopup::colourChosen, &window, [this](std::uint32_t c, int row, int column) {
            heard.push_back("2028:" + std::to_string(c) + "@" + std::to_string(row) + "," + std::to_string(column));
        });
        QObject::connect(popup, &CColourPopup::colourCancelled, &window,
                         [this](std::uint32_t c, int row, int column) {
                             heard.push_back("2029:" + std::to_string(c) + "@" + std::to_string(row) + ","
                                             + std::to_string(column));
                         });
        return popup;
    }
};

// The point is in the popup's own coordinates, as QTest's mouse functions expect.
QPoint centre(const CColourPopup& popup, int row, int column)
{
    return popup.cellRect(row, column).center();
}

TEST(ColourPopupTest, theInitialColourSelectsItsFirstEntry)
{
    struct Case {
        std::uint32_t initial;
        int row;
        int column;
        int expectedRow;
        int expectedColumn;
    };
    // A colour that occurs several times must give the first cell in row order. The last case
    // passes a cell that does not match its colour, to show that the cell is taken as given.
    const std::vector<Case> cases = {
        {rgb(255, 0, 0), -1, -1, 0, 2},     // "Red"
        {rgb(192, 192, 192), -1, -1, 6, 3}, // "Silver", before the hidden greys of rows 9 and 10
        {rgb(255, 255, 255), -1, -1, 6, 7}, // "White", before the white custom colours
        {rgb(1, 2, 3), -1, -1, -1, -1},     // not in the table
        {rgb(255, 0, 0), 4, 5, 4, 5},       // the caller's cell wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.initial);
        Opener opener;
        QPointer<CColourPopup> popup = opener.open(new CColourPopup(&opener.window, 10, 10, c.initial, nullptr, c.row, c.column));
        EXPECT_TRUE(popup->isVisible()) << "it shows itself at once";
        EXPECT_EQ(popup->selectedRow(), c.expectedRow);
        EXPECT_EQ(popup->selectedColumn(), c.expectedColumn);
        // Nothing was chosen or cancelled in this case, so the test removes the popup itself
        // before the next one opens.
        delete popup.data();
    }
    // The table is read through the class and needs no open popup, which is why these checks can
    // follow the loop.
    EXPECT_EQ(CColourPopup::tableEntry(4, 3).name, "Navy");
    EXPECT_EQ(CColourPopup::tableEntry(4, 3).colour, rgb(0, 0, 128));
    EXPECT_EQ(CColourPopup::tableEntry(7, 0).name, "Window");
    EXPECT_EQ(CColourPopup::tableEntry(12, 7).name, "Custom color 16");
}

TEST(ColourPopupTest, arrowKeysWrapAndSkipTheSeparatorRow)
{
    struct Case {
        const char* what;
        int startRow; // -1: no cell at all
        int startColumn;
        Qt::Key key;
        int row;
        int column;
    };
    // Rows run from 0 to 12 and columns from 0 to 7. Up and down keep the column and pass over row
    // 9; left and right stay in their row when they wrap. With no cell to start from, left enters
    // at the last cell, and right and down at the first.
    const std::vector<Case> cases = {
        {"down from row 8 to the button row", 8, 3, Qt::Key_Down, 10, 3},
        {"up from the button row to row 8", 10, 3, Qt::Key_Up, 8, 3},
        {"down from the last row to the first", 12, 2, Qt::Key_Down, 0, 2},
        {"up from the first row to the last", 0, 2, Qt::Key_Up, 12, 2},
        {"left from the first column", 3, 0, Qt::Key_Left, 3, 7},
        {"right from the last column", 3, 7, Qt::Key_Right, 3, 0},
        {"left with no cell", -1, -1, Qt::Key_Left, 12, 7},
        {"right with no cell", -1, -1, Qt::Key_Right, 0, 0},
        {"down with no cell", -1, -1, Qt::Key_Down, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opener opener;
        // Starts from the selected cell, as no cell is hot yet.
        QPointer<CColourPopup> popup = opener.open(
            new CColourPopup(&opener.window, 0, 0, rgb(1, 2, 3), nullptr, c.startRow, c.startColumn));
        QTest::keyClick(popup.data(), c.key);
        EXPECT_EQ(popup->hotRow(), c.row);
        EXPECT_EQ(popup->hotColumn(), c.column);
        delete popup.data();
    }
}

// Each move onto another target sends a preview, and the button previews the initial colour again.
// Escape then reports that initial colour, not the last swatch, together with the cell that is
// hot, here the button at row 10, column 0.
TEST(ColourPopupTest, escapeAfterHoveringReportsTheInitialColour)
{
    Opener opener;
    QPointer<CColourPopup> popup = opener.open(new CColourPopup(&opener.window, 0, 0, rgb(1, 2, 3)));
    QTest::mouseMove(popup.data(), centre(*popup, 0, 2));
    QTest::mouseMove(popup.data(), centre(*popup, 4, 5));
    QTest::mouseMove(popup.data(), popup->customButtonRect().center());
    QTest::keyClick(popup.data(), Qt::Key_Escape);
    // In numbers the list is 2025:255 for red, 2025:16711680 for blue, 2025:197121 for the button
    // and 2029:197121@10,0 for Escape.
    EXPECT_EQ(opener.heard, (std::vector<std::string>{"2025:" + std::to_string(rgb(255, 0, 0)),
                                                      "2025:" + std::to_string(rgb(0, 0, 255)),
                                                      "2025:" + std::to_string(rgb(1, 2, 3)),
                                                      "2029:" + std::to_string(rgb(1, 2, 3)) + "@10,0"}));
    // The deletion is only seen once events have been processed, so the test runs them until the
    // QPointer is null.
    EXPECT_TRUE(processEventsUntil([&] { return popup.isNull(); })) << "it deletes itself";
}

TEST(ColourPopupTest, aClickOutsideDoesNothingAndAReleaseOnASwatchChoosesIt)
{
    std::array<std::int32_t, 16> custom{};
    custom.fill(static_cast<std::int32_t>(rgb(9, 9, 9)));
    // The last entry differs from the rest, so finding it at row 12, column 7 proves the order as
    // well as the copying. Custom colours start at row 11, eight to a row, and index 15 is
    // therefore 8 + 7.
    custom[15] = static_cast<std::int32_t>(rgb(10, 20, 30));
    Opener opener;
    QPointer<CColourPopup> popup = opener.open(new CColourPopup(custom.data(), &opener.window, 0, 0));
    EXPECT_EQ(popup->initialColour(), CColourPopup::kDefaultInitialColour);
    EXPECT_EQ(CColourPopup::tableEntry(12, 7).colour, rgb(10, 20, 30)) << "the caller's custom colours come first";

    // The point lies 20 pixels beyond the right edge. The popup must stay open and send nothing.
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, QPoint(popup->width() + 20, 5));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(opener.heard.empty());

    // The move makes the swatch hot and sends a preview, so the choice made by the click is the
    // second entry heard.
    QTest::mouseMove(popup.data(), centre(*popup, 12, 7));
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, centre(*popup, 12, 7));
    ASSERT_EQ(opener.heard.size(), 2u);
    EXPECT_EQ(opener.heard[1], "2028:" + std::to_string(rgb(10, 20, 30)) + "@12,7");
    // Choosing a custom colour must leave the caller's array as it was.
    EXPECT_EQ(custom[15], static_cast<std::int32_t>(rgb(10, 20, 30)));
    EXPECT_TRUE(processEventsUntil([&] { return popup.isNull(); }));
}

TEST(ColourPopupTest, aCustomColourKeepsThePopupOpenAndASwatchClickThenChooses)
{
    Opener opener;
    QPointer<CColourPopup> popup = opener.open(new CColourPopup(&opener.window, 0, 0, rgb(1, 2, 3)));
    bool dialogSeen = false;
    // The handler has to be in place before the key press, because the dialog is opened and closed
    // while keyClick runs and dialogSeen is checked straight after it.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialogSeen = true;
        // QColorDialog keeps its custom colours for the whole application, so this static call
        // stands for an edit made in the dialog. Index 0 should come back as the table's first
        // custom cell, row 11, column 0.
        QColorDialog::setCustomColor(0, QColor(7, 8, 9));
        dialog->setCurrentColor(QColor(40, 50, 60));
        dialog->accept();
    });
    // The button must be hot for Return to open the dialog; this move also sends the one preview
    // counted below.
    QTest::mouseMove(popup.data(), popup->customButtonRect().center());
    QTest::keyClick(popup.data(), Qt::Key_Return);
    EXPECT_TRUE(dialogSeen);
    ASSERT_FALSE(popup.isNull());
    EXPECT_TRUE(popup->isVisible()) << "the popup stays open after the dialog";
    EXPECT_EQ(popup->currentColour(), rgb(40, 50, 60));
    EXPECT_EQ(CColourPopup::tableEntry(11, 0).colour, rgb(7, 8, 9)) << "the dialog's custom colours are kept";
    EXPECT_EQ(opener.heard.size(), 1u) << "only the preview over the button";

    // The popup must still work after the dialog: a click on the first swatch chooses its colour,
    // not the one picked before.
    QTest::mouseMove(popup.data(), centre(*popup, 0, 0));
    QTest::mouseClick(popup.data(), Qt::LeftButton, {}, centre(*popup, 0, 0));
    ASSERT_FALSE(opener.heard.empty());
    // Only the last entry matters here, since moving onto the swatch may add a preview before it.
    // The expected text is 2028:4194432@0,0.
    EXPECT_EQ(opener.heard.back(), "2028:" + std::to_string(rgb(128, 0, 64)) + "@0,0");
}

} // namespace

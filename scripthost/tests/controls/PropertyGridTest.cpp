// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ScriptTestSupport.h"

#include "scripthost/CColourPopup.h"
#include "scripthost/controls/BrowseForDirectory.h"
#include "scripthost/controls/CCheckBoxItem.h"
#include "scripthost/controls/CHtmlToolTip.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/controls/CPropertyGridCalendar.h"
#include "scripthost/controls/CPropertyGridCombo.h"
#include "scripthost/controls/CPropertyGridInPlaceEdit.h"
#include "scripthost/controls/CRadioButtonItem.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A grid shown on its own, with every change notice it sent.
class GridFixture : public ::testing::Test {
protected:
    // Gives the test one section and starts the record of notices before the test adds anything. A
    // test can then compare the whole `changes` vector, and a missing notice, a doubled one and a
    // wrong order would all make it fail.
    void SetUp() override
    {
        // Numbers further down rest on this width: the splitter is expected at 160, half of 320,
        // with limits at 64 and 256, a fifth and four fifths of it.
        grid.resize(320, 240);
        section = grid.AddSection("Pit");
        QObject::connect(&grid, &CPropertyGrid::itemChanged, [this](int id) { changes.push_back(id); });
    }
    // Tests that click, type or read row positions call this after adding their items. The grid
    // has to be the active window for key presses and focus to behave as they would for a user,
    // and the short wait lets the queued show and paint events run.
    void show()
    {
        grid.show();
        QApplication::setActiveWindow(&grid);
        processEventsFor(20);
    }
    void click(const QPoint& point) { QTest::mouseClick(&grid, Qt::LeftButton, {}, point); }
    // A widget's double click in QTest is the second click alone.
    void doubleClick(const QPoint& point)
    {
        click(point);
        QTest::mouseDClick(&grid, Qt::LeftButton, {}, point);
    }
    // Opens the in-place edit of the item with a click on its value.
    QLineEdit* openEdit(int id)
    {
        click(grid.GetValueCell(id).center());
        // The cast gives null when no editor is open and also when the editor is of another kind,
        // such as a list or a calendar, so callers assert the result before they type into it.
        return qobject_cast<QLineEdit*>(grid.GetEditor());
    }

    CPropertyGrid grid;
    // Holds -1, the value a refused add returns, until SetUp has made the section.
    int section = -1;
    // Item ids in the order the notices came, duplicates kept.
    std::vector<int> changes;
};

// A refused add returns -1 and uses up no id. The ids run on across sections: "Name" gets 0, the
// second "Name" is refused, "name" gets 1 and the "Name" in the other section gets 2. A name
// therefore has to be unique within its section but not within the grid.
TEST_F(GridFixture, itemsAreRefusedForAMissingSectionOrATakenName)
{
    const int other = grid.AddSection("Bench");
    EXPECT_EQ(grid.AddStringItem(section, "Name", "a"), 0);
    EXPECT_EQ(grid.AddStringItem(section, "Name", "b"), -1);
    EXPECT_EQ(grid.AddStringItem(section, "name", "c"), 1); // case matters
    EXPECT_EQ(grid.AddStringItem(other, "Name", "d"), 2);
    // No section has the id 99, and on the next line no item type has the number 13; both are
    // refused in the same way as a taken name.
    EXPECT_EQ(grid.AddStringItem(99, "Other", "e"), -1);
    EXPECT_EQ(grid.AddItem(section, 13, "Unknown", nullptr), -1);
    // The third argument puts the new section in front of the given one. Its id still follows the
    // order of adding, so "First" stands at the top but has id 2, after 0 for "Pit" and 1 for
    // "Bench".
    const int before = grid.AddSection("First", false, section);
    EXPECT_EQ(grid.GetSectionNames(), (std::vector<std::string>{"First", "Pit", "Bench"}));
    EXPECT_EQ(before, 2);
}

// The C++ type of the argument picks the getter or setter, and a call whose type does not fit the
// item returns false. A choice answers to two types: its index as an integer and its current
// option as text.
TEST_F(GridFixture, gettersServeTheirTypesOnly)
{
    const int text = grid.AddStringItem(section, "Text", "abc");
    const int number = grid.AddIntegerItem(section, "Integer", 7, "%05d");
    const int real = grid.AddDoubleItem(section, "Real", 2.5, "%g m");
    // The index 5 lies outside the two options on purpose. The grid keeps it and returns it as an
    // integer, while asking for the option's text fails.
    const int choice = grid.AddComboItem(section, "Choice", {"north", "south"}, 5);
    const int colour = grid.AddColorItem(section, "Colour", 0x0000FF);
    const int undefined = grid.AddIntegerItem(section, "Undefined", 3, "", true, true);

    // Start values that no item holds, so that a getter which returns true without writing, or
    // writes although it refuses, can be told apart.
    std::string s = "unchanged";
    int32_t i = -1;
    double d = -1.0;
    uint32_t c = 1;
    EXPECT_TRUE(grid.GetItemValue(text, s) && s == "abc");
    EXPECT_FALSE(grid.GetItemValue(number, s));
    EXPECT_FALSE(grid.GetItemValue(choice, s)); // index outside the options
    // The text still comes from the first getter, so the two refused calls in between have left
    // the caller's variable alone.
    EXPECT_EQ(s, "abc");
    EXPECT_TRUE(grid.GetItemValue(choice, i) && i == 5);
    EXPECT_TRUE(grid.GetItemValue(number, i) && i == 7);
    EXPECT_FALSE(grid.GetItemValue(real, i));
    EXPECT_FALSE(grid.GetItemValue(undefined, i));
    EXPECT_TRUE(grid.GetItemValue(real, d) && d == 2.5);
    EXPECT_TRUE(grid.GetItemValue(colour, c) && c == 0x0000FFu);
    EXPECT_FALSE(grid.GetItemValue(99, c));

    EXPECT_FALSE(grid.SetItemValue(colour, int32_t{1}));
    EXPECT_FALSE(grid.SetItemValue(text, 1.0));
    EXPECT_FALSE(grid.SetItemValue(99, std::string("x")));
    EXPECT_TRUE(grid.SetItemValue(choice, int32_t{1}));
    EXPECT_TRUE(grid.GetItemValue(choice, s) && s == "south");
    // Storing a value makes an undefined item defined; no separate call is needed.
    EXPECT_TRUE(grid.SetItemValue(undefined, int32_t{4}));
    EXPECT_FALSE(grid.IsItemUndefined(undefined));

    EXPECT_EQ(grid.GetItemText(number), "00007");
    EXPECT_EQ(grid.GetItemText(real), "2.5 m");
    // A colour keeps red in its lowest byte, so 0x0000FF reads as red 255, green 0, blue 0.
    EXPECT_EQ(grid.GetItemText(colour), "255; 0; 0");
    // An index of -1 stands for no choice and is accepted by the setter; the row then shows an
    // empty text.
    grid.SetItemValue(choice, int32_t{-1});
    EXPECT_EQ(grid.GetItemText(choice), "");
    EXPECT_TRUE(changes.empty()) << "setters send no change notice";
}

// Formats come from a script, and the grid has one number to pass. The first conversion takes that
// number whatever letter it carries, and later ones have to appear as plain text, since a second
// %g or a %s would otherwise read an argument that was not passed.
TEST_F(GridFixture, formatsOfTheScriptFillOneNumberAndNothingElse)
{
    struct Case {
        bool integer;
        const char* format;
        double value;
        // Null when the exact text does not matter and the length alone is checked.
        const char* shown;
    };
    // The number is fitted to the item's type and the conversion, not the other way round: %g on
    // the integer 7 gives "7", and %d on the real 2.75 cuts it to "2". A doubled percent sign
    // before the number collapses to one, while a lone one at the end stays as it is.
    const Case cases[] = {
        {true, "%d %s", 7, "7 %s"},          {true, "%d %n%p", 7, "7 %n%p"},
        {false, "%g %", 2.5, "2.5 %"},       {false, "%g %g", 2.5, "2.5 %g"},
        {false, "%5.1f t", 2.5, "  2.5 t"},  {true, "%x", 255, "ff"},
        {true, "%g units", 7, "7 units"},    {false, "%d", 2.75, "2"},
        {true, "100%% of %d", 3, "100% of 3"}, {true, "%999999999d", 1, nullptr},
        {true, "", -4, "-4"},                {false, "", 0.1, "0.1"},
    };
    int row = 0;
    for (const Case& c : cases) {
        // The counter keeps the names apart, because a second item of the same name in the section
        // would be refused with -1.
        const std::string name = "Item " + std::to_string(row++);
        // The table holds both kinds of number as double; the whole numbers in it convert back to
        // int32_t without loss.
        const int id = c.integer ? grid.AddIntegerItem(section, name, static_cast<int32_t>(c.value), c.format)
                                 : grid.AddDoubleItem(section, name, c.value, c.format);
        const std::string shown = grid.GetItemText(id);
        if (c.shown)
            EXPECT_EQ(shown, c.shown) << c.format;
        else
            EXPECT_LT(shown.size(), 200u) << "a huge width is cut to two digits";
    }
}

// By section, rows follow the order in which sections were added, so "B" in "Pit" stands above "a"
// in "Bench". In the alphabetical mode the sections no longer group or hide anything, and both "B"
// rows come before "a" because the byte 0x42 is less than 0x61.
TEST_F(GridFixture, modesAndSectionsOrderTheRows)
{
    const int bench = grid.AddSection("Bench");
    const int b = grid.AddStringItem(section, "B", "");
    const int a = grid.AddStringItem(bench, "a", "");
    const int sameName = grid.AddStringItem(bench, "B", "");
    show();
    EXPECT_LT(grid.GetValueCell(b).top(), grid.GetValueCell(a).top());
    // Collapses the sections. An item without a row has a null value cell, which is how the test
    // sees that it is hidden.
    grid.ExpandAll(false);
    EXPECT_TRUE(grid.GetValueCell(a).isNull());
    grid.SetDisplayMode(CPropertyGrid::kAlphabetical);
    // One list by byte order, collapsed sections too: "B", "B", "a".
    EXPECT_FALSE(grid.GetValueCell(a).isNull());
    EXPECT_LT(grid.GetValueCell(b).top(), grid.GetValueCell(a).top());
    EXPECT_LT(grid.GetValueCell(sameName).top(), grid.GetValueCell(a).top());
}

TEST_F(GridFixture, theScrollBarShowsFromContentAsHighAsTheGrid)
{
    for (int i = 0; i < 9; ++i)
        grid.AddStringItem(section, "Item " + std::to_string(i), "");
    // Nine items and the section's own row make ten rows. The bar is expected at exactly this
    // height and gone one pixel above it, so the comparison includes equality.
    const int content = 10 * grid.GetRowHeight();
    grid.resize(320, content);
    show();
    EXPECT_TRUE(grid.IsScrollBarShown());
    grid.resize(320, content + 1);
    processEventsFor(10);
    EXPECT_FALSE(grid.IsScrollBarShown());

    grid.resize(320, 3 * grid.GetRowHeight());
    processEventsFor(10);
    ASSERT_TRUE(grid.IsScrollBarShown());
    // An angle of -240 is two notches of 120, and a notch moves three rows, so the bar should
    // reach six rows. With ten rows of content in a grid three rows high there are seven rows to
    // scroll, so the end of the range does not cut the result.
    QWheelEvent wheel(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&grid, &wheel);
    EXPECT_EQ(grid.GetScrollBar()->value(), 6 * grid.GetRowHeight());
}

// One in-place edit from opening to its end. The initial value is fixed by the type: 7 for an
// integer, 3.14159265358979 for a real and "abc" for a text.
struct EditCase {
    const char* name;
    int type; // CPropertyGrid item type
    const char* format;
    bool undefined;
    const char* initialEdit; // what the edit shows first
    const char* typed;       // replaces the text; null: types nothing
    Qt::Key end;             // Return, Tab or Escape
    const char* shownAfter;
};

class InPlaceEditTest : public GridFixture, public ::testing::WithParamInterface<EditCase> {};

// Whatever ends the edit, three things hold afterwards: the editor is gone, the item counts as
// defined, and exactly one notice was sent. That includes Escape and entries the item does not
// accept, where the old value stays but the notice still comes.
TEST_P(InPlaceEditTest, appliesTheEntryWhenTheEditEnds)
{
    const EditCase& c = GetParam();
    int id = -1;
    if (c.type == CPropertyGrid::kInteger)
        id = grid.AddIntegerItem(section, "Value", 7, c.format, true, c.undefined);
    else if (c.type == CPropertyGrid::kReal)
        id = grid.AddDoubleItem(section, "Value", 3.14159265358979, c.format, true, c.undefined);
    else
        id = grid.AddStringItem(section, "Value", "abc", true, c.undefined);
    show();
    QLineEdit* edit = openEdit(id);
    ASSERT_NE(edit, nullptr);
    // What the edit starts with differs from what the row shows: the integer 7 with the format
    // %05d is edited as "7" and painted as "00007", and an undefined integer starts with an empty
    // edit.
    EXPECT_EQ(edit->text().toStdString(), c.initialEdit);
    if (c.typed) {
        // With the whole text selected, the first key replaces it; otherwise the typed characters
        // would be added to the initial text.
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
    }
    QTest::keyClick(edit, c.end);
    // Gives the grid time to finish closing the edit before the test asks for the editor.
    processEventsFor(10);
    EXPECT_EQ(grid.GetEditor(), nullptr);
    EXPECT_EQ(grid.GetItemText(id), c.shownAfter);
    EXPECT_FALSE(grid.IsItemUndefined(id));
    EXPECT_EQ(changes, std::vector<int>{id});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InPlaceEditTest,
    ::testing::Values(
        EditCase{"integerShowsItsFormatOnlyInTheRow", CPropertyGrid::kInteger, "%05d", false, "7", "42", Qt::Key_Return,
                 "00042"},
        EditCase{"integerKeepsItsValueForAnEntryThatIsNoNumber", CPropertyGrid::kInteger, "", false, "7", "abc",
                 Qt::Key_Return, "7"},
        EditCase{"integerRefusesTrailingText", CPropertyGrid::kInteger, "", false, "7", "12abc", Qt::Key_Tab, "7"},
        EditCase{"undefinedIntegerStartsEmptyAndEmptyKeepsTheValue", CPropertyGrid::kInteger, "", true, "", nullptr,
                 Qt::Key_Return, "7"},
        EditCase{"realEditsAtFullPrecision", CPropertyGrid::kReal, "%g m", false, "3.14159265358979", nullptr,
                 Qt::Key_Return, "3.14159 m"},
        EditCase{"realTakesANumber", CPropertyGrid::kReal, "", false, "3.14159265358979", " -2.5e3 ", Qt::Key_Tab,
                 "-2500"},
        EditCase{"realKeepsItsValueForAComma", CPropertyGrid::kReal, "", false, "3.14159265358979", "2,5",
                 Qt::Key_Return, "3.14159"},
        EditCase{"textTakesTheEntry", CPropertyGrid::kText, "", false, "abc", "north pit", Qt::Key_Tab, "north pit"},
        EditCase{"escapePutsTheTextBack", CPropertyGrid::kText, "", false, "abc", "xyz", Qt::Key_Escape, "abc"},
        EditCase{"escapeDefinesAnUndefinedText", CPropertyGrid::kText, "", true, "abc", "xyz", Qt::Key_Escape,
                 "abc"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The sum 0.1 + 0.2 is not the double nearest to 0.3. At fifteen significant digits it reads
// "0.3", and reading that back would give a different number, so an edit that changed nothing must
// leave the stored value as it was.
TEST_F(GridFixture, aRealValueSurvivesAnEditWithoutChange)
{
    const int id = grid.AddDoubleItem(section, "Real", 0.1 + 0.2);
    show();
    QLineEdit* edit = openEdit(id);
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Return);
    double value = 0.0;
    ASSERT_TRUE(grid.GetItemValue(id, value));
    // An exact comparison on purpose: a tolerance would hide the very loss this test looks for.
    EXPECT_EQ(value, 0.1 + 0.2);
}

TEST_F(GridFixture, aChoiceOpensItsListAndTakesTheLine)
{
    const int id = grid.AddComboItem(section, "Choice", {"north", "east", "south"}, 1);
    show();
    click(grid.GetValueCell(id).center());
    auto* list = qobject_cast<CPropertyGridCombo*>(grid.GetEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLines(), (std::vector<std::string>{"north", "east", "south"}));
    EXPECT_EQ(list->GetCurrentLine(), 1);
    // The list is as high as its three lines plus two pixels.
    EXPECT_EQ(list->height(), 3 * list->GetLineHeight() + 2);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetCurrentLine(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "south");
    EXPECT_EQ(changes, std::vector<int>{id});

    // Escape closes a list without a result; a double click moves on, wrapping.
    click(grid.GetValueCell(id).center());
    list = qobject_cast<CPropertyGridCombo*>(grid.GetEditor());
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Up);
    // The selection had already moved up to "east", so this shows that moving in the list changes
    // nothing until Return.
    QTest::keyClick(list, Qt::Key_Escape);
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "south");
    // Sent without a first click, which would open the list. The double click steps from "south",
    // the last option, round to "north".
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, grid.GetValueCell(id).center());
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "north");
    // One notice from Return and one from the double click; the list closed with Escape sent none.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(GridFixture, aColourOpensThePopupAndTakesTheChoice)
{
    const int id = grid.AddColorItem(section, "Colour", 0x00FF00);
    show();
    click(grid.GetNameCell(id).center()); // focus: the button appears
    // The button lies to the right of the value cell, so the point is half a row beyond the cell's
    // right edge and half a row down. The cell is asked for after the click that gives the focus,
    // when the button is there.
    click(grid.GetValueCell(id).topRight() + QPoint(grid.GetRowHeight() / 2, grid.GetRowHeight() / 2));
    auto* popup = grid.findChild<CColourPopup*>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->initialColour(), 0x00FF00u);
    // The signal is sent by hand in place of a click in the popup, which leaves the popup's own
    // layout out of this test. The low byte is red, hence "255; 0; 0".
    emit popup->colourChosen(0x0000FF, -1, -1);
    EXPECT_EQ(grid.GetItemText(id), "255; 0; 0");
    EXPECT_EQ(changes, std::vector<int>{id});
    popup->close();
}

// Check boxes and radio buttons in a grid, each case on a fresh grid: a
// box, a disabled box and a group of three radio buttons, shown.
struct CustomItems {
    CPropertyGrid grid;
    // The initialiser calls the grid, so `grid` has to stay declared above this member.
    int section = grid.AddSection("Items");
    // The grid is handed plain addresses of these members, so the items belong to this struct and
    // the grid must not delete them.
    CCheckBoxItem box;
    CCheckBoxItem locked;
    CRadioButtonItem radios[3];
    int boxId = -1;
    int lockedId = -1;
    int radioIds[3] = {-1, -1, -1};
    std::vector<int> changes;

    CustomItems()
    {
        // Each button gets its place in the group and the address of the group's first button. The
        // first one names itself, and that shared address is what ties the three together.
        radios[0].SetGroup(CRadioButtonItem::kFirst, &radios[0]);
        radios[1].SetGroup(CRadioButtonItem::kMiddle, &radios[0]);
        radios[2].SetGroup(CRadioButtonItem::kLast, &radios[0]);
        boxId = grid.AddCustomItem(section, "Box", &box);
        lockedId = grid.AddCustomItem(section, "Locked", &locked);
        for (int k = 0; k < 3; ++k)
            radioIds[k] = grid.AddCustomItem(section, "R" + std::to_string(k + 1), &radios[k]);
        grid.EnableItem(lockedId, false);
        grid.resize(320, 240);
        // Connected after the items were added and one was disabled, so the record starts empty
        // for the case that follows.
        QObject::connect(&grid, &CPropertyGrid::itemChanged, [this](int id) { changes.push_back(id); });
    }
    void show()
    {
        grid.show();
        QApplication::setActiveWindow(&grid);
        processEventsFor(20);
    }
    // Inside the item's square, and right of it inside the value cell.
    QPoint square(int id)
    {
        const QRect cell = grid.GetValueCell(id);
        // The item's square is as wide as the row is high, so half the height in both directions
        // hits its middle.
        return cell.topLeft() + QPoint(cell.height() / 2, cell.height() / 2);
    }
    QPoint rightOfSquare(int id)
    {
        const QRect cell = grid.GetValueCell(id);
        // The centre plus a quarter of the width is three quarters of the way across the cell,
        // well clear of the square at its left edge.
        return cell.center() + QPoint(cell.width() / 4, 0);
    }
    void click(const QPoint& point) { QTest::mouseClick(&grid, Qt::LeftButton, {}, point); }
    std::vector<bool> radioChecks() const
    {
        return {radios[0].GetCheck(), radios[1].GetCheck(), radios[2].GetCheck()};
    }
};

// Each case gets a new set of items, is shown, acts, and is painted once more before its checks.
// Both check boxes start checked and, without a beforeShow step, the first paint checks R1, which
// is why most rows of the table expect those states.
TEST(CustomItems, followTheirCases)
{
    using Changes = std::vector<std::string>;
    struct Case {
        const char* name;
        // Runs after the first paint, when the radio group already has a checked member.
        std::function<void(CustomItems&)> act;
        bool box;
        bool locked;
        std::vector<bool> radios;
        Changes told; // items named in the change notices, in order
        // Before the first paint; the act then runs before the next one.
        std::function<void(CustomItems&)> beforeShow = nullptr;
    } const cases[] = {
        {"a new box is checked; a click in its square clears it and tells",
         [](CustomItems& t) { t.click(t.square(t.boxId)); }, false, true, {true, false, false}, {"Box"}},
        {"a click right of the square neither presses nor toggles",
         [](CustomItems& t) { t.click(t.rightOfSquare(t.boxId)); }, true, true, {true, false, false}, {}},
        {"pressed inside, moved out and released: the release toggles",
         [](CustomItems& t) {
             // The press decides whether the item takes part: the pointer is outside the square at
             // the release and the box still toggles, unlike in the case above, where the press
             // itself was outside.
             QTest::mousePress(&t.grid, Qt::LeftButton, {}, t.square(t.boxId));
             QTest::mouseMove(&t.grid, t.rightOfSquare(t.boxId));
             QTest::mouseRelease(&t.grid, Qt::LeftButton, {}, t.rightOfSquare(t.boxId));
         },
         false, true, {true, false, false}, {"Box"}},
        {"Space and Right on a focused box toggle it",
         [](CustomItems& t) {
             // A click on the name gives the focus without toggling, so the three expected notices
             // come from the keys alone. From checked, the box goes to clear, checked and clear
             // again.
             t.click(t.grid.GetNameCell(t.boxId).center());
             QTest::keyClick(&t.grid, Qt::Key_Space);
             QTest::keyClick(&t.grid, Qt::Key_Right);
             QTest::keyClick(&t.grid, Qt::Key_Space);
         },
         false, true, {true, false, false}, {"Box", "Box", "Box"}},
        {"a disabled box changes nothing and takes no focus",
         [](CustomItems& t) {
             t.click(t.square(t.lockedId));
             // The id -1 means that no item has the focus.
             EXPECT_EQ(t.grid.GetFocusedItem(), -1);
         },
         true, true, {true, false, false}, {}},
        {"SetCheck tells of the focused item, and of nothing without one",
         [](CustomItems& t) {
             // Without a focused item the change is silent. After the click on the name the same
             // call is reported, so the case ends checked with a single notice.
             t.box.SetCheck(false);
             t.click(t.grid.GetNameCell(t.boxId).center());
             t.box.SetCheck(true);
         },
         true, true, {true, false, false}, {"Box"}},
        {"a clicked radio button takes the check from the group and tells",
         [](CustomItems& t) { t.click(t.square(t.radioIds[2])); }, true, true, {false, false, true}, {"R3"}},
        {"with none checked, the first enabled member shows checked at the next paint",
         [](CustomItems&) {}, true, true, {false, true, false}, {},
         [](CustomItems& t) {
             // Done before the first paint, so R1 is out of the running when the grid looks for a
             // member to check, and R2 gets the check instead. The loop below shows that until
             // then no member has it.
             t.grid.EnableItem(t.radioIds[0], false);
             for (CRadioButtonItem& radio : t.radios)
                 EXPECT_FALSE(radio.GetCheck());
         }},
        {"disabling the checked member moves the check to the first enabled one",
         [](CustomItems& t) {
             // Neither selecting from code nor moving the check on sends a notice, as the empty
             // list of the case demands.
             t.radios[2].Select();
             t.grid.EnableItem(t.radioIds[2], false);
         },
         true, true, {true, false, false}, {}},
        {"selecting a disabled member checks the first enabled one instead",
         [](CustomItems& t) {
             t.grid.EnableItem(t.radioIds[0], false);
             t.radios[0].Select();
         },
         true, true, {false, true, false}, {}},
        {"a click on a disabled radio button changes nothing",
         [](CustomItems& t) {
             t.grid.EnableItem(t.radioIds[1], false);
             t.click(t.square(t.radioIds[1]));
         },
         true, true, {true, false, false}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomItems items;
        if (c.beforeShow)
            c.beforeShow(items);
        items.show(); // a paint checks the group's first enabled member
        c.act(items);
        // The check of a radio group can move during a paint, so the group's state is read after
        // this one.
        items.grid.repaint();
        processEventsFor(5);
        EXPECT_EQ(items.box.GetCheck(), c.box);
        EXPECT_EQ(items.locked.GetCheck(), c.locked);
        EXPECT_EQ(items.radioChecks(), c.radios);
        Changes told;
        // Ids become names here, which lets the table of cases be written without knowing the ids.
        for (const int id : items.changes)
            told.push_back(items.grid.GetItemName(id));
        EXPECT_EQ(told, c.told);
    }
}

// A click on a disabled item still brings up its hint, so a user can learn why it is disabled, but
// leaves the focus where it was.
TEST_F(GridFixture, disabledItemsShowTheirTipButTakeNoFocus)
{
    const int a = grid.AddStringItem(section, "A", "");
    const int off = grid.AddStringItem(section, "Off", "", false);
    const int c = grid.AddStringItem(section, "C", "");
    grid.SetItemToolTip(off, "<b>why</b>");
    show();
    click(grid.GetNameCell(off).center());
    EXPECT_EQ(grid.GetLastToolTip(), "<b>why</b>");
    EXPECT_EQ(grid.GetFocusedItem(), -1);

    // Down from nothing goes to the first row (the section), then skips
    // the disabled item, and wraps.
    std::vector<int> visited;
    // The four steps visit the section, A, C and the section again. The section row counts as no
    // item, so it appears as -1 at both ends of the list, and "Off" does not appear.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(&grid, Qt::Key_Down);
        visited.push_back(grid.GetFocusedItem());
    }
    EXPECT_EQ(visited, (std::vector<int>{-1, a, c, -1}));
    EXPECT_EQ(grid.GetFocusedSection(), section);
    // Up wraps as well: from the section row at the top it goes to the last item.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusedItem(), c);
}

TEST_F(GridFixture, errorsAreRedAndWarningsYellow)
{
    const int error = grid.AddStringItem(section, "Error", "");
    const int warning = grid.AddStringItem(section, "Warning", "");
    const int both = grid.AddStringItem(section, "Both", "");
    grid.SetItemError(error, true);
    grid.SetItemWarning(warning, true);
    // An item may be in error and in warning at once; the checks below expect the error's red to
    // win.
    grid.SetItemError(both, true);
    grid.SetItemWarning(both, true);
    show();
    const QImage image = grid.grab().toImage();
    const auto colourAt = [&](int id) {
        const QRect cell = grid.GetValueCell(id);
        // Two pixels inside the right edge, at half height. The values are empty, so no text
        // covers the background at that point. The mask drops the alpha byte, leaving 0xC80000 for
        // red 200.
        return image.pixelColor(cell.right() - 2, cell.center().y()).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(colourAt(error), 0xC80000u);
    EXPECT_EQ(colourAt(warning), 0xC8C800u);
    EXPECT_EQ(colourAt(both), 0xC80000u);
}

TEST_F(GridFixture, aNameClickShowsTheHintInABalloonUntilTheNextKey)
{
    const int id = grid.AddStringItem(section, "Density", "2.7");
    grid.SetItemToolTip(id, "<b>t/m3</b> of the rock");
    show();
    EXPECT_EQ(grid.GetToolTipWindow(), nullptr) << "made on first use";
    const QPoint at = grid.GetNameCell(id).center();
    click(at);
    scriptel::CHtmlToolTip* tip = grid.GetToolTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->ShownTip().text, "<b>t/m3</b> of the rock");
    // The placement's tip is relative to the window, so adding the window's corner gives the
    // screen position of the anchor, which has to be the clicked point.
    EXPECT_EQ(tip->geometry().topLeft() + tip->CurrentPlacement().tip, grid.mapToGlobal(at))
        << "the anchor touches the click";
    EXPECT_EQ(tip->CurrentShape().cornerWidth, 16) << "a balloon";
    EXPECT_EQ(tip->initialDelay, 10);
    EXPECT_EQ(tip->hideDelay, 25);
    // Sixty is longer than the two delays of 10 and 25 together, so a hide timer that applied here
    // would have run out by now.
    processEventsFor(60);
    EXPECT_TRUE(tip->isVisible()) << "the hide delay does not apply to a hint at a point";
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_FALSE(tip->isVisible());
}

} // namespace

namespace {

// One item of a type that only AddItem or the new wrappers make, its
// display text, and what the getter of its kind answers.
struct ModelCase {
    // The name becomes part of the test's name, so it may contain only letters, digits and
    // underscores.
    const char* name;
    // Takes the grid and a section id and returns the new item's id, which lets a case set up the
    // grid first, as the one for the undefined text does.
    std::function<int(CPropertyGrid&, int)> add;
    const char* shown;
};

class ModelTest : public GridFixture, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTest, showsTheValueAsTheRowPaintsIt)
{
    const int id = GetParam().add(grid, section);
    ASSERT_NE(id, -1);
    EXPECT_EQ(grid.GetItemText(id), GetParam().shown);
}

QDateTime day(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

INSTANTIATE_TEST_SUITE_P(
    Types, ModelTest,
    ::testing::Values(
        ModelCase{"multiLineShowsAPilcrow",
                  [](CPropertyGrid& g, int s) { return g.AddMultiLineItem(s, "Notes", "a\r\nb"); }, "a\xC2\xB6" "b"},
        ModelCase{"boolTrue", [](CPropertyGrid& g, int s) { return g.AddBoolItem(s, "Flag", true); }, "True"},
        ModelCase{"boolThroughAddItem",
                  [](CPropertyGrid& g, int s) {
                      // AddItem receives the address of a local variable that is gone once the
                      // lambda returns. The text is read after that, so the grid has to take over
                      // the value during the call.
                      const bool value = false;
                      return g.AddItem(s, CPropertyGrid::kBool, "Flag", &value);
                  },
                  "False"},
        ModelCase{"dateWithAFormat",
                  [](CPropertyGrid& g, int s) { return g.AddDateItem(s, "Day", day(2024, 3, 9), "%Y-%m-%d"); },
                  "2024-03-09"},
        ModelCase{"dateTimeWithAFormat",
                  [](CPropertyGrid& g, int s) {
                      return g.AddDateTimeItem(s, "When", day(2024, 3, 9, 14, 5), "%d.%m.%Y %H:%M");
                  },
                  "09.03.2024 14:05"},
        ModelCase{"nullDateShowsNothing", [](CPropertyGrid& g, int s) { return g.AddDateItem(s, "Day", QDateTime()); },
                  ""},
        ModelCase{"invalidDate",
                  [](CPropertyGrid& g, int s) {
                      // The date and the time are set but the zone does not exist, which makes
                      // this value invalid without being null. The two are shown differently: a
                      // null date gives an empty text and this one gives "Invalid DateTime".
                      const QDateTime broken(QDate(2024, 1, 1), QTime(0, 0), QTimeZone("No/Such_Zone"));
                      return g.AddDateTimeItem(s, "When", broken);
                  },
                  "Invalid DateTime"},
        ModelCase{"undefinedShowsTheUndefinedText",
                  [](CPropertyGrid& g, int s) {
                      // The undefined text belongs to the grid, not to the item, and hides the
                      // stored value: the item holds true but shows "?".
                      g.SetUndefinedText("?");
                      return g.AddBoolItem(s, "Flag", true, true, true);
                  },
                  "?"},
        ModelCase{"fontShowsFaceAndPoints",
                  [](CPropertyGrid& g, int s) { return g.AddFontItem(s, "Font", QFont("Face", 10)); },
                  "Face; 10pt"},
        ModelCase{"folderShowsThePath",
                  [](CPropertyGrid& g, int s) { return g.AddFolderItem(s, "Folder", "/data/pits"); }, "/data/pits"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// Follows the same rules as the older types: a getter or setter of the wrong kind returns false,
// an undefined item gives no value, setting one defines it, and setters send no notice.
TEST_F(GridFixture, newTypesHaveTheirGettersAndSetters)
{
    const int notes = grid.AddMultiLineItem(section, "Notes", "a\r\nb");
    const int flag = grid.AddBoolItem(section, "Flag", true);
    const int date = grid.AddDateItem(section, "Day", day(2024, 3, 9));
    const int file = grid.AddFileItem(section, "File", "/tmp/a.txt", "Text (*.txt)|*.txt||");
    const int font = grid.AddFontItem(section, "Font", QFont("Face", 10), true, true);

    std::string s;
    bool b = false;
    QDateTime d;
    QFont f("Other");
    int32_t i = 0;
    EXPECT_TRUE(grid.GetItemValue(notes, s) && s == "a\r\nb");
    EXPECT_TRUE(grid.GetItemValue(file, s) && s == "/tmp/a.txt");
    EXPECT_TRUE(grid.GetItemValue(flag, b) && b);
    // A bool is not handed out as an integer, although C++ itself would convert one into the
    // other.
    EXPECT_FALSE(grid.GetItemValue(flag, i));
    EXPECT_TRUE(grid.GetItemValue(date, d) && d == day(2024, 3, 9));
    EXPECT_FALSE(grid.GetItemValue(font, f)) << "undefined";
    // The refused getter left the caller's font as it was.
    EXPECT_EQ(f.family(), "Other");
    EXPECT_FALSE(grid.GetItemValue(date, b));

    EXPECT_TRUE(grid.SetItemValue(file, std::string("/tmp/b.txt")));
    EXPECT_TRUE(grid.SetItemBool(flag, false));
    EXPECT_FALSE(grid.SetItemBool(date, false));
    EXPECT_TRUE(grid.SetItemDate(date, day(2025, 1, 2)));
    EXPECT_TRUE(grid.SetItemFont(font, QFont("Face", 12)));
    EXPECT_FALSE(grid.SetItemFont(flag, QFont()));
    EXPECT_TRUE(grid.GetItemValue(font, f) && f.pointSize() == 12);
    EXPECT_TRUE(grid.GetItemValue(flag, b) && !b);
    EXPECT_TRUE(grid.GetItemValue(date, d) && d == day(2025, 1, 2));
    EXPECT_TRUE(changes.empty());
}

TEST_F(GridFixture, aLongPathLosesItsMiddle)
{
    // The path has 3015 characters, 7 before the run of x and 8 after it, far more than a value
    // cell of this grid can show.
    const std::string path = "/start/" + std::string(3000, 'x') + "/end.txt";
    const int id = grid.AddFileItem(section, "File", path);
    show();
    grid.GetValueCell(id);
    const std::string shown = grid.GetItemText(id);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with "/start/".
    EXPECT_EQ(shown.rfind("/start/", 0), 0u) << shown;
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << "an ellipsis";
    // The size is counted in bytes, of which the ellipsis takes three.
    EXPECT_LT(shown.size(), 400u);
}

TEST_F(GridFixture, aBoolOpensTrueAndFalseAndDoubleClicksToggle)
{
    const int id = grid.AddBoolItem(section, "Flag", true);
    show();
    click(grid.GetValueCell(id).center());
    auto* list = qobject_cast<CPropertyGridCombo*>(grid.GetEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLines(), (std::vector<std::string>{"True", "False"}));
    EXPECT_EQ(list->GetCurrentLine(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "False");
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, grid.GetNameCell(id).center());
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "True");
    EXPECT_EQ(changes, (std::vector<int>{id, id}));

    // An undefined bool does not toggle.
    const int undefined = grid.AddBoolItem(section, "Unset", true, true, true);
    // The click gives the item the focus first, so a missing focus cannot be the reason why the
    // double click does nothing.
    click(grid.GetNameCell(undefined).center());
    QTest::mouseDClick(&grid, Qt::LeftButton, {}, grid.GetNameCell(undefined).center());
    processEventsFor(10);
    EXPECT_TRUE(grid.IsItemUndefined(undefined));
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(GridFixture, aDateOpensTheCalendarAndTakesAClickedDay)
{
    // The format shows the day alone. The time 06:30 is invisible in the row but still part of the
    // value, and the last checks ask for it again.
    const int id = grid.AddDateItem(section, "Day", day(2024, 3, 9, 6, 30), "%Y-%m-%d");
    show();
    click(grid.GetValueCell(id).center());
    auto* calendar = qobject_cast<CPropertyGridCalendar*>(grid.GetEditor());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetDate(), QDate(2024, 3, 9));
    // Escape closes it without a result.
    QTest::keyClick(calendar->GetCalendar(), Qt::Key_Escape);
    processEventsFor(10);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(grid.GetEditor(), nullptr);

    // So does a click elsewhere, and the calendar is freed at once.
    click(grid.GetValueCell(id).center());
    // A QPointer turns null when its object is deleted, so the test can look at the calendar after
    // the grid has closed it without touching freed memory.
    QPointer<CPropertyGridCalendar> closed = qobject_cast<CPropertyGridCalendar*>(grid.GetEditor());
    ASSERT_FALSE(closed.isNull());
    ASSERT_TRUE(closed->isVisible());
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.GetNameCell(id).center());
    processEventsFor(10);
    EXPECT_TRUE(closed.isNull()) << "freed without waiting for another click";
    EXPECT_EQ(grid.GetEditor(), nullptr);
    EXPECT_TRUE(changes.empty());

    click(grid.GetValueCell(id).center());
    calendar = qobject_cast<CPropertyGridCalendar*>(grid.GetEditor());
    ASSERT_NE(calendar, nullptr);
    // Selecting a date from code does not send clicked(), which is also the case when a user turns
    // the months. The editor has to wait for the click that the next lines send by hand.
    calendar->GetCalendar()->setSelectedDate(QDate(2024, 4, 1));
    EXPECT_TRUE(calendar->isVisible()) << "moving through the months keeps it open";
    emit calendar->GetCalendar()->clicked(QDate(2024, 4, 1));
    processEventsFor(10);
    EXPECT_EQ(grid.GetEditor(), nullptr);
    EXPECT_EQ(grid.GetItemText(id), "2024-04-01");
    QDateTime value;
    ASSERT_TRUE(grid.GetItemValue(id, value));
    EXPECT_EQ(value.time(), QTime(6, 30)) << "the time of day stays";
    EXPECT_EQ(changes, std::vector<int>{id});
}

// The "..." dialogs: OK takes the entry and tells the owner, Cancel neither.
TEST_F(GridFixture, theMultiLineDialogAppliesOnOkOnly)
{
    const int id = grid.AddMultiLineItem(section, "Notes", "first", true, true);
    show();
    // Cancel runs first, on the untouched item. In the opposite order the item would already be
    // defined and changed, and the checks after Cancel would prove nothing.
    for (const bool ok : {false, true}) {
        // Registered before the double click, because the modal dialog runs its own event loop and
        // the click does not return until the dialog is closed.
        onNextModal([ok](QWidget* dialog) {
            auto* edit = dialog->findChild<QPlainTextEdit*>();
            if (edit)
                edit->setPlainText("line 1\nline 2");
            for (QPushButton* button : dialog->findChildren<QPushButton*>())
                if (button->text() == (ok ? "OK" : "Cancel"))
                    button->click();
        });
        doubleClick(grid.GetNameCell(id).center());
        processEventsFor(10);
        if (!ok) {
            EXPECT_TRUE(changes.empty());
            EXPECT_TRUE(grid.IsItemUndefined(id));
        }
    }
    std::string text;
    ASSERT_TRUE(grid.GetItemValue(id, text));
    // The lines are looked for one by one, which leaves open how the grid stores the line break
    // between them.
    EXPECT_NE(text.find("line 1"), std::string::npos);
    EXPECT_NE(text.find("line 2"), std::string::npos);
    EXPECT_EQ(changes, std::vector<int>{id});
}

TEST_F(GridFixture, theDateTimeDialogJoinsTheDateAndTheTime)
{
    const int id = grid.AddDateTimeItem(section, "When", day(2024, 3, 9, 14, 5), "%Y-%m-%d %H:%M");
    show();
    onNextModal([](QWidget* dialog) {
        for (QDateTimeEdit* edit : dialog->findChildren<QDateTimeEdit*>()) {
            // QTimeEdit and QDateEdit both derive from QDateTimeEdit, so the search finds the two
            // fields together and this cast tells them apart.
            if (qobject_cast<QTimeEdit*>(edit))
                edit->setTime(QTime(8, 15));
            else
                edit->setDate(QDate(2023, 12, 31));
        }
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    });
    doubleClick(grid.GetNameCell(id).center());
    processEventsFor(10);
    EXPECT_EQ(grid.GetItemText(id), "2023-12-31 08:15");
    EXPECT_EQ(changes, std::vector<int>{id});
}

TEST_F(GridFixture, wheelPartsAddUpToWholeNotches)
{
    for (int i = 0; i < 20; ++i)
        grid.AddStringItem(section, "Item " + std::to_string(i), "");
    grid.resize(320, 4 * grid.GetRowHeight());
    show();
    ASSERT_TRUE(grid.IsScrollBarShown());
    // Sends one wheel event of the given angle, where 120 is a full notch and a negative value
    // scrolls down.
    auto turn = [this](int delta) {
        QWheelEvent wheel(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&grid, &wheel);
    };
    turn(-60);
    EXPECT_EQ(grid.GetScrollBar()->value(), 0) << "half a notch does nothing";
    // The first half has to be remembered between the events: -60 and -60 make one notch of -120,
    // which moves three rows.
    turn(-60);
    EXPECT_EQ(grid.GetScrollBar()->value(), 3 * grid.GetRowHeight());
}

} // namespace

namespace {

TEST_F(GridFixture, theSplitterStaysBetweenAFifthAndFourFifths)
{
    const int id = grid.AddStringItem(section, "Name", "");
    show();
    const int start = grid.GetSplitter();
    ASSERT_EQ(start, 160);
    const int y = grid.GetNameCell(id).center().y();
    // Pairs of the place the mouse is dragged to and the splitter position expected. With a width
    // of 320, dragging to 5 stops at 64, dragging to 300 stops at 256, and 200 lies between the
    // limits and is taken as it is.
    for (const auto& [target, expected] : std::vector<std::pair<int, int>>{{5, 64}, {300, 256}, {200, 200}}) {
        // Asks for the splitter anew in each round, since the round before has moved it and a
        // press elsewhere would not take hold of it.
        QTest::mousePress(&grid, Qt::LeftButton, {}, QPoint(grid.GetSplitter(), y));
        QTest::mouseMove(&grid, QPoint(target, y));
        QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(target, y));
        EXPECT_EQ(grid.GetSplitter(), expected) << target;
    }
}

// Sorting changes where rows are painted but not the order the arrow keys follow. "b" was added
// first, so Down visits b, a and, wrapping, b again, and Up then wraps back to a. In this mode
// there is no stop at the section row.
TEST_F(GridFixture, keysFollowTheOrderOfAddingAlsoWhenSorted)
{
    const int b = grid.AddStringItem(section, "b", "");
    const int a = grid.AddStringItem(section, "a", "");
    grid.SetDisplayMode(CPropertyGrid::kAlphabetical);
    show();
    EXPECT_LT(grid.GetValueCell(a).top(), grid.GetValueCell(b).top()) << "painted sorted";
    std::vector<int> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&grid, Qt::Key_Down);
        visited.push_back(grid.GetFocusedItem());
    }
    QTest::keyClick(&grid, Qt::Key_Up);
    visited.push_back(grid.GetFocusedItem());
    EXPECT_EQ(visited, (std::vector<int>{b, a, b, a}));
}

TEST_F(GridFixture, collapsingShrinksTheScrollRange)
{
    const int other = grid.AddSection("Bench");
    for (int i = 0; i < 10; ++i) {
        grid.AddStringItem(section, "Item " + std::to_string(i), "");
        grid.AddStringItem(other, "Item " + std::to_string(i), "");
    }
    grid.resize(320, 5 * grid.GetRowHeight());
    show();
    // Two sections of ten items make 22 rows in a grid five rows high.
    const int before = grid.GetScrollBar()->maximum();
    QTest::keyClick(&grid, Qt::Key_Down); // the first section
    QTest::keyClick(&grid, Qt::Key_Minus);
    EXPECT_TRUE(grid.IsSectionCollapsed(section));
    // Twelve rows remain after the collapse, still more than the five that fit, so the range
    // shrinks by exactly the ten hidden rows and does not stop at zero.
    EXPECT_EQ(grid.GetScrollBar()->maximum(), before - 10 * grid.GetRowHeight());
}

TEST_F(GridFixture, ctrlArrowsCommitAndPlainArrowsStayInTheEdit)
{
    const int id = grid.AddStringItem(section, "Text", "abc");
    show();
    QLineEdit* edit = openEdit(id);
    ASSERT_NE(edit, nullptr);
    // Puts the cursor at a known place. Right moves it to 1, and the x typed later lands after the
    // a, which gives "axbc".
    edit->setCursorPosition(0);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 1);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(grid.GetEditor(), edit) << "Down alone stays in the edit";
    QTest::keyClicks(edit, "x");
    // With Ctrl held, the arrow leaves the edit and applies the entry, while Down alone, three
    // lines up, did neither.
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    processEventsFor(10);
    EXPECT_EQ(grid.GetEditor(), nullptr);
    EXPECT_EQ(grid.GetItemText(id), "axbc");
    EXPECT_EQ(changes, std::vector<int>{id});
}

} // namespace

namespace {

// File, folder and font items: their "..." opens the dialog on the value;
// Cancel changes and sends nothing, OK takes the choice and tells once.
// Each dialog is answered through a ModalAnswer, which ends its loop
// whatever happens, so that a slow dialog fails the test instead of
// blocking it.
TEST_F(GridFixture, fileFolderAndFontDialogsApplyOnOkOnly)
{
    // Holds the file and the folder the dialogs will choose, and deletes them at the end of the
    // test.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString chosenFile = root.path() + QStringLiteral("/drill.txt");
    // Opening for writing creates an empty file, so the dialog is given a name that exists.
    QFile(chosenFile).open(QIODevice::WriteOnly);
    QDir(root.path()).mkdir(QStringLiteral("pits"));

    // The filter is a list of pairs, description and pattern, parted by bars and ended by two. The
    // dialog has to offer the two descriptions as its filters.
    const int file = grid.AddFileItem(section, "File", "", "Text (*.txt)|*.txt|All (*.*)|*.*||");
    const int folder = grid.AddFolderItem(section, "Folder", root.path().toStdString(), "Output folder");
    const int font = grid.AddFontItem(section, "Font", QFont("Face", 10), true, true);
    show();

    // Filled inside the dialogs' answers and compared after the loop, because the dialogs are gone
    // by then.
    QStringList filters;
    QString folderTitle;
    // Opens the item's dialog with a double click on its name and answers it.
    auto answer = [&](int id, const char* what, std::function<void(QDialog*)> action) {
        // Has to exist before the double click, which blocks until the dialog ends, and lives
        // until the two checks have read it.
        ModalAnswer answering(std::move(action));
        doubleClick(grid.GetNameCell(id).center());
        processEventsFor(10);
        EXPECT_TRUE(answering.answered()) << what << ": no dialog came";
        EXPECT_FALSE(answering.forced()) << what << ": the dialog stayed open";
    };
    // Cancel comes first so that its checks see items nobody has changed yet; the single set of
    // notices at the end then belongs to the round with OK.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        answer(file, "file", [&, ok](QDialog* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            // The dialog writes a selected name into its name field only while
            // that field lacks the focus, which it gets when the window is
            // activated, at a moment of its own.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->clearFocus();
            dialog->selectFile(chosenFile);
            // QFileDialog declares accept() protected, whereas QDialog has it public. Calling it
            // through the base class compiles, and as the method is virtual the file dialog's own
            // version still runs.
            ok ? static_cast<QDialog*>(dialog)->accept() : dialog->reject();
        });
        answer(folder, "folder", [&, ok](QDialog* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            folderTitle = dialog->windowTitle();
            dialog->setDirectory(root.path() + QStringLiteral("/pits"));
            ok ? static_cast<QDialog*>(dialog)->accept() : dialog->reject();
        });
        answer(font, "font", [ok](QDialog* modal) {
            auto* dialog = qobject_cast<QFontDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // Keeps the family the dialog opened with and changes the size, so the later check for
            // 14 points cannot pass on the old value of 10.
            dialog->setCurrentFont(QFont(dialog->currentFont().family(), 14));
            ok ? dialog->accept() : dialog->reject();
        });
        if (!ok) {
            EXPECT_TRUE(changes.empty());
            EXPECT_TRUE(grid.IsItemUndefined(font));
        }
    }
    EXPECT_EQ(filters, (QStringList{"Text (*.txt)", "All (*.*)"}));
    EXPECT_EQ(folderTitle, "Output folder");
    std::string path;
    EXPECT_TRUE(grid.GetItemValue(file, path) && path == chosenFile.toStdString()) << path;
    EXPECT_TRUE(grid.GetItemValue(folder, path) && path == (root.path() + "/pits").toStdString()) << path;
    QFont chosen;
    ASSERT_TRUE(grid.GetItemValue(font, chosen));
    EXPECT_EQ(chosen.pointSize(), 14);
    EXPECT_EQ(changes, (std::vector<int>{file, folder, font}));
    EXPECT_EQ(scriptel::BrowseForDirectoryTitle(), "Choose a directory") << "the process-wide title is put back";
}

// The helper the dialog tests answer through never leaves a test waiting:
// a dialog the action leaves open is rejected at the limit.
TEST(ModalAnswer, aDialogLeftOpenIsRejectedAtTheLimit)
{
    QDialog dialog;
    // The action does nothing, so the dialog would stay open for good if the helper did not step
    // in at the limit of 200.
    ModalAnswer answering([](QDialog*) {}, 200);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    // Both are true here: the action was run, and the dialog had to be closed by force. The dialog
    // tests above demand the first without the second.
    EXPECT_TRUE(answering.answered());
    EXPECT_TRUE(answering.forced());
}

// Pixel statistics of a painted grid: the shaded section row, a colour
// swatch and the bracket of a radio group.
TEST_F(GridFixture, paintsSectionsSwatchesAndRadioBrackets)
{
    grid.SetShadeColor(0x00808080);
    const int colour = grid.AddColorItem(section, "Colour", 0x00FF0000); // blue
    CRadioButtonItem first;
    CRadioButtonItem last;
    first.SetGroup(0, &first);
    last.SetGroup(2, &first);
    const int a = grid.AddCustomItem(section, "A", &first);
    const int b = grid.AddCustomItem(section, "B", &last);
    show();
    const QImage image = grid.grab().toImage();
    // Counts the pixels of one colour in an area. The mask leaves out the alpha byte, so equal
    // colours match whatever their opacity bits are.
    auto count = [&](const QRect& area, QRgb colourWanted) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colourWanted & 0xFFFFFF);
        return n;
    };
    const int h = grid.GetRowHeight();
    // Starts two pixels right of the splitter and spans a quarter of the grid, which avoids the
    // section's name on the left; a pixel is left out at the top and at the bottom.
    const QRect sectionRow(grid.GetSplitter() + 2, 1, grid.width() / 4, h - 2);
    EXPECT_GT(count(sectionRow, qRgb(128, 128, 128)), sectionRow.width() * sectionRow.height() * 9 / 10);
    const QRect swatch = grid.GetValueCell(colour);
    EXPECT_GT(count(QRect(swatch.left() + 6, swatch.top() + 5, h - 6, h - 10), qRgb(0, 0, 255)), 0);
    // The bracket: the left edge of both squares and the top and bottom
    // edges of the first and the last, in the text colour.
    const QRgb text = CColourPopup::toQColor(CPropertyGrid::SystemColour(QPalette::Text)).rgb();
    const QRect top = grid.GetValueCell(a);
    const QRect bottom = grid.GetValueCell(b);
    // The area is one pixel wide and two rows high, starting at A. It covers both squares because
    // B was added right after A and so has the next row.
    EXPECT_EQ(count(QRect(top.left(), top.top(), 1, 2 * h), text), 2 * h);
    // One pixel of the edge may have another colour, so h - 1 is enough here and for the bottom
    // edge.
    EXPECT_GE(count(QRect(top.left(), top.top(), h, 1), text), h - 1);
    EXPECT_GE(count(QRect(bottom.left(), bottom.bottom(), h, 1), text), h - 1);
    EXPECT_TRUE(first.GetCheck()) << "the first enabled member shows checked";
}

} // namespace

namespace {

TEST(PropertyGridTexts, dialogButtonsSpeakWithTheParentsCaptions)
{
    // A grid without a parent has no dialog to take captions from and falls back on "OK" and
    // "Cancel".
    CPropertyGrid alone;
    alone.show();
    EXPECT_EQ(alone.GetOkText(), "OK");
    EXPECT_EQ(alone.GetCancelText(), "Cancel");

    QDialog parent;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &parent);
    // Captions unlike the defaults, so the checks can pass only if the grid has read them from the
    // buttons of its parent.
    buttons->button(QDialogButtonBox::Ok)->setText("Fertig");
    buttons->button(QDialogButtonBox::Cancel)->setText("Abbrechen");
    // Made with new because the parent dialog deletes its children when it goes out of scope.
    auto* grid = new CPropertyGrid(&parent);
    parent.show();
    processEventsFor(10);
    EXPECT_EQ(grid->GetOkText(), "Fertig");
    EXPECT_EQ(grid->GetCancelText(), "Abbrechen");
}

} // namespace

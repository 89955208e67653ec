// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTestSupport.h"

#include "scripthost/controls/CCheckBoxItem.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/controls/CRadioButtonItem.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One page of an object, filled into a grid that is not shown.
class Page {
public:
    // The default last of -2 means "up to the object's last property". It can't be -1, because
    // getPropertiesCount() - 1 already gives -1 for an object without properties, and that is an
    // empty range. The range and the grid are both in place before FillGrid runs, since that call
    // puts the range's rows into the grid.
    explicit Page(const ScriptObject& object, int32_t first = 0, int32_t last = -2)
    {
        ObjectProbe probe(object);
        probe.makePage(list, first, last == -2 ? object.getPropertiesCount() - 1 : last);
        list.m_grid = new CPropertyGrid;
        list.FillGrid();
    }

    // Takes the property's index in the whole object, not its place on the page. The result is the
    // grid's item id, or -1 where the property got no row.
    int item(int32_t property) const { return list.ItemOf(property); }
    CPropertyGrid& grid() const { return *list.m_grid; }
    // What the user does: a new value in the row, and the cycle that the
    // grid's notice runs.
    template <typename T>
    void userSets(int32_t property, T value)
    {
        // Writing the row and running the cycle are separate steps, so a test can also change a
        // row without any cycle. UpdateCycle counts from the page's first property: on a page that
        // starts at 3, property 4 is passed as 1. A failed assertion leaves this helper alone, and
        // the calling test goes on.
        ASSERT_TRUE(grid().SetItemValue(item(property), value));
        list.UpdateCycle(property - list.m_first);
    }

    BareList list;
};

class ListControlTest : public ::testing::Test {
protected:
    // CListCtrlEx holds static members that outlive a page, so the reset runs on both sides of a
    // test: nothing comes in from an earlier one or goes on to a later one.
    void SetUp() override { resetParameterSettings(); }
    void TearDown() override { resetParameterSettings(); }
};

// One run of constraints on a property whose value is 1. The warnings flag decides whether they
// are added as warnings or as errors, and so which of the page's two text maps is compared with
// expected.
struct TextCase {
    const char* name;
    int32_t locale;
    bool warnings;
    std::vector<std::pair<const char*, const char*>> constraints; // expression, message
    const char* expected;
};

class ConstraintTextTest : public ListControlTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ConstraintTextTest, numbersTheFailedMessages)
{
    // Both properties hold 1. The second has no constraint and is there to show that a failure
    // marks the row of its own property and no other.
    const TextCase& c = GetParam();
    ScriptObject object;
    object.setLocale(c.locale);
    object.addLongProperty("v", "V", 1, "", true);
    object.addLongProperty("other", "Other", 1, "", true);
    for (const auto& [expression, message] : c.constraints) {
        if (c.warnings)
            object.addWarningConstraint("v", expression, message);
        else
            object.addErrorConstraint("v", expression, message);
    }
    Page page(object);
    const auto& texts = c.warnings ? page.list.m_warningTexts : page.list.m_errorTexts;
    // The failed messages of one property are joined into a single text under its index, so two or
    // three failures still make one entry.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.at(0), c.expected);
    EXPECT_EQ(c.warnings ? page.grid().IsItemWarning(page.item(0)) : page.grid().IsItemError(page.item(0)), true);
    EXPECT_FALSE(page.grid().IsItemError(page.item(1)) || page.grid().IsItemWarning(page.item(1)));
    // The check functions answer true when nothing failed, so a failing constraint has to give
    // false here.
    EXPECT_EQ(c.warnings ? page.list.CheckWarnings() : page.list.CheckErrors(), false);
}

// With v at 1, "v > 5" fails and "v > 0" holds. Failures choose singular or plural in the heading,
// and a constraint that holds adds nothing, as in "one". Messages that aren't empty choose the
// numbering: in "emptyFirstMessage" two constraints fail, so the heading is plural, but the one
// remaining message B stands without a number. Numbered lines end in a break, a single message
// doesn't. An empty expression counts as failed, and locale 3 falls back to English.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConstraintTextTest,
    ::testing::Values(
        TextCase{"two", 0, false, {{"v > 5", "A"}, {"v > 6", "B"}}, "<b>There are errors</b><br>1) A<br>2) B<br>"},
        TextCase{"three", 0, false, {{"v > 5", "A"}, {"v > 6", "B"}, {"v > 7", "C"}},
                 "<b>There are errors</b><br>1) A<br>2) B<br>3) C<br>"},
        TextCase{"one", 0, false, {{"v > 5", "A"}, {"v > 0", "holds"}}, "<b>There is an error</b><br>A"},
        TextCase{"french", 1, false, {{"v > 5", "A"}, {"v > 6", "B"}},
                 "<b>Il y a des erreurs</b><br>1) A<br>2) B<br>"},
        TextCase{"spanish", 2, false, {{"v > 5", "A"}}, "<b>Hay un error</b><br>A"},
        TextCase{"otherLocaleIsEnglish", 3, false, {{"v > 5", "A"}}, "<b>There is an error</b><br>A"},
        TextCase{"emptyFirstMessage", 0, false, {{"v > 5", ""}, {"v > 6", "B"}}, "<b>There are errors</b><br>B"},
        TextCase{"emptyExpressionFails", 0, false, {{"", "E"}}, "<b>There is an error</b><br>E"},
        TextCase{"warnings", 0, true, {{"v > 5", "A"}, {"v > 6", "B"}},
                 "<b>There are warnings</b><br>1) A<br>2) B<br>"},
        TextCase{"frenchWarning", 1, true, {{"v > 5", "A"}}, "<b>Il y a un avertissement</b><br>A"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ListControlTest, anErrorHidesTheWarningInTheToolTipAndKeepsItUnjudged)
{
    ScriptObject object;
    object.addLongProperty("v", "Grade", 1, "", true);
    object.addHint("v", "Copper grade");
    object.addErrorConstraint("v", "v != 3", "Not three");
    object.addWarningConstraint("v", "v < 5", "High");
    object.addLongProperty("w", "Plain", 1, "", true);
    Page page(object);
    // The part of the tool tip that doesn't depend on the constraints: the label as a title, then
    // the hint. Property w has no hint and no failure, so its tool tip stays empty, without even
    // the title.
    const std::string head = "<center><h2>Grade</h2></center><br><hr color=blue><br>Copper grade<br>";
    EXPECT_EQ(page.grid().GetItemToolTip(page.item(0)), head);
    EXPECT_EQ(page.grid().GetItemToolTip(page.item(1)), "");

    // 7 passes "v != 3" and fails "v < 5", so the warning is judged and its text follows the head
    // after a second rule.
    page.userSets(0, int32_t{7});
    EXPECT_EQ(page.grid().GetItemToolTip(page.item(0)),
              head + "<hr color=blue><br><b>There is a warning</b><br>High<br>");
    EXPECT_TRUE(page.grid().IsItemWarning(page.item(0)));

    // 3 fails the error constraint and would pass the warning, which is
    // not judged again while the page has an error: it stays, unshown.
    page.userSets(0, int32_t{3});
    EXPECT_EQ(page.grid().GetItemToolTip(page.item(0)),
              head + "<hr color=blue><br><b>There is an error</b><br>Not three<br>");
    EXPECT_TRUE(page.grid().IsItemError(page.item(0)));
    EXPECT_TRUE(page.grid().IsItemWarning(page.item(0)));
    EXPECT_EQ(page.list.m_warningTexts.count(0), 1u);

    // 2 satisfies both constraints. With the error gone the warning is judged again, which at last
    // removes the text left over from 7.
    page.userSets(0, int32_t{2});
    EXPECT_EQ(page.grid().GetItemToolTip(page.item(0)), head);
    EXPECT_FALSE(page.grid().IsItemWarning(page.item(0)) || page.grid().IsItemError(page.item(0)));
}

TEST_F(ListControlTest, aNonEditablePropertyIsNeverReadBack)
{
    ScriptObject object;
    object.addLongProperty("fixed", "Fixed", 5, "", false);
    // The constraint "1" is true, yet the row stays disabled: an enable constraint can't open a
    // property that was added as not editable.
    object.addEnableConstraint("fixed", "1");
    object.addLongProperty("gate", "Gate", 0, "", true);
    object.addLongProperty("free", "Free", 0, "", true);
    object.addEnableConstraint("free", "gate > 3");
    Page page(object);
    EXPECT_FALSE(page.grid().IsItemEnabled(page.item(0)));
    EXPECT_FALSE(page.grid().IsItemEnabled(page.item(2)));

    // Puts 99 into the fixed row behind the list's back. The cycle that follows belongs to another
    // row, and it must neither take the 99 into the store nor leave it on display.
    ASSERT_TRUE(page.grid().SetItemValue(page.item(0), int32_t{99}));
    page.userSets(1, int32_t{4});
    EXPECT_EQ(CListCtrlEx::m_sharedLongs[0], 5);
    EXPECT_FALSE(page.grid().IsItemEnabled(page.item(0)));
    EXPECT_TRUE(page.grid().IsItemEnabled(page.item(2)));
    // m_enabled keeps the results of the enable constraints, not the state of the rows: property 0
    // is true here although its row is disabled. Property 1 has no such constraint and so no
    // entry.
    EXPECT_EQ(page.list.m_enabled, (std::map<int32_t, bool>{{0, true}, {2, true}}));
    // The store's value goes back into the row.
    int32_t shown = 0;
    ASSERT_TRUE(page.grid().GetItemValue(page.item(0), shown));
    EXPECT_EQ(shown, 5);
}

TEST_F(ListControlTest, computationsRunEverywhereButInTheChangedRow)
{
    ScriptObject object;
    object.addLongProperty("a", "A", 1, "", true);
    object.addLongProperty("c", "C", 0, "", true);
    object.addComputation("c", "a + 1");
    object.addDoubleProperty("b", "B", 0.0, "", true); // off the page
    object.addComputation("b", "c * 2");
    object.addBoolProperty("flag", "Flag", false, true); // off the page
    object.addComputation("flag", "b > 10");
    // The page holds a and c; b and flag lie beyond it. Filling gives c = 1 + 1 = 2, b = 2 * 2 = 4
    // and flag = 4 > 10, which is false. The shared vectors are indexed by property, whatever its
    // type, so b is found at 2 among the doubles.
    Page page(object, 0, 1);
    // Filling ran every computation, each seeing those of lower index.
    EXPECT_EQ(CListCtrlEx::m_sharedLongs[1], 2);
    EXPECT_EQ(CListCtrlEx::m_sharedDoubles[2], 4.0);

    // The 9 is written without a cycle of its own. The cycle then runs for c, whose computation is
    // skipped: the 50 stays, b becomes 100 and flag turns true.
    ASSERT_TRUE(page.grid().SetItemValue(page.item(0), int32_t{9}));
    page.userSets(1, int32_t{50}); // the user's own entry in c stays
    EXPECT_EQ(CListCtrlEx::m_sharedLongs[1], 50);
    EXPECT_EQ(CListCtrlEx::m_sharedDoubles[2], 100.0);
    EXPECT_TRUE(CListCtrlEx::m_sharedBools[3]);

    // Now a is the changed row, so c is computed again and the user's 50 is lost: c = 4, b = 8,
    // and flag is false again.
    page.userSets(0, int32_t{3});
    EXPECT_EQ(CListCtrlEx::m_sharedLongs[1], 4);
    EXPECT_EQ(CListCtrlEx::m_sharedDoubles[2], 8.0);
    EXPECT_FALSE(CListCtrlEx::m_sharedBools[3]);
}

TEST_F(ListControlTest, categoriesOpenSectionsAtTheirFirstProperty)
{
    ScriptObject object;
    object.addCategory("Pit");
    object.addLongProperty("p0", "P0", 0, "", true);
    object.addLongProperty("p1", "P1", 0, "", true);
    object.addCategory("Bench");
    // Bench and Empty both start at p2. The first of the two opens the section and p3 lands in it,
    // while the second leaves no section behind.
    object.addCategory("Empty");
    object.addLongProperty("p2", "P2", 0, "", true);
    object.addLongProperty("p3", "P3", 0, "", true);
    {
        Page page(object);
        EXPECT_EQ(page.grid().GetSectionNames(), (std::vector<std::string>{"Pit", "Bench"}));
        EXPECT_EQ(page.grid().GetItemSection(page.item(3)), "Bench");
    }
    {
        // A page after the start of every category opens the default section.
        Page page(object, 3, 3);
        EXPECT_EQ(page.grid().GetSectionNames(), (std::vector<std::string>{"General"}));
    }
    {
        // The name of the default section follows the object's locale at the time the page is
        // filled.
        object.setLocale(1);
        Page page(object, 3, 3);
        EXPECT_EQ(page.grid().GetSectionNames(), (std::vector<std::string>{"Général"}));
    }
}

TEST_F(ListControlTest, aPropertyWithoutRowShiftsNoOtherRow)
{
    ScriptObject object;
    // A radio button with position 5 gets no row, in contrast to the positions 0, 1 and 2 used in
    // the next test.
    object.addBoolRadioProperty("r", "R", true, true, 5);
    object.addLongProperty("n", "N", 7, "", true);
    object.addStringProperty("s", "N", "same label", true); // refused by the section
    object.addLongProperty("m", "M", 8, "", true);
    Page page(object);
    EXPECT_EQ(page.item(0), -1);
    EXPECT_EQ(page.item(2), -1);
    // The rows of n and m must still be found by property index with a missing row before each of
    // them. A count of rows in place of the item lookup would read the wrong one.
    int32_t shown = 0;
    ASSERT_TRUE(page.grid().GetItemValue(page.item(1), shown));
    EXPECT_EQ(shown, 7);
    page.userSets(3, int32_t{11});
    // Properties without a row keep their values in the store through the cycle. The vector has a
    // slot for each of the four properties, with 0 where the property isn't a long.
    EXPECT_EQ(CListCtrlEx::m_sharedLongs, (std::vector<int32_t>{0, 7, 0, 11}));
    EXPECT_TRUE(CListCtrlEx::m_sharedBools[0]);
    EXPECT_EQ(CListCtrlEx::m_sharedStrings[2], "same label");
}

TEST_F(ListControlTest, radioButtonsFormGroupsAroundTheirLeader)
{
    ScriptObject object;
    object.addBoolRadioProperty("mid", "Mid", false, true, 1); // before any first button
    object.addBoolRadioProperty("end", "End", true, true, 2);
    object.addBoolRadioProperty("a", "A", false, true, 0);
    object.addBoolRadioProperty("b", "B", true, true, 1);
    object.addBoolRadioProperty("c", "C", false, true, 2);
    object.addBoolProperty("box", "Box", false, true);
    Page page(object);
    // Gives null when the row holds no radio button, so the check on radio(0) comes before the
    // leaders are compared.
    auto radio = [&](int32_t property) {
        return dynamic_cast<CRadioButtonItem*>(page.grid().GetCustomItem(page.item(property)));
    };
    ASSERT_NE(radio(0), nullptr);
    // Position 0 starts a group. With none before it, "mid" becomes the leader itself and "end"
    // joins it; "a" then starts the second group, which takes b and c.
    EXPECT_EQ(radio(1)->GetLeader(), radio(0));
    EXPECT_EQ(radio(3)->GetLeader(), radio(2));
    EXPECT_EQ(radio(4)->GetLeader(), radio(2));
    auto* box = dynamic_cast<CCheckBoxItem*>(page.grid().GetCustomItem(page.item(5)));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetCheck());

    radio(4)->OnButtonUp(0, 0, 10, 10, 1, 1); // the user picks c
    page.list.UpdateCycle(4);
    // Picking c clears b, its group's earlier choice, and the store gets both changes although the
    // cycle was run for c alone. "end" stays true because it belongs to the other group.
    EXPECT_EQ(CListCtrlEx::m_sharedBools, (std::vector<bool>{false, true, false, false, true, false}));
}

TEST_F(ListControlTest, expressionsSeeTextsAsTheirLength)
{
    ScriptObject object;
    object.addStringProperty("name", "Name", "", true);
    object.addErrorConstraint("name", "name > 0", "Needed");
    // The length is counted in characters: "été" gives 3, though it takes five bytes in UTF-8. The
    // empty name gives 0 and fails "name > 0" until a text is entered.
    object.addStringProperty("code", "Code", "été", true);
    object.addErrorConstraint("code", "code == 3", "Three characters");
    Page page(object);
    EXPECT_EQ(page.list.m_errorTexts.count(0), 1u);
    EXPECT_EQ(page.list.m_errorTexts.count(1), 0u);
    page.userSets(0, std::string("Pit 3"));
    EXPECT_TRUE(page.list.m_errorTexts.empty());
}

TEST_F(ListControlTest, aConstraintTheEvaluatorCannotJudgeHoldsAndWarns)
{
    ScriptObject object;
    object.addDoubleProperty("grade", "Grade", 1.0, "", true);
    // The misspelt name keeps the evaluator from giving a result. The constraint then doesn't
    // count as failed, and its message moves to the warnings with the reason in brackets.
    object.addErrorConstraint("grade", "grde < 5", "Grade too high");
    object.addWarningConstraint("grade", "foo(grade)", "");
    Page page(object);
    EXPECT_TRUE(page.list.m_errorTexts.empty());
    EXPECT_FALSE(page.grid().IsItemError(page.item(0)));
    ASSERT_EQ(page.list.m_warningTexts.count(0), 1u);
    const std::string& text = page.list.m_warningTexts.at(0);
    // rfind with position 0 tests whether the text starts with this heading. Both constraints
    // count, so the list is numbered. The second has no message of its own, so the evaluator's
    // reason stands there without brackets, its quotes escaped for HTML.
    EXPECT_EQ(text.rfind("<b>There are warnings</b><br>1) ", 0), 0u) << text;
    EXPECT_NE(text.find("Grade too high (Unknow identifier: &quot;grde&quot;)"), std::string::npos) << text;
    EXPECT_NE(text.find("2) Unknow function &quot;foo&quot;"), std::string::npos) << text;
    EXPECT_TRUE(page.grid().IsItemWarning(page.item(0)));
    // The broken error constraint doesn't make the error check fail.
    EXPECT_TRUE(page.list.CheckErrors());
}

} // namespace

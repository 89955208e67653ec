// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include "../ModalHelper.h"

#include "model/CEstimateAssayPage.h"
#include "model/CEstimateEnvPage.h"
#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateExtentsPage.h"
#include "model/CEstimatePage.h"
#include "model/CEstimateSeamPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/CEstimateTaggingPage.h"
#include "model/PageControls.h"

#include "platform/DataExchange.h"
#include "propsheet/CPropertySheet.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each page alone in a shown sheet, over the estimation fixture's project.
class EstimationPagesTest : public EstimationFixture {
protected:
    // The page shown in a sheet of its own (the sheet frees nothing of it).
    template <typename Page>
    void Show(Page& page)
    {
        // A test may show a second page without closing the first, as the external envelope test
        // does. The earlier page is taken out here before its sheet is replaced.
        Close();
        sheet = std::make_unique<propsheet::CPropertySheet>("Test");
        sheet->AddPage(&page);
        sheet->show();
        // A fatal assertion leaves only the function it stands in, and that function must return
        // void. If it fails here, the test itself still goes on after Show.
        ASSERT_TRUE(page.isCreated());
    }

    void TearDown() override
    {
        // The sheet goes before the fixture's own teardown, so that no page is still shown while
        // the project under it is taken down.
        Close();
        EstimationFixture::TearDown();
    }

    // The sheet goes; the pages still in it are handed back first, as their
    // owners free them.
    void Close()
    {
        // Close is called from Show, at the end of loop bodies and from TearDown, so it often
        // finds no sheet; a second call does nothing.
        if (!sheet)
            return;
        // Page 0 is taken each time because the pages behind it move up. The loop ends only
        // because RemovePage lowers the count.
        while (sheet->GetPageCount() > 0)
            sheet->RemovePage(sheet->GetPage(0));
        sheet.reset();
    }

    // Makes the entry with exactly this text current, the first one if several have it. An unknown
    // text fails in here, but the calling test goes on with the old current item.
    static void select(QListWidget* list, const char* text)
    {
        const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list->setCurrentItem(found.front());
    }

    std::unique_ptr<propsheet::CPropertySheet> sheet;
};

} // namespace

TEST_F(EstimationPagesTest, SampleLimitsFollowEachOther)
{
    CEstimatePage page;
    page.m_minSamples = 1;
    page.m_maxSamples = 25;
    Show(page);
    // The limit whose field is left gives way to the other one. Maximum 5 under minimum 10 becomes
    // 10, and then minimum 12 over maximum 10 comes back to 10. Setting a text moves no focus, so
    // the test calls the handlers itself.
    page.m_maxSamplesEdit->setText("5");
    page.m_minSamplesEdit->setText("10");
    page.OnKillFocusMaxSamples();
    EXPECT_EQ(page.m_maxSamplesEdit->text(), QStringLiteral("10"));
    page.m_minSamplesEdit->setText("12");
    page.OnKillFocusMinSamples();
    EXPECT_EQ(page.m_minSamplesEdit->text(), QStringLiteral("10"));
    EXPECT_EQ(page.m_minSamples, 10);
    EXPECT_EQ(page.m_maxSamples, 10);
    // The largest value of a signed 32-bit integer is still accepted, so the upper bound of the
    // range belongs to it.
    page.m_maxSamplesEdit->setText("2147483647");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_maxSamples, 2147483647);
}

TEST_F(EstimationPagesTest, OutOfRangeNumbersKeepThePage)
{
    // The expected texts come from the shared message function, so the cases check which bounds
    // each field has and not the wording.
    const std::string samples = platform::integerRangeMessage(1, 2147483647);
    const std::string discretisation = platform::integerRangeMessage(1, 100);
    // Each case puts one value just outside its range, except 3000000000, which does not even fit
    // a signed 32-bit integer. That one must still be told as out of range and not as something
    // other than a number.
    const struct {
        int field; // 0 maximum samples, 1 discretisation X, 2 discretisation Z, 3 octants, 4 same names
        const char* text;
        std::string message;
    } cases[] = {
        {0, "3000000000", samples},
        {0, "0", samples},
        {1, "0", discretisation},
        {2, "101", discretisation},
        {3, "9", platform::integerRangeMessage(0, 8)},
        {4, "1001", platform::integerRangeMessage(1, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CEstimatePage page;
        page.m_maxSamples = 25;
        page.m_minSamples = 1;
        Show(page);
        // The order here must match the numbers in the field member of the cases. Entry 2 is
        // discretisation Z, which is index 2 of the page's edits, while Y at index 1 is left out.
        QLineEdit* edits[] = {page.m_maxSamplesEdit, page.m_discretisationEdit[0], page.m_discretisationEdit[2],
                              page.m_minOctantsEdit, page.m_sameNameEdit};
        edits[c.field]->setText(QString::fromLatin1(c.text));
        // Must exist before the page is asked to leave, since the refusal opens a modal box that
        // would otherwise wait for a user. It also collects the texts shown.
        ModalAnswerer answer;
        EXPECT_FALSE(page.OnKillActive());
        EXPECT_EQ(answer.messages, QStringList{QString::fromStdString(c.message)});
        EXPECT_EQ(page.m_maxSamples, 25); // nothing taken from a refused exchange
        // The page is a local of the loop body, so it has to leave the sheet before it is
        // destroyed at the end of the round.
        Close();
    }
}

TEST_F(EstimationPagesTest, SearchControlsAndTheEllipsoid)
{
    CEstimationSettings& s = theEstimationSettings();
    Ellipsoid second;
    second.name = "ore";
    Ellipsoid first;
    first.name = "Ore2";
    // With case ignored, "Ore2" begins with "ore" and stands first. A lookup by the beginning of
    // the name would stop at entry 0, while index 1 must show "ore".
    s.m_ellipsoids = {first, second};
    s.m_ellipsoidIndex = 1;
    // Only the block model is given this value. The page's Z field must show 4 although the test
    // sets nothing for it on the page.
    theBlockModel().discretisationZ = 4;
    CEstimatePage page;
    page.m_octantSearch = 0;
    page.m_method = 0;
    page.m_minOctants = 3;
    page.m_maxPerOctant = 7;
    // Both limits are given a valid value, so that leaving the page later depends on the ellipsoid
    // alone.
    page.m_maxSamples = page.m_minSamples = 1;
    Show(page);
    // The current ellipsoid by its position, not by a name's beginning.
    EXPECT_EQ(page.m_ellipsoidList->currentText(), QStringLiteral("ore"));
    EXPECT_EQ(page.m_discretisationEdit[2]->text(), QStringLiteral("4"));
    EXPECT_FALSE(page.m_minOctantsEdit->isEnabled());
    EXPECT_FALSE(page.m_maxPerOctantEdit->isEnabled());
    // A click runs the page's own handler, unlike a changed member. The octant fields are enabled
    // and m_octantSearch becomes 1 at once, before the page is left.
    page.m_octantRadio->click();
    EXPECT_TRUE(page.m_minOctantsEdit->isEnabled());
    EXPECT_TRUE(page.m_maxPerOctantLabel->isEnabled());
    EXPECT_EQ(page.m_minOctantsEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(page.m_octantSearch, 1);
    // Button ids equal the values of m_octantSearch, so 0 switches the octants off again. The
    // fields are disabled but keep their numbers, here 7.
    page.m_searchGroup->button(0)->click();
    EXPECT_FALSE(page.m_minOctantsEdit->isEnabled());
    EXPECT_EQ(page.m_maxPerOctantEdit->text(), QStringLiteral("7"));

    // The list untouched keeps the current ellipsoid; a choice names its own.
    EXPECT_TRUE(page.OnKillActive());
    // The second argument is the index in use, and it is returned as it is while no choice has
    // been made.
    EXPECT_EQ(page.ChosenEllipsoid({"Ore2", "ore"}, 1), 1);
    page.m_ellipsoidList->setCurrentIndex(0);
    // After this call the name in the list counts. Entry 0 is "Ore2", which is found at position 0
    // of the names passed, so the index 1 passed along no longer matters.
    page.OnEllipsoidChanged();
    EXPECT_EQ(page.ChosenEllipsoid({"Ore2", "ore"}, 1), 0);

    // No ellipsoid chosen: the page stays.
    page.m_ellipsoidList->setCurrentIndex(-1);
    ModalAnswerer answer;
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral("You must select an Ellipsoid")});
}

TEST_F(EstimationPagesTest, TwoDimensionalProjectHidesTheZAndOctantControls)
{
    // Model type 1 makes the project two-dimensional. It is set before Show so that the page meets
    // it when its controls are made.
    theProjectSettings().m_nModelType = 1;
    CEstimatePage page;
    page.m_maxSamples = page.m_minSamples = 1;
    page.m_octantSearch = 1;
    page.m_minOctants = 2;
    Show(page);
    // isHidden tells whether the widget itself was hidden. isVisible would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(page.m_minOctantsEdit->isHidden());
    EXPECT_TRUE(page.m_discretisationEdit[2]->isHidden());
    EXPECT_TRUE(page.m_octantRadio->isHidden());
    EXPECT_TRUE(page.m_discretisationZLabel->isHidden());
    // A hidden field still takes part in the exchange: the 3 set here reaches m_discretisationZ,
    // and the octant values pass through unchanged.
    page.m_discretisationEdit[2]->setText("3");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_discretisationZ, 3);
    EXPECT_EQ(page.m_minOctants, 2);
    EXPECT_EQ(page.m_octantSearch, 1);
}

TEST_F(EstimationPagesTest, AssaysListTheChosenVariablesAndEditThem)
{
    CEstimateAssayPage page;
    // The value vectors run parallel to the names: entry i of each belongs to variable i, so they
    // must all have the same length.
    page.m_names = {"Au", "Ag", "Cu"};
    page.m_powers = {2, 1, 3};
    page.m_minCutoffs = {0.5, 0, 0};
    page.m_maxCutoffs = {9, 0, 0};
    page.m_defaults = {0, 0, 0};
    page.m_missings = {-99, -99, -99};
    // Holds positions in the vectors above, in the order of the rows. {2, 0} therefore lists Cu
    // first and Au second.
    page.m_selected = {2, 0};
    Show(page);
    QTreeWidget* rows = page.m_rows;
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QStringLiteral("Cu"));
    // The rows show four decimals, while the edits show the plain number, such as 2 for the power
    // of Au.
    EXPECT_EQ(rows->topLevelItem(0)->text(1), QStringLiteral("3.0000"));
    EXPECT_EQ(rows->topLevelItem(1)->text(0), QStringLiteral("Au"));
    EXPECT_EQ(rows->topLevelItem(1)->text(2), QStringLiteral("0.5000"));
    // The list starts at the first variable, Au, and not at the variable of the first row. The
    // edits follow the list.
    EXPECT_EQ(page.m_assayList->currentIndex(), 0);
    EXPECT_EQ(page.m_powerEdit->text(), QStringLiteral("2"));
    EXPECT_EQ(page.m_missingEdit->text(), QStringLiteral("-99"));

    // A listed variable is rewritten in place.
    page.m_powerEdit->setText("2.5");
    // The variable in the list is Au, number 0, which stands in row 1. That row and m_powers[0]
    // change, and the order of the rows stays.
    page.OnAddUpdate();
    EXPECT_EQ(page.m_selected, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(rows->topLevelItem(1)->text(1), QStringLiteral("2.5000"));
    EXPECT_DOUBLE_EQ(page.m_powers[0], 2.5);
    // A new one is appended once.
    page.m_assayList->setCurrentIndex(1);
    page.OnAssayChanged();
    EXPECT_EQ(page.m_powerEdit->text(), QStringLiteral("1"));
    page.OnAddUpdate();
    // The second call finds variable 1 already among the selected ones and only rewrites its row,
    // so no duplicate appears.
    page.OnAddUpdate();
    EXPECT_EQ(page.m_selected, (std::vector<std::int32_t>{2, 0, 1}));
    EXPECT_EQ(rows->topLevelItemCount(), 3);

    // Remove without a row changes nothing; with one it drops that entry.
    rows->clearSelection();
    // clearSelection leaves the current item as it was, so both have to be cleared to have no row
    // at all.
    rows->setCurrentItem(nullptr);
    page.OnRemove();
    EXPECT_EQ(page.m_selected, (std::vector<std::int32_t>{2, 0, 1}));
    rows->setCurrentItem(rows->topLevelItem(0));
    // Row 0 stands for entry 0 of m_selected, so {2, 0, 1} becomes {0, 1}. Cu keeps its power of 3
    // and would have it again if it were added later.
    page.OnRemove();
    EXPECT_EQ(page.m_selected, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(rows->topLevelItem(0)->text(0), QStringLiteral("Au"));
    EXPECT_DOUBLE_EQ(page.m_powers[2], 3.0); // the values stay
}

TEST_F(EstimationPagesTest, AssaysWithoutVariablesDoNothing)
{
    CEstimateAssayPage page;
    Show(page);
    EXPECT_EQ(page.m_assayList->count(), 0);
    EXPECT_EQ(page.m_rows->topLevelItemCount(), 0);
    // With no names the list has no current entry (index -1), and there are no values to read or
    // rows to remove. Both calls must leave without touching the empty vectors.
    page.OnAddUpdate();
    page.OnRemove();
    EXPECT_TRUE(page.m_selected.empty());
    EXPECT_EQ(page.m_rows->topLevelItemCount(), 0);
}

TEST_F(EstimationPagesTest, ExtentsKeepTheBoxInsideTheModel)
{
    // Columns of 10 from 100: index i at 100 + 10 (i - 1); rows and benches
    // as the fixture has them, the benches running downwards.
    BlockModel& m = theBlockModel();
    // The block size of -10 in Z makes the benches run downwards. The grid counts from 0, with
    // last indices 9, 4 and 4, while the page counts from 1, which gives the ends 10, 5 and 5
    // below.
    ASSERT_TRUE(m.SetUpGrid(10, 10, -10, 100, 0, 0, 0, 0, 0, 9, 4, 4));
    CEstimateExtentsPage page;
    page.m_title = "Extents to Estimate";
    for (int a = 0; a < 3; ++a) {
        page.m_modelStartIndex[a] = 1;
        page.m_startIndex[a] = 1;
    }
    page.m_modelEndIndex[0] = 10;
    page.m_modelEndIndex[1] = page.m_modelEndIndex[2] = 5;
    page.m_endIndex[0] = 10;
    page.m_endIndex[1] = page.m_endIndex[2] = 5;
    page.m_modelStart[0] = 100;
    // The last of ten columns lies at 100 + 10 * 9 = 190. The fifth bench lies at 0 - 10 * 4 = -40
    // in the same way.
    page.m_modelEnd[0] = 190;
    page.m_modelStart[2] = 0;
    page.m_modelEnd[2] = -40;
    Show(page);
    EXPECT_EQ(page.m_endEdit[0]->text(), QStringLiteral("190"));
    EXPECT_EQ(page.m_box->title(), QStringLiteral("Extents to Estimate"));

    // 115 is half way between column 2 at 110 and column 3 at 120 and still gives 2. The last
    // case, 50, lies before the model and gives its first column.
    const struct {
        const char* text;
        std::int32_t index;
    } starts[] = {{"114.9", 2}, {"115", 2}, {"120", 3}, {"50", 1}};
    for (const auto& c : starts) {
        page.m_startEdit[0]->setText(QString::fromLatin1(c.text));
        page.OnStartCoordinate(0);
        EXPECT_EQ(page.m_startIndex[0], c.index) << c.text;
    }
    EXPECT_EQ(page.m_startEdit[0]->text(), QStringLiteral("100")); // raised to the model's start

    // An end past the model comes down to it, with its coordinate.
    page.m_endIndexEdit[0]->setText("14");
    page.OnEndIndex(0);
    EXPECT_EQ(page.m_endIndex[0], 10);
    EXPECT_EQ(page.m_endEdit[0]->text(), QStringLiteral("190"));
    // Column 6 lies at 100 + 10 * 5 = 150. This also prepares the next step, which needs an end
    // below the start it types.
    page.m_endIndexEdit[0]->setText("6");
    page.OnEndIndex(0);
    EXPECT_EQ(page.m_endEdit[0]->text(), QStringLiteral("150"));
    // A start above the end makes both equal.
    page.m_startIndexEdit[0]->setText("8");
    // The start gives way here: 8 is lowered to the end's 6, and its coordinate follows to 150.
    page.OnStartIndex(0);
    EXPECT_EQ(page.m_startIndex[0], 6);
    EXPECT_EQ(page.m_startEdit[0]->text(), QStringLiteral("150"));

    // Benches running downwards: a start above the model's top is lowered
    // to it, an end below its bottom raised.
    page.m_startEdit[2]->setText("15");
    // Start and end swap their sense of higher and lower on this axis. 15 lies before the first
    // bench at 0, and -70 beyond the fifth at -40, so the indices become 1 and 5.
    page.OnStartCoordinate(2);
    EXPECT_EQ(page.m_startEdit[2]->text(), QStringLiteral("0"));
    EXPECT_EQ(page.m_startIndex[2], 1);
    page.m_endEdit[2]->setText("-70");
    page.OnEndCoordinate(2);
    EXPECT_EQ(page.m_endEdit[2]->text(), QStringLiteral("-40"));
    EXPECT_EQ(page.m_endIndex[2], 5);

    // A two-dimensional project has no Z index.
    theProjectSettings().m_nModelType = 1;
    // The function is static and works from the project and the block model alone, without a page.
    // As indices count from 1, 0 stands for no bench; X is converted as before.
    EXPECT_EQ(CEstimateExtentsPage::IndexFromCoordinate(2, -30.0), 0);
    EXPECT_EQ(CEstimateExtentsPage::IndexFromCoordinate(0, 120.0), 3);
}

TEST_F(EstimationPagesTest, SurfacesMayNotRepeatButNoneMay)
{
    // The numbers are positions in the page's names, where 0 is "None". Each refused case repeats
    // one surface in a different pair of lists, and all three lists at 0 are accepted.
    const struct {
        int top, overburden, bottom;
        const char* message; // null: accepted
    } cases[] = {
        {1, 1, 2, "Top and Overburden surfaces may not be the same"},
        {1, 2, 1, "Top and Bottom surfaces may not be the same"},
        {1, 2, 2, "Overburden and Bottom surfaces may not be the same"},
        {0, 0, 0, nullptr},
        {1, 2, 3, nullptr},
    };
    for (const auto& c : cases) {
        CEstimateSurfacePage page;
        page.m_names = {"None", "T", "O", "B"};
        page.m_startAtNone = 0;
        Show(page);
        page.m_topList->setCurrentIndex(c.top);
        page.m_overburdenList->setCurrentIndex(c.overburden);
        page.m_bottomList->setCurrentIndex(c.bottom);
        ModalAnswerer answer;
        // Leaving must succeed exactly when no message is expected, and an accepted case must also
        // show none.
        EXPECT_EQ(page.OnKillActive(), c.message == nullptr) << c.top << c.overburden << c.bottom;
        EXPECT_EQ(answer.messages, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        Close();
    }

    // "None" on top takes the overburden with it when the page is left.
    CEstimateSurfacePage page;
    page.m_names = {"None", "T", "O"};
    page.m_startAtNone = 0;
    page.m_top = 1;
    page.m_overburden = 2;
    Show(page);
    EXPECT_TRUE(page.m_overburdenList->isEnabled());
    // Changing the list is enough to disable the overburden list at once. Its stored value of 2 is
    // checked to be 0 only after the page has been left.
    page.m_topList->setCurrentIndex(0);
    EXPECT_FALSE(page.m_overburdenList->isEnabled());
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_overburden, 0);
    EXPECT_EQ(page.m_overburdenList->currentIndex(), 0);
}

TEST_F(EstimationPagesTest, SelectionListsMoveNamesAndKeepEntireModelLeft)
{
    CEstimateSeamPage page;
    page.m_chosen = {"S1"};
    page.m_other = {"Outside All Seams", "S2"};
    Show(page);
    select(page.m_chosenList, "S1");
    page.OnRemove();
    EXPECT_EQ(ListTexts(page.m_chosenList), (std::vector<std::string>{"Entire Model"}));
    EXPECT_EQ(ListTexts(page.m_otherList), (std::vector<std::string>{"Outside All Seams", "S2", "S1"}));
    // "Entire Model" never goes right.
    select(page.m_chosenList, "Entire Model");
    page.OnRemove();
    EXPECT_EQ(ListTexts(page.m_chosenList), (std::vector<std::string>{"Entire Model"}));
    EXPECT_EQ(page.m_otherList->count(), 3);
    // "<< Estimate" with nothing selected on the right empties the left.
    page.m_otherList->setCurrentItem(nullptr);
    page.m_otherList->clearSelection();
    page.OnEstimate();
    EXPECT_EQ(page.m_chosenList->count(), 0);
    // Unlike after Remove, not even "Entire Model" is left, and OnApply stores this as an empty
    // vector.
    ASSERT_TRUE(page.OnApply());
    EXPECT_TRUE(page.m_chosen.empty());
    // Moved names go to the end.
    select(page.m_otherList, "S2");
    page.OnEstimate();
    select(page.m_otherList, "Outside All Seams");
    page.OnEstimate();
    EXPECT_EQ(ListTexts(page.m_chosenList), (std::vector<std::string>{"S2", "Outside All Seams"}));
    ASSERT_TRUE(page.OnApply());
    EXPECT_EQ(page.m_chosen, (std::vector<std::string>{"S2", "Outside All Seams"}));
    // OnApply writes back the left list only; m_other keeps what the test gave it, less nothing
    // and in the same order, whatever the right list holds by then.
    EXPECT_EQ(page.m_other, (std::vector<std::string>{"Outside All Seams", "S2"})); // the owner's
}

TEST_F(EstimationPagesTest, ExternalEnvelopeTakesThePlaceOfTheLists)
{
    std::vector<std::string> asked;
    // The chooser is set for the whole program and holds a reference to a local of this test, so
    // it must be reset before the test ends.
    SetExternalEnvelopeChooser([&asked](const std::vector<std::string>& names) {
        asked = names;
        return std::vector<std::string>{"Pit", "Other"};
    });
    CEstimateEnvPage page;
    page.m_chosen = {"A"};
    page.m_externalName = "Old";
    Show(page);
    EXPECT_FALSE(page.m_chosenList->isHidden());
    EXPECT_FALSE(page.m_external.select->isEnabled());
    page.m_external.check->click();
    EXPECT_TRUE(page.m_chosenList->isHidden());
    EXPECT_TRUE(page.m_estimateButton->isHidden());
    EXPECT_TRUE(page.m_external.select->isEnabled());
    // The chooser is given the stored name as its current choice and may return several. The page
    // takes the first, "Pit", and ignores "Other".
    page.OnSelectExternal();
    EXPECT_EQ(asked, (std::vector<std::string>{"Old"}));
    EXPECT_EQ(page.m_externalName, "Pit");
    EXPECT_EQ(page.m_external.name->text(), QStringLiteral("Pit"));
    SetExternalEnvelopeChooser({});

    // Hidden by the owner: a stored choice leaves no list to see.
    CEstimateEnvPage hidden;
    // The two members act apart from each other: m_showExternal at 0 hides the check box, while
    // m_useExternal at 1 still hides the lists.
    hidden.m_showExternal = 0;
    hidden.m_useExternal = 1;
    Show(hidden);
    EXPECT_TRUE(hidden.m_external.check->isHidden());
    EXPECT_TRUE(hidden.m_chosenList->isHidden());
}

TEST_F(EstimationPagesTest, PriorityMovesAndTheBenchLimitMark)
{
    EnvelopeSet& set = theEnvelopeSet();
    for (const char* name : {"A", "B", "C"}) {
        set.envelopes.emplace_back();
        set.envelopes.back().name = name;
    }
    // The count is kept beside the vector and does not follow it, so it has to be set by hand.
    set.count = 3;
    // Only 2 is a valid position and puts C first. -1 and 7 name no envelope and are passed over,
    // and A and B, missing from the order, follow in their stored order.
    set.priority = {2, -1, 7};
    CEstimateEnvPriorityPage page; // empty order: rebuilt from the stored one
    Show(page);
    EXPECT_EQ(ListTexts(page.m_list), (std::vector<std::string>{"C", "A", "B"}));

    set.limitsValid = 1;
    // The first row cannot go up and the last cannot go down. Such a move changes neither the
    // order nor the mark, which is cleared only by a real change.
    page.m_list->setCurrentRow(0);
    page.OnIncrease();
    page.m_list->setCurrentRow(2);
    page.OnDecrease();
    EXPECT_EQ(ListTexts(page.m_list), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(set.limitsValid, 1);
    // Row 2, B, is still current and trades places with A. The current row moves along to 1, so
    // that another press would move the same envelope on.
    page.OnIncrease();
    EXPECT_EQ(ListTexts(page.m_list), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(page.m_list->currentRow(), 1);
    EXPECT_EQ(set.limitsValid, 0);

    {
        // The block limits the life of this answer, so that it is gone before the next one is set
        // up.
        BoxAnswer no(QMessageBox::No);
        page.OnResetPriorities();
        EXPECT_TRUE(no.seen);
        EXPECT_EQ(no.text, QStringLiteral("Are you sure you want to reset the priorities?"));
    }
    EXPECT_EQ(ListTexts(page.m_list), (std::vector<std::string>{"C", "B", "A"}));
    {
        BoxAnswer yes(QMessageBox::Yes);
        page.OnResetPriorities();
    }
    // The reset changed the list; leaving the page puts its order, now that of the envelope set,
    // into m_order.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_order, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(EstimationPagesTest, CompositesPageEditsTheFlagOfItsMode)
{
    // Pairs each mode with the member of Tag it edits. The pointer to member lets one test body
    // read and write whichever flag belongs to the mode.
    const struct {
        std::int32_t mode;
        std::int32_t Tag::*flag;
    } cases[] = {
        {CEstimateTaggingPage::kEstimation, &Tag::m_nReserved1},
        {CEstimateTaggingPage::kClassification, &Tag::m_nReserved2},
        {CEstimateTaggingPage::kExport, &Tag::m_nReserved3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CEstimateTaggingPage page;
        page.m_mode = c.mode;
        Tag tag("A", Tag::kEnvelope);
        // All three flags start at 7 and only the edited one is set to 1. After two toggles the
        // sum must be 1 + 7 + 7 = 15 again, so a write to the wrong flag would show.
        tag.m_nReserved1 = tag.m_nReserved2 = tag.m_nReserved3 = 7;
        tag.*c.flag = 1;
        page.m_tags.m_aTags = {tag, Tag("manual", Tag::kManual)};
        Show(page);
        QTreeWidget* list = page.m_tagList;
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Envelope"));
        EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("User Tag"));
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("YES"));
        // Without a row nothing changes.
        page.OnDeselect();
        EXPECT_EQ(page.m_tags.m_aTags[0].*c.flag, 1);
        list->setCurrentItem(list->topLevelItem(0));
        // A flag of 1 becomes 0 and its cell is emptied; no word is shown for a flag that is off.
        page.OnToggle();
        EXPECT_EQ(page.m_tags.m_aTags[0].*c.flag, 0);
        EXPECT_EQ(list->topLevelItem(0)->text(2), QString());
        page.OnToggle();
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("YES"));
        // The two other flags keep their values.
        const Tag& edited = page.m_tags.m_aTags[0];
        EXPECT_EQ(edited.m_nReserved1 + edited.m_nReserved2 + edited.m_nReserved3, 15);
        Close();
    }
}

TEST_F(EstimationPagesTest, CompositesPageExternalSwitchAndTwoDimensions)
{
    theProjectSettings().m_nModelType = 1;
    CEstimateTaggingPage page;
    page.m_mode = CEstimateTaggingPage::kEstimation;
    // Both options are on although the two-dimensional project disables their boxes. They must
    // still be 1 after the page is left, so a disabled box does not clear them.
    page.m_notInSeam = 1;
    page.m_betweenSurfaces = 1;
    Show(page);
    EXPECT_FALSE(page.m_notInSeamCheck->isEnabled());
    EXPECT_FALSE(page.m_betweenSurfacesCheck->isEnabled());
    EXPECT_FALSE(page.m_external.select->isEnabled());
    page.m_external.check->click();
    EXPECT_TRUE(page.m_tagList->isHidden());
    EXPECT_TRUE(page.m_noManualTagCheck->isHidden());
    EXPECT_TRUE(page.m_selectButton->isHidden());
    EXPECT_TRUE(page.m_external.select->isEnabled());
    // Only now is the external switch read from its member. The controls have followed the click
    // before this.
    ASSERT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.m_useExternal, 1);
    EXPECT_EQ(page.m_notInSeam, 1);
    EXPECT_EQ(page.m_betweenSurfaces, 1);
}

TEST_F(EstimationPagesTest, ARefusalTakingTheFocusIsToldOnce)
{
    CEstimatePage page;
    page.m_maxSamples = page.m_minSamples = 1;
    Show(page);
    sheet->activateWindow();
    // Makes the sheet the active window for Qt even where the window system has not done so.
    // Without an active window the field would not get the focus.
    QApplication::setActiveWindow(sheet.get());
    page.m_maxSamplesEdit->setFocus();
    page.m_maxSamplesEdit->setText("abc");
    QApplication::processEvents();
    // Without the focus in the field the box could not take it away, and the test would pass
    // without having tried anything.
    ASSERT_TRUE(page.m_maxSamplesEdit->hasFocus());
    ModalAnswerer answer;
    // The box opened by the refusal takes the focus from the field, whose own check would then
    // tell the same error again. Events are processed afterwards so that a late second message is
    // caught too.
    EXPECT_FALSE(page.OnKillActive());
    QApplication::processEvents();
    EXPECT_EQ(answer.messages, QStringList{QString::fromStdString(platform::integerMessage())});
}

// An entry changed and its window left for another (a message box, another
// program), as the window system may say at any time: nothing is told then,
// as the focus comes back to it with its window. Left for another field, it
// is refused.
TEST_F(EstimationPagesTest, AnEntryIsToldWhenLeftForAFieldNotForAnotherWindow)
{
    CEstimatePage page;
    page.m_maxSamples = page.m_minSamples = 1;
    Show(page);
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    page.m_maxSamplesEdit->setFocus();
    // Typed rather than set, so that the field counts as edited by the user. setText would clear
    // its modified state.
    QTest::keyClicks(page.m_maxSamplesEdit, QStringLiteral("abc"));
    // Sends the field the event it would get if its window lost or gained the focus. The real
    // focus does not move, so the test does not depend on another window.
    const auto windowFocus = [&page](QEvent::Type type) {
        QFocusEvent event(type, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(page.m_maxSamplesEdit, &event);
    };
    ModalAnswerer answer;
    windowFocus(QEvent::FocusOut);
    EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();
    windowFocus(QEvent::FocusIn);
    QTest::keyClicks(page.m_maxSamplesEdit, QStringLiteral("d"));
    // Tab moves the focus to another field for real. The bad text is told here, and once only,
    // although the field had already received a focus-out event.
    QTest::keyClick(page.m_maxSamplesEdit, Qt::Key_Tab);
    EXPECT_EQ(answer.messages, QStringList{QString::fromStdString(platform::integerMessage())});
    // A number again: nothing left to tell when the sheet goes.
    page.m_maxSamplesEdit->setText(QStringLiteral("1"));
}

TEST_F(EstimationPagesTest, TwoDimensionalExtentsHideTheirZButKeepIt)
{
    theProjectSettings().m_nModelType = 1;
    CEstimateExtentsPage page;
    for (int a = 0; a < 3; ++a) {
        page.m_modelStartIndex[a] = page.m_startIndex[a] = 1;
        page.m_modelEndIndex[a] = page.m_endIndex[a] = 3;
    }
    // Differs from the model's start of 1, so that a Z start put back to the model's limits would
    // be noticed.
    page.m_startIndex[2] = 2;
    Show(page);
    // The casts give every entry the one type that the braced list needs, since edits and labels
    // are different classes.
    for (QWidget* z : {static_cast<QWidget*>(page.m_startIndexEdit[2]), static_cast<QWidget*>(page.m_endEdit[2]),
                       static_cast<QWidget*>(page.m_modelEndIndexEdit[2]), static_cast<QWidget*>(page.m_zLabels[0]),
                       static_cast<QWidget*>(page.m_zLabels[1])})
        EXPECT_TRUE(z->isHidden()) << z->objectName().toStdString();
    EXPECT_FALSE(page.m_startIndexEdit[1]->isHidden());
    ASSERT_TRUE(page.OnApply());
    // The Z range 2 to 3 comes back as it was given, although converting a Z coordinate yields 0
    // in such a project. The hidden fields must not be recomputed on apply.
    EXPECT_EQ(page.m_startIndex[2], 2);
    EXPECT_EQ(page.m_endIndex[2], 3);
}

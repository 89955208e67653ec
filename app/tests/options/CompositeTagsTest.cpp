// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsTaggingDialog.h"

#include "TagFixture.h"

#include "shell/CQuarrixDoc.h"

#include "propsheet/CPropertySheet.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

// The "Composites" page in a sheet beside another page; each test makes
// its envelopes, seams, user tags and composites.
class CompositeTags : public TagFixture {
protected:
    // The sheet goes before the lists, because its page was built on a reference to them, and both
    // go before the base class cleans up.
    void TearDown() override
    {
        sheet.reset();
        lists.reset();
        TagFixture::TearDown();
    }

    // One composite per user tag position given (-1 none), in column 1 of row 1.
    static void Composites(std::initializer_list<std::int32_t> userTags)
    {
        std::vector<Composite> list;
        int n = 0;
        // A position counts envelopes and seams before user tags, so the same number means another
        // tag once a test adds an envelope. The running names C0, C1 and so on tell apart
        // composites that share one place.
        for (std::int32_t tag : userTags) {
            Composite c = at(10, 10, 0, 1.0f, "C" + std::to_string(n++));
            c.userTag = tag;
            list.push_back(c);
        }
        setComposites(std::move(list));
    }
    // The page on the sheet's lists, made from the project's, shown in a
    // sheet beside another page.
    COptionsTaggingDialog& Show()
    {
        // A new sheet replaces any old one before the lists are replaced, the same order as in
        // TearDown.
        sheet = std::make_unique<propsheet::CPropertySheet>("Composite Handling");
        lists = std::make_unique<ObjectSheetLists>();
        auto* page = new COptionsTaggingDialog(*lists);
        sheet->AddPage(page);
        sheet->AddPage(new propsheet::CPropertyPage("Other"));
        sheet->show();
        return *page;
    }
    static std::vector<std::string> Rows(const COptionsTaggingDialog& page)
    {
        std::vector<std::string> out;
        for (int r = 0; r < page.m_list->topLevelItemCount(); ++r)
            out.push_back(page.m_list->topLevelItem(r)->text(0).toStdString() + "/"
                          + page.m_list->topLevelItem(r)->text(1).toStdString());
        return out;
    }
    // Goes through the tree's current item, as a click would, so the page's own selection handling
    // sets m_nSelected and the buttons.
    static void Pick(COptionsTaggingDialog& page, int row)
    {
        page.m_list->setCurrentItem(page.m_list->topLevelItem(row));
    }

    // Declared before the sheet so that it is destroyed after it.
    std::unique_ptr<ObjectSheetLists> lists;
    std::unique_ptr<propsheet::CPropertySheet> sheet;
};

} // namespace

TEST_F(CompositeTags, PseudoTagsComeFirstAndOnlyOnce)
{
    AddEnvelope("Pit");
    AddSeam("Coal");
    UserTags({"T0"});
    auto& page = Show();
    const std::vector<std::string> shown{"No User Tag/User Tag", "Outside Envelopes/Envelope",
                                         "Outside Seams/Seam",   "Pit/Envelope",
                                         "Coal/Seam",            "T0/User Tag"};
    EXPECT_EQ(Rows(page), shown);
    // Three pseudo tags plus "Pit", "Coal" and "T0".
    EXPECT_EQ(page.m_tags.m_nTagCount, 6);
    // Leaving the page takes the pseudo tags out of the list again, down to the three real ones,
    // and coming back adds them once more. If leaving did not remove them, the return would show
    // them twice.
    ASSERT_TRUE(sheet->SetActivePage(1));
    EXPECT_EQ(page.m_tags.m_aTags.size(), 3u);
    EXPECT_EQ(page.m_tags.m_nTagCount, 3);
    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(Rows(page), shown);
}

// "Outside Envelopes" and "Outside Seams" are listed only when there is an envelope or a seam to
// be outside of.
TEST_F(CompositeTags, WithoutSeamsAndEnvelopesOnlyTheUserTags)
{
    UserTags({"T0", "T1"});
    auto& page = Show();
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"No User Tag/User Tag", "T0/User Tag", "T1/User Tag"}));
}

TEST_F(CompositeTags, TheButtonsFollowThePickedTag)
{
    AddEnvelope("Pit");
    AddSeam("Coal");
    UserTags({"T0"});
    auto& page = Show();
    // Nothing is picked yet, so no button has a tag to work on.
    for (QPushButton* b : {page.m_delete, page.m_rename, page.m_untag, page.m_retag})
        EXPECT_FALSE(b->isEnabled());
    // Untag and retag concern user tags alone. "T0" in row 5 allows both, "No User Tag" in row 0
    // has nothing to take off and can only be retagged, and the envelope and seam rows allow
    // neither. Renaming is open to every real tag, rows 3 to 5.
    struct Case {
        int row;
        bool rename, untag, retag;
    } cases[] = {{0, false, false, true}, {1, false, false, false}, {2, false, false, false},
                 {3, true, false, false}, {4, true, false, false},  {5, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Pick(page, c.row);
        EXPECT_EQ(page.m_nSelected, c.row);
        EXPECT_TRUE(page.m_delete->isEnabled());
        EXPECT_EQ(page.m_rename->isEnabled(), c.rename);
        EXPECT_EQ(page.m_untag->isEnabled(), c.untag);
        EXPECT_EQ(page.m_retag->isEnabled(), c.retag);
    }
}

// Rows are one ahead of tag positions here, because "No User Tag" takes row 0: row 2 is "T1" at
// position 1, borne by the second and fifth composites.
TEST_F(CompositeTags, UntagMovesTheCompositesToNoUserTag)
{
    UserTags({"T0", "T1", "T2"});
    Composites({0, 1, 2, -1, 1});
    auto& page = Show();
    Pick(page, 2); // T1
    page.OnUntag();
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Are you sure you want to Untag these Composites?"});
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"No User Tag/User Tag", "T0/User Tag", "T2/User Tag"}));
    // At once: the others keep their tags, whatever the sheet's end.
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T0", "-", "T2", "-", "-"}));
    // Untagging works on the project's composites directly, not on the sheet's lists, so Cancel
    // has nothing to take back.
    sheet->pressCancel();
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T0", "-", "T2", "-", "-"}));
}

TEST_F(CompositeTags, DeletingAUserTagsCompositesSurvivesCancel)
{
    UserTags({"T0", "T1", "T2"});
    Composites({0, 1, 2, -1, 1});
    auto& page = Show();
    prompts.yes = false;
    Pick(page, 2);
    page.OnDelete();
    // Answering No leaves all five composites in place.
    EXPECT_EQ(theCompositeModel().composites.size(), 5u);
    prompts.yes = true;
    Pick(page, 2);
    page.OnDelete();
    EXPECT_EQ(prompts.questions.back(), "Are you sure you want to Delete these Composites?");
    EXPECT_EQ(Rows(page), (std::vector<std::string>{"No User Tag/User Tag", "T0/User Tag", "T2/User Tag"}));
    sheet->pressCancel();
    // The second and fifth composites went with "T1"; the one tagged "T2" keeps its name although
    // the tag moved up a position.
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T0", "T2", "-"}));
    EXPECT_EQ(theCompositeModel().compositeCount, 3);
}

TEST_F(CompositeTags, DeletingByPseudoAndGeometricTags)
{
    AddEnvelope("Pit");
    UserTags({"T0"});
    // Columns 1 and 2 of row 1 are in "Pit"; column 4 is not.
    std::vector<Composite> list{at(10, 10, 0, 1, "in"), at(20, 10, 0, 1, "in"), at(40, 10, 0, 1, "out")};
    // Position 1 is "T0", as "Pit" takes position 0.
    list[0].userTag = 1;
    setComposites(list);
    auto& page = Show();
    // Without a seam the rows are "No User Tag", "Outside Envelopes", "Pit" and "T0". Each
    // deletion takes one composite: the one in column 4, then the untagged one in column 2, then
    // the last, which bears "T0" but lies in "Pit".
    Pick(page, 1); // Outside Envelopes
    page.OnDelete();
    EXPECT_EQ(theCompositeModel().composites.size(), 2u);
    Pick(page, 0); // No User Tag
    page.OnDelete();
    ASSERT_EQ(theCompositeModel().composites.size(), 1u);
    EXPECT_EQ(TagNames(), std::vector<std::string>{"T0"});
    Pick(page, 2); // Pit
    page.OnDelete();
    EXPECT_TRUE(theCompositeModel().composites.empty());
    EXPECT_EQ(Rows(page).size(), 4u); // no tag goes with them
}

TEST_F(CompositeTags, Renames)
{
    AddEnvelope("Pit");
    AddSeam("Coal");
    UserTags({"T0", "T1"});
    // "Pit" and "Coal" take positions 0 and 1, so the user tags start at 2.
    Composites({0 + 2, 1 + 2});
    // All cases run on one page in this order. Row 5 stays "T0" through every refused, empty or
    // cancelled entry until "Grade control" is accepted. An empty prompt means that no name was
    // asked for, and an empty message that none was shown. Multi-byte blanks are trimmed just like
    // spaces and tabs, so a name made of blanks alone counts as empty and changes nothing.
    struct Case {
        int row;
        std::optional<std::string> entered;
        std::string prompt;
        std::string message;
        std::string shown;
    } cases[] = {
        {0, "X", "", "That Tag cannot be renamed", "No User Tag"},
        {1, "X", "", "That Tag cannot be renamed", "Outside Envelopes"},
        {2, "X", "", "That Tag cannot be renamed", "Outside Seams"},
        {5, "Pit", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, "T1", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, "", "New User Tag Name", "", "T0"},
        // Compared and made without the blanks at the ends.
        {5, " T1", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, "Pit\t", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, " \t", "New User Tag Name", "", "T0"},
        {5, "T1\xC2\xA0", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, "\xE3\x80\x80Pit", "New User Tag Name", "That name is already in use, Please use a unique name", "T0"},
        {5, "\xC2\xA0", "New User Tag Name", "", "T0"},
        {5, std::nullopt, "New User Tag Name", "", "T0"},
        {5, "Grade control", "New User Tag Name", "", "Grade control"},
        {4, "Upper coal\xC2\xA0", "New Seam Name", "", "Upper coal"},
        {3, " Main pit\t", "New Envelope Name", "", "Main pit"},
    };
    auto& page = Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The prompts keep what they recorded, so a case that shows nothing would otherwise see
        // the text of the one before.
        prompts.messages.clear();
        prompts.namePrompt.clear();
        prompts.newName = c.entered;
        Pick(page, c.row);
        page.OnRename();
        EXPECT_EQ(prompts.namePrompt, c.prompt);
        EXPECT_EQ(prompts.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
        EXPECT_EQ(page.m_tags.m_aTags[static_cast<std::size_t>(c.row)].m_strName, c.shown);
    }
    // Every name through OK, where the sheet applies its lists.
    EXPECT_EQ(theSeamSet().seams[1].name, "Coal");
    EXPECT_EQ(theEnvelopeSet().envelopes[0].name, "Pit");
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T0", "T1"}));
    // Retagging onto the renamed tag finds it.
    prompts.retagTarget = "Grade control";
    Pick(page, 6); // T1
    page.OnRetag();
    EXPECT_EQ(prompts.retagSource, "T1");
    EXPECT_EQ(prompts.retagPreset, "No User Tag");
    // Three pseudo tags and four real ones are offered.
    EXPECT_EQ(prompts.retagNames.size(), 7u);
    // The target was found under its new name in the sheet's lists, but the project still calls
    // that tag "T0" until the lists are applied.
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T0", "T0"}));
    ASSERT_TRUE(sheet->pressOk());
    // pressOk() only closes the sheet's side; Apply() is what carries the new names to the
    // project, after which both composites read "Grade control".
    lists->Apply();
    EXPECT_EQ(theSeamSet().seams[1].name, "Upper coal");
    EXPECT_EQ(theEnvelopeSet().envelopes[0].name, "Main pit");
    EXPECT_EQ(Tags(), (std::vector<std::string>{"Main pit", "Upper coal", "Grade control", "T1"}));
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"Grade control", "Grade control"}));
}

TEST_F(CompositeTags, RetagMovesTheCompositesAfterTheQuestion)
{
    UserTags({"T0", "T1"});
    Composites({0, 1, -1});
    auto& page = Show();
    // Each case starts from the tags the one before left. The third moves the first composite to
    // "T1", the fourth gives "T0" to the untagged one, and the fifth untags both bearers of "T1".
    // Retagging removes no tag, even one left without composites, so rows 1 and 2 stay "T0" and
    // "T1" throughout.
    struct Case {
        int row;
        std::optional<std::string> target;
        bool yes;
        std::vector<std::string> expected;
    } cases[] = {
        {1, std::nullopt, true, {"T0", "T1", "-"}}, // cancelled
        {1, "T1", false, {"T0", "T1", "-"}},        // No
        {1, "T1", true, {"T1", "T1", "-"}},
        {0, "T0", true, {"T1", "T1", "T0"}},
        {2, "No User Tag", true, {"-", "-", "T0"}},
        {1, "Nowhere", true, {"-", "-", "T0"}},     // no such tag: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The target is the answer to the choice of a tag, where nullopt stands for Cancel; yes
        // answers the question that follows.
        prompts.retagTarget = c.target;
        prompts.yes = c.yes;
        Pick(page, c.row);
        page.OnRetag();
        EXPECT_EQ(TagNames(), c.expected);
    }
    EXPECT_EQ(prompts.questions.back(), "Are you sure you want to Retag these Composites?");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsTaggingDialog.h"

#include "TagFixture.h"

#include "shell/CCompositeEditDlg.h"
#include "shell/CQuarrixDoc.h"

#include "propsheet/CPropertySheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// "Composite Handling" over envelopes "A" and "B" (columns 1 to 2 and 3 to
// 4 of row 1 on bench 0), seam "Coal" and the user tags "T0" and "T1".
class CompositeHandling : public TagFixture {
protected:
    // User tags are numbered after the envelopes and seams: "A" is 0, "B" 1, "Coal" 2, "T0" 3 and
    // "T1" 4, and the tests set userTag by these positions. The modified flag is cleared last, so
    // that what IsModified() tells later comes from the test itself.
    void SetUp() override
    {
        TagFixture::SetUp();
        AddEnvelope("A", 1, 2);
        AddEnvelope("B", 3, 4);
        AddSeam("Coal");
        UserTags({"T0", "T1"});
        doc.SetModifiedFlag(false);
    }

    // Runs the command; the action works on the shown page and answers.
    void Run(const std::function<bool(propsheet::CPropertySheet&, COptionsTaggingDialog&)>& action)
    {
        // Cleared on each call, so a second Run cannot pass on the first one's mark.
        shown = false;
        // The lambda holds action by reference and is therefore good only while Run is active.
        doc.m_runCompositeHandling = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            shown = true;
            EXPECT_EQ(sheet.GetTitle(), "Composite Handling");
            EXPECT_EQ(sheet.GetPageCount(), 1);
            auto* page = dynamic_cast<COptionsTaggingDialog*>(sheet.GetPage(0));
            // An EXPECT, since ASSERT macros return void and cannot be used in a lambda that
            // returns bool; the next line handles a missing page instead.
            EXPECT_TRUE(page && page->isCreated());
            return page ? action(sheet, *page) : false;
        };
        doc.OnCompositeHandling();
        // Without this, a command that never reached the hook would skip all the checks inside the
        // action unnoticed.
        EXPECT_TRUE(shown);
    }
    static bool Ok(propsheet::CPropertySheet& sheet, COptionsTaggingDialog&) { return sheet.pressOk(); }
    static bool Cancel(propsheet::CPropertySheet& sheet, COptionsTaggingDialog&)
    {
        sheet.pressCancel();
        return false;
    }

    CQuarrixDoc doc;
    bool shown = false;
};

} // namespace

// What counts is that there are no composites at all, not that a tag is unused: in
// TheDocumentIsModifiedOnlyWhenSomethingChanged an idle OK keeps "T1" though no composite bears
// it.
TEST_F(CompositeHandling, WithoutCompositesOkRemovesEveryUserTag)
{
    setComposites({});
    Run(Ok);
    EXPECT_EQ(Tags(), (std::vector<std::string>{"A", "B", "Coal"}));
    EXPECT_EQ(theCompositeTags().m_nTagCount, 3);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CompositeHandling, AVanishedEnvelopesTagGoesAndTheCompositesAreRetagged)
{
    // Columns 1 and 3 of row 1; tagged T1 and T0.
    std::vector<Composite> list{at(10, 10, 0, 1, "a"), at(30, 10, 0, 1, "b")};
    list[0].userTag = 4;
    list[1].userTag = 3;
    setComposites(list);
    theCompositeModel().TagCompositesByEnvelope();
    EXPECT_EQ(theCompositeModel().composites[1].envelopeTag, 1);
    // Envelope "A" went while the tags still name it.
    theEnvelopeSet().envelopes.erase(theEnvelopeSet().envelopes.begin());
    // The count and the priority list are kept beside the vector and have to shrink with it.
    theEnvelopeSet().count = 1;
    theEnvelopeSet().priority = {0};
    // Seven rows are the three pseudo tags plus "B", "Coal", "T0" and "T1"; a leftover "A" would
    // make eight.
    Run([](propsheet::CPropertySheet& sheet, COptionsTaggingDialog& page) {
        // The page already follows the envelopes.
        EXPECT_EQ(page.m_list->topLevelItemCount(), 7);
        return sheet.pressOk();
    });
    EXPECT_EQ(Tags(), (std::vector<std::string>{"B", "Coal", "T0", "T1"}));
    // The composites keep their tags' names, and are in the envelopes anew.
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"T1", "T0"}));
    // Column 1 lay in "A" and is now outside every envelope. Column 3 is still in "B", whose index
    // fell from 1 to 0.
    EXPECT_EQ(theCompositeModel().composites[0].envelopeTag, -1);
    EXPECT_EQ(theCompositeModel().composites[1].envelopeTag, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CompositeHandling, TheDocumentIsModifiedOnlyWhenSomethingChanged)
{
    std::vector<Composite> list{at(10, 10, 0, 1, "a"), at(30, 10, 0, 1, "b")};
    list[0].userTag = 3;
    list[1].userTag = -1;
    setComposites(list);
    // The cases share one document and build on each other, so their order matters. Row 6 is "T0",
    // after three pseudo tags, two envelopes and a seam. A rename waits for OK, so Cancel drops
    // it; an untag acts at once, so Cancel still leaves the document modified.
    struct Case {
        const char* what;
        std::function<bool(propsheet::CPropertySheet&, COptionsTaggingDialog&)> action;
        bool modified;
    } cases[] = {
        {"idle Cancel", Cancel, false},
        {"idle OK", Ok, false},
        {"rename, then Cancel",
         [this](propsheet::CPropertySheet& sheet, COptionsTaggingDialog& page) {
             prompts.newName = "Grade control";
             page.m_list->setCurrentItem(page.m_list->topLevelItem(6));
             page.OnRename();
             return Cancel(sheet, page);
         },
         false},
        {"rename, then OK",
         [this](propsheet::CPropertySheet& sheet, COptionsTaggingDialog& page) {
             prompts.newName = "Grade control";
             page.m_list->setCurrentItem(page.m_list->topLevelItem(6));
             page.OnRename();
             return Ok(sheet, page);
         },
         true},
        {"untag, then Cancel",
         [](propsheet::CPropertySheet& sheet, COptionsTaggingDialog& page) {
             page.m_list->setCurrentItem(page.m_list->topLevelItem(6));
             page.OnUntag();
             return Cancel(sheet, page);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A flag left set by the case before would hide a case that changes nothing.
        doc.SetModifiedFlag(false);
        Run(c.action);
        EXPECT_EQ(doc.IsModified(), c.modified);
    }
    // The untag took the tag along, by then named "Grade control", and left its composite without
    // one.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"A", "B", "Coal", "T1"}));
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"-", "-"}));
}

TEST(CompositeEditDialog, OffersTheCompositesFieldsWithANameOfTwentyCharacters)
{
    CCompositeEditDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add/Edit/Delete Composites"));
    // Setting 25 characters from code shows that the limit cuts assigned text too, not just typed
    // keys.
    dialog.m_name->setText(QString(25, QLatin1Char('A')));
    EXPECT_EQ(dialog.m_name->text().size(), 20);
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels << label->text();
    for (const char* text : {"X", "Y", "Z", "Spec. Grav.", "Fields"})
        EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
    EXPECT_NE(dialog.m_fields, nullptr);
    EXPECT_NE(dialog.m_value, nullptr);
}

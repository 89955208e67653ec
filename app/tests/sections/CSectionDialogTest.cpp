// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ModalHelper.h"
#include "../view/ViewSceneFixture.h"

#include "sections/CGenerateDialog.h"
#include "sections/CSectionDialog.h"
#include "sections/SectionCommands.h"

#include "platform/DataExchange.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Sets the fields the dialog edits, in the order name, anchor, azimuth, dip and the two corridor
// halves. The view fields keep the defaults of CSection.
CSection section(const char* name, float x, float y, float z, float azimuth, float dip, float minus, float plus)
{
    CSection s;
    s.name = name;
    s.anchorX = x;
    s.anchorY = y;
    s.anchorZ = z;
    s.azimuth = azimuth;
    s.dip = dip;
    s.corridorMinus = minus;
    s.corridorPlus = plus;
    return s;
}

QStringList listed(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Gives the names in the order of the set, which is the order of adding, while the list box shows
// them sorted. Tests check both.
std::vector<std::string> names(const CSectionSet& set)
{
    std::vector<std::string> out;
    for (const CSection& s : set.sections)
        out.push_back(s.name);
    return out;
}

// An ASSERT needs a function returning void and leaves just this helper when it fails, so the
// calling test goes on.
void select(QListWidget* list, const QString& name)
{
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found.front());
}

// Opens the dialog on two sections and a separate view section. The dialog works on a list of its
// own, m_sectionSet, so source stays as the reference to open it from again.
class CSectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source.AddSection(section("PLAN", 0, 0, 0, 0, -90, 2, 3));
        source.AddSection(section("EW", 0, 0, 0, 0, 0, 5, 5));
        // Seven different numbers, so that an edit filled from the wrong field shows.
        source.currentSection = section("VIEW", 1, 2, 3, 45, -25, 6, 7);
        dialog.OnInitDialog(source, false);
    }
    void type(int id, const char* text) { dialog.edit(id)->setText(QString::fromLatin1(text)); }

    CSectionSet source;
    CSectionDialog dialog;
};

} // namespace

TEST_F(CSectionDialogTest, OpeningShowsTheListAndTheViewSectionAndATwoDModelHidesTheThirdDimension)
{
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"EW", "PLAN"}));
    EXPECT_EQ(names(dialog.m_sectionSet), (std::vector<std::string>{"PLAN", "EW"}));
    // No row is selected after opening, so there is nothing to remove yet.
    EXPECT_FALSE(dialog.button(CSectionDialog::IDC_REMOVE_SELECTED)->isEnabled());
    const std::pair<int, const char*> shown[] = {
        {CSectionDialog::IDC_SECTION_NAME, "VIEW"}, {CSectionDialog::IDC_EAST, "1"},
        {CSectionDialog::IDC_NORTH, "2"},           {CSectionDialog::IDC_ELEVATION, "3"},
        {CSectionDialog::IDC_AZIMUTH, "45"},        {CSectionDialog::IDC_DIP, "-25"},
        {CSectionDialog::IDC_CORRIDOR_MINUS, "6"},  {CSectionDialog::IDC_CORRIDOR_PLUS, "7"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(dialog.edit(id)->text(), QString::fromLatin1(text)) << id;

    // The same dialog is opened again, now as for a two-dimensional model. Elevation, dip,
    // corridors and the wizard go, while north stays.
    dialog.OnInitDialog(source, true);
    for (int id : {CSectionDialog::IDC_ELEVATION, CSectionDialog::IDC_DIP, CSectionDialog::IDC_CORRIDOR_PLUS,
                   CSectionDialog::IDC_CORRIDOR_MINUS})
        EXPECT_TRUE(dialog.edit(id)->isHidden()) << id;
    EXPECT_TRUE(dialog.button(CSectionDialog::IDC_SECTION_WIZARD)->isHidden());
    EXPECT_FALSE(dialog.edit(CSectionDialog::IDC_NORTH)->isHidden());
    EXPECT_EQ(dialog.m_sectionSet.sectionCount, 2); // opened twice, listed once
}

TEST_F(CSectionDialogTest, AddCurrentAddsTheEditedSectionAndSelectingItShowsItBack)
{
    // The blanks around the name must be trimmed, both in the edit and in the stored section.
    type(CSectionDialog::IDC_SECTION_NAME, "  NS-1 ");
    type(CSectionDialog::IDC_CORRIDOR_MINUS, "4");
    type(CSectionDialog::IDC_CORRIDOR_PLUS, "9");
    dialog.OnAddCurrent();
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_SECTION_NAME)->text(), "NS-1");
    ASSERT_EQ(dialog.m_sectionSet.sectionCount, 3);
    // This refers into the working list, so it is not used after the removal further down.
    const CSection& added = dialog.m_sectionSet.sections.back();
    EXPECT_EQ(added.name, "NS-1");
    EXPECT_EQ(added.corridorMinus, 4.0f);
    EXPECT_EQ(added.corridorPlus, 9.0f);
    // Fields that were not typed over come from the view section, here its east of 1.
    EXPECT_EQ(added.anchorX, 1.0f);
    EXPECT_EQ(added.viewWidth, 100.0f);
    EXPECT_EQ(added.viewCentreX, 0.0f);

    // Another section is shown first, so that selecting NS-1 has to fill the edits again.
    // Otherwise the typed values would still be standing there and the checks would prove nothing.
    select(dialog.listBox(), "PLAN");
    EXPECT_TRUE(dialog.button(CSectionDialog::IDC_REMOVE_SELECTED)->isEnabled());
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_DIP)->text(), "-90");
    select(dialog.listBox(), "NS-1");
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_CORRIDOR_MINUS)->text(), "4");
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_CORRIDOR_PLUS)->text(), "9");
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_ELEVATION)->text(), "3");
    EXPECT_EQ(dialog.edit(CSectionDialog::IDC_AZIMUTH)->text(), "45");

    // Removal must take the entry out of the list box and the working list alike.
    dialog.OnRemoveSelected();
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"EW", "PLAN"}));
    EXPECT_EQ(names(dialog.m_sectionSet), (std::vector<std::string>{"PLAN", "EW"}));
}

TEST_F(CSectionDialogTest, AddCurrentRefusesBlanksAndBadNumbersAndAsksBeforeReplacingAnyCase)
{
    {
        // A name made of blanks counts as no name once it is trimmed.
        type(CSectionDialog::IDC_SECTION_NAME, "   ");
        BoxAnswers boxes({});
        dialog.OnAddCurrent();
        type(CSectionDialog::IDC_SECTION_NAME, "X");
        // One above the upper limit of 90. The name is now valid, so the number is what gets
        // refused.
        type(CSectionDialog::IDC_DIP, "91");
        dialog.OnAddCurrent();
        EXPECT_EQ(boxes.messages, (QStringList{"You Must Enter A Section Name",
                                               QString::fromStdString(platform::numberRangeMessage(-90, 90))}));
        EXPECT_EQ(dialog.m_sectionSet.sectionCount, 2);
    }
    type(CSectionDialog::IDC_DIP, "0");
    // Differs from PLAN in case alone, which is enough to count as the same name.
    type(CSectionDialog::IDC_SECTION_NAME, "plan");
    {
        BoxAnswer cancel(QMessageBox::Cancel);
        dialog.OnAddCurrent();
        EXPECT_TRUE(cancel.seen);
        EXPECT_EQ(cancel.text, "That Section Name Is Already In Use\nDo You Want To Replace It?");
        // Cancel leaves the old entry and its spelling in place.
        EXPECT_EQ(listed(dialog.listBox()), (QStringList{"EW", "PLAN"}));
    }
    {
        BoxAnswer ok(QMessageBox::Ok);
        dialog.OnAddCurrent();
        EXPECT_TRUE(ok.seen);
    }
    // The entry the list box found leaves the list box and the working list.
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"EW", "plan"}));
    // The replaced section was first in the set. The new one is appended, not put in its place, so
    // EW now comes first.
    EXPECT_EQ(names(dialog.m_sectionSet), (std::vector<std::string>{"EW", "plan"}));
}

TEST_F(CSectionDialogTest, WizardStepsParallelSectionsAlongTheViewingDirection)
{
    // Each row gives a start, a direction and the anchors expected for the three new sections. The
    // step is the full corridor width: EW has 5 + 5 = 10, so y runs 10, 20, 30, and PLAN has 2 + 3
    // = 5, so z runs -5, -10, -15. Direction -1 turns the signs round.
    struct Case {
        const char* start;
        int direction;
        float x[3], y[3], z[3];
    } cases[] = {
        {"EW", 1, {0, 0, 0}, {10, 20, 30}, {0, 0, 0}},
        {"EW", -1, {0, 0, 0}, {-10, -20, -30}, {0, 0, 0}},
        // A plan looks down: forwards goes down by the corridor width.
        {"PLAN", 1, {0, 0, 0}, {0, 0, 0}, {-5, -10, -15}},
        {"PLAN", -1, {0, 0, 0}, {0, 0, 0}, {5, 10, 15}},
    };
    for (const Case& c : cases) {
        // Opening again drops the sections of the previous case, so the count is 2 + 3 = 5 each
        // time.
        dialog.OnInitDialog(source, false);
        // The numbers in the names start at 100 and grow by 10, which is independent of the
        // distance between the sections.
        EXPECT_EQ(dialog.GenerateSections(c.start, "EW:", 100, 10, 3, c.direction), 3);
        ASSERT_EQ(dialog.m_sectionSet.sectionCount, 5);
        for (int i = 0; i < 3; ++i) {
            // The new sections follow the two that were there, so they begin at index 2.
            const CSection& s = dialog.m_sectionSet.sections[static_cast<std::size_t>(2 + i)];
            // The number is padded to six digits before the point: 100, 110 and 120 become
            // 000100.00, 000110.00 and 000120.00.
            EXPECT_EQ(s.name, "EW:0001" + std::to_string(i) + "0.00");
            EXPECT_NEAR(s.anchorX, c.x[i], 1e-5) << c.start << c.direction << i;
            EXPECT_NEAR(s.anchorY, c.y[i], 1e-5) << c.start << c.direction << i;
            EXPECT_NEAR(s.anchorZ, c.z[i], 1e-5) << c.start << c.direction << i;
            // The new sections keep the dip of their start, which is found in source by the first
            // letter: PLAN is at 0 and EW at 1.
            EXPECT_EQ(s.dip, source.sections[c.start[0] == 'P' ? 0 : 1].dip);
        }
        EXPECT_TRUE(dialog.listBox()->findItems("EW:000110.00", Qt::MatchExactly).size() == 1);
    }

    // Zero padding, the sign, and a name already there skipped without
    // shifting the later ones.
    dialog.OnInitDialog(source, false);
    // Numbers 0 and -5 give the names 000000.00 and -00005.00. The sign takes one of the padded
    // places.
    EXPECT_EQ(dialog.GenerateSections("EW", "", 0, -5, 2, 1), 2);
    // Numbers -5, 0 and 5 are asked for, but the first two names exist already, so one section is
    // added and 1 is returned.
    EXPECT_EQ(dialog.GenerateSections("EW", "", -5, 5, 3, 1), 1);
    EXPECT_EQ(names(dialog.m_sectionSet),
              (std::vector<std::string>{"PLAN", "EW", "000000.00", "-00005.00", "000005.00"}));
    // The added section is the third step and stands at 3 x 10 = 30, although the two before it
    // were skipped.
    EXPECT_NEAR(dialog.m_sectionSet.sections.back().anchorY, 30.0f, 1e-5);
}

TEST_F(CSectionDialogTest, WizardDialogOffersTheListAndRefusesWhatCannotBeGenerated)
{
    CGenerateDialog wizard(&dialog);
    wizard.OnInitDialog();
    EXPECT_EQ(wizard.startCombo()->count(), 2);
    // The combo follows the order of the set, not the sorted list box, so PLAN comes first. The
    // prefix offered is its name with a colon.
    EXPECT_EQ(wizard.startCombo()->currentText(), "PLAN");
    EXPECT_EQ(wizard.edit(CGenerateDialog::IDC_PREFIX)->text(), "PLAN:");
    EXPECT_EQ(wizard.edit(CGenerateDialog::IDC_COUNT)->text(), "5");
    EXPECT_TRUE(wizard.forwards()->isChecked());
    wizard.backwards()->click();
    EXPECT_EQ(wizard.m_nDirection, -1);

    // A null message marks the two rows without a fixed text: 1001 is over the limit and gets the
    // range message, and the last row is accepted.
    struct Case {
        const char* start;
        const char* count;
        const char* message;
    } cases[] = {
        {"EW", "0", "You must enter a number of sections to generate"},
        {"EW", "1001", nullptr},
        {"", "3", "You must select a section to start from"},
        {"EW", "3", nullptr},
    };
    for (const Case& c : cases) {
        // The result is cleared for each case, so a 0 afterwards means that accept refused to
        // close the dialog.
        wizard.setResult(0);
        // An empty name is not in the combo, so findText returns -1 and setting that index leaves
        // no start selected.
        wizard.startCombo()->setCurrentIndex(wizard.startCombo()->findText(QString::fromLatin1(c.start)));
        wizard.edit(CGenerateDialog::IDC_COUNT)->setText(QString::fromLatin1(c.count));
        BoxAnswers boxes({});
        wizard.accept();
        if (c.message) {
            EXPECT_EQ(boxes.messages, QStringList{QString::fromLatin1(c.message)}) << c.count;
            EXPECT_EQ(wizard.result(), 0);
        } else if (QString::fromLatin1(c.count) == "1001") {
            EXPECT_EQ(boxes.messages,
                      QStringList{QString::fromStdString(platform::integerRangeMessage(0, 1000))});
            EXPECT_EQ(wizard.result(), 0);
        } else {
            EXPECT_TRUE(boxes.messages.isEmpty());
            EXPECT_EQ(wizard.result(), QDialog::Accepted);
        }
    }

    // A start without corridors; an empty list offers no start and no prefix.
    dialog.m_sectionSet.sections[0].corridorMinus = dialog.m_sectionSet.sections[0].corridorPlus = 0;
    wizard.OnInitDialog();
    wizard.setResult(0);
    {
        BoxAnswers boxes({});
        wizard.accept();
        EXPECT_EQ(boxes.messages, QStringList{"The selected starting section does not have corridors defined"});
    }
    dialog.OnInitDialog(CSectionSet{}, false);
    wizard.OnInitDialog();
    // With nothing to start from, the index is -1 and the prefix has no name to be made of.
    EXPECT_EQ(wizard.startCombo()->currentIndex(), -1);
    EXPECT_EQ(wizard.edit(CGenerateDialog::IDC_PREFIX)->text(), "");
}

namespace {
// Adds nothing to its base. It gives the command tests a suite name of their own.
class SectionCommandsTest : public ViewSceneTest {};
} // namespace

TEST_F(SectionCommandsTest, OkReplacesTheSetRefillsTheComboAndPushesOneUndoEntry)
{
    // The commands work on the global set, so the test fills that one and watches it through this
    // reference.
    CSectionSet& set = theSectionSet();
    set.Reset();
    set.AddSection(section("OLD", 0, 0, 0, 0, 0, 1, 1));
    set.currentSection = section("OLD", 0, 0, 0, 0, 0, 1, 1);
    // The dialog has no edit for the view width. This odd value shows below whether applying the
    // dialog keeps it.
    set.currentSection.viewWidth = 321;
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    SectionCommands::Install(frame);

    CSectionSet edited;
    edited.AddSection(section("B", 0, 0, 0, 0, 0, 1, 1));
    edited.AddSection(section("A", 0, 0, 0, 0, 0, 1, 1));
    // The current section shares its name with a listed one but has other values, so the checks
    // can tell which of the two was taken.
    edited.currentSection = section("A", 7, 8, 9, 90, 0, 2, 3);
    CSectionDialog dialog;
    dialog.OnInitDialog(edited, false);
    // Applies the dialog directly, without running it modally, as if OK had just been pressed.
    SectionCommands::ApplySectionDialog(dialog, &frame);

    EXPECT_EQ(names(set), (std::vector<std::string>{"B", "A"}));
    QStringList combo;
    for (int i = 0; i < frame.sectionCombo()->count(); ++i)
        combo << frame.sectionCombo()->itemText(i);
    // The combo is sorted while the set keeps B before A.
    EXPECT_EQ(combo, (QStringList{"A", "B"}));
    EXPECT_EQ(frame.sectionCombo()->currentText(), "A");
    ASSERT_EQ(set.undoStack.size(), 1u);
    // The undo entry holds the section that was current before OK, so undoing leads back to OLD.
    EXPECT_EQ(set.undoStack.back().name, "OLD");
    EXPECT_EQ(set.currentSection.name, "A");
    EXPECT_EQ(set.currentSection.anchorX, 7.0f);
    EXPECT_EQ(set.currentSection.azimuth, 90.0f);
    EXPECT_EQ(set.currentSection.corridorMinus, 2.0f);
    EXPECT_EQ(set.currentSection.corridorPlus, 3.0f);
    EXPECT_EQ(set.currentSection.viewWidth, 321.0f); // the field stays
    EXPECT_TRUE(doc.IsModified());

    EXPECT_NE(frame.action(CommandIds::ID_VIEW_SECTIONS), nullptr);
    // Cancel changes nothing.
    const CSectionSet before = set;
    {
        // The command opens the dialog modally, so it has to be rejected from within for the call
        // to return.
        ModalAnswerer answer([](QWidget* w) {
            if (auto* d = qobject_cast<CSectionDialog*>(w))
                d->reject();
        });
        SectionCommands::OnViewSections(frame);
    }
    EXPECT_EQ(names(set), names(before));
    EXPECT_EQ(set.undoStack.size(), before.undoStack.size());
}

TEST_F(CSectionDialogTest, OkTakesWhatTheEditsShowWithoutLeavingThem)
{
    // Typed, then OK at once (Enter, or a click that moves no focus).
    const std::pair<int, const char*> typed[] = {
        {CSectionDialog::IDC_SECTION_NAME, "Bench 4"}, {CSectionDialog::IDC_EAST, "150"},
        {CSectionDialog::IDC_NORTH, "160"},           {CSectionDialog::IDC_ELEVATION, "35"},
        {CSectionDialog::IDC_AZIMUTH, "10"},          {CSectionDialog::IDC_DIP, "-90"},
        {CSectionDialog::IDC_CORRIDOR_MINUS, "4"},    {CSectionDialog::IDC_CORRIDOR_PLUS, "6"}};
    // Setting the text moves no focus, so whatever accept takes over it must read from the edits
    // itself.
    for (const auto& [id, text] : typed)
        type(id, text);
    // Calling through QDialog uses its public accept. The function is virtual, so an override in
    // the dialog's own class still runs.
    static_cast<QDialog&>(dialog).accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Starts from a default section, so each value checked below must have been copied out of the
    // edits.
    CSection shown;
    dialog.CopyValuesTo(shown);
    EXPECT_EQ(shown.name, "Bench 4");
    EXPECT_EQ(shown.anchorX, 150.0f);
    EXPECT_EQ(shown.anchorY, 160.0f);
    EXPECT_EQ(shown.anchorZ, 35.0f);
    EXPECT_EQ(shown.azimuth, 10.0f);
    EXPECT_EQ(shown.dip, -90.0f);
    EXPECT_EQ(shown.corridorMinus, 4.0f);
    EXPECT_EQ(shown.corridorPlus, 6.0f);

    // A value out of its range is told and the window stays.
    dialog.setResult(QDialog::Rejected);
    type(CSectionDialog::IDC_DIP, "-91");
    BoxAnswers boxes({});
    static_cast<QDialog&>(dialog).accept();
    EXPECT_EQ(boxes.messages, QStringList{QString::fromStdString(platform::numberRangeMessage(-90, 90))});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

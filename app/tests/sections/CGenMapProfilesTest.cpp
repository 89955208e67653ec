// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ModalHelper.h"

#include "sections/CGenMapProfiles.h"
#include "sections/profilesheet/CMapProfileSheet.h"

#include "shell/CPromptDlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Names come out in list order, so a comparison checks positions as well as contents.
std::vector<std::string> profileNames()
{
    std::vector<std::string> names;
    for (const MapProfileDef& p : MapProfiles())
        names.push_back(p.name);
    return names;
}

// The texts the user sees, row by row, to be held against the stored profiles.
QStringList listed(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The profile list and the current profile are global, so the fixture keeps copies of both and
// puts them back after each test. The name prompt and the property sheet are replaced by
// functions, which lets the handlers run without opening a window.
class CGenMapProfilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MapProfiles().clear();
        // The sheet accepted unchanged; its own tests open it.
        dialog.m_sheet = [](QWidget*, MapProfileDef&, bool) { return true; };
        // Each prompt records the name it was offered, then takes the next scripted answer from
        // the front. With no answer left it returns false, as a cancelled prompt does.
        dialog.m_prompt = [this](QWidget*, std::string& name) {
            prompted.push_back(name);
            if (answers.empty())
                return false;
            name = answers.front();
            answers.erase(answers.begin());
            return true;
        };
    }
    void TearDown() override
    {
        MapProfiles() = m_saved;
        CurrentMapProfile() = m_current;
    }
    // The scale serves as a mark that tells profiles apart after their names have been changed or
    // copied.
    void add(const char* name, float scale)
    {
        MapProfileDef p;
        p.name = name;
        p.style.blockPlotScale = scale;
        MapProfiles().push_back(p);
    }

    CGenMapProfiles dialog;
    std::vector<std::string> answers;
    std::vector<std::string> prompted;

private:
    // Member initialisers run when the fixture is constructed, before SetUp clears the list, so
    // these copies hold what was there before the test.
    std::list<MapProfileDef> m_saved = MapProfiles();
    MapProfileDef m_current = CurrentMapProfile();
};

} // namespace

TEST_F(CGenMapProfilesTest, AnEmptyListLetsOnlyAddAct)
{
    dialog.OnInitDialog();
    // Answers are left waiting on purpose: a handler that prompted in spite of the empty list
    // would get one and would show up in prompted.
    answers = {"x", "x", "x"};
    dialog.OnCopy();
    dialog.OnRename();
    dialog.OnRemove();
    dialog.OnEdit();
    EXPECT_TRUE(prompted.empty());
    EXPECT_TRUE(MapProfiles().empty());

    // The new profile must start from the dialog's template, so the template gets two uneven
    // patterns that can be recognised in the stored entry.
    dialog.m_template.extent.envelopePlotBlocks = {1, 0};
    dialog.m_template.extent.envelopePlotComposites = {0, 1};
    dialog.OnAdd();
    // The prompt was offered \"unnamed\". The answer \"x\" is the first of the three still waiting
    // from above.
    EXPECT_EQ(prompted, std::vector<std::string>{"unnamed"});
    ASSERT_EQ(profileNames(), std::vector<std::string>{"x"});
    EXPECT_EQ(MapProfiles().front().extent.envelopePlotBlocks, (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(listed(dialog.listBox()), QStringList{"x"});
    // A cancelled prompt adds nothing; a repeated name is a second entry.
    answers.clear();
    dialog.OnAdd();
    answers = {"x"};
    dialog.OnAdd();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"x", "x"}));
}

TEST_F(CGenMapProfilesTest, CopyRenameRemoveAndEditAddressTheSelectedPosition)
{
    add("A", 10);
    add("B", 20);
    add("C", 30);
    dialog.OnInitDialog();
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"A", "B", "C"}));
    // Opening the dialog selects no row, so the handlers have nothing to act on until the user
    // picks one.
    EXPECT_TRUE(dialog.listBox()->selectedItems().isEmpty());
    dialog.OnEdit(); // nothing selected yet
    EXPECT_TRUE(prompted.empty());

    dialog.listBox()->setCurrentRow(0);
    answers = {"Z"};
    dialog.OnRename();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Z", "B", "C"}));
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"Z", "B", "C"}));
    // The scale is still 10, so renaming changed the name in place and did not put a fresh profile
    // there.
    EXPECT_EQ(MapProfiles().front().style.blockPlotScale, 10.0f);
    // Refilling after a rename drops the selection, which is why the test picks a row again before
    // the next command.
    EXPECT_TRUE(dialog.listBox()->selectedItems().isEmpty());

    dialog.listBox()->setCurrentRow(1);
    // An empty name is accepted as it stands, and the copy is listed under it.
    answers = {""};
    dialog.OnCopy();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Z", "B", "C", ""}));
    // The copy goes to the end of the list and carries the scale 20 of B, the row that was
    // selected.
    EXPECT_EQ(MapProfiles().back().style.blockPlotScale, 20.0f);
    // The selection stays on the source of the copy, not on the new entry.
    EXPECT_EQ(dialog.listBox()->currentRow(), 1);

    // Starting at true means that the false checked below can come from nowhere but a call of the
    // sheet.
    bool seenNew = true;
    dialog.m_sheet = [&seenNew](QWidget*, MapProfileDef& p, bool isNew) {
        seenNew = isNew;
        p.style.blockPlotScale = 58;
        return true;
    };
    dialog.listBox()->setCurrentRow(2);
    dialog.OnEdit();
    EXPECT_FALSE(seenNew);
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"Z", "B", "C", ""}));
    // The list has no index access, so the test steps to position 2. The sheet's change has
    // reached the stored profile there.
    EXPECT_EQ(std::next(MapProfiles().begin(), 2)->style.blockPlotScale, 58.0f);
    // An accepted edit also makes the edited profile the current one.
    EXPECT_EQ(CurrentMapProfile().name, "C");

    // A sheet that returns false stands for Cancel, and B must keep its scale of 20.
    dialog.m_sheet = [](QWidget*, MapProfileDef&, bool) { return false; };
    dialog.listBox()->setCurrentRow(1);
    dialog.OnEdit();
    EXPECT_EQ(std::next(MapProfiles().begin(), 1)->style.blockPlotScale, 20.0f);

    dialog.listBox()->setCurrentRow(0);
    dialog.OnRemove();
    EXPECT_EQ(profileNames(), (std::vector<std::string>{"B", "C", ""}));
    EXPECT_EQ(listed(dialog.listBox()), (QStringList{"B", "C", ""}));
}

TEST_F(CGenMapProfilesTest, CancelChangesNothingAndOkMarksTheProjectModified)
{
    add("A", 10);
    CurrentMapProfile().name = "working";
    // Cancel runs first because it must find A still in the list afterwards. The OK round then
    // empties the list for good, which the prompt test further down builds on.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Escape");
        bool modified = false;
        // The dialog runs modally inside OnMapProfiles, so this function acts on it from within,
        // by its own list and button.
        ModalAnswerer answer([ok](QWidget* w) {
            if (auto* d = qobject_cast<CGenMapProfiles*>(w)) {
                d->listBox()->setCurrentRow(0);
                d->button(CGenMapProfiles::IDC_REMOVE)->click();
                // The current profile is changed behind the dialog too, to show that Cancel
                // restores it along with the list.
                CurrentMapProfile().name = "changed";
                if (ok)
                    d->accept();
                else
                    d->reject(); // Escape
            }
        });
        OnMapProfiles(nullptr, [&modified] { modified = true; });
        EXPECT_EQ(modified, ok);
        if (ok) {
            EXPECT_TRUE(MapProfiles().empty());
        } else {
            EXPECT_EQ(profileNames(), std::vector<std::string>{"A"});
            EXPECT_EQ(MapProfiles().front().style.blockPlotScale, 10.0f);
            EXPECT_EQ(CurrentMapProfile().name, "working");
        }
    }

    // The name prompt's text.
    {
        // This time a dialog of its own is used, with none of the fixture's replacements, so the
        // real prompt and the real sheet open. The function answers whichever of the two is
        // showing.
        ModalAnswerer answer([](QWidget* w) {
            if (auto* prompt = qobject_cast<CPromptDlg*>(w)) {
                EXPECT_EQ(prompt->m_strPrompt, "Enter New Map Profile Name");
                EXPECT_EQ(prompt->m_ctlValue->text(), "unnamed");
                prompt->m_ctlValue->setText("P1");
                QMetaObject::invokeMethod(prompt, "accept");
            }
            if (auto* sheet = qobject_cast<CMapProfileSheet*>(w))
                sheet->pressOk();
        });
        CGenMapProfiles real;
        real.OnInitDialog();
        real.OnAdd();
    }
    // P1 stands alone because the OK round above left the list empty.
    EXPECT_EQ(profileNames(), std::vector<std::string>{"P1"});
}

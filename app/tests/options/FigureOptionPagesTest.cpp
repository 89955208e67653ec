// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionPageHelpers.h"

#include "../objects/ConeFixture.h"
#include "../view/SceneItems.h"

#include "shell/options/COptionsFigureGroupsPage.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/COptionsFiguresPage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QPushButton>

namespace {

// One line of test data for AddFigures, filled in the order name, group, render mode, visibility.
// The name and group point at string literals and are copied into the figure's own strings.
struct FigureRow {
    const char* name;
    // An empty text means that the figure belongs to no group, and such a figure adds no entry to
    // the group lists.
    const char* group;
    // An index into the pages' render list, where 2 is flat shading and 3 is Gouraud shading.
    std::int32_t render;
    std::int32_t visible;
};

// Figures over the 3 x 3 x 2 model drawn into the scene, each in its own
// place (x from 2 i), and the figure sheet with both pages over them.
class FigureOptionPages : public ConeSceneTest {
protected:
    // Appends to the set, but takes the places from the row number, so a second call without
    // clearing the set first would lay new figures over the old ones. Names are used as given and
    // are not checked for duplicates.
    void AddFigures(const std::vector<FigureRow>& rows)
    {
        FigureSet& set = theFigureSet();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Row i covers x from 2 i to 2 i + 1: the fourth figure starts at 6. The smallest x in
            // a segment thus tells which figure it draws, even after a deletion has changed the
            // segment's number.
            Figure f = figure(rows[i].name, square(2.0 * static_cast<double>(i), 2.0 * static_cast<double>(i) + 1, 0, 30));
            f.orientation = 0;
            f.group = rows[i].group;
            f.renderMode = rows[i].render;
            f.visible = rows[i].visible;
            set.figures.push_back(f);
        }
        // The count is stored beside the vector and has to agree with it, so it is taken from the
        // real size.
        set.figureCount = static_cast<std::int32_t>(set.figures.size());
        set.DrawAllFigures();
    }

    // The sheet as the figure options command fills it.
    void Open(int startPage = 0)
    {
        // Both pages get the sheet because the lists they edit, such as m_aFigureNames and
        // m_aGroupNames, live there. This is how a change on one page reaches the other.
        figuresPage = new COptionsFiguresPage(&sheet);
        groupsPage = new COptionsFigureGroupsPage(&sheet);
        // The lists are filled before the pages are added and shown, since the pages fill their
        // controls from them. Later changes to the figure set do not pass through here again.
        sheet.LoadFrom(theFigureSet());
        sheet.AddPage(figuresPage);
        sheet.AddPage(groupsPage);
        sheet.SetActivePage(startPage);
        sheet.show();
    }

    // Gives the names in the order of the set, which can differ from the sorted order in the
    // page's list.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const Figure& f : theFigureSet().figures)
            out.push_back(f.name);
        return out;
    }

    // The smallest x drawn in the figure segment figN, or -1.
    static double DrawnX(std::size_t n)
    {
        // Figure segments count from 0, so n is the figure's index in the set, unlike the cone
        // segments, which count from 1.
        const auto key = static_cast<std::int32_t>(theScene().findSegment("?Model/figures/fig" + std::to_string(n)));
        // A negative x means that no point has been seen yet. That works because the figures drawn
        // here never lie left of zero.
        double x = -1.0;
        for (const SceneItem& item : SceneItems(key))
            for (const auto& p : item.points)
                x = x < 0.0 ? p.x : std::min<double>(x, p.x);
        return x;
    }

    // Returns the entries as the list shows them, with order and repeats kept, so that both can be
    // compared.
    static QStringList Entries(const QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    COptionsFigurePropSheet sheet{"Figure Options"};
    COptionsFiguresPage* figuresPage = nullptr;
    COptionsFigureGroupsPage* groupsPage = nullptr;
};

TEST_F(FigureOptionPages, FiguresAreListedSortedAndAGroupOncePerFigureCarryingIt)
{
    AddFigures({{"pit b", "North", 1, 1}, {"Pit A", "North", 2, 0}, {"Dump", "", 3, 1}, {"pit c", "South", 0, 1}});
    Open();
    COptionsFiguresPage& p = *figuresPage;
    // The order ignores case: "Pit A" comes before "pit b", and "Dump" is first though it was
    // added third. A position in this list is therefore not an index into the set.
    EXPECT_EQ(Entries(p.m_figures), (QStringList{"Dump", "Pit A", "pit b", "pit c"}));
    // "North" stands twice because two figures carry it, and "Dump" adds nothing as it has no
    // group.
    EXPECT_EQ(Entries(p.m_group), (QStringList{"North", "North", "South"}));
    // The first entry is "Dump": no group, its render mode and visibility.
    EXPECT_EQ(p.m_group->currentIndex(), -1);
    EXPECT_EQ(p.m_renderMode->currentText(), QStringLiteral("Gouraud Shading"));
    EXPECT_TRUE(p.m_visible->isChecked());
    ChooseEntry(p.m_figures, 3);
    EXPECT_EQ(p.m_group->currentText(), QStringLiteral("South"));
    // Settings go to the sheet's entry of the figure shown, by its name.
    p.m_type->button(1)->click();
    ChooseEntry(p.m_renderMode, 4);
    p.m_visible->click();
    ChooseEntry(p.m_group, 0);
    // The entry "pit c" is last in the sorted list and also index 3 on the sheet. The type button
    // with id 1 ends up as the figure's zoneFlag after OK.
    EXPECT_EQ(sheet.m_aFigureTypes[3], 1);
    EXPECT_EQ(sheet.m_aFigureRenderModes[3], 4);
    EXPECT_EQ(sheet.m_aFigureVisibility[3], 0);
    EXPECT_EQ(sheet.m_aFigureGroups[3], "North");
    EXPECT_EQ(theFigureSet().figures[3].renderMode, 0); // not before OK
    EXPECT_TRUE(sheet.pressOk());
    const Figure& f = theFigureSet().figures[3];
    EXPECT_EQ(f.zoneFlag, 1);
    EXPECT_EQ(f.renderMode, 4);
    EXPECT_EQ(f.visible, 0);
    EXPECT_EQ(f.group, "North");
}

TEST_F(FigureOptionPages, RenamingOntoAnotherFiguresNameKeepsTheOldOne)
{
    AddFigures({{"A", "", 0, 1}, {"B", "", 0, 1}});
    Open();
    COptionsFiguresPage& p = *figuresPage;
    {
        // Each click on rename uses one answer: "B" belongs to the other figure and is refused,
        // and "C" is free and accepted.
        DialogAnswers answers({{true, QStringLiteral("B")}, {true, QStringLiteral("C")}});
        p.m_rename->click();
        EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Error, this name already exists, choose another one")});
        EXPECT_EQ(sheet.m_aFigureNames[0], "A");
        p.m_rename->click();
        EXPECT_EQ(answers.labels.last(), QStringLiteral("Enter a new name for the figure"));
    }
    EXPECT_EQ(sheet.m_aFigureNames[0], "C");
    EXPECT_EQ(p.m_figures->itemText(0), QStringLiteral("C"));
    sheet.pressCancel();
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"})); // a rename waits for OK
}

TEST_F(FigureOptionPages, NewGroupRefusesANameInUse)
{
    AddFigures({{"A", "North", 0, 1}, {"B", "", 0, 1}});
    Open();
    COptionsFiguresPage& p = *figuresPage;
    ChooseEntry(p.m_figures, 1);
    {
        // The first name is held by figure A. The second has blanks at both ends, which are
        // removed before it is stored as "South".
        DialogAnswers answers({{true, QStringLiteral("North")}, {true, QStringLiteral("  South  ")}});
        p.m_newGroup->click();
        EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("That name is already in use")});
        // A refused name does not put the figure into the existing group either; it stays without
        // one.
        EXPECT_EQ(sheet.m_aFigureGroups[1], "");
        p.m_newGroup->click();
    }
    EXPECT_EQ(sheet.m_aFigureGroups[1], "South");
    EXPECT_EQ(Entries(p.m_group), (QStringList{"North", "South"}));
    EXPECT_EQ(p.m_group->currentText(), QStringLiteral("South"));
}

TEST_F(FigureOptionPages, DeletingAFigureRedrawsTheOthersInTheirPlacesAndSurvivesCancel)
{
    AddFigures({{"A", "", 0, 1}, {"B", "", 0, 1}, {"C", "", 0, 1}, {"D", "", 0, 1}});
    // The blend lists name figures by their text and not by index, so a deletion has to take the
    // name out of both. "C" must stay, and the second list becomes empty.
    theFigureSet().blendAdded = {"B", "C"};
    theFigureSet().blendSubtracted = {"B"};
    Open();
    COptionsFiguresPage& p = *figuresPage;
    ChooseEntry(p.m_figures, 1);
    {
        DialogAnswers no({}, QMessageBox::No);
        p.m_delete->click();
    }
    EXPECT_EQ(Names().size(), 4u);
    {
        DialogAnswers yes({});
        p.m_delete->click();
        EXPECT_EQ(yes.boxes, QStringList{QStringLiteral("Are you sure you want to delete this Figure?")});
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(theFigureSet().figureCount, 3);
    EXPECT_EQ(theFigureSet().blendAdded, std::vector<std::string>{"C"});
    EXPECT_TRUE(theFigureSet().blendSubtracted.empty());
    EXPECT_EQ(sheet.m_aFigureNames, (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_EQ(Entries(p.m_figures), (QStringList{"A", "C", "D"}));
    // There is one key for each figure left; a stale fourth key would refer to a figure that is
    // gone.
    EXPECT_EQ(theViewSettings().figureKeys.size(), 3u);
    EXPECT_FLOAT_EQ(DrawnX(0), 0.0);
    // C was drawn from x = 4 and has moved from fig2 to fig1; D at 6 has moved from fig3 to fig2,
    // which leaves nothing under fig3.
    EXPECT_FLOAT_EQ(DrawnX(1), 4.0);
    EXPECT_FLOAT_EQ(DrawnX(2), 6.0);
    EXPECT_EQ(theScene().findSegment("?Model/figures/fig3"), 0);
    sheet.pressCancel();
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(FigureOptionPages, DeletingTheLastFigureDisablesTheFigureButtons)
{
    AddFigures({{"A", "", 0, 1}});
    Open();
    COptionsFiguresPage& p = *figuresPage;
    {
        DialogAnswers yes({});
        p.m_delete->click();
    }
    EXPECT_TRUE(theFigureSet().figures.empty());
    EXPECT_EQ(p.m_figures->currentIndex(), -1);
    EXPECT_FALSE(p.m_delete->isEnabled());
    EXPECT_FALSE(p.m_rename->isEnabled());
    EXPECT_FALSE(p.m_editValues->isEnabled());
    EXPECT_EQ(p.m_renderMode->currentIndex(), -1);
    // OK has to succeed with empty lists and no figure chosen, so the final write may not count on
    // a first entry.
    EXPECT_TRUE(sheet.pressOk());
}

TEST_F(FigureOptionPages, EditedFigureValuesChangeTheFigureAtOnce)
{
    AddFigures({{"A", "", 0, 1}});
    theFigureSet().figures[0].grades = {0.75};
    Open();
    {
        // Cancelling the warning ends the edit before any value is asked for, which is why no
        // prompt label is recorded.
        DialogAnswers cancelWarning({}, QMessageBox::Cancel);
        figuresPage->m_editValues->click();
        EXPECT_EQ(cancelWarning.labels, QStringList{});
    }
    {
        DialogAnswers answers({{true, QStringLiteral("1.5")}}, QMessageBox::Ok);
        figuresPage->m_editValues->click();
        EXPECT_EQ(answers.boxes, QStringList{QStringLiteral(
                                     "Warning, this operation cannot be cancelled, existing values will be changed")});
        EXPECT_EQ(answers.labels, QStringList{QStringLiteral("Current value for Cu")});
    }
    sheet.pressCancel();
    EXPECT_DOUBLE_EQ(theFigureSet().figures[0].grades[0], 1.5);
    // The calculated value follows the typed grade at once, 2 * 1.5 = 3.0, and Cancel on the sheet
    // takes back neither of them.
    EXPECT_DOUBLE_EQ(theFigureSet().figures[0].calculatedValues[0], 3.0);
}

TEST_F(FigureOptionPages, AGroupShowsWhatItsFiguresShareAndLeavingPushesOnlyThat)
{
    const struct {
        std::vector<FigureRow> rows;
        // The index expected in the group's render list: two figures with mode 2 show 2, while
        // modes 2 and 3 have nothing in common and show -1.
        int render;              // shown, -1 blank
        Qt::CheckState visible;  // shown
    } cases[] = {
        {{{"A", "G", 2, 1}, {"B", "G", 2, 1}}, 2, Qt::Checked},
        {{{"A", "G", 2, 1}, {"B", "G", 3, 1}}, -1, Qt::Checked},
        {{{"A", "G", 2, 1}, {"B", "G", 2, 0}}, 2, Qt::PartiallyChecked},
        {{{"A", "G", 2, 0}, {"B", "G", 2, 0}}, 2, Qt::Unchecked},
    };
    for (const auto& c : cases) {
        // AddFigures appends, so without this the second case would hold four figures and the
        // comparison with its two rows would fail.
        theFigureSet().figures.clear();
        AddFigures(c.rows);
        // Each case needs lists loaded from its own figures, so it gets a new sheet and does not
        // use the fixture's.
        COptionsFigurePropSheet local("Figure Options");
        auto* figures = new COptionsFiguresPage(&local);
        auto* groups = new COptionsFigureGroupsPage(&local);
        local.LoadFrom(theFigureSet());
        local.AddPage(figures);
        local.AddPage(groups);
        local.SetActivePage(1);
        local.show();
        EXPECT_EQ(groups->m_renderMode->currentIndex(), c.render);
        if (c.render == 2) {
            EXPECT_EQ(groups->m_renderMode->currentText(), QStringLiteral("Flat Shading"));
        }
        EXPECT_EQ(groups->m_visible->checkState(), c.visible);
        // Leaving the page changes nothing where the figures differ.
        EXPECT_TRUE(local.SetActivePage(0));
        // The rows are already in name order, so i is the figure's place both in the case and in
        // the sheet's lists. In the second case the modes must still be 2 and 3 after the page was
        // left.
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(local.m_aFigureRenderModes[i], c.rows[i].render);
            EXPECT_EQ(local.m_aFigureVisibility[i], c.rows[i].visible);
        }
        local.pressCancel();
    }
}

TEST_F(FigureOptionPages, TheGroupCheckIsClearedOrSetByAClickNeverIndeterminate)
{
    AddFigures({{"A", "G", 2, 1}, {"B", "G", 2, 1}, {"C", "H", 1, 1}, {"D", "H", 1, 0}});
    Open(1);
    COptionsFigureGroupsPage& p = *groupsPage;
    EXPECT_EQ(Entries(p.m_groups), (QStringList{"G", "H"}));
    EXPECT_EQ(p.m_visible->checkState(), Qt::Checked);
    p.m_visible->click();
    EXPECT_EQ(p.m_visible->checkState(), Qt::Unchecked);
    EXPECT_EQ(sheet.m_aGroupVisibility[0], 0);
    // A Qt check box with three states would go from unchecked to partially checked on this click.
    // The page has to go straight to checked, because a half state cannot be pushed down to the
    // figures.
    p.m_visible->click();
    EXPECT_EQ(p.m_visible->checkState(), Qt::Checked);
    p.m_visible->click();
    ChooseEntry(p.m_renderMode, 4);
    // The indeterminate group: a click clears it.
    ChooseEntry(p.m_groups, 1);
    // C is visible and D is not, which gives the partial check, while both have mode 1 and so
    // share a render mode.
    EXPECT_EQ(p.m_visible->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(p.m_renderMode->currentIndex(), 1);
    p.m_visible->click();
    EXPECT_EQ(p.m_visible->checkState(), Qt::Unchecked);
    // Leaving pushes the group settings down; OK stores them.
    EXPECT_TRUE(sheet.SetActivePage(0));
    // Group G was left unchecked by the third click and H by its only one, so all four figures are
    // hidden. Mode 4 was chosen for G alone; C and D keep 1.
    EXPECT_EQ(sheet.m_aFigureVisibility, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(sheet.m_aFigureRenderModes, (std::vector<std::int32_t>{4, 4, 1, 1}));
    EXPECT_TRUE(sheet.pressOk());
    EXPECT_EQ(theFigureSet().figures[1].renderMode, 4);
    EXPECT_EQ(theFigureSet().figures[3].visible, 0);
    EXPECT_EQ(theFigureSet().groups, (std::vector<std::string>{"G", "H"}));
}

TEST_F(FigureOptionPages, RenamingAGroupRenamesItForItsFigures)
{
    AddFigures({{"A", "G", 2, 1}, {"B", "H", 2, 1}, {"C", "G", 2, 1}});
    Open(1);
    {
        DialogAnswers answers({{true, QStringLiteral(" East ")}});
        groupsPage->m_rename->click();
        EXPECT_EQ(answers.labels, QStringList{QStringLiteral("Enter a new name for the Group")});
    }
    EXPECT_EQ(Entries(groupsPage->m_groups), (QStringList{"East", "H"}));
    // A and C carried "G" and follow the new name with its blanks removed. B belongs to the other
    // group and is untouched.
    EXPECT_EQ(sheet.m_aFigureGroups, (std::vector<std::string>{"East", "H", "East"}));
    EXPECT_TRUE(sheet.pressOk());
    EXPECT_EQ(theFigureSet().figures[2].group, "East");
}

TEST_F(FigureOptionPages, DeletingAGroupDeletesItsFiguresAtOnce)
{
    AddFigures({{"A", "G", 0, 1}, {"B", "H", 0, 1}, {"C", "G", 0, 1}, {"D", "", 0, 1}});
    Open(1);
    COptionsFigureGroupsPage& p = *groupsPage;
    {
        DialogAnswers answers({});
        p.m_delete->click();
        EXPECT_EQ(answers.boxes,
                  QStringList{QStringLiteral("Are you sure you want to delete group G and all figures it contains?")});
    }
    // A and C are deleted with their group. D has no group and must survive, so an empty group
    // name may not be treated as a match.
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(sheet.m_aFigureNames, (std::vector<std::string>{"B", "D"}));
    EXPECT_EQ(sheet.m_aGroupNames, std::vector<std::string>{"H"});
    EXPECT_EQ(Entries(p.m_groups), QStringList{"H"});
    EXPECT_EQ(p.m_groups->currentIndex(), 0);
    // B was the second figure, drawn from x = 2, and now fills fig0; D was the fourth, from x = 6,
    // and fills fig1.
    EXPECT_FLOAT_EQ(DrawnX(0), 2.0);
    EXPECT_FLOAT_EQ(DrawnX(1), 6.0);
    EXPECT_EQ(theScene().findSegment("?Model/figures/fig2"), 0);
    sheet.pressCancel();
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(FigureOptionPages, AGroupNamedAllFiguresDeletesEveryFigure)
{
    // This group name is taken to mean the whole set: B in group H and C without a group are
    // deleted along with A.
    AddFigures({{"A", "All Figures", 0, 1}, {"B", "H", 0, 1}, {"C", "", 0, 1}});
    Open(1);
    COptionsFigureGroupsPage& p = *groupsPage;
    {
        DialogAnswers answers({});
        p.m_delete->click();
    }
    EXPECT_TRUE(theFigureSet().figures.empty());
    EXPECT_TRUE(sheet.m_aFigureNames.empty());
    EXPECT_TRUE(theScene().childNames("?Model/figures").empty());
    // Nothing left: the page is empty and offers nothing.
    EXPECT_EQ(p.m_groups->count(), 0);
    EXPECT_EQ(p.m_nGroupIndex, -1);
    EXPECT_FALSE(p.m_delete->isEnabled());
    EXPECT_FALSE(p.m_rename->isEnabled());
    EXPECT_TRUE(sheet.pressOk());
}

TEST_F(FigureOptionPages, DeletingAGroupNoFigureCarriesChangesOnlyTheGroupLists)
{
    AddFigures({{"A", "G", 0, 1}, {"B", "H", 0, 1}});
    Open(1);
    COptionsFigureGroupsPage& p = *groupsPage;
    // The figures of "G" left the group on the sheet since the page came up.
    sheet.m_aFigureGroups[0] = "";
    // The key is kept from before the deletion. A redraw would give fig0 a new segment, so an
    // equal key afterwards shows that the scene was left alone.
    const scene::Key drawn = theScene().findSegment("?Model/figures/fig0");
    {
        DialogAnswers answers({});
        p.m_delete->click();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(sheet.m_aFigureNames.size(), 2u);
    EXPECT_EQ(sheet.m_aGroupNames, std::vector<std::string>{"H"});
    // The group's render modes and visibilities run parallel to its names, so all three lists must
    // lose the same entry; otherwise H would be shown with the settings of G.
    EXPECT_EQ(sheet.m_aGroupRenderModes.size(), 1u);
    EXPECT_EQ(sheet.m_aGroupVisibility.size(), 1u);
    EXPECT_EQ(Entries(p.m_groups), QStringList{"H"});
    EXPECT_EQ(theScene().findSegment("?Model/figures/fig0"), drawn); // not drawn anew
}

TEST_F(FigureOptionPages, WithoutGroupsTheGroupsPageIsEmptyAndDisabled)
{
    AddFigures({{"A", "", 0, 1}});
    Open(1);
    COptionsFigureGroupsPage& p = *groupsPage;
    EXPECT_EQ(p.m_groups->count(), 0);
    EXPECT_FALSE(p.m_delete->isEnabled());
    EXPECT_FALSE(p.m_rename->isEnabled());
    EXPECT_FALSE(p.m_visible->isEnabled());
    // isHidden asks whether the button itself was hidden, and does not depend on whether its page
    // or sheet is on screen.
    EXPECT_TRUE(p.m_setValues->isHidden());
    EXPECT_TRUE(sheet.pressOk());
    // With no group to push down, leaving through OK must not touch the figures' own settings.
    EXPECT_EQ(theFigureSet().figures[0].visible, 1);
}

} // namespace

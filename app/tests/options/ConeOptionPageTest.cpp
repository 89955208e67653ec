// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionPageHelpers.h"

#include "../objects/ConeFixture.h"
#include "../view/SceneItems.h"

#include "model/ModelSources.h"
#include "project/CColorTable.h"
#include "shell/options/COptionsConePage.h"
#include "controls/CStaticColorControl.h"

#include <QCheckBox>
#include <QPushButton>

#include <cstring>

namespace {

// Cones over the 3 x 3 x 2 model, one level each, drawn as the project
// draws them; the page in a test sheet.
class ConeOptionPage : public ConeSceneTest {
protected:
    // Appends to whatever the set holds but writes count as n and numbers colours and places from
    // zero, so the set must be empty beforehand. The settings differ from cone to cone, which
    // makes a mix-up visible: the first is hidden with render mode 0 and its own colour, the
    // second is visible with mode 1 and coloured by the table.
    void AddCones(int n)
    {
        ConeSet& set = theConeSet();
        for (int i = 0; i < n; ++i) {
            FigureCone cone;
            cone.name = "Pit " + std::to_string(i + 1);
            cone.colour = CStaticColorControl::MakeColor(10 * (i + 1), 0, 0);
            // The remainder keeps the mode inside the five entries of the page's render list,
            // whatever n is.
            cone.renderMode = i % 5;
            cone.visible = i % 2;
            cone.colourByTable = i == 1 ? 1 : 0;
            cone.loadedGrades = {1.0 + i};
            // Twice the loaded grade, which agrees with the model's formula Eq = 2 Cu: the third
            // cone has 3.0 loaded and 6.0 calculated.
            cone.calculatedGrades = {2.0 + 2 * i};
            // Each cone's level lies in its own place: x from 2 i to 2 i + 1.
            Figure level = figure("L", square(2.0 * i, 2.0 * i + 1, 0, 30));
            level.orientation = 0;
            cone.levels = {level};
            set.cones.push_back(cone);
        }
        set.count = n;
        // The scene is drawn before a page opens, because the deletion test compares segments and
        // shells that have to exist by then.
        set.DrawCones();
        theViewSettings().UpdateConeSegments();
    }

    // The page takes its values from the set before it is added and shown, so a test puts its
    // cones and their grades in place first. Nothing in the fixture deletes the page; it is handed
    // to the sheet and kept here as a plain pointer.
    COptionsConePage& Open()
    {
        page = new COptionsConePage;
        page->LoadFrom(theConeSet());
        sheet.AddPage(page);
        sheet.show();
        // An ASSERT macro returns without a value, which a function returning a reference does not
        // allow, so a failure is recorded here and the test goes on.
        EXPECT_TRUE(page->isCreated());
        return *page;
    }

    // The smallest x of the outline drawn for cone number n, or -1.
    static double DrawnX(int n)
    {
        // The number in the path starts at 1, so cone number n is entry n - 1 of the set. The
        // level is 0 because AddCones gives a cone a single level.
        const auto key = static_cast<std::int32_t>(theScene().findSegment(ConeLevelSegment(n, 0)));
        for (const SceneItem& item : SceneItems(key))
            if (item.kind == scene::ItemKind::Shell && !item.points.empty()) {
                // Starting from the first point is possible because the condition above has ruled
                // out an empty list. Outlines begin at x = 0 or further right, so the -1 returned
                // at the end cannot be taken for a drawn one.
                float x = item.points.front().x;
                for (const auto& p : item.points)
                    x = std::min(x, p.x);
                return x;
            }
        return -1.0;
    }
    // Returns the number of the first shell found in the cone's level segment, or -1 if it holds
    // none. The deletion test compares it with the cone's own number, since a shell that kept its
    // old number would lead a pick to the wrong cone.
    static std::int32_t ShellNumber(int n)
    {
        const auto key = static_cast<std::int32_t>(theScene().findSegment(ConeLevelSegment(n, 0)));
        for (const SceneItem& item : SceneItems(key))
            if (item.kind == scene::ItemKind::Shell)
                return item.number;
        return -1;
    }

    propsheet::CPropertySheet sheet{"Figure Options"};
    COptionsConePage* page = nullptr;
};

TEST_F(ConeOptionPage, DeletingTheSecondOfFourConesLeavesEachSegmentDrawingItsOwnCone)
{
    AddCones(4);
    // The key is read before the deletion. Finding the same key under the path of cone2 afterwards
    // proves that the segment was moved and not rebuilt.
    const scene::Key third = theScene().findSegment("?Model/cones/cone3");
    COptionsConePage& p = Open();
    ChooseEntry(p.m_cones, 1);
    {
        // With no scripted values the question is still answered with consent, as the deletion
        // that follows shows; a refusal has to be passed as QMessageBox::No.
        DialogAnswers answers({});
        p.m_delete->click();
        EXPECT_EQ(answers.boxes, QStringList{QStringLiteral("Are you sure you want to delete this Cone?")});
    }
    // At once: the collection, the page's lists and the scene.
    const ConeSet& set = theConeSet();
    ASSERT_EQ(set.cones.size(), 3u);
    EXPECT_EQ(set.count, 3);
    EXPECT_EQ(set.cones[1].name, "Pit 3");
    EXPECT_EQ(p.m_aConeNames, (std::vector<std::string>{"Pit 1", "Pit 3", "Pit 4"}));
    EXPECT_EQ(p.m_cones->count(), 3);
    // After a deletion the page goes back to the first cone and does not stay at the place of the
    // deleted one.
    EXPECT_EQ(p.m_nConeIndex, 0);
    EXPECT_EQ(theScene().findSegment("?Model/cones/cone2"), third); // renamed, not drawn anew
    EXPECT_EQ(theScene().findSegment("?Model/cones/cone4"), 0);
    for (int n = 1; n <= 3; ++n) {
        // For n = 2 this gives 2, the old index of Pit 3, whose outline was drawn from x = 4; for
        // n = 3 it gives Pit 4 at x = 6. Pit 1 stays at 0.
        const int original = n == 1 ? 0 : n; // Pit 1, Pit 3, Pit 4
        EXPECT_FLOAT_EQ(DrawnX(n), 2.0f * original) << n;
        EXPECT_EQ(ShellNumber(n), n) << n; // a pick finds the cone at its new place
        EXPECT_EQ(set.cones[static_cast<std::size_t>(n - 1)].levels[0].segmentPath, ConeLevelSegment(n, 0));
    }
    // Cancel does not bring it back.
    sheet.pressCancel();
    EXPECT_EQ(theConeSet().cones.size(), 3u);
}

TEST_F(ConeOptionPage, DeletingTheLastConeLeavesNothingToEdit)
{
    AddCones(1);
    COptionsConePage& p = Open();
    {
        DialogAnswers no({}, QMessageBox::No);
        p.m_delete->click();
    }
    EXPECT_EQ(theConeSet().cones.size(), 1u);
    {
        DialogAnswers yes({});
        p.m_delete->click();
    }
    EXPECT_TRUE(theConeSet().cones.empty());
    EXPECT_EQ(p.m_cones->count(), 0);
    // The value -1 stands for no cone chosen, and a handler must test for it before it indexes the
    // page's lists.
    EXPECT_EQ(p.m_nConeIndex, -1);
    EXPECT_EQ(theScene().findSegment("?Model/cones/cone1"), 0);
    // Every handler does nothing now, and OK writes nothing.
    DialogAnswers none({});
    p.m_visible->click();
    ChooseEntry(p.m_renderMode, 2);
    p.m_colourByTable->click();
    p.m_rename->click();
    p.m_delete->click();
    p.m_editValues->click();
    p.m_recalculate->click();
    // The set has an entry 0 again while the page's lists are still empty. An OK that went by the
    // set's size, or wrote to index 0 unchecked, would overwrite this cone's name or give it the
    // render mode chosen above.
    theConeSet().cones.resize(1); // a cone the page never listed
    theConeSet().cones[0].name = "Other";
    EXPECT_TRUE(sheet.pressOk());
    EXPECT_TRUE(none.boxes.isEmpty());
    EXPECT_TRUE(none.labels.isEmpty());
    EXPECT_EQ(theConeSet().cones[0].name, "Other");
    EXPECT_EQ(theConeSet().cones[0].renderMode, 0);
}

TEST_F(ConeOptionPage, DisplaySettingsAndNamesGoToTheConesAtOkOnly)
{
    AddCones(2);
    COptionsConePage& p = Open();
    EXPECT_EQ(p.m_cones->currentIndex(), 0);
    EXPECT_EQ(p.m_renderMode->count(), 5);
    EXPECT_EQ(p.m_renderMode->itemText(3), QStringLiteral("Gouraud Shading"));
    ChooseEntry(p.m_cones, 1);
    EXPECT_TRUE(p.m_colourByTable->isChecked());
    // The colour button is off while the table decides the colour, and comes back when the check
    // is cleared below.
    EXPECT_FALSE(p.m_selectColour->isEnabled());
    EXPECT_EQ(p.m_renderMode->currentIndex(), 1);
    EXPECT_EQ(p.m_swatch->GetColor(), CStaticColorControl::MakeColor(20, 0, 0));
    p.m_colourByTable->click();
    EXPECT_TRUE(p.m_selectColour->isEnabled());
    {
        // The answers are used up in order, one for each dialog: the colour, the blank name, then
        // the real one. Changing the order of the clicks below means changing this list too.
        DialogAnswers answers({{true, QStringLiteral("#00ff00")}, {true, QStringLiteral("  ")},
                               {true, QStringLiteral("South Pit")}});
        p.m_selectColour->click();
        p.m_rename->click(); // an empty name changes nothing
        EXPECT_EQ(p.m_cones->itemText(1), QStringLiteral("Pit 2"));
        p.m_rename->click();
        EXPECT_EQ(answers.labels.last(), QStringLiteral("Enter a new name for the Cone"));
    }
    EXPECT_EQ(p.m_swatch->GetColor(), CStaticColorControl::MakeColor(0, 255, 0));
    EXPECT_EQ(p.m_cones->itemText(1), QStringLiteral("South Pit"));
    ChooseEntry(p.m_renderMode, 4);
    p.m_visible->click();
    EXPECT_EQ(theConeSet().cones[1].name, "Pit 2"); // not before OK
    // Moving to the other cone before OK shows that the edits of the second cone are held by the
    // page and not lost with the selection.
    ChooseEntry(p.m_cones, 0);
    EXPECT_EQ(p.m_renderMode->currentIndex(), 0);
    EXPECT_TRUE(sheet.pressOk());
    const FigureCone& cone = theConeSet().cones[1];
    EXPECT_EQ(cone.name, "South Pit");
    EXPECT_EQ(cone.colour, CStaticColorControl::MakeColor(0, 255, 0));
    EXPECT_EQ(cone.colourByTable, 0);
    EXPECT_EQ(cone.renderMode, 4);
    // AddCones made the second cone visible, so the single click has cleared it.
    EXPECT_EQ(cone.visible, 0);
    EXPECT_EQ(theConeSet().cones[0].name, "Pit 1");
}

TEST_F(ConeOptionPage, AConeColouredByTheTableTakesItsBinAtOk)
{
    // The first index is the same number that is set as the project's colour table below. The bin
    // runs from 0.5 to 1.5, so the cone's grade of 1.0 falls inside and gets green.
    ColorBin& bin = theColorTable().Bin(1, 0);
    std::strcpy(bin.m_szVariable, "Cu");
    bin.m_dLow = 0.5;
    bin.m_dHigh = 1.5;
    bin.m_red = 0, bin.m_green = 255, bin.m_blue = 0;
    theProjectSettings().m_nColourTable = 1;
    InstallModelSources();
    AddCones(1); // Cu 1.0, coloured (10, 0, 0) by hand
    COptionsConePage& p = Open();
    p.m_colourByTable->click();
    // The click changes nothing in the set yet; the table's colour is looked up and stored when OK
    // is pressed.
    EXPECT_EQ(theConeSet().cones[0].colour, CStaticColorControl::MakeColor(10, 0, 0));
    ASSERT_TRUE(sheet.pressOk());
    EXPECT_EQ(theConeSet().cones[0].colour, CStaticColorControl::MakeColor(0, 255, 0));
}

TEST_F(ConeOptionPage, CancelLeavesTheConesAsTheyWere)
{
    AddCones(2);
    COptionsConePage& p = Open();
    ChooseEntry(p.m_renderMode, 3);
    p.m_visible->click();
    sheet.pressCancel();
    EXPECT_EQ(theConeSet().cones[0].renderMode, 0);
    EXPECT_EQ(theConeSet().cones[0].visible, 0);
}

TEST_F(ConeOptionPage, EditedValuesChangeTheConeAtOnceAndACancelledOneKeepsItsValue)
{
    AddCones(1);
    // The grade has more decimals than a prompt is likely to show, so writing the prompt's text
    // back would be noticed. All three values are set before Open.
    theConeSet().cones[0].loadedGrades = {1.23456789};
    theConeSet().cones[0].volume = 100.0;
    theConeSet().cones[0].totalTonnage = 7.0;
    COptionsConePage& p = Open();
    {
        DialogAnswers cancelled({DialogAnswers::Answer{false, {}}});
        p.m_editValues->click();
        EXPECT_EQ(cancelled.labels, QStringList{QStringLiteral("Current value for Cu")});
    }
    EXPECT_DOUBLE_EQ(theConeSet().cones[0].loadedGrades[0], 1.23456789); // not rounded either
    // The calculated grade was 2.0 from AddCones and is now 2.46913578, so it is worked out again
    // from the loaded grade even when the prompt is cancelled.
    EXPECT_DOUBLE_EQ(theConeSet().cones[0].calculatedGrades[0], 2.0 * 1.23456789);
    // From here the gravity comes from grade 0, the one being edited. Typing 3.5 therefore also
    // changes the tonnage, from 7.0 to 100.0 * 3.5 = 350.0.
    theProjectSettings().m_bVariableSG = 1;
    theProjectSettings().m_nSGVariable = 0;
    {
        DialogAnswers typed({{true, QStringLiteral("3.5")}});
        p.m_editValues->click();
    }
    sheet.pressCancel();
    const FigureCone& cone = theConeSet().cones[0];
    EXPECT_DOUBLE_EQ(cone.loadedGrades[0], 3.5);
    EXPECT_DOUBLE_EQ(cone.calculatedGrades[0], 7.0); // Eq = 2 Cu
    EXPECT_DOUBLE_EQ(cone.totalTonnage, 350.0);      // the volume times its gravity grade
}

TEST_F(ConeOptionPage, RecalculatingAsksFirst)
{
    AddCones(1);
    // The nine blocks with third index 0 get a grade of 2.0, while AddCones gave the cone 1.0 by
    // hand. A loaded grade of 2.0 at the end can then have come only from the blocks.
    for (std::int32_t i = 0; i < 3; ++i)
        for (std::int32_t j = 0; j < 3; ++j)
            put(i, j, 0, 2.0f);
    COptionsConePage& p = Open();
    {
        DialogAnswers no({}, QMessageBox::No);
        p.m_recalculate->click();
        EXPECT_EQ(no.boxes, QStringList{QStringLiteral("Recalulate values for cone Pit 1?")});
    }
    // Refusing leaves the volume at its starting value of zero, so nothing was calculated ahead of
    // the answer.
    EXPECT_DOUBLE_EQ(theConeSet().cones[0].volume, 0.0);
    {
        DialogAnswers yes({});
        p.m_recalculate->click();
    }
    EXPECT_GT(theConeSet().cones[0].volume, 0.0);
    EXPECT_DOUBLE_EQ(theConeSet().cones[0].loadedGrades[0], 2.0);
}

} // namespace

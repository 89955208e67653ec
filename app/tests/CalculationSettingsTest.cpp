// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsBlockCalculationPage.h"
#include "shell/options/CSpecGravDialog.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include "ModalHelper.h"
#include "model/BlockFixture.h"

#include "objects/FigureSet.h"

#include "platform/DataExchange.h"
#include "propsheet/CPropertySheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// A project of the loaded variables "Au" and "Cu" and the calculated
// "AuEq", with settings that differ from every default.
class CalculationSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        CompositeModel& composites = theCompositeModel();
        // Cutting the list back to the fixed fields drops names an earlier test may have left, so
        // the loaded variables start right after them: index 0 is "Au", 1 is "Cu", and the
        // calculated "AuEq" follows as 2.
        composites.fieldNames.resize(CompositeModel::kFixedFields);
        composites.fieldNames.insert(composites.fieldNames.end(), {"Au", "Cu"});
        composites.calcNames = {"AuEq"};
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_dDefaultSG = 2.7;
        ps.m_dOverburdenSG = 1.9;
        ps.m_bVariableSG = 1;
        ps.m_nSGVariable = 1;
        // The modes are the ids of the page's recovery buttons: 1 takes the fixed value, 2 takes a
        // variable.
        ps.m_nRecoveryMode = 2;
        ps.m_dFixedRecovery = 1.0;
        ps.m_nRecoveryVariable = 2;
        ps.m_nThicknessVariable = 0;
        ps.m_nModelType = 0;
    }

    // Runs the command; the action works on the shown page and answers the
    // sheet.
    void Run(const std::function<bool(propsheet::CPropertySheet&, CSpecGravDialog&)>& action)
    {
        // The hook keeps a reference to action and stays in doc after Run returns, so it may only
        // be called while Run is active. A further command needs a new Run or a hook of its own,
        // as the menu test sets.
        doc.m_runCalculationSettings = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            EXPECT_EQ(sheet.GetTitle(), "Settings");
            EXPECT_EQ(sheet.GetPageCount(), 2);
            // The checks in this lambda are EXPECT, not ASSERT: an ASSERT returns without a value,
            // which does not compile in a lambda that returns bool. A missing page therefore gives
            // false below instead of being dereferenced.
            auto* page = dynamic_cast<CSpecGravDialog*>(sheet.GetPage(0));
            EXPECT_TRUE(page && page->isCreated());
            return page ? action(sheet, *page) : false;
        };
        doc.OnCalculationSettings();
    }

    // Declared before doc, the guard is constructed first and destroyed last, so its destructor
    // runs when the document is already gone.
    ProcessWideGuard m_guard;
    CQuarrixDoc doc;
};

// setText replaces the whole text and, unlike key strokes, is not held back by a validator, so
// values such as "-1" or "abc" reach the page's own check on OK.
void Type(QLineEdit* edit, const char* text)
{
    edit->setText(QString::fromLatin1(text));
}

} // namespace

TEST_F(CalculationSettings, PageShowsTheProjectAndOkStoresItBack)
{
    Run([](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
        EXPECT_EQ(page.caption(), "Variables");
        EXPECT_EQ(page.m_defaultSG->text(), QStringLiteral("2.7"));
        EXPECT_EQ(page.m_overburdenSG->text(), QStringLiteral("1.9"));
        // Two loaded variables and one calculated; there is no "None" entry, so a list index
        // equals the stored variable number.
        EXPECT_EQ(page.m_sgVariable->count(), 3);
        EXPECT_EQ(page.m_sgVariable->itemText(2), QStringLiteral("AuEq"));
        EXPECT_EQ(page.m_sgVariable->currentIndex(), 1);
        EXPECT_TRUE(page.m_sgVariable->isEnabled());
        // Variable recovery: its list on, the fixed value off; the stored
        // choices survive the lists' refill.
        EXPECT_EQ(page.m_recovery->checkedId(), 2);
        EXPECT_EQ(page.m_recoveryVariable->currentIndex(), 2);
        EXPECT_TRUE(page.m_recoveryVariable->isEnabled());
        EXPECT_FALSE(page.m_fixedRecovery->isEnabled());
        EXPECT_EQ(page.m_thickness->currentIndex(), 0);
        // isHidden tells that the group itself was hidden; isVisible would also be false when only
        // a parent is not shown.
        EXPECT_TRUE(page.m_thicknessGroup->isHidden()); // a 3-D model

        Type(page.m_defaultSG, "3.1");
        Type(page.m_overburdenSG, "1000000"); // the top of the range
        // button(1) finds the button by its id, not its position, and click() sends the same
        // signals as a mouse click, so the page switches its fields before the next two checks.
        page.m_recovery->button(1)->click();
        EXPECT_TRUE(page.m_fixedRecovery->isEnabled());
        EXPECT_FALSE(page.m_recoveryVariable->isEnabled());
        Type(page.m_fixedRecovery, "0.85");
        page.m_sgVariable->setCurrentIndex(2);
        return sheet.pressOk();
    });
    const CProjectSettings& ps = theProjectSettings();
    EXPECT_DOUBLE_EQ(ps.m_dDefaultSG, 3.1);
    EXPECT_DOUBLE_EQ(ps.m_dOverburdenSG, 1000000.0);
    EXPECT_EQ(ps.m_bVariableSG, 1);
    EXPECT_EQ(ps.m_nSGVariable, 2);
    EXPECT_EQ(ps.m_nRecoveryMode, 1);
    EXPECT_DOUBLE_EQ(ps.m_dFixedRecovery, 0.85);
    // The recovery variable stays at 2 although the mode is now fixed: a switched-off list still
    // stores its choice here, unlike the SG variable, which falls to -1 when variable SG is off.
    EXPECT_EQ(ps.m_nRecoveryVariable, 2);
    EXPECT_EQ(ps.m_nThicknessVariable, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(CalculationSettings, CancelLeavesEverythingAsItWas)
{
    const CProjectSettings before = theProjectSettings();
    Run([](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
        Type(page.m_defaultSG, "3.1");
        page.m_variableSG->setChecked(false);
        page.m_recovery->button(0)->click();
        sheet.pressCancel();
        return false;
    });
    const CProjectSettings& ps = theProjectSettings();
    EXPECT_DOUBLE_EQ(ps.m_dDefaultSG, before.m_dDefaultSG);
    EXPECT_EQ(ps.m_bVariableSG, 1);
    EXPECT_EQ(ps.m_nSGVariable, 1);
    EXPECT_EQ(ps.m_nRecoveryMode, 2);
    EXPECT_EQ(ps.m_nRecoveryVariable, 2);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CalculationSettings, SGVariableIsKeptOnlyWithVariableSG)
{
    // Unchecked, the choice of 2 is given up and -1 is stored; checked, the choice of 0 is stored
    // as it is, which shows that 0 counts as a variable and not as "none".
    const struct {
        bool variableSG;
        int chosen;
        std::int32_t stored;
    } cases[] = {
        {false, 2, -1},
        {true, 0, 0},
    };
    for (const auto& c : cases) {
        // The stored flag starts as the opposite of the case because setChecked emits toggled only
        // on a change. Starting equal, the list's enabling would be tested only as first shown.
        theProjectSettings().m_bVariableSG = c.variableSG ? 0 : 1; // the page turns it over
        Run([&c](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
            page.m_variableSG->setChecked(c.variableSG);
            EXPECT_EQ(page.m_sgVariable->isEnabled(), c.variableSG);
            // A disabled combo box still takes an index set by code, so in the first case the page
            // does hold 2 when OK stores -1.
            page.m_sgVariable->setCurrentIndex(c.chosen);
            return sheet.pressOk();
        });
        EXPECT_EQ(theProjectSettings().m_bVariableSG, c.variableSG ? 1 : 0);
        EXPECT_EQ(theProjectSettings().m_nSGVariable, c.stored) << c.variableSG;
    }
}

TEST_F(CalculationSettings, RefusedValuesKeepTheSheetOpen)
{
    // Exactly 0 lies inside the range 0 to 1000000 and passes it, so it is refused by a check with
    // its own message; -1 falls outside and gets the range message.
    const QString badDefault = QStringLiteral("The default Specific Gravity can not be less than or equal to 0.0.\n"
                                              "Please enter a valid specific gravity.");
    const QString badOverburden = QStringLiteral("The Overburden Specific Gravity can not be less than or equal "
                                                 "to 0.0.\nPlease enter a valid specific gravity.");
    const QString sgRange = QString::fromStdString(platform::numberRangeMessage(0.0, 1000000.0));
    const QString recoveryRange = QString::fromStdString(platform::numberRangeMessage(0.0, 1.0));
    // Each row has one bad value among good ones, so its message can only come from that field.
    // "2e6" is read as the number 2000000 and fails the range, while "abc" is not a number at all.
    const struct {
        const char* defaultSG;
        const char* overburdenSG;
        const char* fixedRecovery;
        QString message;
    } cases[] = {
        {"0", "1.9", "0.5", badDefault},
        {"2.7", "0", "0.5", badOverburden},
        {"-1", "1.9", "0.5", sgRange},
        {"2.7", "-0.5", "0.5", sgRange},
        {"1000001", "1.9", "0.5", sgRange},
        {"2.7", "2e6", "0.5", sgRange},
        {"2.7", "1.9", "1.5", recoveryRange},
        {"2.7", "1.9", "-0.1", recoveryRange},
        {"abc", "1.9", "0.5", QString::fromStdString(platform::numberMessage())},
    };
    const CProjectSettings before = theProjectSettings();
    for (const auto& c : cases) {
        ModalAnswerer answer;
        Run([&c](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
            page.m_recovery->button(1)->click();
            Type(page.m_defaultSG, c.defaultSG);
            Type(page.m_overburdenSG, c.overburdenSG);
            Type(page.m_fixedRecovery, c.fixedRecovery);
            const bool closed = sheet.pressOk();
            EXPECT_FALSE(closed);
            EXPECT_TRUE(sheet.isVisible());
            // A refused OK leaves the sheet open, so the test closes it by Cancel; the false
            // returned tells the command that nothing was accepted.
            sheet.pressCancel();
            return closed;
        });
        EXPECT_EQ(answer.messages, QStringList{c.message}) << c.defaultSG << " " << c.overburdenSG;
        EXPECT_DOUBLE_EQ(theProjectSettings().m_dDefaultSG, before.m_dDefaultSG);
        EXPECT_DOUBLE_EQ(theProjectSettings().m_dFixedRecovery, before.m_dFixedRecovery);
    }
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CalculationSettings, ThicknessSettingsOnlyInATwoDimensionalModel)
{
    theProjectSettings().m_nModelType = 1;
    Run([](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
        EXPECT_FALSE(page.m_thicknessGroup->isHidden());
        page.m_thickness->setCurrentIndex(1);
        return sheet.pressOk();
    });
    EXPECT_EQ(theProjectSettings().m_nThicknessVariable, 1);
}

TEST_F(CalculationSettings, MenuCommandOpensTheSheetOnceAProjectIsSetUp)
{
    CMainFrame frame(&doc);
    int runs = 0;
    doc.m_runCalculationSettings = [&runs](propsheet::CPropertySheet&) {
        ++runs;
        return false;
    };
    QAction* command = frame.action(CommandIds::ID_CALCULATION_SETTINGS);
    ASSERT_NE(command, nullptr);
    // Writing the field alone signals nothing, so UpdateCommandUI must run after each change of
    // the flag before isEnabled can be read.
    theProjectSettings().m_bProjectInitialised = 0;
    frame.UpdateCommandUI();
    EXPECT_FALSE(command->isEnabled());
    theProjectSettings().m_bProjectInitialised = 1;
    frame.UpdateCommandUI();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(runs, 1);
}

namespace {

// The same project with three surfaces, two seams and a figure; the block
// calculation settings differ from every default.
class BlockCalculationSettings : public CalculationSettings {
protected:
    void SetUp() override
    {
        CalculationSettings::SetUp();
        SurfaceSet& surfaces = theSurfaceSet();
        surfaces.surfaces.resize(3);
        surfaces.surfaces[0].name = "Topo";
        surfaces.surfaces[1].name = "Base Ox";
        surfaces.surfaces[2].name = "Floor";
        theSeamSet().seams.resize(2);
        theFigureSet().figures.resize(1);
        theFigureSet().figures[0].grades = {1.0, 2.0}; // Au, Cu
        theFigureSet().figures[0].calculatedValues = {3.0};
        theFigureSet().useDilution = 0;
        CProjectSettings& ps = theProjectSettings();
        ps.m_bFullBlockQuery = 0;
        ps.m_bIgnoreSeams = 0;
        // Stored numbers count from 0 and the page's lists start with "None", so 0, 1 and 2 appear
        // there as entries 1, 2 and 3, and "None" is stored as -1.
        ps.m_nTopSurface = 0;
        ps.m_nOverburdenSurface = 1;
        ps.m_nBottomSurface = 2;
    }
    void TearDown() override { theFigureSet() = m_figures; }

    // Runs the command with the second page shown.
    void RunCalculation(const std::function<bool(propsheet::CPropertySheet&, COptionsBlockCalculationPage&)>& action)
    {
        Run([&action](propsheet::CPropertySheet& sheet, CSpecGravDialog&) {
            auto* page = dynamic_cast<COptionsBlockCalculationPage*>(sheet.GetPage(1));
            EXPECT_TRUE(page && sheet.SetActivePage(1) && page->isCreated());
            return page ? action(sheet, *page) : false;
        });
    }

    static void Choose(QComboBox* list, int index)
    {
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand for handlers that listen to it.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    FigureSet m_figures = theFigureSet();
};

} // namespace

TEST_F(BlockCalculationSettings, SecondPageShowsTheSurfacesAndOkStoresItsFiveValues)
{
    RunCalculation([](propsheet::CPropertySheet& sheet, COptionsBlockCalculationPage& page) {
        EXPECT_EQ(page.caption(), "Block Calculation");
        EXPECT_EQ(page.m_top->count(), 4);
        EXPECT_EQ(page.m_top->itemText(0), QStringLiteral("None"));
        EXPECT_EQ(page.m_bottom->itemText(3), QStringLiteral("Floor"));
        EXPECT_EQ(page.m_top->currentIndex(), 1);
        EXPECT_EQ(page.m_overburden->currentIndex(), 2);
        EXPECT_EQ(page.m_bottom->currentIndex(), 3);
        EXPECT_TRUE(page.m_overburden->isEnabled());
        // Two seams and a figure: both checks are offered, the seams' under
        // a label that says what it does to the block values.
        EXPECT_FALSE(page.m_ignoreSeams->isHidden());
        EXPECT_EQ(page.m_ignoreSeams->text(), QStringLiteral("Ignore Seams in Block Value Calculation"));
        EXPECT_FALSE(page.m_dilution->isHidden());
        // All three choices change and stay different, so OK meets no clash: entries 3, 1 and 2
        // become the stored 2, 0 and 1.
        Choose(page.m_top, 3);
        Choose(page.m_overburden, 1);
        Choose(page.m_bottom, 2);
        page.m_fullQuery->setChecked(true);
        page.m_ignoreSeams->setChecked(true);
        page.m_dilution->setChecked(true);
        return sheet.pressOk();
    });
    const CProjectSettings& ps = theProjectSettings();
    EXPECT_EQ(ps.m_nTopSurface, 2);
    EXPECT_EQ(ps.m_nOverburdenSurface, 0);
    EXPECT_EQ(ps.m_nBottomSurface, 1);
    EXPECT_EQ(ps.m_bFullBlockQuery, 1);
    EXPECT_EQ(ps.m_bIgnoreSeams, 1);
    EXPECT_EQ(theFigureSet().useDilution, 1);
}

TEST_F(BlockCalculationSettings, CancelStoresNothingAndAnUnshownPageKeepsTheValues)
{
    const CProjectSettings before = theProjectSettings();
    RunCalculation([](propsheet::CPropertySheet& sheet, COptionsBlockCalculationPage& page) {
        Choose(page.m_top, 0);
        page.m_fullQuery->setChecked(true);
        page.m_dilution->setChecked(true);
        sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(theProjectSettings().m_nTopSurface, before.m_nTopSurface);
    EXPECT_EQ(theProjectSettings().m_bFullBlockQuery, 0);
    EXPECT_EQ(theFigureSet().useDilution, 0);
    // OK on the first page alone: the second goes back as it came.
    Run([](propsheet::CPropertySheet& sheet, CSpecGravDialog&) { return sheet.pressOk(); });
    // These are the fixture's 0, 1 and 2: a page that was not activated has no choices to read and
    // must not store -1 for them.
    EXPECT_EQ(theProjectSettings().m_nTopSurface, 0);
    EXPECT_EQ(theProjectSettings().m_nOverburdenSurface, 1);
    EXPECT_EQ(theProjectSettings().m_nBottomSurface, 2);
}

TEST_F(BlockCalculationSettings, TopographyNoneDisablesTheOverburdenButKeepsItsChoice)
{
    // The seam check is offered from two seams up and the dilution check only with a figure; one
    // seam and no figures must hide both.
    theSeamSet().seams.resize(1);
    theFigureSet().figures.clear();
    RunCalculation([](propsheet::CPropertySheet& sheet, COptionsBlockCalculationPage& page) {
        EXPECT_TRUE(page.m_ignoreSeams->isHidden());
        EXPECT_TRUE(page.m_dilution->isHidden());
        Choose(page.m_top, 0);
        EXPECT_FALSE(page.m_overburden->isEnabled());
        EXPECT_FALSE(page.m_overburdenLabel->isEnabled());
        EXPECT_EQ(page.m_overburden->currentIndex(), 2);
        // Leaving and coming back shows it again, still disabled.
        EXPECT_TRUE(sheet.SetActivePage(0));
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(page.m_overburden->currentIndex(), 2);
        EXPECT_FALSE(page.m_overburden->isEnabled());
        Choose(page.m_top, 1);
        EXPECT_TRUE(page.m_overburden->isEnabled());
        // Back to "None", so that OK is pressed with the overburden list disabled at entry 2; it
        // is still stored, as 1.
        Choose(page.m_top, 0);
        return sheet.pressOk();
    });
    EXPECT_EQ(theProjectSettings().m_nTopSurface, -1);
    EXPECT_EQ(theProjectSettings().m_nOverburdenSurface, 1);
}

TEST_F(BlockCalculationSettings, ClashingSurfacesKeepThePageShown)
{
    const QString clash = QString::fromLatin1(COptionsBlockCalculationPage::kSurfaceClash);
    // The columns are list entries, so 1, 2, 3 mean the surfaces 0, 1, 2. Any two equal entries
    // clash unless they are "None", whether or not the overburden list is enabled.
    const struct {
        int top, overburden, bottom;
        bool refused;
    } cases[] = {
        {0, 3, 3, true},  // overburden on the bottom, even without topography
        {2, 0, 2, true},  // topography on the bottom, without overburden
        {2, 2, 3, true},  // overburden on the topography
        {0, 0, 0, false}, // "None" never clashes
        {1, 0, 3, false},
        {0, 2, 3, false},
    };
    for (const auto& c : cases) {
        ModalAnswerer answer;
        RunCalculation([&c](propsheet::CPropertySheet& sheet, COptionsBlockCalculationPage& page) {
            Choose(page.m_top, c.top);
            Choose(page.m_overburden, c.overburden);
            Choose(page.m_bottom, c.bottom);
            const bool closed = sheet.pressOk();
            EXPECT_EQ(closed, !c.refused);
            if (!closed) {
                EXPECT_EQ(sheet.GetActivePage(), &page);
                sheet.pressCancel();
            }
            return closed;
        });
        EXPECT_EQ(answer.messages, c.refused ? QStringList{clash} : QStringList{})
            << c.top << " " << c.overburden << " " << c.bottom;
        if (c.refused)
            EXPECT_EQ(theProjectSettings().m_nBottomSurface, 2);
        else
            EXPECT_EQ(theProjectSettings().m_nBottomSurface, c.bottom - 1);
        // An accepted case has stored its own bottom, as -1 after {0, 0, 0}; putting 2 back keeps
        // the refused check valid for any order of rows. The other two surfaces need no reset
        // because each case chooses all three entries.
        theProjectSettings().m_nBottomSurface = 2;
    }
}

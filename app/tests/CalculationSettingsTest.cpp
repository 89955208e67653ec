// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CSpecGravDialog.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include "ModalHelper.h"
#include "model/BlockFixture.h"

#include "platform/DataExchange.h"
#include "propsheet/CPropertySheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace {

// A project of the loaded variables "Au" and "Cu" and the calculated
// "AuEq", with settings that differ from every default.
class CalculationSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        CompositeModel& composites = theCompositeModel();
        composites.fieldNames.resize(CompositeModel::kFixedFields);
        composites.fieldNames.insert(composites.fieldNames.end(), {"Au", "Cu"});
        composites.calcNames = {"AuEq"};
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_dDefaultSG = 2.7;
        ps.m_dOverburdenSG = 1.9;
        ps.m_bVariableSG = 1;
        ps.m_nSGVariable = 1;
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
        doc.m_runCalculationSettings = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            EXPECT_EQ(sheet.GetTitle(), "Settings");
            EXPECT_EQ(sheet.GetPageCount(), 1);
            auto* page = dynamic_cast<CSpecGravDialog*>(sheet.GetPage(0));
            EXPECT_TRUE(page && page->isCreated());
            return page ? action(sheet, *page) : false;
        };
        doc.OnCalculationSettings();
    }

    ProcessWideGuard m_guard;
    CQuarrixDoc doc;
};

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
        EXPECT_TRUE(page.m_thicknessGroup->isHidden()); // a 3-D model

        Type(page.m_defaultSG, "3.1");
        Type(page.m_overburdenSG, "1000000"); // the top of the range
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
    const struct {
        bool variableSG;
        int chosen;
        std::int32_t stored;
    } cases[] = {
        {false, 2, -1},
        {true, 0, 0},
    };
    for (const auto& c : cases) {
        theProjectSettings().m_bVariableSG = c.variableSG ? 0 : 1; // the page turns it over
        Run([&c](propsheet::CPropertySheet& sheet, CSpecGravDialog& page) {
            page.m_variableSG->setChecked(c.variableSG);
            EXPECT_EQ(page.m_sgVariable->isEnabled(), c.variableSG);
            page.m_sgVariable->setCurrentIndex(c.chosen);
            return sheet.pressOk();
        });
        EXPECT_EQ(theProjectSettings().m_bVariableSG, c.variableSG ? 1 : 0);
        EXPECT_EQ(theProjectSettings().m_nSGVariable, c.stored) << c.variableSG;
    }
}

TEST_F(CalculationSettings, RefusedValuesKeepTheSheetOpen)
{
    const QString badDefault = QStringLiteral("The default Specific Gravity can not be less than or equal to 0.0.\n"
                                              "Please enter a valid specific gravity.");
    const QString badOverburden = QStringLiteral("The Overburden Specific Gravity can not be less than or equal "
                                                 "to 0.0.\nPlease enter a valid specific gravity.");
    const QString sgRange = QString::fromStdString(platform::numberRangeMessage(0.0, 1000000.0));
    const QString recoveryRange = QString::fromStdString(platform::numberRangeMessage(0.0, 1.0));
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
    theProjectSettings().m_bProjectInitialised = 0;
    frame.UpdateCommandUI();
    EXPECT_FALSE(command->isEnabled());
    theProjectSettings().m_bProjectInitialised = 1;
    frame.UpdateCommandUI();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    EXPECT_EQ(runs, 1);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"
#include "exchange/whittle/CWhittleBenchDialog.h"
#include "exchange/whittle/CWhittleCommodityPage.h"
#include "exchange/whittle/CWhittleCostsPage.h"
#include "exchange/whittle/CWhittleEnvelopesPage.h"
#include "exchange/whittle/CWhittleGeneralPage.h"
#include "exchange/whittle/CWhittlePropertySheet.h"

#include "model/CFormulaDialog.h"
#include "objects/EnvelopeSet.h"
#include "objects/SurfaceSet.h"

#include "../ModalHelper.h"
#include "ExchangeCollections.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Two envelopes, two surfaces and a working copy of three variables.
class WhittleSheet : public ::testing::Test {
protected:
    // Index 1 (Cu) gets a fixed recovery of 0.85 and index 2 (Ag) recovery mode 2, while Au keeps
    // what the reset gave it, so the commodity list has different recoveries to show. The names
    // are assigned again after the reset, so the tests don't depend on whether it keeps them.
    void SetUp() override
    {
        settings.variableNames = {"Au", "Cu", "Ag"};
        settings.ResetForModel(3, 2);
        settings.variableNames = {"Au", "Cu", "Ag"};
        settings.recoveryMode[2] = 2;
        settings.fixedRecovery[1] = 0.85;
    }
    // The page alone in a shown sheet over a copy of the settings.
    template <class Page>
    Page* Shown(CWhittlePropertySheet& sheet)
    {
        // The settings go in before the page is built and shown, so a test must change the
        // fixture's settings before calling Shown. Later edits land in the sheet's copy, which is
        // the one to check.
        sheet.m_settings = settings;
        auto* page = new Page(&sheet);
        sheet.AddPage(page);
        sheet.show();
        return page;
    }

    // Positions in these lists are the indices the settings store: surface 1 is Base and envelope
    // 0 is Ore.
    NamedCollections named{{"Ore", "Waste"}, {"Topo", "Base"}};
    WhittleExportSettings settings;
};

// The row must exist: topLevelItem gives null beyond the last row and the result is dereferenced
// at once.
std::string Cell(QTreeWidget* list, int row, int column)
{
    return list->topLevelItem(row)->text(column).toStdString();
}

// Answers the formula dialog with a formula.
ModalAnswerer::Action TypeFormula(const char* formula)
{
    // Widgets other than the formula dialog are left alone. The lambda keeps only the pointer, so
    // the text must outlive the answerer, as a string literal does.
    return [formula](QWidget* w) {
        if (auto* dialog = qobject_cast<CFormulaDialog*>(w)) {
            dialog->m_formula->setText(QString::fromLatin1(formula));
            static_cast<QDialog*>(dialog)->accept();
        }
    };
}

} // namespace

TEST_F(WhittleSheet, GeneralPageTypeRuleAndSurfaces)
{
    // -1 stands for no surface. The combo boxes put "None" first, so an entry is the stored index
    // plus one: 1 shows as "Base", the third entry.
    settings.topSurface = -1;
    settings.bottomSurface = 1;
    CWhittlePropertySheet sheet("Whittle Export Settings");
    auto* page = Shown<CWhittleGeneralPage>(sheet);
    EXPECT_EQ(page->m_top->currentText(), QStringLiteral("None"));
    EXPECT_EQ(page->m_bottom->currentText(), QStringLiteral("Base"));
    EXPECT_EQ(page->m_top->count(), 3);
    // Type 0 turns the ore controls off, and 1 and 2 turn them on. The loop ends on type 2, which
    // is the value expected in the settings after OK.
    for (int type : {0, 1, 2}) {
        page->m_type->setCurrentIndex(type);
        for (QWidget* w : {static_cast<QWidget*>(page->m_options), static_cast<QWidget*>(page->m_ore[1]),
                           static_cast<QWidget*>(page->m_oreLabel), static_cast<QWidget*>(page->m_oreName)})
            EXPECT_EQ(w->isEnabled(), type > 0) << type;
    }
    // Moves both surfaces the other way through the offset: entry 0 is stored as -1 and entry 2 as
    // 1.
    page->m_bottom->setCurrentIndex(0);
    page->m_top->setCurrentIndex(2);
    page->m_oreName->setText(QStringLiteral("OREB"));
    ASSERT_TRUE(sheet.pressOk());
    EXPECT_EQ(sheet.m_settings.bottomSurface, -1);
    EXPECT_EQ(sheet.m_settings.topSurface, 1);
    EXPECT_EQ(sheet.m_settings.whittleType, 2);
    EXPECT_EQ(sheet.m_settings.defaultOreName, "OREB");
}

TEST_F(WhittleSheet, GeneralPageRefusesAFiveLetterOreName)
{
    CWhittlePropertySheet sheet("Whittle Export Settings");
    auto* page = Shown<CWhittleGeneralPage>(sheet);
    page->m_oreName->setText(QStringLiteral("OREAB"));
    // The answerer has to exist before OK is pressed, because the refusal opens a modal message
    // that it must close and record.
    ModalAnswerer answers;
    EXPECT_FALSE(sheet.pressOk());
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(sheet.m_settings.defaultOreName, "OREA");
}

TEST_F(WhittleSheet, CommoditiesKeepEditsOnlyThroughApplyChanges)
{
    CWhittlePropertySheet sheet("Whittle Export Settings");
    auto* page = Shown<CWhittleCommodityPage>(sheet);
    ASSERT_EQ(page->m_list->topLevelItemCount(), 3);
    // Column 1 tells whether the variable is a commodity, column 2 its price with three decimals,
    // and column 3 its recovery: the number when fixed, a phrase for mode 2.
    EXPECT_EQ(Cell(page->m_list, 0, 1), "YES");
    EXPECT_EQ(Cell(page->m_list, 0, 2), "100.000");
    EXPECT_EQ(Cell(page->m_list, 1, 3), "0.85");
    EXPECT_EQ(Cell(page->m_list, 2, 3), "Envelope Dependent");
    EXPECT_TRUE(page->m_fixedRecovery->isEnabled());
    EXPECT_FALSE(page->m_envelopeButton->isEnabled());

    // A price changed, then another variable chosen: dropped.
    page->m_price->setText(QStringLiteral("250"));
    // The test moves the combo box and then calls LoadVariable itself, the step that refills the
    // controls. Cu's own 100 replaces the typed 250, and Au's stored price is still 100.
    page->m_variables->setCurrentIndex(1);
    page->LoadVariable();
    EXPECT_EQ(sheet.m_settings.unitPrice[0], 100.0);
    EXPECT_EQ(page->m_price->text(), QStringLiteral("100"));

    page->m_price->setText(QStringLiteral("7.5"));
    page->m_commodity->setChecked(false);
    // Writes the controls to the variable now chosen, index 1, and refreshes its row in the list.
    page->OnApplyChanges();
    EXPECT_EQ(sheet.m_settings.unitPrice[1], 7.5);
    EXPECT_EQ(sheet.m_settings.useAsCommodity[1], 0);
    EXPECT_EQ(Cell(page->m_list, 1, 1), "NO");

    // A formula stays without "Apply Changes".
    page->m_modes[1]->click();
    EXPECT_TRUE(page->m_formulaButton->isEnabled());
    {
        ModalAnswerer answers(TypeFormula("Cu*0.9"));
        page->OnFormula();
    }
    page->m_variables->setCurrentIndex(0);
    page->LoadVariable();
    EXPECT_EQ(sheet.m_settings.recoveryFormula[1], "Cu*0.9");
    EXPECT_EQ(sheet.m_settings.recoveryFormulaDisplay[1], "Cu*0.9");
    // OnFormula stored the formula and its display text directly, but the click on the formula
    // mode was never applied, so the mode is still 0.
    EXPECT_EQ(sheet.m_settings.recoveryMode[1], 0);

    // A recovery above 1 is refused.
    page->m_fixedRecovery->setText(QStringLiteral("1.5"));
    ModalAnswerer answers;
    page->OnApplyChanges();
    EXPECT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(sheet.m_settings.fixedRecovery[0], 1.0);
}

TEST_F(WhittleSheet, RecoverySettingsCancelKeepsAndOkTakesTheTables)
{
    CWhittlePropertySheet sheet("Whittle Export Settings");
    sheet.m_settings = settings;
    // One recovery per envelope for Cu: 0.5 for Ore and 0.6 for Waste.
    sheet.m_settings.envRecovery[1] = {0.5, 0.6};
    auto* page = new CWhittleCommodityPage(&sheet);
    sheet.AddPage(page);
    sheet.show();
    page->m_variables->setCurrentIndex(1);
    page->LoadVariable();

    // Set while the nested sheet is open and afterwards only compared with null, since the page
    // may be gone by then. What the test needs from the page is copied into the other two locals.
    CWhittleEnvelopesPage* seen = nullptr;
    std::string outsideText;
    bool outsideShown = false;
    const auto editAndEnd = [&](bool ok) {
        // ok is captured by value because it is a parameter of the outer lambda, which has
        // returned by the time this one runs.
        return [&, ok](QWidget* w) {
            auto* nested = dynamic_cast<CWhittlePropertySheet*>(w);
            if (!nested)
                return;
            seen = dynamic_cast<CWhittleEnvelopesPage*>(nested->GetPage(0));
            EXPECT_EQ(nested->GetTitle(), "Recovery Settings");
            outsideText = seen->m_outside->text().toStdString();
            outsideShown = !seen->m_outside->isHidden();
            // No envelope is chosen here, so the update goes to the first one, Ore. With OK the
            // table becomes {0.25, 0.6}; with Cancel it stays {0.5, 0.6} and the outside value
            // stays 0.85.
            seen->m_value->setText(QStringLiteral("0.25"));
            seen->OnUpdate();
            seen->m_outside->setText(QStringLiteral("0.7"));
            if (ok)
                nested->pressOk();
            else
                nested->pressCancel();
        };
    };
    {
        ModalAnswerer answers(editAndEnd(false));
        page->OnEnvelopeSettings();
    }
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(outsideShown);
    EXPECT_EQ(outsideText, "0.85");
    EXPECT_EQ(sheet.m_settings.envRecovery[1], (std::vector<double>{0.5, 0.6}));
    EXPECT_EQ(page->m_fixedRecovery->text(), QStringLiteral("0.85"));
    {
        ModalAnswerer answers(editAndEnd(true));
        page->OnEnvelopeSettings();
    }
    EXPECT_EQ(sheet.m_settings.envRecovery[1], (std::vector<double>{0.25, 0.6}));
    // The outside value reaches the page, not yet the settings.
    EXPECT_EQ(page->m_fixedRecovery->text(), QStringLiteral("0.7"));
    EXPECT_EQ(sheet.m_settings.fixedRecovery[1], 0.85);
}

TEST_F(WhittleSheet, MiningPerEnvelopeShowsValuesOnly)
{
    CWhittlePropertySheet sheet("Whittle Export Settings");
    auto* page = Shown<CWhittleCostsPage>(sheet);
    EXPECT_TRUE(page->m_miningCost->isEnabled());
    EXPECT_FALSE(page->m_miningEnvelopes->isEnabled());
    EXPECT_FALSE(page->m_benchButton->isEnabled());
    page->m_mining[1]->click();
    page->m_bench->click();
    EXPECT_TRUE(page->m_miningEnvelopes->isEnabled());
    EXPECT_TRUE(page->m_benchButton->isEnabled());

    // Both start as the opposite of what is expected, so the test fails if the nested sheet never
    // opens.
    bool formulaControls = true, outsideShown = true;
    std::vector<std::string> rows;
    ModalAnswerer answers([&](QWidget* w) {
        auto* nested = dynamic_cast<CWhittlePropertySheet*>(w);
        if (!nested)
            return;
        auto* envelopes = dynamic_cast<CWhittleEnvelopesPage*>(nested->GetPage(0));
        // isHidden reports a widget hidden explicitly, whatever the state of its parents. One
        // formula control left showing is enough to make this true.
        formulaControls = !envelopes->m_useFormulaBox->isHidden() || !envelopes->m_formulaButton->isHidden() ||
                          !envelopes->m_formula->isHidden();
        outsideShown = !envelopes->m_outside->isHidden();
        // The rows are read before the edit below, so they show the starting cost of 2.00 for both
        // envelopes.
        for (int r = 0; r < envelopes->m_list->topLevelItemCount(); ++r)
            rows.push_back(Cell(envelopes->m_list, r, 0) + "=" + Cell(envelopes->m_list, r, 1));
        // The page keeps the chosen envelope in m_nEnvelope as well as in the combo box, so both
        // are set before loading; otherwise 3.5 could go to Ore instead of Waste.
        envelopes->m_envelopes->setCurrentIndex(1);
        envelopes->m_nEnvelope = 1;
        envelopes->LoadEnvelope();
        envelopes->m_value->setText(QStringLiteral("3.5"));
        envelopes->OnUpdate();
        nested->pressOk();
    });
    page->OnMiningPerEnvelope();
    EXPECT_FALSE(formulaControls);
    EXPECT_FALSE(outsideShown);
    EXPECT_EQ(rows, (std::vector<std::string>{"Ore=2.00", "Waste=2.00"}));
    // The nested OK alone has already put the table into the outer sheet's settings; the mode and
    // the bench flag are checked after the outer OK.
    EXPECT_EQ(sheet.m_settings.envMiningCost, (std::vector<double>{2.0, 3.5}));
    ASSERT_TRUE(sheet.pressOk());
    EXPECT_EQ(sheet.m_settings.miningCostMode, 1);
    EXPECT_EQ(sheet.m_settings.benchCostsEnabled, 1);
}

TEST_F(WhittleSheet, ProcessFormulaGoesInAtOnce)
{
    CWhittlePropertySheet sheet("Whittle Export Settings");
    sheet.m_settings = settings;
    // Mode 1 is set before the page is built, so it opens with the formula button enabled and the
    // fixed cost disabled.
    sheet.m_settings.processCostMode = 1;
    auto* page = new CWhittleCostsPage(&sheet);
    sheet.AddPage(page);
    sheet.show();
    EXPECT_TRUE(page->m_formulaButton->isEnabled());
    EXPECT_FALSE(page->m_processCost->isEnabled());
    {
        ModalAnswerer answers(TypeFormula("Au*2+Cu"));
        page->OnFormula();
    }
    EXPECT_EQ(sheet.m_settings.processFormula, "Au*2+Cu");
    EXPECT_EQ(page->m_formula->text(), QStringLiteral("Au*2+Cu"));
    ASSERT_TRUE(sheet.pressOk());
    EXPECT_EQ(sheet.m_settings.processFormulaDisplay, "Au*2+Cu");
}

TEST(WhittleDialogs, RangesOfBenchAndCombiningFactors)
{
    struct Case {
        int edit;
        const char* text;
        bool taken;
    };
    // 1 and 10 are accepted, 0 and 11 refused, each tried in a different edit of a fresh dialog.
    for (const Case c : {Case{0, "0", false}, Case{5, "11", false}, Case{2, "10", true}, Case{3, "1", true}}) {
        CWhittle4XBlockDataImportDialog dialog;
        dialog.m_variables = {"Au", "Year"};
        dialog.m_nYearVariable = 1;
        // Every factor starts at 2, a value no case types, so a refused entry shows as an
        // unchanged 2.
        dialog.m_nFactors = {2, 2, 2, 2, 2, 2};
        bool open = true, answered = false;
        // The dialog comes back to the front after the refusal's message.
        ModalAnswerer answers([&](QWidget* w) {
            // The handler meets the dialog again once the refusal is closed; without the flag it
            // would type and accept a second time.
            if (w != &dialog || answered)
                return;
            answered = true;
            // Outside the helper's timer, so that it can answer the refusal.
            QTimer::singleShot(0, &dialog, [&] {
                dialog.m_edits[static_cast<std::size_t>(c.edit)]->setText(QString::fromLatin1(c.text));
                static_cast<QDialog&>(dialog).accept();
                open = dialog.isVisible();
                // A refused accept leaves the dialog open, and DoModal would not return unless it
                // were rejected here.
                if (open)
                    dialog.reject();
            });
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(answers.messages.size(), c.taken ? 0 : 1) << c.text;
        EXPECT_EQ(result == QDialog::Accepted, c.taken) << c.text;
        EXPECT_EQ(dialog.m_nFactors[static_cast<std::size_t>(c.edit)], c.taken ? std::atoi(c.text) : 2) << c.text;
        EXPECT_EQ(dialog.m_year->currentText(), QStringLiteral("Year"));
    }

    CWhittleBenchDialog bench;
    bench.m_nReferenceBench = 4;
    bool answered = false;
    qsizetype refusals = 0;
    // The handler refers to answers inside its own initializer, which works because it is captured
    // by reference and read only when the timer fires, after construction.
    ModalAnswerer answers([&](QWidget* w) {
        if (w != &bench || answered)
            return;
        answered = true;
        QTimer::singleShot(0, &bench, [&] {
            bench.m_reference->setText(QStringLiteral("1001"));
            static_cast<QDialog&>(bench).accept();
            // Counted between the two accepts, so the single refusal is known to come from 1001.
            // The dialog is still open and takes 12 and 0.5 in the same run.
            refusals = answers.messages.size();
            bench.m_reference->setText(QStringLiteral("12"));
            bench.m_above->setText(QStringLiteral("0.5"));
            static_cast<QDialog&>(bench).accept();
        });
    });
    ASSERT_EQ(bench.DoModal(), QDialog::Accepted);
    EXPECT_EQ(bench.m_nReferenceBench, 12);
    EXPECT_EQ(bench.m_dAbove, 0.5);
    EXPECT_EQ(refusals, 1);
}

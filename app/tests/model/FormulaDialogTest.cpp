// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ModalHelper.h"

#include "model/CFormulaDialog.h"
#include "model/FormulaLetters.h"

#include "project/ProjectScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// An expression of exactly n characters ("1+1+...", n odd).
std::string longExpression(std::size_t n)
{
    // Each turn adds two characters, so the length stays odd: from 1, 63 turns give 127. An even n
    // would come out one character short.
    std::string text = "1";
    while (text.size() + 2 <= n)
        text += "+1";
    return text;
}

} // namespace

// The first loop calls the check directly. The second drives it through accept(), where the
// outcome also shows in the dialog's result, its visibility and the caller's string.
TEST(FormulaDialogTest, okChecksEachKindOfFormulaAndRefusesWhatARecordCannotHold)
{
    const std::string at127 = longExpression(127);
    ASSERT_EQ(at127.size(), 127u);
    // The added blank leaves the expression as it was, so the case differs from the accepted one
    // by its length alone: 128 against 127.
    const std::string at128 = at127 + " ";
    const struct {
        std::string text;
        std::vector<std::string> names;
        std::string message; // "*": any parser message
    } cases[] = {
        // No "#": an expression, which the names must hold.
        {"a", {"a"}, ""},
        {"a", {}, "*"},
        {"a#b", {"a", "b"}, "Error in formula at Element #3"},
        // A script function is not checked, even when it does not exist.
        {"double GetNothing( double x )", {}, ""},
        {at127, {}, ""},
        {at128, {}, "The formula is too long: it may hold at most 127 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh, zeroed record for each case: text left by the case before could otherwise pass
        // the comparison below.
        Rpns record{};
        const std::string message = CFormulaDialog::CheckFormula(c.text, c.names, record);
        // An empty message means accepted. The parser's own wording is left open by "*", while the
        // messages of the other refusals are compared in full.
        if (c.message == "*")
            EXPECT_FALSE(message.empty());
        else
            EXPECT_EQ(message, c.message);
        if (message.empty()) {
            EXPECT_EQ(std::string(record.text), c.text);
        }
    }

    // Through the dialog: a refused text keeps it open and the caller's
    // values as they were; 127 characters close it with the text.
    for (const std::string& text : {at128, at127}) {
        CFormulaDialog dialog;
        dialog.m_strFormula = "old";
        ModalAnswerer answer;
        // Shown without a modal loop, so that accept() can be called directly and the dialog still
        // be examined afterwards.
        dialog.show();
        dialog.m_formula->setText(QString::fromStdString(text));
        // Called through QDialog, where accept() is public and virtual: the call reaches the
        // dialog's own override whatever access that has.
        static_cast<QDialog&>(dialog).accept();
        const bool refused = text.size() > 127;
        // A QDialog that has not been closed also has the result Rejected, which is 0. The
        // visibility checked below is what shows that a refused text left it open.
        EXPECT_EQ(dialog.result(), refused ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(dialog.m_strFormula, refused ? "old" : text);
        EXPECT_EQ(dialog.m_formula->text().toStdString(), text); // never cut
        EXPECT_EQ(dialog.isVisible(), refused);
    }
}

TEST(FormulaDialogTest, useScriptWritesItsStubOnceAndInsertNeedsAName)
{
    // The project script is shared by the whole process, so it is kept here and put back after the
    // loop.
    const std::string saved = theProjectScript();
    const struct {
        std::vector<std::string> names;
        std::vector<bool> skip;
        std::string declaration;
    } cases[] = {
        {{"Au", "Cu", "Zn"}, {false, false, true}, "double GetZn( double Au,  double Cu )"},
        {{}, {}, "double GetZn( )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        theProjectScript() = "// project\n";
        CFormulaDialog dialog;
        dialog.m_strVariable = "Zn";
        dialog.m_names = c.names;
        // The flags go with the names by index: {false, false, true} leaves out Zn, the variable
        // being calculated, and makes Au and Cu the parameters.
        dialog.m_skip = c.skip;
        dialog.OnUseScript();
        // The second call must find the stub already there: the script expected below holds it
        // once, after the text that was there before.
        dialog.OnUseScript();
        EXPECT_EQ(dialog.m_formula->text().toStdString(), c.declaration);
        EXPECT_EQ(theProjectScript(), "// project\n" + c.declaration + "\n{\n   return 0;\n}\n");
    }
    theProjectScript() = saved;

    // "Insert" without a chosen name does nothing; with one it appends it.
    CFormulaDialog dialog;
    dialog.m_formula->setText("a#");
    dialog.OnInsert();
    EXPECT_EQ(dialog.m_formula->text(), QStringLiteral("a#"));
    dialog.m_fields->addItem("b");
    dialog.m_fields->setCurrentIndex(0);
    dialog.OnInsert();
    EXPECT_EQ(dialog.m_formula->text(), QStringLiteral("a#b"));
    // No variable name: no stub.
    CFormulaDialog unnamed;
    // The dialog is rejected as soon as it is up, so that DoModal returns and the button can be
    // checked.
    ModalAnswerer close([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    unnamed.DoModal();
    EXPECT_FALSE(unnamed.m_useScript->isEnabled());
}

TEST(FormulaDialogTest, addFieldEntryCalculateToggleAndHideFlags)
{
    // The formula's widgets are enabled when calculate is 1 and the estimation's when it is 0. The
    // hide flags change visibility alone: in "estimation hidden" the widgets stay enabled but are
    // not shown.
    const struct {
        const char* what;
        std::int32_t calculate, hideEstimation, hideCalculation;
        bool formulaEnabled, estimationEnabled;
        bool estimationShown, calculationShown;
    } cases[] = {
        {"loaded", 0, 0, 0, false, true, true, true},
        {"calculated", 1, 0, 0, true, false, true, true},
        {"estimation hidden", 0, 1, 0, false, true, false, true},
        {"calculation hidden", 1, 0, 1, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CAddFieldEntry dialog;
        dialog.m_bCalculate = c.calculate;
        dialog.m_bHideEstimation = c.hideEstimation;
        dialog.m_bHideCalculation = c.hideCalculation;
        dialog.m_strFormula = "a#";
        // The checks run while the dialog is open, since isVisible() is false for a child of a
        // window that is not shown.
        ModalAnswerer look([&](QWidget* w) {
            EXPECT_EQ(dialog.m_enterFormula->isEnabled(), c.formulaEnabled);
            EXPECT_EQ(dialog.m_formulaShown->isEnabled(), c.formulaEnabled);
            for (QWidget* e : std::initializer_list<QWidget*>{dialog.m_errors, dialog.m_samples, dialog.m_default,
                                                              dialog.m_defaultLabel}) {
                EXPECT_EQ(e->isEnabled(), c.estimationEnabled);
                EXPECT_EQ(e->isVisible(), c.estimationShown);
            }
            // The missing value stays enabled until the toggle.
            EXPECT_TRUE(dialog.m_missing->isEnabled());
            for (QWidget* e : std::initializer_list<QWidget*>{dialog.m_calculate, dialog.m_formulaShown,
                                                              dialog.m_enterFormula})
                EXPECT_EQ(e->isVisible(), c.calculationShown);
            EXPECT_EQ(dialog.m_formulaShown->text(), QStringLiteral("a#"));
            // The toggle: the other way round, the missing value with it.
            dialog.m_calculate->click();
            // The click must reach the member as well as the widgets: 0 becomes 1 and 1 becomes 0.
            EXPECT_EQ(dialog.m_bCalculate, 1 - c.calculate);
            EXPECT_EQ(dialog.m_enterFormula->isEnabled(), !c.formulaEnabled);
            EXPECT_EQ(dialog.m_missing->isEnabled(), c.calculate == 1);
            EXPECT_EQ(dialog.m_errors->isEnabled(), c.calculate == 1);
            // Rejected last, after the checks: this ends DoModal and lets the next case start.
            static_cast<QDialog*>(w)->reject();
        });
        dialog.DoModal();
    }
}

TEST(FormulaLettersTest, lettersFollowTheirVariables)
{
    Rpns record{};
    ASSERT_EQ(CompileFormula("a#e#+", record), 0);
    // A formula with "#" is matched by letter: position 4 is "e", position 3 is "d". Other text is
    // matched by name, as a whole word and whatever its case: "cu" is not found in "cuz" but is
    // found in "double Cu".
    const struct {
        std::string text;
        std::size_t position;
        const char* name;
        bool uses;
    } uses[] = {
        {"a#e#+", 4, "e", true}, {"a#e#+", 3, "d", false}, {"au + cu", 1, "cu", true},
        {"au + cuz", 1, "cu", false}, {"double GetX( double Cu )", 0, "cu", true}, {"", 0, "a", false},
    };
    for (const auto& u : uses) {
        SCOPED_TRACE(u.text);
        Rpns r{};
        // Only a formula with letters is compiled. For the others the record stays zeroed and the
        // text alone must decide.
        if (IsLegacyFormula(u.text))
            CompileFormula(u.text.c_str(), r);
        EXPECT_EQ(FormulaUses(u.text, r, u.position, u.name), u.uses);
    }
    // d removed: e becomes d, bytes below stay.
    std::string text = "a#e#+";
    // Letters above the removed one go down by one and those before it stay: "e" becomes "d", "a"
    // remains.
    ShiftLetters(text, 'd');
    EXPECT_EQ(text, "a#d#+");
    // A loaded variable added before three calculated ones: c, d, e move up.
    text = "a#c#+e#*";
    // The entry at a letter's old index is its new index: 2 (c) holds 3 (d), and 4 (e) holds 5
    // (f). Each letter is moved once, so the new "d" is not moved on to "e".
    RemapLetters(text, {0, 1, 3, 4, 5});
    EXPECT_EQ(text, "a#d#+f#*");
}

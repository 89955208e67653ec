// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"

#include "model/CFormulaDialog.h"

#include "ModalHelper.h"
#include "model/BlockFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

#include <cstring>

namespace {

// A field as the Add/Edit Field dialog would hand it back.
struct FieldRow {
    // Entered into the dialog as it stands; a clash with another field is left for the page to
    // find.
    std::string name;
    std::string formula; // empty: a loaded field
};

// Drives the wizard's pages directly, without showing the wizard. The field dialog is replaced by
// a callback, so adding and editing go through the page's own handlers with prepared answers.
class ProjectSetupFields : public ::testing::Test {
protected:
    // The wizard's Data Fields page with the rows added through "&Add".
    CFieldNameEntry* Page(CProjectSetupWizard& wizard, const std::vector<FieldRow>& rows)
    {
        // Page 0 has to be the Data Fields page; for any other page the cast gives null and the
        // loop below would fail on it.
        auto* page = qobject_cast<CFieldNameEntry*>(wizard.page(0));
        for (const FieldRow& row : rows) {
            // The row is captured by copy because the callback stays on the page after this
            // function returns. The callback must be in place before the click, which runs the
            // handler at once.
            page->m_runFieldDialog = [row, this](CAddFieldEntry& dialog) {
                m_offered.push_back(dialog.m_names);
                dialog.m_strName = row.name;
                // Every row gets this default and the show-errors flag, calculated fields
                // included; the tests rely on 1.5 when they check defaults.
                dialog.m_dDefault = 1.5;
                dialog.m_bShowErrors = 1;
                if (!row.formula.empty()) {
                    dialog.m_bCalculate = 1;
                    dialog.m_strFormula = row.formula;
                    // An empty answer means the formula was accepted. The check sees only the
                    // names offered to this dialog, so a row may refer only to rows before it.
                    EXPECT_EQ(CFormulaDialog::CheckFormula(row.formula, dialog.m_names, dialog.m_record), "");
                }
                return true;
            };
            page->findChild<QPushButton*>(QStringLiteral("1003"))->click();
        }
        return page;
    }

    ProcessWideGuard m_guard;
    ProcessBlockModelGuard m_blocks;
    // One list of names for each dialog run, in order, so back() is what the latest dialog
    // offered.
    std::vector<std::vector<std::string>> m_offered;
};

} // namespace

// Legacy formulas name fields by position, here a for Au, b for Cu and c for Zn, while expressions
// name them by name. Removing a field therefore has to rewrite the first kind and leave the second
// alone.
TEST_F(ProjectSetupFields, RemovingShiftsLegacyLettersAndRefusesDependants)
{
    CProjectSetupWizard wizard;
    CFieldNameEntry* page =
        Page(wizard, {{"Au", ""}, {"Cu", ""}, {"Zn", ""}, {"Sum", "a#c+"}, {"Grade", "au * 2 + zn"}});
    ASSERT_EQ(page->m_names->count(), 5);
    // Each new field may use every field before it.
    EXPECT_EQ(m_offered.back(), (std::vector<std::string>{"Au", "Cu", "Zn", "Sum"}));

    // Lives to the end of the test and collects both refusals.
    ModalAnswerer answer;
    // "c" (Zn) is used by the legacy formula and named by the expression.
    page->m_names->setCurrentRow(2);
    page->OnRemove();
    // "a" (Au) likewise; any case counts.
    page->m_names->setCurrentRow(0);
    page->OnRemove();
    EXPECT_EQ(answer.messages.size(), 2);
    EXPECT_EQ(answer.messages.value(0), QStringLiteral("That variable has others dependent upon it.\r\nPlease edit the "
                                                       "dependent variables before deleting"));
    EXPECT_EQ(page->m_names->count(), 5);

    // Cu is used by nothing: the later letters move down.
    page->m_names->setCurrentRow(1);
    // With Cu gone Zn moves from c to b, so "a#c+" has to become "a#b+" to go on adding the same
    // two fields.
    page->OnRemove();
    ProjectSetupValues v;
    page->store(v);
    EXPECT_EQ(v.fieldNames, (std::vector<std::string>{"Au", "Zn", "Sum", "Grade"}));
    EXPECT_EQ(v.fieldFormulas[2], "a#b+");
    // The compiled form carries its own copy of the text, which has to follow the shift as well.
    EXPECT_STREQ(v.fieldCompiled[2].text, "a#b+");
    EXPECT_EQ(v.fieldFormulas[3], "au * 2 + zn"); // names, not letters
    EXPECT_EQ(page->m_formulas->item(2)->text(), QStringLiteral("a#b+"));
    // A loaded field shows its default with six decimals. Row 2 is now Sum, a calculated field,
    // and its default is blank although the dialog handed back 1.5.
    EXPECT_EQ(page->m_defaults->item(0)->text(), QStringLiteral("1.500000"));
    EXPECT_EQ(page->m_defaults->item(2)->text(), QString());

    // Editing the second field offers only the first.
    page->m_names->setCurrentRow(1);
    // Returning false stands for a cancelled dialog: the names offered are recorded and the field
    // is left as it was.
    page->m_runFieldDialog = [this](CAddFieldEntry& dialog) {
        m_offered.push_back(dialog.m_names);
        return false;
    };
    page->OnEdit();
    EXPECT_EQ(m_offered.back(), std::vector<std::string>{"Au"});
}

// The choice is made on the second page and the removal on the first, so the refusal depends on
// one page looking at the other.
TEST_F(ProjectSetupFields, RemovingRefusesTheSpecificGravityVariable)
{
    const QString refusal = QStringLiteral("That variable has Specific Gravity dependent upon it.\r\nPlease edit "
                                           "Specific Gravity before deleting");
    struct Case {
        bool variableSG;
        // Row in the variable list of the second page. All three fields are loaded ones here, so
        // it matches the row in the field list.
        int sgRow;
        int removed;
        bool refused;
    } cases[] = {
        {true, 1, 1, true},
        {true, 0, 0, true},
        {true, 1, 2, false},
        {false, 1, 1, false}, // specific gravity not taken from a variable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        // A new wizard for each case, since a removal that goes through changes the field list.
        CProjectSetupWizard wizard;
        CFieldNameEntry* page = Page(wizard, {{"Au", ""}, {"SG", ""}, {"Cu", ""}});
        auto* params = qobject_cast<CSpecGravPage*>(wizard.page(1));
        ASSERT_NE(params, nullptr);
        // The variable list must be filled from the fields just added before a row in it can be
        // chosen.
        params->initializePage();
        params->m_variableSG->setChecked(c.variableSG);
        params->m_sgVariable->setCurrentIndex(c.sgRow);
        // Asked before OnRemove, while the row still means the same field; the question itself
        // removes nothing.
        EXPECT_EQ(page->RemovalRefusal(c.removed), c.refused ? refusal : QString());
        ModalAnswerer answer;
        page->m_names->setCurrentRow(c.removed);
        page->OnRemove();
        EXPECT_EQ(answer.messages, c.refused ? QStringList{refusal} : QStringList{});
        EXPECT_EQ(page->m_names->count(), c.refused ? 3 : 2);
    }
}

// Choices are kept as row numbers, which change when an earlier field goes. The checks therefore
// compare the text shown and not only the index.
TEST_F(ProjectSetupFields, ChosenVariablesKeepTheirFields)
{
    ProjectSetupValues start;
    start.variableSG = 1;
    start.sgVariable = 0;
    CProjectSetupWizard wizard(nullptr, start);
    CFieldNameEntry* page = Page(wizard, {{"Au", ""}, {"SG", ""}, {"Cu", ""}, {"Th", ""}});
    auto* params = qobject_cast<CSpecGravPage*>(wizard.page(1));
    ASSERT_NE(params, nullptr);
    params->initializePage();
    EXPECT_EQ(params->m_sgVariable->currentIndex(), 0); // the stored variable
    // Rows 1, 2 and 3 are SG, Cu and Th.
    params->m_sgVariable->setCurrentIndex(1);
    params->m_recoveryVariable->setCurrentIndex(2);
    params->m_thickness->setCurrentIndex(3);
    // Back to the fields and on again: the choices stay.
    params->initializePage();
    EXPECT_EQ(params->m_sgVariable->currentText(), QStringLiteral("SG"));

    // A field before them goes: each still names its field.
    page->m_names->setCurrentRow(0);
    // Without Au the rows become SG 0, Cu 1 and Th 2, so each of the three choices has to move
    // down by one.
    page->OnRemove();
    params->initializePage();
    EXPECT_EQ(params->m_sgVariable->currentText(), QStringLiteral("SG"));
    EXPECT_EQ(params->m_recoveryVariable->currentText(), QStringLiteral("Cu"));
    EXPECT_EQ(params->m_thickness->currentText(), QStringLiteral("Th"));
    // The stored number follows too: SG was row 1 when it was chosen and is row 0 now.
    EXPECT_EQ(wizard.values().sgVariable, 0);
    // A field after them changes nothing.
    page->m_names->setCurrentRow(2);
    page->OnRemove();
    params->initializePage();
    EXPECT_EQ(params->m_sgVariable->currentText(), QStringLiteral("SG"));
    EXPECT_EQ(params->m_recoveryVariable->currentText(), QStringLiteral("Cu"));
}

// Takes the wizard's values through the static setup step, with no document made, and checks what
// arrives in the global models.
TEST_F(ProjectSetupFields, FinishMakesTheVariables)
{
    CProjectSetupWizard wizard;
    Page(wizard, {{"Au", ""}, {"Cu", ""}, {"AuEq", "a#b+"}});
    ProjectSetupValues v = wizard.values();
    // Two seams give three seam entries in the block model, as checked at the end.
    v.seams = 2;
    CQuarrixDoc::ApplyProjectSetup(v);
    const CompositeModel& c = theCompositeModel();
    EXPECT_EQ(c.loadedCount, 2);
    EXPECT_EQ(c.calculatedCount, 1);
    // The loaded fields follow the fixed ones in this list, so the second loaded field is at
    // kFixedFields + 1.
    EXPECT_EQ(c.fieldNames.at(CompositeModel::kFixedFields + 1), "Cu");
    EXPECT_EQ(c.calcNames, std::vector<std::string>{"AuEq"});
    EXPECT_EQ(c.defaultValues, (std::vector<double>{1.5, 1.5}));
    // "a#b+" adds the two defaults: 1.5 + 1.5 = 3.0.
    EXPECT_DOUBLE_EQ(c.calcDefaultValues.at(0), 3.0); // evaluated once from the defaults
    // Two entries, one for each loaded field; the calculated AuEq adds none, though its row set
    // the flag as well.
    EXPECT_EQ(theProjectSettings().m_aShowErrors, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(theBlockModel().seamEntryCount, 3);
}

// A field's name is one no other field has, in any case, and gives the
// block and composite files no title twice; a field keeps the name it has.
TEST_F(ProjectSetupFields, ANameInUseOrThatWouldShareATitleOfTheFilesIsRefused)
{
    // The title is passed apart from the name because the two can differ in case: "#samples AU"
    // clashes with the title "#Samples Au".
    const auto shared = [](const std::string& name, const std::string& title) {
        return QString::fromStdString("The name \"" + name + "\" would give the block or composite files the title \""
                                      + title + "\" twice.\nPlease enter another name.");
    };
    CProjectSetupWizard wizard;
    ModalAnswerer answer;
    // Four of the seven rows are refused, each with one message in the order of adding, which
    // leaves Au, Grade and Cu. The later formulas can use "au" because the first field stays.
    CFieldNameEntry* page = Page(wizard, {{"Au", ""},
                                          {"au", ""},
                                          {"Error Au", ""},
                                          {"Z Coordinate", ""},
                                          {"Grade", "au * 2"},
                                          {"#samples AU", "au * 3"},
                                          {"Cu", ""}});
    // Pending events are run before the messages are read, so a message shown from the event loop
    // is counted too.
    QApplication::processEvents();
    EXPECT_EQ(answer.messages,
              (QStringList{QStringLiteral("The name \"au\" is already used by another variable.\nPlease enter another name."),
                           shared("Error Au", "Error Au"), shared("Z Coordinate", "Z Coordinate"),
                           shared("#samples AU", "#Samples Au")}));
    EXPECT_EQ(page->fieldNames(), (QStringList{"Au", "Grade", "Cu"}));

    // Edited, Au keeps its name; Cu cannot take the calculated field's.
    for (const auto& edit : std::vector<std::pair<int, std::string>>{{0, "Au"}, {2, "GRADE"}}) {
        // The name is copied into the callback, which stays on the page after this pass of the
        // loop has ended.
        page->m_runFieldDialog = [name = edit.second](CAddFieldEntry& dialog) {
            dialog.m_strName = name;
            return true;
        };
        page->m_names->setCurrentRow(edit.first);
        page->OnEdit();
    }
    QApplication::processEvents();
    // Four from the adding and one from the edits: giving Au its own name again raises no message.
    EXPECT_EQ(answer.messages.size(), 5);
    EXPECT_EQ(answer.messages.value(4),
              QStringLiteral("The name \"GRADE\" is already used by another variable.\nPlease enter another name."));
    EXPECT_EQ(page->fieldNames(), (QStringList{"Au", "Grade", "Cu"}));
}

// An empty answer means accepted, anything else is the message for the user.
TEST(FormulaCheck, MessagesOfEachKind)
{
    Rpns record{};
    // Two letters with no operator after them are refused, and the message points at the third
    // element.
    EXPECT_EQ(CFormulaDialog::CheckFormula("a#b", {}, record), "Error in formula at Element #3");
    EXPECT_EQ(CFormulaDialog::CheckFormula("double GetZn( double Au )", {}, record), "");
    EXPECT_EQ(CFormulaDialog::CheckFormula("au + 1", {"au"}, record), "");
    // "cu" is not among the names given. Only the presence of a message is checked, not its
    // wording.
    EXPECT_NE(CFormulaDialog::CheckFormula("cu + 1", {"au"}, record), "");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"
#include "RecordChecks.h"

#include "../ModalHelper.h"

#include "model/CFormulaDialog.h"
#include "model/CVariableCalculatedDialog.h"
#include "model/CVariableEditDialog.h"
#include "model/CVariableLoadedDialog.h"

#include "objects/FigureSet.h"

#include "shell/CQuarrixDoc.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Loaded a and b, calculated c, d and e with formulas each test chooses, a
// grid of 4 x 3 x 2 blocks with two stored blocks, and a figure set that
// follows the variables.
class VariableDefinitionTest : public ::testing::Test {
protected:
    // The changed flag is cleared last, after the collections, colour table and grid have been set
    // up, so a later IsModified tells of the command under test and not of this preparation.
    void SetUp() override
    {
        resetCollections();
        theColorTable().Reset();
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 3, 2, 1));
        doc.SetModifiedFlag(false);
    }
    // The figure set belongs to the whole process and define changes its columns, so the copy
    // taken when the fixture was built is put back after the test, even when a check has failed.
    void TearDown() override { theFigureSet() = m_figures; }

    // Sets up variables a to e afresh, so the table-driven tests can call it once for each case.
    // Defaults are a = 2 and b = 3, which the expected values further down build on: "a#b+" gives
    // 5. An ASSERT that fails in here leaves define but not the test that called it.
    void define(const std::string& c, const std::string& d, const std::string& e, bool storeBlocks = true)
    {
        TestVariables v;
        v.loaded = {"a", "b"};
        v.defaults = {2.0, 3.0};
        v.missing = {-1.0, -2.0};
        v.calculated = {{"c", c}, {"d", d}, {"e", e}};
        defineVariables(theBlockModel(), v);
        FigureSet& figures = theFigureSet();
        // Both lists are emptied before the names go in, because define runs again and again on
        // the same figure set and the names of the case before should not count as its starting
        // point.
        figures.UpdateLoadedAssays({});
        figures.UpdateCalculatedVariables({});
        figures.UpdateLoadedAssays(v.loaded);
        figures.UpdateCalculatedVariables({"c", "d", "e"});
        BlockModel& m = theBlockModel();
        // The blocks are initialised after the variables are defined and before any is stored,
        // since numberedBlock makes its block from the model as it then stands. Blocks 0 and 5 are
        // the two that later checks of storedBlockCount count.
        m.InitializeBlocks();
        if (storeBlocks) {
            ASSERT_TRUE(m.PutBlock(0, numberedBlock(m, 1.0f)));
            ASSERT_TRUE(m.PutBlock(5, numberedBlock(m, 2.0f)));
        }
    }

    // Runs a command; the action works on the dialog and answers it.
    void Run(bool calculated, const std::function<bool(CVariableEditDialog&)>& action)
    {
        // This hook stands in for showing the dialog: what it returns is the answer, true for OK
        // and false for Cancel. It holds action by reference, so it is good only while Run is
        // active; Run sets it anew before each command.
        doc.m_runVariables = [&](CVariableEditDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Variables"));
            return action(dialog);
        };
        if (calculated)
            doc.OnDefineCalculatedVariables();
        else
            doc.OnDefineLoadedAssays();
    }

    // Makes a row current, as OnEdit and OnRemove work on the current row. Rows count from 0
    // within the list being edited, so row 1 is b among the loaded variables but d among the
    // calculated ones.
    static void selectRow(CVariableEditDialog& d, int row)
    {
        d.m_list->setCurrentItem(d.m_list->topLevelItem(row));
    }
    // GetVariableNames gives the loaded names first and the calculated ones after them, so cutting
    // the list at loadedCount leaves the loaded names in their order.
    static std::vector<std::string> loadedNames()
    {
        std::vector<std::string> names;
        std::vector<bool> calculated;
        theCompositeModel().GetVariableNames(names, calculated);
        names.resize(static_cast<std::size_t>(theCompositeModel().loadedCount));
        return names;
    }

    // The order of these members matters: they are built from top to bottom and destroyed the
    // other way round, so doc goes before the two guards do. TearDown runs before any of them is
    // destroyed.
    ProcessWideGuard guard;
    ProcessBlockModelGuard blocks;
    // A copy, not a reference: TearDown needs the figure set as it was before define touched it.
    FigureSet m_figures = theFigureSet();
    CQuarrixDoc doc;
};

} // namespace

// In formulas with #, operands come before their operator and a letter stands for a place in the
// list: a and b are loaded, c, d and e calculated. Removing d moves e from the fifth place to the
// fourth, so "a#e+" must become "a#d+" to go on meaning a plus e.
TEST_F(VariableDefinitionTest, RemovingACalculatedVariableMovesTheLettersAboveIt)
{
    // c names e by its letter: once d goes, e is d.
    define("a#e+", "b#2*", "a#b+");
    Run(true, [](CVariableEditDialog& d) {
        EXPECT_EQ(d.m_list->columnCount(), 2);
        EXPECT_EQ(d.m_list->topLevelItemCount(), 3);
        // Answers the question whether to remove the variable, which would otherwise wait for a
        // user.
        d.m_confirmRemove = [] { return true; };
        selectRow(d, 1);
        d.OnRemove();
        EXPECT_EQ(d.m_list->topLevelItemCount(), 2);
        // The letters have moved in the dialog's own edits already, before OK hands them to the
        // model.
        EXPECT_EQ(d.m_edits.formulaTexts[0], "a#d+");
        return true;
    });
    const CompositeModel& c = theCompositeModel();
    EXPECT_EQ(c.calcNames, (std::vector<std::string>{"c", "e"}));
    EXPECT_EQ(c.formulas[0], "a#d+");
    // The expected record is compiled from the new text, so the check shows that the model
    // compiled its formula again and did not keep the record of "a#e+".
    Rpns expected{};
    ASSERT_EQ(CompileFormula("a#d+", expected), 0);
    EXPECT_STREQ(c.compiledFormulas[0].text, expected.text);
    EXPECT_EQ(theBlockModel().calculatedFields.names, (std::vector<std::string>{"c", "e"}));
    // Defaults in order: c first (e not yet known), then e = a + b = 5.
    ASSERT_EQ(c.calcDefaultValues.size(), 2u);
    EXPECT_DOUBLE_EQ(c.calcDefaultValues[1], 5.0);
    EXPECT_TRUE(doc.IsModified());
}

// A removal is refused when a formula refers to the variable, whether by letter or by name, and
// for loaded and calculated variables alike. In the last case both c and e use a, and the message
// names c, the first of them.
TEST_F(VariableDefinitionTest, AVariableAFormulaUsesCannotBeRemoved)
{
    const struct {
        const char* what;
        bool calculated;
        std::string c, d, e;
        int row;
        std::string message;
    } cases[] = {
        {"legacy letter of a calculated", true, "a#1+", "b#2*", "d#1+", 1,
         "The variable \"d\" is used by the formula of \"e\".\nEdit that formula before removing the variable."},
        {"expression name of a calculated", true, "a+1", "b*2", "d*2", 1,
         "The variable \"d\" is used by the formula of \"e\".\nEdit that formula before removing the variable."},
        {"expression name of a loaded", false, "a + b", "b#2*", "a#1+", 0,
         "The variable \"a\" is used by the formula of \"c\".\nEdit that formula before removing the variable."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        define(c.c, c.d, c.e);
        // A full copy of the model, since the checks after the command compare with the state
        // define left.
        const CompositeModel before = theCompositeModel();
        doc.SetModifiedFlag(false);
        ModalAnswerer answer;
        Run(c.calculated, [&](CVariableEditDialog& d) {
            // The question is answered with yes, so a row that stays was kept by the refusal and
            // not by the answer.
            d.m_confirmRemove = [] { return true; };
            selectRow(d, c.row);
            d.OnRemove();
            QApplication::processEvents();
            EXPECT_EQ(d.m_list->topLevelItemCount(), c.calculated ? 3 : 2);
            // The two lists show a removal differently: a calculated variable's row goes away,
            // while a loaded one's stays with "REMOVED-" before its name. The row count alone
            // would therefore not notice a loaded variable being removed.
            EXPECT_EQ(d.m_list->topLevelItem(c.row)->text(0).startsWith("REMOVED-"), false);
            return true;
        });
        // Must stop the test on failure, because front() on an empty list is not allowed.
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages.front().toStdString(), c.message);
        // The dialog was answered with OK, so these checks show that a refused removal leaves
        // nothing behind in the edits for OK to apply.
        EXPECT_EQ(theCompositeModel().calcNames, before.calcNames);
        EXPECT_EQ(theCompositeModel().formulas, before.formulas);
        EXPECT_EQ(theCompositeModel().fieldNames, before.fieldNames);
    }
}

// Removing one loaded variable and adding another leaves the count at two, yet the stored blocks
// no longer fit the names. The command must therefore ask before clearing them and must not go by
// the count. The same edits run twice, first with Cancel and then with OK.
TEST_F(VariableDefinitionTest, LoadedChangesAskFirstAndReachEveryList)
{
    // Nothing names a; c and e name b, d names c.
    define("b#1+", "c#2*", "b#3*");
    // One added and one removed: the count stays, the names change.
    auto addAndRemove = [](CVariableEditDialog& d) {
        EXPECT_EQ(d.m_list->columnCount(), 5);
        // The name has blanks at both ends, and the default and missing values given here are the
        // ones expected in the model at the end.
        d.m_runLoaded = [](CVariableLoadedDialog& v) {
            v.m_name = "  z  ";
            v.m_default = 7.0;
            v.m_missing = -9.0;
            return true;
        };
        d.OnAdd();
        // Edited after it was added: still added.
        selectRow(d, 2);
        // Sets the name alone. The 7 and -9 given when the variable was added must survive this
        // second visit, as the checks of defaultValues and missingValues show.
        d.m_runLoaded = [](CVariableLoadedDialog& v) {
            v.m_name = "zz";
            return true;
        };
        d.OnEdit();
        // A variable the model does not have yet must stay marked as added after an edit;
        // otherwise OK would treat it as a change to a variable that exists.
        EXPECT_EQ(d.m_edits.editStates[2], VariableEdits::kAdded);
        d.m_confirmRemove = [] { return true; };
        // Row 0 is a, which no formula uses, so the removal goes through. Its row stays in the
        // list, marked, and the rows below keep their numbers.
        selectRow(d, 0);
        d.OnRemove();
        EXPECT_EQ(d.m_list->topLevelItem(0)->text(0), QStringLiteral("REMOVED-a"));
        return true;
    };
    // The model is compared through its stored bytes, so a change in any part that is stored shows
    // up, not just one in the names.
    const std::string before = storedBytes(theCompositeModel());
    const std::int32_t storedBefore = theBlockModel().storedBlockCount;

    // Cancel at the question: nothing changes, not even the rename.
    int asked = 0;
    // Counts the questions and answers Cancel. The count tells "asked and refused" apart from
    // "never asked", which would both leave the model alone.
    doc.m_askClearBlocks = [&] {
        ++asked;
        return false;
    };
    // A rename of b comes first and the dialog itself is answered with OK. The rename would need
    // no clearing by itself, but it must be dropped with the rest when the question is cancelled:
    // the edits apply together or not at all.
    Run(false, [&](CVariableEditDialog& d) {
        selectRow(d, 1);
        d.m_runLoaded = [](CVariableLoadedDialog& v) {
            v.m_name = "B2";
            return true;
        };
        d.OnEdit();
        return addAndRemove(d);
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(storedBytes(theCompositeModel()), before);
    EXPECT_EQ(theBlockModel().storedBlockCount, storedBefore);
    EXPECT_FALSE(doc.IsModified());

    // OK at the question: the names go everywhere, letters follow.
    doc.m_askClearBlocks = [&] {
        ++asked;
        return true;
    };
    Run(false, addAndRemove);
    EXPECT_EQ(asked, 2);
    // The model is unchanged after the first run, so the edits start again from a and b. With a
    // gone, b moves to the first place and zz takes the second.
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"b", "zz"}));
    const CompositeModel& c = theCompositeModel();
    // The values move with their variables: b brings its 3 and -2 to the first place, and zz has
    // the 7 and -9 entered for it.
    EXPECT_EQ(c.defaultValues, (std::vector<double>{3.0, 7.0}));
    EXPECT_EQ(c.missingValues, (std::vector<double>{-2.0, -9.0}));
    // The flags in the project settings run parallel to the loaded variables and must keep the
    // same length.
    EXPECT_EQ(theProjectSettings().m_aShowErrors.size(), 2u);
    // b was letter b and is a now; c, d, e keep their letters.
    EXPECT_EQ(c.formulas[0], "a#1+");
    // Only the letter of b changes in "b#3*". The number 3 is a constant and stays.
    EXPECT_EQ(c.formulas[2], "a#3*");
    const FigureSet& figures = theFigureSet();
    // The reserve columns begin with fixed fields that belong to no variable, so the comparison
    // starts after them.
    EXPECT_EQ(std::vector<std::string>(figures.reserveColumns.names.begin() + FigureSet::kReserveFixedFields,
                                       figures.reserveColumns.names.end()),
              (std::vector<std::string>{"b", "zz"}));
    const auto& fields = theBlockModel().valueFields.names;
    // The block model's value fields hold an error title as well as a name for a variable, so both
    // kinds must follow the change of names.
    EXPECT_NE(std::find(fields.begin(), fields.end(), "Error zz"), fields.end());
    EXPECT_EQ(std::find(fields.begin(), fields.end(), "a"), fields.end());
    EXPECT_EQ(theBlockModel().storedBlockCount, 0);
    // Defaults recomputed in order: c = b + 1, d = c * 2, e = b * 3.
    EXPECT_EQ(c.calcDefaultValues, (std::vector<double>{4.0, 8.0, 9.0}));
    EXPECT_TRUE(doc.IsModified());
}

// A rename with a new default changes neither the number nor the order of the loaded variables, so
// the stored blocks still fit. The command must not ask, and both blocks stay.
TEST_F(VariableDefinitionTest, ARenameAloneKeepsTheBlocksAndFollowsTheColourBins)
{
    define("a#b+", "c#2*", "a#1+");
    // A colour bin refers to its variable by name, not by place, so it has to be renamed along
    // with it.
    theColorTable().Bin(3, 4).SetVariableName("a");
    // The hook would agree to the clearing, so a question asked by mistake would show both in this
    // count and in the lost blocks.
    int asked = 0;
    doc.m_askClearBlocks = [&] {
        ++asked;
        return true;
    };
    Run(false, [](CVariableEditDialog& d) {
        selectRow(d, 0);
        d.m_runLoaded = [](CVariableLoadedDialog& v) {
            v.m_name = "Au";
            v.m_default = 10.0;
            return true;
        };
        d.OnEdit();
        // The list shows the new default at once, with four decimals, before OK.
        EXPECT_EQ(d.m_list->topLevelItem(0)->text(1), QStringLiteral("10.0000"));
        return true;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"Au", "b"}));
    EXPECT_EQ(theColorTable().Bin(3, 4).GetVariableName(), "Au");
    EXPECT_EQ(theBlockModel().storedBlockCount, 2);
    // The rename keeps a's letter, so c still reads "a#b+", now with the new default: 10 + 3 = 13.
    EXPECT_DOUBLE_EQ(theCompositeModel().calcDefaultValues[0], 13.0);
}

// An added calculated variable goes to the end and a renamed one keeps its place. No letter moves,
// so the formulas of the others go on meaning the same variables.
TEST_F(VariableDefinitionTest, CalculatedVariablesAddedAndRenamedKeepTheirPlaces)
{
    define("a#b+", "c#2*", "a#1+");
    Run(true, [](CVariableEditDialog& d) {
        // The Formula dialog sees every name; script stubs take the loaded.
        d.m_runCalculated = [](CVariableCalculatedDialog& v) {
            EXPECT_EQ(v.m_names, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
            // Runs parallel to m_names: true marks a calculated variable, which script stubs leave
            // out.
            EXPECT_EQ(v.m_skip, (std::vector<bool>{false, false, true, true, true}));
            // The stub stands in for the Formula dialog. CheckFormula returns an empty text for a
            // formula it accepts, so the check proves "a#b*" valid before OK hands it back.
            v.m_runFormula = [](CFormulaDialog& f) {
                f.m_strFormula = "a#b*";
                EXPECT_EQ(CFormulaDialog::CheckFormula(f.m_strFormula, f.m_names, f.m_record), "");
                return true;
            };
            // The name is typed into the field and not set in m_name, so the check below shows
            // that OnEnterFormula reads the field before it opens the Formula dialog. A name typed
            // first is not lost.
            v.m_nameEdit->setText("f");
            v.OnEnterFormula();
            EXPECT_EQ(v.m_name, "f");
            return true;
        };
        d.OnAdd();
        // The new variable f stands last, so row 0 is still c.
        selectRow(d, 0);
        d.m_runCalculated = [](CVariableCalculatedDialog& v) {
            v.m_name = "sum";
            return true;
        };
        d.OnEdit();
        return true;
    });
    const CompositeModel& c = theCompositeModel();
    EXPECT_EQ(c.calcNames, (std::vector<std::string>{"sum", "d", "e", "f"}));
    EXPECT_EQ(c.displayFormulas[3], "a#b*");
    EXPECT_EQ(theBlockModel().calculatedFields.names, (std::vector<std::string>{"sum", "d", "e", "f"}));
    // Worked out in list order from a = 2 and b = 3: sum = 2 + 3 = 5, d = 5 * 2 = 10, e = 2 + 1 =
    // 3 and f = 2 * 3 = 6. d still reads its first operand by the letter c, whose variable is now
    // called sum.
    EXPECT_EQ(c.calcDefaultValues, (std::vector<double>{5.0, 10.0, 3.0, 6.0}));
}

// Loaded and calculated variables share one set of names, compared without regard to case. A
// variable does not clash with itself, so a may become A.
TEST_F(VariableDefinitionTest, ANameAnotherVariableHasIsRefused)
{
    const auto refusal = [](const std::string& name) {
        return "The name \"" + name + "\" is already used by another variable.\nPlease enter another name.";
    };
    // Returns an edit for the table of cases. Row and name are captured by value, because the edit
    // runs long after this call has returned. Both dialog hooks are set, so one helper serves both
    // lists; the command uses the one that fits.
    const auto rename = [](int row, const std::string& name) {
        return [row, name](CVariableEditDialog& d) {
            selectRow(d, row);
            d.m_runLoaded = [name](CVariableLoadedDialog& v) {
                v.m_name = name;
                return true;
            };
            d.m_runCalculated = [name](CVariableCalculatedDialog& v) {
                v.m_name = name;
                return true;
            };
            d.OnEdit();
        };
    };
    const auto add = [](const std::string& name) {
        return [name](CVariableEditDialog& d) {
            d.m_runLoaded = [name](CVariableLoadedDialog& v) {
                v.m_name = name;
                return true;
            };
            d.m_runCalculated = [name](CVariableCalculatedDialog& v) {
                v.m_name = name;
                return true;
            };
            d.OnAdd();
        };
    };
    // An empty message means that the edit is accepted. The names listed are those of all five
    // variables after OK, so a refused edit is expected to give the list define made.
    const struct {
        const char* what;
        bool calculated;
        std::function<void(CVariableEditDialog&)> edit;
        std::string message;
        std::vector<std::string> names; // all, after OK
    } cases[] = {
        {"a loaded renamed as the other", false, rename(1, "a"), refusal("a"), {"a", "b", "c", "d", "e"}},
        {"in another case", false, rename(1, "A"), refusal("A"), {"a", "b", "c", "d", "e"}},
        {"a loaded renamed as a calculated", false, rename(0, "d"), refusal("d"), {"a", "b", "c", "d", "e"}},
        {"a loaded added under a name in use", false, add("e"), refusal("e"), {"a", "b", "c", "d", "e"}},
        {"a calculated renamed as a loaded", true, rename(2, "b"), refusal("b"), {"a", "b", "c", "d", "e"}},
        {"a calculated added under a name in use", true, add("c"), refusal("c"), {"a", "b", "c", "d", "e"}},
        {"its own name in another case", false, rename(0, "A"), "", {"A", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The formulas use letters throughout, so no formula can refuse a rename here and a
        // message must come from the name itself.
        define("a#1+", "b#2*", "a#b+");
        ModalAnswerer answer;
        Run(c.calculated, [&](CVariableEditDialog& d) {
            c.edit(d);
            QApplication::processEvents();
            return true;
        });
        // Joining the messages checks their number too: none gives an empty text, and two would
        // hold a "|" that no expected message has.
        EXPECT_EQ(answer.messages.join("|").toStdString(), c.message);
        std::vector<std::string> names;
        std::vector<bool> calculated;
        theCompositeModel().GetVariableNames(names, calculated);
        EXPECT_EQ(names, c.names);
    }
}

// A name that would give the block or composite files a title twice (a
// fixed title, another variable's error or sample-count title, either way
// round) is refused as a name in use is; a name a variable has is kept.
TEST_F(VariableDefinitionTest, ANameThatWouldShareATitleOfTheFilesIsRefused)
{
    // The message quotes the name as it was typed but the title as the files write it. For
    // "#SAMPLES B" it names the title "#Samples b".
    const auto refusal = [](const std::string& name, const std::string& title) {
        return "The name \"" + name + "\" would give the block or composite files the title \"" + title
               + "\" twice.\nPlease enter another name.";
    };
    // A generic lambda, because the dialogs for loaded and calculated variables are different
    // types that both have m_name.
    const auto answer = [](const std::string& name) {
        return [name](auto& v) {
            v.m_name = name;
            return true;
        };
    };
    const auto edit = [answer](int row, const std::string& name) {
        return [=](CVariableEditDialog& d) {
            selectRow(d, row);
            d.m_runLoaded = answer(name);
            d.m_runCalculated = answer(name);
            d.OnEdit();
        };
    };
    const auto add = [answer](const std::string& name) {
        return [=](CVariableEditDialog& d) {
            d.m_runLoaded = answer(name);
            d.m_runCalculated = answer(name);
            d.OnAdd();
        };
    };
    // The clash is looked for both ways. "Error a" is refused because a already has that error
    // title; z is refused because its own error title would be "Error z", the name a calculated
    // variable has. "Errors a" matches no title and is accepted, and as a loaded variable it goes
    // in before c.
    const struct {
        const char* what;
        std::string e; // the name of the last calculated variable
        bool calculated;
        std::function<void(CVariableEditDialog&)> change;
        std::string message;
        std::vector<std::string> names; // all, after OK
    } cases[] = {
        {"another variable's error title", "e", false, add("Error a"), refusal("Error a", "Error a"),
         {"a", "b", "c", "d", "e"}},
        {"another's sample-count title in another case", "e", false, add("#SAMPLES B"),
         refusal("#SAMPLES B", "#Samples b"), {"a", "b", "c", "d", "e"}},
        {"the blocks' column index", "e", false, add("IX (Column)"), refusal("IX (Column)", "IX (Column)"),
         {"a", "b", "c", "d", "e"}},
        {"the coordinate of both files", "e", false, edit(1, "x coordinate"), refusal("x coordinate", "X Coordinate"),
         {"a", "b", "c", "d", "e"}},
        {"the blocks' class", "e", true, add("Classification"), refusal("Classification", "Classification"),
         {"a", "b", "c", "d", "e"}},
        {"the specific gravity", "e", false, edit(0, "Spec Gravity"), refusal("Spec Gravity", "Spec Gravity"),
         {"a", "b", "c", "d", "e"}},
        {"the composites' tag", "e", true, edit(2, "TAG"), refusal("TAG", "Tag"), {"a", "b", "c", "d", "e"}},
        {"a calculated variable as a loaded one's error", "e", true, edit(0, "error B"),
         refusal("error B", "Error b"), {"a", "b", "c", "d", "e"}},
        {"a loaded variable whose error title another variable has", "Error z", false, add("z"),
         refusal("z", "Error z"), {"a", "b", "c", "d", "Error z"}},
        {"a name an older project let share a title is kept", "Error b", true, edit(2, "Error b"), "",
         {"a", "b", "c", "d", "Error b"}},
        {"a name like a title, but none", "e", false, add("Errors a"), "", {"a", "b", "Errors a", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        define("a#1+", "b#2*", "a#b+");
        // The name is put straight into the models, as the dialog would refuse to give it. The
        // composite model and the block model each keep a list of calculated names, and both must
        // change so that they still agree. Place 2 is e, the last calculated variable.
        if (c.e != "e") {
            CompositeModel& model = theCompositeModel();
            model.calcNames[2] = c.e;
            theBlockModel().calculatedFields.names[2] = c.e;
        }
        ModalAnswerer modal;
        // The accepted loaded variable changes the number of loaded ones while blocks are stored,
        // so the question about clearing them is answered here with yes.
        doc.m_askClearBlocks = [] { return true; };
        Run(c.calculated, [&](CVariableEditDialog& d) {
            c.change(d);
            QApplication::processEvents();
            return true;
        });
        EXPECT_EQ(modal.messages.join("|").toStdString(), c.message);
        std::vector<std::string> names;
        std::vector<bool> calculated;
        theCompositeModel().GetVariableNames(names, calculated);
        EXPECT_EQ(names, c.names);
    }
}

// A name in use is refused, so the swap goes through t: a becomes t, b becomes a, t becomes b. The
// result must be applied as one step from old to new names. Taken one after the other, a to b and
// then b to a would turn both into a.
TEST_F(VariableDefinitionTest, RenamesInOneEditApplyAsOneMap)
{
    // a and b swap names through a third; c names both by name.
    define("a + b * 2", "b#2*", "a#1+");
    // The bins cover the three forms in which a variable's name appears: by itself, after "Error "
    // and after "#Samples ". Each must follow the swap.
    theColorTable().Bin(0, 0).SetVariableName("a");
    theColorTable().Bin(0, 1).SetVariableName("Error a");
    theColorTable().Bin(0, 2).SetVariableName("#Samples b");
    int asked = 0;
    doc.m_askClearBlocks = [&] {
        ++asked;
        return true;
    };
    Run(false, [](CVariableEditDialog& d) {
        for (const auto& edit : std::vector<std::pair<int, std::string>>{{0, "t"}, {1, "a"}, {0, "b"}}) {
            selectRow(d, edit.first);
            // The name is copied into the hook, since edit lasts for one turn of the loop while
            // the hook stays in the dialog.
            d.m_runLoaded = [name = edit.second](CVariableLoadedDialog& v) {
                v.m_name = name;
                return true;
            };
            d.OnEdit();
        }
        // The formula text follows each rename in turn: "t + b * 2", then "t + a * 2", then "b + a
        // * 2".
        EXPECT_EQ(d.m_edits.formulaTexts[0], "b + a * 2");
        return true;
    });
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"b", "a"}));
    const CompositeModel& c = theCompositeModel();
    // The names were swapped but the variables kept their places, so the default 2 still comes
    // first, now under the name b.
    EXPECT_EQ(c.defaultValues, (std::vector<double>{2.0, 3.0}));
    EXPECT_EQ(c.formulas[0], "b + a * 2");
    EXPECT_STREQ(c.compiledFormulas[0].text, "b + a * 2");
    // A letter means a place and not a name, so "b#2*" stays as it is and still reads the second
    // variable, now called a.
    EXPECT_EQ(c.formulas[1], "b#2*");
    EXPECT_EQ(theColorTable().Bin(0, 0).GetVariableName(), "b");
    EXPECT_EQ(theColorTable().Bin(0, 1).GetVariableName(), "Error b");
    EXPECT_EQ(theColorTable().Bin(0, 2).GetVariableName(), "#Samples a");
    EXPECT_EQ(theBlockModel().storedBlockCount, 2);
    // c = a + 2 b with the variable first called a (default 2), now b.
    EXPECT_DOUBLE_EQ(c.calcDefaultValues[0], 8.0);
}

// A formula that names a variable must be rewritten when the variable is renamed. If the new name
// cannot stand in an expression, or makes the text too long, the rename is refused and no formula
// changes. This holds for the Whittle export formulas as well as for those of the calculated
// variables.
TEST_F(VariableDefinitionTest, AFormulaFollowsARenameOrTheRenameIsRefused)
{
    // Renaming b to bbb adds two characters for each b in this sum, which takes the text past the
    // permitted length although the new name itself is short.
    const std::string manyB = "b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b+b";
    std::string manyC = manyB;
    std::replace(manyC.begin(), manyC.end(), 'b', 'c');
    // Names in expressions match without regard to case, so "a + B * 2" and "D * 3 + d" are
    // rewritten too. Formulas such as "b#2*" refer by letter and stay the same under any rename.
    // "15#" and "1#" are constants, used where the Whittle formulas should play no part.
    const struct {
        const char* what;
        bool calculated;
        std::string c, d, e;
        int row;
        std::string name;
        std::string message;
        std::vector<std::string> formulas; // after OK
        // The Whittle process and first recovery formulas, before and after.
        std::string process, recovery, processAfter, recoveryAfter;
    } cases[] = {
        {"a loaded variable's name", false, "a + B * 2", "b#2*", "a#1+", 1, "Bee", "",
         {"a + Bee * 2", "b#2*", "a#1+"}, "15#", "1#", "15#", "1#"},
        {"a calculated variable's name", true, "a + 1", "b*2", "D * 3 + d", 1, "dd", "",
         {"a + 1", "b*2", "dd * 3 + dd"}, "15#", "1#", "15#", "1#"},
        {"a name no expression can hold", false, "a + b * 2", "b#2*", "a#1+", 1, "b 2",
         "The variable \"b\" is named by the formula of \"c\", which can name a variable only by letters, digits "
         "and underscores.\nChoose such a name, or edit that formula first.",
         {"a + b * 2", "b#2*", "a#1+"}, "15#", "1#", "15#", "1#"},
        {"a formula that would grow too long", false, "a#1+", manyB, "a#1+", 1, "bbb",
         "The variable \"b\" is named by the formula of \"d\", which would be too long with the new name.\n"
         "Choose a shorter name, or edit that formula first.",
         {"a#1+", manyB, "a#1+"}, "15#", "1#", "15#", "1#"},
        {"a Whittle formula follows the rename", false, "a#1+", "b#2*", "a#1+", 1, "Bee", "",
         {"a#1+", "b#2*", "a#1+"}, "a + b * 2", "B", "a + Bee * 2", "Bee"},
        {"a Whittle formula that cannot name the new name", false, "a#1+", "b#2*", "a#1+", 1, "b 2",
         "The variable \"b\" is named by the formula of Variable Unit Process Cost in Whittle Export Settings, which "
         "can name a variable only by letters, digits and underscores.\nChoose such a name, or edit that formula "
         "first.",
         {"a#1+", "b#2*", "a#1+"}, "a + b * 2", "1#", "a + b * 2", "1#"},
        {"a Whittle formula that would grow too long", true, "a#1+", "b#2*", "a#1+", 0, "ccc",
         "The variable \"c\" is named by the formula of the recovery of \"a\" in Whittle Export Settings, which "
         "would be too long with the new name.\nChoose a shorter name, or edit that formula first.",
         {"a#1+", "b#2*", "a#1+"}, "15#", manyC, "15#", manyC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        define(c.c, c.d, c.e);
        // These settings belong to the whole process, so each case starts from a new object. They
        // are reset for the model before the first recovery formula is set.
        WhittleExportSettings& whittle = theWhittleExportSettings();
        whittle = WhittleExportSettings();
        whittle.ResetForModel(5, 0);
        // The names are in the model's order, loaded before calculated, as the formulas below are
        // given in terms of them.
        whittle.variableNames = {"a", "b", "c", "d", "e"};
        // The text, the displayed text and the compiled record are set from the same formula, so
        // the settings agree with each other before the rename.
        whittle.processFormula = whittle.processFormulaDisplay = c.process;
        whittle.processRpn = blockFormula(c.process);
        whittle.recoveryFormula[0] = whittle.recoveryFormulaDisplay[0] = c.recovery;
        whittle.recoveryRpn[0] = blockFormula(c.recovery);
        ModalAnswerer answer;
        Run(c.calculated, [&](CVariableEditDialog& d) {
            selectRow(d, c.row);
            d.m_runLoaded = [&](CVariableLoadedDialog& v) {
                v.m_name = c.name;
                return true;
            };
            d.m_runCalculated = [&](CVariableCalculatedDialog& v) {
                v.m_name = c.name;
                return true;
            };
            d.OnEdit();
            QApplication::processEvents();
            return true;
        });
        EXPECT_EQ(answer.messages.join("|").toStdString(), c.message);
        EXPECT_EQ(theCompositeModel().formulas, c.formulas);
        std::vector<std::string> names;
        std::vector<bool> calculated;
        theCompositeModel().GetVariableNames(names, calculated);
        const bool renamed = c.message.empty();
        // Calculated variables follow the two loaded ones, so their row is moved on by 2: row 1 is
        // names[3], which is d. After a refusal the old name is expected, and the loaded cases all
        // rename row 1, which is b.
        EXPECT_EQ(names[c.calculated ? 2 + c.row : c.row],
                  renamed ? c.name : std::string(c.calculated ? (c.row == 0 ? "c" : "d") : "b"));
        // After a refused rename these equal the texts put in before the command.
        EXPECT_EQ(whittle.processFormula, c.processAfter);
        EXPECT_EQ(whittle.recoveryFormula[0], c.recoveryAfter);
    }
}

// The project settings refer to variables by their place among all of them, loaded first. Recovery
// variable 3 is therefore d, row 1 of the calculated list, while gravity variable 1 is b and
// thickness variable 0 is a.
TEST_F(VariableDefinitionTest, AVariableTheProjectSettingsUseIsNotRemoved)
{
    const struct {
        const char* what;
        bool calculated;
        int row;
        std::function<void(CProjectSettings&)> use;
        std::string message;
    } cases[] = {
        {"the specific gravity", false, 1, [](CProjectSettings& ps) { ps.m_bVariableSG = 1; ps.m_nSGVariable = 1; },
         "That variable has Specific Gravity dependent upon it.\nPlease edit Specific Gravity before deleting"},
        {"the recovery", true, 1, [](CProjectSettings& ps) { ps.m_nRecoveryMode = 2; ps.m_nRecoveryVariable = 3; },
         "That variable has Recovery dependent upon it.\nPlease edit Recovery before deleting"},
        {"the thickness of a 2-D model", false, 0,
         [](CProjectSettings& ps) { ps.m_nModelType = 1; ps.m_nThicknessVariable = 0; },
         "That variable has Thickness dependent upon it.\nPlease edit Thickness before deleting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // These formulas name no variable, so none of them can refuse the removal and the message
        // must come from the project settings. No blocks are stored either.
        define("1 + 2", "3 * 2", "4 - 1", false);
        CProjectSettings& ps = theProjectSettings();
        // The settings keep their values from one case to the next, so each use is switched off
        // and its variable set to -1 before the case switches on the one it tests.
        ps.m_bVariableSG = 0;
        ps.m_nSGVariable = -1;
        ps.m_nRecoveryMode = 0;
        ps.m_nRecoveryVariable = -1;
        ps.m_nModelType = 0;
        ps.m_nThicknessVariable = -1;
        c.use(ps);
        // ps is a reference to the live settings, so the values to compare with need a copy, taken
        // after the case has made its change.
        const CProjectSettings before = ps;
        ModalAnswerer answer;
        Run(c.calculated, [&](CVariableEditDialog& d) {
            d.m_confirmRemove = [] { return true; };
            selectRow(d, c.row);
            d.OnRemove();
            QApplication::processEvents();
            EXPECT_FALSE(d.m_list->topLevelItem(c.row)->text(0).startsWith("REMOVED-"));
            EXPECT_EQ(d.m_list->topLevelItemCount(), c.calculated ? 3 : 2);
            return true;
        });
        EXPECT_EQ(answer.messages.join("|").toStdString(), c.message);
        EXPECT_EQ(theCompositeModel().calcNames, (std::vector<std::string>{"c", "d", "e"}));
        EXPECT_EQ(loadedNames(), (std::vector<std::string>{"a", "b"}));
        // The places must not move either: a refused removal leaves the settings pointing at the
        // same variables as before.
        EXPECT_EQ(ps.m_nSGVariable, before.m_nSGVariable);
        EXPECT_EQ(ps.m_nRecoveryVariable, before.m_nRecoveryVariable);
        EXPECT_EQ(ps.m_nThicknessVariable, before.m_nThicknessVariable);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalDriver.h"

#include "dialogs/ScriptEstimationWrapperDialog.h"
#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/DialogKrigeVariable.h"
#include "dialogs/estimation/DialogScriptMethod.h"
#include "dialogs/estimation/DialogScriptSheet.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "scripthost/ScriptEditor.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <functional>
#include <string>

namespace {

// The script editor and compiler the method pages call in these tests.
std::string g_edited;
// Counts the calls to fakeCompile. SetUp zeroes it, so a test sees just its own compilations.
int g_compiles = 0;
// What fakeCompile returns. With 0 the page reports a failed compilation; SetUp puts 1 back before
// the next test.
int g_compileResult = 1;

// Plays an editing session without a window: whatever the text held is replaced by g_edited.
// Setting g_edited to the current script therefore stands for an edit that changed nothing.
void fakeEditor(AngelScript::asIScriptEngine*, AngelScript::asIScriptContext*, std::string* text, std::string)
{
    *text = g_edited;
}

// Ignores the source it is given, so text such as "new", which is no script, succeeds or fails as
// g_compileResult says.
int fakeCompile(AngelScript::asIScriptEngine*, const std::string*)
{
    ++g_compiles;
    return g_compileResult;
}

// Puts the two fakes into the static hooks of DialogScriptMethod and restores the kept ones
// afterwards, because static pointers outlive a test and would carry over into the next. Both
// objects get the same three assays.
struct ScriptSheetFixture : ::testing::Test {
    GeoEstimationByScript estimation;
    GeoClassificationByScript classification;
    // The initialisers of these two members run when the fixture is built, before SetUp, so they
    // still catch the hooks as they were.
    DialogScriptMethod::EditorFunction keptEditor = DialogScriptMethod::runEditor;
    DialogScriptMethod::CompileFunction keptCompile = DialogScriptMethod::compile;

    void SetUp() override
    {
        DialogScriptMethod::runEditor = &fakeEditor;
        DialogScriptMethod::compile = &fakeCompile;
        g_compiles = 0;
        g_compileResult = 1;
        // The cast gives both elements one pointer type; without it the type of the braced list
        // could not be deduced.
        for (GeoEstimationByScript* e : {&estimation, static_cast<GeoEstimationByScript*>(&classification)}) {
            // The order matters: the variable page test picks index 2 in a list and expects REC.
            e->addAssay("AU");
            e->addAssay("SG");
            e->addAssay("REC");
        }
    }
    void TearDown() override
    {
        DialogScriptMethod::runEditor = keptEditor;
        DialogScriptMethod::compile = keptCompile;
    }

    // The action has to be queued before the sheet opens, because edit blocks while the sheet is
    // shown and the timer fires inside that wait. The action must end the sheet itself with
    // pressOk or pressCancel. Empty flags become four times false, which leaves the method page
    // alone.
    void editEstimation(std::array<bool, 4> flags, std::function<void(DialogScriptSheet*)> action)
    {
        whenModal<DialogScriptSheet>(action);
        ScriptEstimationWrapperDialog peer(&estimation);
        peer.edit(flags.data());
    }
    // Follows the same order as editEstimation. The flags are taken by value, so the pointer
    // passed to edit stays good while the sheet is open.
    void editClassification(std::array<bool, 4> flags, std::function<void(DialogScriptSheet*)> action)
    {
        whenModal<DialogScriptSheet>(action);
        ScriptClassificationWrapperDialog peer(&classification);
        peer.edit(flags.data());
    }
};

// Answers the next question box and records its text.
void answer(QMessageBox::StandardButton button, std::string* text)
{
    // Call this before the click that raises the question, since that click returns after the box
    // is closed. The string must outlive the box, as it is filled from the timer.
    whenModal<QMessageBox>([button, text](QMessageBox* box) {
        *text = box->text().toStdString();
        box->button(button)->click();
    });
}

} // namespace

// Follows a stored weighting code through the list and back. 0 and 7 show the first choice and
// return as 1; 3.9 loses its fraction, shows D*Recovery and returns as 3. The exponent 2.5 must
// come through unchanged.
TEST_F(ScriptSheetFixture, WeightingCodesOutsideTheListShowDistanceOnly)
{
    for (double code : {0.0, 7.0, 3.9}) {
        estimation.setMethod(1, 2.5, code, 0);
        std::string shown;
        editEstimation({}, [&shown](DialogScriptSheet* sheet) {
            EXPECT_EQ(sheet->GetTitle(), "Estimation By Script Parameters");
            EXPECT_EQ(sheet->GetPageCount(), 1);
            shown = sheet->methodPage()->control<QComboBox>(1050)->currentText().toStdString();
            EXPECT_TRUE(sheet->methodPage()->control(1050)->isEnabled());
            // With method 1 the edit button 1032 is off; the test that clicks it sets method 0
            // first.
            EXPECT_FALSE(sheet->methodPage()->control(1032)->isEnabled());
            // Needed although nothing was edited: OK writes the shown choice back, which is how 0
            // and 7 turn into 1.
            sheet->pressOk();
        });
        double exponent = 0, weighting = 0;
        EXPECT_EQ(estimation.getMethod(&exponent, &weighting, nullptr), 1);
        EXPECT_EQ(exponent, 2.5);
        EXPECT_EQ(shown, code == 3.9 ? "D*Recovery" : "Distance only") << code;
        EXPECT_EQ(weighting, code == 3.9 ? 3.0 : 1.0) << code;
    }
}

// Two rounds on one script: No must leave the text and method 2 alone, Yes must replace the text
// and move to method 0, shown by radio button 1055.
TEST_F(ScriptSheetFixture, GenerateAsksBeforeOverwritingAScript)
{
    estimation.setScript("double EstimateBlock( double cx, double cy, double cz ) { return 1; }");
    estimation.setMethod(2, 2, 1, 0);
    std::string question;
    editEstimation({}, [&question](DialogScriptSheet* sheet) {
        // The sheet is itself the active modal window at this point. The cast in whenModal passes
        // it over until the question opens on top of it.
        answer(QMessageBox::No, &question);
        sheet->methodPage()->control<QPushButton>(1033)->click();
        EXPECT_EQ(sheet->methodPage()->method, 2);
        sheet->pressOk();
    });
    EXPECT_EQ(question, "Overwrite the current script?");
    EXPECT_EQ(estimation.getScript(), "double EstimateBlock( double cx, double cy, double cz ) { return 1; }");
    EXPECT_EQ(estimation.getMethod(nullptr, nullptr, nullptr), 2);

    // Starts from what the first round left, so it depends on method 2 still being stored.
    editEstimation({}, [&question](DialogScriptSheet* sheet) {
        answer(QMessageBox::Yes, &question);
        sheet->methodPage()->control<QPushButton>(1033)->click();
        EXPECT_TRUE(sheet->methodPage()->control<QRadioButton>(1055)->isChecked());
        sheet->pressOk();
    });
    // The expected text is that of method 2, in force when the button was pressed, although the
    // stored method reads 0 by now.
    EXPECT_EQ(estimation.getScript(), GeoEstimationByScript::getPredefinedScript(2, 0, 0, 0));
    EXPECT_EQ(estimation.getMethod(nullptr, nullptr, nullptr), 0);
}

// The page takes over the new text at once, while the estimation keeps "old" because the sheet is
// cancelled. The compilation and its failure message come from the edit button, not from OK.
TEST_F(ScriptSheetFixture, EditKeepsAChangedScriptOnlyWhenAskedAndCompilesIt)
{
    estimation.setScript("old");
    estimation.setMethod(0, 2, 1, 0);
    // Unchanged: nothing asked, nothing compiled.
    g_edited = "old";
    editEstimation({}, [](DialogScriptSheet* sheet) {
        sheet->methodPage()->control<QPushButton>(1032)->click();
        sheet->pressCancel();
    });
    EXPECT_EQ(g_compiles, 0);

    // Changed and kept: compiled at once, though the sheet is cancelled,
    // and the program hears that "main" no longer holds its script.
    AngelScript::asIScriptEngine* engine = AngelScript::asCreateScriptEngine();
    int replaced = 0;
    // The handler captures a local by reference, so it has to be taken off again before this test
    // ends.
    SetMainModuleReplacedHandler(engine, [&replaced](AngelScript::asIScriptEngine*) { ++replaced; });
    estimation.setMachine(engine, nullptr, "main");
    g_edited = "new";
    g_compileResult = 0;
    std::string question;
    std::string failure;
    editEstimation({}, [&](DialogScriptSheet* sheet) {
        whenModal<QMessageBox>([&](QMessageBox* box) {
            question = box->text().toStdString();
            // The compilation's failure follows the answer.
            whenModal<QMessageBox>([&failure](QMessageBox* next) {
                failure = next->text().toStdString();
                next->accept();
            });
            // The click comes last, because the failure box follows it and its handler must
            // already be waiting.
            box->button(QMessageBox::Yes)->click();
        });
        sheet->methodPage()->control<QPushButton>(1032)->click();
        EXPECT_EQ(sheet->methodPage()->script, "new");
        sheet->pressCancel();
    });
    EXPECT_EQ(question, "The script has changed.\nDo you want to keep it?");
    EXPECT_EQ(g_compiles, 1);
    EXPECT_EQ(failure, "Error in script compilation.\nScript is ignored.");
    EXPECT_EQ(estimation.getScript(), "old");
    // One replacement is expected even though the compilation failed.
    EXPECT_EQ(replaced, 1);
    SetMainModuleReplacedHandler(engine, {});
    // The fixture's estimation outlives this body, so it must let go of the engine before the
    // engine is released.
    estimation.setMachine(nullptr, nullptr, "main");
    engine->ShutDownAndRelease();
}

// With just the last flag set, the variable page comes second, at index 1. Changing the recovery
// must leave the density and the estimated assay as they are.
TEST_F(ScriptSheetFixture, VariablePageShowsAndStoresGravityAndRecovery)
{
    estimation.setAssayDensity("SG");
    editEstimation({false, false, false, true}, [](DialogScriptSheet* sheet) {
        ASSERT_EQ(sheet->GetPageCount(), 2);
        // isVisible is true for a widget whose parents are shown as well, so the page must be
        // active before the check.
        sheet->SetActivePage(1);
        DialogKrigeVariable* page = sheet->variablePage();
        EXPECT_TRUE(page->control(1050)->isVisible());
        EXPECT_EQ(page->control<QComboBox>(1050)->currentText(), "SG");
        page->control<QComboBox>(1051)->setCurrentIndex(2);
        sheet->pressOk();
    });
    EXPECT_EQ(estimation.getAssayDensityName(), "SG");
    EXPECT_EQ(estimation.getAssayRecoveryName(), "REC");
    EXPECT_EQ(estimation.getAssayToEstimateName(), "AU");
}

// A refused size keeps the sheet open, so the same action can correct it and then cancel; the
// stored stream must not change. The second round accepts 2.5 with OK and finds it stored.
TEST_F(ScriptSheetFixture, ClassificationMethodAndSize)
{
    classification.setMethod(1, 3.0, 0, 0);
    const std::string before = classification.getStream();
    editClassification({true, true, true, true}, [](DialogScriptSheet* sheet) {
        EXPECT_EQ(sheet->GetTitle(), "Classification By Script Parameters");
        EXPECT_EQ(sheet->GetPageCount(), 5);
        DialogScriptMethod* page = sheet->methodPage();
        EXPECT_TRUE(page->control<QRadioButton>(1058)->isChecked());
        EXPECT_FALSE(page->control(1059)->isEnabled());
        page->control<QLineEdit>(1060)->setText("0.5"); // below 1: refused
        // Queued ahead of pressOk, which opens the refusal box and waits for it.
        whenModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
        EXPECT_FALSE(sheet->pressOk());
        page->control<QLineEdit>(1060)->setText("2.5");
        sheet->pressCancel();
    });
    EXPECT_EQ(classification.getStream(), before);

    editClassification({}, [](DialogScriptSheet* sheet) {
        sheet->methodPage()->control<QLineEdit>(1060)->setText("2.5");
        sheet->pressOk();
    });
    double size = 0;
    EXPECT_EQ(classification.getMethod(&size, nullptr, nullptr), 1);
    EXPECT_EQ(size, 2.5);
}

TEST(ScriptWrappers, EditWithoutFlagsArgumentDoesNothing)
{
    GeoEstimationByScript estimation;
    const std::string before = estimation.getStream();
    ScriptEstimationWrapperDialog peer(&estimation);
    // The typed zero is an integer, not a null pointer constant, so it cannot be taken for a null
    // flags array. No action is queued, as no sheet is expected.
    peer.edit(std::int32_t{0});
    ScriptEstimationWrapperDialog copy = peer;
    // A copied peer points at the same estimation; the object itself is not duplicated.
    EXPECT_EQ(copy.object(), &estimation);
    EXPECT_EQ(estimation.getStream(), before);
}

TEST_F(ScriptSheetFixture, GridAndSearchWrittenBackWithTheSearchParameters)
{
    GeoBlocksGrid grid;
    // Blocks of 10 with the first centre at 0 and indices 1 to 5 on each axis. Raising the last Y
    // index to 8 moves its centre to (8 - 1) * 10 = 70, the text expected in field 1071.
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 5, 5, 5);
    estimation.setGrid(grid);
    editEstimation({true, true, false, false}, [](DialogScriptSheet* sheet) {
        ASSERT_EQ(sheet->GetPageCount(), 3);
        sheet->SetActivePage(1);
        QLineEdit* endIndexY = sheet->gridPage()->control<QLineEdit>(1074);
        endIndexY->setText("8");
        // QLineEdit does not send this signal on setText, so the test sends it to make the page
        // work out the coordinate.
        emit endIndexY->editingFinished();
        EXPECT_EQ(sheet->gridPage()->control<QLineEdit>(1071)->text(), "70");
        sheet->SetActivePage(2);
        DialogKrigeEllipsoid* search = sheet->ellipsoidPage();
        search->control<QLineEdit>(1048)->setText("120.5");
        search->control<QLineEdit>(1002)->setText("16");
        search->control<QCheckBox>(1104)->click();
        search->control<QLineEdit>(1004)->setText("3");
        EXPECT_TRUE(sheet->pressOk());
    });
    EXPECT_EQ(estimation.getGrid().getYMaxGridIndex(), 8);
    EXPECT_EQ(estimation.getEllipsoid().getAzimuthDegrees(), 120.5);
    std::int32_t maximum = 0, perHole = 0;
    estimation.getSearchParameters(nullptr, nullptr, &maximum, nullptr, nullptr, &perHole);
    EXPECT_EQ(maximum, 16);
    EXPECT_EQ(perHole, 3);
    EXPECT_TRUE(estimation.getLimitPerDrillhole());
}

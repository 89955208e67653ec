// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CColorTable.h"
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "project/ProjectScript.h"
#include "shell/CProjectSetupWizard.h"

#include "model/CFormulaDialog.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/CompositeTagSet.h"

#include "model/CookieStores.h"

#include "ModalHelper.h"

#include "flatfile/FlatFileWriter.h"
#include "scripthost/ScriptEditor.h"
#include "scripthost/ScriptHost.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <fstream>
#include <memory>

namespace {

// The document and its set-up work on program-wide objects, so a test's changes would otherwise
// reach the tests that run after it. SetUp copies the project settings, the colour table and the
// project script, and TearDown writes the copies back. Only the settings start from their
// defaults; the colour table and the script reach a test as they were found, so a test that
// depends on them sets them first.
class CQuarrixDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = theProjectSettings();
        savedTables = theColorTable();
        savedScript = theProjectScript();
        // The reset has to follow the copy above: done earlier, TearDown would restore the
        // defaults instead of the settings found at the start.
        theProjectSettings() = CProjectSettings();
    }
    void TearDown() override
    {
        theProjectSettings() = saved;
        theColorTable() = savedTables;
        theProjectScript() = savedScript;
    }
    CProjectSettings saved;
    CColorTable savedTables;
    std::string savedScript;
};

} // namespace

// Line ends of all three kinds come out as "\n", and one is added after the text that follows the
// last line end, even when that text is empty. So "int c;" at the end of a file gets one "\n",
// while "int c;\n" becomes "int c;\n\n".
TEST_F(CQuarrixDocTest, defaultScriptIsReadLineByLine)
{
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "default.as";
    struct Case {
        std::string content;
        std::string script;
    };
    // The 300-character line shows that a long line is neither cut nor split.
    const Case cases[] = {
        {"void a(){}\nint b;\nint c;\n", "void a(){}\nint b;\nint c;\n\n"},
        {"void a(){}\nint b;\nint c;", "void a(){}\nint b;\nint c;\n"},
        {"int a;\r\nint b;\r\n", "int a;\nint b;\n\n"},
        {"int a;\rint b;\r", "int a;\nint b;\n\n"},
        {std::string(300, 'x') + "\n", std::string(300, 'x') + "\n\n"},
    };
    CQuarrixDoc doc;
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, which writes the file out
        // and closes it before it is read. Binary mode keeps the "\r" and "\n" bytes exactly as
        // the case gives them.
        std::ofstream(file, std::ios::binary) << c.content;
        // A known earlier text shows that the file's script replaces the old one and is not added
        // to it.
        theProjectScript() = "previous";
        ASSERT_TRUE(doc.ReadDefaultScript(file));
        EXPECT_EQ(theProjectScript(), c.script);
    }
    // An empty file and a missing file leave the project script alone.
    std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
    theProjectScript() = "previous";
    doc.ReadDefaultScript(file);
    EXPECT_EQ(theProjectScript(), "previous");
    EXPECT_FALSE(doc.ReadDefaultScript(file.parent_path() / "missing.as"));
    EXPECT_EQ(theProjectScript(), "previous");
}

TEST_F(CQuarrixDocTest, documentSetsUpTheScriptEngineWithItsModuleAndReleasesItAtTheEnd)
{
    auto doc = std::make_unique<CQuarrixDoc>();
    AngelScript::asIScriptEngine* engine = doc->ScriptEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_NE(doc->ScriptContext(), nullptr);
    ASSERT_NE(doc->ScriptModule(), nullptr);
    EXPECT_STREQ(doc->ScriptModule()->GetName(), "main");
    EXPECT_EQ(engine->GetModule("main"), doc->ScriptModule());
    // The host's functions are there: a script using them compiles.
    const std::string script = "int main() { string s = \"a\"; return int(s.length()); }";
    // AngelScript has no string type of its own, so this compiles only if the host has registered
    // one with a length method. A result of 1 is what these tests take for success.
    EXPECT_EQ(CompileScript(engine, &script), 1);
    // The document lets go of its engine once: a reference of our own is
    // the last one left.
    engine->AddRef();
    doc.reset();
    // Release returns the number of references left. A 1 here would mean that the document kept
    // one of its own; at 0 the engine is destroyed and the pointer must not be used again.
    EXPECT_EQ(engine->Release(), 0);
}

TEST_F(CQuarrixDocTest, aDocumentMadeWhileAnotherLivesKeepsItsOwnEngine)
{
    // As a start-up that runs again makes its document before the last one
    // is gone.
    auto first = std::make_unique<CQuarrixDoc>();
    auto second = std::make_unique<CQuarrixDoc>();
    ASSERT_NE(second->ScriptEngine(), nullptr);
    EXPECT_NE(first->ScriptEngine(), second->ScriptEngine());
    // The older document goes first, so anything its destructor cleared that the younger one also
    // relies on would show in the compile that follows.
    first.reset();
    const std::string script = "int main() { return 1; }";
    EXPECT_EQ(CompileScript(second->ScriptEngine(), &script), 1);
    ASSERT_NE(second->ScriptEngine()->GetModule("main"), nullptr);
    EXPECT_NE(second->ScriptEngine()->GetModule("main")->GetFunctionByDecl("int main()"), nullptr);
}

// Two documents are alive because the notice carries nothing but an engine, which has to lead to
// the right document.
TEST_F(CQuarrixDocTest, theProjectScriptGoesBackIntoMainOnceTheEditorHasReplacedIt)
{
    theProjectScript() = "double Calculated() { return 7.5; }\n";
    auto first = std::make_unique<CQuarrixDoc>();
    auto doc = std::make_unique<CQuarrixDoc>();
    AngelScript::asIScriptEngine* engine = doc->ScriptEngine();
    ASSERT_NE(engine, nullptr);
    // What the editor's Build leaves in "main".
    const std::string edited = "int main() { return 0; }";
    // Compiling the edited text leaves "main" without Calculated(). The check below confirms that,
    // as the later expectations would otherwise hold even if the notice did nothing.
    ASSERT_EQ(CompileScript(engine, &edited), 1);
    EXPECT_EQ(doc->ScriptModule()->GetFunctionByDecl("double Calculated()"), nullptr);

    scriptel::mainModuleReplaced(engine);
    // The module is asked for again after the notice and not kept in a variable, so the test
    // doesn't depend on the module object surviving the rebuild.
    ASSERT_NE(doc->ScriptModule(), nullptr);
    EXPECT_NE(doc->ScriptModule()->GetFunctionByDecl("double Calculated()"), nullptr);
    EXPECT_EQ(doc->ScriptModule()->GetFunctionByDecl("int main()"), nullptr);

    // Each document answers for its own engine only, also once the other
    // is gone.
    first.reset();
    // The edited script has to be compiled again, since the first notice has already put the
    // project script back. This round shows that the first document's end did not detach the
    // second from its engine.
    ASSERT_EQ(CompileScript(engine, &edited), 1);
    scriptel::mainModuleReplaced(engine);
    EXPECT_NE(doc->ScriptModule()->GetFunctionByDecl("double Calculated()"), nullptr);
}

TEST_F(CQuarrixDocTest, documentKnowsTheProgramFoldersAndStartsWithTheSectionMapChoices)
{
    CQuarrixDoc doc;
    EXPECT_EQ(std::filesystem::path(FlatFileWriter::templatePath).filename(), "templates");
    EXPECT_FALSE(CQuarrixDoc::ProgramFolder().empty());
    EXPECT_EQ(std::filesystem::path(CQuarrixDoc::HelpFile()),
              std::filesystem::path(CQuarrixDoc::ProgramFolder()) / "scripting_manual" / "index.html");
    EXPECT_FALSE(CQuarrixDoc::TempFolder().empty());
    // The folder comes without a slash at its end, so whoever joins a file name to it has to
    // supply the separator.
    EXPECT_NE(CQuarrixDoc::TempFolder().back(), '/');
    // The choices are read as six groups of three, each starting as 0, 1, 1; the last group, g =
    // 5, takes indexes 15 to 17.
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(doc.m_nSectionMapChoices[static_cast<std::size_t>(g * 3)], 0);
        EXPECT_EQ(doc.m_nSectionMapChoices[static_cast<std::size_t>(g * 3 + 1)], 1);
        EXPECT_EQ(doc.m_nSectionMapChoices[static_cast<std::size_t>(g * 3 + 2)], 1);
    }
    EXPECT_EQ(doc.m_nSectionMapExtra[0], 0);
    EXPECT_EQ(doc.m_nSectionMapExtra[1], 0);
}

// New on the frame leads to the document's set-up, which hands the wizard to m_runWizard. The
// origin is the middle of each extent: (0 + 100) / 2 = 50, (0 + 200) / 2 = 100 and (0 + 50) / 2 =
// 25.
TEST_F(CQuarrixDocTest, finishedSetUpPutsTheOriginAtTheCentreOfTheExtents)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    // This name and the flag below are remains of an earlier project; the set-up must bring them
    // back to "Table#1" and 0.
    theColorTable().m_strTableNames[0] = "Left over";
    theProjectSettings().m_bCompositesLoaded = 1;
    // The hook stands in for running the wizard in front of a user: it fills in the controls and
    // returns true for finished, where false means cancelled.
    doc.m_runWizard = [](CProjectSetupWizard& wizard) {
        const double minimum[3] = {0, 0, 0};
        const double maximum[3] = {100, 200, 50};
        const char* minIds[3] = {"1064", "1065", "1066"};
        const char* maxIds[3] = {"1070", "1071", "1072"};
        for (int a = 0; a < 3; ++a) {
            // Controls are found by object name. findChild searches the whole wizard, so the page
            // they are on does not have to be the current one.
            wizard.findChild<QDoubleSpinBox*>(QString::fromLatin1(minIds[a]))->setValue(minimum[a]);
            wizard.findChild<QDoubleSpinBox*>(QString::fromLatin1(maxIds[a]))->setValue(maximum[a]);
        }
        wizard.findChild<QDoubleSpinBox*>(QStringLiteral("1151"))->setValue(2.7);
        wizard.findChild<QCheckBox*>(QStringLiteral("1112"))->setChecked(true);
        return true;
    };
    frame.action(CommandIds::ID_FILE_NEW)->trigger();

    const CProjectSettings& ps = theProjectSettings();
    EXPECT_EQ(ps.m_bProjectInitialised, 1);
    EXPECT_EQ(ps.m_bOriginSet, 1);
    EXPECT_EQ(ps.m_bOriginFixed, 1);
    EXPECT_EQ(ps.m_bCompositesLoaded, 0); // reset by the set-up
    EXPECT_EQ(ps.m_ptOrigin, (CProjectSettings::Point{50.0, 100.0, 25.0}));
    EXPECT_EQ(ps.m_ptMax, (CProjectSettings::Point{100.0, 200.0, 50.0}));
    EXPECT_EQ(ps.m_ptZoomMin, (CProjectSettings::Point{0.0, 0.0, 0.0}));
    EXPECT_DOUBLE_EQ(ps.m_dDefaultSG, 2.7);
    EXPECT_EQ(ps.m_nModelType, 0);
    EXPECT_EQ(ps.m_nSGVariable, -1);
    EXPECT_EQ(theColorTable().m_strTableNames[0], "Table#1");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("[Untitled]"));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("[Untitled] - Quarrix"));
    // The command states are refreshed here explicitly; the log command is enabled now and stays
    // disabled after a cancelled set-up.
    frame.UpdateCommandUI();
    EXPECT_TRUE(frame.action(CommandIds::ID_OPEN_PROJECT_LOG)->isEnabled());
}

TEST_F(CQuarrixDocTest, cancelledSetUpLeavesTheProjectNotInitialisedAndSaysSo)
{
    CQuarrixDoc doc;
    // The flags and the cookie imitate a project that was open before, so the test shows that
    // cancelling still clears it and does not fall back to it.
    theProjectSettings().m_bProjectInitialised = 1;
    theProjectSettings().m_bSurfacesLoaded = 1;
    theCookieStores().strings["previous project"] = "kept?";
    doc.m_runWizard = [](CProjectSetupWizard&) { return false; };
    // It has to exist before ProjectSetup runs, because the message is raised inside that call and
    // is collected here.
    ModalAnswerer answer;
    doc.ProjectSetup();
    // The previous project's cookies never reach the next project's file.
    EXPECT_TRUE(theCookieStores().Empty());
    EXPECT_EQ(theProjectSettings().m_bProjectInitialised, 0);
    EXPECT_EQ(theProjectSettings().m_bSurfacesLoaded, 0);
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral("Project Settings Not Initialized.\n\nA New Project Must Be "
                                                          "Started Or An Existing\nProject Loaded Before Proceeding")});
    CMainFrame frame(&doc);
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.action(CommandIds::ID_OPEN_PROJECT_LOG)->isEnabled());
}

// Choices that don't fit the model type or recovery mode are dropped and not stored. Recovery mode
// 2 keeps the variable and sets the fixed recovery to 1.0, so 0.4 is lost; mode 1 keeps 0.85 and
// sets the variable to -1.
TEST_F(CQuarrixDocTest, setUpValuesGoToTheProjectSettingsByModelTypeAndRecoveryMode)
{
    ProjectSetupValues twoD;
    twoD.modelType = 1;
    twoD.thicknessVariable = 2;
    twoD.gradeThickness = 1;
    twoD.recoveryMode = 2;
    twoD.recoveryVariable = 1;
    twoD.fixedRecovery = 0.4;
    twoD.variableSG = 1;
    twoD.sgVariable = 3;
    twoD.fieldNames = {"Au", "Cu", "Thick", "SG"};
    CQuarrixDoc::ApplyProjectSetup(twoD);
    const CProjectSettings& ps = theProjectSettings();
    EXPECT_EQ(ps.m_nModelType, 1);
    EXPECT_EQ(ps.m_nThicknessVariable, 2);
    EXPECT_EQ(ps.m_bGradeThickness, 1);
    EXPECT_EQ(ps.m_nRecoveryMode, 2);
    EXPECT_EQ(ps.m_nRecoveryVariable, 1);
    EXPECT_DOUBLE_EQ(ps.m_dFixedRecovery, 1.0);
    EXPECT_EQ(ps.m_nSGVariable, 3);
    // One entry for each of the four field names.
    EXPECT_EQ(ps.m_aShowErrors.size(), 4u);

    // The model type stays at its default of 0, under which the thickness variable and grade
    // thickness are not kept. The settings still hold the values of the first call, so the -1 and
    // 0 expected below must be written actively.
    ProjectSetupValues fixed;
    fixed.thicknessVariable = 2;
    fixed.gradeThickness = 1;
    fixed.recoveryMode = 1;
    fixed.fixedRecovery = 0.85;
    fixed.recoveryVariable = 1;
    fixed.sgVariable = 3; // without variable SG it is not kept
    CQuarrixDoc::ApplyProjectSetup(fixed);
    EXPECT_EQ(ps.m_nModelType, 0);
    EXPECT_EQ(ps.m_nThicknessVariable, -1);
    EXPECT_EQ(ps.m_bGradeThickness, 0);
    EXPECT_DOUBLE_EQ(ps.m_dFixedRecovery, 0.85);
    EXPECT_EQ(ps.m_nRecoveryVariable, -1);
    EXPECT_EQ(ps.m_nSGVariable, -1);
}

TEST_F(CQuarrixDocTest, wizardPagesRefuseNoFieldsAndASpecificGravityOfZero)
{
    CProjectSetupWizard wizard;
    ModalAnswerer answer;
    // A QWizard has no current page until it is shown.
    wizard.show();
    EXPECT_FALSE(wizard.currentPage()->validatePage());
    auto* fields = qobject_cast<CFieldNameEntry*>(wizard.currentPage());
    ASSERT_NE(fields, nullptr);
    fields->m_runFieldDialog = [](CAddFieldEntry& dialog) {
        // The blanks around the name are trimmed: the wizard's values hold "Au" at the end.
        dialog.m_strName = " Au ";
        return true;
    };
    wizard.currentPage()->findChild<QPushButton*>(QStringLiteral("1003"))->click();
    EXPECT_TRUE(wizard.currentPage()->validatePage());
    // next() validates the page itself before it moves on, so it works only because a field has
    // been added by now.
    wizard.next();
    wizard.findChild<QDoubleSpinBox*>(QStringLiteral("1151"))->setValue(0.0);
    EXPECT_FALSE(wizard.currentPage()->validatePage());
    // The default gravity is made valid first, so that the refusal that follows can come only from
    // the overburden value.
    wizard.findChild<QDoubleSpinBox*>(QStringLiteral("1151"))->setValue(2.6);
    wizard.findChild<QDoubleSpinBox*>(QStringLiteral("1152"))->setValue(0.0);
    EXPECT_FALSE(wizard.currentPage()->validatePage());
    EXPECT_EQ(answer.messages,
              (QStringList{QStringLiteral("You must enter at least one field"),
                           QStringLiteral("The default Specific Gravity can not be less than or equal to 0.0.\n"
                                          "Please enter a valid specific gravity."),
                           QStringLiteral("The Overburden Specific Gravity can not be less than or equal to 0.0.\n"
                                          "Please enter a valid specific gravity.")}));
    EXPECT_EQ(wizard.values().fieldNames, std::vector<std::string>{"Au"});
}

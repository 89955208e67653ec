// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestSupport.h"

#include "scripthost/ScriptEditor.h"
#include "scripthost/ScriptEventPump.h"
#include "scripthost/ScriptRunState.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QTest>

#include <cstring>

using namespace AngelScript;
using scriptel::CEditorDlg;
using MarkerUse = scriptel::ScintillaWindow::MarkerUse;

namespace {

// Drives the script editor through keys, menu commands and prompts, and checks what the user would
// see: the output text, line markers, caret, call tip and message boxes. A typical test opens a
// script, sets breakpoints, starts it with F5, inspects the suspended run and then continues or
// stops it. One set of line markers serves breakpoints, compiler messages and the suspended line
// in turn, so many checks ask both which lines are marked and what the marks mean. Marked lines
// count from 1 as in the numbered script here, while caretLine() counts from 0.
const std::string kLoop = "int twice(int v)\n"                 // 1
                          "{\n"                                // 2
                          "    return v * 2;\n"                // 3
                          "}\n"                                // 4
                          "int main()\n"                       // 5
                          "{\n"                                // 6
                          "    int total = 0;\n"               // 7
                          "    for (int i = 0; i < 6; i++)\n"  // 8
                          "    {\n"                            // 9
                          "        total += twice(i);\n"       // 10
                          "    }\n"                            // 11
                          "    return total;\n"                // 12
                          "}\n";                               // 13

// Resumes one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The value that F4 shows for the selected name.
std::string shownValue(const std::string& output)
{
    // Takes the first line; without a line break find() returns npos and substr() yields the whole
    // text.
    return output.substr(0, output.find('\n'));
}

} // namespace

TEST_F(EditorFixture, buildListsMessagesAndMarksTheirLinesUntilTheNextBreakpointCommand)
{
    // Line 1 also gets an arrow: the compiler names the function it compiles.
    open("int main()\n{\n    int x = 0;\n    return x;\n}\n");
    // Breakpoint on the return statement, a line that gets no compiler message in the builds
    // below, so it can be told apart from the arrows.
    caretTo(4);
    key(Qt::Key_F9);
    ASSERT_EQ(markedLines(), std::vector<int>{4});

    key(Qt::Key_F7);
    EXPECT_EQ(output(), "Builded, no error.");
    EXPECT_EQ(markedLines(), std::vector<int>{4});
    EXPECT_EQ(editor().markerUse(), MarkerUse::Breakpoint);

    // A failed build: red arrows on the message lines, the breakpoint waits.
    select("int x = 0");
    // The semicolon was not selected and stays, so the line now reads as a declaration with an
    // unknown type.
    dialog->replaceSelection("nonsense here");
    command(CEditorDlg::ID_BUILD);
    EXPECT_NE(output().find("at line 3 column"), std::string::npos) << output();
    EXPECT_EQ(markedLines(), (std::vector<int>{1, 3}));
    EXPECT_EQ(editor().markerUse(), MarkerUse::CompilerMessage);
    EXPECT_EQ(editor().markerBackground(), QColor(255, 0, 0));
    EXPECT_TRUE(dialog->breakpointsSaved());

    // The next breakpoint command brings the green circles back.
    caretTo(1);
    command(CEditorDlg::ID_NEXT_BREAKPOINT);
    EXPECT_EQ(markedLines(), std::vector<int>{4});
    EXPECT_EQ(editor().markerUse(), MarkerUse::Breakpoint);
    EXPECT_EQ(editor().markerBackground(), QColor(0, 255, 0));
    EXPECT_EQ(editor().caretLine(), 3);

    // Warnings only: listed, and the breakpoints stay.
    select("nonsense here");
    // Assigning 1.5 to an int draws a warning but still compiles, which is the case where messages
    // and breakpoints have to coexist.
    dialog->replaceSelection("int x = 1.5");
    caretTo(3);
    key(Qt::Key_F9);
    key(Qt::Key_F7);
    EXPECT_NE(output().find("at line 3 column"), std::string::npos) << output();
    // The success text belongs to a build without any message, so a warning suppresses it.
    EXPECT_EQ(output().find("Builded"), std::string::npos) << output();
    EXPECT_EQ(markedLines(), (std::vector<int>{3, 4}));
    EXPECT_EQ(editor().markerUse(), MarkerUse::Breakpoint);
    EXPECT_FALSE(dialog->breakpointsSaved());
}

TEST_F(EditorFixture, executeReportsHowTheRunEnded)
{
    struct Case {
        const char* script;
        const char* output;
        const char* message;
    };
    // A null message means that the run must not raise a message box. The last script indexes an
    // empty array, which throws at run time after a clean compile.
    const Case cases[] = {
        {"int main() { return 0; }\n", "Application finished normaly.\n", nullptr},
        {"void f() {}\n", "Application terminated in run time error.\n", "The function 'int main()' was not found."},
        {"int main() { int[] a; return a[3]; }\n", "Application terminated in run time error.\n",
         "The script ended with an exception.\n"},
    };
    open("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The list collects over the whole test, so it is emptied for each script before the count
        // is checked.
        messages.clear();
        editor().setText(c.script);
        key(Qt::Key_F5);
        EXPECT_EQ(output(), c.output);
        EXPECT_FALSE(dialog->isDebugging());
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            // Compares the beginning alone, because the box may go on with details of the
            // exception.
            EXPECT_EQ(messages[0].first.substr(0, std::string(c.message).size()), c.message);
            EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Error);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }

    // A script that does not compile keeps its breakpoints in the saved list
    // while the message lines carry the arrows.
    open("int main()\n{\n    int i = 0;\n    return 0\n}\n");
    caretTo(3);
    key(Qt::Key_F9);
    key(Qt::Key_F5);
    EXPECT_NE(output().find("at line 5"), std::string::npos) << output();
    EXPECT_EQ(editor().markerUse(), MarkerUse::CompilerMessage);
    EXPECT_EQ(markedLines(), (std::vector<int>{1, 5}));
    EXPECT_EQ(editor().caretLine(), 0) << "the first message line is shown";
    // F9 on the waiting breakpoint's line brings the breakpoints back; the
    // line keeps one breakpoint, which the next F9 removes.
    caretTo(3);
    key(Qt::Key_F9);
    EXPECT_EQ(markedLines(), std::vector<int>{3});
    EXPECT_EQ(editor().markerUse(), MarkerUse::Breakpoint);
    key(Qt::Key_F9);
    EXPECT_TRUE(markedLines().empty());
}

TEST_F(EditorFixture, conditionalBreakpointStopsOnlyWhenTheConditionHolds)
{
    open(kLoop);
    caretTo(10);
    // The answer is queued first, since the command opens the prompt and waits for it.
    answerNextPrompt("i > 3");
    command(CEditorDlg::ID_ADD_CONDITION);
    ASSERT_EQ(dialog->conditions().at(10), "i > 3");
    EXPECT_EQ(markedLines(), std::vector<int>{10});

    std::vector<std::string> values;
    key(Qt::Key_F5);
    // F5 both starts the run and resumes it, so one loop handles every stop. The size limit keeps
    // the test finite should the run never end.
    while (dialog->isDebugging() && values.size() < 10) {
        EXPECT_EQ(shownValue(output()), "Conditional breakpoint reached at line 10 (i > 3)");
        EXPECT_EQ(editor().markerUse(), MarkerUse::SuspendedLine);
        EXPECT_EQ(editor().caretLine(), 9);
        select("i)");
        editor().setSelection(editor().selectionStart(), editor().selectionStart() + 1);
        key(Qt::Key_F4);
        values.push_back(editor().callTip());
        key(Qt::Key_F5);
    }
    EXPECT_EQ(values, (std::vector<std::string>{"int i = 4", "int i = 5"}));
    EXPECT_EQ(output(), "Application finished normaly.\n");
    EXPECT_EQ(markedLines(), std::vector<int>{10});
    EXPECT_EQ(editor().markerUse(), MarkerUse::Breakpoint);

    // A condition that names no variable of the script never stops the run;
    // why is written once.
    answerNextPrompt("j > 3");
    caretTo(10);
    command(CEditorDlg::ID_ADD_CONDITION);
    key(Qt::Key_F5);
    EXPECT_FALSE(dialog->isDebugging());
    EXPECT_EQ(count(output(), "not evaluated"), 1u) << output();
    EXPECT_NE(output().find("(j > 3)"), std::string::npos);
    // The closing message is 30 characters long, line break included; the note about the condition
    // stands before it.
    EXPECT_EQ(output().substr(output().size() - 30), "Application finished normaly.\n");
}

TEST_F(EditorFixture, aConditionThatNeverHoldsInAnEndlessLoopEndsAtTheRunTimeLimit)
{
    open("int main()\n{\n    int i = 0;\n    while (true)\n    {\n        i++;\n        i += 0;\n    }\n"
         "    return 0;\n}\n");
    caretTo(6);
    key(Qt::Key_F9);
    answerNextPrompt("i < 0");
    command(CEditorDlg::ID_ADD_CONDITION);
    // A watchdog in place of the user's Ctrl+C, should the run not end.
    scriptel::ScriptEventPump::addClient();
    // Fires at 5000 ms, beyond the 4000 ms accepted below. A run ended by the watchdog therefore
    // fails the clock check and cannot pass for one that met its own time limit.
    after(5000, [] { scriptel::runState().abortRequested = true; });
    QElapsedTimer clock;
    clock.start();
    key(Qt::Key_F5);
    // Balances the addClient() call made before the run.
    scriptel::ScriptEventPump::removeClient();
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(dialog->isDebugging());
    EXPECT_EQ(output(), "Application terminated in run time error.\n");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().first, "The script was aborted before it could finish. Probably it timed out.\n");
}

TEST_F(EditorFixture, stepOverRunsThroughCallsAboveAndStepIntoEntersThem)
{
    struct Case {
        int key;
        int32_t stop;
    };
    for (const Case c : {Case{Qt::Key_F11, 12}, Case{Qt::Key_F12, 3}}) {
        SCOPED_TRACE(c.key);
        open(kLoop);
        caretTo(10);
        key(Qt::Key_F9);
        EXPECT_FALSE(dialog->action(CEditorDlg::ID_STEP_OVER)->isEnabled());
        key(Qt::Key_F5);
        ASSERT_TRUE(dialog->isDebugging());
        EXPECT_EQ(output(), "Breakpoint reached at line 10\n");
        EXPECT_TRUE(dialog->action(CEditorDlg::ID_STEP_OVER)->isEnabled());
        EXPECT_TRUE(dialog->action(CEditorDlg::ID_STEP_INTO)->isEnabled());
        EXPECT_TRUE(dialog->action(CEditorDlg::ID_STOP_DEBUGGING)->isEnabled());

        key(c.key);
        ASSERT_TRUE(dialog->isDebugging());
        EXPECT_EQ(output(), "Breakpoint reached at line " + std::to_string(c.stop) + "\n");
        EXPECT_EQ(markedLines(), std::vector<int>{c.stop});
        EXPECT_EQ(editor().caretLine(), c.stop - 1);

        command(CEditorDlg::ID_DELETE_ALL_BREAKPOINTS);
        key(Qt::Key_F5);
        EXPECT_FALSE(dialog->isDebugging());
        EXPECT_EQ(output(), "Application finished normaly.\n");
        EXPECT_FALSE(dialog->action(CEditorDlg::ID_STEP_INTO)->isEnabled());
        EXPECT_TRUE(markedLines().empty());
    }
}

TEST_F(EditorFixture, stopDebuggingLeavesTheRunSuspendedAndExecuteStartsAfresh)
{
    open(kLoop);
    caretTo(10);
    key(Qt::Key_F9);
    key(Qt::Key_F5);
    // The second F5 resumes to the next round, where i is 1. That value is what later tells a
    // resumed run from a fresh one.
    key(Qt::Key_F5);
    ASSERT_TRUE(dialog->isDebugging());
    select("i)");
    editor().setSelection(editor().selectionStart(), editor().selectionStart() + 1);
    key(Qt::Key_F4);
    EXPECT_EQ(editor().callTip(), "int i = 1");

    command(CEditorDlg::ID_STOP_DEBUGGING);
    EXPECT_FALSE(dialog->isDebugging());
    // Stopping ends the debugging session in the editor but does not abort the context, so the
    // state alone does not say whether a debug run is active.
    EXPECT_EQ(context->GetState(), asEXECUTION_SUSPENDED);
    EXPECT_FALSE(dialog->action(CEditorDlg::ID_STOP_DEBUGGING)->isEnabled());
    EXPECT_EQ(markedLines(), std::vector<int>{10});
    EXPECT_EQ(editor().caretPosition(), 0);
    // The steps do nothing now.
    key(Qt::Key_F11);
    EXPECT_EQ(context->GetState(), asEXECUTION_SUSPENDED);
    // Escape is no command: the editor stays.
    QTest::keyClick(dialog->menuBar(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Without a run going on, F4 shows the declaration alone.
    select("i)");
    editor().setSelection(editor().selectionStart(), editor().selectionStart() + 1);
    key(Qt::Key_F4);
    EXPECT_EQ(editor().callTip(), "int i");

    key(Qt::Key_F5);
    ASSERT_TRUE(dialog->isDebugging());
    select("i)");
    editor().setSelection(editor().selectionStart(), editor().selectionStart() + 1);
    key(Qt::Key_F4);
    // 0 proves a new run; had F5 resumed the old one, the next stop would have shown 2.
    EXPECT_EQ(editor().callTip(), "int i = 0");
}

TEST_F(EditorFixture, breakpointsAreWalkedToggledAndDeleted)
{
    open(kLoop);
    for (int line : {3, 7, 10}) {
        caretTo(line);
        key(Qt::Key_F9);
    }
    EXPECT_EQ(markedLines(), (std::vector<int>{3, 7, 10}));
    caretTo(8);
    command(CEditorDlg::ID_NEXT_BREAKPOINT);
    EXPECT_EQ(editor().caretLine(), 9);
    command(CEditorDlg::ID_NEXT_BREAKPOINT);
    EXPECT_EQ(editor().caretLine(), 9) << "no breakpoint after the last one";
    command(CEditorDlg::ID_PREVIOUS_BREAKPOINT);
    EXPECT_EQ(editor().caretLine(), 6);
    command(CEditorDlg::ID_PREVIOUS_BREAKPOINT);
    EXPECT_EQ(editor().caretLine(), 2);

    // F9 on a breakpoint removes it; the line's condition goes with it.
    key(Qt::Key_F9);
    EXPECT_EQ(markedLines(), (std::vector<int>{7, 10}));
    dialog->runCommand(CEditorDlg::ID_REMOVE_BREAKPOINT);
    caretTo(7);
    dialog->runCommand(CEditorDlg::ID_REMOVE_BREAKPOINT);
    EXPECT_EQ(markedLines(), std::vector<int>{10});

    answerNextPrompt("total > 2");
    caretTo(12);
    command(CEditorDlg::ID_ADD_CONDITION);
    EXPECT_EQ(markedLines(), (std::vector<int>{10, 12}));
    command(CEditorDlg::ID_DELETE_ALL_BREAKPOINTS);
    EXPECT_TRUE(markedLines().empty());
    EXPECT_TRUE(dialog->conditions().empty());
}

TEST_F(EditorFixture, variableDisplayShowsValuesOfTheSuspendedRun)
{
    struct Case {
        const char* declaration; // line 3 of the script
        const char* name;
        const char* shown;
    };
    // Covers the formatting rules: doubles in six digits, inner quotes shown without escapes,
    // arrays with their indexes, nested arrays on separate lines, and a null handle as
    // uninitialized. The int64 value does not fit into 32 bits.
    const Case cases[] = {
        {"int i = 5;", "i", "int i = 5"},
        {"double d = 2.5 / 3;", "d", "double d = 0.833333"},
        {"bool b = 1 < 2;", "b", "bool b = true"},
        {"uint8 u = 250;", "u", "uint8 u = 250"},
        {"int64 big = 5000000000;", "big", "int64 big = 5000000000"},
        {"string s = \"pit \\\"A\\\"\";", "s", "string s = \"pit \"A\"\""},
        {"int[] a = {1, 2};", "a", "int[] a = {[0] = 1, [1] = 2}"},
        {"int[][] n = {{1, 2}, {3}};", "n", "int[][] n = {\n[0] = {[0] = 1, [1] = 2}, \n[1] = {[0] = 3}}"},
        {"string[] t = {\"x\"};", "t", "string[] t = {[0] = \"x\"}"},
        {"int[]@ h;", "h", "int[]@ h = Unitialized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        const std::string script = std::string("int main()\n{\n    ") + c.declaration
            + "\n    int dummy = 0;\n    int later = 1;\n    return 0;\n}\n";
        // Searching for the name with a blank in front skips the same letter inside the type. For
        // "int i = 5;" the declaration starts at 17 and " i" is found at 3 within it, so the name
        // is at 17 + 3 + 1 = 21.
        const int name = static_cast<int>(script.find(c.declaration)
                                          + std::string(c.declaration).find(std::string(" ") + c.name) + 1);
        const int length = static_cast<int>(std::strlen(c.name));
        open(script);
        // Before any Execute in this editor nothing is shown.
        editor().setSelection(name, name + length);
        key(Qt::Key_F4);
        EXPECT_FALSE(editor().callTipShown());
        EXPECT_EQ(output(), "");

        caretTo(4);
        key(Qt::Key_F9);
        key(Qt::Key_F5);
        ASSERT_TRUE(dialog->isDebugging()) << output();
        // Blanks around the selected word do not matter.
        const int blankAfter = script[static_cast<size_t>(name + length)] == ' ' ? 1 : 0;
        editor().setSelection(name - 1, name + length + blankAfter);
        key(Qt::Key_F4);
        EXPECT_TRUE(editor().callTipShown());
        const std::string shown = editor().callTip();
        EXPECT_EQ(shown, c.shown);
        // F4 puts the value in front of the existing output instead of replacing it.
        EXPECT_EQ(output(), shown + "\nBreakpoint reached at line 4\n");

        // A variable declared further down is not in scope yet.
        select("later");
        key(Qt::Key_F4);
        // The lookup fails quietly, so the previous call tip is still there.
        EXPECT_EQ(editor().callTip(), shown);
        command(CEditorDlg::ID_STOP_DEBUGGING);
    }
}

TEST_F(EditorFixture, theProgramCompilesItsScriptAgainOnceTheEditorIsDone)
{
    std::vector<asEContextState> statesSeen;
    // Records the context's state at the moment the module is replaced, which shows whether a run
    // was still suspended then.
    SetMainModuleReplacedHandler(engine, [&](asIScriptEngine* replaced) {
        EXPECT_EQ(replaced, engine);
        statesSeen.push_back(context->GetState());
    });
    const std::string script = "int main()\n{\n    int i = 1;\n    return i;\n}\n";
    std::string text = script;
    // Must be set up before RunScriptEditor(), which blocks until the editor is closed.
    onNextModal([&](QWidget* modal) {
        auto* editorDialog = dynamic_cast<CEditorDlg*>(modal);
        // Inside a lambda a failed ASSERT leaves the lambda alone, not the whole test.
        ASSERT_NE(editorDialog, nullptr);
        scriptel::ScintillaWindow* window = editorDialog->editorWindow();
        editorDialog->runCommand(CEditorDlg::ID_BUILD);
        EXPECT_EQ(statesSeen.size(), 1u);
        window->goToLine(3);
        editorDialog->runCommand(CEditorDlg::ID_TOGGLE_BREAKPOINT);
        editorDialog->runCommand(CEditorDlg::ID_EXECUTE);
        ASSERT_TRUE(editorDialog->isDebugging());
        // Not while the run is suspended: it still needs its module.
        EXPECT_EQ(statesSeen.size(), 1u);
        // Edits during the suspended run, so the text handed back can be told from the one that
        // was executed.
        window->setText("// edited\n" + script);
        editorDialog->close();
    });
    RunScriptEditor(engine, context, &text, "Estimation script");
    EXPECT_EQ(text, "// edited\n" + script);
    // One replacement came from the build and the second from closing the editor, when the
    // suspended run had to be ended first.
    ASSERT_EQ(statesSeen.size(), 2u);
    EXPECT_NE(statesSeen[1], asEXECUTION_SUSPENDED);
    // The run the editor left is over: the program can prepare the context.
    EXPECT_NE(context->GetState(), asEXECUTION_SUSPENDED);
    ASSERT_EQ(CompileScript(engine, &script), 1);
    // Prepare() refuses a context that is active or suspended, so a non-negative result confirms
    // that the old run is gone.
    EXPECT_GE(context->Prepare(engine->GetModule("main")->GetFunctionByDecl("int main()")), 0);

    // Exit hands back the text as it was opened.
    text = script;
    onNextModal([&](QWidget* modal) {
        auto* editorDialog = dynamic_cast<CEditorDlg*>(modal);
        ASSERT_NE(editorDialog, nullptr);
        editorDialog->editorWindow()->setText("changed");
        // Declines the save question that ID_EXIT raises for the changed text.
        questionAnswer = false;
        editorDialog->runCommand(CEditorDlg::ID_EXIT);
    });
    RunScriptEditor(engine, context, &text, std::string());
    EXPECT_EQ(text, script);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().first, "Do You Want to Save Your Changes?");
    // Still two, so neither the program's own CompileScript() call above nor the second editor
    // session triggered the handler.
    EXPECT_EQ(statesSeen.size(), 2u) << "nothing was compiled";
    // The handler refers to locals of this test, so it is removed before they go out of scope.
    SetMainModuleReplacedHandler(engine, {});
}

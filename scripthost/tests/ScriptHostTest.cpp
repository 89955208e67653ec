// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "scripthost/ScriptConsole.h"
#include "scripthost/ScriptRunState.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <QElapsedTimer>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace AngelScript;

namespace {

// Drives the host as its callers do: it compiles scripts, runs them to the end or to a breakpoint,
// continues them in steps and checks state, messages and timing. RunApplication starts a run and
// may leave the context suspended; ContinueApplication takes it further, and the stops() helper
// repeats that until the run has finished. The run state and the compiler's message table are
// shared by all runs, so many tests check what one run leaves behind for the next. The last tests
// configure engines of their own, to see how configuration succeeds or fails.
TEST_F(ScriptFixture, compileAnswersOneOrZeroWithPositionedMessages)
{
    const std::string good = "int main() { return 1; }";
    EXPECT_EQ(CompileScript(engine, &good), 1);

    const std::string bad = "int main()\n{\n    return y;\n}\n";
    EXPECT_EQ(CompileScript(engine, &bad), 0);
    const auto compiled = ScriptCompilerMessages();
    ASSERT_FALSE(compiled.empty());
    bool found = false;
    for (const auto& message : compiled) {
        // Looked for among all the messages, since the compiler may put others around this one.
        if (message.text == "No matching symbol 'y' at line 3 column 12\n") {
            found = true;
            EXPECT_EQ(message.row, 3);
            EXPECT_EQ(message.column, 12);
        }
    }
    EXPECT_TRUE(found) << compiled.front().text;

    // A null script is answered like one that does not compile.
    EXPECT_EQ(CompileScript(engine, nullptr), 0);
}

TEST_F(ScriptFixture, messageTableKeepsTheFirstThousand)
{
    std::string script;
    // Each line has an undefined name and gives at least one error, so more messages arise than
    // the table holds.
    for (int i = 0; i < 1100; ++i)
        script += "int v" + std::to_string(i) + " = undefinedName;\n";
    EXPECT_EQ(CompileScript(engine, &script), 0);
    const auto compiled = ScriptCompilerMessages();
    ASSERT_EQ(compiled.size(), 1000u);
    EXPECT_EQ(compiled.front().row, 1);
}

TEST_F(ScriptFixture, endlessLoopEndsAtTheDefaultLimit)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run("void main() { while (true) {} }"), asEXECUTION_ABORTED);
    // The default limit is one second. The bounds leave room for the coarse clock below it and for
    // a busy machine above it.
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LE(clock.elapsed(), 1500);
    EXPECT_TRUE(messages.empty()) << "RunScript shows no message";
}

TEST_F(ScriptFixture, setMaxRunTimeRestartsTheLimit)
{
    const char* script = "void main() {\n"
                         "  uint start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 500) {}\n"
                         "  SetMaxRunTime(5000);\n"
                         "  while (true) {}\n"
                         "}\n";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(script), asEXECUTION_ABORTED);
    // The limit counts from the call of SetMaxRunTime: 500 ms of work and then 5000 ms make about
    // 5500. Had it counted from the start of the run, the script would have ended at about 5000,
    // below this bound.
    EXPECT_GE(clock.elapsed(), 5400);
    EXPECT_LE(clock.elapsed(), 6200);
}

TEST_F(ScriptFixture, runApplicationReportsWhatEndedTheRun)
{
    struct Case {
        std::string script;
        bool result;
        std::string message; // empty: no message box
    };
    // The value that main returns does not matter: 3 still counts as success. A script that does
    // not compile shows no box, since its errors are in the message table; the other failures show
    // one error box each.
    const Case cases[] = {
        {"int main() { return 3; }", true, ""},
        {"int other() { return 3; }", false, "The function 'int main()' was not found."},
        {"int main() { return y; }", false, ""},
        {"int main() { while (true) {} return 0; }", false,
         "The script was aborted before it could finish. Probably it timed out.\n"},
        {"int main()\n{\n  string s = StrSubstring(\"ab\", 9, 1);\n  return 0;\n}\n", false,
         "The script ended with an exception.\n\nline: 3\ndesc: StrSubstring: start 9 lies beyond the end of the "
         "string"},
    };
    for (const Case& c : cases) {
        // The same list receives the boxes of every case, so it is emptied before each run.
        messages.clear();
        EXPECT_EQ(RunApplication(engine, context, &c.script, nullptr), c.result) << c.script;
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << c.script;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.script;
            EXPECT_EQ(messages[0].first, c.message);
            EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Error);
        }
    }
    // A failed compile keeps its messages; a missing main leaves the table empty.
    const std::string broken = "int main() { return y; }";
    RunApplication(engine, context, &broken, nullptr);
    EXPECT_FALSE(ScriptCompilerMessages().empty());
    const std::string noMain = "int other() { return 3; }";
    RunApplication(engine, context, &noMain, nullptr);
    EXPECT_TRUE(ScriptCompilerMessages().empty());
    // Without a context to prepare, the run is refused with its own message.
    messages.clear();
    const std::string good = "int main() { return 3; }";
    EXPECT_FALSE(RunApplication(engine, nullptr, &good, nullptr));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Failed to prepare the context.");
    EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Error);
}

TEST_F(ScriptFixture, messageBoxesSuspendTheRunTimeLimit)
{
    // The user takes longer than the default limit to answer; the limit
    // restarts when the box closes, so the half second after it still fits.
    for (const char* call : {"Question(\"q?\")", "Error(\"e\")"}) {
        // Stands in for a user who leaves the box open for 1.2 s; events go on being handled
        // meanwhile. With the half second of work the script takes about 1.7 s, more than the
        // default limit.
        scriptel::setScriptMessageHandler([](const std::string&, scriptel::MessageIcon) {
            processEventsFor(1200);
            return true;
        });
        const std::string script = std::string("int f() {\n  ") + call + ";\n"
            "  uint start = GetSystemTime();\n"
            "  while (GetSystemTime() - start < 500) {}\n"
            "  return 1;\n"
            "}\n";
        EXPECT_EQ(run(script, "int f()"), asEXECUTION_FINISHED) << call;
        // The mark that the script waits for the user must be gone, or a later run would be taken
        // for a waiting one.
        EXPECT_FALSE(scriptel::runState().inputActive);
    }
}

// Runs to the end, continuing with the given step modes in turn (the last
// repeats), and records each line where the run stopped.
std::vector<int32_t> stops(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context,
                           const std::string& script, const std::vector<int32_t>& breakpoints,
                           const std::vector<int>& modes)
{
    std::vector<int32_t> lines;
    // False here means that the script did not compile or did not run; stopping at a breakpoint
    // counts as success.
    EXPECT_TRUE(RunApplication(engine, context, &script, &breakpoints)) << context->GetState();
    size_t next = 0;
    // Fifty stops are more than these scripts need, so a run that keeps stopping fails the test
    // instead of holding it up.
    while (context->GetState() == asEXECUTION_SUSPENDED && lines.size() < 50) {
        lines.push_back(ScriptLastLine());
        // Mode 0 runs on to the next breakpoint, 1 steps over and 2 steps into. With modes {1, 1,
        // 0} the first two stops are left by a step, and the third and all later ones by running
        // on.
        const int mode = modes.empty() ? 0 : modes[std::min(next++, modes.size() - 1)];
        EXPECT_TRUE(ContinueApplication(engine, context, &breakpoints, mode));
    }
    EXPECT_EQ(context->GetState(), asEXECUTION_FINISHED);
    // A finished run has no current line, which is reported as 0.
    EXPECT_EQ(ScriptLastLine(), 0);
    return lines;
}

// The result is 1231: the first loop adds 0 + 1 + 2 and three times 1, which makes 6, and the
// second adds 0 to 49, which makes 1225. The line numbers at the right are the ones the tests
// below use.
const std::string kLoop = "int main()\n"                      // 1
                          "{\n"                               // 2
                          "  int s = 0;\n"                    // 3
                          "  for (int i = 0; i < 3; i++)\n"   // 4
                          "  {\n"                             // 5
                          "    s += i;\n"                     // 6
                          "    s += 1;\n"                     // 7
                          "  }\n"                             // 8
                          "  for (int j = 0; j < 50; j++) s += j;\n" // 9
                          "  return s;\n"                     // 10
                          "}\n";

const std::string kCalls = "int twice(int v)\n" // 1
                           "{\n"                // 2
                           "  return v * 2;\n"  // 3
                           "}\n"                // 4
                           "int main()\n"       // 5
                           "{\n"                // 6
                           "  int a = twice(1);\n" // 7
                           "  int b = twice(a);\n" // 8
                           "  return b;\n"      // 9
                           "}\n";

TEST_F(ScriptFixture, globalInitialisersRunAsAScriptDoes)
{
    // A plain initialiser gives its value to the run.
    EXPECT_EQ(run("int x = 40 + 2;\nint main() { return x; }", "int main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 42);

    // An endless one ends at the run-time limit instead of hanging the
    // compile; the table names the variable and why it failed.
    const std::string endless = "int f() { while (true) {} return 0; }\nint x = f();\nint main() { return x; }";
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(CompileScript(engine, &endless), 0);
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LE(clock.elapsed(), 1500);
    std::string all;
    // One failure may be spread over several messages, so their texts are joined before the
    // search.
    for (const auto& message : ScriptCompilerMessages())
        all += message.text;
    EXPECT_NE(all.find("'x'"), std::string::npos) << all;
    EXPECT_NE(all.find("The script was aborted before it could finish. Probably it timed out. at line 2"),
              std::string::npos)
        << all;

    // Under the editor the initialiser neither stops at a breakpoint on its
    // line nor leaves the editor's breakpoints behind.
    const std::string script = "int y = 5;\n"
                               "int main()\n"
                               "{\n"
                               "  return y;\n"
                               "}\n";
    EXPECT_EQ(stops(engine, context, script, {1, 4}, {0}), (std::vector<int32_t>{4}));
    EXPECT_EQ(context->GetReturnDWord(), 5u);
}

// Answers whatever waits for the user while it lives: a modal box or dialog
// is closed and a shown console is typed "5" and Return.
class UserStandIn {
public:
    UserStandIn()
    {
        // Looks again every 50 ms, since a box may open at any moment. The timer fires only while
        // events are handled, which a waiting box or console does.
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            // A modal box comes first and ends the turn, because it keeps keys from the windows
            // behind it.
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
                return;
            }
            // There is no window until the console exists, and a hidden one has nobody waiting for
            // its keys.
            QWidget* console = scriptel::ScriptConsole::instance().window();
            if (console && console->isVisible()) {
                QTest::keyClicks(console, QStringLiteral("5"));
                QTest::keyClick(console, Qt::Key_Return);
            }
        });
        m_timer.start();
    }

private:
    // Destroying the timer also ends its connection, so nothing is answered once the object is
    // gone.
    QTimer m_timer;
};

// An initialiser that asks the user ends the build as a timed-out one does.
// Were the input waited for, the stand-in would answer it and the build
// would succeed.
TEST_F(ScriptFixture, inputInAGlobalInitialiserEndsTheBuild)
{
    // The ways to ask are tried in turn: directly in the initialiser, through a function that it
    // calls, and through the message box of a script object.
    const char* const scripts[] = {
        "int g = Inkey();\nint main() { return g; }",
        "int g = f();\nint f() { int n = 0; Input(n); return n; }\nint main() { return g; }",
        "int g = Prompt('n', 1);\nint main() { return g; }",
        "bool g = Question('q?');\nint main() { return 0; }",
        ("int g = f();\nint f() { Object o; return o.messageBox('c', 't', 'BU_OK', 'IC_ERROR'); }\n"
         "int main() { return g; }"),
    };
    for (const char* text : scripts) {
        SCOPED_TRACE(text);
        // Made anew for each script, so that it is already at work when the build starts.
        UserStandIn user;
        const std::string script = text;
        messages.clear();
        EXPECT_EQ(CompileScript(engine, &script), 0);
        std::string all;
        for (const auto& message : ScriptCompilerMessages())
            all += message.text;
        EXPECT_NE(all.find("'g'"), std::string::npos) << all;
        EXPECT_NE(all.find("A global variable cannot be initialised with the user's input. at line 1"),
                  std::string::npos)
            << all;
        // The refusal is reported in the message table alone; no box may appear, neither the
        // script's nor the host's.
        EXPECT_TRUE(messages.empty());
    }
    // The refusal ends with the build: a run asks as before.
    EXPECT_EQ(run("int main() { return Question('q?') ? 7 : 0; }", "int main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 7);
}

// The run state names the running context only while it runs (or is
// suspended): a context that ended or was released must not be taken for
// the one another run executes.
TEST_F(ScriptFixture, theRunStateForgetsAContextWhenItsRunEndsOrItIsReleased)
{
    ASSERT_EQ(run("int main() { return 1; }", "int main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(scriptel::runState().currentContext, nullptr);

    const std::vector<int32_t> breakpoints{6};
    ASSERT_TRUE(RunApplication(engine, context, &kLoop, &breakpoints));
    ASSERT_EQ(context->GetState(), asEXECUTION_SUSPENDED);
    EXPECT_EQ(scriptel::runState().currentContext, context);
    context->Release();
    // The context is gone after the release, so the fixture's pointer must not be used again.
    context = nullptr;
    EXPECT_EQ(scriptel::runState().currentContext, nullptr);

    // A run continued on another engine's context steps through its own.
    asIScriptEngine* second = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    asIScriptContext* fresh = ConfigureScriptEngine(second);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(CompileScript(second, &kLoop), 1);
    // The context is prepared by hand and not by RunApplication, so ContinueApplication is the
    // first to execute it and has to take it as the current one.
    ASSERT_GE(fresh->Prepare(second->GetModule("main")->GetFunctionByDecl("int main()")), 0);
    EXPECT_TRUE(ContinueApplication(second, fresh, nullptr, 0));
    EXPECT_EQ(fresh->GetState(), asEXECUTION_FINISHED);
    EXPECT_EQ(fresh->GetReturnDWord(), 1231u);
    // The context goes before the engine it belongs to.
    fresh->Release();
    second->ShutDownAndRelease();
}

TEST_F(ScriptFixture, breakpointsStopOnEveryPassOfALoopBody)
{
    EXPECT_EQ(stops(engine, context, kLoop, {6}, {0}), (std::vector<int32_t>{6, 6, 6}));
    EXPECT_EQ(context->GetReturnDWord(), 3u + 3u + 1225u);
    // A function called twice stops on each call: another line runs between.
    EXPECT_EQ(stops(engine, context, kCalls, {3}, {0}), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(context->GetReturnDWord(), 4u);
}

TEST_F(ScriptFixture, breakpointOnAOneLineLoopStopsOnce)
{
    EXPECT_EQ(stops(engine, context, kLoop, {9}, {0}), (std::vector<int32_t>{9}));
}

TEST_F(ScriptFixture, stepOverStopsAtTheNextGreaterLine)
{
    // From 7 the loop runs through: line 4 and 6 are lower than 7.
    EXPECT_EQ(stops(engine, context, kLoop, {3}, {1, 1, 1, 1, 0}), (std::vector<int32_t>{3, 4, 6, 7, 9}));
    // Calls of functions further up run through.
    EXPECT_EQ(stops(engine, context, kCalls, {7}, {1, 1, 0}), (std::vector<int32_t>{7, 8, 9}));
}

TEST_F(ScriptFixture, stepIntoStopsAtTheNextDifferentLine)
{
    const auto lines = stops(engine, context, kCalls, {8}, {2, 0});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], 8);
    EXPECT_EQ(lines[1], 3);
    EXPECT_EQ(context->GetReturnDWord(), 4u);
}

TEST_F(ScriptFixture, runApplicationAbortsASuspendedRunBeforeStartingAgain)
{
    const std::vector<int32_t> breakpoints{6};
    ASSERT_TRUE(RunApplication(engine, context, &kLoop, &breakpoints));
    ASSERT_EQ(context->GetState(), asEXECUTION_SUSPENDED);
    // The context is still suspended in the first pass of the loop. The full result of 1231 shows
    // that the new run began at the top, and the empty list that the old breakpoint is gone.
    EXPECT_EQ(stops(engine, context, kLoop, {}, {0}), std::vector<int32_t>{});
    EXPECT_EQ(context->GetReturnDWord(), 1231u);
}

TEST_F(ScriptFixture, abortRequestStopsTheScriptWithAWarning)
{
    // The flag is shared by all runs in the process, so it starts from a known value.
    scriptel::runState().abortRequested = false;
    // The long limit makes sure that the request ends the loop and not the clock.
    const std::string script = "int main() { SetMaxRunTime(10000); while (true) { Abort(); } return 0; }";
    // A stand-in for the console's Ctrl+C, raised from inside the run.
    engine->RegisterGlobalFunction("void Abort()", asFUNCTIONPR([] { scriptel::runState().abortRequested = true; },
                                                                 (), void),
                                   asCALL_CDECL);
    EXPECT_FALSE(RunApplication(engine, context, &script, nullptr));
    // The request gives its own warning first. RunApplication then reports the aborted run as it
    // reports any other, so a second box follows.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, "The Script is stopped.");
    EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Warning);
    EXPECT_EQ(messages[1].first, "The script was aborted before it could finish. Probably it timed out.\n");
    // The run must take the request back, or the next script would be stopped at once.
    EXPECT_FALSE(scriptel::runState().abortRequested);
}

TEST_F(ScriptFixture, outputFileStaysOpenAcrossABreakpointAndIsClosedAtTheEnd)
{
    const std::string file = (std::filesystem::temp_directory_path()
                               / ("scriptel-bp-" + std::to_string(::getpid()) + ".txt"))
                                  .string();
    const std::string script = "int main()\n"
                               "{\n"
                               "  OpenOutputFile(\"" + file + "\");\n"
                               "  Print(\"before \");\n"
                               "  Print(\"after\");\n"
                               "  return 0;\n"
                               "}\n";
    const std::vector<int32_t> breakpoints{5};
    ASSERT_TRUE(RunApplication(engine, context, &script, &breakpoints));
    ASSERT_EQ(ScriptLastLine(), 5);
    // A suspended run is not over, so its file stays open for the Print that follows.
    ASSERT_NE(scriptel::runState().outputFile, nullptr);
    ASSERT_TRUE(ContinueApplication(engine, context, &breakpoints, 0));
    // Checked before the file is read: closing it is what makes sure that all the text is on disk.
    EXPECT_EQ(scriptel::runState().outputFile, nullptr);
    std::ifstream in(file);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "before after");

    // The editor's breakpoints do not stop a script that the program runs.
    ASSERT_TRUE(RunApplication(engine, context, &script, &breakpoints));
    EXPECT_EQ(run(script, "int main()"), asEXECUTION_FINISHED);
    std::filesystem::remove(file);
}

TEST(ScriptHostConfiguration, failsWithoutAnEngineAndTwiceConfiguresCleanly)
{
    EXPECT_EQ(ConfigureScriptEngine(nullptr), nullptr);
    EXPECT_FALSE(ScriptConfigurationError().empty());

    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    asIScriptContext* first = ConfigureScriptEngine(engine);
    // The engine already has the host's functions from the first call, and configuring it again
    // must not fail on that.
    asIScriptContext* second = ConfigureScriptEngine(engine);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr) << ScriptConfigurationError();
    // A success also clears the error text that the call without an engine left behind.
    EXPECT_TRUE(ScriptConfigurationError().empty());
    // The checks above let the test go on after a failure so that the engine is still released;
    // either pointer may therefore be null here.
    if (first)
        first->Release();
    if (second)
        second->Release();
    engine->ShutDownAndRelease();
}

TEST(ScriptHostConfiguration, aRefusedRegistrationFailsConfiguration)
{
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    // A global property of the same name makes the engine refuse the function.
    static int clash = 0;
    // The engine keeps the address of the variable, so it is static and outlives the engine.
    ASSERT_GE(engine->RegisterGlobalProperty("int Clear", &clash), 0);
    EXPECT_EQ(ConfigureScriptEngine(engine), nullptr);
    // The error names the declaration that was refused, which tells a maintainer which
    // registration to look at.
    EXPECT_NE(ScriptConfigurationError().find("void Clear()"), std::string::npos) << ScriptConfigurationError();
    engine->ShutDownAndRelease();
}

} // namespace

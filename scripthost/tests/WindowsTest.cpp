// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "scripthost/CMessageDialog.h"
#include "scripthost/CThreadedProgressText.h"
#include "scripthost/PromptDialog.h"
#include "scripthost/ScriptRunState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace AngelScript;

namespace {

struct PromptCase {
    const char* script;     // a function "string f()" that prompts once
    const char* entry;      // typed over the initial value; null: press Escape
    const char* badEntry;   // typed first and refused with the message; null: none
    const char* message;
    const char* shownInitial;
    const char* expected;
};

class PromptTest : public ScriptFixture, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptTest, storesAValidEntryAndKeepsTheInitialValueOnEscape)
{
    const PromptCase& c = GetParam();
    std::string shown;
    std::string label;
    onNextModal([&](QWidget* modal) {
        auto* prompt = dynamic_cast<scriptel::PromptDialog*>(modal);
        ASSERT_NE(prompt, nullptr);
        label = prompt->labelControl()->text().toStdString();
        shown = prompt->editControl()->text().toStdString();
        if (!c.entry) {
            QTest::keyClick(prompt, Qt::Key_Escape);
            return;
        }
        if (c.badEntry) {
            prompt->editControl()->setText(QString::fromLatin1(c.badEntry));
            prompt->okButton()->click();
            EXPECT_TRUE(prompt->isVisible()) << "a refused entry keeps the prompt open";
        }
        prompt->editControl()->setText(QString::fromLatin1(c.entry));
        QTest::keyClick(prompt->editControl(), Qt::Key_Return);
    });
    ASSERT_EQ(run(c.script, "string f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), c.expected);
    EXPECT_EQ(label, "Value");
    EXPECT_EQ(shown, c.shownInitial);
    if (c.message) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, c.message);
    } else {
        EXPECT_TRUE(messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptTest,
    ::testing::Values(
        PromptCase{"string f() { int v = 5; return \"\" + Prompt(\"Value\", v); }", "42", "abc",
                   "Please enter an integer.", "5", "42"},
        PromptCase{"string f() { int v = 5; return \"\" + Prompt(\"Value\", v); }", nullptr, nullptr, nullptr, "5",
                   "5"},
        PromptCase{"string f() { int v = 5; return \"\" + Prompt(\"Value\", v); }", " -7 ", "4.5",
                   "Please enter an integer.", "5", "-7"},
        PromptCase{"string f() { double v = 0.1; return \"\" + Prompt(\"Value\", v); }", "2.25", "x1",
                   "Please enter a number.", "0.1", "2.25"},
        PromptCase{"string f() { float v = 1.5f; return \"\" + Prompt(\"Value\", v); }", "3.5", "", 
                   "Please enter a number.", "1.5", "3.5"},
        PromptCase{"string f() { return Prompt(\"Value\", \"start\"); }", "typed text", nullptr, nullptr, "start",
                   "typed text"},
        PromptCase{"string f() { return Prompt(\"Value\", \"start\"); }", nullptr, nullptr, nullptr, "start",
                   "start"}));

TEST_F(ScriptFixture, aPromptSuspendsTheRunTimeLimit)
{
    // The user answers after 1.5 s; the default limit is 1 s and restarts
    // when the prompt closes.
    onNextModal([](QWidget* modal) {
        after(1500, [modal] {
            static_cast<scriptel::PromptDialog*>(modal)->okButton()->click();
        });
    });
    const char* script = "int f() {\n"
                         "  int v = Prompt(\"Value\", 3);\n"
                         "  uint start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 500) {}\n"
                         "  return v;\n"
                         "}\n";
    ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 3);
    EXPECT_FALSE(scriptel::runState().inputActive);
}

TEST(ProgressWindowTest, showsTheTextAndTakesTheTitleOnlyWithANewText)
{
    scriptel::ProgressTexts texts;
    auto* progress = new scriptel::CThreadedProgressText(&texts);
    progress->Start();
    progress->show(1);
    {
        std::lock_guard lock(texts.mutex);
        texts.title = "Title";
        texts.text = "first";
    }
    ASSERT_TRUE(processEventsUntil([&] { return progress->window() && progress->window()->text() == "first"; }));
    CMessageDialog* window = progress->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), "Title");

    {
        std::lock_guard lock(texts.mutex);
        texts.title = "Other";
    }
    processEventsFor(100);
    EXPECT_EQ(window->windowTitle().toStdString(), "Title");
    {
        std::lock_guard lock(texts.mutex);
        texts.text = "second";
    }
    ASSERT_TRUE(processEventsUntil([&] { return window->text() == "second"; }));
    EXPECT_EQ(window->windowTitle().toStdString(), "Other");

    // Escape does not close it.
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());

    progress->show(0);
    EXPECT_FALSE(window->isVisible());

    QPointer<CMessageDialog> watched(window);
    progress->requestEnd();
    EXPECT_TRUE(processEventsUntil([&] { return watched.isNull() && scriptel::CThreadedProgressText::liveCount() == 0; }));
}

TEST_F(ScriptFixture, progressFromAScriptShowsHidesAndEndsWithTheRun)
{
    std::vector<std::string> seen;
    const char* script = "void main() {\n"
                         "  SetMaxRunTime(10000);\n"
                         "  Progress(\"Estimating\", \"bench 1\");\n"
                         "  uint start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 600) {}\n"
                         "  Progress(\"\", \"\");\n"
                         "  start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 600) {}\n"
                         "  Progress(\"bench 2\");\n"
                         "  start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 600) {}\n"
                         "}\n";
    QPointer<CMessageDialog> last;
    auto snapshot = [&seen, &last] {
        scriptel::CThreadedProgressText* progress = scriptel::runState().progressWindow;
        CMessageDialog* window = progress ? progress->window() : nullptr;
        last = window;
        if (!window)
            seen.push_back("none");
        else
            seen.push_back((window->isVisible() ? "shown:" : "hidden:") + window->windowTitle().toStdString() + ":"
                           + window->text());
    };
    // Taken in the middle of each phase; the timers fire while the script
    // runs because the progress window keeps the events going.
    after(300, snapshot);
    after(900, snapshot);
    after(1500, snapshot);
    ASSERT_EQ(run(script), asEXECUTION_FINISHED);
    EXPECT_EQ(seen, (std::vector<std::string>{"shown:Estimating:bench 1", "hidden:Estimating:bench 1",
                                              "shown:bench 2:bench 2"}));
    EXPECT_EQ(scriptel::runState().progressWindow, nullptr);
    // Hidden as the run ends, before any event is processed.
    ASSERT_FALSE(last.isNull());
    EXPECT_FALSE(last->isVisible());
    EXPECT_TRUE(processEventsUntil([&last] { return last.isNull() && scriptel::CThreadedProgressText::liveCount() == 0; }));
}

} // namespace

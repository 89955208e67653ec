// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "scripthost/ScriptConsole.h"
#include "scripthost/ScriptConsoleBuffer.h"
#include "scripthost/ScriptConsoleWindow.h"
#include "scripthost/ScriptRunState.h"

#include <QImage>
#include <QTest>

using namespace AngelScript;
using scriptel::ScriptConsole;
using scriptel::ScriptConsoleBuffer;

namespace {

// Checks the console on two levels: the cell buffer alone, by calling its methods and reading
// text, attributes and cursor back, and the whole console, by running scripts that print and read.
// Script tests schedule their key presses with after() before they call run(), since run() returns
// when the script has ended and the keys must arrive while it waits or works. They share the one
// ScriptConsole::instance(), whose buffer outlives a run and is read afterwards. Several scripts
// therefore clear it first, so that row 0 holds their own text.
TEST(ScriptConsoleBufferTest, colourOperationsKeepTheConsoleBitLayout)
{
    struct Case {
        const char* what;
        std::function<void(ScriptConsoleBuffer&)> apply;
        // The low four bits hold the text colour and the high four the background; 0x08 and 0x80
        // are their brightness bits. Text 4 on background 1 gives 1 * 16 + 4 = 0x14, and bright
        // text adds 0x08 to make 0x1C.
        uint16_t attributes;
    };
    const Case cases[] = {
        {"red on blue", [](ScriptConsoleBuffer& b) { b.setColors(4, 1); }, 0x14},
        {"bright red on blue", [](ScriptConsoleBuffer& b) { b.setColors(4, 1); b.setBright(true, false); }, 0x1C},
        {"bright background", [](ScriptConsoleBuffer& b) { b.setColors(2, 0); b.setBright(false, true); }, 0x82},
        {"colours keep brightness",
         [](ScriptConsoleBuffer& b) { b.setBright(true, true); b.setColors(1, 2); }, 0xA9},
        {"reset", [](ScriptConsoleBuffer& b) { b.setColors(4, 1); b.setBright(true, true); b.reset(); }, 0x07},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, so that the colours start from the defaults and not from the
        // case before.
        ScriptConsoleBuffer buffer;
        c.apply(buffer);
        EXPECT_EQ(buffer.attributes(), c.attributes) << c.what;
    }
}

TEST(ScriptConsoleBufferTest, writingMovesTheCursorAndScrolls)
{
    ScriptConsoleBuffer buffer(10, 3);
    // The tab moves from column 2 to column 8, where "c" lands. On the next row the backspace
    // steps back onto "x" and "Y" replaces it, which leaves the cursor at column 1.
    buffer.write("ab\tc\r\nx\bY");
    EXPECT_EQ(buffer.rowText(0), "ab      c");
    EXPECT_EQ(buffer.rowText(1), "Y");
    EXPECT_EQ(buffer.cursorX(), 1);
    // The first line feed reaches row 2 without scrolling and the ten digits fill that row.
    // "wrap", the line feed after it and the one after "last" scroll one row each, so three rows
    // are lost at the top, the digits among them.
    buffer.write("\n0123456789wrap\nlast\n");
    // Rows past the bottom scroll the buffer up.
    EXPECT_EQ(buffer.rowText(0), "wrap");
    EXPECT_EQ(buffer.rowText(1), "last");
    EXPECT_EQ(buffer.rowText(2), "");
    // Positions count from 0: column 10 is just outside a buffer ten columns wide, and (9, 2) is
    // its last cell.
    EXPECT_FALSE(buffer.setCursor(10, 0));
    EXPECT_TRUE(buffer.setCursor(9, 2));
    // Clearing fills the cells with the current colours, not the defaults: background 4 and text 7
    // give 4 * 16 + 7 = 0x47.
    buffer.setColors(7, 4);
    buffer.clear();
    EXPECT_EQ(buffer.cell(5, 1).attributes, 0x47);
    EXPECT_EQ(buffer.cursorX(), 0);
    EXPECT_EQ(buffer.cursorY(), 0);
    // Five bytes of UTF-8 but three characters: the cursor counts characters, and the row's text
    // comes back as the same bytes.
    buffer.write("\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(buffer.rowText(0), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(buffer.cursorX(), 3);
}

TEST_F(ScriptFixture, clearBeforeAnyConsoleOutputDoesNothing)
{
    ScriptConsole& console = ScriptConsole::instance();
    // The instance is shared by the tests of the process, so a console left by an earlier one is
    // closed first. The script's calls must then not create a new one.
    console.close();
    ASSERT_EQ(run("void main() { Clear(); SetTextColor(4, 1); GoToXY(3, 3); }"), asEXECUTION_FINISHED);
    EXPECT_FALSE(console.exists());
    EXPECT_FALSE(console.clear());
    EXPECT_EQ(console.rows(), 0);
    EXPECT_EQ(console.columns(), 0);
    EXPECT_EQ(console.textAttributes(), 0);
    EXPECT_EQ(console.windowRows(), 0);
}

// Types a line and ends it with Return, which hands it to a waiting Input. The assertion leaves
// just this helper when there is no window; the calling test goes on.
void typeInto(const char* keys)
{
    QWidget* window = ScriptConsole::instance().window();
    ASSERT_NE(window, nullptr);
    QTest::keyClicks(window, QString::fromLatin1(keys));
    QTest::keyClick(window, Qt::Key_Return);
}

TEST_F(ScriptFixture, consoleShowsColouredTextAtTheCursorAndReadsALine)
{
    // The empty Print brings the console into being, since Clear does nothing before the first
    // output; Clear then removes what an earlier test wrote.
    const char* script = "int main() {\n"
                         "  Print(\"\");\n"
                         "  Clear();\n"
                         "  SetTextColor(4, 1); Print(\"Red\");\n"
                         "  SetTextBold(true, false); Print(\"B\");\n"
                         "  ResetText();\n"
                         "  GoToXY(10, 5); Print(\"Name? \");\n"
                         "  string s; int n = 5; double d;\n"
                         "  Input(s); Input(n); Input(d);\n"
                         "  Print(\"Got \" + s + \" \" + n + \" \" + d);\n"
                         "  return n;\n"
                         "}\n";
    // One typed line serves two reads: Input(s) takes "Bob" and Input(n) takes the rest, where
    // 0x10 is read as hexadecimal 16.
    after(100, [] { typeInto("Bob 0x10"); });
    // The backspace removes the 8, so the line handed to Input(d) is "2.5".
    after(200, [] {
        QWidget* window = ScriptConsole::instance().window();
        QTest::keyClicks(window, QStringLiteral("2.8"));
        QTest::keyClick(window, Qt::Key_Backspace);
        QTest::keyClicks(window, QStringLiteral("5"));
        QTest::keyClick(window, Qt::Key_Return);
    });
    ASSERT_EQ(run(script, "int main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 16);

    ScriptConsole& console = ScriptConsole::instance();
    const ScriptConsoleBuffer& buffer = console.buffer();
    EXPECT_EQ(console.title(), "Output");
    EXPECT_EQ(buffer.rowText(0), "RedB");
    EXPECT_EQ(buffer.cell(0, 0).attributes, 0x14);
    EXPECT_EQ(buffer.cell(3, 0).attributes, 0x1C);
    // GoToXY(10, 5) leaves ten blank columns before the prompt, and the typed text is echoed right
    // behind it.
    EXPECT_EQ(buffer.rowText(5), "          Name? Bob 0x10");
    EXPECT_EQ(buffer.cell(10, 5).attributes, 0x07);
    EXPECT_EQ(buffer.rowText(6), "2.5");
    EXPECT_EQ(buffer.rowText(7), "Got Bob 16 2.5");
    // Hidden after the run, not closed; it has no close button.
    ASSERT_NE(console.window(), nullptr);
    EXPECT_FALSE(console.window()->isVisible());
    EXPECT_FALSE(console.window()->windowFlags() & Qt::WindowCloseButtonHint);
    console.show();
    console.window()->close();
    EXPECT_TRUE(console.window()->isVisible());
    // The cells are drawn in the console colours: navy behind "Red".
    const QSize cell = console.window()->cellSize();
    const QImage image = console.window()->viewport()->grab().toImage();
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(0, 0, 128));
    // Column 20 of row 0 lies past "RedB", so it still has the black background that Clear gave
    // it.
    EXPECT_EQ(QColor(image.pixel(cell.width() * 20 + 1, 1)), QColor(0, 0, 0));
    console.hide();
}

TEST_F(ScriptFixture, waitingForConsoleInputHoldsTheRunTimeLimit)
{
    // The user answers after the default limit; the half second of work
    // after the answer still fits, since the limit restarts then.
    after(1300, [] { typeInto("late"); });
    // Waiting and work take about 1.8 s together, more than the default limit of about one second.
    // The unsigned difference of the two times stays right even if the counter wraps between them.
    const char* script = "string main() {\n"
                         "  string s; Input(s);\n"
                         "  uint start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 500) {}\n"
                         "  return s;\n"
                         "}\n";
    ASSERT_EQ(run(script, "string main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), "late");
}

TEST_F(ScriptFixture, inkeyReturnsOneKeyWithoutEcho)
{
    // The key is sent without a modifier, so the script receives the lower-case letter.
    after(100, [] { QTest::keyClick(ScriptConsole::instance().window(), Qt::Key_K); });
    ASSERT_EQ(run("int main() { Print(\"\"); Clear(); return Inkey(); }", "int main()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 'k');
    EXPECT_EQ(ScriptConsole::instance().buffer().rowText(0), "");
}

TEST_F(ScriptFixture, keysTypedAheadWaitForInkeyAndInput)
{
    // Typed while the script is busy; read afterwards, cursor and function
    // keys as a prefix and a scan code. The typed line is echoed when read.
    after(100, [] {
        QWidget* window = ScriptConsole::instance().window();
        QTest::keyClick(window, Qt::Key_X);
        QTest::keyClick(window, Qt::Key_Up);
        QTest::keyClick(window, Qt::Key_F2);
        QTest::keyClick(window, Qt::Key_Shift);
        QTest::keyClicks(window, QStringLiteral("42"));
        QTest::keyClick(window, Qt::Key_Return);
    });
    // The loop keeps the script busy for 400 ms, so the keys sent at 100 ms arrive before anything
    // asks for them.
    const char* script = "string main() {\n"
                         "  Print(\"\"); Clear(); SetMaxRunTime(5000);\n"
                         "  uint start = GetSystemTime();\n"
                         "  while (GetSystemTime() - start < 400) {}\n"
                         "  int a = Inkey(); int b = Inkey(); int c = Inkey(); int d = Inkey(); int e = Inkey();\n"
                         "  int n = 0; Input(n);\n"
                         "  return a + \" \" + b + \" \" + c + \" \" + d + \" \" + e + \" \" + n;\n"
                         "}\n";
    ASSERT_EQ(run(script, "string main()"), asEXECUTION_FINISHED);
    // x gives 120, Up gives 224 and 72, F2 gives 0 and 60. Shift alone gives nothing, otherwise
    // the fifth Inkey would not return 60 and Input would not find 42.
    EXPECT_EQ(returnedString(), "120 224 72 0 60 42");
    EXPECT_EQ(ScriptConsole::instance().buffer().rowText(0), "42");
}

TEST_F(ScriptFixture, ctrlCEndsAnInputWaitAndStopsTheScript)
{
    after(100, [] { QTest::keyClick(ScriptConsole::instance().window(), Qt::Key_C, Qt::ControlModifier); });
    const std::string script = "int main() { int n = 1; Input(n); Print(\"never\"); return n; }";
    EXPECT_FALSE(RunApplication(engine, context, &script, nullptr));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].first, "The Script is stopped.");
    EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Warning);
    EXPECT_EQ(ScriptConsole::instance().buffer().rowText(0).find("never"), std::string::npos);
}

TEST_F(ScriptFixture, ctrlCStopsARunningLoopWhileTheConsoleIsShown)
{
    after(100, [] { QTest::keyClick(ScriptConsole::instance().window(), Qt::Key_C, Qt::ControlModifier); });
    // The long limit leaves Ctrl+C as the one thing that can end the loop this early, and Print
    // shows the console that receives the key.
    EXPECT_EQ(run("void main() { SetMaxRunTime(10000); Print(\"x\"); while (true) {} }"), asEXECUTION_ABORTED);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "The Script is stopped.");
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include "scripthost/ScriptRunState.h"

#include <angelscript/scriptarray.h>
#include <angelscript/scriptstdstring.h>

#include <QElapsedTimer>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace AngelScript;

namespace {

// Runs short scripts against the registered host functions and compares what they return, write,
// show or raise with worked results. The string and mathematics cases are tables of expressions,
// each wrapped in a function f() whose result is read from the context after run(). The file tests
// put their input and output in a directory of their own and also check that a run closes its
// files and keeps to its time limit. Another test compares the whole set of registered functions
// with a written list, so a function added to the host must be added there too.
struct StringCase {
    const char* expression; // a script expression of type string
    std::string expected;
};

// Takes its parameter through WithParamInterface, since the test base class already comes in
// through ScriptFixture.
class StringFunctionsTest : public ScriptFixture, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringFunctionsTest, givesTheWorkedResult)
{
    const StringCase& c = GetParam();
    // The result is always read as a string, so expressions that give a number begin with "" + to
    // turn it into text. A script that did not finish ends the test here, before a result is read
    // that it never gave.
    ASSERT_EQ(run(std::string("string f() { return ") + c.expression + "; }", "string f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), c.expected) << c.expression;
}

// Positions count from 0, so "bc" lies at 1 and 4 in "abcabc"; a backward search from 3 finds 1,
// and one from 99 starts at the end. An empty text is found at a position inside the string but
// not at 4 in "abc". A count past the end is cut short, and -1 takes the rest. StrChr keeps the
// low byte: 321 - 256 = 65 is "A", and 233 reads back as the signed value -23. StrTrim removes
// blanks but keeps the tab, and the byte 0xE9 has no upper case here.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringFunctionsTest,
    ::testing::Values(StringCase{"\"\" + StrRevFind(\"abcabc\", \"bc\")", "4"},
                      StringCase{"\"\" + StrRevFind(\"abcabc\", \"bc\", 3)", "1"},
                      StringCase{"\"\" + StrRevFind(\"abcabc\", \"bc\", 99)", "4"},
                      StringCase{"\"\" + StrRevFind(\"abcabc\", \"x\")", "-1"},
                      StringCase{"\"\" + StrFind(\"abcabc\", \"bc\", 2)", "4"},
                      StringCase{"\"\" + StrFind(\"abcabc\", \"bc\")", "1"},
                      StringCase{"\"\" + StrFind(\"abcabc\", \"x\")", "-1"},
                      StringCase{"\"\" + StrFind(\"abc\", \"b\", 7)", "-1"},
                      StringCase{"\"\" + StrFind(\"abc\", \"\", 1)", "1"},
                      StringCase{"\"\" + StrFind(\"abc\", \"\", 4)", "-1"},
                      StringCase{"\"\" + StrSize(\"abc\")", "3"},
                      StringCase{"StrSubstring(\"abcdef\", 2, 3)", "cde"},
                      StringCase{"StrSubstring(\"abcdef\", 4, 10)", "ef"},
                      StringCase{"StrSubstring(\"abcdef\", 1, -1)", "bcdef"},
                      StringCase{"StrInsert(\"abc\", \"XY\", 1)", "aXYbc"},
                      StringCase{"StrInsert(\"abc\", \"XY\", 3)", "abcXY"},
                      StringCase{"\"\" + StrAsc(StrChr(233))", "-23"},
                      StringCase{"\"\" + StrAsc(\"\")", "0"},
                      StringCase{"StrChr(321)", "A"},
                      StringCase{"\"\" + StrSize(StrChr(0))", "1"},
                      StringCase{"StrTrim(\"  a b  \")", "a b"},
                      StringCase{"StrTrim(\"\\ta \")", "\ta"},
                      StringCase{"StrTrim(\"    \")", ""},
                      StringCase{"StrToUpper(\"abc-Zz1\\xe9\")", "ABC-ZZ1\xe9"},
                      StringCase{"StrToLower(\"ABC-Zz1\")", "abc-zz1"}));

TEST_F(ScriptFixture, stringResultsAreIndependentValues)
{
    // All the results are alive at once before they are joined. Were they kept in one shared
    // buffer, the second call would overwrite the first and "ONE" would be lost.
    const char* script = "string f() {\n"
                         "  string a = StrToUpper(\"one\");\n"
                         "  string b = StrToUpper(\"two\");\n"
                         "  string s = StrTrim(\" x \");\n"
                         "  return a + \"|\" + b + \"|\" + s;\n"
                         "}\n";
    ASSERT_EQ(run(script, "string f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), "ONE|TWO|x");
}

TEST_F(ScriptFixture, outOfRangePositionsRaiseAScriptException)
{
    // "abc" has three characters, so 3 is the last position allowed. A negative position is
    // refused with the same wording as one that is too large.
    for (const char* call : {"StrSubstring(\"abc\", 4, 1)", "StrInsert(\"abc\", \"x\", 4)", "StrInsert(\"abc\", \"x\", -1)"}) {
        ASSERT_EQ(run(std::string("string f() { return ") + call + "; }", "string f()"), asEXECUTION_EXCEPTION)
            << call;
        // Only the common part of the text is compared, since the calls differ in function and
        // position.
        EXPECT_NE(std::string(context->GetExceptionString()).find("beyond the end"), std::string::npos) << call;
    }
    // At the end of the string is still in range.
    ASSERT_EQ(run("string f() { return StrSubstring(\"abc\", 3, 1); }", "string f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), "");
}

struct MathCase {
    const char* expression;
    double expected;
};

class MathFunctionsTest : public ScriptFixture, public ::testing::WithParamInterface<MathCase> {};

TEST_P(MathFunctionsTest, callsTheCLibrary)
{
    const MathCase& c = GetParam();
    ASSERT_EQ(run(std::string("double f() { return ") + c.expression + "; }", "double f()"), asEXECUTION_FINISHED);
    // The tolerance is absolute and leaves room for rounding in the last digits.
    EXPECT_NEAR(returnedDouble(), c.expected, 1e-12) << c.expression;
}

// The order of the Bessel functions is an integer argument beside a double. jn(1, x) must equal
// j1(x) and yn(0, x) must equal y0(x), which shows that both arguments arrive in their places.
// floor(-1.5) gives -2, where cutting off the fraction would give -1.
INSTANTIATE_TEST_SUITE_P(Cases, MathFunctionsTest,
                         ::testing::Values(MathCase{"sqrt(16)", 4.0}, MathCase{"atan2(1, 1)", std::atan2(1.0, 1.0)},
                                           MathCase{"fmod(7, 3)", 1.0}, MathCase{"pow(2, 10)", 1024.0},
                                           MathCase{"hypot(3, 4)", 5.0}, MathCase{"floor(-1.5)", -2.0},
                                           MathCase{"jn(1, 2.5)", ::j1(2.5)}, MathCase{"yn(0, 2.5)", ::y0(2.5)},
                                           MathCase{"log10(1000)", 3.0}, MathCase{"tanh(0.5)", std::tanh(0.5)}));

// Works in both directions: each listed declaration must be found, and the total count must leave
// room for no other. A changed parameter or return type fails the first check, an unlisted
// function the second.
TEST_F(ScriptFixture, everyDeclaredHostFunctionIsRegistered)
{
    // Written from the list of script functions, with string results by value.
    const char* declarations[] = {
        "bool OpenInputFile(string &in)", "void CloseInputFile()",
        "bool ApendOutputFile(string &in)", "bool OpenOutputFile(string &in)",
        "void CloseOutputFile()", "void Print(string &in)", "void Input(string &out)",
        "void Input(double &out)", "void Input(float &out)", "void Input(int &out)", "int Inkey()", "void Clear()",
        "void SetTextColor(int &in, int &in)", "void SetTextBold(bool &in, bool &in)",
        "void ResetText()", "void GoToXY(int &in, int &in)",
        "int Prompt(string &in, int &in)", "float Prompt(string &in, float &in)",
        "double Prompt(string &in, double &in)", "string Prompt(string &in, string &in)",
        "bool Question(string &in)", "void Information(string &in)", "void Warning(string &in)",
        "void Error(string &in)", "void Progress(string &in)",
        "void Progress(string &in, string &in)", "void SetMaxRunTime(int &in)",
        "uint GetSystemTime()", "double acos(double)", "double asin(double)", "double atan(double)",
        "double atan2(double, double)", "double ceil(double)", "double cos(double)", "double cosh(double)",
        "double exp(double)", "double fabs(double)", "double floor(double)", "double fmod(double, double)",
        "double log(double)", "double log10(double)", "double pow(double, double)", "double sin(double)",
        "double sinh(double)", "double sqrt(double)", "double tan(double)", "double tanh(double)",
        "double hypot(double, double)", "double j0(double)", "double j1(double)", "double jn(int, double)",
        "double y0(double)", "double y1(double)", "double yn(int, double)", "int StrSize(string &in)",
        "int StrFind(string &in, string &in, int)", "int StrFind(string &in, string &in)",
        "int StrRevFind(string &in, string &in, int)",
        "int StrRevFind(string &in, string &in)",
        "string StrInsert(string &in, string &in, int)", "string StrSubstring(string &in, int, int)",
        "string StrChr(int)", "int StrAsc(string &in)", "string StrTrim(string &in)",
        "string StrToUpper(string &in)", "string StrToLower(string &in)"};
    for (const char* declaration : declarations)
        EXPECT_NE(engine->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
    // Nothing else: the rest are the string and array add-ons' own.
    asIScriptEngine* bare = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    // A second engine with nothing but the two add-ons shows how many global functions they bring,
    // so that number need not be written here and may change with the library.
    RegisterStdString(bare);
    RegisterScriptArray(bare, true);
    EXPECT_EQ(engine->GetGlobalFunctionCount(), std::size(declarations) + bare->GetGlobalFunctionCount());
    bare->ShutDownAndRelease();
    EXPECT_NE(engine->GetTypeInfoByName("string"), nullptr);
    EXPECT_NE(engine->GetTypeInfoByDecl("array<int>"), nullptr);
}

// Gives each test an empty place for its files and removes it with all its contents afterwards.
class FileFunctionsTest : public ScriptFixture {
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // The process number keeps test programs that run at the same time out of each other's
        // files.
        dir = std::filesystem::temp_directory_path() / ("scriptel-files-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the directory before the base fixture.
        std::filesystem::remove_all(dir);
        ScriptFixture::TearDown();
    }
    // Only forms the name; the file is created by the test or by its script.
    std::string path(const char* name) const { return (dir / name).string(); }
    // Returns the whole file byte for byte, so line ends and a missing last line feed show up in
    // the comparison. A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    std::filesystem::path dir;
};

TEST_F(FileFunctionsTest, outputFilesAreWrittenEmptiedAndAppended)
{
    const std::string out = path("out.txt");
    // While an output file is open, Print writes to it. The "%d" in the text must arrive
    // unchanged, which it would not if the text were used as a format.
    const std::string script = "void main() {\n"
                               "  OpenOutputFile(\"" + out + "\");\n"
                               "  Print(\"50%d done\\n\");\n"
                               "  CloseOutputFile();\n"
                               "  ApendOutputFile(\"" + out + "\");\n"
                               "  Print(\"more\");\n"
                               "}\n";
    ASSERT_EQ(run(script), asEXECUTION_FINISHED);
    // The file left open was closed by the run, so everything is on disk.
    EXPECT_EQ(read(out), "50%d done\nmore");

    // Opening for output empties the file, so nothing of the two earlier lines remains.
    ASSERT_EQ(run("void main() { OpenOutputFile(\"" + out + "\"); Print(\"new\"); }"), asEXECUTION_FINISHED);
    EXPECT_EQ(read(out), "new");

    // The directory does not exist. The script is told by the result false and goes on to its end,
    // without an exception.
    ASSERT_EQ(run("bool f() { return OpenOutputFile(\"" + path("missing/dir/x.txt") + "\"); }", "bool f()"),
              asEXECUTION_FINISHED);
    EXPECT_EQ(context->GetReturnByte(), 0);
}

TEST_F(FileFunctionsTest, inputReadsWordsAndNumbersInTheCConversions)
{
    const std::string first = path("first.txt");
    const std::string second = path("second.txt");
    std::ofstream(first) << "ignored\n";
    // Blanks and line ends separate the items alike, and leading ones are skipped. The integers
    // follow the C prefixes: 0x1F is 31 and 010 is octal 8.
    std::ofstream(second) << "  word 2.5 1.25\n0x1F 010 -7";
    // Opening the second file replaces the first, so "ignored" is not what the first Input gives.
    // The last Input finds nothing more and sets its variable to 0 instead of leaving the 99.
    const std::string script = "string f() {\n"
                               "  OpenInputFile(\"" + first + "\");\n"
                               "  OpenInputFile(\"" + second + "\");\n"
                               "  string w; double d; float g; int h; int o; int n; int past = 99;\n"
                               "  Input(w); Input(d); Input(g); Input(h); Input(o); Input(n); Input(past);\n"
                               "  return w + \" \" + d + \" \" + g + \" \" + h + \" \" + o + \" \" + n + \" \" + past;\n"
                               "}\n";
    ASSERT_EQ(run(script, "string f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedString(), "word 2.5 1.25 31 8 -7 0");
}

TEST_F(FileFunctionsTest, readingAFileCountsAsRunTime)
{
    // A loop that reads past the end of a two-line file never waits for the
    // user: the run-time limit ends it.
    const std::string file = path("two.txt");
    std::ofstream(file) << "1.5\n2.5\n";
    // Numbers and words are both tried, each in an endless loop that soon has nothing left to
    // read.
    for (const char* read : {"double d; Input(d);", "string w; Input(w);"}) {
        const std::string script = "void main() {\n"
                                   "  OpenInputFile(\"" + file + "\");\n"
                                   "  while (true) { " + read + " }\n"
                                   "}\n";
        QElapsedTimer clock;
        clock.start();
        // Were a read from a file treated as waiting for the user, each Input would restart the
        // limit and this loop would not end.
        EXPECT_EQ(run(script), asEXECUTION_ABORTED) << read;
        // The default limit is about one second; the lower bound allows for a slightly early end,
        // and the upper one shows that the reads added no time.
        EXPECT_GE(clock.elapsed(), 950) << read;
        EXPECT_LE(clock.elapsed(), 1500) << read;
        EXPECT_FALSE(scriptel::runState().inputActive);
    }
}

TEST_F(FileFunctionsTest, wordsAndNumbersAreBoundedToOneMebibyte)
{
    // The limit is 1048576 bytes, as the expected exception texts spell out; a change to the
    // constant must change those texts as well.
    const std::size_t limit = scriptel::kMaxInputBytes;
    const std::string atLimit = path("at-limit.txt");
    const std::string overLimit = path("over-limit.txt");
    const std::string longNumber = path("long-number.txt");
    // A word of exactly the limit is accepted, and the word behind it shows that reading goes on
    // at the right place.
    std::ofstream(atLimit) << std::string(limit, 'w') << " next";
    // One byte more than the limit is the shortest word that must be refused.
    std::ofstream(overLimit) << std::string(limit + 1, 'w');
    // The leading 1 and as many zeros as the limit make a number one character too long.
    std::ofstream(longNumber) << "1" << std::string(limit, '0');
    struct Case {
        std::string file;
        const char* read;      // reads into v and returns it as text
        int result;
        std::string expected;  // the returned text, or the exception
    };
    // The device gives zero bytes without end and no blank among them, so the bound on the word is
    // what stops that read. The long number is read as a double and as an int, and both must
    // refuse it in the same words.
    const Case cases[] = {
        {atLimit, "string v; Input(v); string n; Input(n); return StrSize(v) + \" \" + n;", asEXECUTION_FINISHED,
         std::to_string(limit) + " next"},
        {overLimit, "string v; Input(v); return v;", asEXECUTION_EXCEPTION,
         "Input: a word longer than 1048576 bytes (1 MiB)"},
        {"/dev/zero", "string v; Input(v); return v;", asEXECUTION_EXCEPTION,
         "Input: a word longer than 1048576 bytes (1 MiB)"},
        {longNumber, "double v; Input(v); return \"\" + v;", asEXECUTION_EXCEPTION,
         "Input: a number longer than 1048576 bytes (1 MiB)"},
        {longNumber, "int v; Input(v); return \"\" + v;", asEXECUTION_EXCEPTION,
         "Input: a number longer than 1048576 bytes (1 MiB)"},
    };
    for (const Case& c : cases) {
        const std::string script = "string f() {\n"
                                   "  OpenInputFile(\"" + c.file + "\");\n"
                                   "  " + c.read + "\n"
                                   "}\n";
        // The result code is checked before the text, since a finished run has a returned string
        // and a failed one an exception string.
        ASSERT_EQ(run(script, "string f()"), c.result) << c.file << ": " << c.read;
        if (c.result == asEXECUTION_FINISHED)
            EXPECT_EQ(returnedString(), c.expected);
        else
            EXPECT_EQ(context->GetExceptionString(), c.expected) << c.file;
        // The scripts do not close their file themselves. The run must do it, also when an
        // exception ended it.
        EXPECT_EQ(scriptel::runState().inputFile, nullptr) << "closed at the end of the run";
    }
}

TEST_F(FileFunctionsTest, anEndlessRunOfBlanksEndsAtTheRunTimeLimit)
{
    // A pipe that never ends and holds nothing but blanks: the word never
    // begins, and the limit still ends the run.
    const std::string fifo = path("blanks");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // When the reader closes the pipe, the next write must fail with an error code. By default the
    // signal would end the whole test program instead.
    std::signal(SIGPIPE, SIG_IGN);
    // Opening a pipe for writing waits until someone opens it for reading, and the other way
    // round. The two ends therefore need two threads, or the test would wait for ever.
    std::thread writer([fifo] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        const std::string blanks(4096, ' ');
        // Goes round until a write fails, which happens once the run has closed its end.
        while (::write(fd, blanks.data(), blanks.size()) > 0) {
        }
        ::close(fd);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run("void main() { OpenInputFile(\"" + fifo + "\"); string w; Input(w); }"), asEXECUTION_ABORTED);
    // The limit must be noticed inside a single Input call, because the script makes no other call
    // that could end it.
    EXPECT_LE(clock.elapsed(), 1500);
    // The thread ends because the run closed the file when it was aborted. Were the file left
    // open, the writer would stay blocked on the full pipe and this line would not return.
    writer.join();
}

TEST_F(ScriptFixture, messageBoxesUseTheirIconsAndQuestionAnswers)
{
    questionAnswer = false;
    // The answer to the question comes back as 1 or 0, so the same script serves for both answers.
    const char* script = "int f() {\n"
                         "  Information(\"i\"); Warning(\"w\"); Error(\"e\");\n"
                         "  return Question(\"q?\") ? 1 : 0;\n"
                         "}\n";
    ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 0);
    using scriptel::MessageIcon;
    // The boxes are compared in the order in which they were shown, each text with its icon.
    const std::vector<std::pair<std::string, MessageIcon>> expected = {
        {"i", MessageIcon::Information}, {"w", MessageIcon::Warning}, {"e", MessageIcon::Error},
        {"q?", MessageIcon::Question}};
    EXPECT_EQ(messages, expected);
    // The second run adds its boxes to the same list, so just the returned answer is compared this
    // time.
    questionAnswer = true;
    ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 1);
}

} // namespace
